"""Tests of "varnel update" on programs compiled here with real compilers.

Usage: update_test.py BUILD_DIR SOURCE_DIR [unittest arguments]

tests/elf/variables.c with tests/data/update/more_variables.c is built for
x86-64 (gcc), 32-bit ARM (arm-none-eabi-gcc) and big-endian 32-bit PowerPC
(powerpc-linux-gnu-gcc), each with DWARF 4 and 5. The test writes A2L files whose addresses are all 0,
runs varnel on them, and compares every address it wrote with the symbol
table as readelf lists it, plus the member offsets and sizes the compiler
wrote into the program (its layout_* variables, read from the file's bytes
here). The expected output is the input with only those tokens replaced, so
a byte anywhere else that moved fails the comparison.
"""

import difflib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

from support.texts import read, write

BUILD = os.path.abspath(sys.argv[1])
SOURCE = os.path.abspath(sys.argv[2])
VARNEL = os.path.join(BUILD, "cli", "varnel")
SOURCES = [os.path.join(SOURCE, "tests", "elf", "variables.c"),
           os.path.join(SOURCE, "tests", "data", "update", "more_variables.c")]
SCRATCH = tempfile.mkdtemp(prefix="varnel-update-")
NOBODY = 65534


def run(*args, cwd=None, prefix=()):
    """Runs varnel; returns (exit status, stdout text, stderr text)."""
    result = subprocess.run([*prefix, VARNEL, *args], capture_output=True, cwd=cwd, timeout=60)
    return result.returncode, result.stdout.decode("utf-8", "replace"), result.stderr.decode("utf-8", "replace")


def line_of(text, needle):
    """1-based line of the one place needle occurs in text."""
    assert text.count(needle) == 1, needle
    return text[: text.index(needle)].count("\n") + 1


def written_like(old, value):
    """A new address written the way update keeps the old token: hex
    with the same 0x or 0X, the same case of letters (upper when there are
    none) and at least as many digits; decimal as decimal."""
    if old[:2] in ("0x", "0X"):
        digits = old[2:]
        lower = any(c in "abcdef" for c in digits)
        return old[:2] + format(value, "x" if lower else "X").rjust(len(digits), "0")
    return str(value)


class Program:
    """A build of SOURCES: its symbols by readelf and the bytes at its addresses."""

    def __init__(self, compiler, flags, path):
        self.path = path
        command = [compiler, "-O0", *flags, "-ffreestanding", "-nostdlib", "-Wl,--entry=0", "-o", path, *SOURCES]
        if compiler == "gcc":
            command.insert(1, "-no-pie")
        built = subprocess.run(command, capture_output=True, text=True)
        if built.returncode != 0:
            raise AssertionError(" ".join(command) + "\n" + built.stderr)
        self.symbols = {}
        listing = subprocess.run(["readelf", "--syms", "-W", path], capture_output=True, text=True, check=True)
        for line in listing.stdout.splitlines():
            fields = line.split()
            if len(fields) == 8 and fields[3] == "OBJECT":
                self.symbols[fields[7]] = int(fields[1], 16)
        data = open(path, "rb").read()
        self.big = data[5] == 2
        e = ">" if self.big else "<"
        if data[4] == 1:
            shoff, = struct.unpack_from(e + "I", data, 0x20)
            shentsize, shnum = struct.unpack_from(e + "HH", data, 0x2E)
            header = e + "IIIIII"
        else:
            shoff, = struct.unpack_from(e + "Q", data, 0x28)
            shentsize, shnum = struct.unpack_from(e + "HH", data, 0x3A)
            header = e + "IIQQQQ"
        self.sections = []  # (address, size, file offset) of the initialised ones
        for i in range(shnum):
            _, kind, flags_, address, offset, size = struct.unpack_from(header, data, shoff + i * shentsize)
            if kind == 1 and flags_ & 2:  # SHT_PROGBITS, SHF_ALLOC
                self.sections.append((address, size, offset))
        self.data = data

    def symbol(self, name):
        return self.symbols[name]

    def word(self, address):
        """The 32-bit integer at the address, in the file's byte order."""
        for start, size, offset in self.sections:
            if start <= address and address + 4 <= start + size:
                return struct.unpack_from(">I" if self.big else "<I", self.data, offset + address - start)[0]
        raise KeyError(hex(address))

    def layout(self, name):
        return self.word(self.symbol("layout_" + name))

    def places(self):
        """Where each name the A2L files use lies, by readelf and the layout."""
        s, lay = self.symbol, self.layout
        outer, inner, inner_gain = lay("outer_size"), lay("inner_size"), lay("inner_gain")
        places = {name: s(name) for name in self.symbols if name.startswith(("g_", "s_"))}
        places.update({
            "g_outer.id": s("g_outer"),
            "g_outer.inner.gain": s("g_outer") + lay("outer_inner") + inner_gain,
            "g_outer.inner.value": s("g_outer") + lay("outer_inner") + lay("inner_value"),
            "g_outer.list": s("g_outer") + lay("outer_list"),
            "g_outers[1].list[2].gain": s("g_outers") + outer + lay("outer_list") + 2 * inner + inner_gain,
            "g_outers._1_.list._0_.value": s("g_outers") + outer + lay("outer_list") + lay("inner_value"),
            "g_matrix[2][3]": s("g_matrix") + (2 * 4 + 3) * 4,
            "g_curve._5_": s("g_curve") + 5 * 2,
            "s_cell.temp": s("s_cell") + 2,
            "g_bits_b.b": s("g_bits_b"),  # the unsigned storage unit at the start
            "g_bits_c.c": s("g_bits_c"),
            "OuterLink": s("g_outers") + 8,
            "LinkedOdometer": s("g_odometer"),
        })
        return places


def render(template, places):
    """(input, expected output, number of addresses) of a template whose
    address tokens are written <<OLD NAME>>."""
    pattern = re.compile(r"<<(\S+) (\S+)>>")
    given = pattern.sub(lambda m: m.group(1), template)
    expected = pattern.sub(lambda m: written_like(m.group(1), places[m.group(2)]), template)
    return given, expected, len(pattern.findall(template))


def module(body, header='ASAP2_VERSION 1 71\n/begin PROJECT P ""\n  /begin MODULE M ""\n'):
    return header + body + "  /end MODULE\n/end PROJECT\n"


LAYOUTS = """\
    /begin RECORD_LAYOUT RL_U16 FNC_VALUES 1 UWORD ROW_DIR DIRECT /end RECORD_LAYOUT
    /begin RECORD_LAYOUT RL_S32 FNC_VALUES 1 SLONG ROW_DIR DIRECT /end RECORD_LAYOUT
    /begin RECORD_LAYOUT RL_AXIS AXIS_PTS_X 1 UWORD INDEX_INCR DIRECT /end RECORD_LAYOUT
    /begin TYPEDEF_MEASUREMENT T_U16 "" UWORD NO_COMPU_METHOD 1 0 0 65535 /end TYPEDEF_MEASUREMENT
    /begin TYPEDEF_MEASUREMENT T_S16 "" SWORD NO_COMPU_METHOD 1 0 -32768 32767 /end TYPEDEF_MEASUREMENT
    /begin TYPEDEF_STRUCTURE T_Cell "a cell" 4
      /begin STRUCTURE_COMPONENT volt T_U16 0 /end STRUCTURE_COMPONENT
      /begin STRUCTURE_COMPONENT temp T_S16 2 /end STRUCTURE_COMPONENT
    /end TYPEDEF_STRUCTURE
    /begin TYPEDEF_STRUCTURE T_Inner "" 12
      /begin STRUCTURE_COMPONENT value T_U16 4 /end STRUCTURE_COMPONENT
    /end TYPEDEF_STRUCTURE
"""

# Every kind of object and name; g_u32 has no ECU_ADDRESS yet, Sum is virtual,
# and the objects of MAIN_MISSING are not found.
MAIN = module(LAYOUTS + """\
    /begin MEASUREMENT g_speed "through typedefs and qualifiers" UWORD NO_COMPU_METHOD 0 0 0 65535
      ECU_ADDRESS <<0x0 g_speed>>
    /end MEASUREMENT
    /begin MEASUREMENT g_s8 "" SBYTE NO_COMPU_METHOD 0 0 -128 127 ECU_ADDRESS <<0X0000 g_s8>> /end MEASUREMENT
    /begin   MEASUREMENT\tg_declared   "tabs, spaces, a line comment"
        SLONG NO_COMPU_METHOD 0 0
        -100   100
        ECU_ADDRESS\t  <<0x00000000 g_declared>>   // was 0x00000000
    /end MEASUREMENT
    /begin MEASUREMENT g_float "decimal" FLOAT32_IEEE NO_COMPU_METHOD 0 0 -1e9 1e9 ECU_ADDRESS <<0 g_float>> /end MEASUREMENT
    /begin MEASUREMENT g_double /* 0x0 in a comment */ "lower case letters"
      FLOAT64_IEEE NO_COMPU_METHOD 0 0 -1e9 1e9
      ECU_ADDRESS /* 0x0 */ <<0xdead00 g_double>>
    /end MEASUREMENT
    /begin MEASUREMENT g_odometer "upper case letters" A_UINT64 NO_COMPU_METHOD 0 0 0 1e12
      ECU_ADDRESS <<0XABCDEF00 g_odometer>> /end MEASUREMENT
    /begin MEASUREMENT g_mode "enum" ULONG NO_COMPU_METHOD 0 0 0 200 ECU_ADDRESS <<0x0000 g_mode>> /end MEASUREMENT
    /begin MEASUREMENT g_outer.id "member" UBYTE NO_COMPU_METHOD 0 0 0 255 ECU_ADDRESS <<0x0000 g_outer.id>> /end MEASUREMENT
    /begin MEASUREMENT g_outer.inner.gain "member of a member" FLOAT32_IEEE NO_COMPU_METHOD 0 0 -1 1
      ECU_ADDRESS <<0x0000 g_outer.inner.gain>>
    /end MEASUREMENT
    /begin MEASUREMENT g_outers[1].list[2].gain "" FLOAT32_IEEE NO_COMPU_METHOD 0 0 -1 1 ECU_ADDRESS <<0x0 g_outers[1].list[2].gain>> /end MEASUREMENT
    /begin MEASUREMENT g_outers._1_.list._0_.value "" SLONG NO_COMPU_METHOD 0 0 -100 100 ECU_ADDRESS <<0x0 g_outers._1_.list._0_.value>> /end MEASUREMENT
    /begin MEASUREMENT g_matrix[2][3] "" SLONG NO_COMPU_METHOD 0 0 -100 100 ECU_ADDRESS <<0x0 g_matrix[2][3]>> /end MEASUREMENT
    /begin MEASUREMENT g_curve._5_ "" UWORD NO_COMPU_METHOD 0 0 0 65535 ECU_ADDRESS <<0x0 g_curve._5_>> /end MEASUREMENT
    /begin MEASUREMENT s_counter "static" ULONG NO_COMPU_METHOD 0 0 0 100 ECU_ADDRESS <<0x0 s_counter>> /end MEASUREMENT
    /begin MEASUREMENT s_cell.temp "static" SWORD NO_COMPU_METHOD 0 0 -100 100 ECU_ADDRESS <<0x0 s_cell.temp>> /end MEASUREMENT
    /begin MEASUREMENT g_bits_b.b "bit field" ULONG NO_COMPU_METHOD 0 0 0 31 ECU_ADDRESS <<0x0 g_bits_b.b>> BIT_MASK 0x1 /end MEASUREMENT
    /begin MEASUREMENT OuterLink "symbol and offset" UBYTE NO_COMPU_METHOD 0 0 0 255
      ECU_ADDRESS <<0x0 OuterLink>> SYMBOL_LINK "g_outers" 8
    /end MEASUREMENT
    /begin MEASUREMENT g_u32 "no address yet" ULONG NO_COMPU_METHOD 0 0 0 4294967295
    /end MEASUREMENT
    /begin MEASUREMENT Sum "virtual" UWORD NO_COMPU_METHOD 0 0 0 65535 ECU_ADDRESS 0x0
      /begin VIRTUAL g_speed /end VIRTUAL
    /end MEASUREMENT
    /begin MEASUREMENT g_missing "not in the program" UBYTE NO_COMPU_METHOD 0 0 0 255 ECU_ADDRESS 0x0 /end MEASUREMENT
    /begin CHARACTERISTIC g_curve "" VAL_BLK <<0x0000 g_curve>> RL_U16 0 NO_COMPU_METHOD 0 65535 MATRIX_DIM 8
    /end CHARACTERISTIC
    /begin CHARACTERISTIC
      g_outer.inner.value "name on its own line"
      VALUE <<0 g_outer.inner.value>> RL_S32 0 NO_COMPU_METHOD -100 100
    /end CHARACTERISTIC
    /begin CHARACTERISTIC g_delta "linked to another variable" VALUE <<0x0 LinkedOdometer>> RL_S32 0 NO_COMPU_METHOD 0 1
      SYMBOL_LINK "g_odometer" 0 /end CHARACTERISTIC
    /begin AXIS_PTS g_axis "" <<0x0 g_axis>> NO_INPUT_QUANTITY RL_AXIS 0 NO_COMPU_METHOD 6 0 65535 /end AXIS_PTS
    /begin AXIS_PTS
      g_no_axis "not in the program" 0x0 NO_INPUT_QUANTITY RL_AXIS 0 NO_COMPU_METHOD 6 0 65535
    /end AXIS_PTS
    /begin BLOB g_table "" <<0x000 g_table>> 300 /end BLOB
    /begin BLOB g_matrix "a link to no symbol, not the name" 0x0 48 SYMBOL_LINK "no_such_symbol" 0 /end BLOB
    /begin INSTANCE s_cell "static struct" T_Cell <<0x0 s_cell>> /end INSTANCE
    /begin INSTANCE g_outer.list "" T_Inner <<0x00000000 g_outer.list>> MATRIX_DIM 3 /end INSTANCE
""", header='ASAP2_VERSION 1 71\n/* addresses: 0 until updated */\n/begin PROJECT P ""\n  /begin MODULE M ""\n')
MAIN_MISSING = [("g_missing", 'g_missing "'), ("g_no_axis", 'g_no_axis "'), ("g_matrix", 'g_matrix "')]

# For --full: data types that are wrong, limits g_s8's type cannot hold, bit
# masks and dimensions missing or wrong, and a blob of the wrong size.
FULL = module(LAYOUTS + """\
    /begin MEASUREMENT g_s8 "limits too wide" UWORD NO_COMPU_METHOD 0 0 0 65535 ECU_ADDRESS 0x0 /end MEASUREMENT
    /begin MEASUREMENT g_declared "" UBYTE NO_COMPU_METHOD 0 0 0 255 ECU_ADDRESS 0x0 /end MEASUREMENT
    /begin MEASUREMENT g_odometer "" ULONG NO_COMPU_METHOD 0 0 0 1000 ECU_ADDRESS 0x0 /end MEASUREMENT
    /begin MEASUREMENT g_delta "" SLONG NO_COMPU_METHOD 0 0 -1000 1000 ECU_ADDRESS 0x0 /end MEASUREMENT
    /begin MEASUREMENT g_float "" UBYTE NO_COMPU_METHOD 0 0 0 255 ECU_ADDRESS 0x0 /end MEASUREMENT
    /begin MEASUREMENT g_double "" FLOAT32_IEEE NO_COMPU_METHOD 0 0 -1 1 ECU_ADDRESS 0x0 /end MEASUREMENT
    /begin MEASUREMENT g_flag "_Bool" SWORD NO_COMPU_METHOD 0 0 0 1 ECU_ADDRESS 0x0 /end MEASUREMENT
    /begin MEASUREMENT g_mode "enum" SWORD NO_COMPU_METHOD 0 0 0 200 ECU_ADDRESS 0x0 /end MEASUREMENT
    /begin MEASUREMENT g_offset "signed enum" ULONG NO_COMPU_METHOD 0 0 -3 3 ECU_ADDRESS 0x0 /end MEASUREMENT
    /begin MEASUREMENT g_speed "already right" UWORD NO_COMPU_METHOD 0 0 0 65535 ECU_ADDRESS 0x0 /end MEASUREMENT
    /begin MEASUREMENT g_bits_b.b "no mask yet" UBYTE NO_COMPU_METHOD 0 0 0 31 ECU_ADDRESS 0x0 /end MEASUREMENT
    /begin MEASUREMENT g_bits_c.c "wrong mask" UWORD NO_COMPU_METHOD 0 0 0 4095 ECU_ADDRESS 0x0 BIT_MASK 0x1 /end MEASUREMENT
    /begin MEASUREMENT g_curve "no dimensions yet" UWORD NO_COMPU_METHOD 0 0 0 65535 ECU_ADDRESS 0x0 /end MEASUREMENT
    /begin MEASUREMENT g_matrix "wrong dimensions" SLONG NO_COMPU_METHOD 0 0 -100 100 ECU_ADDRESS 0x0 MATRIX_DIM 1 1 /end MEASUREMENT
    /begin MEASUREMENT g_axis "wrong size" UWORD NO_COMPU_METHOD 0 0 0 65535 ECU_ADDRESS 0x0 ARRAY_SIZE 2 /end MEASUREMENT
    /begin BLOB g_table "" 0x0 1 /end BLOB
""")


def block(text, kind, name):
    """The text of the /begin KIND NAME block after its name."""
    m = re.search(r"/begin\s+%s\s+%s\s(.*?)/end\s+%s" % (kind, re.escape(name), kind), text, re.S)
    if not m:
        raise AssertionError(f"no {kind} {name} in the output")
    return m.group(1)


def numbers_after(text, keyword):
    """The numbers after keyword in a block, or None when it has none."""
    m = re.search(r"\b%s((?:\s+(?:0[xX][0-9A-Fa-f]+|\d+))+)" % keyword, text)
    return [int(n, 0) for n in m.group(1).split()] if m else None


class Case(unittest.TestCase):
    maxDiff = None

    def tmp(self):
        path = tempfile.mkdtemp(dir=SCRATCH)
        self.addCleanup(shutil.rmtree, path, True)
        return path

    def assertText(self, actual, expected, what="output"):
        if actual != expected:
            diff = difflib.unified_diff(expected.splitlines(True), actual.splitlines(True), "expected", what)
            self.fail(f"{what} differs from what was expected:\n" + "".join(list(diff)[:80]))

    def takeInsertedAddress(self, text, name):
        """The ECU_ADDRESS line varnel added after the header line of NAME:
        its value and the text without it."""
        lines = text.split("\n")
        i = next(k for k, line in enumerate(lines) if re.search(r"MEASUREMENT\s+%s\s" % re.escape(name), line))
        m = re.fullmatch(r"\s*ECU_ADDRESS\s+(0[xX][0-9A-Fa-f]+)\s*", lines[i + 1])
        self.assertTrue(m, f"no ECU_ADDRESS line after the header of {name}: {lines[i + 1]!r}")
        self.assertEqual(lines[i + 1].endswith("\r"), lines[i].endswith("\r"), "the file's line ending")
        del lines[i + 1]
        return int(m.group(1), 16), "\n".join(lines)


class TargetTests:
    """One target (mixed into a Case): the program built with COMPILER at DWARF
    version DWARF."""

    COMPILER = None
    DWARF = None

    @classmethod
    def setUpClass(cls):
        if not shutil.which(cls.COMPILER):
            raise unittest.SkipTest(f"{cls.COMPILER} is not installed")
        path = os.path.join(SCRATCH, f"{cls.COMPILER}-dwarf{cls.DWARF}")
        cls.program = Program(cls.COMPILER, ["-g", f"-gdwarf-{cls.DWARF}"], path)
        cls.places = cls.program.places()

    def test_addresses_from_symbols_and_debug_information_with_the_layout_kept(self):
        given, expected, count = render(MAIN, self.places)
        a2l = os.path.join(self.tmp(), "ecu.a2l")
        write(a2l, given)
        code, out, err = run("update", a2l, self.program.path)
        self.assertEqual(code, 1, err)
        address, text = self.takeInsertedAddress(read(a2l), "g_u32")
        self.assertEqual(address, self.places["g_u32"])
        self.assertText(text, expected)
        self.assertEqual(sorted(err.splitlines()),
                         sorted(f"{a2l}:{line_of(given, needle)}: not found in ELF: {name}"
                                for name, needle in MAIN_MISSING))
        # The virtual measurement has no memory of its own.
        self.assertEqual(out, f"{count + 1} updated, 0 unchanged, 3 not found, 1 skipped\n")

        # Run again: every address is right now and nothing moves.
        before = read(a2l)
        code, out, err = run("update", a2l, self.program.path)
        self.assertEqual((code, out), (1, f"0 updated, {count + 1} unchanged, 3 not found, 1 skipped\n"), err)
        self.assertText(read(a2l), before)

    def test_full_sets_types_dimensions_bit_masks_and_blob_size(self):
        program = self.program
        # Mode (0..200) and Offset (-3..3) are both 1 byte with short enums,
        # else both int.
        enum = program.layout("mode_size")
        expected = {  # name: (data type, MATRIX_DIM, ARRAY_SIZE, BIT_MASK)
            "g_s8": ("SBYTE", None, None, None),
            "g_declared": ("SLONG", None, None, None),
            "g_odometer": ("A_UINT64", None, None, None),
            "g_delta": ("A_INT64", None, None, None),
            "g_float": ("FLOAT32_IEEE", None, None, None),
            "g_double": ("FLOAT64_IEEE", None, None, None),
            "g_flag": ("UBYTE", None, None, None),
            "g_mode": ({1: "UBYTE", 4: "ULONG"}[enum], None, None, None),
            "g_offset": ({1: "SBYTE", 4: "SLONG"}[enum], None, None, None),
            "g_speed": ("UWORD", None, None, None),
            "g_bits_b.b": ("ULONG", None, None, program.word(program.symbol("g_bits_b"))),
            "g_bits_c.c": ("ULONG", None, None, program.word(program.symbol("g_bits_c"))),
            "g_curve": ("UWORD", [8], None, None),
            "g_matrix": ("SLONG", [3, 4], None, None),
            "g_axis": ("UWORD", None, [6], None),
        }
        a2l = os.path.join(self.tmp(), "full.a2l")
        write(a2l, FULL)
        code, out, err = run("update", a2l, program.path, "--full")
        self.assertEqual((code, out), (0, "16 updated, 0 unchanged, 0 not found\n"), err)
        text = read(a2l)
        for name, (datatype, dims, size, mask) in expected.items():
            with self.subTest(name=name):
                found = block(text, "MEASUREMENT", name)
                self.assertEqual(found.split('"')[2].split()[0], datatype, found)
                self.assertEqual(numbers_after(found, "ECU_ADDRESS"), [self.places[name]], found)
                self.assertEqual(numbers_after(found, "MATRIX_DIM"), dims, found)
                self.assertEqual(numbers_after(found, "ARRAY_SIZE"), size, found)
                self.assertEqual(numbers_after(found, "BIT_MASK"), [mask] if mask else None, found)
        self.assertEqual(block(text, "BLOB", "g_table").split()[1:3], [written_like("0x0", self.places["g_table"]), "300"])
        # The limits of g_s8 do not fit SBYTE: said, and left as they were.
        self.assertIn("0 0 0 65535", block(text, "MEASUREMENT", "g_s8"))
        unfit = [line for line in err.splitlines() if "do not fit" in line]
        self.assertEqual(len(unfit), 1, err)
        self.assertTrue(unfit[0].startswith(f"{a2l}:{line_of(FULL, 'g_s8 ')}: g_s8"), err)


TARGETS = [("gcc", "x86_64"), ("arm-none-eabi-gcc", "arm"), ("powerpc-linux-gnu-gcc", "powerpc")]
for _compiler, _label in TARGETS:
    for _dwarf in (4, 5):
        _name = f"Update_{_label}_dwarf{_dwarf}"
        globals()[_name] = type(_name, (TargetTests, Case), {"COMPILER": _compiler, "DWARF": _dwarf})


_host = {}


def host_program(case, kind="dwarf5"):
    """The program built by gcc for this machine, with DWARF 5 or without -g."""
    if not shutil.which("gcc"):
        case.skipTest("gcc is not installed")
    if kind not in _host:
        flags = ["-g", "-gdwarf-5"] if kind == "dwarf5" else ["-g0"]
        _host[kind] = Program("gcc", flags, os.path.join(SCRATCH, "host-" + kind))
    return _host[kind]


ONE = module("""\
    /begin MEASUREMENT g_speed "" UWORD NO_COMPU_METHOD 0 0 0 65535 ECU_ADDRESS 0x0 /end MEASUREMENT
""")


class Files(Case):
    """Included files, removed objects, JSON, and what happens to files that
    cannot be read or written."""

    def test_included_files_in_place_refused_with_o_and_flattened(self):
        program = host_program(self)
        main_template = module(LAYOUTS + """\
    /begin MEASUREMENT g_speed "" UWORD NO_COMPU_METHOD 0 0 0 65535 ECU_ADDRESS <<0x0 g_speed>> /end MEASUREMENT
    /include "part.a2l"
    /begin MEASUREMENT g_s8 "" SBYTE NO_COMPU_METHOD 0 0 -128 127 ECU_ADDRESS <<0x0000 g_s8>> /end MEASUREMENT
""")
        # The included file ends its lines in CR LF.
        part_template = ("/* included */\r\n"
                         "/begin MEASUREMENT g_part_missing \"\" UBYTE NO_COMPU_METHOD 0 0 0 255 ECU_ADDRESS 0x0 /end MEASUREMENT\r\n"
                         "/begin CHARACTERISTIC g_curve \"\" VAL_BLK <<0x0000 g_curve>> RL_U16 0 NO_COMPU_METHOD 0 65535 MATRIX_DIM 8\r\n"
                         "/end CHARACTERISTIC\r\n"
                         "/begin MEASUREMENT g_u32 \"\" ULONG NO_COMPU_METHOD 0 0 0 4294967295\r\n"
                         "/end MEASUREMENT\r\n")
        main_in, main_out, _ = render(main_template, program.places())
        part_in, part_out, _ = render(part_template, program.places())
        for mode in ["in place", "-o", "--flatten"]:
            with self.subTest(mode=mode):
                tmp = self.tmp()
                a2l, part, out = (os.path.join(tmp, name) for name in ("main.a2l", "part.a2l", "out.a2l"))
                write(a2l, main_in)
                write(part, part_in)
                args = {"in place": [], "-o": ["-o", out], "--flatten": ["-o", out, "--flatten"]}[mode]
                code, stdout, err = run("update", a2l, program.path, *args, cwd=SCRATCH)
                if mode == "-o":
                    self.assertEqual(code, 3, err)
                    self.assertFalse(os.path.exists(out))
                    self.assertText(read(a2l), main_in, "main.a2l")
                    self.assertText(read(part), part_in, "part.a2l")
                    self.assertIn("--flatten", err)
                    continue
                if mode == "in place":
                    self.assertText(read(a2l), main_out, "main.a2l")
                    address, text = self.takeInsertedAddress(read(part), "g_u32")
                    self.assertText(text, part_out, "part.a2l")
                else:
                    address, text = self.takeInsertedAddress(read(out), "g_u32")
                    self.assertText(text, main_out.replace('/include "part.a2l"', part_out))
                    self.assertText(read(a2l), main_in, "main.a2l")
                    self.assertText(read(part), part_in, "part.a2l")
                self.assertEqual(address, program.places()["g_u32"])
                self.assertRegex(err, r"(^|/)part\.a2l:2: not found in ELF: g_part_missing\n")
                self.assertEqual((code, stdout), (1, "4 updated, 0 unchanged, 1 not found\n"), err)

    def test_remove_missing_removes_blocks_and_references(self):
        # Lines marked ## go as a whole; in those marked ~~ only the names of
        # removed objects go (compared word by word).
        program = host_program(self)
        template = module(LAYOUTS + """\
    /begin MEASUREMENT g_speed "" UWORD NO_COMPU_METHOD 0 0 0 65535 ECU_ADDRESS <<0x0 g_speed>> /end MEASUREMENT
    /begin MEASUREMENT gone_m "" UBYTE NO_COMPU_METHOD 0 0 0 255 ##
      ECU_ADDRESS 0x0 ##
    /end MEASUREMENT ##
    /begin CHARACTERISTIC gone_c "" VALUE 0x0 RL_U16 0 NO_COMPU_METHOD 0 1 /end CHARACTERISTIC ##
    /begin AXIS_PTS gone_a "" 0x0 NO_INPUT_QUANTITY RL_AXIS 0 NO_COMPU_METHOD 6 0 65535 /end AXIS_PTS ##
    /begin BLOB gone_b "" 0x0 4 /end BLOB ##
    /begin INSTANCE gone_i "" T_Cell 0x0 /end INSTANCE ##
    /begin CHARACTERISTIC g_curve "" VAL_BLK <<0x0 g_curve>> RL_U16 0 NO_COMPU_METHOD 0 65535 MATRIX_DIM 8 /end CHARACTERISTIC
    /begin GROUP G "" /begin REF_MEASUREMENT g_speed gone_m /end REF_MEASUREMENT ~~
      /begin REF_CHARACTERISTIC
        g_curve
        gone_c ##
        gone_a ##
      /end REF_CHARACTERISTIC
    /end GROUP
    /begin FUNCTION F "" /begin DEF_CHARACTERISTIC gone_c g_curve /end DEF_CHARACTERISTIC ~~
      /begin LOC_MEASUREMENT gone_m g_speed /end LOC_MEASUREMENT ~~
    /end FUNCTION
""")
        marked, updated, _ = render(template, program.places())
        given = re.sub(r" (##|~~)$", "", marked, flags=re.M)
        expected = [line for line in updated.split("\n") if not line.endswith(" ##")]
        a2l = os.path.join(self.tmp(), "ecu.a2l")
        write(a2l, given)
        code, out, err = run("update", a2l, program.path, "--remove-missing")
        self.assertEqual((code, out), (1, "2 updated, 0 unchanged, 5 not found and removed\n"), err)
        text = read(a2l)
        lines = text.split("\n")
        self.assertEqual(len(lines), len(expected), text)
        for line, want in zip(lines, expected):
            if want.endswith(" ~~"):
                self.assertEqual(line.split(), re.sub(r"\bgone_\w\b", "", want[:-3]).split())
            else:
                self.assertEqual(line, want)
        code, _, err = run("info", a2l)
        self.assertEqual(code, 0, err)

    def test_json_document(self):
        program = host_program(self)
        given, expected, count = render(MAIN, program.places())
        tmp = self.tmp()
        a2l, out = os.path.join(tmp, "ecu.a2l"), os.path.join(tmp, "out.a2l")
        write(a2l, given)
        code, stdout, err = run("update", a2l, program.path, "-o", out, "--json")
        self.assertEqual(code, 1, err)
        doc = json.loads(stdout)
        keys = ["file", "elf", "output", "updated", "unchanged", "result"]
        self.assertEqual({key: doc.get(key) for key in keys},
                         {"file": a2l, "elf": program.path, "output": out, "updated": count + 1, "unchanged": 0,
                          "result": 1})
        self.assertEqual([{key: entry.get(key) for key in ("name", "file", "line")} for entry in doc["notFound"]],
                         [{"name": name, "file": a2l, "line": line_of(given, needle)} for name, needle in MAIN_MISSING])
        self.assertText(read(a2l), given, "the input")
        self.assertEqual(self.takeInsertedAddress(read(out), "g_u32")[1], expected)

    def test_exit_codes_and_files_that_cannot_be_read(self):
        program = host_program(self)
        tmp = self.tmp()
        a2l, out = os.path.join(tmp, "ecu.a2l"), os.path.join(tmp, "out.a2l")
        elf = program.path
        data = open(elf, "rb").read()
        bad = {"text.elf": b"ASAP2_VERSION 1 71\n", "empty.elf": b"", "header.elf": data[:64],
               "half.elf": data[: len(data) // 2], "magic.elf": b"\x7fELF" + bytes(60)}
        for name, content in bad.items():
            with open(os.path.join(tmp, name), "wb") as f:
                f.write(content)
        broken = os.path.join(tmp, "broken.a2l")
        write(broken, 'ASAP2_VERSION 1 71\n/begin PROJECT P ""\n  /begin MODULE M ""\n    /begin MEASUREMENT x\n')
        cases = [  # (arguments, exit status, what stderr names)
            ([a2l, elf], 0, None),
            ([a2l, os.path.join(tmp, "no_such.elf")], 3, "no_such.elf"),
            *[([a2l, os.path.join(tmp, name)], 3, name) for name in bad],
            ([os.path.join(tmp, "no_such.a2l"), elf], 3, "no_such.a2l"),
            ([broken, elf], 3, "broken.a2l"),
            ([], 2, None), ([a2l], 2, None), ([a2l, elf, "extra"], 2, None),
            ([a2l, elf, "--bogus"], 2, None), ([a2l, elf, "-o"], 2, None),
        ]
        for args, status, named in cases:
            for extra in ([], ["-o", out]):
                with self.subTest(args=args, extra=extra):
                    write(a2l, ONE)
                    code, stdout, err = run("update", *args, *extra)
                    self.assertEqual(code, status, err)
                    if status == 0:
                        self.assertEqual(stdout, "1 updated, 0 unchanged, 0 not found\n")
                        if extra:
                            os.remove(out)
                        continue
                    self.assertTrue(err.startswith("varnel: ") or re.match(r"\S+:\d+: ", err), err)
                    if named:
                        self.assertIn(named, err)
                    self.assertText(read(a2l), ONE, "the input")
                    self.assertFalse(os.path.exists(out))
                    if status == 3 and args:
                        code, stdout, err = run("update", *args, *extra, "--json")
                        self.assertEqual((code, json.loads(stdout)["result"]), (3, 3), err)

    def test_output_that_cannot_be_written_leaves_the_input(self):
        program = host_program(self)
        tmp = self.tmp()
        locked = os.path.join(tmp, "locked")
        os.mkdir(locked)
        a2l, in_locked = os.path.join(tmp, "ecu.a2l"), os.path.join(locked, "ecu.a2l")
        write(a2l, ONE)
        write(in_locked, ONE)
        shutil.copy(program.path, os.path.join(tmp, "ecu.elf"))
        elf = os.path.join(tmp, "ecu.elf")
        prefix = []
        if os.geteuid() == 0:  # root writes into any folder: run as nobody
            if not shutil.which("setpriv"):
                self.skipTest("running as root without setpriv to drop the rights")
            prefix = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
            for path in (tmp, locked, a2l, in_locked, elf):
                os.chown(path, NOBODY, NOBODY)
            os.chmod(tmp, 0o755)
        os.chmod(locked, 0o555)
        self.addCleanup(os.chmod, locked, 0o755)
        cases = [  # (input, output arguments)
            (a2l, ["-o", os.path.join(locked, "out.a2l")]),  # a read-only folder
            (a2l, ["-o", os.path.join(a2l, "out.a2l")]),  # below a file
            (in_locked, []),  # in place, in a read-only folder
        ]
        for given, args in cases:
            with self.subTest(input=given, args=args):
                code, out, err = run("update", given, elf, *args, prefix=prefix)
                self.assertEqual(code, 3, err)
                self.assertText(read(given), ONE, "the input")
                self.assertEqual(sorted(os.listdir(locked)), ["ecu.a2l"])

    def test_without_debug_information_plain_names_still_update(self):
        dwarf = host_program(self)
        template = module("""\
    /begin MEASUREMENT g_speed "" UWORD NO_COMPU_METHOD 0 0 0 65535 ECU_ADDRESS <<0x0 g_speed>> /end MEASUREMENT
    /begin MEASUREMENT s_counter "" ULONG NO_COMPU_METHOD 0 0 0 100 ECU_ADDRESS <<0x0 s_counter>> /end MEASUREMENT
    /begin MEASUREMENT g_outer.inner.gain "" FLOAT32_IEEE NO_COMPU_METHOD 0 0 -1 1 ECU_ADDRESS 0x0 /end MEASUREMENT
    /begin MEASUREMENT g_curve._5_ "" UWORD NO_COMPU_METHOD 0 0 0 65535 ECU_ADDRESS 0x0 /end MEASUREMENT
    /begin MEASUREMENT g_matrix[2][3] "" SLONG NO_COMPU_METHOD 0 0 -100 100 ECU_ADDRESS 0x0 /end MEASUREMENT
""")
        stripped = os.path.join(SCRATCH, "host-stripped")
        if not os.path.exists(stripped):
            shutil.copy(dwarf.path, stripped)
            subprocess.run(["strip", "--strip-debug", stripped], check=True)
        plain = host_program(self, "nodebug")
        for what, elf, places in [("-g0", plain.path, plain.places()), ("strip --strip-debug", stripped, dwarf.places())]:
            with self.subTest(elf=what):
                given, expected, _ = render(template, places)
                a2l = os.path.join(self.tmp(), "ecu.a2l")
                write(a2l, given)
                code, out, err = run("update", a2l, elf)
                self.assertEqual((code, out), (1, "2 updated, 0 unchanged, 3 not found\n"), err)
                self.assertText(read(a2l), expected)
                for name in ["g_outer.inner.gain", "g_curve._5_", "g_matrix[2][3]"]:
                    self.assertIn(f"{a2l}:{line_of(given, name + ' ')}: not found in ELF: {name}\n", err)
                self.assertEqual(len([line for line in err.splitlines() if "DWARF" in line]), 1, err)


if __name__ == "__main__":
    try:
        unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=1)
    finally:
        shutil.rmtree(SCRATCH, True)
