"""varnel: the fast reader of A2L (ASAM MCD-2 MC) ECU descriptions.

    import varnel
    db = varnel.load("ecu.a2l")
    m = db.module()
    nmot = m.measurements["nMot"]
    print(hex(nmot.ecu_address), nmot.datatype.name, nmot.conversion.compute(100))

Objects keep their module and database alive, in whatever order Python drops
them. Thread safety is the library's: separate databases may be loaded and
read on separate threads at once, and after its load one database and
everything obtained from it may be read from any number of threads. The GIL
is released while a file loads and while the file tools run.
"""

import collections.abc
import dataclasses
import enum
import keyword
import os
import re
import shutil
import tempfile
import types

from . import _varnel
from ._varnel import (AddrType, AxisType, ByteOrder, CalibrationAccess, CharacEncoding, CharacType, Consistency,
                      ConvType, Datatype, DepositMode, IndexMode, IndexOrder, MSegAttribute, MSegMemType, MSegPrgType,
                      PacketAlignment, PrgType, SizeType, SyncEdgeCcp, SyncEdgeXcpOnCan, TransceiverDelayCompensation,
                      UnitType, XcpChecksum, XcpEcuAccessMode, XcpOnCanSampleRate, XcpReadAccessMode,
                      XcpWriteAccessMode)
from ._varnel import (AddressMapping, AxisDescr, AxisPts, CalibrationMethod, CanFd, CcpStation, Characteristic,
                      CompuMethod, CompuTab, CompuVtab, CompuVtabRange, Daq, DaqList, DaqListCanId, Event, Function,
                      Group, Measurement, MemoryLayout, MemorySegment, ModCommon, ModPar, Odt, Page, Pag, Pgm,
                      ProtocolLayer, Raster, RecordLayout, Sector, Segment, Source, TimestampSupported,
                      VarCriterionObjectList, XcpOnCan, XcpOnSxi, XcpOnTcpIp, XcpOnUdpIp)

__all__ = ["load", "reduce", "scramble", "Error", "LoadError", "Database", "Module", "View", "Node", "NodeKind",
           "Xcp", "Ccp", "Datatype", "ByteOrder", "ConvType", "CharacType", "AxisType"]

_ENUMS = (AddrType, AxisType, ByteOrder, CalibrationAccess, CharacEncoding, CharacType, Consistency, ConvType,
          Datatype, DepositMode, IndexMode, IndexOrder, MSegAttribute, MSegMemType, MSegPrgType, PacketAlignment,
          PrgType, SizeType, SyncEdgeCcp, SyncEdgeXcpOnCan, TransceiverDelayCompensation, UnitType, XcpChecksum,
          XcpEcuAccessMode, XcpOnCanSampleRate, XcpReadAccessMode, XcpWriteAccessMode)

_CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "A2LReaderConfig.cfg")


class Error(Exception):
    """A failure of the library; code is its result code."""

    def __init__(self, message, code=None):
        super().__init__(message)
        self.message = message
        self.code = code


class LoadError(Error):
    """A file that does not load: code is the library's result, file and line
    where the reader stopped (None when unknown)."""

    def __init__(self, message, code, file=None, line=None):
        where = f"{file}:{line}: " if file and line else f"{file}: " if file else ""
        super().__init__(where + message, code)
        self.message = message
        self.file = file
        self.line = line


class NodeKind(enum.IntEnum):
    """The kind of a node of the tree."""
    UNKNOWN = 0
    LITERAL = 1
    IDENTIFIER = 2
    DATA = 3
    BLOCK = 4
    BLOB = 5


def _from_keyword(cls, keyword):
    """The member a keyword (or one of its aliases) names, or None."""
    return _varnel.enum_from_keyword(cls.__name__, keyword)


for _type in _ENUMS:
    _type.from_keyword = classmethod(_from_keyword)
    _type.__str__ = lambda self: self.name


# --- frozen records ---------------------------------------------------------

_RECORDS = {}


def _record_type(name, keys):
    record = _RECORDS.get((name, keys))
    if record is None:
        if all(k.isidentifier() and not keyword.iskeyword(k) for k in keys) and len(set(keys)) == len(keys):
            record = dataclasses.make_dataclass(name, keys, frozen=True)
            record.__module__ = "varnel"
        else:
            record = False
        _RECORDS[(name, keys)] = record
    return record


def _freeze(value, key=None):
    """A record (dict) as a frozen dataclass named after its property (keys
    that are no identifiers: a read-only mapping), a list as a tuple, all the
    way down."""
    if isinstance(value, list):
        return tuple(_freeze(v, key) for v in value)
    if isinstance(value, dict):
        fields = {k: _freeze(v, k) for k, v in value.items()}
        name = "".join(part.capitalize() for part in (key or "record").split("_")) or "Record"
        record = _record_type(name, tuple(fields))
        return record(**fields) if record else types.MappingProxyType(fields)
    return value


_varnel._set_freezer(_freeze)


# --- conversions ----------------------------------------------------------------

def _compute(self, raw):
    """The physical value of a raw value. Rational functions (LINEAR and
    IDENTICAL read as such) when they can be solved for the physical value,
    TAB_INTP and TAB_NOINTP tables, and TAB_VERB tables and ranges (which give
    the text, or the default text); FORM and the rest raise Error."""
    described = self.to_dict()
    kind = described.get("conversion_type")
    if kind in ("RAT_FUNC", "LINEAR", "IDENTICAL") and described.get("coefficients"):
        c = described["coefficients"]
        # raw = (a p^2 + b p + c) / (d p^2 + e p + f), solved for p when a = d = 0.
        if c["a"] == 0 and c["d"] == 0 and c["b"] - raw * c["e"] != 0:
            return (raw * c["f"] - c["c"]) / (c["b"] - raw * c["e"])
        raise Error(f"{self.name}: its rational function cannot be solved for the physical value")
    if kind in ("TAB_INTP", "TAB_NOINTP") and described.get("compu_tab"):
        pairs = sorted((p["in"], p["out"]) for p in described["compu_tab"]["pairs"])
        if not pairs:
            raise Error(f"{self.name}: its table is empty")
        if kind == "TAB_NOINTP":
            exact = [y for x, y in pairs if x == raw]
            if exact:
                return exact[0]
            default = described["compu_tab"].get("default_value")
            return float(default) if default is not None else min(pairs, key=lambda p: abs(p[0] - raw))[1]
        if raw <= pairs[0][0]:
            return pairs[0][1]
        if raw >= pairs[-1][0]:
            return pairs[-1][1]
        for (x0, y0), (x1, y1) in zip(pairs, pairs[1:]):
            if x0 <= raw <= x1:
                return y0 if x1 == x0 else y0 + (y1 - y0) * (raw - x0) / (x1 - x0)
    if kind == "TAB_VERB":
        if described.get("compu_vtab"):
            table = described["compu_vtab"]
            for pair in table["pairs"]:
                if pair["in"] == raw:
                    return pair["text"]
            return table.get("default_value")
        if described.get("compu_vtab_range"):
            table = described["compu_vtab_range"]
            for triple in table["triples"]:
                if triple["lower"] <= raw <= triple["upper"]:
                    return triple["text"]
            return table.get("default_value")
    raise Error(f"{self.name}: a {kind} conversion cannot be computed here")


CompuMethod.compute = _compute

_OBJECT_TYPES = (AddressMapping, AxisDescr, AxisPts, CalibrationMethod, CanFd, CcpStation, Characteristic, CompuMethod,
                 CompuTab, CompuVtab, CompuVtabRange, Daq, DaqList, DaqListCanId, Event, Function, Group, Measurement,
                 MemoryLayout, MemorySegment, ModCommon, ModPar, Odt, Page, Pag, Pgm, ProtocolLayer, Raster,
                 RecordLayout, Sector, Segment, Source, TimestampSupported, VarCriterionObjectList, XcpOnCan, XcpOnSxi,
                 XcpOnTcpIp, XcpOnUdpIp)


def _repr(self):
    name = getattr(self, "name", None) if "name" in type(self)._keys else None
    return f"<varnel.{type(self).__name__} {name}>" if name else f"<varnel.{type(self).__name__}>"


def _dir(self):
    return sorted(set(object.__dir__(self)) | set(type(self)._keys))


for _type in _OBJECT_TYPES:
    _type.__repr__ = _repr
    _type.__module__ = "varnel"


# --- the tree -------------------------------------------------------------------

class Node:
    """A node of the tree: a token (text), a block (text is its keyword, items
    its tokens and blocks in file order) or a blob."""

    __slots__ = ("_node",)

    def __init__(self, node):
        self._node = node

    @property
    def text(self):
        return self._node.text

    @property
    def kind(self):
        return NodeKind(self._node.kind_code)

    @property
    def parent(self):
        return _node(self._node.parent)

    @property
    def items(self):
        return tuple(self)

    def __len__(self):
        return self._node.count()

    def __getitem__(self, index):
        count = len(self)
        if index < 0:
            index += count
        if not 0 <= index < count:
            raise IndexError(index)
        return _node(self._node.item(index))

    def __iter__(self):
        i = 0
        while True:
            item = self._node.item(i)
            if item is None:
                return
            yield Node(item)
            i += 1

    def query(self, path):
        """The node a path of steps reaches (see the node interface's Query), or None."""
        return _node(self._node.query(path))

    def find_block(self, keyword, occurrence=0):
        """The occurrence-th block of that keyword among the items, or None."""
        return _node(self._node.find_block(keyword, occurrence))

    def find_named_block(self, keyword, name):
        """The block of that keyword whose first item is name, or None."""
        return _node(self._node.find_named_block(keyword, name))

    def __getattr__(self, name):
        # A block's values by the names of its description (to_dict()):
        # unit.display, frame.frame_measurement, ...
        if name.startswith("_"):
            raise AttributeError(name)
        if self._node.kind_code == NodeKind.BLOCK:
            described = _describe_block(self)
            if name in described:
                return _freeze(described[name], name)
        raise AttributeError(name)

    def __eq__(self, other):
        return isinstance(other, Node) and self._node.same(other._node)

    def __hash__(self):
        return hash((self.kind, self.text))

    def to_dict(self):
        """A block as the varnel program describes a block of a kind the
        library has no object for: its positional items by name, its
        optional keywords with their values, its inner blocks by keyword;
        a token as its value."""
        if self.kind != NodeKind.BLOCK:
            return self._node.value()
        return _describe_block(self)

    def __repr__(self):
        return f"<varnel.Node {self.kind.name} {self.text!r}>"


def _describe_block(block):
    fields, options = _varnel.BLOCK_SHAPES.get(block.text, ((), {}))
    items = list(block)

    def option(item):
        return item.kind == NodeKind.IDENTIFIER and item.text in options

    described = {"kind": block.text}
    repeated = set()

    def add(key, value):
        if key not in described:
            described[key] = value
            return
        if key not in repeated:
            described[key] = [described[key]]
            repeated.add(key)
        described[key].append(value)

    i = 0
    for field in fields:
        item = items[i] if i < len(items) else None
        positional = item is not None and item.kind != NodeKind.BLOCK and not option(item)
        described[field] = item._node.value() if positional else None
        i += positional
    rest = []
    while i < len(items):
        item = items[i]
        i += 1
        if item.kind == NodeKind.BLOCK:
            child = _describe_block(item)
            del child["kind"]  # the key tells it
            add(item.text.lower(), child)
            continue
        if not option(item):
            rest.append(item._node.value())
            continue
        count, values = options[item.text], []
        while i < len(items) and (count == -1 or len(values) < count):
            if items[i].kind == NodeKind.BLOCK or option(items[i]):
                break
            values.append(items[i]._node.value())
            i += 1
        add(item.text.lower(), True if count == 0 else values[0] if count == 1 and len(values) == 1 else values)
    if rest:
        described["items"] = rest
    return described


def _node(node):
    return Node(node) if node is not None else None


# --- kinds ---------------------------------------------------------------------

_LISTED = tuple(keyword for keyword, listed, _ in _varnel.KINDS if listed)
_UNNAMED = ("MOD_PAR", "MOD_COMMON")


def _kind(given):
    """The kind varnel list names for a kind given in any case, with '-' for
    '_' or as a plural; ValueError for none."""
    kind = str(given).upper().replace("-", "_")
    if kind not in _LISTED and len(kind) > 1 and kind.endswith("S") and kind[:-1] in _LISTED:
        kind = kind[:-1]
    if kind == "XCP_ON_SXI":
        kind = "XCP_ON_SxI"
    if kind not in _LISTED:
        raise ValueError(f"unknown kind {given!r}; kinds: {', '.join(_LISTED)}")
    return kind


_NAMED = ("SOURCE", "RASTER", "DEFINED_PAGES")


class View(collections.abc.Mapping):
    """The objects of one kind of a module by name, in file order."""

    def __init__(self, module, kind):
        self._module = module
        self.kind = kind
        self._names = None
        self._set = None

    def _listed(self):
        if self._names is None:
            if self.kind == "MODULE":
                self._names = tuple(self._module._database.modules)
            else:
                self._names = tuple(self._module._module.names(self.kind))
            self._set = frozenset(self._names)
        return self._names

    def __getitem__(self, name):
        self._listed()
        if name not in self._set:
            raise KeyError(name)
        if self.kind == "MODULE":
            return self._module._database.module(name)
        if self.kind == "SYSTEM_CONSTANT":
            return self._module.system_constants[name]
        if self.kind == "DEFINED_PAGES":
            for page in _freeze(self._module._module.defined_pages(), "defined_page"):
                if page.name == name:
                    return page
            raise KeyError(name)
        found = self._module._module.get(self.kind, name)
        if found is None:
            raise KeyError(name)
        return Node(found) if isinstance(found, _varnel.Node) else found

    def __iter__(self):
        return iter(self._listed())

    def __len__(self):
        return len(self._listed())

    def document(self, name):
        """What varnel show prints of the named object (without file and
        module): its to_dict(), with the kind and name in front for the kinds
        that are listed by a name their object does not carry."""
        found = self[name]
        if self.kind == "SYSTEM_CONSTANT":
            return {"kind": self.kind, "name": name, "value": found}
        described = _thaw(found) if dataclasses.is_dataclass(found) else found.to_dict()
        if self.kind in _NAMED or self.kind.startswith("XCP_ON_"):
            described = {"kind": self.kind, "name": name,
                         **{k: v for k, v in described.items() if k not in ("kind", "name")}}
        return described

    def __contains__(self, name):
        self._listed()
        return name in self._set

    def __repr__(self):
        return f"<varnel.View {self.kind} of {len(self)}>"


class Xcp:
    """The XCP description of a module for one protocol and transport layer
    instance: protocol_layer, daq, pag, pgm, the transport layers and the
    memory segments' XCP segments (segments: (memory segment name, segment))."""

    def __init__(self, objects, protocol, instance):
        self.protocol = protocol
        self.instance = instance
        for key, value in objects.items():
            setattr(self, key, tuple(value) if isinstance(value, list) else value)

    def __repr__(self):
        return f"<varnel.Xcp {self.protocol or 'default'}{' ' + self.instance if self.instance else ''}>"


class Ccp:
    """The CCP description of a module: the station settings as properties,
    and sources, rasters and defined_pages."""

    def __init__(self, module):
        self._station = module._module.ccp_station()
        self.sources = tuple(module._module.sources())
        self.rasters = tuple(module._module.rasters())
        self.defined_pages = _freeze(module._module.defined_pages())

    def __getattr__(self, name):
        station = self.__dict__.get("_station")
        if station is not None and name in type(station)._keys:
            return getattr(station, name)
        raise AttributeError(name)

    def to_dict(self):
        document = self._station.to_dict() if self._station is not None else {}
        document["defined_pages"] = _thaw(self.defined_pages)
        document["sources"] = [s.to_dict() for s in self.sources]
        document["rasters"] = [r.to_dict() for r in self.rasters]
        return document


def _thaw(value):
    if isinstance(value, tuple):
        return [_thaw(v) for v in value]
    if dataclasses.is_dataclass(value):
        return {f.name: _thaw(getattr(value, f.name)) for f in dataclasses.fields(value)}
    if isinstance(value, types.MappingProxyType):
        return {k: _thaw(v) for k, v in value.items()}
    return value


class Module:
    """One MODULE of a database: a View per kind, MOD_PAR and MOD_COMMON, the
    XCP and CCP descriptions, and the tree below it."""

    _VIEWS = {"measurements": "MEASUREMENT", "characteristics": "CHARACTERISTIC", "axis_pts": "AXIS_PTS",
              "compu_methods": "COMPU_METHOD", "compu_tabs": "COMPU_TAB", "compu_vtabs": "COMPU_VTAB",
              "compu_vtab_ranges": "COMPU_VTAB_RANGE", "record_layouts": "RECORD_LAYOUT", "units": "UNIT",
              "groups": "GROUP", "functions": "FUNCTION", "frames": "FRAME", "blobs": "BLOB",
              "instances": "INSTANCE", "transformers": "TRANSFORMER", "memory_segments": "MEMORY_SEGMENT"}

    def __init__(self, database, module):
        self._database = database
        self._module = module
        self._views = {}

    @property
    def name(self):
        return self._module.name

    @property
    def long_identifier(self):
        return self._module.long_identifier

    @property
    def node(self):
        """The MODULE block of the tree."""
        return _node(self._module.node)

    def view(self, kind):
        """The View of a kind, given as varnel list takes it ("measurement",
        "COMPU_METHOD", "axis-pts", "units", ...); ValueError for an unknown kind."""
        kind = _kind(kind)
        if kind not in self._views:
            self._views[kind] = View(self, kind)
        return self._views[kind]

    def __getattr__(self, name):
        kind = Module._VIEWS.get(name)
        if kind is None:
            raise AttributeError(name)
        return self.view(kind)

    @property
    def mod_par(self):
        return self._module.mod_par()

    @property
    def mod_common(self):
        return self._module.mod_common()

    @property
    def system_constants(self):
        """SYSTEM_CONSTANT name and value of MOD_PAR, in file order."""
        node = self.node.find_block("MOD_PAR") if self.node else None
        constants = {}
        i = 0
        while node is not None:
            name = node._node.keyword_item("SYSTEM_CONSTANT", i, 1)
            if name is None:
                break
            constants[name.text] = node._node.keyword_item("SYSTEM_CONSTANT", i, 2).text
            i += 1
        return types.MappingProxyType(constants)

    def xcp(self, protocol=None, instance=None):
        """The XCP objects with that protocol ("XCP:CAN", "XCP:UDP",
        "XCP:TCP"; None for the default) and transport layer instance of
        IF_DATA XCPplus selected."""
        return Xcp(self._module.xcp(protocol or "", instance or ""), protocol, instance)

    def ccp(self):
        """The CCP description (IF_DATA ASAP1B_CCP), or None when there is none."""
        if self._module.ccp_station() is None:
            return None
        return Ccp(self)

    def to_records(self, kind):
        """Every object of a kind as a dict (what varnel show prints of it), in file order:
        pandas.DataFrame(m.to_records("measurement"))."""
        view = self.view(kind)
        return [view.document(name) for name in view]

    kind = "MODULE"

    @property
    def blocks(self):
        """The number of the module's blocks of each keyword."""
        return types.MappingProxyType(self.to_dict()["blocks"])

    def to_dict(self):
        """The module's name and long identifier, and the number of its blocks of each keyword."""
        blocks = {}
        for item in self.node or ():
            if item.kind == NodeKind.BLOCK:
                blocks[item.text] = blocks.get(item.text, 0) + 1
        return {"kind": "MODULE", "name": self.name, "long_identifier": self.long_identifier, "blocks": blocks}

    def __repr__(self):
        return f"<varnel.Module {self.name}>"


class Database:
    """A loaded A2L file: its modules and its tree."""

    def __init__(self, database):
        self._db = database

    @property
    def modules(self):
        """The names of the modules, in file order."""
        return tuple(self._db.module_names())

    def module(self, name=None):
        """The module of that name (the first when None); KeyError for none."""
        names = self.modules
        if name is None:
            if not names:
                raise KeyError("the file has no MODULE")
            name = names[0]
        if name not in names:
            raise KeyError(name)
        opened = self._db.open_module(name)
        if opened is None:
            raise KeyError(name)
        return Module(self, opened)

    @property
    def root(self):
        """The root of the tree."""
        return _node(self._db.root)

    def __repr__(self):
        return f"<varnel.Database {', '.join(self.modules)}>"


def _parse_position(path, text, config):
    """(file, line) where the reader stopped, as a load that logs says it."""
    work = tempfile.mkdtemp(prefix="varnel-")
    try:
        log = os.path.join(work, "load.log")
        cfg = os.path.join(work, "reader.cfg")
        with open(cfg, "w", encoding="utf-8") as f:
            f.write("/begin READERCFG\n  /begin LOGGING\n    ENABLE 1\n    USEA2LNAME 0\n"
                    f"    LOGNAME \"{log}\"\n    OVERWRITEEXISTING 1\n  /end LOGGING\n/end READERCFG\n")
        _varnel.load(path, text, cfg, True, "latin-1")
        try:
            with open(log, "rb") as f:
                lines = f.read().decode("utf-8", "replace").splitlines()
        except OSError:
            return None, None
        head = 'Error while reading the A2L file: "'
        for line in lines:
            if not line.startswith(head):
                continue
            found = re.match(re.escape(head) + r'(.*)" at line=(\d+)', line)
            if found:
                return found.group(1), int(found.group(2))
            return line[len(head):].rstrip('"'), None
        return None, None
    finally:
        shutil.rmtree(work, ignore_errors=True)


_MESSAGES = {_varnel.A2L_E_SOURCE: "the file cannot be read", _varnel.A2L_E_PARSE: "the text does not parse",
             _varnel.A2L_E_NO_MODULE: "no PROJECT with a MODULE"}


def load(source, config=None, *, encoding=None):
    """Loads an A2L file (a path) or text (bytes); raises LoadError.

    config: a reader configuration file (default: the one installed with the
    package, as the varnel program uses). Texts that are not UTF-8 are read
    in encoding, a name Python's codecs know (e.g. GB18030 or cp1252); by
    default it is guessed from the file when the first such text is read, as
    the varnel program guesses it. The GIL is released while the file loads."""
    if isinstance(source, (bytes, bytearray, memoryview)):
        path, text, name = None, bytes(source), None
    else:
        path = os.fspath(source)
        text, name = None, path
    cfg = os.fspath(config) if config is not None else (_CONFIG if os.path.exists(_CONFIG) else "")
    code, database = _varnel.load(path, text, cfg, True, encoding or "")
    if code == _varnel.A2L_OK:
        return Database(database)
    file, line = (name, None)
    if code == _varnel.A2L_E_PARSE:
        file, line = _parse_position(path, text, cfg)
        file = name if file in (None, ":memory:") and name is None else (file or name)
        if file == ":memory:":
            file = None
    raise LoadError(_MESSAGES.get(code, f"cannot be loaded (result {code})"), code, file, line)


def _names(names):
    if isinstance(names, str):
        return names
    return ",".join(names)


def reduce(input, output, measurements=(), characteristics=()):
    """Writes to output a copy of input that keeps, of the first module, the
    named measurements and characteristics (or axis points) and what they
    need. Raises Error with the library's result code."""
    code = _varnel.reduce(os.fspath(input), os.fspath(output), _names(measurements), _names(characteristics))
    if code != _varnel.A2L_OK:
        raise Error(f"{os.fspath(input)}: cannot be reduced ({_MESSAGES.get(code, code)})", code)


def scramble(input, output):
    """Writes to output a copy of input with neutral object names. Raises
    Error with the library's result code."""
    code = _varnel.scramble(os.fspath(input), os.fspath(output))
    if code != _varnel.A2L_OK:
        raise Error(f"{os.fspath(input)}: cannot be scrambled ({_MESSAGES.get(code, code)})", code)
