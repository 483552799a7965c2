"""A module's views: the names of every kind, as `varnel list` gives them."""

import re

import pytest

import varnel
from conftest import DATA, KINDS, SAMPLE, file_params

# The module attributes of the eleven kinds with objects of their own.
ATTRIBUTES = {
    "measurement": "measurements", "characteristic": "characteristics", "axis_pts": "axis_pts",
    "compu_method": "compu_methods", "compu_tab": "compu_tabs", "compu_vtab": "compu_vtabs",
    "compu_vtab_range": "compu_vtab_ranges", "record_layout": "record_layouts", "unit": "units",
    "group": "groups", "function": "functions",
}


@pytest.mark.parametrize("path", file_params())
def test_every_kind_has_the_names_list_gives(cli, path):
    cli.prefetch([("list", path, kind, "--json") for kind in KINDS])
    module = varnel.load(path).module()
    wrong = []
    for kind in KINDS:
        names = cli.names(path, kind)
        view = module.view(kind)
        keys = list(view)
        if set(keys) != set(names) or len(keys) != len(names) or len(view) != len(names):
            wrong.append(f"{kind}: {len(view)} names, list gives {len(names)}; "
                         f"only in the view {sorted(set(keys) - set(names))[:5]}, "
                         f"only in list {sorted(set(names) - set(keys))[:5]}")
        elif not all(name in view for name in names[:50]):
            wrong.append(f"{kind}: `in` misses names that iteration gives")
    assert not wrong, "\n".join(wrong)


@pytest.mark.parametrize("path", file_params(with_corpus=False))
def test_the_eleven_attributes_are_the_views_of_their_kinds(path):
    module = varnel.load(path).module()
    for kind, attribute in ATTRIBUTES.items():
        view = getattr(module, attribute)
        assert list(view) == list(module.view(kind)), kind
        assert [v.to_dict() for v in view.values()] == [v.to_dict() for v in module.view(kind).values()], kind


def test_views_are_in_file_order(sample_db):
    text = SAMPLE.read_text()
    module = sample_db.module()
    for keyword, view in (("COMPU_METHOD", module.compu_methods), ("CHARACTERISTIC", module.characteristics)):
        assert list(view) == re.findall(rf"/begin {keyword} (\S+)", text)


@pytest.mark.parametrize("spelling", ["measurement", "MEASUREMENT", "Measurements", "measurements"])
def test_kind_names_in_any_case_and_plural(sample_db, spelling):
    assert list(sample_db.module().view(spelling)) == list(sample_db.module().measurements)


@pytest.mark.parametrize("spelling, kind", [
    ("axis-pts", "axis_pts"), ("AXIS_PTS", "axis_pts"), ("compu-vtab-ranges", "compu_vtab_range"),
    ("Xcp-On-Udp-Ip", "xcp_on_udp_ip"), ("memory_segments", "memory_segment"),
])
def test_kind_names_with_dashes(sample_db, spelling, kind):
    module = sample_db.module()
    assert list(module.view(spelling)) == list(module.view(kind))


@pytest.mark.parametrize("kind", ["", "measurementz", "mod_par", "variant_coding", "axis pts"])
def test_unknown_kinds_are_value_errors(sample_db, kind):
    with pytest.raises(ValueError):
        sample_db.module().view(kind)


def test_view_lookups(sample_db):
    view = sample_db.module().measurements
    assert view["nMot"].name == "nMot"
    assert view["iPhase[1]"].name == "iPhase[1]"
    assert "nMot" in view and "noSuchName" not in view and "nmot" not in view
    assert view.get("noSuchName") is None
    assert [name for name, _ in view.items()] == list(view) == [value.name for value in view.values()]
    with pytest.raises(KeyError):
        view["noSuchName"]


def test_modules_in_file_order_and_by_name(cli):
    path = DATA / "two_modules.a2l"
    db = varnel.load(path)
    assert db.modules == ("First", "Second")
    assert db.module().name == "First" and db.module(None).name == "First"
    second = db.module("Second")
    assert (second.name, second.long_identifier) == ("Second", "second module")
    assert list(second.measurements) == cli.json("list", path, "measurement", "--module", "Second")["names"]
    # The same name in both modules: each module's object resolves in its own module.
    assert db.module("First").measurements["m"].conversion.name == "CM"
    assert db.module("Second").measurements["m"].conversion is None
    with pytest.raises(KeyError):
        db.module("Third")
