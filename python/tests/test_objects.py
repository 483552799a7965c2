"""Objects against `varnel show --json`: their documents, their properties,
and the properties that are objects, enumerations and records."""

import dataclasses

import pytest

import varnel
from conftest import DATA, KINDS, NOT_FOUND, SAMPLE, as_json, differences, file_params, property_differences

# The kinds that have a class of their own, with its name.
CLASSES = {
    "measurement": "Measurement", "characteristic": "Characteristic", "axis_pts": "AxisPts",
    "compu_method": "CompuMethod", "compu_tab": "CompuTab", "compu_vtab": "CompuVtab",
    "compu_vtab_range": "CompuVtabRange", "record_layout": "RecordLayout",
    "group": "Group", "function": "Function", "memory_segment": "MemorySegment",
}
# Kinds whose names give plain values: records and texts.
PLAIN_KINDS = ("defined_pages", "system_constant")
# Kinds the library has no object for: their block nodes, described as show
# describes such a block.
BLOCK_KINDS = ("unit", "frame", "blob", "instance", "transformer", "typedef_measurement", "typedef_characteristic",
               "typedef_axis", "typedef_structure", "typedef_blob", "user_rights", "if_data")


def picked(names):
    """The first, a middle and the last name, each once."""
    return list(dict.fromkeys([names[0], names[len(names) // 2], names[-1]])) if names else []


@pytest.mark.parametrize("path", file_params())
def test_documents_and_properties_are_those_of_show(cli, path):
    module = varnel.load(path).module()
    chosen = [(kind, name) for kind in KINDS for name in picked(list(module.view(kind)))]
    cli.prefetch([("show", path, kind, name, "--json") for kind, name in chosen])
    problems = []
    for kind, name in chosen:
        try:
            obj = module.view(kind)[name]
        except KeyError:
            problems.append(f"{kind} {name}: listed, but KeyError")
            continue
        if kind in CLASSES and type(obj).__name__ != CLASSES[kind]:
            problems.append(f"{kind} {name}: a {type(obj).__name__}, not a {CLASSES[kind]}")
        want = cli.show(path, kind, name)
        if isinstance(obj, varnel.Node):
            if kind not in BLOCK_KINDS:
                problems.append(f"{kind} {name}: a Node")
            problems += [f"{kind} {name} to_dict(){d}" for d in differences(obj.to_dict(), want)]
            continue
        if kind in PLAIN_KINDS:
            # A record of the fields the document gives, or the constant's text.
            got = as_json(obj, want) if dataclasses.is_dataclass(obj) else {"value": obj}
            problems += [f"{kind} {name}{d}" for d in differences(got, {k: v for k, v in want.items()
                                                                        if k not in ("kind", "name") or k in got})]
            continue
        if not hasattr(obj, "to_dict"):
            problems.append(f"{kind} {name}: {obj!r} has no to_dict()")
            continue
        problems += [f"{kind} {name} to_dict(){d}" for d in differences(obj.to_dict(), want)]
        problems += [f"{kind} {name}{d}" for d in property_differences(obj, want)]
    assert not problems, "\n".join(problems)


@pytest.mark.parametrize("path", file_params())
def test_mod_par_and_mod_common_are_those_of_show(cli, path):
    module = varnel.load(path).module()
    problems = []
    for kind in ("mod_par", "mod_common"):
        obj = getattr(module, kind)
        code, _, _ = cli.run("show", path, kind, "--json")
        if code == 1:  # the module has none
            if obj is not None:
                problems.append(f"{kind}: {obj!r} where show finds none")
            continue
        want = cli.show(path, kind)
        if obj is None:
            problems.append(f"{kind}: None where show finds one")
            continue
        problems += [f"{kind} to_dict(){d}" for d in differences(obj.to_dict(), want)]
        problems += [f"{kind}{d}" for d in property_differences(obj, want)]
    assert not problems, "\n".join(problems)


def test_to_records_are_the_documents_of_a_view(sample_db):
    module = sample_db.module()
    for kind in ("measurement", "compu_method", "memory_segment"):
        assert module.to_records(kind) == [obj.to_dict() for obj in module.view(kind).values()]


# (kind, name, property, kind of the object it refers to, that object's name)
REFERENCES = [
    ("measurement", "nMot", "conversion", "compu_method", "CM_nMot"),
    ("characteristic", "TrqLimMap", "record_layout", "record_layout", "RL_FNC_SWORD"),
    ("characteristic", "TrqLimMap", "conversion", "compu_method", "CM_Torque"),
    ("axis_pts", "NAx_nMot", "input_quantity", "measurement", "nMot"),
    ("compu_method", "CM_NtcCoolant", "compu_tab", "compu_tab", "CT_NtcCoolant"),
    ("compu_method", "CM_DrvState", "compu_vtab", "compu_vtab", "VT_DrvState"),
]


@pytest.mark.parametrize("kind, name, prop, target_kind, target", REFERENCES)
def test_references_are_objects(sample_db, cli, kind, name, prop, target_kind, target):
    obj = sample_db.module().view(kind)[name]
    value = getattr(obj, prop)
    assert type(value) is getattr(varnel, CLASSES[target_kind])
    assert value.name == target
    assert value.to_dict() == cli.show(SAMPLE, target_kind, target)
    # The document names it, or holds it whole.
    assert obj.to_dict()[prop] in (target, value.to_dict())


# (kind, name, property that lists references, kind of the objects it lists)
LIST_REFERENCES = [
    ("group", "EDRV", "sub_groups", "group"),
    ("group", "EDRV", "functions", "function"),
    ("function", "EDrive", "sub_functions", "function"),
    ("function", "TrqCtl", "in_measurements", "measurement"),
    ("function", "TrqCtl", "ref_characteristics", "characteristic"),
]


@pytest.mark.parametrize("kind, name, prop, target_kind", LIST_REFERENCES)
def test_lists_of_references_are_tuples_of_objects(sample_db, kind, name, prop, target_kind):
    obj = sample_db.module().view(kind)[name]
    values = getattr(obj, prop)
    assert isinstance(values, tuple) and values
    assert [type(value).__name__ for value in values] == [CLASSES[target_kind]] * len(values)
    assert [value.name for value in values] == obj.to_dict()[prop]


def test_enumerations_records_and_lists(sample_db):
    module = sample_db.module()
    meas = module.measurements["nMot"]
    document = meas.to_dict()
    assert meas.datatype is varnel.Datatype[document["datatype"]] is varnel.Datatype.SWORD
    assert meas.byte_order is varnel.ByteOrder.MSB_LAST
    assert dataclasses.is_dataclass(meas.limits) and (meas.limits.lower, meas.limits.upper) == (-16000.0, 16000.0)
    with pytest.raises(dataclasses.FrozenInstanceError):
        meas.limits.lower = 0
    with pytest.raises(AttributeError):
        meas.ecu_address = 0
    assert meas.ecu_address == 0x70001000 and meas.bit_mask is None

    curve_map = module.characteristics["TrqLimMap"]
    assert curve_map.type is varnel.CharacType.MAP
    assert isinstance(curve_map.axes, tuple)
    assert [axis.attribute for axis in curve_map.axes] == [varnel.AxisType.COM_AXIS] * 2
    assert [axis.axis_pts_ref.name for axis in curve_map.axes] == ["NAx_nMot", "NAx_uDc"]
    assert curve_map.axes[1].input_quantity is not None and curve_map.axes[1].input_quantity.name == "uDcLnk"



def test_array_elements_differ_only_in_their_address(sample_db):
    view = sample_db.module().measurements
    whole = [view[f"iPhase[{i}]"] for i in range(3)]
    addresses = [m.ecu_address for m in whole]
    assert addresses[1] == 0x70001012
    size = addresses[1] - addresses[0]
    assert size > 0 and addresses[2] - addresses[1] == size
    first = whole[0].to_dict()
    for element in whole[1:]:
        document = element.to_dict()
        assert {k: v for k, v in document.items() if k not in ("name", "ecu_address")} == \
            {k: v for k, v in first.items() if k not in ("name", "ecu_address")}


def test_a_reference_that_names_nothing(cli):
    path = DATA / "two_modules.a2l"
    meas = varnel.load(path).module("Second").measurements["m"]
    assert meas.conversion is None
    want = cli.json("show", path, "measurement", "m", "--module", "Second")
    assert meas.to_dict()["conversion"] == want["conversion"] == "CM" + NOT_FOUND
