"""Writes varnel/__init__.pyi, the type stubs of the package, from the built
package itself: every object class with the properties its catalogue gives
it, every enumeration with its members.

Usage: python3 make_stubs.py [OUTPUT]   (with the built package importable)
"""

import enum
import inspect
import os
import sys

# The package built (on PYTHONPATH), not its sources beside this script.
if os.environ.get("PYTHONPATH"):
    sys.path[:] = [p for p in sys.path if os.path.abspath(p or ".") != os.path.dirname(os.path.abspath(__file__))]
import varnel  # noqa: E402

HEADER = '''"""Type stubs of varnel (written by python/make_stubs.py from the built package)."""

import enum
import os
from typing import Any, Iterator, Mapping, Optional, Sequence, Tuple, Union

'''

FIXED = '''
class Error(Exception):
    message: str
    code: Optional[int]

class LoadError(Error):
    file: Optional[str]
    line: Optional[int]

class Node:
    text: Optional[str]
    kind: NodeKind
    parent: Optional[Node]
    items: Tuple[Node, ...]
    def __len__(self) -> int: ...
    def __getitem__(self, index: int) -> Node: ...
    def __iter__(self) -> Iterator[Node]: ...
    def query(self, path: str) -> Optional[Node]: ...
    def find_block(self, keyword: str, occurrence: int = 0) -> Optional[Node]: ...
    def find_named_block(self, keyword: str, name: str) -> Optional[Node]: ...
    def to_dict(self) -> Any: ...
    def __getattr__(self, name: str) -> Any: ...

class View(Mapping[str, Any]):
    kind: str
    def __getitem__(self, name: str) -> Any: ...
    def __iter__(self) -> Iterator[str]: ...
    def __len__(self) -> int: ...
    def document(self, name: str) -> dict: ...

class Xcp:
    protocol: Optional[str]
    instance: Optional[str]
    protocol_layer: Optional[ProtocolLayer]
    daq: Optional[Daq]
    pag: Optional[Pag]
    pgm: Optional[Pgm]
    xcp_on_can: Optional[XcpOnCan]
    xcp_on_udp_ip: Optional[XcpOnUdpIp]
    xcp_on_tcp_ip: Optional[XcpOnTcpIp]
    xcp_on_sxi: Optional[XcpOnSxi]
    segments: Tuple[Tuple[str, Segment], ...]

class Ccp(CcpStation):
    sources: Tuple[Source, ...]
    rasters: Tuple[Raster, ...]
    defined_pages: Tuple[Any, ...]

class Module:
    kind: str
    name: str
    long_identifier: Optional[str]
    blocks: Mapping[str, int]
    node: Optional[Node]
{views}
    mod_par: Optional[ModPar]
    mod_common: Optional[ModCommon]
    system_constants: Mapping[str, str]
    def view(self, kind: str) -> View: ...
    def xcp(self, protocol: Optional[str] = None, instance: Optional[str] = None) -> Xcp: ...
    def ccp(self) -> Optional[Ccp]: ...
    def to_records(self, kind: str) -> list: ...
    def to_dict(self) -> dict: ...

class Database:
    modules: Tuple[str, ...]
    root: Node
    def module(self, name: Optional[str] = None) -> Module: ...

def load(source: Union[str, os.PathLike, bytes, bytearray, memoryview], config: Union[str, os.PathLike, None] = None,
         *, encoding: str = "latin-1") -> Database: ...
def reduce(input: Union[str, os.PathLike], output: Union[str, os.PathLike], measurements: Union[str, Sequence[str]] = (),
           characteristics: Union[str, Sequence[str]] = ()) -> None: ...
def scramble(input: Union[str, os.PathLike], output: Union[str, os.PathLike]) -> None: ...
'''


def main():
    out = [HEADER]
    enums = [v for v in vars(varnel).values() if inspect.isclass(v) and issubclass(v, enum.IntEnum)]
    for cls in sorted(enums, key=lambda c: c.__name__):
        out.append(f"class {cls.__name__}(enum.IntEnum):\n")
        out += [f"    {m.name} = {m.value}\n" for m in cls]
        if cls is not varnel.NodeKind:
            out.append(f"    @classmethod\n    def from_keyword(cls, keyword: str) -> Optional[{cls.__name__}]: ...\n")
        out.append("\n")
    for cls in sorted(varnel._OBJECT_TYPES, key=lambda c: c.__name__):
        out.append(f"class {cls.__name__}:\n")
        out += [f"    {key}: Any\n" for key in cls._keys]
        out.append("    def to_dict(self) -> dict: ...\n")
        if cls is varnel.CompuMethod:
            out.append("    def compute(self, raw: float) -> Union[float, str, None]: ...\n")
        out.append("\n")
    views = "".join(f"    {name}: View\n" for name in varnel.Module._VIEWS)
    out.append(FIXED.replace("{views}", views.rstrip("\n")))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "varnel",
                                                                 "__init__.pyi")
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main()
