"""The installed package: the library it ships is the one it runs on, and
its type stubs name what it has."""

import ast
from pathlib import Path

import varnel


def test_the_shipped_library_is_the_one_loaded():
    folder = Path(varnel.__file__).resolve().parent
    varnel.load(b'ASAP2_VERSION 1 71 /begin PROJECT P "" /begin MODULE M "" /end MODULE /end PROJECT')
    mapped = {Path(line.split()[-1]).resolve() for line in Path("/proc/self/maps").read_text().splitlines()
              if line.endswith("libvarnel.so.1")}
    assert mapped == {folder / "libvarnel.so.1"}


def test_the_stubs_name_every_public_class_and_function():
    folder = Path(varnel.__file__).resolve().parent
    assert (folder / "py.typed").is_file()
    stubs = ast.parse((folder / "__init__.pyi").read_text())
    named = {node.name for node in stubs.body if isinstance(node, (ast.ClassDef, ast.FunctionDef))}
    public = {name for name, value in vars(varnel).items()
              if not name.startswith("_") and (isinstance(value, type) or callable(value))}
    assert public - named == set()
