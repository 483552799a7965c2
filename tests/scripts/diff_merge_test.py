"""Tests of "varnel diff" and "varnel merge" on small fixtures.

Usage: diff_merge_test.py BUILD_DIR SOURCE_DIR [unittest arguments]

diff: tests/data/diff_merge/base.a2l against copies with one small text edit
each, compared with the lines expected of that edit; then the options, the
JSON document and the exit statuses. merge: tests/data/diff_merge/other.a2l
(and edits of both) merged into base.a2l with each --prefer; the output must
load, find no more with check than its inputs together, and hold BASE's bytes
unchanged before and after what was inserted.
"""

import collections
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from support.texts import read, write

BUILD = os.path.abspath(sys.argv[1])
SOURCE = os.path.abspath(sys.argv[2])
VARNEL = os.path.join(BUILD, "cli", "varnel")
DATA = os.path.join(SOURCE, "tests", "data", "diff_merge")
BASE = os.path.join(DATA, "base.a2l")
OTHER = os.path.join(DATA, "other.a2l")
SAMPLE = os.path.join(SOURCE, "examples", "demo.a2l")
CLI_DATA = os.path.join(SOURCE, "tests", "data", "cli")


def run(*args, cwd=None):
    """Runs varnel; returns (exit status, stdout text, stderr text)."""
    result = subprocess.run([VARNEL, *args], capture_output=True, cwd=cwd, timeout=120)
    return result.returncode, result.stdout.decode("utf-8", "replace"), result.stderr.decode("utf-8", "replace")


def edited(text, *edits):
    """text with each (old, new) replaced; old must occur exactly once."""
    for old, new in edits:
        assert text.count(old) == 1, f"{old!r} occurs {text.count(old)} times"
        text = text.replace(old, new)
    return text


def renamed(text, old, new):
    """text with the name old replaced by new wherever it stands as a token."""
    return re.sub(r"(?<![\w.\[\]])" + re.escape(old) + r"(?![\w.\[\]])", new, text)


def summary(lines):
    """The count line diff ends with, for these difference lines: an object
    changed is one whatever the number of its lines."""
    changed = set()
    for line in lines:
        if line.startswith("~ "):
            head = line[2:].split(": ", 1)[0].split()  # KIND [NAME | OLD -> NEW]
            changed.add((head[0], head[-1]))
    added = sum(line.startswith("+ ") for line in lines)
    removed = sum(line.startswith("- ") for line in lines)
    return f"{added} added, {removed} removed, {len(changed)} changed"


def findings(path):
    """check's findings of a file, counted by category; None when it does not load."""
    code, out, err = run("check", path, "--json")
    if code not in (0, 1):
        return None
    return collections.Counter(f["category"] for f in json.loads(out)["findings"])


class Scratch(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="varnel-diff-")
        self.addCleanup(shutil.rmtree, self.tmp)

    def path(self, name, text):
        return write(os.path.join(self.tmp, name), text)


# One edit of the base fixture per case and the lines diff writes for it
# (before the count), in the order it writes them.
FIELD_CASES = [
    ("measurement address", [("ECU_ADDRESS 0x70002", "ECU_ADDRESS 0x70003")],
     ["~ MEASUREMENT stDrv: ECU_ADDRESS 0x70002 -> 0x70003"]),
    ("measurement data type", [('"drive state" UBYTE', '"drive state" UWORD')],
     ['~ MEASUREMENT stDrv: DATATYPE "UBYTE" -> "UWORD"']),
    ("measurement limits", [("CM_state 0 0 0 2", "CM_state 0 0 -1 3")],
     ["~ MEASUREMENT stDrv: LIMITS.LOWER 0.0 -> -1.0", "~ MEASUREMENT stDrv: LIMITS.UPPER 2.0 -> 3.0"]),
    ("measurement conversion", [("UBYTE CM_state", "UBYTE CM_rpm")],
     ['~ MEASUREMENT stDrv: CONVERSION "CM_state" -> "CM_rpm"', '~ MEASUREMENT stDrv: UNIT "" -> "rpm"']),
    ("bit mask", [("BIT_MASK 0x0F", "BIT_MASK 0x07")], ["~ MEASUREMENT stDrv: BIT_MASK 15 -> 7"]),
    ("bit mask added", [("ECU_ADDRESS 0x70000\n", "ECU_ADDRESS 0x70000\n      BIT_MASK 0xFF\n")],
     ["~ MEASUREMENT nMot: BIT_MASK (none) -> 255"]),
    ("matrix dimensions", [("MATRIX_DIM 3 1 1", "MATRIX_DIM 3 2 1")], ["~ MEASUREMENT iPhase: MATRIX_DIM[1] 1 -> 2"]),
    # An array is listed element by element: each says its size, the new element is added.
    ("array size", [("ARRAY_SIZE 2", "ARRAY_SIZE 3")],
     ["~ MEASUREMENT uCell[0]: ARRAY_SIZE 2 -> 3", "~ MEASUREMENT uCell[1]: ARRAY_SIZE 2 -> 3",
      "+ MEASUREMENT uCell[2]"]),
    ("long identifier", [('"motor speed"', '"motor speed, filtered"')],
     ['~ MEASUREMENT nMot: LONG_IDENTIFIER "motor speed" -> "motor speed, filtered"']),
    ("characteristic address", [("VALUE 0x80300", "VALUE 0x80302")],
     ["~ CHARACTERISTIC K_gain: ADDRESS 0x80300 -> 0x80302"]),
    ("characteristic limits", [("NO_COMPU_METHOD 0 1000 /end", "NO_COMPU_METHOD 0 2000 /end")],
     ["~ CHARACTERISTIC K_gain: LIMITS.UPPER 1000.0 -> 2000.0"]),
    ("characteristic record layout", [("0x80300 RL_u16", "0x80300 RL_s16")],
     ['~ CHARACTERISTIC K_gain: RECORD_LAYOUT "RL_u16" -> "RL_s16"',
      '~ CHARACTERISTIC K_gain: LAYOUT.FNC_VALUES.DATATYPE "UWORD" -> "SWORD"']),
    ("characteristic conversion", [("CM_tab 0 100", "NO_COMPU_METHOD 0 100")],
     ['~ CHARACTERISTIC KL_trq: CONVERSION "CM_tab" -> "IDENTICAL"', '~ CHARACTERISTIC KL_trq: UNIT "Nm" -> (none)']),
    ("axis description", [("COM_AXIS nMot CM_rpm 4 0 8000", "COM_AXIS nMot CM_rpm 6 0 9000")],
     ["~ CHARACTERISTIC KL_trq: AXES[0].MAX_AXIS_POINTS 4 -> 6",
      "~ CHARACTERISTIC KL_trq: AXES[0].LIMITS.UPPER 8000.0 -> 9000.0"]),
    ("axis description reference", [("COM_AXIS nMot", "COM_AXIS stDrv")],
     ['~ CHARACTERISTIC KL_trq: AXES[0].INPUT_QUANTITY "nMot" -> "stDrv"']),
    ("characteristic number", [("NUMBER 4", "NUMBER 5")], ["~ CHARACTERISTIC K_arr: NUMBER 4 -> 5"]),
    ("axis points", [("0x80100 nMot RL_axis 0 CM_rpm 4", "0x80104 nMot RL_axis 0 CM_rpm 5")],
     ["~ AXIS_PTS AX_n: ADDRESS 0x80100 -> 0x80104", "~ AXIS_PTS AX_n: MAX_AXIS_POINTS 4 -> 5"]),
    ("conversion coefficients", [("COEFFS_LINEAR 0.5 0", "COEFFS_LINEAR 0.25 0")],
     ["~ COMPU_METHOD CM_rpm: COEFFICIENTS.B 2.0 -> 4.0"]),
    # A table is part of the conversion method that refers to it, too.
    ("conversion table", [("0 0.0 100 50.0", "0 0.0 100 60.0")],
     ["~ COMPU_METHOD CM_tab: COMPU_TAB.PAIRS[1].OUT 50.0 -> 60.0", "~ COMPU_TAB TAB_trq: PAIRS[1].OUT 50.0 -> 60.0"]),
    ("verbal table", [('2 "Run"', '2 "Running"')],
     ['~ COMPU_METHOD CM_state: COMPU_VTAB.PAIRS[2].TEXT "Run" -> "Running"',
      '~ COMPU_VTAB VT_state: PAIRS[2].TEXT "Run" -> "Running"']),
    ("verbal table default", [('DEFAULT_VALUE "invalid"', "")],
     ['~ COMPU_METHOD CM_state: COMPU_VTAB.DEFAULT_VALUE "invalid" -> (none)',
      '~ COMPU_VTAB VT_state: DEFAULT_VALUE "invalid" -> (none)']),
    ("range table", [('51 120 "hot"', '51 130 "hot"')], ["~ COMPU_VTAB_RANGE VR_temp: TRIPLES[1].UPPER 120.0 -> 130.0"]),
    # Every characteristic with that layout describes it.
    ("record layout", [("FNC_VALUES 1 UWORD", "FNC_VALUES 1 SLONG")],
     ['~ CHARACTERISTIC KL_trq: LAYOUT.FNC_VALUES.DATATYPE "UWORD" -> "SLONG"',
      '~ CHARACTERISTIC K_arr: LAYOUT.FNC_VALUES.DATATYPE "UWORD" -> "SLONG"',
      '~ CHARACTERISTIC K_gain: LAYOUT.FNC_VALUES.DATATYPE "UWORD" -> "SLONG"',
      '~ RECORD_LAYOUT RL_u16: FNC_VALUES.DATATYPE "UWORD" -> "SLONG"']),
    ("group members", [("REF_MEASUREMENT nMot stDrv iPhase uCell", "REF_MEASUREMENT nMot stDrv uCell")],
     ['~ GROUP G_all: REF_MEASUREMENTS[2] "iPhase" -> "uCell"', '~ GROUP G_all: REF_MEASUREMENTS[3] "uCell" -> (none)']),
    ("group root", [('"everything" ROOT', '"everything"')], ["~ GROUP G_all: ROOT true -> false"]),
    ("function members", [("DEF_CHARACTERISTIC KL_trq K_gain", "DEF_CHARACTERISTIC KL_trq K_gain K_arr")],
     ['~ FUNCTION F_ctl: DEF_CHARACTERISTICS[2] (none) -> "K_arr"']),
    ("unit", [('"newton metre" "Nm"', '"newton metre" "N m"')], ['~ UNIT U_Nm: DISPLAY "Nm" -> "N m"']),
    ("unit removed", [('    /begin UNIT U_Nm "newton metre" "Nm" DERIVED /end UNIT\n', "")], ["- UNIT U_Nm"]),
    ("table added", [("    /begin COMPU_TAB", '    /begin COMPU_VTAB VT_new "" TAB_VERB 1 0 "x" /end COMPU_VTAB\n'
                      "    /begin COMPU_TAB")], ["+ COMPU_VTAB VT_new"]),
    ("module parameters", [('VERSION "1.0"', 'VERSION "1.1"'), ('EPK "EPK_1"', 'EPK "EPK_2"')],
     ['~ MOD_PAR: VERSION "1.0" -> "1.1"', '~ MOD_PAR: EPK "EPK_1" -> "EPK_2"']),
    ("memory segment", [("INTERN 0x70000 0x800", "INTERN 0x70000 0x1000")],
     ["~ MEMORY_SEGMENT Ram: SIZE 2048 -> 4096", "~ MOD_PAR: MEMORY_SEGMENTS[1].SIZE 2048 -> 4096"]),
    ("memory segment address", [("INTERN 0x80000 0x1000", "INTERN 0x90000 0x1000")],
     ["~ MEMORY_SEGMENT Cal: ADDRESS 0x80000 -> 0x90000", "~ MOD_PAR: MEMORY_SEGMENTS[0].ADDRESS 0x80000 -> 0x90000"]),
    ("common parameters", [('"common"', '"shared"')], ['~ MOD_COMMON: COMMENT "common" -> "shared"']),
    # XCP and CCP: the block as read (IF_DATA) and the settings the protocol describes.
    ("XCP protocol layer", [("0x0104 1000 2000", "0x0104 1000 2500")],
     ["~ IF_DATA XCP: PROTOCOL_LAYER.ITEMS[2] 2000 -> 2500", "~ XCP: PROTOCOL_LAYER.TIMEOUTS_MS.T2 2000 -> 2500"]),
    ("XCP DAQ", [("DYNAMIC 8 2", "DYNAMIC 16 2")], ["~ IF_DATA XCP: DAQ.ITEMS[1] 8 -> 16", "~ XCP: DAQ.MAX_DAQ 8 -> 16"]),
    ("XCP PAG", [("PAG 1 FREEZE_SUPPORTED", "PAG 2 FREEZE_SUPPORTED")],
     ["~ IF_DATA XCP: PAG.ITEMS[0] 1 -> 2", "~ XCP: PAG.MAX_SEGMENTS 1 -> 2"]),
    ("XCP PGM", [('"Cal" 0 0x80000 0x1000', '"Cal" 0 0x80000 0x2000')],
     ["~ IF_DATA XCP: PGM.SECTOR.ITEMS[3] 4096 -> 8192", "~ XCP: PGM.SECTORS[0].LENGTH 4096 -> 8192"]),
    ("CCP baud rate", [("BAUDRATE 500000 SAMPLE", "BAUDRATE 250000 SAMPLE")],
     ["~ IF_DATA ASAP1B_CCP: TP_BLOB.ITEMS[7] 500000 -> 250000", "~ CCP: BAUDRATE 500000 -> 250000"]),
    ("CCP station address", [("0x6C0 0x6C1 0x10", "0x6C0 0x6C1 0x11")],
     ["~ IF_DATA ASAP1B_CCP: TP_BLOB.ITEMS[4] 16 -> 17", "~ CCP: STATION_ADDRESS 0x10 -> 0x11"]),
    ("CCP removed", [("    /begin IF_DATA ASAP1B_CCP\n      /begin TP_BLOB 0x201 0x210 0x6C0 0x6C1 0x10 2 BAUDRATE "
                      "500000 SAMPLE_POINT 75 /end TP_BLOB\n    /end IF_DATA\n", "")],
     ["- IF_DATA ASAP1B_CCP", "- CCP"]),
]


class Diff(Scratch):
    def diff(self, new_text, *options, old=BASE):
        return run("diff", old, self.path("new.a2l", new_text), *options)

    def test_each_field_edit_gives_its_lines(self):
        base = read(BASE)
        for name, edits, lines in FIELD_CASES:
            with self.subTest(name):
                code, out, err = self.diff(edited(base, *edits))
                self.assertEqual(out.splitlines(), lines + [summary(lines)], err)
                self.assertEqual(code, 1)

    def test_the_same_content_written_otherwise_is_equal(self):
        base = read(BASE)
        # Spacing, comments, decimal for hex and the order of the blocks are
        # not what an object is.
        reordered = edited(base, ("ECU_ADDRESS 0x70000", "ECU_ADDRESS 458752 /* 0x70000 */"),
                           ("    /begin UNIT U_rpm", "    // units\n    /begin UNIT U_rpm"),
                           ('"drive state" UBYTE CM_state', '"drive state"\n\tUBYTE   CM_state'))
        units = re.search(r"    /begin UNIT .*?\n(?=    /begin COMPU_METHOD)", reordered, re.S).group(0)
        reordered = reordered.replace(units, "").replace("  /end MODULE", units + "  /end MODULE")
        for text in (base, reordered):
            code, out, err = self.diff(text)
            self.assertEqual((code, out), (0, "0 added, 0 removed, 0 changed\n"), err)

    def test_renamed_objects_pair_by_address_and_type(self):
        new = read(BASE)
        for old, name in (("nMot", "nEng"), ("K_gain", "K_gain2"), ("AX_n", "AX_nEng")):
            new = renamed(new, old, name)
        code, out, err = self.diff(new)
        self.assertEqual(code, 1, err)
        for line in ("- MEASUREMENT nMot", "+ MEASUREMENT nEng", "- CHARACTERISTIC K_gain",
                     "+ CHARACTERISTIC K_gain2", "- AXIS_PTS AX_n", "+ AXIS_PTS AX_nEng"):
            self.assertIn(line, out.splitlines())
        code, out, err = self.diff(new, "--match-address")
        self.assertEqual(out.splitlines(), [
            "~ MEASUREMENT nMot -> nEng",
            '~ CHARACTERISTIC KL_trq: AXES[0].INPUT_QUANTITY "nMot" -> "nEng"',
            '~ CHARACTERISTIC KL_trq: AXES[0].AXIS_PTS_REF "AX_n" -> "AX_nEng"',
            "~ CHARACTERISTIC K_gain -> K_gain2",
            "~ AXIS_PTS AX_n -> AX_nEng",
            '~ AXIS_PTS AX_nEng: INPUT_QUANTITY "nMot" -> "nEng"',
            '~ GROUP G_all: REF_CHARACTERISTICS[1] "K_gain" -> "K_gain2"',
            '~ GROUP G_all: REF_MEASUREMENTS[0] "nMot" -> "nEng"',
            '~ FUNCTION F_ctl: DEF_CHARACTERISTICS[1] "K_gain" -> "K_gain2"',
            '~ FUNCTION F_ctl: OUT_MEASUREMENTS[0] "nMot" -> "nEng"',
            "0 added, 0 removed, 6 changed"], err)
        code, document, err = self.diff(new, "--match-address", "--json", "--kind", "measurement")
        self.assertEqual(json.loads(document)["changed"],
                         [{"kind": "MEASUREMENT", "name": "nEng", "renamed_from": "nMot", "fields": []}])

    def test_a_rename_pairs_only_at_the_same_place_and_type(self):
        base = read(BASE)
        cases = [
            ("measurement", [('nMot "motor speed" UWORD', 'nEng "engine speed" UWORD')],
             ["~ MEASUREMENT nMot -> nEng", '~ MEASUREMENT nEng: LONG_IDENTIFIER "motor speed" -> "engine speed"']),
            ("measurement", [('nMot "motor speed"', 'nEng "motor speed"'), ("0x70000\n", "0x70004\n")],
             ["- MEASUREMENT nMot", "+ MEASUREMENT nEng"]),
            ("measurement", [('nMot "motor speed" UWORD', 'nEng "motor speed" SWORD')],
             ["- MEASUREMENT nMot", "+ MEASUREMENT nEng"]),
            ("measurement", [('stDrv "drive state"', 'stMode "drive state"'), ("BIT_MASK 0x0F", "BIT_MASK 0xF0")],
             ["- MEASUREMENT stDrv", "+ MEASUREMENT stMode"]),
            ("measurement", [('iPhase "phase currents"', 'iPh "phase currents"'), ("MATRIX_DIM 3 1 1", "MATRIX_DIM 2 1 1")],
             ["- MEASUREMENT iPhase", "+ MEASUREMENT iPh"]),
            ("characteristic", [('K_gain "gain"', 'K_g "gain"')], ["~ CHARACTERISTIC K_gain -> K_g"]),
            ("characteristic", [('K_gain "gain" VALUE 0x80300 RL_u16', 'K_g "gain" VALUE 0x80300 RL_s16')],
             ["- CHARACTERISTIC K_gain", "+ CHARACTERISTIC K_g"]),
            ("characteristic", [('K_gain "gain" VALUE', 'K_g "gain" CURVE')], ["- CHARACTERISTIC K_gain", "+ CHARACTERISTIC K_g"]),
            ("axis_pts", [('AX_n "speed axis" 0x80100', 'AX_m "speed axis" 0x80100')], ["~ AXIS_PTS AX_n -> AX_m"]),
            ("axis_pts", [('AX_n "speed axis" 0x80100', 'AX_m "speed axis" 0x80102')], ["- AXIS_PTS AX_n", "+ AXIS_PTS AX_m"]),
        ]
        for kind, edits, lines in cases:
            with self.subTest(edits=edits):
                code, out, err = self.diff(edited(base, *edits), "--match-address", "--kind", kind)
                self.assertEqual(out.splitlines(), lines + [summary(lines)], err)

    def test_only_kind_and_ignore_choose_what_is_reported(self):
        new = edited(read(BASE), ('    /begin UNIT U_Nm "newton metre" "Nm" DERIVED /end UNIT\n', ""),
                     ("ECU_ADDRESS 0x70002", "ECU_ADDRESS 0x70004"), ('"drive state"', '"state of the drive"'),
                     ("VALUE 0x80300", "VALUE 0x80302"), ("INTERN 0x70000 0x800", "INTERN 0x71000 0x800"),
                     ("COM_AXIS nMot CM_rpm 4", "COM_AXIS nMot CM_rpm 5"),
                     ("    /begin GROUP", '    /begin UNIT U_V "volt" "V" DERIVED /end UNIT\n    /begin GROUP'))
        address = "~ MEASUREMENT stDrv: ECU_ADDRESS 0x70002 -> 0x70004"
        text = '~ MEASUREMENT stDrv: LONG_IDENTIFIER "drive state" -> "state of the drive"'
        gain = "~ CHARACTERISTIC K_gain: ADDRESS 0x80300 -> 0x80302"
        points = "~ CHARACTERISTIC KL_trq: AXES[0].MAX_AXIS_POINTS 4 -> 5"
        segment = ["~ MEMORY_SEGMENT Ram: ADDRESS 0x70000 -> 0x71000",
                   "~ MOD_PAR: MEMORY_SEGMENTS[1].ADDRESS 0x70000 -> 0x71000"]
        cases = [
            ([], [text, address, points, gain, "- UNIT U_Nm", "+ UNIT U_V"] + segment),
            (["--only", "added"], ["+ UNIT U_V"]),
            (["--only", "removed", "--only", "added"], ["- UNIT U_Nm", "+ UNIT U_V"]),
            (["--only", "changed", "--kind", "characteristic"], [points, gain]),
            (["--kind", "MEASUREMENTS", "--kind", "units"], [text, address, "- UNIT U_Nm", "+ UNIT U_V"]),
            (["--kind", "mod-par"], segment[1:]),
            (["--kind", "memory_segment", "--kind", "CCP"], segment[:1]),
            (["--ignore", "ECU_ADDRESS", "--ignore", "long-identifier", "--kind", "measurement"], []),
            (["--ignore", "max_axis_points", "--kind", "characteristic"], [gain]),
            # Every key with "address" in it, at any depth.
            (["--ignore", "addresses"], [text, points, "- UNIT U_Nm", "+ UNIT U_V"]),
        ]
        for options, lines in cases:
            with self.subTest(options=options):
                code, out, err = self.diff(new, *options)
                self.assertEqual(out.splitlines(), lines + [summary(lines)], err)
                self.assertEqual(code, 1 if lines else 0)

    def test_json_document(self):
        new = edited(read(BASE), ('    /begin UNIT U_Nm "newton metre" "Nm" DERIVED /end UNIT\n', ""),
                     ("ECU_ADDRESS 0x70002", "ECU_ADDRESS 0x70004"), ('CM_state 0 0 0 2', 'CM_state 0 0 0 3'),
                     ("    /begin GROUP", '    /begin UNIT U_V "volt" "V" DERIVED /end UNIT\n    /begin GROUP'),
                     ("RL_u16 0 NO_COMPU_METHOD 0 1000 /end", "RL_u16 0 NO_COMPU_METHOD 0 10 /end"))
        new = renamed(new, "K_gain", "K_g")
        path = self.path("new.a2l", new)
        code, out, err = run("diff", BASE, path, "--json", "--match-address")
        self.assertEqual(code, 1, err)
        document = json.loads(out)
        self.assertEqual(list(document), ["old", "new", "added", "removed", "changed", "counts", "result"])
        self.assertEqual((document["old"], document["new"], document["result"]), (BASE, path, 1))
        self.assertEqual(document["added"], [{"kind": "UNIT", "name": "U_V"}])
        self.assertEqual(document["removed"], [{"kind": "UNIT", "name": "U_Nm"}])
        # Values as show gives them: numbers as numbers, fields by their key path.
        self.assertEqual(document["changed"], [
            {"kind": "MEASUREMENT", "name": "stDrv", "fields": [
                {"field": "limits.upper", "old": 2.0, "new": 3.0},
                {"field": "ecu_address", "old": 0x70002, "new": 0x70004}]},
            {"kind": "CHARACTERISTIC", "name": "K_g", "renamed_from": "K_gain", "fields": [
                {"field": "limits.upper", "old": 1000.0, "new": 10.0}]},
            {"kind": "GROUP", "name": "G_all", "fields": [
                {"field": "ref_characteristics[1]", "old": "K_gain", "new": "K_g"}]},
            {"kind": "FUNCTION", "name": "F_ctl", "fields": [
                {"field": "def_characteristics[1]", "old": "K_gain", "new": "K_g"}]}])
        self.assertEqual(document["counts"], {"added": 1, "removed": 1, "changed": 4})
        code, out, err = run("diff", BASE, BASE, "--json")
        self.assertEqual((code, json.loads(out)["result"], json.loads(out)["counts"]),
                         (0, 0, {"added": 0, "removed": 0, "changed": 0}))

    def test_exit_statuses(self):
        missing = os.path.join(self.tmp, "missing.a2l")
        broken = self.path("broken.a2l", read(BASE).replace("  /end MODULE\n", ""))
        for args in ([missing, BASE], [BASE, missing], [BASE, broken]):
            with self.subTest(args=args):
                code, out, err = run("diff", *args)
                self.assertEqual((code, out), (3, ""), err)
                self.assertIn(os.path.basename(args[1] if args[0] == BASE else args[0]), err)
                code, out, err = run("diff", *args, "--json")
                self.assertEqual(code, 3)
                self.assertEqual(json.loads(out)["result"], 3)
        for args in ([BASE], [BASE, BASE, "--only", "moved"], [BASE, BASE, "--kind", "module"],
                     [BASE, BASE, "--kind", "bogus"], [BASE, BASE, "-j", "0"], [BASE, BASE, "--frobnicate"]):
            with self.subTest(args=args):
                code, out, err = run("diff", *args)
                self.assertEqual(code, 2, err)
                self.assertTrue(err.startswith("varnel: "), err)
                code, out, err = run("diff", *args, "--json")
                self.assertEqual((code, json.loads(out)["result"]), (2, 2))

    def test_module_option_applies_to_both_files(self):
        two = os.path.join(CLI_DATA, "two_modules.a2l")
        text = read(two)
        second = text.index("MODULE Second")
        new = self.path("two.a2l", text[:second] + text[second:].replace("0 0 100", "0 0 200"))
        self.assertEqual(run("diff", two, new)[:2], (0, "0 added, 0 removed, 0 changed\n"))
        self.assertEqual(run("diff", two, new, "-m", "Second")[:2],
                         (1, "~ MEASUREMENT m: LIMITS.UPPER 100.0 -> 200.0\n0 added, 0 removed, 1 changed\n"))

    def test_threads_give_the_output_of_one(self):
        scrambled = os.path.join(self.tmp, "scrambled.a2l")
        self.assertEqual(run("scramble", SAMPLE, scrambled)[0], 0)
        outputs = {run("diff", SAMPLE, scrambled, "--match-address", "-j", jobs)[1] for jobs in ("1", "3", "8")}
        self.assertEqual(len(outputs), 1)
        self.assertIn("~ MEASUREMENT nMot -> meas_0\n", outputs.pop())

    def test_threads_on_a_file_that_is_not_utf8(self):
        lines = [b'ASAP2_VERSION 1 71\n/begin PROJECT P ""\n  /begin MODULE M ""\n']
        lines += [b'    /begin MEASUREMENT m%d "K\xfchlmittel %d" UBYTE NO_COMPU_METHOD 0 0 0 255 '
                  b"ECU_ADDRESS 0x%X /end MEASUREMENT\n" % (i, i, 0x1000 + i) for i in range(2000)]
        path = os.path.join(self.tmp, "latin1.a2l")
        with open(path, "wb") as f:
            f.write(b"".join(lines) + b"  /end MODULE\n/end PROJECT\n")
        for _ in range(3):
            self.assertEqual(run("diff", path, path, "-j", "8")[:2], (0, "0 added, 0 removed, 0 changed\n"))

    def test_a_file_and_its_utf8_copy_are_equal(self):
        latin1 = os.path.join(CLI_DATA, "latin1.a2l")
        with open(latin1, "rb") as f:
            copy = self.path("utf8.a2l", f.read().decode("latin-1").encode("utf-8").decode("latin-1"))
        for old, new in ((latin1, copy), (copy, latin1)):
            code, out, err = run("diff", old, new)
            self.assertNotIn("\ufffd", out)
            self.assertEqual((code, out), (0, "0 added, 0 removed, 0 changed\n"))

    def test_every_address_is_hex_and_ignored_with_addresses(self):
        new = edited(read(BASE), ("ADDR_EPK 0x8000", "ADDR_EPK 0x8004"))
        self.assertEqual(self.diff(new)[1].splitlines()[0], "~ MOD_PAR: ADDR_EPK[0] 0x8000 -> 0x8004")
        self.assertEqual(self.diff(new, "--ignore", "addresses")[0], 0)

    def test_ignore_of_a_field_as_written(self):
        new = edited(read(BASE), ("CM_state 0 0 0 2", "CM_state 0 0 0 3"))
        code, out, err = self.diff(new, "--ignore", "LIMITS.UPPER")
        self.assertIn(code, (0, 2), "ignored, or refused as a usage error")


class Merge(Scratch):
    """other.a2l into base.a2l: CM_rpm conflicts, MOD_PAR and IF_DATA XCP
    conflict (and stay BASE's unless --prefer other), U_rpm and nMot are the
    same, the rest is added."""

    def merge(self, base, *others, options=(), name="out.a2l"):
        out = os.path.join(self.tmp, name)
        code, stdout, err = run("merge", base, *others, "-o", out, *options)
        return code, stdout, err, out

    def assert_no_more_findings(self, out, *inputs):
        before = sum((findings(p) for p in inputs), collections.Counter())
        after = findings(out)
        self.assertIsNotNone(after, f"{out} does not load")
        self.assertEqual(run("info", out)[0], 0)
        self.assertFalse(after - before, f"{out} finds {dict(after)}, its inputs {dict(before)}")

    def assert_base_kept(self, base_text, out_text, middle):
        """out is BASE with middle inserted before its /end MODULE line."""
        at = base_text.rindex("  /end MODULE")
        self.assertEqual(out_text, base_text[:at] + middle + base_text[at:])

    @staticmethod
    def other_blocks(*names, text=None):
        """The lines of other.a2l's blocks of these names, in its order."""
        text = text or read(OTHER)
        found = re.findall(r"(?ms)^    /begin \w+ (\S+).*?^    /end \w+\n", text)
        blocks = re.findall(r"(?ms)^    /begin \w+ \S+.*?^    /end \w+\n", text)
        return "".join(block for name, block in zip(found, blocks) if name in names)

    ADDED = ("nOut", "CM_gear", "VT_gear", "gear", "G_out")

    def test_prefer_both_adds_the_other_version_renamed(self):
        code, out, err, path = self.merge(BASE, OTHER)
        self.assertEqual((code, out), (0, f"wrote {path}: 6 blocks added, 2 the same, 3 conflicts\n"), err)
        self.assertEqual(err.splitlines(), [
            f"varnel: conflict: MOD_PAR differs in {OTHER}: kept {BASE}'s",
            f"varnel: conflict: IF_DATA XCP differs in {OTHER}: kept {BASE}'s",
            f"varnel: conflict: COMPU_METHOD CM_rpm differs in {OTHER}: added its as CM_rpm_2"])
        middle = renamed(self.other_blocks("CM_rpm", *self.ADDED), "CM_rpm", "CM_rpm_2")
        self.assert_base_kept(read(BASE), read(path), middle)
        self.assert_no_more_findings(path, BASE, OTHER)
        # The blocks copied are what OTHER says, but for the name.
        # (OTHER has no MOD_COMMON: its objects have no byte order.)
        code, out, err = run("diff", OTHER, path, "--kind", "measurement", "--kind", "compu_method", "--kind", "group",
                             "--ignore", "byte_order")
        self.assertEqual(out.splitlines(), [
            '~ MEASUREMENT nOut: CONVERSION "CM_rpm" -> "CM_rpm_2"',
            "+ MEASUREMENT iPhase", "+ MEASUREMENT stDrv", "+ MEASUREMENT uCell[0]", "+ MEASUREMENT uCell[1]",
            "~ COMPU_METHOD CM_rpm: COEFFICIENTS.B 4.0 -> 2.0",
            "+ COMPU_METHOD CM_rpm_2", "+ COMPU_METHOD CM_state", "+ COMPU_METHOD CM_tab",
            "+ GROUP G_all", "8 added, 0 removed, 2 changed"])

    def test_prefer_base_keeps_the_base_version(self):
        code, out, err, path = self.merge(BASE, OTHER, options=("--prefer", "base"))
        self.assertEqual((code, out), (0, f"wrote {path}: 5 blocks added, 2 the same, 3 conflicts\n"), err)
        self.assertIn(f"varnel: conflict: COMPU_METHOD CM_rpm differs in {OTHER}: kept {BASE}'s", err)
        self.assert_base_kept(read(BASE), read(path), self.other_blocks(*self.ADDED))
        self.assert_no_more_findings(path, BASE, OTHER)

    def test_prefer_other_replaces_the_base_version(self):
        code, out, err, path = self.merge(BASE, OTHER, options=("--prefer", "other"))
        self.assertEqual((code, out), (0, f"wrote {path}: 5 blocks added, 2 the same, 3 conflicts\n"), err)
        for what in ("MOD_PAR", "IF_DATA XCP", "COMPU_METHOD CM_rpm"):
            self.assertIn(f"varnel: conflict: {what} differs in {OTHER}: took its", err)
        base, other = read(BASE), read(OTHER)
        for block in ("MOD_PAR", "IF_DATA", "COMPU_METHOD CM_rpm"):
            pattern = r"(?ms)^    /begin " + block + r"\b.*?^    /end \w+\n"
            base = base.replace(re.search(pattern, base).group(0), re.search(pattern, other).group(0), 1)
        self.assert_base_kept(base, read(path), self.other_blocks(*self.ADDED))
        self.assertEqual(run("diff", OTHER, path, "--kind", "mod_par", "--kind", "xcp", "--kind", "compu_method",
                             "--only", "changed")[:2], (0, "0 added, 0 removed, 0 changed\n"))

    def test_a_file_merged_with_itself_is_unchanged(self):
        blocks = len(re.findall(r"(?m)^    /begin ", read(BASE)))
        code, out, err, path = self.merge(BASE, BASE, BASE)
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(out, f"wrote {path}: 0 blocks added, {2 * blocks} the same, 0 conflicts\n")
        self.assertEqual(read(path), read(BASE))

    def test_several_others(self):
        # The second adds what the first did (the same: kept once) but for
        # CM_rpm and nOut: each its third version.
        second = self.path("second.a2l", edited(read(OTHER), ("COEFFS_LINEAR 0.25 0", "COEFFS_LINEAR 0.125 0"),
                                                ("ECU_ADDRESS 0x70100", "ECU_ADDRESS 0x70200")))
        code, out, err, path = self.merge(BASE, OTHER, second)
        self.assertEqual(out, f"wrote {path}: 8 blocks added, 8 the same, 7 conflicts\n", err)
        self.assertIn(f"varnel: conflict: COMPU_METHOD CM_rpm differs in {second}: added its as CM_rpm_3", err)
        self.assertIn(f"varnel: conflict: MEASUREMENT nOut differs in {second}: added its as nOut_3", err)
        code, document, _ = run("show", path, "measurement", "nOut_3", "--json")
        self.assertEqual((json.loads(document)["conversion"], json.loads(document)["ecu_address"]), ("CM_rpm_3", 0x70200))
        self.assert_no_more_findings(path, BASE, OTHER, second)

    def test_json(self):
        code, out, err, path = self.merge(BASE, OTHER, options=("--json",))
        self.assertEqual(json.loads(out), {"base": BASE, "others": [OTHER], "output": path, "added": 6, "equal": 2,
                                           "conflicts": 3, "result": 0})
        self.assertIn("conflict: COMPU_METHOD CM_rpm", err)

    def test_line_ends_and_indentation_of_base(self):
        base = read(BASE).replace("\n    ", "\n  ").replace("\n", "\r\n")
        code, out, err, path = self.merge(self.path("crlf.a2l", base), OTHER, options=("--prefer", "base"))
        self.assertEqual(code, 0, err)
        middle = "".join("  " + line.lstrip(" ") + "\r\n" for line in
                         re.findall(r"(?ms)^    /begin .*?^    /end \w+(?=\n)", self.other_blocks(*self.ADDED)))
        self.assert_base_kept(base, read(path), middle)

    def test_includes_are_kept_or_flattened(self):
        base = read(BASE)
        functions = re.search(r"(?ms)^    /begin FUNCTION.*?^    /end GROUP\n", base).group(0)
        main = self.path("main.a2l", base.replace(functions, '    /include "part.a2l"\n'))
        part = self.path("part.a2l", functions)
        code, out, err, path = self.merge(main, OTHER, options=("--prefer", "base"))
        self.assertEqual(code, 0, err)
        self.assert_base_kept(read(main), read(path), self.other_blocks(*self.ADDED))
        self.assert_no_more_findings(path, BASE, OTHER)
        code, out, err, flat = self.merge(main, OTHER, options=("--prefer", "base", "--flatten"), name="flat.a2l")
        self.assertEqual(code, 0, err)
        self.assertNotIn("/include", read(flat))
        self.assertEqual(run("diff", path, flat)[:2], (0, "0 added, 0 removed, 0 changed\n"))
        # Taking OTHER's version of a block of an included file would change
        # that file: only a flattened output may.
        other = self.path("other.a2l", read(OTHER).replace("    /begin GROUP G_out", functions.replace(
            "K_gain K_arr", "K_arr") + "    /begin GROUP G_out"))
        code, out, err, _ = self.merge(main, other, options=("--prefer", "other"), name="taken.a2l")
        self.assertEqual(code, 3, err)
        self.assertFalse(os.path.exists(os.path.join(self.tmp, "taken.a2l")))
        self.assertEqual(read(part), functions)
        code, out, err, flat = self.merge(main, other, options=("--prefer", "other", "--flatten"), name="taken.a2l")
        self.assertEqual(code, 0, err)
        self.assertEqual(run("diff", main, flat, "--kind", "group", "--only", "changed")[1].splitlines()[0],
                         '~ GROUP G_all: REF_CHARACTERISTICS[1] "K_gain" -> "K_arr"')

    def test_errors(self):
        missing = os.path.join(self.tmp, "missing.a2l")
        broken = self.path("broken.a2l", read(OTHER).replace("/end PROJECT", ""))
        for others in ([missing], [OTHER, broken]):
            with self.subTest(others=others):
                code, out, err, path = self.merge(BASE, *others)
                self.assertEqual(code, 3, err)
                self.assertIn(os.path.basename(others[-1]), err)
                self.assertFalse(os.path.exists(path))
        code, out, err, path = self.merge(missing, OTHER)
        self.assertEqual(code, 3, err)
        code, out, err = run("merge", BASE, OTHER, "-o", os.path.join(self.tmp, "no", "such", "folder.a2l"))
        self.assertEqual(code, 3, err)
        self.assertIn("cannot write", err)
        for args in ([BASE, OTHER], [BASE, "-o", "x.a2l"], [BASE, OTHER, "-o", "x.a2l", "--prefer", "mine"]):
            with self.subTest(args=args):
                code, out, err = run("merge", *args, cwd=self.tmp)
                self.assertEqual(code, 2, err)
                self.assertFalse(os.path.exists(os.path.join(self.tmp, "x.a2l")))

    # --prefer both renames by name: a conflicting block whose name is a
    # keyword (a record layout called UWORD) or names an object of another
    # kind (a conversion called like a measurement) keeps BASE's, said so,
    # and nothing else is renamed.
    def test_names_that_cannot_be_renamed_keep_the_base_version(self):
        keyword = edited(read(BASE), ("RECORD_LAYOUT RL_u16 FNC_VALUES", "RECORD_LAYOUT UWORD FNC_VALUES"))
        keyword = renamed(keyword, "RL_u16", "UWORD")
        keyword_other = edited(keyword, ("FNC_VALUES 1 UWORD ROW_DIR", "FNC_VALUES 1 UWORD COLUMN_DIR"),
                               ('K_gain "gain"', 'K_g "gain"'), ("VALUE 0x80300", "VALUE 0x80380"))
        shared = renamed(read(BASE), "CM_rpm", "nMot")
        shared_other = edited(shared, ("COEFFS_LINEAR 0.5 0", "COEFFS_LINEAR 0.25 0"),
                              ("REF_MEASUREMENT nMot stDrv iPhase uCell", "REF_MEASUREMENT nMot stDrv"))
        cases = [("RECORD_LAYOUT UWORD", keyword, keyword_other), ("COMPU_METHOD nMot", shared, shared_other)]
        for what, base_text, other_text in cases:
            with self.subTest(conflict=what):
                base = self.path("base.a2l", base_text)
                other = self.path("other.a2l", other_text)
                code, out, err, path = self.merge(base, other)
                self.assertEqual(code, 0, err)
                self.assertRegex(err, f"conflict: {what} differs in .*: kept .*could not be renamed")
                self.assertNotIn("_2", read(path))
                self.assert_no_more_findings(path, base, other)
        code, out, err = run("show", path, "measurement", "nMot", "--json")
        self.assertEqual(json.loads(out)["conversion"], "nMot")

    def test_one_block_of_each_unnamed_kind(self):
        variant = ('    /begin VARIANT_CODING\n      /begin VAR_CRITERION Car "" Sedan Wagon /end VAR_CRITERION\n'
                   "    /end VARIANT_CODING\n")
        base = self.path("base.a2l", read(BASE).replace("  /end MODULE", variant + "  /end MODULE"))
        cases = [("MOD_PAR", ('"ecu data"', '"ECU data"')), ("MOD_COMMON", ('"common"', '"shared"')),
                 ("VARIANT_CODING", ("    /begin VARIANT_CODING\n", '    /begin VARIANT_CODING\n      VAR_SEPARATOR "."\n'))]
        for keyword, edit in cases:
            with self.subTest(keyword):
                other = self.path("other.a2l", edited(read(base), edit))
                code, out, err, path = self.merge(base, other)
                self.assertEqual(code, 0, err)
                self.assertEqual(read(path).count("/begin " + keyword), 1)

    # OTHER's A2ML is taken when BASE has none.
    def test_a2ml_of_other(self):
        a2ml = '    /begin A2ML\n      block "IF_DATA" taggedunion if_data { "XCP" struct { int; }; };\n    /end A2ML\n'
        other = self.path("other.a2l", read(OTHER).replace("    /begin MOD_PAR", a2ml + "    /begin MOD_PAR"))
        code, out, err, path = self.merge(BASE, other)
        self.assertEqual(read(path).count("/begin A2ML"), 1)

    # A module without blocks takes OTHER's.
    def test_merge_into_an_empty_module(self):
        empty = self.path("empty.a2l", 'ASAP2_VERSION 1 71\n/begin PROJECT P ""\n  /begin MODULE M ""\n  /end MODULE\n'
                                       "/end PROJECT\n")
        code, out, err, path = self.merge(empty, OTHER)
        self.assertEqual(code, 0, err)
        self.assertEqual(run("diff", OTHER, path)[:2], (0, "0 added, 0 removed, 0 changed\n"))

    # A group of both with other members is one group listing what either
    # lists, so it stays in the hierarchy.
    def test_group_of_both_lists_what_either_lists(self):
        groups = ('    /begin GROUP G_top "" ROOT /begin SUB_GROUP G_all /end SUB_GROUP /end GROUP\n'
                  "    /begin GROUP G_all")
        base = self.path("base.a2l", edited(read(BASE), ('    /begin GROUP G_all "everything" ROOT', groups + ' "everything"')))
        other = self.path("other.a2l", edited(read(base), ("REF_MEASUREMENT nMot stDrv", "REF_MEASUREMENT nMot")))
        code, out, err, path = self.merge(base, other)
        self.assertEqual(code, 0, err)
        self.assert_no_more_findings(path, base, other)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=1)
