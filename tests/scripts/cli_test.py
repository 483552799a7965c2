"""Tests of the varnel program: every subcommand run as a user runs it.

Usage: cli_test.py BUILD_DIR SOURCE_DIR [unittest arguments]
The expected names come from the sample's text itself, read here with a
regular expression, so that the program is compared with the file and not
with itself.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

BUILD = os.path.abspath(sys.argv[1])
SOURCE = os.path.abspath(sys.argv[2])
VARNEL = os.path.join(BUILD, "cli", "varnel")
SAMPLE = os.path.join(SOURCE, "examples", "demo.a2l")
SAMPLE_PART = os.path.join(SOURCE, "examples", "demo_measurements.a2l")
DATA = os.path.join(SOURCE, "tests", "data", "cli")
KINDS = os.path.join(DATA, "kinds.a2l")
GBK = os.path.join(DATA, "gbk.a2l")
LATIN1 = os.path.join(DATA, "latin1.a2l")
TEXTS = os.path.join(DATA, "texts.a2l")
CORPUS = os.path.join(SOURCE, "..", "shared", "corpus")


def run(*args, cwd=None):
    """Runs varnel; returns (exit status, stdout bytes, stderr text)."""
    result = subprocess.run([VARNEL, *args], capture_output=True, cwd=cwd, timeout=120)
    return result.returncode, result.stdout, result.stderr.decode("utf-8", "replace")


def without_severity(text):
    """check's lines without the "severity: [category] " after the place."""
    return re.sub(r"(?m)^([^\n]*?:) (error|warning|note): \[[a-z-]+\] ", r"\1 ", text)


def run_json(*args):
    code, out, err = run(*args, "--json")
    return code, json.loads(out), err


def block_names(keyword, *paths):
    """Names of the /begin KEYWORD blocks of the files, comments removed."""
    names = []
    for path in paths:
        with open(path, encoding="latin-1") as f:
            text = f.read()
        text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
        text = re.sub(r"//[^\n]*", " ", text)
        names += re.findall(r"/begin\s+" + keyword + r"\s+(\S+)", text)
    return names


def sorted_bytes(names):
    return sorted(names, key=lambda n: n.encode("latin-1"))


class Usage(unittest.TestCase):
    def test_usage_errors_exit_2(self):
        cases = [
            [],
            ["frobnicate"],
            ["info", "--no-such-option"],
            ["list", SAMPLE],
            ["list", SAMPLE, "no_such_kind"],
            ["show", SAMPLE, "measurement"],
            ["show", SAMPLE, "bogus_kind", "nMot"],
            ["xcp", SAMPLE, "--protocol", "FLEXRAY"],
            ["info", SAMPLE, "--config", os.path.join(DATA, "no_such.cfg")],
            ["reduce", SAMPLE],
            ["reduce", SAMPLE, os.path.join(tempfile.gettempdir(), "varnel_unused.a2l")],
        ]
        for args in cases:
            with self.subTest(args=args):
                code, out, err = run(*args)
                self.assertEqual(code, 2, err)
                self.assertTrue(err.startswith("varnel: "), err)
                code, out, err = run(*args, "--json")
                self.assertEqual((code, json.loads(out)["result"]), (2, 2), err)
                self.assertIn(json.loads(out)["error"].splitlines()[0], err)

    def test_unknown_command_lists_the_commands(self):
        code, out, err = run("frobnicate", SAMPLE)
        self.assertEqual(code, 2)
        self.assertIn("unknown command frobnicate", err)
        self.assertIn("info, list, show, xcp, ccp, check, reduce, scramble", err)

    def test_help_and_version(self):
        code, out, _ = run("--help")
        self.assertEqual(code, 0)
        text = out.decode()
        for word in ["info", "list", "show", "xcp", "ccp", "check", "reduce", "scramble", "Exit status"]:
            self.assertIn(word, text)
        for command in ["info", "list", "show", "xcp", "ccp", "check", "reduce", "scramble"]:
            with self.subTest(command=command):
                code, out, _ = run(command, "--help")
                self.assertEqual(code, 0)
                self.assertIn("Exit status", out.decode())
                self.assertIn("3  a file could not be loaded", out.decode())
        code, out, _ = run("--version")
        self.assertEqual(code, 0)
        self.assertRegex(out.decode(), r"^varnel \d+\.\d+\.\d+")

    def test_load_errors_exit_3_and_name_the_file(self):
        missing = os.path.join(DATA, "no_such_file.a2l")
        for command in [["info"], ["list"], ["check"], ["xcp"], ["ccp"]]:
            args = command + [missing] + (["measurement"] if command == ["list"] else [])
            with self.subTest(command=command):
                code, out, err = run(*args)
                self.assertEqual(code, 3)
                self.assertIn(missing, err)
                code, out, err = run(*args, "--json")
                self.assertEqual(code, 3)
                self.assertIn("no_such_file.a2l", json.dumps(json.loads(out)))


class Info(unittest.TestCase):
    def test_without_file_describes_the_sample(self):
        code, out, err = run("info")
        self.assertEqual(code, 0, err)
        text = out.decode()
        self.assertIn("EDriveDemo", text)
        self.assertIn("EDRV_INV", text)
        self.assertIn("demo.a2l", text)

    def test_counts_and_interfaces(self):
        code, doc, err = run_json("info", SAMPLE)
        self.assertEqual(code, 0, err)
        self.assertEqual(doc["asap2_version"], "1.71")
        self.assertEqual(doc["project"]["name"], "EDriveDemo")
        self.assertEqual([m["name"] for m in doc["modules"]], ["EDRV_INV"])
        module = doc["modules"][0]
        for kind in ["MEASUREMENT", "CHARACTERISTIC", "AXIS_PTS", "COMPU_METHOD", "RECORD_LAYOUT", "GROUP",
                     "FUNCTION", "COMPU_VTAB", "UNIT"]:
            with self.subTest(kind=kind):
                self.assertEqual(module["objects"][kind], len(block_names(kind, SAMPLE, SAMPLE_PART)))
        self.assertEqual(module["objects"]["MEMORY_SEGMENT"], len(block_names("MEMORY_SEGMENT", SAMPLE)))
        interfaces = module["interfaces"]
        self.assertEqual(set(interfaces), {"XCP", "XCPplus", "ASAP1B_CCP"})
        self.assertEqual(interfaces["XCPplus"], ["XCP_ON_UDP_IP ETH_A", "XCP_ON_UDP_IP ETH_B"])
        self.assertIn("XCP_ON_CAN", interfaces["XCP"])
        self.assertIn("CCP 2.1", interfaces["ASAP1B_CCP"])
        self.assertGreater(doc["load"]["milliseconds"], 0)

    def test_non_utf8_texts_become_valid_json(self):
        code, out, err = run("info", os.path.join(DATA, "latin1.a2l"), "--json")
        self.assertEqual(code, 0, err)
        doc = json.loads(out.decode("utf-8"))  # strict: the document is UTF-8
        self.assertEqual(doc["project"]["long_identifier"], "Pr\u00fcfstand")
        self.assertEqual(doc["modules"][0]["long_identifier"], "Motorsteuerger\u00e4t")
        code, out, err = run("show", os.path.join(DATA, "latin1.a2l"), "measurement", b"tK\xfchl", "--json")
        self.assertEqual(code, 0, err)
        doc = json.loads(out.decode("utf-8"))
        self.assertEqual(doc["name"], "tK\u00fchl")
        self.assertEqual(doc["long_identifier"], 'K\u00fchlmittel\ttemperatur "Eingang"')
        self.assertEqual(doc["unit"], "\u00b0C")
        # list writes names in UTF-8, and show takes them back.
        code, out, err = run("list", os.path.join(DATA, "latin1.a2l"), "measurement")
        self.assertEqual(out, "tK\u00fchl\n".encode("utf-8"))
        self.assertEqual(run("show", os.path.join(DATA, "latin1.a2l"), "measurement", out.strip())[0], 0)


class List(unittest.TestCase):
    def test_kinds_list_the_names_of_the_file(self):
        cases = [("characteristic", "CHARACTERISTIC"), ("compu_method", "COMPU_METHOD"),
                 ("record-layout", "RECORD_LAYOUT"), ("GROUPS", "GROUP"), ("function", "FUNCTION"),
                 ("axis_pts", "AXIS_PTS"), ("unit", "UNIT")]
        for kind, keyword in cases:
            with self.subTest(kind=kind):
                code, out, err = run("list", SAMPLE, kind)
                self.assertEqual(code, 0, err)
                self.assertEqual(out.decode().splitlines(),
                                 sorted_bytes(block_names(keyword, SAMPLE, SAMPLE_PART)))

    def test_measurements_with_and_without_array_elements(self):
        expected = []
        for name in block_names("MEASUREMENT", SAMPLE, SAMPLE_PART):
            expected += [f"{name}[{i}]" for i in range(3)] if name == "iPhase" else [name]
        code, doc, err = run_json("list", SAMPLE, "measurement")
        self.assertEqual(code, 0, err)
        self.assertEqual(doc["names"], sorted_bytes(expected))
        self.assertEqual(doc["count"], len(expected))
        with tempfile.TemporaryDirectory() as tmp:
            config = os.path.join(tmp, "reader.cfg")
            with open(config, "w") as f:
                f.write("/begin READERCFG /begin A2LPARSERCFG USE_MEASUREMENT_ARRAYS 0 /end A2LPARSERCFG /end READERCFG\n")
            code, out, err = run("list", SAMPLE, "measurements", "--config", config)
            self.assertEqual(code, 0, err)
            self.assertEqual(out.decode().splitlines(), sorted_bytes(block_names("MEASUREMENT", SAMPLE, SAMPLE_PART)))

    def test_other_sources_of_names(self):
        cases = [("module", ["EDRV_INV"]),
                 ("memory_segment", ["Boot", "Code", "CalData", "Nvm", "Ram"]),
                 ("xcp_on_udp_ip", ["ETH_A", "ETH_B"]),
                 ("source", ["Task 1 ms", "Task 10 ms", "Task 100 ms"])]
        for kind, names in cases:
            with self.subTest(kind=kind):
                code, out, err = run("list", SAMPLE, kind)
                self.assertEqual(code, 0, err)
                self.assertEqual(out.decode().splitlines(), names)


class Show(unittest.TestCase):
    def show(self, *args):
        code, doc, err = run_json("show", SAMPLE, *args)
        self.assertEqual(code, 0, err)
        return doc

    def test_measurements(self):
        cases = [
            ("iPhase[1]", {"element_of": "iPhase", "ecu_address": 0x70001012, "datatype": "SWORD", "array_size": 3}),
            ("bFault", {"bit_mask": 4}),
            ("nWheelCan", {"byte_order": "MSB_FIRST"}),
            ("trqSetp", {"read_only": False}),
            ("pMech", {"virtual": True, "virtual_measurements": ["nMot", "trqAct"], "conversion": "CM_MechPower"}),
            ("tStator", {"matrix_dim": [3, 2, 1]}),
        ]
        for name, expected in cases:
            with self.subTest(name=name):
                doc = self.show("measurement", name)
                self.assertEqual(doc["kind"], "MEASUREMENT")
                self.assertEqual(doc["name"], name)
                for key, value in expected.items():
                    self.assertEqual(doc[key], value, key)

    def test_characteristics_with_axes_and_variants(self):
        doc = self.show("characteristic", "TrqLimMap")
        self.assertEqual(doc["type"], "MAP")
        self.assertEqual([(a["axis"], a["attribute"], a["input_quantity"], a["axis_pts_ref"]) for a in doc["axes"]],
                         [("X", "COM_AXIS", "nMot", "NAx_nMot"), ("Y", "COM_AXIS", "uDcLnk", "NAx_uDc")])
        doc = self.show("LossCurve")  # kind looked for
        self.assertEqual(doc["kind"], "CHARACTERISTIC")
        self.assertEqual(doc["axes"][0]["curve_axis_ref"], "NormNMot")
        doc = self.show("characteristic", "TrqMax")
        combinations = doc["variant_coding"]["combinations"]
        self.assertEqual(len(combinations), 6)
        forbidden = [c for c in combinations if c.get("forbidden")]
        self.assertEqual([(c["Vehicle"], c["Motor"], c["address"]) for c in forbidden], [("Van", "Boost", None)])
        self.assertEqual(len({c["address"] for c in combinations if not c.get("forbidden")}), 5)

    def test_other_kinds(self):
        doc = self.show("compu_method", "CM_NtcCoolant")
        self.assertEqual(doc["compu_tab"]["name"], "CT_NtcCoolant")
        self.assertGreater(len(doc["compu_tab"]["pairs"]), 1)
        doc = self.show("group", "EDRV")
        self.assertEqual(doc["sub_groups"], ["Torque", "Thermal", "Diagnostics"])
        doc = self.show("function", "EDrive")
        self.assertEqual(doc["sub_functions"], ["TrqCtl", "CurCtl", "ThermProt", "DrvStm"])
        doc = self.show("record_layout", "RL_MAP_SW_UB")
        self.assertEqual(set(doc["axes"]), {"X", "Y"})
        doc = self.show("memory_segment", "CalData")
        self.assertEqual(doc["xcp_segment"]["pages"], 2)
        self.assertEqual(len(doc["xcp_segment"]["page_list"]), 2)
        doc = self.show("axis_pts", "NAx_nMot")
        self.assertEqual(doc["max_axis_points"], 9)
        doc = self.show("mod_common")
        self.assertEqual(doc["byte_order"], "MSB_LAST")

    def test_text_form_and_not_found(self):
        code, out, err = run("show", SAMPLE, "measurement", "iPhase[1]")
        self.assertEqual(code, 0, err)
        self.assertRegex(out.decode(), r"ecu address:\s+0x70001012")
        for args in [("measurement", "noSuchThing"), ("measurement", "iPhase[3]"), ("noSuchThing",)]:
            with self.subTest(args=args):
                code, out, err = run("show", SAMPLE, *args)
                self.assertEqual(code, 1)
                self.assertIn(SAMPLE, err)


class ShowEveryKind(unittest.TestCase):
    def test_kinds_without_an_object_are_read_from_their_blocks(self):
        cases = [
            (KINDS, "unit", "U_mV", {"display": "mV", "type": "EXTENDED_SI", "si_exponents": [2, 1, -3, -1, 0, 0, 0]}),
            (KINDS, "typedef_structure", "T_Cell",
             {"size": 4, "structure_component": [{"name": "volt", "type": "T_U16", "address_offset": 0},
                                                 {"name": "temp", "type": "T_U16", "address_offset": 2,
                                                  "matrix_dim": [1]}]}),
            (KINDS, "typedef_measurement", "T_U16", {"datatype": "UWORD", "upper_limit": 65535}),
            (KINDS, "instance", "Cells", {"type": "T_Cell", "address": 0x4000, "matrix_dim": [96], "read_write": True}),
            (KINDS, "blob", "Log", {"address": 0x5000, "size": 256, "calibration_access": "NO_CALIBRATION"}),
            (KINDS, "frame", "Fast", {"scaling_unit": 3, "rate": 10, "frame_measurement": ["uCell", "iPack"]}),
            (KINDS, "user_rights", "Tuner", {"ref_group": {"items": ["Pack", "Cells"]}, "read_only": True}),
            (KINDS, "if_data", "XCP", {"xcp_on_can": {"items": [0x104, "CAN_ID_MASTER", 0x700, "CAN_ID_SLAVE", 0x701,
                                                               "BAUDRATE", 500000]}}),
            (KINDS, "system_constant", "CELLS", {"value": "96"}),
            (SAMPLE, "unit", "U_Nm", {"display": "Nm"}),
        ]
        for path, kind, name, expected in cases:
            with self.subTest(kind=kind, name=name):
                for args in [(kind, name), (name,)]:
                    code, doc, err = run_json("show", path, *args)
                    self.assertEqual(code, 0, err)
                    self.assertEqual((doc["kind"], doc["name"]), (ListedKind(kind), name))
                    self.assertEqual({k: doc.get(k) for k in expected}, expected)
                code, out, err = run("show", path, kind, name)
                self.assertEqual(code, 0, err)
                self.assertRegex(out.decode(), r"(?m)^name:\s+" + re.escape(name) + "$")

    def test_kinds_with_an_object(self):
        cases = [
            ("source", "Task 10 ms", {"daq_list": 1}),
            ("raster", "Task 10 ms", {"short_name": "10ms"}),
            ("defined_pages", "Working page", {"page": 2, "address": 0xB0010000}),
            ("xcp_on_udp_ip", "ETH_B", {"ipv6": "2001:db8::10"}),
            ("calibration_method", "InCircuit", {"version": 2}),
            ("module", "EDRV_INV", {}),
        ]
        for kind, name, expected in cases:
            with self.subTest(kind=kind):
                code, doc, err = run_json("show", SAMPLE, kind, name)
                self.assertEqual(code, 0, err)
                self.assertEqual((doc["kind"], doc["name"]), (ListedKind(kind), name))
                self.assertEqual({k: doc.get(k) for k in expected}, expected)
        self.assertEqual(doc["blocks"]["CHARACTERISTIC"], len(block_names("CHARACTERISTIC", SAMPLE, SAMPLE_PART)))

    def test_every_listed_name_can_be_shown(self):
        for path in (SAMPLE, KINDS):
            for kind in ["unit", "typedef_structure", "instance", "blob", "frame", "user_rights", "if_data",
                         "system_constant", "source", "raster", "defined_pages", "xcp_on_udp_ip", "module",
                         "calibration_method", "memory_segment"]:
                for name in run("list", path, kind)[1].decode().splitlines():
                    with self.subTest(path=path, kind=kind, name=name):
                        self.assertEqual(run("show", path, kind, name)[0], 0)

    def test_a_name_of_several_kinds_needs_the_kind(self):
        for path, name, kinds in [(KINDS, "Pack", ["MEASUREMENT", "GROUP"]), (SAMPLE, "Task 1 ms", ["SOURCE", "RASTER"])]:
            with self.subTest(name=name):
                code, out, err = run("show", path, name)
                self.assertEqual(code, 1)
                self.assertIn(", ".join(kinds), err)
                code, doc, err = run_json("show", path, name)
                self.assertEqual((code, doc["result"], doc["kinds"]), (1, 1, kinds))
                for kind in kinds:
                    self.assertEqual(run_json("show", path, kind, name)[1]["kind"], kind)


def ListedKind(kind):
    return "XCP_ON_SxI" if kind == "xcp_on_sxi" else kind.upper()


class JsonErrors(unittest.TestCase):
    def test_lookup_errors_carry_the_exit_status(self):
        cases = [
            ["show", SAMPLE, "measurement", "noSuchThing"],
            ["show", SAMPLE, "noSuchThing"],
            ["show", SAMPLE, "unit", "noSuchUnit"],
            ["list", SAMPLE, "measurement", "--module", "Third"],
            ["xcp", SAMPLE, "--instance", "ETH_Z"],
            ["ccp", LATIN1],
        ]
        for args in cases:
            with self.subTest(args=args):
                code, doc, err = run_json(*args)
                self.assertEqual((code, doc["result"]), (1, 1))
                self.assertEqual(doc["error"], err.strip()[len("varnel: "):])

    def test_xcp_protocol_without_its_transport_layer(self):
        code, out, err = run("xcp", KINDS, "--protocol", "XCP:UDP")
        self.assertEqual(code, 1)
        self.assertIn("has no XCP_ON_UDP_IP (transport layers: XCP_ON_CAN)", err)
        code, doc, err = run_json("xcp", KINDS, "--protocol", "XCP:UDP")
        self.assertEqual((doc["result"], doc["transport_layers"]), (1, ["XCP_ON_CAN"]))
        code, doc, err = run_json("xcp", KINDS, "--protocol", "xcp:can")
        self.assertEqual((code, doc["transport_layers"]["XCP_ON_CAN"]["can_id_master"]), (0, 0x700), err)


class Encodings(unittest.TestCase):
    def test_gbk_texts_are_utf8(self):
        code, doc, err = run_json("show", GBK, "measurement", "uCell")
        self.assertEqual(code, 0, err)
        self.assertEqual((doc["long_identifier"], doc["unit"]), ("\u5355\u4f53\u7535\u538b", "\u4f0f"))
        code, out, err = run("show", GBK, "unit", "U_V")
        self.assertRegex(out.decode("utf-8"), r"long identifier:\s+\u7535\u538b\u5355\u4f4d")
        code, doc, err = run_json("info", GBK)
        self.assertEqual((doc["encoding"], doc["project"]["long_identifier"]), ("GB18030", "\u7535\u6c60\u7ba1\u7406\u7cfb\u7edf"))
        self.assertEqual(run_json("info", SAMPLE)[1]["encoding"], "UTF-8")
        self.assertEqual(run_json("info", LATIN1)[1]["encoding"], "ISO-8859-1")
        # A stream is detected from the bytes read, as a file is.
        with open(GBK, "rb") as f:
            result = subprocess.run([VARNEL, "show", "-", "measurement", "uCell", "--json"], input=f.read(),
                                    capture_output=True, timeout=60)
        self.assertEqual(json.loads(result.stdout)["long_identifier"], "\u5355\u4f53\u7535\u538b")

    def test_encoding_option_overrides_the_detection(self):
        raw = "\u4e3b\u63a7\u6a21\u5757".encode("gbk")
        code, doc, err = run_json("info", GBK, "--encoding", "latin1")
        self.assertEqual((code, doc["encoding"]), (0, "latin1"), err)
        self.assertEqual(doc["modules"][0]["long_identifier"], raw.decode("latin-1"))
        code, doc, err = run_json("info", LATIN1, "--encoding", "CP1252")
        self.assertEqual(doc["project"]["long_identifier"], "Pr\u00fcfstand")
        code, doc, err = run_json("info", LATIN1, "--encoding", "UTF-8")
        self.assertEqual(doc["project"]["long_identifier"], "Pr\ufffdfstand")
        code, out, err = run("info", GBK, "--encoding", "no-such-encoding")
        self.assertEqual(code, 2)
        self.assertIn("unknown encoding no-such-encoding", err)

    def test_texts_after_the_first_mebibyte(self):
        # Files are read for their encoding in 1 MiB blocks: the texts here
        # come after one or more blocks of ASCII, or cross into the next one.
        block = 1 << 20
        german = "Pr\u00fcfstand f\u00fcr K\u00fchlmittel und Motorsteuerger\u00e4te bei 40 \u00b0C"
        cases = [  # (bytes of the text, where it starts, encoding, text)
            (german.encode("latin-1"), 3 * block + 100, "ISO-8859-1", german),
            ("Pr\u00fcfstand".encode("utf-8"), block - 3, "UTF-8", "Pr\u00fcfstand"),
            ("\u7535\u538b".encode("utf-8"), block - 1, "UTF-8", "\u7535\u538b"),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            for raw, start, encoding, text in cases:
                with self.subTest(text=text, start=start):
                    head = b'ASAP2_VERSION 1 71\n/begin PROJECT P "'
                    pad = start - len(head) - len(b"/**/\n")
                    data = (b"/*" + b"x" * pad + b"*/\n" + head + raw +
                            b'"\n  /begin MODULE M ""\n  /end MODULE\n/end PROJECT\n')
                    self.assertEqual(data.index(raw), start)
                    path = os.path.join(tmp, "late.a2l")
                    with open(path, "wb") as f:
                        f.write(data)
                    code, doc, err = run_json("info", path)
                    self.assertEqual((code, doc["encoding"], doc["project"]["long_identifier"]),
                                     (0, encoding, text), err)

    @unittest.skipUnless(os.path.isfile(os.path.join(CORPUS, "TOPLEVEL.txt")), "corpus absent")
    def test_corpus_files_in_other_encodings(self):
        cases = [
            ("jasontaotao__a2l-editor/samples/BmsModel.a2l", "GB18030", "characteristic", "BCU_CanNum",
             "CAN\u8f6c\u63a5\u6a21\u5757\u4e2a\u6570"),
            ("christoph2__pyA2L/examples/310B621d.a2l", "ISO-8859-1", "axis_pts", "SNM08__UB",
             "St\u00fctzstellenverteilung Drehzahl, 8 Sst."),
            ("roblamoreaux__OpenECU/LaforgeTestApp_CCU_tool_generic.a2l", "WINDOWS-1252", "measurement",
             "V2gTxEvRessSoc", "State of charge of the vehicle\u2019s battery"),
            ("chensaury__xcp_calibration/\u6807\u5b9a/XCP/xcp_basic/Samples/CAN/CAN Tricore/XCPDemo/tool/demo.a2l",
             "ISO-8859-1", "compu_method", "SYSTEM_TIMER0_33MHz", "F\u00fcr 30ns / 133 Mhz"),
            ("christoph2__pyA2L/examples/vxcc0_etk.a2l", "WINDOWS-1252", "measurement", "J1979_02_05",
             "Freeze frame ECT (\u00b0C + 40)"),
        ]
        for path, encoding, kind, name, text in cases:
            path = os.path.join(CORPUS, path)
            with self.subTest(path=path):
                self.assertEqual(run_json("info", path)[1]["encoding"], encoding)
                code, doc, err = run_json("show", path, kind, name)
                self.assertEqual((code, doc["long_identifier"]), (0, text), err)
                self.assertEqual(doc["file"], path)  # a UTF-8 path stays as it is


class Protocols(unittest.TestCase):
    def test_xcp_default_and_instances(self):
        code, doc, err = run_json("xcp", SAMPLE)
        self.assertEqual(code, 0, err)
        self.assertEqual(doc["instances"], {"XCP_ON_UDP_IP": ["ETH_A", "ETH_B"]})
        layers = doc["transport_layers"]
        self.assertEqual((layers["XCP_ON_CAN"]["can_id_master"], layers["XCP_ON_CAN"]["can_id_slave"]),
                         (0x6B1, 0x6B2))
        self.assertIsNotNone(layers["XCP_ON_CAN"]["can_fd"])
        self.assertEqual(layers["XCP_ON_UDP_IP"]["port"], 5555)
        self.assertEqual(layers["XCP_ON_TCP_IP"]["port"], 5556)
        self.assertEqual(len(doc["pgm"]["sectors"]), 2)
        self.assertGreater(len(doc["daq"]["daq_lists"][0]["odts"]), 0)
        code, doc, err = run_json("xcp", SAMPLE, "--protocol", "xcp:udp", "--instance", "ETH_B")
        self.assertEqual(code, 0, err)
        self.assertEqual(doc["protocol"], "XCP:UDP")
        self.assertEqual(doc["transport_layers"]["XCP_ON_UDP_IP"]["ipv6"], "2001:db8::10")
        self.assertEqual(doc["protocol_layer"]["max_dto"], 512)
        code, out, err = run("xcp", SAMPLE, "--instance", "ETH_Z")
        self.assertEqual(code, 1)
        self.assertIn("ETH_A", err)

    def test_ccp(self):
        code, doc, err = run_json("ccp", SAMPLE)
        self.assertEqual(code, 0, err)
        self.assertEqual((doc["version"], doc["cro"], doc["dto"], doc["station_address"]), ("2.1", 0x6C0, 0x6C1, 0x39))
        self.assertEqual(doc["baudrate"], 500000)
        self.assertEqual(len(doc["optional_commands"]), 8)
        self.assertEqual([s["name"] for s in doc["sources"]], ["Task 1 ms", "Task 10 ms", "Task 100 ms"])
        self.assertEqual(len(doc["rasters"]), 3)
        self.assertEqual(len(doc["defined_pages"]), 2)
        code, out, err = run("ccp", os.path.join(DATA, "latin1.a2l"))
        self.assertEqual(code, 1)
        self.assertIn("ASAP1B_CCP", err)


class Check(unittest.TestCase):
    FAULTS = os.path.join(DATA, "check_faults.a2l")
    PART = os.path.join(DATA, "check_faults_part.a2l")

    # (file, line, text the message holds): every seeded fault, in order.
    EXPECTED = [
        (FAULTS, 10, "conversion table VT_Missing does not exist"),
        (FAULTS, 18, "MEASUREMENT temp: conversion method CM_Missing does not exist"),
        (FAULTS, 21, "MEASUREMENT speed: name defined more than once"),
        (FAULTS, 24, "record layout RL_Missing does not exist"),
        (FAULTS, 27, "input quantity ghostInput does not exist"),
        (FAULTS, 28, "axis points AX_Missing does not exist"),
        (FAULTS, 31, "CHARACTERISTIC temp: name is also used by MEASUREMENT temp"),
        (FAULTS, 34, "measurement ghostMeasurement does not exist"),
        (FAULTS, 36, "group ghostGroup does not exist"),
        (FAULTS, 40, "characteristic ghostCharacteristic does not exist"),
        (FAULTS, 47, "criterion Trim does not exist"),
        (PART, 2, "MEASUREMENT volt: conversion method CM_Volt does not exist"),
    ]

    def test_sample_is_clean(self):
        code, out, err = run("check", SAMPLE)
        self.assertEqual(code, 0, out.decode() + err)
        self.assertIn("no findings", out.decode())
        code, doc, err = run_json("check", SAMPLE)
        self.assertEqual((code, doc["clean"], doc["findings"]), (0, True, []))

    def test_seeded_faults_at_their_lines(self):
        code, out, err = run("check", self.FAULTS)
        self.assertEqual(code, 1, err)
        lines = out.decode().splitlines()
        self.assertEqual(len(lines), len(self.EXPECTED) + 1, out.decode())  # plus the summary
        for line, (path, number, text) in zip(lines, self.EXPECTED):
            with self.subTest(line=line):
                self.assertTrue(line.startswith(f"{path}:{number}: "), line)
                self.assertIn(text, line)
        code, doc, err = run_json("check", self.FAULTS)
        self.assertEqual(code, 1)
        self.assertFalse(doc["clean"])
        self.assertEqual([(f["file"], f["line"]) for f in doc["findings"]], [(p, n) for p, n, _ in self.EXPECTED])

    def test_syntax_errors_at_their_lines(self):
        cases = [("check_parse.a2l", 6, "/end CHARACTERISTIC does not close /begin MEASUREMENT"),
                 ("check_include.a2l", 4, "no_such_file.a2l")]
        for name, number, text in cases:
            path = os.path.join(DATA, name)
            with self.subTest(file=name):
                code, out, err = run("check", path)
                self.assertEqual(code, 3)
                self.assertTrue(out.decode().startswith(f"{path}:{number}: "), out.decode())
                self.assertIn(text, out.decode())
                code, doc, err = run_json("check", path)
                self.assertEqual((code, doc["findings"][0]["line"], doc["findings"][0]["kind"]), (3, number, "parse"))
                # The other commands name the position as well.
                code, out, err = run("info", path)
                self.assertEqual(code, 3)
                self.assertIn(f"{path}:{number}:", err)


class CheckGate(unittest.TestCase):
    """check's categories, severities, grouping, control and SARIF."""
    SCHEMA = os.path.join(DATA, "sarif-2.1.0-results.schema.json")

    def write(self, tmp, body):
        path = os.path.join(tmp, "gate.a2l")
        with open(path, "w") as f:
            f.write(module_text(body))
        return path

    def test_one_missing_name_is_one_finding_with_its_places(self):
        body = "".join(f'    /begin MEASUREMENT m{i} "" UBYTE CM_Gone 1 0 0 255 /end MEASUREMENT\n' for i in range(5))
        with tempfile.TemporaryDirectory() as tmp:
            path = self.write(tmp, body)
            code, out, err = run("check", path)
            self.assertEqual(code, 1, err)
            self.assertEqual(out.decode().splitlines(), [
                f"{path}:4: error: [reference] MEASUREMENT m0: conversion method CM_Gone does not exist (5 places)",
                f"{path}:5: note: also MEASUREMENT m1",
                f"{path}:6: note: also MEASUREMENT m2",
                f"{path}:7: note: also MEASUREMENT m3",
                f"{path}: note: and 1 more place (--json lists them all)",
                f"{path}: 1 finding (1 error)"])
            code, doc, err = run_json("check", path)
            [finding] = doc["findings"]
            self.assertEqual((finding["category"], finding["severity"], finding["object_kind"], finding["object_name"]),
                             ("reference", "error", "MEASUREMENT", "m0"))
            self.assertEqual([(p["line"], p["object_name"]) for p in finding["places"]],
                             [(4 + i, f"m{i}") for i in range(5)])

    def test_xcp_event_references(self):
        events = ('    /begin IF_DATA XCP /begin DAQ STATIC 1 2 0 OPTIMISATION_TYPE_DEFAULT ADDRESS_EXTENSION_FREE\n'
                  '      IDENTIFICATION_FIELD_TYPE_ABSOLUTE GRANULARITY_ODT_ENTRY_SIZE_DAQ_BYTE 8 NO_OVERLOAD_INDICATION\n'
                  '      /begin DAQ_LIST 0 DAQ_LIST_TYPE DAQ MAX_ODT 1 MAX_ODT_ENTRIES 1 FIRST_PID 0 EVENT_FIXED 9\n'
                  '      /end DAQ_LIST\n'
                  '      /begin EVENT "1 ms" "1ms" 0 DAQ 1 1 6 0 /end EVENT\n'
                  '      /begin EVENT "10 ms" "10ms" 0x1 DAQ 1 10 6 0 /end EVENT\n'
                  '    /end DAQ /end IF_DATA\n')
        measurement = ('    /begin MEASUREMENT m "" UBYTE NO_COMPU_METHOD 1 0 0 255\n'
                       '      /begin IF_DATA XCP /begin DAQ_EVENT VARIABLE /begin DEFAULT_EVENT_LIST\n'
                       '        EVENT 1 EVENT 7 /end DEFAULT_EVENT_LIST /end DAQ_EVENT /end IF_DATA\n'
                       '    /end MEASUREMENT\n'
                       '    /begin MEASUREMENT f "" UBYTE NO_COMPU_METHOD 1 0 0 255\n'
                       '      /begin IF_DATA XCP /begin DAQ_EVENT FIXED_EVENT_LIST EVENT 0 /end DAQ_EVENT /end IF_DATA\n'
                       '    /end MEASUREMENT\n')
        with tempfile.TemporaryDirectory() as tmp:
            code, doc, err = run_json("check", self.write(tmp, events + measurement))
            self.assertEqual([(f["line"], f["message"]) for f in doc["findings"]],
                             [(6, "IF_DATA XCP: XCP event 9 does not exist"),
                              (13, "MEASUREMENT m: XCP event 7 does not exist")])
            # Without events in the module, an object's event list refers to nothing to check.
            self.assertEqual(run("check", self.write(tmp, measurement))[0], 0)

    def test_the_rules_find_the_hand_made_faults(self):
        path = os.path.join(DATA, "check_rules.a2l")
        code, out, err = run("check", path)
        self.assertEqual(code, 1, err)
        found = [line.split(" ", 3)[:3] for line in out.decode().splitlines()[:-1]]
        self.assertEqual(found, [
            [f"{path}:4:", "warning:", "[limits-type]"], [f"{path}:5:", "error:", "[limits-order]"],
            [f"{path}:6:", "error:", "[axes]"], [f"{path}:7:", "error:", "[axis-reference]"],
            [f"{path}:9:", "error:", "[conversion]"], [f"{path}:11:", "error:", "[hierarchy-cycle]"]])
        errors = ["--ignore", "limits-order", "--ignore", "axes", "--ignore", "axis-reference",
                  "--ignore", "conversion", "--ignore", "hierarchy-cycle"]
        self.assertEqual(run("check", path, *errors)[0], 0)  # a warning is no failure by default
        self.assertEqual(run("check", path, *errors, "--fail-on", "warning")[0], 1)
        self.assertEqual(run("check", path, *errors, "--fail-on", "note")[0], 1)
        self.assertEqual(run("check", path, "--only", "limits-type", "--fail-on", "error")[0], 0)

    def test_ignore_only_and_fail_on(self):
        faults = os.path.join(DATA, "check_faults.a2l")
        cases = [  # arguments, exit status, categories left
            ([], 1, {"reference", "duplicate"}),
            (["--ignore", "reference"], 1, {"duplicate"}),
            (["--only", "duplicate"], 1, {"duplicate"}),
            (["--only", "reference", "--only", "duplicate"], 1, {"reference", "duplicate"}),
            (["--ignore", "reference", "--ignore", "duplicate"], 0, set()),
            (["--only", "memory-overlap"], 0, set()),
        ]
        for args, status, left in cases:
            with self.subTest(args=args):
                code, doc, err = run_json("check", faults, *args)
                self.assertEqual(code, status, err)
                self.assertEqual({f["category"] for f in doc["findings"]}, left)
                self.assertEqual(doc["failed"], status == 1)
        code, out, err = run("check", faults, "--ignore", "reference", "--ignore", "duplicate")
        self.assertIn("no findings", out.decode())
        self.assertIn("12 left out by --ignore or --only", out.decode())
        for bad in (["--ignore", "references"], ["--only", "Reference"], ["--fail-on", "fatal"], ["--format", "xml"]):
            with self.subTest(bad=bad):
                self.assertEqual(run("check", faults, *bad)[0], 2)

    def test_threads_find_what_one_thread_finds(self):
        # A module large enough to be shared out among threads, with findings
        # of every kind far apart: names defined twice and used before they
        # are defined, a record layout and a conversion that come after the
        # objects that need them, overlaps and a hierarchy across the module.
        parts = ['    /begin MOD_PAR "" /begin MEMORY_SEGMENT seg "" DATA FLASH INTERN 0x10000 0x100 -1 -1 -1 -1 -1'
                 ' /end MEMORY_SEGMENT /end MOD_PAR\n']
        for i in range(12000):
            parts.append(f'    /begin MEASUREMENT m{i} "" UBYTE {"CM_late" if i % 997 == 0 else "NO_COMPU_METHOD"}'
                         f' 1 0 {-5 if i % 1499 == 0 else 0} 255 ECU_ADDRESS 0x{0x20000 + i // 2:X}'
                         f'{" /begin FUNCTION_LIST F_gone /end FUNCTION_LIST" if i % 2999 == 0 else ""}'
                         ' /end MEASUREMENT\n')
            parts.append(f'    /begin CHARACTERISTIC k{i} "" VALUE 0x{0x10000 + 4 * i:X} RL_late 0 NO_COMPU_METHOD'
                         f' {300 if i % 1777 == 0 else 0} 200 /end CHARACTERISTIC\n')
            sub = {4001: "g_none", 8002: "g_none", 6000: "g5990"}.get(i, f"g{(i + 1) % 12000}")
            parts.append(f'    /begin GROUP g{i} "" {"ROOT" if i == 0 else ""}'
                         f' /begin SUB_GROUP {sub} /end SUB_GROUP /end GROUP\n')
            if i % 3001 == 0:
                parts.append(f'    /begin MEASUREMENT m{i // 2} "" UBYTE NO_COMPU_METHOD 1 0 0 255 /end MEASUREMENT\n')
        parts.append('    /begin RECORD_LAYOUT RL_late FNC_VALUES 1 UWORD COLUMN_DIR DIRECT /end RECORD_LAYOUT\n')
        parts.append('    /begin COMPU_METHOD CM_late "" LINEAR "%6.2" "" COEFFS_LINEAR 2 0 /end COMPU_METHOD\n')
        with tempfile.TemporaryDirectory() as tmp:
            path = self.write(tmp, "".join(parts))
            outputs = {}
            for jobs in ("1", "4"):
                for form in ("text", "json"):
                    code, out, err = run("check", path, "--jobs", jobs, "--format", form, "--fail-on", "note")
                    self.assertEqual(code, 1, err)
                    outputs[jobs, form] = out
            self.assertEqual(outputs["1", "text"], outputs["4", "text"])
            self.assertEqual(outputs["1", "json"], outputs["4", "json"])
            found = {f["category"] for f in json.loads(outputs["4", "json"])["findings"]}
            self.assertEqual(found, {"duplicate", "reference", "limits-order", "limits-type", "memory-segment",
                                     "memory-overlap", "hierarchy-cycle", "hierarchy-orphan"})

    def test_sarif_is_valid_and_says_what_json_says(self):
        import jsonschema
        with open(self.SCHEMA) as f:
            schema = json.load(f)
        for path in (os.path.join(DATA, "check_faults.a2l"), os.path.join(DATA, "check_parse.a2l"), SAMPLE):
            with self.subTest(path=path):
                code, out, err = run("check", path, "--format", "sarif")
                log = json.loads(out)
                # URIs are checked where the format checker can (python3-rfc3987).
                jsonschema.validate(log, schema, format_checker=jsonschema.FormatChecker())
                [run_] = log["runs"]
                code_json, doc, err = run_json("check", path)
                self.assertEqual(code, code_json)
                self.assertEqual([(r["ruleId"], r["level"], r["message"]["text"]) for r in run_["results"]],
                                 [(f["category"], f["severity"], f["message"]) for f in doc["findings"]])
                rules = [rule["id"] for rule in run_["tool"]["driver"]["rules"]]
                for r in run_["results"]:
                    self.assertEqual(rules[r["ruleIndex"]], r["ruleId"])


class Modules(unittest.TestCase):
    TWO = os.path.join(DATA, "two_modules.a2l")

    def test_every_module_and_the_chosen_one(self):
        code, doc, err = run_json("info", self.TWO)
        self.assertEqual([m["name"] for m in doc["modules"]], ["First", "Second"])
        # The finding is located in the module it belongs to, not at the first m.
        code, out, err = run("check", self.TWO)
        self.assertEqual(code, 1)
        self.assertEqual(out.decode().splitlines()[0],
                         f"{self.TWO}:11: error: [reference] MEASUREMENT m: conversion method CM does not exist")
        self.assertEqual(run("check", self.TWO, "--module", "First")[0], 0)
        code, doc, err = run_json("show", self.TWO, "--module", "Second", "measurement", "m")
        self.assertEqual((code, doc["module"], doc["conversion"]), (0, "Second", "CM (not found)"))
        code, out, err = run("list", self.TWO, "measurement", "--module", "Third")
        self.assertEqual(code, 1)
        self.assertIn("First, Second", err)


class FileTools(unittest.TestCase):
    def test_reduce(self):
        with tempfile.TemporaryDirectory() as tmp:
            out_path = os.path.join(tmp, "reduced.a2l")
            code, out, err = run("reduce", SAMPLE, out_path, "-M", "nMot,trqAct", "--characteristics", "TrqLimN")
            self.assertEqual(code, 0, err)
            # The variant coding, always written, keeps what it names.
            code, out, err = run("list", out_path, "characteristic")
            self.assertEqual((code, out.decode().splitlines()), (0, ["TrqLimN", "TrqMax", "VehicleVariant"]))
            code, out, err = run("list", out_path, "measurement")
            self.assertTrue({"nMot", "trqAct"} <= set(out.decode().splitlines()))
            # The sample checks clean, and so does every reduced copy of it.
            self.assertEqual(run("check", out_path)[0], 0)
            missing = os.path.join(tmp, "not_written.a2l")
            code, out, err = run("reduce", SAMPLE, missing, "-M", "nMot,noSuchMeasurement")
            self.assertEqual(code, 1)
            self.assertIn("noSuchMeasurement", err)
            self.assertFalse(os.path.exists(missing))
            code, out, err = run("reduce", SAMPLE, os.path.join(tmp, "no_dir", "x.a2l"), "-M", "nMot")
            self.assertEqual(code, 3)
            self.assertIn("no_dir", err)

    def test_scramble(self):
        with tempfile.TemporaryDirectory() as tmp:
            out_path = os.path.join(tmp, "scrambled.a2l")
            code, out, err = run("scramble", SAMPLE, out_path)
            self.assertEqual(code, 0, err)
            code, out, err = run("list", out_path, "measurement")
            names = out.decode().splitlines()
            self.assertEqual(len(names), len(run("list", SAMPLE, "measurement")[1].decode().splitlines()))
            self.assertTrue(all(n.startswith("meas_") for n in names), names)
            self.assertEqual(run("scramble", os.path.join(DATA, "check_parse.a2l"), out_path)[0], 3)

    def test_scramble_texts(self):
        with tempfile.TemporaryDirectory() as tmp:
            # The fixture's descriptive texts say "secret", all others "kept".
            out_path = os.path.join(tmp, "neutral.a2l")
            code, out, err = run("scramble", "--texts", TEXTS, out_path)
            self.assertEqual(code, 0, err)
            self.assertIn(b"31 neutral texts", out)
            kept = re.compile(rb'"kept[^"]*"')
            data = read_bytes(out_path)
            self.assertNotIn(b"secret", data)
            self.assertEqual(kept.findall(data), kept.findall(re.sub(rb"/\*.*?\*/", b"", read_bytes(TEXTS), flags=re.S)))
            self.assertEqual(run("check", out_path)[0], 0)

            # The same file as without --texts, but for quoted strings that
            # became text_0, text_1, ... in order: the long identifiers, not
            # the units; check finds the same problems.
            names_path = os.path.join(tmp, "names.a2l")
            for source in (SAMPLE, os.path.join(DATA, "check_faults.a2l")):
                self.assertEqual(run("scramble", source, names_path)[0], 0)
                self.assertEqual(run("scramble", "--texts", source, out_path)[0], 0)
                with open(names_path, "rb") as f:
                    names_data = f.read()
                before, after = scrambled_tokens(names_data), scrambled_tokens(read_bytes(out_path))
                self.assertEqual(len(before), len(after))
                changed = [(b, a) for b, a in zip(before, after) if b != a]
                self.assertEqual([a for b, a in changed], [b'"text_%d"' % i for i in range(len(changed))])
                replaced = {b for b, a in changed}
                long_identifiers = re.findall(rb'/begin (?:MEASUREMENT|CHARACTERISTIC|COMPU_METHOD|GROUP|MODULE) \S+ ("[^"]*")',
                                              names_data)
                self.assertTrue(long_identifiers)
                self.assertLessEqual(set(long_identifiers), replaced)
                units = re.findall(rb'PHYS_UNIT ("[^"]*")', names_data)
                self.assertFalse(set(units) & replaced)
                # The texts change nothing check sees (the renaming may: a
                # name two kinds share becomes two names).
                findings = [[(f["line"], f["message"].replace(path, "FILE"))
                             for f in run_json("check", path)[1]["findings"]] for path in (names_path, out_path)]
                self.assertEqual(findings[0], findings[1])

            # OUT may be IN; a failure leaves OUT as it was and no file behind.
            in_place = os.path.join(tmp, "in_place.a2l")
            shutil.copy(TEXTS, in_place)
            self.assertEqual(run("scramble", "--texts", in_place, in_place)[0], 0)
            data = read_bytes(in_place)
            self.assertNotIn(b"secret", data)
            files = sorted(os.listdir(tmp))
            self.assertEqual(run("scramble", "--texts", os.path.join(DATA, "check_parse.a2l"), in_place)[0], 3)
            code, out, err = run("scramble", "--texts", TEXTS, tmp)
            self.assertEqual(code, 3)
            self.assertIn("cannot write", err)
            self.assertEqual(sorted(os.listdir(tmp)), files)
            self.assertEqual(read_bytes(in_place), data)



def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def scrambled_tokens(data):
    """Tokens of a file the scrambler wrote, its A2ML section left out."""
    data = re.sub(rb"/begin A2ML.*?/end A2ML", b"", data, flags=re.S)
    return re.findall(rb'"(?:[^"\\]|\\.)*"|\S+', data)

def module_text(body):
    return f'ASAP2_VERSION 1 71\n/begin PROJECT P ""\n  /begin MODULE M ""\n{body}  /end MODULE\n/end PROJECT\n'


class Output(unittest.TestCase):
    COMMANDS = [["info", SAMPLE], ["list", SAMPLE, "measurement"], ["show", SAMPLE, "measurement", "nMot"],
                ["xcp", SAMPLE], ["ccp", SAMPLE], ["check", SAMPLE]]

    def test_a_failed_write_is_exit_3(self):
        for args in self.COMMANDS + [["check", os.path.join(DATA, "check_faults.a2l")]]:
            for extra in ([], ["--json"]):
                with self.subTest(args=args + extra), open("/dev/full", "wb") as full:
                    result = subprocess.run([VARNEL, *args, *extra], stdout=full, stderr=subprocess.PIPE, timeout=60)
                    self.assertEqual(result.returncode, 3)
                    self.assertIn("standard output: No space left on device", result.stderr.decode())
        with open("/dev/full", "wb") as full:
            self.assertEqual(subprocess.run([VARNEL, "--help"], stdout=full, stderr=subprocess.DEVNULL).returncode, 3)

    def test_a_closed_pipe_ends_quietly(self):
        # Whether SIGPIPE reaches the program or is ignored, it ends as a pipe ends any tool.
        for restore in (True, False):
            with self.subTest(restore_signals=restore):
                read_end, write_end = os.pipe()
                os.close(read_end)
                result = subprocess.run([VARNEL, "list", SAMPLE, "measurement"], stdout=write_end,
                                        stderr=subprocess.PIPE, restore_signals=restore, timeout=60)
                os.close(write_end)
                self.assertEqual((result.returncode, result.stderr), (-13, b""))

    def test_tool_output_to_standard_output(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "scrambled.a2l")
            self.assertEqual(run("scramble", SAMPLE, path)[0], 0)
            code, out, err = run("scramble", SAMPLE, "-")
            with open(path, "rb") as f:
                self.assertEqual((code, out), (0, f.read()))
            code, out, err = run("reduce", SAMPLE, "-", "-M", "nMot")
            self.assertEqual(code, 0, err)
            self.assertIn(b"/begin MEASUREMENT nMot", out)
            for tool in (["scramble", SAMPLE, "-"], ["scramble", SAMPLE, "/dev/full"]):
                with self.subTest(tool=tool), open("/dev/full", "wb") as full:
                    result = subprocess.run([VARNEL, *tool], stdout=full, stderr=subprocess.PIPE, timeout=60)
                    self.assertEqual(result.returncode, 3)
                    self.assertTrue(result.stderr.strip())


class Inputs(unittest.TestCase):
    def feed(self, args, data, cwd=None):
        """Runs varnel with data on standard input."""
        result = subprocess.run([VARNEL, *args], input=data, capture_output=True, cwd=cwd, timeout=60)
        return result.returncode, result.stdout, result.stderr.decode("utf-8", "replace")

    def test_standard_input_pipes_and_descriptors(self):
        with open(SAMPLE, "rb") as f:
            sample = f.read()
        examples = os.path.dirname(SAMPLE)
        listed = run("list", SAMPLE, "measurement")[1]
        # The sample includes a file: from a stream it resolves in the working folder.
        for name in ["-", "/dev/stdin"]:
            with self.subTest(file=name):
                code, out, err = self.feed(["check", name], sample, cwd=examples)
                self.assertEqual(code, 0, err)
                self.assertTrue(out.decode().startswith(f"{name}: no findings"), out)
                code, out, err = self.feed(["list", name, "measurement"], sample, cwd=examples)
                self.assertEqual((code, out), (0, listed))
        # A pipe named by its descriptor, as process substitution names it.
        read_end, write_end = os.pipe()
        writer = threading.Thread(target=lambda: (os.write(write_end, sample), os.close(write_end)))
        writer.start()
        result = subprocess.run([VARNEL, "info", f"/dev/fd/{read_end}", "--json"], pass_fds=[read_end],
                                capture_output=True, cwd=examples, timeout=60)
        writer.join()
        os.close(read_end)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(json.loads(result.stdout)["bytes"], len(sample))
        # The file tools read a stream too.
        code, out, err = self.feed(["scramble", "-", "-"], sample, cwd=examples)
        self.assertEqual(code, 0, err)
        self.assertIn(b"meas_0", out)
        self.assertEqual([n for n in os.listdir(examples) if n.startswith(".varnel")], [])
        # Messages name the stream as given.
        with open(os.path.join(DATA, "check_parse.a2l"), "rb") as f:
            code, out, err = self.feed(["check", "-"], f.read())
        self.assertEqual(code, 3)
        self.assertTrue(out.decode().startswith("-:6: error: [parse] /end CHARACTERISTIC does not close /begin MEASUREMENT"),
                        out)
        self.assertIn("-: the input is empty", self.feed(["info", "-"], b"")[2])

    def test_errors_give_the_reason_and_the_line(self):
        with tempfile.TemporaryDirectory() as tmp:
            empty = os.path.join(tmp, "empty.a2l")
            open(empty, "w").close()
            os.mkdir(os.path.join(tmp, "folder"))
            files = {"include_folder.a2l": module_text('    /include "folder"\n'),
                     "no_project.a2l": "ASAP2_VERSION 1 71\n",
                     "no_module.a2l": 'ASAP2_VERSION 1 71\n\n/begin PROJECT Lonely ""\n/end PROJECT\n'}
            for name, text in files.items():
                with open(os.path.join(tmp, name), "w") as f:
                    f.write(text)
            cases = [
                (os.path.join(tmp, "missing.a2l"), "missing.a2l: No such file or directory"),
                (tmp, f"{tmp}: Is a directory"),
                (empty, "empty.a2l: the file is empty"),
                (os.path.join(DATA, "check_include.a2l"),
                 'check_include.a2l:4: /include "no_such_file.a2l": ' + os.path.join(DATA, "no_such_file.a2l") +
                 ": No such file or directory"),
                (os.path.join(tmp, "include_folder.a2l"), 'include_folder.a2l:4: /include "folder": '),
                (os.path.join(tmp, "no_project.a2l"), "no_project.a2l: no PROJECT"),
                (os.path.join(tmp, "no_module.a2l"), "no_module.a2l:3: PROJECT Lonely has no MODULE"),
            ]
            for path, text in cases:
                for command in (["info"], ["check"], ["list", "measurement"]):
                    args = command[:1] + [path] + command[1:]
                    with self.subTest(args=args):
                        code, out, err = run(*args)
                        self.assertEqual(code, 3)
                        self.assertIn(text, err + without_severity(out.decode()))
            if os.geteuid() != 0:  # root reads every file
                locked = os.path.join(tmp, "locked.a2l")
                with open(locked, "w") as f:
                    f.write(module_text(""))
                os.chmod(locked, 0)
                self.assertIn("locked.a2l: Permission denied", run("info", locked)[2])

    def test_project_nested_through_an_include(self):
        path = os.path.join(CORPUS, "christoph2__pyA2L", "examples", "mst_abs.a2l")
        if not os.path.isfile(path):
            self.skipTest("corpus not present")
        code, out, err = run("info", path)
        self.assertEqual(code, 3)
        self.assertIn(f"{path}:7: PROJECT MST_ABS has no MODULE: the /include here brings in a PROJECT", err)
        self.assertIn("engine_ecu.a2l:", err)

    def test_a_reader_configuration_that_does_not_parse_is_a_usage_error(self):
        cases = [("/begin READERCFG\n  /begin LOGGING\n", ":2: the text ends inside /begin LOGGING of line 2"),
                 ('/begin READERCFG\n  LOGNAME "x.log\n', ":2: unterminated string"),
                 ('/begin READERCFG\n  LOGNAME "a\\<zz>b"\n/end READERCFG\n', ":2: unknown escape \\<zz>"),
                 ("/begin READERCFG\n/end LOGGING\n", ":2: /end LOGGING does not close /begin READERCFG of line 1")]
        with tempfile.TemporaryDirectory() as tmp:
            config = os.path.join(tmp, "reader.cfg")
            for text, message in cases:
                with self.subTest(config=text):
                    with open(config, "w") as f:
                        f.write(text)
                    for args in (["info", SAMPLE], ["scramble", SAMPLE, os.path.join(tmp, "out.a2l")]):
                        code, out, err = run(*args, "--config", config)
                        self.assertEqual(code, 2)
                        self.assertIn(config + message, err)
        self.assertEqual(run("info", SAMPLE, "--config", os.path.join(SOURCE, "cli", "A2LReaderConfig.cfg"))[0], 0)

    def test_truncated_text_is_described(self):
        # Needs a reader that treats input ending inside a block or a string as a parse error.
        head = 'ASAP2_VERSION 1 71\n/begin PROJECT P ""\n  /begin MODULE M ""\n'
        cases = [(head + '    /begin MEASUREMENT speed "" UWORD NO_COMPU_METHOD 1 0 0 8000\n      ECU_ADDRESS 0x10\n',
                  ":5: the text ends inside /begin MEASUREMENT speed of line 4"),
                 (module_text('    /begin MEASUREMENT speed "engine\n'), ':4: unterminated string')]
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "cut.a2l")
            for text, message in cases:
                with self.subTest(text=text):
                    with open(path, "w") as f:
                        f.write(text)
                    if run("info", path)[0] == 0:
                        self.skipTest("the library still loads a truncated file")
                    code, out, err = run("check", path)
                    self.assertEqual(code, 3)
                    self.assertIn(path + message, without_severity(out.decode()))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=1)
