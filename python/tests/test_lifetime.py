"""Objects outlive the module and database they came from, whatever is
dropped first. Each case runs in a fresh interpreter, so that a read of
freed memory ends that process, not the test run."""

import subprocess
import sys
import textwrap

import pytest

from conftest import SAMPLE

PRELUDE = f"""
import gc, varnel
def load():
    return varnel.load({str(SAMPLE)!r})
def drop():
    for _ in range(3):
        gc.collect()
    varnel.load(b'ASAP2_VERSION 1 71 /begin PROJECT P "" /begin MODULE M "" /end MODULE /end PROJECT')
"""

CASES = {
    "database, then module": """
        db = load(); module = db.module(); meas = module.measurements["nMot"]
        del db; drop(); del module; drop()
        assert meas.ecu_address == 0x70001000 and meas.conversion.compute(100) == 50.0
    """,
    "module, then database": """
        db = load(); module = db.module(); meas = module.measurements["nMot"]
        del module; drop(); del db; drop()
        assert meas.to_dict()["conversion"] == "CM_nMot" and meas.datatype.name == "SWORD"
    """,
    "a view's values": """
        values = list(load().module().view("measurement").values()); drop()
        assert len(values) == 26
        assert all(m.to_dict()["name"] == m.name for m in values)
    """,
    "a view and its iterator": """
        view = load().module().characteristics; it = iter(view.items()); drop()
        name, first = next(it); del view; drop()
        assert first.name == name and len(list(it)) == 19 and first.to_dict()["name"] == name
    """,
    "a reference of a reference": """
        table = load().module().measurements["uNtcCoolant"].conversion.compu_tab; drop()
        assert table.name == "CT_NtcCoolant" and len(table.pairs) == 8
    """,
    "axes of a characteristic": """
        axes = load().module().characteristics["TrqLimMap"].axes; drop()
        assert [a.axis_pts_ref.name for a in axes] == ["NAx_nMot", "NAx_uDc"]
    """,
    "nodes": """
        root = load().root; drop()
        module = root.query("B(PROJECT).B(MODULE)"); del root; drop()
        assert module.text == "MODULE" and module[0].text == "EDRV_INV" and module.parent.parent.parent is None
    """,
    "protocol objects": """
        xcp = load().module().xcp(protocol="XCP:UDP"); daq = xcp.daq; del xcp; drop()
        sources = load().module().ccp().sources; drop()
        assert [e.channel for e in daq.events] == [0, 1, 2, 3] and sources[0].name == "Task 1 ms"
    """,
}


@pytest.mark.parametrize("body", CASES.values(), ids=CASES.keys())
def test_objects_outlive_what_they_came_from(body):
    script = PRELUDE + textwrap.dedent(body) + "print('ok')\n"
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60)
    assert (result.returncode, result.stdout.strip()) == (0, "ok"), result.stderr[-2000:]
