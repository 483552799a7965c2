"""The syntax tree: the root, queries, texts and kinds of items."""

import pytest

import varnel
from conftest import DATA

Kind = varnel.NodeKind


def items(node, count=None):
    return [(item.text, item.kind) for item in list(node)[:count]]


def test_the_root_and_the_project(sample_db):
    root = sample_db.root
    assert root.parent is None
    assert items(root, 3) == [("ASAP2_VERSION", Kind.IDENTIFIER), ("1", Kind.DATA), ("71", Kind.DATA)]
    project = root.find_block("PROJECT")
    assert (project.text, project.kind) == ("PROJECT", Kind.BLOCK)
    assert items(project, 2) == [("EDriveDemo", Kind.IDENTIFIER),
                                 ("Electric drive inverter - demo calibration project", Kind.LITERAL)]
    assert project.parent.find_block("PROJECT")[0].text == "EDriveDemo"


def test_items_of_a_block(sample_db):
    meas = sample_db.root.query("B(PROJECT).B(MODULE).B(MEASUREMENT,nMot)")
    assert items(meas, 10) == [
        ("nMot", Kind.IDENTIFIER), ("Motor speed", Kind.LITERAL), ("SWORD", Kind.IDENTIFIER),
        ("CM_nMot", Kind.IDENTIFIER), ("1", Kind.DATA), ("0.2", Kind.DATA), ("-16000", Kind.DATA),
        ("16000", Kind.DATA), ("ECU_ADDRESS", Kind.IDENTIFIER), ("0x70001000", Kind.DATA),
    ]
    assert len(meas) == len(list(meas)) and [meas[i].text for i in range(len(meas))] == [n.text for n in meas]
    assert meas[len(meas) - 1].text == "IF_DATA" and meas[len(meas) - 1].kind is Kind.BLOCK
    with pytest.raises(IndexError):
        meas[len(meas)]
    assert meas.parent.text == "MODULE" and meas.parent[0].text == "EDRV_INV"
    assert meas.query("B(IF_DATA,ASAP1B_CCP)")[1].text == "KP_BLOB"


def test_blocks_by_occurrence_and_queries_that_find_nothing(sample_db):
    module = sample_db.root.query("B(PROJECT).B(MODULE)")
    names = [module.find_block("MEASUREMENT", i)[0].text for i in range(3)]
    assert names == ["nMot", "trqAct", "trqSetp"]
    assert module.find_block("MEASUREMENT", 10_000) is None
    assert module.find_block("NO_SUCH_BLOCK") is None
    assert module.query("B(MEASUREMENT,noSuchName)") is None
    assert module.query("B(NO_SUCH_BLOCK).B(MEASUREMENT)") is None
    a2ml = [item for item in module if item.kind is Kind.BLOB]
    assert [item.text for item in a2ml] == ["A2ML"]


def test_kinds_without_objects_give_their_blocks():
    module = varnel.load(DATA / "kinds.a2l").module()
    for kind, name in (("frame", "Fast"), ("blob", "Log"), ("instance", "Cells"), ("typedef_structure", "T_Cell"),
                       ("typedef_measurement", "T_U16")):
        node = module.view(kind)[name]
        assert isinstance(node, varnel.Node)
        assert (node.kind, node.text, node[0].text) == (Kind.BLOCK, kind.upper(), name)
    assert module.view("user_rights")["Tuner"].text == "USER_RIGHTS"
    assert module.view("if_data")["XCP"][0].text == "XCP"


def test_node_kinds_are_the_library_values():
    assert [int(Kind[name]) for name in ("LITERAL", "IDENTIFIER", "DATA", "BLOCK", "BLOB")] == [1, 2, 3, 4, 5]
