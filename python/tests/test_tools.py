"""The file tools: reduce and scramble write what `varnel reduce` and
`varnel scramble` write, and fail as the library does."""

import pytest

import varnel
from conftest import DATA, SAMPLE

COUNTED = ("measurement", "characteristic", "axis_pts", "compu_method", "compu_tab", "compu_vtab",
           "record_layout", "unit", "group", "function")


def counts(cli, path):
    cli.prefetch([("list", path, kind, "--json") for kind in COUNTED])
    return {kind: len(cli.names(path, kind)) for kind in COUNTED}


@pytest.mark.parametrize("measurements, characteristics", [
    (["nMot"], []),
    (["nMot", "iDcLnk"], ["TrqLimMap"]),
    ((), ("LossCurve", "NAx_nMot")),
])
def test_reduce_writes_what_the_program_writes(cli, tmp_path, measurements, characteristics):
    ours, theirs = tmp_path / "ours.a2l", tmp_path / "theirs.a2l"
    varnel.reduce(SAMPLE, ours, measurements=measurements, characteristics=characteristics)
    args = ["reduce", SAMPLE, theirs]
    if measurements:
        args += ["-M", ",".join(measurements)]
    if characteristics:
        args += ["-C", ",".join(characteristics)]
    assert cli.run(*args)[0] == 0
    assert ours.read_bytes() == theirs.read_bytes()
    kept = varnel.load(ours).module()
    assert {kind: len(kept.view(kind)) for kind in COUNTED} == counts(cli, ours)
    assert set(measurements) <= set(kept.measurements)
    assert set(characteristics) <= set(kept.characteristics) | set(kept.axis_pts)


def test_scramble_writes_what_the_program_writes(cli, tmp_path):
    ours, theirs = tmp_path / "ours.a2l", tmp_path / "theirs.a2l"
    varnel.scramble(str(SAMPLE), str(ours))
    assert cli.run("scramble", SAMPLE, theirs)[0] == 0
    assert ours.read_bytes() == theirs.read_bytes()
    module = varnel.load(ours).module()
    assert {kind: len(module.view(kind)) for kind in COUNTED} == counts(cli, ours) == counts(cli, SAMPLE)
    assert all(name.startswith("meas_") for name in module.measurements)


def test_the_output_may_be_the_input(tmp_path):
    path = tmp_path / "copy.a2l"
    path.write_bytes((DATA / "two_modules.a2l").read_bytes())
    varnel.reduce(path, path, measurements=["m"])
    assert list(varnel.load(path).module().measurements) == ["m"]


@pytest.mark.parametrize("text, code", [
    (None, -301111),
    (b'/begin PROJECT P ""\n/end MODULE\n', -301112),
    (b'ASAP2_VERSION 1 71\n/begin PROJECT P "" /end PROJECT\n', -301115),
])
@pytest.mark.parametrize("tool", ["reduce", "scramble"])
def test_tools_fail_with_the_library_result(tmp_path, tool, text, code):
    source = tmp_path / "in.a2l"
    if text is not None:
        source.write_bytes(text)
    with pytest.raises(varnel.Error) as caught:
        if tool == "reduce":
            varnel.reduce(source, tmp_path / "out.a2l", measurements=["m"])
        else:
            varnel.scramble(source, tmp_path / "out.a2l")
    assert caught.value.code == code


def test_an_output_that_cannot_be_written(tmp_path):
    with pytest.raises(varnel.Error) as caught:
        varnel.scramble(SAMPLE, tmp_path / "no_such_folder" / "out.a2l")
    assert caught.value.code == -301111
