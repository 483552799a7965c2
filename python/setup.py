"""Builds the varnel package: the extension varnel._varnel from src/ against
the library's public headers and an already built libvarnel.so.1, a copy of
which the package ships (the extension finds it beside itself).

VARNEL_SOURCE_DIR: the repository (default: the folder above this one);
VARNEL_BUILD_DIR: the library's build folder (default: build/release of the
repository). The extension links Debian's libuchardet, which guesses the
encoding of a file whose texts are not UTF-8.
"""

import os
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
# Relative folders are taken from where the command was given (pip runs
# this script in its own folder).
CALLED_FROM = os.environ.get("PWD", os.getcwd())
SOURCE = os.path.join(CALLED_FROM, os.environ.get("VARNEL_SOURCE_DIR", os.path.dirname(HERE)))
BUILD = os.path.join(CALLED_FROM, os.environ.get("VARNEL_BUILD_DIR", os.path.join(SOURCE, "build", "release")))
LIBRARY = os.path.join(BUILD, "libvarnel.so.1")


class BuildWithLibrary(build_ext):
    """Puts the library and the reader configuration into the package."""

    def run(self):
        if not os.path.exists(LIBRARY):
            raise SystemExit(f"{LIBRARY} is missing: build the library first (cmake --build --preset release), "
                             "or name its build folder in VARNEL_BUILD_DIR")
        super().run()
        for ext in self.extensions:
            target = os.path.abspath(os.path.dirname(self.get_ext_fullpath(ext.name)))
            shutil.copy(LIBRARY, os.path.join(target, "libvarnel.so.1"))
            shutil.copy(os.path.join(SOURCE, "cli", "A2LReaderConfig.cfg"), os.path.join(target, "A2LReaderConfig.cfg"))
            # The type stubs, from the package just built.
            environment = dict(os.environ, PYTHONPATH=os.path.dirname(target))
            subprocess.run([sys.executable, os.path.join(HERE, "make_stubs.py"), os.path.join(target, "__init__.pyi")],
                           check=True, env=environment, cwd=os.path.dirname(target))


extension = Extension(
    "varnel._varnel",
    sources=[os.path.relpath(os.path.join(HERE, "src", "module.cpp"), HERE)],
    depends=[os.path.join("src", name) for name in sorted(os.listdir(os.path.join(HERE, "src"))) if name.endswith(".h")],
    include_dirs=[os.path.join(SOURCE, "include"), SOURCE, "/usr/include/pybind11", "/usr/include/uchardet"],
    library_dirs=[BUILD],
    libraries=[":libvarnel.so.1", "uchardet"],
    extra_compile_args=["-std=c++20", "-fvisibility=hidden", "-O2", "-g0"],
    extra_link_args=["-Wl,-rpath,$ORIGIN"],
    language="c++",
)

setup(
    name="varnel",
    version="1.0.0",
    description="Fast reader of A2L (ASAM MCD-2 MC) ECU descriptions",
    packages=["varnel"],
    package_data={"varnel": ["*.pyi", "py.typed", "libvarnel.so.1", "A2LReaderConfig.cfg"]},
    ext_modules=[extension],
    cmdclass={"build_ext": BuildWithLibrary},
    python_requires=">=3.9",
    zip_safe=False,
)
