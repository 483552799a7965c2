"""Type stubs of varnel (written by python/make_stubs.py from the built package)."""

import enum
import os
from typing import Any, Iterator, Mapping, Optional, Sequence, Tuple, Union

class AddrType(enum.IntEnum):
    PBYTE = 0
    PWORD = 1
    PLONG = 2
    DIRECT = 3
    PLONGLONG = 4
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[AddrType]: ...

class AxisType(enum.IntEnum):
    STD_AXIS = 0
    FIX_AXIS = 1
    COM_AXIS = 2
    RES_AXIS = 3
    CURVE_AXIS = 4
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[AxisType]: ...

class ByteOrder(enum.IntEnum):
    MSB_LAST = 0
    MSB_FIRST = 1
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[ByteOrder]: ...

class CalibrationAccess(enum.IntEnum):
    CALIBRATION = 0
    NO_CALIBRATION = 1
    NOT_IN_MCD_SYSTEM = 2
    OFFLINE_CALIBRATION = 3
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[CalibrationAccess]: ...

class CharacEncoding(enum.IntEnum):
    UTF8 = 0
    UTF16 = 1
    UTF32 = 2
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[CharacEncoding]: ...

class CharacType(enum.IntEnum):
    VALUE = 0
    CURVE = 1
    MAP = 2
    CUBOID = 3
    VAL_BLK = 4
    ASCII = 5
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[CharacType]: ...

class Consistency(enum.IntEnum):
    DAQ = 0
    EVENT = 1
    ODT = 2
    NONE = 3
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[Consistency]: ...

class ConvType(enum.IntEnum):
    TAB_INTP = 0
    TAB_NOINTP = 1
    TAB_VERB = 2
    RAT_FUNC = 3
    FORM = 4
    IDENTICAL = 5
    LINEAR = 6
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[ConvType]: ...

class Datatype(enum.IntEnum):
    UBYTE = 0
    SBYTE = 1
    UWORD = 2
    SWORD = 3
    ULONG = 4
    SLONG = 5
    FLOAT32_IEEE = 6
    FLOAT64_IEEE = 7
    A_UINT64 = 8
    A_INT64 = 9
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[Datatype]: ...

class DepositMode(enum.IntEnum):
    ABSOLUTE = 0
    DIFFERENCE = 1
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[DepositMode]: ...

class IndexMode(enum.IntEnum):
    COLUMN_DIR = 0
    ROW_DIR = 1
    ALTERNATE_WITH_X = 2
    ALTERNATE_WITH_Y = 3
    ALTERNATE_CURVES = 4
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[IndexMode]: ...

class IndexOrder(enum.IntEnum):
    INDEX_INCR = 0
    INDEX_DECR = 1
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[IndexOrder]: ...

class MSegAttribute(enum.IntEnum):
    INTERN = 0
    EXTERN = 1
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[MSegAttribute]: ...

class MSegMemType(enum.IntEnum):
    RAM = 0
    EEPROM = 1
    EPROM = 2
    ROM = 3
    REGISTER = 4
    FLASH = 5
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[MSegMemType]: ...

class MSegPrgType(enum.IntEnum):
    CODE = 0
    DATA = 1
    OFFLINE_DATA = 2
    VARIABLES = 3
    SERAM = 4
    RESERVED = 5
    CALIBRATION_VARIABLES = 6
    EXCLUDE_FROM_FLASH = 7
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[MSegPrgType]: ...

class NodeKind(enum.IntEnum):
    UNKNOWN = 0
    LITERAL = 1
    IDENTIFIER = 2
    DATA = 3
    BLOCK = 4
    BLOB = 5

class PacketAlignment(enum.IntEnum):
    PACKET_ALIGNMENT_8 = 8
    PACKET_ALIGNMENT_16 = 16
    PACKET_ALIGNMENT_32 = 32
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[PacketAlignment]: ...

class PrgType(enum.IntEnum):
    PRG_CODE = 0
    PRG_DATA = 1
    PRG_RESERVED = 2
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[PrgType]: ...

class SizeType(enum.IntEnum):
    BYTE = 1
    WORD = 2
    LONG = 4
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[SizeType]: ...

class SyncEdgeCcp(enum.IntEnum):
    SINGLE = 0
    DUAL = 1
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[SyncEdgeCcp]: ...

class SyncEdgeXcpOnCan(enum.IntEnum):
    SINGLE = 1
    DUAL = 2
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[SyncEdgeXcpOnCan]: ...

class TransceiverDelayCompensation(enum.IntEnum):
    OFF = 0
    ON = 1
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[TransceiverDelayCompensation]: ...

class UnitType(enum.IntEnum):
    UNIT_EXTENDED_SI = 0
    UNIT_DERIVED = 1
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[UnitType]: ...

class XcpChecksum(enum.IntEnum):
    XCP_ADD_11 = 1
    XCP_ADD_12 = 2
    XCP_ADD_14 = 3
    XCP_ADD_22 = 4
    XCP_ADD_24 = 5
    XCP_ADD_44 = 6
    XCP_CRC_16 = 7
    XCP_CRC_16_CITT = 8
    XCP_CRC_32 = 9
    XCP_USER_DEFINED = 255
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[XcpChecksum]: ...

class XcpEcuAccessMode(enum.IntEnum):
    ECU_ACCESS_NOT_ALLOWED = 0
    ECU_ACCESS_ALLOWED_WITHOUT_XCP_ONLY = 1
    ECU_ACCESS_ALLOWED_WITH_XCP_ONLY = 2
    ECU_ACCESS_ALLOWED_DONT_CARE = 3
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[XcpEcuAccessMode]: ...

class XcpOnCanSampleRate(enum.IntEnum):
    SINGLE = 1
    TRIPLE = 3
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[XcpOnCanSampleRate]: ...

class XcpReadAccessMode(enum.IntEnum):
    XCP_READ_ACCESS_NOT_ALLOWED = 0
    XCP_READ_ACCESS_ALLOWED_WITHOUT_ECU_ONLY = 1
    XCP_READ_ACCESS_ALLOWED_WITH_ECU_ONLY = 2
    XCP_READ_ACCESS_ALLOWED_DONT_CARE = 3
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[XcpReadAccessMode]: ...

class XcpWriteAccessMode(enum.IntEnum):
    XCP_WRITE_ACCESS_NOT_ALLOWED = 0
    XCP_WRITE_ACCESS_ALLOWED_WITHOUT_ECU_ONLY = 1
    XCP_WRITE_ACCESS_ALLOWED_WITH_ECU_ONLY = 2
    XCP_WRITE_ACCESS_ALLOWED_DONT_CARE = 3
    @classmethod
    def from_keyword(cls, keyword: str) -> Optional[XcpWriteAccessMode]: ...

class AddressMapping:
    source: Any
    destination: Any
    length: Any
    def to_dict(self) -> dict: ...

class AxisDescr:
    axis: Any
    attribute: Any
    input_quantity: Any
    conversion: Any
    axis_pts_ref: Any
    curve_axis_ref: Any
    record_layout: Any
    max_axis_points: Any
    limits: Any
    extended_limits: Any
    byte_order: Any
    deposit: Any
    calibration_access: Any
    fix_axis_par: Any
    fix_axis_par_dist: Any
    fix_axis_par_list: Any
    def to_dict(self) -> dict: ...

class AxisPts:
    kind: Any
    name: Any
    long_identifier: Any
    address: Any
    ecu_address_extension: Any
    input_quantity: Any
    record_layout: Any
    layout: Any
    max_diff: Any
    conversion: Any
    unit: Any
    max_axis_points: Any
    limits: Any
    extended_limits: Any
    dp_blob_size: Any
    byte_order: Any
    deposit: Any
    calibration_access: Any
    variant_coding: Any
    def to_dict(self) -> dict: ...

class CalibrationMethod:
    kind: Any
    name: Any
    version: Any
    def to_dict(self) -> dict: ...

class CanFd:
    max_dlc: Any
    data_transfer_baudrate: Any
    sample_point: Any
    btl_cycles: Any
    sjw: Any
    sync_edge: Any
    max_dlc_required: Any
    secondary_sample_point: Any
    transceiver_delay_compensation: Any
    def to_dict(self) -> dict: ...

class CcpStation:
    version: Any
    cro: Any
    dto: Any
    station_address: Any
    station_byte_order: Any
    baudrate: Any
    sample_point: Any
    sample_rate: Any
    btl_cycles: Any
    sjw: Any
    sync_edge: Any
    bytes_only: Any
    resume_supported: Any
    store_supported: Any
    optional_commands: Any
    seed_key: Any
    checksum: Any
    def to_dict(self) -> dict: ...

class Characteristic:
    kind: Any
    name: Any
    long_identifier: Any
    type: Any
    address: Any
    ecu_address_extension: Any
    record_layout: Any
    layout: Any
    max_diff: Any
    conversion: Any
    unit: Any
    limits: Any
    extended_limits: Any
    bit_mask: Any
    format: Any
    dp_blob_size: Any
    number: Any
    byte_order: Any
    encoding: Any
    calibration_access: Any
    matrix_dim: Any
    virtual: Any
    virtual_formula: Any
    virtual_characteristics: Any
    dependent: Any
    dependent_formula: Any
    dependent_characteristics: Any
    axes: Any
    variant_coding: Any
    def to_dict(self) -> dict: ...

class CompuMethod:
    kind: Any
    name: Any
    long_identifier: Any
    conversion_type: Any
    coefficients: Any
    formula: Any
    formula_inv: Any
    unit: Any
    compu_tab: Any
    compu_vtab: Any
    compu_vtab_range: Any
    def to_dict(self) -> dict: ...
    def compute(self, raw: float) -> Union[float, str, None]: ...

class CompuTab:
    kind: Any
    name: Any
    long_identifier: Any
    conversion_type: Any
    default_value: Any
    pairs: Any
    def to_dict(self) -> dict: ...

class CompuVtab:
    kind: Any
    name: Any
    long_identifier: Any
    conversion_type: Any
    default_value: Any
    pairs: Any
    def to_dict(self) -> dict: ...

class CompuVtabRange:
    kind: Any
    name: Any
    long_identifier: Any
    default_value: Any
    triples: Any
    def to_dict(self) -> dict: ...

class Daq:
    config_type: Any
    max_daq: Any
    max_event_channel: Any
    min_daq: Any
    optimisation_type: Any
    address_extension: Any
    identification_field: Any
    granularity_odt_entry_size: Any
    max_odt_entry_size: Any
    overload_indication: Any
    prescaler_supported: Any
    resume_supported: Any
    pid_off_supported: Any
    stim: Any
    timestamp: Any
    events: Any
    daq_lists: Any
    def to_dict(self) -> dict: ...

class DaqList:
    daq_list: Any
    type: Any
    max_odt: Any
    max_odt_entries: Any
    first_pid: Any
    event_fixed: Any
    fixed_event: Any
    odts: Any
    def to_dict(self) -> dict: ...

class DaqListCanId:
    daq_list: Any
    variable: Any
    can_id: Any
    def to_dict(self) -> dict: ...

class Event:
    name: Any
    short_name: Any
    channel: Any
    type: Any
    max_daq_list: Any
    time_cycle: Any
    time_unit: Any
    priority: Any
    consistency: Any
    def to_dict(self) -> dict: ...

class Function:
    kind: Any
    name: Any
    long_identifier: Any
    version: Any
    def_characteristics: Any
    ref_characteristics: Any
    in_measurements: Any
    loc_measurements: Any
    out_measurements: Any
    sub_functions: Any
    def to_dict(self) -> dict: ...

class Group:
    kind: Any
    name: Any
    long_identifier: Any
    root: Any
    ref_characteristics: Any
    ref_measurements: Any
    sub_groups: Any
    functions: Any
    def to_dict(self) -> dict: ...

class Measurement:
    kind: Any
    name: Any
    element_of: Any
    long_identifier: Any
    datatype: Any
    conversion: Any
    unit: Any
    resolution: Any
    accuracy: Any
    limits: Any
    byte_order: Any
    ecu_address: Any
    ecu_address_extension: Any
    kp_blob_size: Any
    read_only: Any
    virtual: Any
    virtual_measurements: Any
    bit_mask: Any
    matrix_dim: Any
    array_size: Any
    def to_dict(self) -> dict: ...

class MemoryLayout:
    prg_type: Any
    address: Any
    size: Any
    offsets: Any
    def to_dict(self) -> dict: ...

class MemorySegment:
    kind: Any
    name: Any
    long_identifier: Any
    prg_type: Any
    memory_type: Any
    attribute: Any
    address: Any
    size: Any
    offsets: Any
    address_mappings: Any
    xcp_segment: Any
    def to_dict(self) -> dict: ...

class ModCommon:
    kind: Any
    comment: Any
    byte_order: Any
    deposit: Any
    alignment: Any
    def to_dict(self) -> dict: ...

class ModPar:
    kind: Any
    comment: Any
    version: Any
    supplier: Any
    customer: Any
    customer_no: Any
    user: Any
    phone_no: Any
    ecu: Any
    cpu_type: Any
    epk: Any
    addr_epk: Any
    no_of_interfaces: Any
    ecu_calibration_offset: Any
    calibration_methods: Any
    memory_layouts: Any
    memory_segments: Any
    def to_dict(self) -> dict: ...

class Odt:
    odt: Any
    entries: Any
    def to_dict(self) -> dict: ...

class Pag:
    max_segments: Any
    freeze_supported: Any
    def to_dict(self) -> dict: ...

class Page:
    page: Any
    ecu_access: Any
    xcp_read_access: Any
    xcp_write_access: Any
    init_segment: Any
    def to_dict(self) -> dict: ...

class Pgm:
    mode: Any
    max_sectors: Any
    max_cto_pgm: Any
    communication_mode: Any
    sectors: Any
    def to_dict(self) -> dict: ...

class ProtocolLayer:
    version: Any
    timeouts_ms: Any
    max_cto: Any
    max_dto: Any
    byte_order: Any
    address_granularity: Any
    optional_commands: Any
    seed_and_key_external_function: Any
    communication_mode: Any
    def to_dict(self) -> dict: ...

class Raster:
    name: Any
    short_name: Any
    event_channel: Any
    scaling_unit: Any
    rate: Any
    exclusive: Any
    def to_dict(self) -> dict: ...

class RecordLayout:
    kind: Any
    name: Any
    fnc_values: Any
    axes: Any
    identification: Any
    reserved: Any
    alignment: Any
    def to_dict(self) -> dict: ...

class Sector:
    name: Any
    sector: Any
    address: Any
    length: Any
    clear_sequence: Any
    program_sequence: Any
    program_method: Any
    def to_dict(self) -> dict: ...

class Segment:
    segment_number: Any
    pages: Any
    address_extension: Any
    compression_method: Any
    encryption_method: Any
    checksum: Any
    max_block_size: Any
    external_function: Any
    pgm_verify: Any
    page_list: Any
    address_mappings: Any
    def to_dict(self) -> dict: ...

class Source:
    name: Any
    scaling_unit: Any
    rate: Any
    daq_list: Any
    display_identifier: Any
    daq_list_length: Any
    can_id_fixed: Any
    can_id_variable: Any
    reduction_allowed: Any
    first_pid: Any
    rasters: Any
    exclusive: Any
    def to_dict(self) -> dict: ...

class TimestampSupported:
    ticks: Any
    size: Any
    unit: Any
    fixed: Any
    def to_dict(self) -> dict: ...

class VarCriterionObjectList:
    criteria: Any
    combinations: Any
    def to_dict(self) -> dict: ...

class XcpOnCan:
    version: Any
    can_id_broadcast: Any
    can_id_master: Any
    can_id_slave: Any
    baudrate: Any
    sample_point: Any
    sample_rate: Any
    btl_cycles: Any
    sjw: Any
    sync_edge: Any
    max_dlc_required: Any
    max_bus_load: Any
    measurement_split_allowed: Any
    daq_list_can_ids: Any
    can_fd: Any
    def to_dict(self) -> dict: ...

class XcpOnSxi:
    version: Any
    def to_dict(self) -> dict: ...

class XcpOnTcpIp:
    version: Any
    port: Any
    address: Any
    host_name: Any
    ipv6: Any
    packet_alignment_bits: Any
    def to_dict(self) -> dict: ...

class XcpOnUdpIp:
    version: Any
    port: Any
    address: Any
    host_name: Any
    ipv6: Any
    packet_alignment_bits: Any
    def to_dict(self) -> dict: ...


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

class View(Mapping[str, Any]):
    kind: str
    def __getitem__(self, name: str) -> Any: ...
    def __iter__(self) -> Iterator[str]: ...
    def __len__(self) -> int: ...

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
    name: str
    long_identifier: Optional[str]
    node: Optional[Node]
    measurements: View
    characteristics: View
    axis_pts: View
    compu_methods: View
    compu_tabs: View
    compu_vtabs: View
    compu_vtab_ranges: View
    record_layouts: View
    units: View
    groups: View
    functions: View
    frames: View
    blobs: View
    instances: View
    transformers: View
    memory_segments: View
    mod_par: Optional[ModPar]
    mod_common: Optional[ModCommon]
    system_constants: Mapping[str, str]
    def view(self, kind: str) -> View: ...
    def xcp(self, protocol: Optional[str] = None, instance: Optional[str] = None) -> Xcp: ...
    def ccp(self) -> Optional[Ccp]: ...
    def to_records(self, kind: str) -> list: ...

class Database:
    modules: Tuple[str, ...]
    root: Node
    def module(self, name: Optional[str] = None) -> Module: ...

def load(source: Union[str, os.PathLike, bytes, bytearray, memoryview], config: Union[str, os.PathLike, None] = None,
         *, encoding: str = "latin-1") -> Database: ...
def reduce(input: Union[str, os.PathLike], output: Union[str, os.PathLike], measurements: Union[str, Sequence[str]] = (),
           characteristics: Union[str, Sequence[str]] = ()) -> None: ...
def scramble(input: Union[str, os.PathLike], output: Union[str, os.PathLike]) -> None: ...
