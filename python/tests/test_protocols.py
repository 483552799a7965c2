"""The XCP and CCP views against `varnel xcp --json` and `varnel ccp --json`."""

import pytest

from conftest import SAMPLE, differences, property_differences

LAYERS = ("protocol_layer", "daq", "pag", "pgm")
TRANSPORTS = {"xcp_on_can": "XCP_ON_CAN", "xcp_on_udp_ip": "XCP_ON_UDP_IP",
              "xcp_on_tcp_ip": "XCP_ON_TCP_IP", "xcp_on_sxi": "XCP_ON_SxI"}


@pytest.mark.parametrize("protocol, instance", [
    (None, None), ("XCP:CAN", None), ("XCP:UDP", None), ("XCP:TCP", None),
    (None, "ETH_A"), ("XCP:UDP", "ETH_B"),
])
def test_xcp_is_what_the_program_shows(sample_db, cli, protocol, instance):
    args = ["xcp", SAMPLE]
    if protocol:
        args += ["--protocol", protocol]
    if instance:
        args += ["--instance", instance]
    want = cli.json(*args)
    xcp = sample_db.module().xcp(protocol=protocol, instance=instance)
    problems = []
    for attribute, want_value in [(a, want[a]) for a in LAYERS] + \
            [(a, want["transport_layers"][key]) for a, key in TRANSPORTS.items()]:
        value = getattr(xcp, attribute)
        got = None if value is None else value.to_dict()
        problems += [f"{attribute}{d}" for d in differences(got, want_value)]
    assert not problems, "\n".join(problems)


def test_the_protocol_selects_the_layers(sample_db):
    module = sample_db.module()
    # CAN has a protocol layer and a static DAQ of its own; UDP uses the common ones.
    assert module.xcp(protocol="XCP:CAN").protocol_layer.max_dto == 64
    assert module.xcp(protocol="XCP:UDP").protocol_layer.max_dto == 1468
    assert module.xcp(protocol="XCP:UDP", instance="ETH_B").protocol_layer.max_dto == 512
    events = module.xcp(protocol="XCP:UDP").daq.events
    assert isinstance(events, tuple) and [e.channel for e in events] == [0, 1, 2, 3]
    assert module.xcp(protocol="XCP:UDP").xcp_on_udp_ip.port == 5555


def test_ccp_is_what_the_program_shows(sample_db, cli):
    want = cli.json("ccp", SAMPLE)
    del want["file"], want["module"]
    ccp = sample_db.module().ccp()
    problems = property_differences(ccp, want) + [f"to_dict(){d}" for d in differences(ccp.to_dict(), want)]
    assert not problems, "\n".join(problems)
    assert [s.name for s in ccp.sources] == ["Task 1 ms", "Task 10 ms", "Task 100 ms"]
    assert [r.name for r in ccp.rasters] == ["Task 1 ms", "Task 10 ms", "Task 100 ms"]
