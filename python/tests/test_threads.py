"""Databases loaded on several threads at once, and one database read from
several threads at once, give what one thread gives."""

import concurrent.futures

import varnel
from conftest import KINDS, LOCAL_FILES, corpus_files

OBJECT_KINDS = ("measurement", "characteristic", "axis_pts", "compu_method", "record_layout", "group",
                "function", "memory_segment")


def read_module(module, every=1):
    """Names of every kind, and the documents of the objects (every n-th)."""
    seen = {kind: list(module.view(kind)) for kind in KINDS}
    for kind in OBJECT_KINDS:
        seen[kind + " documents"] = [obj.to_dict() for obj in list(module.view(kind).values())[::every]]
    return seen


def load_and_read(path):
    return read_module(varnel.load(path).module(), every=7)


def test_separate_databases_on_separate_threads():
    paths = list(LOCAL_FILES) + corpus_files(expected=0)
    alone = [load_and_read(path) for path in paths]
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        together = list(pool.map(load_and_read, paths * 2))
    for i, path in enumerate(paths * 2):
        assert together[i] == alone[i % len(paths)], path


def test_one_database_read_from_many_threads(sample_db):
    module = sample_db.module()
    alone = read_module(module)

    protocols = ("XCP:UDP", "XCP:CAN")

    def read(i):
        seen = read_module(module)
        seen["computed"] = [m.conversion.compute(100) for m in module.measurements.values()
                            if m.conversion is not None and m.conversion.conversion_type.name in ("LINEAR", "RAT_FUNC")]
        # Threads that ask for different protocols at once each get their own.
        xcp = module.xcp(protocol=protocols[i % 2])
        seen["xcp"] = (xcp.protocol_layer.to_dict(), xcp.daq.to_dict())
        return seen

    expected = [read(0), read(1)]
    assert {k: v for k, v in expected[0].items() if k in alone} == alone
    assert expected[0]["xcp"] != expected[1]["xcp"]
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        results = list(pool.map(read, range(32)))
    assert all(result == expected[i % 2] for i, result in enumerate(results))
