"""A2L files read and written as text byte for byte, whatever their encoding
(latin-1 maps every byte to one character and back)."""


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1")


def write(path, text):
    with open(path, "wb") as f:
        f.write(text.encode("latin-1"))
    return path
