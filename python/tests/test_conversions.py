"""Enumerations, and conversion of raw values to physical ones."""

import enum
import re

import pytest

import varnel
from conftest import REPO


def header_enumerations():
    """{type: {keyword: value}} of every enumeration of the public header."""
    text = (REPO / "include" / "varnel" / "enums.h").read_text()
    found = {}
    for name, body in re.findall(r"VARNEL_ENUM\((\w+)\)\{(.*?)\};", text, re.S):
        found[name] = {member[len(name) + 1:]: int(value)
                       for member, value in re.findall(r"(\w+)\s*=\s*(-?\d+)", body)}
    return found


def members(cls):
    return {member.name: int(member) for member in cls}


def test_every_enumeration_of_the_library_has_its_class():
    classes = [value for value in vars(varnel).values()
               if isinstance(value, type) and issubclass(value, enum.IntEnum)]
    wanted = header_enumerations()
    assert len(wanted) > 20
    missing = [name for name, keywords in wanted.items() if not any(members(cls) == keywords for cls in classes)]
    assert not missing, f"no class with the members of {missing}"


@pytest.mark.parametrize("cls, header", [
    ("Datatype", "TA2LDatatype"), ("ByteOrder", "TA2LByteOrder"), ("ConvType", "TA2LConvType"),
    ("CharacType", "TA2LCharacType"), ("AxisType", "TA2LAxisType"), ("XcpChecksum", "TXCP_CHECKSUM_ENUM"),
])
def test_named_enumerations(cls, header):
    assert issubclass(getattr(varnel, cls), enum.IntEnum)
    assert members(getattr(varnel, cls)) == header_enumerations()[header]


@pytest.mark.parametrize("cls, keyword, member", [
    ("Datatype", "SWORD", "SWORD"), ("Datatype", "BYTE", "UBYTE"), ("Datatype", "WORD", "UWORD"),
    ("Datatype", "LONG", "ULONG"), ("ByteOrder", "BIG_ENDIAN", "MSB_LAST"),
    ("ByteOrder", "LITTLE_ENDIAN", "MSB_FIRST"), ("ConvType", "RAT_FUNC", "RAT_FUNC"),
    ("XcpChecksum", "XCP_CRC_32", "XCP_CRC_32"),
    ("Datatype", "sword", None), ("Datatype", "", None), ("Datatype", "SWORD ", None), ("ConvType", "FORMULA", None),
])
def test_from_keyword(cls, keyword, member):
    cls = getattr(varnel, cls)
    assert cls.from_keyword(keyword) is (None if member is None else cls[member])


# (conversion method, raw value, physical value); the coefficients are those of examples/demo.a2l.
CONVERSIONS = [
    ("CM_Identical", 7, 7),
    # LINEAR 0.5 0: phys = 0.5 * raw
    ("CM_nMot", 100, 50.0), ("CM_nMot", -3, -1.5),
    # RAT_FUNC 0 10 400 0 0 1: raw = 10 * phys + 400
    ("CM_Temp", 400, 0.0), ("CM_Temp", 650, 25.0), ("CM_Temp", 0, -40.0),
    # RAT_FUNC 0 2 0 0 0 1: raw = 2 * phys
    ("CM_Percent", 50, 25.0), ("CM_Percent", 1, 0.5),
    # TAB_INTP over CT_NtcCoolant: (150, 150) (330, 120) ... (1080, 70) (1700, 45) ... (3800, -40)
    ("CM_NtcCoolant", 150, 150.0), ("CM_NtcCoolant", 240, 135.0), ("CM_NtcCoolant", 1390, 57.5),
    ("CM_NtcCoolant", 3800, -40.0),
    # TAB_VERB over VT_DrvState (default "invalid") and over the ranges of VTR_FaultCode
    ("CM_DrvState", 0, "Init"), ("CM_DrvState", 3, "Ready"), ("CM_DrvState", 9, "invalid"),
    ("CM_FaultCode", 0, "no fault"), ("CM_FaultCode", 150, "derating"), ("CM_FaultCode", 1000, "unknown fault"),
]


@pytest.mark.parametrize("name, raw, physical", CONVERSIONS)
def test_compute(sample_db, name, raw, physical):
    result = sample_db.module().compu_methods[name].compute(raw)
    if isinstance(physical, str):
        assert result == physical
    else:
        assert result == pytest.approx(physical, abs=1e-9)


def test_compute_through_a_measurement(sample_db):
    assert sample_db.module().measurements["nMot"].conversion.compute(2000) == pytest.approx(1000.0)


def test_a_formula_is_not_computed(sample_db):
    with pytest.raises(varnel.Error):
        sample_db.module().compu_methods["CM_MechPower"].compute(1)
