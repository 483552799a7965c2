"""Loads that fail, and the lookups that fail on a loaded file."""

import json
from pathlib import Path

import pytest

import varnel
from conftest import CORPUS, CORPUS_MISSING, DATA, SAMPLE, corpus_files, top_level_files

SOURCE = -301111
PARSE = -301112
NO_MODULE = -301115

MODULE = b'ASAP2_VERSION 1 71\n/begin PROJECT P ""\n  /begin MODULE M ""\n'
END = b'  /end MODULE\n/end PROJECT\n'
PARSE_TEXT = b'/begin PROJECT P ""\n\n/end MODULE\n'


def where_check_stops(cli, path):
    """(file, line) of the parse error `varnel check` reports for path."""
    code, out, _ = cli.run("check", path, "--json")
    report = json.loads(out)
    assert (code, report["result"]) == (3, PARSE)
    place = report["findings"][0]
    return Path(place["file"]).resolve(), place["line"]


def load_error(source):
    with pytest.raises(varnel.LoadError) as caught:
        varnel.load(source)
    error = caught.value
    assert isinstance(error, varnel.Error) and isinstance(error, Exception)
    assert isinstance(error.message, str) and error.message
    return error


# name: the file's text, or None for no file
@pytest.mark.parametrize("name, text, code", [
    ("missing.a2l", None, SOURCE),
    ("", None, SOURCE),  # the folder
    ("empty.a2l", b"", SOURCE),
    ("project.a2l", b'/begin PROJECT P "" /end PROJECT\n', NO_MODULE),
])
def test_files_that_do_not_load(tmp_path, name, text, code):
    path = tmp_path / name
    if text is not None:
        path.write_bytes(text)
    error = load_error(path)
    assert error.code == code
    assert error.file is not None and Path(error.file).resolve() == path.resolve()
    if code == SOURCE:
        assert error.line is None
    # A path as a text is the same as a path object.
    assert load_error(str(path)).code == code


@pytest.mark.parametrize("text, code", [
    (b"", SOURCE),
    (b"ASAP2_VERSION 1 71\n", NO_MODULE),
    (b'/begin PROJECT P "" /end PROJECT\n', NO_MODULE),
    (PARSE_TEXT, PARSE),
    (MODULE + b'    "open\n' + END, PARSE),
])
@pytest.mark.parametrize("kind", [bytes, bytearray, memoryview])
def test_texts_that_do_not_load(text, code, kind):
    error = load_error(kind(text))
    assert error.code == code
    assert error.file is None


def test_a_parse_error_is_placed_where_check_places_it(cli):
    path = DATA / "check_parse.a2l"
    error = load_error(path)
    assert error.code == PARSE
    assert (Path(error.file).resolve(), error.line) == where_check_stops(cli, path)


def test_a_parse_error_in_an_included_file_names_that_file(cli, tmp_path):
    (tmp_path / "part.a2l").write_bytes(b'/begin MEASUREMENT m "" UWORD NO_COMPU_METHOD 1 0 0 1\n\n/end CHARACTERISTIC\n')
    main = tmp_path / "main.a2l"
    main.write_bytes(MODULE + b'    /include "part.a2l"\n' + END)
    error = load_error(main)
    assert error.code == PARSE
    assert (Path(error.file).resolve(), error.line) == where_check_stops(cli, main) == \
        ((tmp_path / "part.a2l").resolve(), 3)


def test_a_parse_error_in_a_text_has_its_line(cli, tmp_path):
    path = tmp_path / "p.a2l"
    path.write_bytes(PARSE_TEXT)
    error = load_error(PARSE_TEXT)
    assert error.line == where_check_stops(cli, path)[1] == 3


FAILING = [(CORPUS / p, r) for p, r in top_level_files(str(CORPUS)) if r != 0] if corpus_files() else []


@pytest.mark.parametrize("path, code", [pytest.param(p, r, id=str(p.relative_to(CORPUS))) for p, r in FAILING]
                         or [pytest.param(None, None, marks=pytest.mark.skip(reason=CORPUS_MISSING))])
def test_corpus_files_that_do_not_load(path, code):
    assert load_error(path).code == code


def test_texts_and_paths_load_alike():
    path = DATA / "two_modules.a2l"
    text = path.read_bytes()
    for source in (path, str(path), text, bytearray(text), memoryview(text)):
        db = varnel.load(source)
        assert db.modules == ("First", "Second")
        assert list(db.module().measurements) == ["m"]


def test_failed_lookups(sample_db):
    module = sample_db.module()
    with pytest.raises(KeyError):
        sample_db.module("NO_SUCH_MODULE")
    with pytest.raises(KeyError):
        module.view("memory_segment")["NoSuchSegment"]
    # A name of another kind is not one of this kind.
    with pytest.raises(KeyError):
        module.characteristics["nMot"]


def test_a_reader_configuration(cli, tmp_path):
    config = tmp_path / "reader.cfg"
    config.write_text("/begin READERCFG /begin A2LPARSERCFG USE_MEASUREMENT_ARRAYS 0 /end A2LPARSERCFG /end READERCFG\n")
    names = list(varnel.load(SAMPLE, config=config).module().measurements)
    assert "iPhase" in names and "iPhase[0]" not in names
    assert sorted(names) == sorted(cli.json("list", SAMPLE, "measurement", "--config", config)["names"])
