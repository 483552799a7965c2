#!/usr/bin/env python3
"""Deterministic generator of large, realistic A2L files for the benchmarks.

    python3 bench/gen_a2l.py --size 100M -o bench/data/gen100.a2l

Writes an ASAP2 1.71 file of about the requested size (K, M and G are binary
multiples: 10M is 10 MiB; a bare number is a byte count). The same arguments
give a byte-identical file: every choice comes from one seeded random stream.

The file holds one PROJECT with a HEADER and one MODULE with an A2ML section,
MOD_COMMON, module-level IF_DATA XCP and ASAP1B_CCP blocks, MOD_PAR with
memory segments, and then the calibration objects of many software
components: record layouts, verbal and numeric conversion tables, conversion
methods, axis points, characteristics, measurements, functions and groups.
Every name that a block refers to exists in the file. Lines end in CR LF.

Objects of each kind are spooled into a temporary file of their own while the
components are generated, so that the output lists them kind by kind (as most
tools write them) without holding the whole file in memory.
"""

import argparse
import math
import os
import random
import re
import shutil
import sys
import tempfile

NL = "\r\n"

# Data types: size in bytes, raw minimum, raw maximum.
DATATYPES = {
    "UBYTE": (1, 0, 255),
    "SBYTE": (1, -128, 127),
    "UWORD": (2, 0, 65535),
    "SWORD": (2, -32768, 32767),
    "ULONG": (4, 0, 4294967295),
    "SLONG": (4, -2147483648, 2147483647),
    "FLOAT32_IEEE": (4, None, None),
    "FLOAT64_IEEE": (8, None, None),
}
INT_TYPES = ("UBYTE", "SBYTE", "UWORD", "SWORD", "ULONG", "SLONG")
AXIS_TYPES = ("UBYTE", "UWORD", "SWORD", "FLOAT32_IEEE")
SHORT = {"UBYTE": "U8", "SBYTE": "S8", "UWORD": "U16", "SWORD": "S16", "ULONG": "U32", "SLONG": "S32",
         "FLOAT32_IEEE": "F32", "FLOAT64_IEEE": "F64"}

DOMAINS = [
    ("AccPed", "accelerator pedal"), ("AirCtl", "air path control"), ("BattMgt", "battery management"),
    ("BrkBst", "brake booster"), ("CatHeat", "catalyst heating"), ("ClthCtl", "clutch control"),
    ("CoolSys", "cooling system"), ("CrkSync", "crankshaft synchronisation"), ("DiagMgr", "diagnostic manager"),
    ("EgrVlv", "exhaust gas recirculation valve"), ("EngSpd", "engine speed"), ("ExhTemp", "exhaust temperature"),
    ("FanCtl", "radiator fan control"), ("FuelPmp", "fuel pump"), ("GbxCtl", "gearbox control"),
    ("IgnTim", "ignition timing"), ("InjCtl", "injection control"), ("KnkDet", "knock detection"),
    ("LamCtl", "lambda control"), ("OilPrs", "oil pressure"), ("RailPrs", "rail pressure"),
    ("StrtCtl", "starter control"), ("ThrVlv", "throttle valve"), ("TrqStruct", "torque structure"),
    ("TurboCtl", "turbocharger control"), ("VehSpd", "vehicle speed"), ("WhlSpd", "wheel speed"),
    ("HvacCtl", "climate control"), ("DcDcConv", "DC/DC converter"), ("InvCtl", "inverter control"),
    ("MotTemp", "e-motor temperature"), ("ChgCtl", "charging control"), ("CellBal", "cell balancing"),
    ("ThrmMgt", "thermal management"), ("SlipCtl", "slip control"), ("LimpHome", "limp home"),
    ("CruiseCtl", "cruise control"), ("IdleCtl", "idle speed control"), ("PurgeCtl", "canister purge"),
    ("SecAir", "secondary air"), ("VvtCtl", "variable valve timing"), ("BoostCtl", "boost pressure control"),
    ("ScrDos", "SCR dosing"), ("DpfRgn", "particulate filter regeneration"), ("NoxSens", "NOx sensor"),
    ("GlowPlug", "glow plug"), ("StartStop", "start/stop"), ("EpbCtl", "electric parking brake"),
    ("SteerAsst", "steering assist"), ("AbsCtl", "anti-lock braking"), ("EscCtl", "stability control"),
    ("TpmsMon", "tyre pressure monitor"), ("LightCtl", "exterior lights"), ("WiperCtl", "wiper control"),
]
SUBS = [
    ("Bas", "base calculation"), ("Adp", "adaptation"), ("Cor", "correction"), ("Mon", "monitoring"),
    ("Dia", "diagnosis"), ("Flt", "signal filter"), ("Lim", "limitation"), ("Prot", "component protection"),
    ("Est", "estimation"), ("Obs", "observer"), ("Coord", "coordinator"), ("Arb", "arbitration"),
    ("Sched", "scheduler"), ("Mdl", "model"), ("Sens", "sensor evaluation"), ("Act", "actuator driver"),
    ("Pid", "closed-loop controller"), ("Pre", "pre-control"), ("Plaus", "plausibility check"),
    ("Stm", "state machine"), ("Nvm", "non-volatile storage"), ("Com", "bus signals"),
]

# Physical quantities: prefix, unit, long name, candidate (resolution, offset) pairs, data types.
QUANTITIES = [
    ("n", "rpm", "speed", ((0.25, 0), (0.5, 0), (1, 0), (0.125, 0)), ("UWORD", "SWORD", "FLOAT32_IEEE")),
    ("t", "s", "time", ((0.01, 0), (0.001, 0), (0.1, 0)), ("UWORD", "ULONG", "FLOAT32_IEEE")),
    ("ti", "us", "duration", ((0.8, 0), (1, 0), (0.2, 0)), ("UWORD", "ULONG")),
    ("T", "degC", "temperature", ((0.1, -273.1), (0.75, -48), (1, -40), (0.0625, -50)), ("UBYTE", "SWORD", "UWORD", "FLOAT32_IEEE")),
    ("p", "hPa", "pressure", ((0.0390625, 0), (0.1, 0), (1, 0), (0.5, 0)), ("UWORD", "FLOAT32_IEEE")),
    ("m", "mg", "mass", ((0.0234375, 0), (0.01, 0), (0.1, 0)), ("UWORD", "FLOAT32_IEEE")),
    ("dm", "kg/h", "mass flow", ((0.03125, 0), (0.1, 0)), ("UWORD", "FLOAT32_IEEE")),
    ("r", "%", "ratio", ((0.0015259, 0), (0.01, 0), (0.390625, 0)), ("UWORD", "SWORD", "UBYTE")),
    ("fac", "-", "factor", ((0.000030518, 0), (0.0009765625, 0), (0.0078125, 0)), ("UWORD", "SWORD", "FLOAT32_IEEE")),
    ("U", "V", "voltage", ((0.001, 0), (0.0048828, 0), (0.1, 0)), ("UWORD", "FLOAT32_IEEE")),
    ("I", "A", "current", ((0.01, -327.68), (0.001, 0), (0.1, 0)), ("UWORD", "SWORD", "FLOAT32_IEEE")),
    ("phi", "deg", "angle", ((0.375, -35.625), (0.0234375, 0), (0.1, 0)), ("UBYTE", "SWORD", "UWORD")),
    ("v", "km/h", "velocity", ((0.0078125, 0), (0.01, 0), (1, 0)), ("UWORD", "FLOAT32_IEEE")),
    ("a", "m/s^2", "acceleration", ((0.001, -32.768), (0.01, 0)), ("SWORD", "FLOAT32_IEEE")),
    ("tq", "Nm", "torque", ((0.1, -3276.8), (0.5, 0), (1, 0)), ("SWORD", "UWORD", "FLOAT32_IEEE")),
    ("P", "kW", "power", ((0.01, 0), (0.1, 0)), ("UWORD", "FLOAT32_IEEE")),
    ("Q", "mm^3", "volume", ((0.01, 0), (0.1, 0)), ("UWORD", "FLOAT32_IEEE")),
    ("ctr", "-", "counter", ((1, 0),), ("UBYTE", "UWORD", "ULONG")),
    ("idx", "-", "index", ((1, 0),), ("UBYTE", "UWORD")),
    ("st", "-", "state", None, ("UBYTE",)),
    ("b", "-", "flag", None, ("UBYTE",)),
]
QTY_BY_PREFIX = {q[0]: q for q in QUANTITIES}
QTY_WEIGHTS = [6, 4, 2, 6, 6, 3, 2, 5, 5, 4, 3, 3, 2, 2, 4, 1, 2, 3, 2, 6, 8]

DESCRIPTORS = [
    ("Eng", "engine"), ("Cyl", "cylinder"), ("Air", "intake air"), ("Fuel", "fuel"), ("Inj", "injection"),
    ("Act", "actual"), ("Des", "desired"), ("Set", "set point"), ("Max", "maximum"), ("Min", "minimum"),
    ("Raw", "raw value"), ("Filt", "filtered"), ("Avg", "average"), ("Corr", "corrected"), ("Lim", "limited"),
    ("Base", "base"), ("Adp", "adapted"), ("Ofs", "offset"), ("Gain", "gain"), ("Int", "integral part"),
    ("Prop", "proportional part"), ("Diff", "difference"), ("Thd", "threshold"), ("Hys", "hysteresis"),
    ("Dly", "delay"), ("Tmr", "timer"), ("Req", "request"), ("Stat", "status"), ("Err", "error"),
    ("Vld", "validity"), ("Sens", "sensor"), ("Mdl", "modelled"), ("Up", "upstream"), ("Dwn", "downstream"),
    ("Hi", "high"), ("Lo", "low"), ("Nom", "nominal"), ("Pred", "predicted"), ("Old", "previous"),
    ("Tot", "total"), ("Rel", "relative"), ("Abs", "absolute"), ("Grd", "gradient"), ("Ramp", "ramp"),
    ("Idle", "idle"), ("Cold", "cold start"), ("Warm", "warm-up"), ("Amb", "ambient"), ("Cool", "coolant"),
    ("Oil", "oil"), ("Exh", "exhaust"), ("Rail", "rail"), ("Bst", "boost"), ("Whl", "wheel"), ("Veh", "vehicle"),
]
STATE_SETS = [
    ["Off", "On"], ["Inactive", "Active"], ["Invalid", "Valid"], ["No fault", "Fault"],
    ["Init", "Standby", "Active", "Error"], ["Off", "Cranking", "Running", "Stall", "Afterrun"],
    ["Not ready", "Ready", "Degraded", "Failed"], ["Closed", "Opening", "Open", "Closing", "Blocked"],
    ["P", "R", "N", "D", "S", "M"], ["Idle", "Part load", "Full load", "Overrun", "Limp home"],
    ["No request", "Request low", "Request medium", "Request high"],
    ["Test not run", "Test passed", "Test failed", "Test aborted"],
]


def parse_size(text):
    """Accepts 1234, 512K, 10M, 100MB, 1G, 1.5GiB (binary multiples)."""
    m = re.fullmatch(r"\s*(\d+(?:\.\d+)?)\s*([kKmMgG]?)(?:i?[bB])?\s*", text)
    if not m:
        raise argparse.ArgumentTypeError("not a size: %r (use e.g. 10M, 1G or a byte count)" % text)
    factor = {"": 1, "k": 1024, "m": 1024 ** 2, "g": 1024 ** 3}[m.group(2).lower()]
    size = int(float(m.group(1)) * factor)
    if size <= 0:
        raise argparse.ArgumentTypeError("size must be positive")
    return size


def num(x):
    """Deterministic compact text of a number."""
    if isinstance(x, int):
        return str(x)
    if x == int(x) and abs(x) < 1e15:
        return str(int(x))
    return "%.9g" % x


def hx(value, width=8):
    return "0x%0*X" % (width, value)


class Spool:
    """A temporary file per object kind plus the byte count of everything spooled."""

    ORDER = ("RECORD_LAYOUT", "COMPU_VTAB", "COMPU_TAB", "COMPU_METHOD", "AXIS_PTS",
             "CHARACTERISTIC", "MEASUREMENT", "FUNCTION", "GROUP")

    def __init__(self, directory):
        self.files = {k: tempfile.TemporaryFile(dir=directory) for k in self.ORDER}
        self.lines = {k: [] for k in self.ORDER}
        self.bytes = 0
        self.counts = {k: 0 for k in self.ORDER}

    def flush(self):
        for kind, lines in self.lines.items():
            if lines:
                data = (NL.join(lines) + NL).encode("ascii")
                self.files[kind].write(data)
                self.bytes += len(data)
                lines.clear()

    def copy_to(self, out):
        self.flush()
        for kind in self.ORDER:
            out.write(("    /* ---- %s ---- */%s%s" % (kind, NL, NL)).encode("ascii"))
            f = self.files[kind]
            f.seek(0)
            shutil.copyfileobj(f, out, 4 << 20)
            f.close()


class Generator:
    def __init__(self, target, seed, spool):
        self.target = target
        self.rng = random.Random("varnel-a2l/%d/%d" % (seed, target))
        self.sp = spool
        self.L = spool.lines
        scale = max(1.0, math.log2(max(target, 1 << 20) / (1 << 20)))
        self.n_events = min(64, 8 + int(4 * scale))
        self.n_rasters = min(12, 4 + int(scale / 2))
        self.layouts = set()
        self.cal_addr = 0x80200000
        self.ram_addr = 0x70000000
        self.comp_names = {}  # base name -> instances so far
        self.domain_members = {}  # domain -> list of component names, file order
        self.components = []
        self.tail_names = 0  # bytes the component names will take in the domain lists
        self.all_meas = []  # a sample of earlier measurement names for cross-component inputs
        self.global_cms = []
        self.cm_serial = 0

    # ---- helpers -------------------------------------------------------
    def pick(self, seq):
        return seq[int(self.rng.random() * len(seq))]

    def chance(self, p):
        return self.rng.random() < p

    def alloc_cal(self, size):
        addr = self.cal_addr
        self.cal_addr += (size + 3) & ~3
        if self.cal_addr >= 0x8FF00000:
            self.cal_addr = 0x80200000
        return addr

    def alloc_ram(self, size):
        align = 4 if size >= 4 else (2 if size >= 2 else 1)
        self.ram_addr = (self.ram_addr + align - 1) & ~(align - 1)
        addr = self.ram_addr
        self.ram_addr += size
        if self.ram_addr >= 0x7FF00000:
            self.ram_addr = 0x70000000
        return addr

    # ---- record layouts ------------------------------------------------
    def layout(self, axes, fnc_dt, own=None, index_mode="ROW_DIR"):
        """Name of a record layout with the given stored axes (data type or None
        for an axis whose points are not stored) and function value type; written
        on first use. `own` makes a component-specific copy with extra elements."""
        if own is None:
            tag = "".join(("_" + SHORT[a] if a else "_C") for a in axes)
            name = "RL_%s%s_%s%s" % (("VAL", "CUR", "MAP", "CUB")[len(axes)], tag, fnc_dt,
                                   "" if index_mode == "ROW_DIR" else "_COL")
            if name in self.layouts:
                return name
            self.layouts.add(name)
        else:
            name = own
        L = self.L["RECORD_LAYOUT"]
        letters = "XYZ"
        L.append("    /begin RECORD_LAYOUT %s" % name)
        pos = 1
        if own is not None and self.chance(0.4):
            L.append("      IDENTIFICATION %d UWORD" % pos)
            pos += 1
        for i, a in enumerate(axes):
            if a:
                L.append("      NO_AXIS_PTS_%s %d %s" % (letters[i], pos, self.pick(("UBYTE", "UWORD"))))
                pos += 1
        for i, a in enumerate(axes):
            if a:
                L.append("      AXIS_PTS_%s %d %s INDEX_INCR DIRECT" % (letters[i], pos, a))
                pos += 1
        if own is not None:
            for i, a in enumerate(axes):
                if a and self.chance(0.3):
                    L.append("      SRC_ADDR_%s %d ULONG" % (letters[i], pos))
                    L.append("      RIP_ADDR_%s %d UWORD" % (letters[i], pos + 1))
                    pos += 2
            if self.chance(0.3):
                L.append("      RESERVED %d %s" % (pos, self.pick(("BYTE", "WORD", "LONG"))))
                pos += 1
        L.append("      FNC_VALUES %d %s %s DIRECT" % (pos, fnc_dt, index_mode))
        if own is not None and self.chance(0.5):
            L.append("      ALIGNMENT_BYTE 1")
            L.append("      ALIGNMENT_WORD 2")
            if self.chance(0.5):
                L.append("      ALIGNMENT_LONG 4")
                L.append("      ALIGNMENT_FLOAT32_IEEE 4")
        L.append("    /end RECORD_LAYOUT")
        L.append("")
        self.sp.counts["RECORD_LAYOUT"] += 1
        return name

    def axis_layout(self, dt):
        name = "RL_AXIS_" + dt
        if name not in self.layouts:
            self.layouts.add(name)
            L = self.L["RECORD_LAYOUT"]
            L += ["    /begin RECORD_LAYOUT %s" % name,
                  "      NO_AXIS_PTS_X 1 UBYTE",
                  "      AXIS_PTS_X 2 %s INDEX_INCR DIRECT" % dt,
                  "    /end RECORD_LAYOUT", ""]
            self.sp.counts["RECORD_LAYOUT"] += 1
        return name

    # ---- conversions ---------------------------------------------------
    def vtab(self, name, long_id, states):
        L = self.L["COMPU_VTAB"]
        L.append('    /begin COMPU_VTAB %s "%s" TAB_VERB %d' % (name, long_id, len(states)))
        for i, s in enumerate(states):
            L.append('      %d "%s"' % (i, s))
        if self.chance(0.7):
            L.append('      DEFAULT_VALUE "%s"' % self.pick(("invalid", "undefined", "---", "")))
        L.append("    /end COMPU_VTAB")
        L.append("")
        self.sp.counts["COMPU_VTAB"] += 1

    def compu_method(self, name, long_id, kind, unit, decimals, res=1, off=0, ref=None, formula=None):
        L = self.L["COMPU_METHOD"]
        fmt = '"%%%d.%d"' % (max(decimals + 3, 4), decimals)
        L.append('    /begin COMPU_METHOD %s "%s"' % (name, long_id))
        L.append('      %s %s "%s"' % (kind, fmt, unit))
        if kind == "RAT_FUNC":
            # internal = (phys - off) / res
            L.append("      COEFFS 0 1 %s 0 0 %s" % (num(-off), num(res)))
        elif kind == "LINEAR":
            L.append("      COEFFS_LINEAR %s %s" % (num(res), num(off)))
        elif kind in ("TAB_VERB", "TAB_INTP"):
            L.append("      COMPU_TAB_REF %s" % ref)
        elif kind == "FORM":
            L.append("      /begin FORMULA")
            L.append('        "%s"' % formula[0])
            L.append('        FORMULA_INV "%s"' % formula[1])
            L.append("      /end FORMULA")
        L.append("    /end COMPU_METHOD")
        L.append("")
        self.sp.counts["COMPU_METHOD"] += 1

    def global_conversions(self):
        for q, unit, res, off in (("r", "%", 0.01, 0), ("n", "rpm", 0.25, 0), ("T", "degC", 0.75, -48),
                                  ("p", "hPa", 0.1, 0), ("U", "V", 0.001, 0), ("t", "s", 0.01, 0),
                                  ("fac", "-", 0.000030518, 0), ("tq", "Nm", 0.1, -3276.8)):
            name = "CM_%s_%s" % (q, num(res).replace(".", "_").replace("-", "m"))
            kind = "LINEAR" if q in ("t", "fac") else "RAT_FUNC"
            self.compu_method(name, "common %s conversion" % QTY_BY_PREFIX[q][2], kind, unit, 2, res, off)
            self.global_cms.append((name, q, res, off, None))
        self.compu_method("CM_IDENTICAL", "no conversion", "IDENTICAL", "-", 0)
        self.global_cms.append(("CM_IDENTICAL", "ctr", 1, 0, None))
        self.vtab("VT_OffOn", "generic switch", ["Off", "On"])
        self.compu_method("CM_OffOn", "generic switch", "TAB_VERB", "-", 0, ref="VT_OffOn")
        self.global_cms.append(("CM_OffOn", "b", 1, 0, 2))
        self.sp.flush()

    # ---- components ----------------------------------------------------
    def component_name(self):
        dom = self.pick(DOMAINS)
        sub = self.pick(SUBS)
        base = "%s_%s" % (dom[0], sub[0])
        k = self.comp_names.get(base, 0) + 1
        self.comp_names[base] = k
        return (base if k == 1 else "%s%d" % (base, k)), dom, sub

    def generate_component(self):
        rng = self.rng
        comp, dom, sub = self.component_name()
        self.components.append(comp)
        self.tail_names += 2 * len(comp) + 12
        self.domain_members.setdefault(dom[0], []).append(comp)
        dotted = self.chance(0.15)  # model-style names: Comp.signal
        tabbed = self.chance(0.03)
        sep = "." if dotted else "_"
        local = set()
        title = "%s %s" % (dom[1], sub[1])
        title = title[0].upper() + title[1:]

        def uname(base):
            n = base
            k = 1
            while n in local:
                k += 1
                n = "%s%d" % (base, k)
            local.add(n)
            return comp + sep + n

        for kind in ("COMPU_METHOD", "MEASUREMENT", "CHARACTERISTIC"):
            if self.chance(0.35):
                self.L[kind].append("    // ---- %s: %s ----" % (comp, title.lower()))
        if self.chance(0.2):
            self.L["MEASUREMENT"].append("    /* %s (%s), generated from model revision %d.%d */" %
                                         (comp, title, rng.randint(1, 9), rng.randint(0, 40)))

        # Conversions of this component, made when a quantity first needs one.
        cms = {}

        def conversion(q, dt=None):
            signed = dt in ("SBYTE", "SWORD", "SLONG")
            key = (q[0], signed)
            if key in cms:
                return cms[key]
            prefix, unit, qlong, pairs, _ = q
            tag = prefix + ("_s" if signed else "")
            if pairs is None:
                states = self.pick(STATE_SETS) if prefix == "st" else self.pick(STATE_SETS[:4])
                if prefix == "b" and self.chance(0.4):
                    cms[key] = self.global_cms[-1]
                    return cms[key]
                vt = "VT_%s%s%s" % (comp, sep, tag)
                self.vtab(vt, "%s %s" % (title, qlong), states)
                cm = "CM_%s%s%s" % (comp, sep, tag)
                self.compu_method(cm, "%s %s" % (title, qlong), "TAB_VERB", "-", 0, ref=vt)
                cms[key] = (cm, prefix, 1, 0, len(states))
                return cms[key]
            if self.chance(0.2):
                for g in self.global_cms:
                    if g[1] == prefix and not (signed and g[3]):
                        cms[key] = g
                        return g
            res, off = self.pick(pairs)
            if signed:
                off = 0
            self.cm_serial += 1
            if rng.random() < 0.5:
                cm = "%s%sCM_%s" % (comp, sep, tag)
            else:
                rtext = num(res)
                rtext = ("Q%d" % round(-math.log2(res))) if "e" in rtext else rtext.replace(".", "p")
                cm = "CM_%s_%s_%05d" % (prefix, rtext, self.cm_serial)
            decimals = 0 if res >= 1 else min(4, max(1, int(round(-math.log10(res))) + 1))
            r = rng.random()
            if prefix in ("ctr", "idx") or (res == 1 and off == 0 and r < 0.5):
                self.compu_method(cm, "%s %s" % (title, qlong), "IDENTICAL", unit, 0)
            elif r < 0.03:
                self.compu_method(cm, "%s %s" % (title, qlong), "FORM", unit, decimals,
                                  formula=("X1*%s+%s" % (num(res), num(off)),
                                           "(X1-%s)/%s" % (num(off), num(res))))
            elif r < 0.06:
                tab = "TAB_%s%s%s" % (comp, sep, tag)
                n = rng.randint(3, 8)
                L = self.L["COMPU_TAB"]
                L.append('    /begin COMPU_TAB %s "%s %s" TAB_INTP %d' % (tab, title, qlong, n))
                for i in range(n):
                    L.append("      %d %s" % (i * 32, num(round((i * 32 * res + off), 4))))
                L.append("    /end COMPU_TAB")
                L.append("")
                self.sp.counts["COMPU_TAB"] += 1
                self.compu_method(cm, "%s %s" % (title, qlong), "TAB_INTP", unit, decimals, ref=tab)
            elif r < 0.35:
                self.compu_method(cm, "%s %s" % (title, qlong), "LINEAR", unit, decimals, res, off)
            else:
                self.compu_method(cm, "%s %s" % (title, qlong), "RAT_FUNC", unit, decimals, res, off)
            cms[key] = (cm, prefix, res, off, None)
            return cms[key]

        def phys_limits(dt, cmi):
            cm, prefix, res, off, states = cmi
            if states:
                return 0, states - 1
            size, lo, hi = DATATYPES[dt]
            if lo is None:
                span = self.pick((100, 1000, 5000, 1e4, 1e5))
                return (-span if prefix in ("a", "tq", "I", "phi", "T") else 0), span
            return round(lo * res + off, 6), round(hi * res + off, 6)

        # Measurements.
        meas = []  # (name, qty, dt, cm info, lower, upper)
        n_meas = rng.randint(8, 36)
        bit_byte = None
        bit_pos = 0
        L = self.L["MEASUREMENT"]
        for _ in range(n_meas):
            q = rng.choices(QUANTITIES, QTY_WEIGHTS)[0]
            desc = self.pick(DESCRIPTORS)
            desc2 = self.pick(DESCRIPTORS) if self.chance(0.4) else None
            base = q[0] + desc[0] + (desc2[0] if desc2 else "")
            name = uname(base)
            dt = self.pick(q[4])
            cmi = conversion(q, dt) if not (q[0] in ("ctr", "idx") and self.chance(0.4)) else ("NO_COMPU_METHOD", q[0], 1, 0, None)
            lo, hi = phys_limits(dt, cmi)
            long_id = "" if self.chance(0.08) else "%s: %s %s%s" % (title, desc[1], q[2], (", " + desc2[1]) if desc2 else "")
            array = 0
            if self.chance(0.05) and q[0] not in ("b",):
                array = self.pick((2, 4, 6, 8, 12, 16))
            matrix = None
            if not array and self.chance(0.02):
                matrix = (self.pick((2, 3, 4, 8)), self.pick((2, 4, 8)), 1)
            size = DATATYPES[dt][0] * (array or 1) * (matrix[0] * matrix[1] if matrix else 1)
            bit_mask = None
            if q[0] == "b" and self.chance(0.6):
                if bit_byte is None or bit_pos > 7:
                    bit_byte = self.alloc_ram(1)
                    bit_pos = 0
                addr = bit_byte
                bit_mask = 1 << bit_pos
                bit_pos += 1
                lo, hi = 0, 1
            else:
                addr = self.alloc_ram(size)
            annotated = self.chance(0.08)
            resolution = 1 if cmi[2] >= 1 or cmi[4] else 0
            accuracy = self.pick((0, 0, 0, 1, 100))
            if annotated:
                L += ["    /begin MEASUREMENT",
                      "      /* Name            */ %s" % name,
                      '      /* Long identifier */ "%s"' % long_id,
                      "      /* Data type       */ %s" % dt,
                      "      /* Conversion      */ %s" % cmi[0],
                      "      /* Resolution      */ %d" % resolution,
                      "      /* Accuracy        */ %d" % accuracy,
                      "      /* Lower limit     */ %s" % num(lo),
                      "      /* Upper limit     */ %s" % num(hi)]
            else:
                L.append('    /begin MEASUREMENT %s "%s"' % (name, long_id))
                L.append("      %s %s %d %d %s %s" % (dt, cmi[0], resolution, accuracy, num(lo), num(hi)))
            L.append("      ECU_ADDRESS %s" % hx(addr))
            if self.chance(0.1):
                L.append("      ECU_ADDRESS_EXTENSION 0x0")
            if bit_mask is not None:
                L.append("      BIT_MASK %s" % hx(bit_mask, 2))
            if array:
                L.append("      ARRAY_SIZE %d" % array)
            if matrix:
                L.append("      MATRIX_DIM %d %d %d" % matrix)
            if self.chance(0.05):
                L.append("      BYTE_ORDER %s" % self.pick(("MSB_LAST", "MSB_FIRST", "LITTLE_ENDIAN")))
            decimals = 0 if cmi[2] >= 1 or cmi[4] else 3
            L.append('      FORMAT "%%%d.%d"' % (decimals + 5, decimals))
            if q[1] != "-" and self.chance(0.1):
                L.append('      PHYS_UNIT "%s"' % q[1])
            if self.chance(0.2):
                L.append("      DISPLAY_IDENTIFIER %s" % (name.replace(".", "_")[-32:].lstrip("_0123456789") or "DISP"))
            if self.chance(0.1):
                L.append('      SYMBOL_LINK "%s" 0' % name.replace(".", "_").lower())
            if self.chance(0.03):
                L.append("      READ_WRITE")
            if self.chance(0.04):
                L.append("      MAX_REFRESH 3 %d" % self.pick((1, 10, 100)))
            r = rng.random()
            if r < 0.12:
                ev = rng.randrange(self.n_events)
                L += ["      /begin IF_DATA XCP",
                      "        /begin DAQ_EVENT FIXED_EVENT_LIST EVENT %s /end DAQ_EVENT" % hx(ev, 4),
                      "      /end IF_DATA"]
            elif r < 0.17:
                L += ["      /begin IF_DATA XCP",
                      "        /begin DAQ_EVENT VARIABLE",
                      "          /begin DEFAULT_EVENT_LIST EVENT %s EVENT %s /end DEFAULT_EVENT_LIST" %
                      (hx(rng.randrange(self.n_events), 4), hx(rng.randrange(self.n_events), 4)),
                      "        /end DAQ_EVENT",
                      "      /end IF_DATA"]
            elif r < 0.25:
                L += ["      /begin IF_DATA ASAP1B_CCP",
                      "        KP_BLOB 0x0 %s %d" % (hx(addr), min(size, 8)),
                      "        RASTER %d" % rng.randrange(self.n_rasters),
                      "      /end IF_DATA"]
            L.append("    /end MEASUREMENT")
            L.append("")
            meas.append((name, q, dt, cmi, lo, hi))
        self.sp.counts["MEASUREMENT"] += n_meas

        def input_for(q):
            cands = [m for m in meas if m[1] is q and not m[3][4]]
            if cands:
                return self.pick(cands)
            cands = [m for m in meas if not m[3][4]]
            return self.pick(cands) if cands else None

        # Axis points shared by several curves and maps of the component.
        axis_pts = []
        L = self.L["AXIS_PTS"]
        for _ in range(rng.randint(0, 4)):
            q = rng.choices(QUANTITIES[:17], QTY_WEIGHTS[:17])[0]
            inq = input_for(q)
            dt = self.pick(AXIS_TYPES)
            cmi = inq[3] if inq else conversion(q, dt)
            n = self.pick((4, 6, 8, 8, 10, 12, 16))
            name = uname(q[0] + self.pick(DESCRIPTORS)[0] + "_AX")
            lo, hi = (inq[4], inq[5]) if inq else phys_limits(dt, cmi)
            size = 1 + n * DATATYPES[dt][0]
            addr = self.alloc_cal(size)
            annotated = self.chance(0.08)
            long_id = "%s: %s breakpoints" % (title, q[2])
            if annotated:
                L += ["    /begin AXIS_PTS %s" % name,
                      '      /* Long identifier */ "%s"' % long_id,
                      "      /* ECU address     */ %s" % hx(addr),
                      "      /* Input quantity  */ %s" % (inq[0] if inq else "NO_INPUT_QUANTITY"),
                      "      /* Record layout   */ %s" % self.axis_layout(dt),
                      "      /* Max. difference */ 0",
                      "      /* Conversion      */ %s" % cmi[0],
                      "      /* Max. axis pts   */ %d" % n,
                      "      /* Lower limit     */ %s" % num(lo),
                      "      /* Upper limit     */ %s" % num(hi)]
            else:
                L.append('    /begin AXIS_PTS %s "%s"' % (name, long_id))
                L.append("      %s %s %s 0 %s %d %s %s" % (hx(addr), inq[0] if inq else "NO_INPUT_QUANTITY",
                                                         self.axis_layout(dt), cmi[0], n, num(lo), num(hi)))
            if self.chance(0.3):
                L.append("      DEPOSIT %s" % self.pick(("ABSOLUTE", "ABSOLUTE", "DIFFERENCE")))
            L.append('      FORMAT "%6.2"')
            if self.chance(0.1):
                L.append("      /begin IF_DATA ASAP1B_CCP DP_BLOB 0x0 %s %d /end IF_DATA" % (hx(addr), size))
            L.append("    /end AXIS_PTS")
            L.append("")
            axis_pts.append((name, n, dt, cmi, lo, hi, inq))
        self.sp.counts["AXIS_PTS"] += len(axis_pts)

        # Characteristics.
        chars = []
        own_layouts = 0
        L = self.L["CHARACTERISTIC"]
        n_char = rng.randint(4, 22)
        for _ in range(n_char):
            r = rng.random()
            ctype = ("VALUE" if r < 0.48 else "CURVE" if r < 0.72 else "MAP" if r < 0.88
                     else "VAL_BLK" if r < 0.97 else "ASCII")
            q = rng.choices(QUANTITIES, QTY_WEIGHTS)[0]
            if ctype == "ASCII":
                q = QTY_BY_PREFIX["ctr"]
            desc = self.pick(DESCRIPTORS)
            suffix = {"VALUE": "_C", "CURVE": "_CUR", "MAP": "_MAP", "VAL_BLK": "_CA", "ASCII": "_STR"}[ctype]
            name = uname(q[0] + desc[0] + (self.pick(DESCRIPTORS)[0] if self.chance(0.3) else "") + suffix)
            dt = "UBYTE" if ctype == "ASCII" else self.pick(q[4])
            cmi = ("NO_COMPU_METHOD", "ctr", 1, 0, None) if ctype == "ASCII" else conversion(q, dt)
            lo, hi = phys_limits(dt, cmi)
            if ctype == "ASCII":
                lo, hi = 0, 255
            elif not cmi[4] and self.chance(0.4):
                # calibration limits are often tighter than the type's range
                hi = round(lo + (hi - lo) * self.pick((0.1, 0.25, 0.5, 0.8)), 4)
            axes = []  # (kind, input measurement, cm info, n, lo, hi, axis pts, fix par)
            for _ in range({"CURVE": 1, "MAP": 2}.get(ctype, 0)):
                a = rng.random()
                aq = rng.choices(QUANTITIES[:17], QTY_WEIGHTS[:17])[0]
                if a < 0.3 and axis_pts:
                    ap = self.pick(axis_pts)
                    axes.append(("COM_AXIS", ap[6], ap[3], ap[1], ap[4], ap[5], ap[0], None))
                elif a < 0.42:
                    n = self.pick((4, 5, 6, 8, 11))
                    inq = input_for(aq) if self.chance(0.6) else None
                    fix = (self.pick(("PAR", "DIST", "LIST")), self.pick((1, 2, 3)))
                    acm = inq[3] if inq else ("NO_COMPU_METHOD", "ctr", 1, 0, None)
                    upper = (n - 1) * (2 ** fix[1] if fix[0] == "PAR" else 10)
                    axes.append(("FIX_AXIS", inq, acm, n, 0, upper, None, fix))
                else:
                    inq = input_for(aq)
                    n = self.pick((4, 6, 8, 8, 10, 12, 16))
                    acm = inq[3] if inq else conversion(aq, "UWORD")
                    alo, ahi = (inq[4], inq[5]) if inq else (0, 100)
                    axes.append(("STD_AXIS", inq, acm, n, alo, ahi, None, None))
            stored = [self.pick(AXIS_TYPES) if ax[0] == "STD_AXIS" else None for ax in axes]
            if axes and self.chance(0.35):
                own_layouts += 1
                rl = self.layout(stored, dt, own="RL_%s_%d" % (comp, own_layouts))
            elif ctype == "VALUE" and self.chance(0.12):
                own_layouts += 1
                rl = self.layout([], dt, own="RL_%s_%d" % (comp, own_layouts))
            else:
                rl = self.layout(stored, dt, index_mode="COLUMN_DIR" if self.chance(0.2) else "ROW_DIR")
            elements = 1
            for ax in axes:
                elements *= ax[3]
            number = None
            if ctype == "VAL_BLK":
                number = self.pick((2, 3, 4, 6, 8, 16))
                elements = number
            elif ctype == "ASCII":
                number = self.pick((8, 16, 24, 32))
                elements = number
            size = elements * DATATYPES[dt][0] + sum(1 + ax[3] * DATATYPES[s][0] for ax, s in zip(axes, stored) if s)
            addr = self.alloc_cal(size)
            long_id = "" if self.chance(0.05) else "%s: %s %s" % (title, desc[1], q[2] if ctype != "ASCII" else "identifier")
            maxdiff = num(round((hi - lo) / 10, 3)) if self.chance(0.3) else "0"
            annotated = self.chance(0.08)
            if annotated:
                L += ["    /begin CHARACTERISTIC",
                      "      /* Name            */ %s" % name,
                      '      /* Long identifier */ "%s"' % long_id,
                      "      /* Type            */ %s" % ctype,
                      "      /* ECU address     */ %s" % hx(addr),
                      "      /* Record layout   */ %s" % rl,
                      "      /* Max. difference */ %s" % maxdiff,
                      "      /* Conversion      */ %s" % cmi[0],
                      "      /* Lower limit     */ %s" % num(lo),
                      "      /* Upper limit     */ %s" % num(hi)]
            else:
                L.append('    /begin CHARACTERISTIC %s "%s"' % (name, long_id))
                L.append("      %s %s %s %s %s %s %s" % (ctype, hx(addr), rl, maxdiff, cmi[0], num(lo), num(hi)))
            if number is not None:
                L.append("      NUMBER %d" % number)
            if self.chance(0.1):
                span = hi - lo
                L.append("      EXTENDED_LIMITS %s %s" % (num(round(lo - span / 10, 6)), num(round(hi + span / 10, 6))))
            if ctype != "ASCII":
                decimals = 0 if cmi[2] >= 1 or cmi[4] else 2
                L.append('      FORMAT "%%%d.%d"' % (decimals + 5, decimals))
            if self.chance(0.15):
                L.append("      DISPLAY_IDENTIFIER %s" % name.replace(".", "_")[-32:].lstrip("_0123456789"))
            if self.chance(0.03):
                L.append("      READ_ONLY")
            if self.chance(0.05):
                L.append("      CALIBRATION_ACCESS %s" % self.pick(("CALIBRATION", "NO_CALIBRATION", "OFFLINE_CALIBRATION")))
            if self.chance(0.03):
                L.append("      BYTE_ORDER %s" % self.pick(("MSB_LAST", "MSB_FIRST")))
            if self.chance(0.05):
                L.append("      ECU_ADDRESS_EXTENSION 0x0")
            if self.chance(0.05):
                L.append('      SYMBOL_LINK "%s" 0' % name.replace(".", "_").lower())
            if chars and ctype == "VALUE" and self.chance(0.02):
                other = self.pick(chars)
                L += ["      /begin DEPENDENT_CHARACTERISTIC", '        "X1*2"', "        %s" % other,
                      "      /end DEPENDENT_CHARACTERISTIC"]
            letters = "XYZ"
            for i, ax in enumerate(axes):
                kind, inq, acm, n, alo, ahi, apref, fix = ax
                L.append("      /begin AXIS_DESCR")
                L.append("        %s %s %s %d %s %s" % (kind, inq[0] if inq else "NO_INPUT_QUANTITY", acm[0], n,
                                                        num(alo), num(ahi)))
                if kind == "COM_AXIS":
                    L.append("        AXIS_PTS_REF %s" % apref)
                elif kind == "FIX_AXIS":
                    if fix[0] == "PAR":
                        L.append("        FIX_AXIS_PAR 0 %d %d" % (fix[1], n))
                    elif fix[0] == "DIST":
                        L.append("        FIX_AXIS_PAR_DIST 0 10 %d" % n)
                    else:
                        L.append("        /begin FIX_AXIS_PAR_LIST")
                        L.append("          " + " ".join(str(10 * k) for k in range(n)))
                        L.append("        /end FIX_AXIS_PAR_LIST")
                if self.chance(0.3):
                    L.append('        FORMAT "%6.1"')
                if kind == "STD_AXIS" and self.chance(0.1):
                    L.append("        DEPOSIT ABSOLUTE")
                if self.chance(0.03):
                    L.append("        EXTENDED_LIMITS %s %s" % (num(alo), num(ahi)))
                if self.chance(0.02):
                    L.append("        READ_ONLY")
                L.append("      /end AXIS_DESCR")
                if inq is not None and self.chance(0.05):
                    L.append("      // axis %s follows %s" % (letters[i], inq[0]))
            if self.chance(0.05):
                L.append("      /begin IF_DATA ASAP1B_CCP")
                L.append("        DP_BLOB 0x0 %s %d" % (hx(addr), size))
                L.append("      /end IF_DATA")
            L.append("    /end CHARACTERISTIC")
            L.append("")
            chars.append(name)
        self.sp.counts["CHARACTERISTIC"] += n_char

        # Function and group of the component.
        fname = comp
        inputs = []
        for m in meas[: max(1, len(meas) // 3)]:
            inputs.append(m[0])
        if self.all_meas and self.chance(0.7):
            for _ in range(rng.randint(1, 4)):
                inputs.append(self.pick(self.all_meas))
        inputs = list(dict.fromkeys(inputs))
        outputs = [m[0] for m in meas[len(meas) // 3:len(meas) * 2 // 3]]
        locals_ = [m[0] for m in meas[len(meas) * 2 // 3:]]
        defs = chars + [a[0] for a in axis_pts]
        L = self.L["FUNCTION"]
        L.append('    /begin FUNCTION %s "%s"' % (fname, title))
        L.append('      FUNCTION_VERSION "%d.%d.%d"' % (rng.randint(1, 9), rng.randint(0, 20), rng.randint(0, 99)))
        for kw, items in (("DEF_CHARACTERISTIC", defs), ("IN_MEASUREMENT", inputs),
                          ("LOC_MEASUREMENT", locals_), ("OUT_MEASUREMENT", outputs)):
            if items:
                self.list_block(L, kw, items)
        L.append("    /end FUNCTION")
        L.append("")
        self.sp.counts["FUNCTION"] += 1

        L = self.L["GROUP"]
        L.append('    /begin GROUP GRP_%s "%s"' % (comp, title))
        self.list_block(L, "REF_CHARACTERISTIC", defs)
        self.list_block(L, "REF_MEASUREMENT", [m[0] for m in meas])
        if self.chance(0.5):
            self.list_block(L, "FUNCTION_LIST", [fname])
        L.append("    /end GROUP")
        L.append("")
        self.sp.counts["GROUP"] += 1

        if tabbed:
            # some hand-edited sources indent with tabs
            for lines in self.L.values():
                for i, line in enumerate(lines):
                    stripped = line.lstrip(" ")
                    lines[i] = "\t" * ((len(line) - len(stripped)) // 2) + stripped
        for m in meas[len(meas) // 3:len(meas) * 2 // 3:3]:
            self.all_meas.append(m[0])
        if len(self.all_meas) > 4000:
            del self.all_meas[:2000]
        self.sp.flush()

    def list_block(self, L, keyword, items, indent="      "):
        L.append("%s/begin %s" % (indent, keyword))
        for i in range(0, len(items), 4):
            L.append(indent + "  " + " ".join(items[i:i + 4]))
        L.append("%s/end %s" % (indent, keyword))

    def tail_groups(self, project):
        """Domain-level functions and groups and the root group, spooled last."""
        F = self.L["FUNCTION"]
        G = self.L["GROUP"]
        G.append("    /* ---- domain groups ---- */")
        for dom, long_name in DOMAINS:
            members = self.domain_members.get(dom)
            if not members:
                continue
            F.append('    /begin FUNCTION FN_%s "%s"' % (dom, long_name))
            self.list_block(F, "SUB_FUNCTION", members)
            F.append("    /end FUNCTION")
            F.append("")
            G.append('    /begin GROUP GRP_%s "%s"' % (dom, long_name))
            self.list_block(G, "SUB_GROUP", ["GRP_" + m for m in members])
            self.list_block(G, "FUNCTION_LIST", ["FN_" + dom])
            G.append("    /end GROUP")
            G.append("")
            self.sp.counts["FUNCTION"] += 1
            self.sp.counts["GROUP"] += 1
        G.append('    /begin GROUP %s "all software components"' % project)
        G.append("      ROOT")
        self.list_block(G, "SUB_GROUP", ["GRP_" + d for d, _ in DOMAINS if d in self.domain_members])
        G.append("    /end GROUP")
        G.append("")
        self.sp.counts["GROUP"] += 1
        self.sp.flush()

    def tail_estimate(self):
        # Bytes that tail_groups will add: names in the domain lists plus block frames.
        return self.tail_names + 230 * len(self.domain_members) + 400

    # ---- the fixed part at the top of the module ------------------------
    def preamble(self, project, module):
        rng = random.Random("varnel-a2l-head/%d" % self.target)
        out = []
        a = out.append
        a("/* ===================================================================")
        a(" *  %s.a2l: ECU description for measurement and calibration" % module)
        a(" *  synthetic benchmark data set, target size %d bytes" % self.target)
        a(" *  (the same size and seed always give the same file)")
        a(" * =================================================================== */")
        a("")
        a("ASAP2_VERSION 1 71")
        a('/begin PROJECT %s "Synthetic powertrain control unit"' % project)
        a("")
        a('  /begin HEADER "generated calibration data base"')
        a('    VERSION "BM-%04d.%02d"' % (rng.randint(1000, 9999), rng.randint(0, 99)))
        a("    PROJECT_NO PCU%d" % rng.randint(100, 999))
        a("  /end HEADER")
        a("")
        a('  /begin MODULE %s "Powertrain control unit, application software"' % module)
        a("")
        a("    /begin A2ML")
        out.extend(A2ML_TEXT.split("\n"))
        a("    /end A2ML")
        a("")
        a('    /begin MOD_COMMON "module-wide defaults"')
        a("      DEPOSIT ABSOLUTE")
        a("      BYTE_ORDER MSB_LAST")
        a("      ALIGNMENT_BYTE 1")
        a("      ALIGNMENT_WORD 2")
        a("      ALIGNMENT_LONG 4")
        a("      ALIGNMENT_FLOAT32_IEEE 4")
        a("      ALIGNMENT_FLOAT64_IEEE 4")
        a("      ALIGNMENT_INT64 8")
        a("    /end MOD_COMMON")
        a("")
        self.xcp_block(out)
        a("")
        self.ccp_block(out)
        a("")
        self.mod_par(out)
        a("")
        return NL.join(out) + NL

    def xcp_block(self, out):
        a = out.append
        a("    /begin IF_DATA XCP")
        a("      /begin PROTOCOL_LAYER")
        a("        0x0104 /* protocol layer version */")
        for t, v in zip(range(1, 8), (2000, 2000, 2000, 2000, 2000, 2000, 5000)):
            a("        %s /* T%d [ms] */" % (hx(v, 4), t))
        a("        0xFF /* MAX_CTO */")
        a("        0x05DC /* MAX_DTO */")
        a("        BYTE_ORDER_MSB_LAST")
        a("        ADDRESS_GRANULARITY_BYTE")
        for cmd in ("GET_COMM_MODE_INFO", "GET_ID", "SET_REQUEST", "GET_SEED", "UNLOCK", "SET_MTA",
                    "UPLOAD", "SHORT_UPLOAD", "BUILD_CHECKSUM", "DOWNLOAD", "DOWNLOAD_NEXT", "SHORT_DOWNLOAD",
                    "SET_CAL_PAGE", "GET_CAL_PAGE", "GET_PAG_PROCESSOR_INFO", "GET_SEGMENT_INFO",
                    "GET_PAGE_INFO", "COPY_CAL_PAGE", "CLEAR_DAQ_LIST", "SET_DAQ_PTR", "WRITE_DAQ",
                    "SET_DAQ_LIST_MODE", "GET_DAQ_LIST_MODE", "START_STOP_DAQ_LIST", "START_STOP_SYNCH",
                    "GET_DAQ_CLOCK", "GET_DAQ_PROCESSOR_INFO", "GET_DAQ_RESOLUTION_INFO",
                    "GET_DAQ_EVENT_INFO", "FREE_DAQ", "ALLOC_DAQ", "ALLOC_ODT", "ALLOC_ODT_ENTRY",
                    "PROGRAM_START", "PROGRAM_CLEAR", "PROGRAM", "PROGRAM_RESET", "WRITE_DAQ_MULTIPLE"):
            a("        OPTIONAL_CMD %s" % cmd)
        a("        COMMUNICATION_MODE_SUPPORTED BLOCK SLAVE MASTER 0x20 0x00")
        a('        SEED_AND_KEY_EXTERNAL_FUNCTION "seed_key_pcu.so"')
        a("      /end PROTOCOL_LAYER")
        a("      /begin DAQ")
        a("        DYNAMIC")
        a("        0x00FF /* MAX_DAQ */")
        a("        %s /* MAX_EVENT_CHANNEL */" % hx(self.n_events, 4))
        a("        0x02 /* MIN_DAQ */")
        a("        OPTIMISATION_TYPE_ODT_TYPE_32")
        a("        ADDRESS_EXTENSION_FREE")
        a("        IDENTIFICATION_FIELD_TYPE_RELATIVE_BYTE")
        a("        GRANULARITY_ODT_ENTRY_SIZE_DAQ_BYTE")
        a("        0xF8 /* MAX_ODT_ENTRY_SIZE_DAQ */")
        a("        OVERLOAD_INDICATION_PID")
        a("        PRESCALER_SUPPORTED")
        a("        RESUME_SUPPORTED")
        a("        /begin STIM")
        a("          GRANULARITY_ODT_ENTRY_SIZE_STIM_BYTE 0xF8")
        a("          BIT_STIM_SUPPORTED")
        a("        /end STIM")
        a("        /begin TIMESTAMP_SUPPORTED")
        a("          0x0001 SIZE_DWORD UNIT_1US")
        a("          TIMESTAMP_FIXED")
        a("        /end TIMESTAMP_SUPPORTED")
        for d in range(2):
            a("        /begin DAQ_LIST")
            a("          %s" % hx(d, 4))
            a("          DAQ_LIST_TYPE DAQ")
            a("          MAX_ODT 0x02")
            a("          MAX_ODT_ENTRIES 0x07")
            a("          FIRST_PID %s" % hx(d * 2, 2))
            a("          EVENT_FIXED %s" % hx(d, 4))
            a("          /begin PREDEFINED")
            for o in range(2):
                a("            /begin ODT %s" % hx(o, 2))
                for e in range(3):
                    a("              ODT_ENTRY %s %s 0x00 0x04 0xFF" % (hx(e, 2), hx(0x70000000 + 0x100 * d + 16 * o + 4 * e)))
                a("            /end ODT")
            a("          /end PREDEFINED")
            a("        /end DAQ_LIST")
        cycles = ((1, 6, "1 ms"), (2, 6, "2 ms"), (5, 6, "5 ms"), (10, 6, "10 ms"), (20, 6, "20 ms"),
                  (50, 6, "50 ms"), (100, 6, "100 ms"), (200, 6, "200 ms"), (5, 8, "500 ms"), (1, 9, "1 s"))
        for ev in range(self.n_events):
            if ev < len(cycles):
                cyc, unit, long_name = cycles[ev]
            elif ev % 4 == 3:
                cyc, unit = 0, 0
                long_name = "crank synchronous %d" % ev
            else:
                cyc, unit = (ev % 9 + 1) * 10, 6
                long_name = "task %d ms (%d)" % (cyc, ev)
            short = long_name.replace(" ", "")[:8]
            a("        /begin EVENT")
            a('          "%s" "%s"' % (long_name, short))
            a("          %s %s 0xFF %s %s %s" % (hx(ev, 4), "DAQ_STIM" if ev % 5 == 0 else "DAQ", hx(cyc, 2),
                                               hx(unit, 2), hx(ev % 4, 2)))
            if ev % 3 == 0:
                a("          CONSISTENCY ODT")
            a("        /end EVENT")
        a("      /end DAQ")
        a("      /begin PAG")
        a("        0x02 /* MAX_SEGMENTS */")
        a("        FREEZE_SUPPORTED")
        a("      /end PAG")
        a("      /begin PGM")
        a("        PGM_MODE_ABSOLUTE_AND_FUNCTIONAL 0x03 0x08")
        for s, (nm, addr, ln) in enumerate((("Boot block", 0x80000000, 0x20000),
                                             ("Application", 0x80020000, 0x1E0000),
                                             ("Calibration data", 0x80200000, 0x0FD00000))):
            a("        /begin SECTOR")
            a('          "%s" %s %s %s 0x%02X 0x%02X 0x00' % (nm, hx(s, 2), hx(addr), hx(ln), s + 1, s + 2))
            a("        /end SECTOR")
        a("        COMMUNICATION_MODE_SUPPORTED INTERLEAVED 0x04")
        a("      /end PGM")
        a("      /begin XCP_ON_CAN")
        a("        0x0104")
        a("        CAN_ID_BROADCAST 0x0100")
        a("        CAN_ID_MASTER 0x07E0")
        a("        CAN_ID_SLAVE 0x07E8")
        a("        BAUDRATE 500000")
        a("        SAMPLE_POINT 0x50")
        a("        SAMPLE_RATE SINGLE")
        a("        BTL_CYCLES 0x10")
        a("        SJW 0x02")
        a("        SYNC_EDGE SINGLE")
        a("        MAX_DLC_REQUIRED")
        a("        MAX_BUS_LOAD 80")
        for d in range(2):
            a("        /begin DAQ_LIST_CAN_ID %s FIXED %s /end DAQ_LIST_CAN_ID" % (hx(d, 4), hx(0x310 + d, 4)))
        a("        /begin CAN_FD")
        a("          MAX_DLC 64")
        a("          CAN_FD_DATA_TRANSFER_BAUDRATE 2000000")
        a("          SAMPLE_POINT 0x46")
        a("          BTL_CYCLES 0x14")
        a("          SJW 0x04")
        a("          SYNC_EDGE SINGLE")
        a("          SECONDARY_SAMPLE_POINT 0x46")
        a("          TRANSCEIVER_DELAY_COMPENSATION ON")
        a("        /end CAN_FD")
        a("      /end XCP_ON_CAN")
        a("      /begin XCP_ON_UDP_IP")
        a("        0x0104 5555")
        a('        ADDRESS "192.168.10.20"')
        a("        PACKET_ALIGNMENT PACKET_ALIGNMENT_32")
        a("      /end XCP_ON_UDP_IP")
        a("    /end IF_DATA")

    def ccp_block(self, out):
        a = out.append
        a("    /begin IF_DATA ASAP1B_CCP")
        rasters = []
        for r in range(self.n_rasters):
            ms = (1, 10, 100, 1000, 5, 20, 50, 200, 500, 2, 25, 250)[r]
            rasters.append(ms)
        for r, ms in enumerate(rasters):
            a("      /begin SOURCE")
            a('        "%d ms" 103 %d' % (ms, ms))
            if r == len(rasters) - 1:
                # some writers put the QP_BLOB values flat into the SOURCE
                a("        QP_BLOB %d LENGTH %d CAN_ID_FIXED %s FIRST_PID %d RASTER %d" %
                  (r, 4 + r, hx(0x640 + r, 4), r * 8, r))
            else:
                a("        /begin QP_BLOB")
                a("          %d LENGTH %d CAN_ID_FIXED %s FIRST_PID %d RASTER %d" % (r, 8 + r, hx(0x640 + r, 4), r * 8, r))
                if r in (1, 2):
                    a("          EXCLUSIVE %d" % (3 - r))
                if r == 0:
                    a("          REDUCTION_ALLOWED")
                a("        /end QP_BLOB")
            a("      /end SOURCE")
        for r, ms in enumerate(rasters):
            a("      /begin RASTER")
            a('        "%d ms raster" "%dms" %d 3 %d' % (ms, ms, r, ms))
            if r in (1, 2):
                a("        EXCLUSIVE %d" % (3 - r))
            a("      /end RASTER")
        a('      /begin SEED_KEY "seed_key_cal.so" "seed_key_daq.so" "" /end SEED_KEY')
        a('      /begin CHECKSUM "checksum_pcu.so" /end CHECKSUM')
        a("      /begin TP_BLOB")
        a("        0x0201 0x0205 0x0700 0x0701 0x0039 1 /* CCP 2.1, CRO, DTO, station, byte order */")
        a("        BAUDRATE 500000")
        a("        SAMPLE_POINT 75")
        a("        SAMPLE_RATE 1")
        a("        BTL_CYCLES 8")
        a("        SJW 2")
        a("        SYNC_EDGE SINGLE")
        a("        DAQ_MODE BURST")
        a("        BYTES_ONLY")
        a("        RESUME_SUPPORTED")
        a("        STORE_SUPPORTED")
        a("        CONSISTENCY DAQ")
        a("        ADDRESS_EXTENSION DAQ")
        a("        /begin CHECKSUM_PARAM 0xC001 0xFFFFFFFF CHECKSUM_CALCULATION ACTIVE_PAGE /end CHECKSUM_PARAM")
        a('        /begin DEFINED_PAGES 1 "Reference page" 0 0x80200000 0x0FD00000 FLASH DEFAULT /end DEFINED_PAGES')
        a('        /begin DEFINED_PAGES 2 "Working page" 0 0xD0000000 0x00100000 RAM RAM_INIT_BY_ECU /end DEFINED_PAGES')
        for code in (0x11, 0x12, 0x13, 0x14, 0x18, 0x19, 0x1A):
            a("        OPTIONAL_CMD 0x%02X" % code)
        a("      /end TP_BLOB")
        a("    /end IF_DATA")

    def mod_par(self, out):
        a = out.append
        a('    /begin MOD_PAR "PCU application software, production build"')
        a('      VERSION "PCU_APP_07.12.3"')
        a("      ADDR_EPK 0x80200000")
        a("      ADDR_EPK 0xD0000000")
        a('      EPK "PCU_APP_07.12.3_CAL_0042"')
        a('      SUPPLIER "Synthetic Controls"')
        a('      CUSTOMER "Benchmark Motors"')
        a('      CUSTOMER_NO "BM-4711"')
        a('      USER "calibration team"')
        a('      PHONE_NO "+00 000 000000"')
        a('      ECU "PCU"')
        a('      CPU_TYPE "32-bit multicore, 300 MHz"')
        a("      NO_OF_INTERFACES 2")
        a("      ECU_CALIBRATION_OFFSET 0")
        a("      /begin MEMORY_LAYOUT PRG_RESERVED 0x80000000 0x00020000 -1 -1 -1 -1 -1 /end MEMORY_LAYOUT")
        a("      /begin MEMORY_LAYOUT PRG_CODE 0x80020000 0x001E0000 -1 -1 -1 -1 -1 /end MEMORY_LAYOUT")
        a("      /begin MEMORY_LAYOUT PRG_DATA 0x80200000 0x0FD00000 -1 -1 -1 -1 -1 /end MEMORY_LAYOUT")
        segs = (("Boot", "bootloader", "CODE", "FLASH", "INTERN", 0x80000000, 0x20000, None),
                ("Code", "application code", "CODE", "FLASH", "INTERN", 0x80020000, 0x1E0000, None),
                ("CalData", "calibration data", "DATA", "FLASH", "INTERN", 0x80200000, 0x0FD00000, "xcp"),
                ("CalRam", "calibration overlay RAM", "SERAM", "RAM", "INTERN", 0xD0000000, 0x100000, "xcp2"),
                ("Variables", "measurement variables", "VARIABLES", "RAM", "INTERN", 0x70000000, 0x0FF00000, None),
                ("Nvm", "non-volatile data", "DATA", "EEPROM", "EXTERN", 0xAF000000, 0x8000, "ccp"))
        for name, long_name, prg, mem, attr, addr, size, extra in segs:
            a("      /begin MEMORY_SEGMENT %s \"%s\"" % (name, long_name))
            a("        %s %s %s %s %s -1 -1 -1 -1 -1" % (prg, mem, attr, hx(addr), hx(size)))
            if extra in ("xcp", "xcp2"):
                seg = 0 if extra == "xcp" else 1
                a("        /begin IF_DATA XCP")
                a("          /begin SEGMENT")
                a("            %s 0x02 0x00 0x00 0x00" % hx(seg, 2))
                a("            /begin CHECKSUM")
                a("              XCP_CRC_32")
                a("              MAX_BLOCK_SIZE 0xFFFF")
                a('              EXTERNAL_FUNCTION ""')
                a("            /end CHECKSUM")
                a("            /begin PAGE")
                a("              0x00 ECU_ACCESS_DONT_CARE XCP_READ_ACCESS_DONT_CARE XCP_WRITE_ACCESS_NOT_ALLOWED")
                a("              INIT_SEGMENT %s" % hx(seg, 2))
                a("            /end PAGE")
                a("            /begin PAGE")
                a("              0x01 ECU_ACCESS_DONT_CARE XCP_READ_ACCESS_DONT_CARE XCP_WRITE_ACCESS_DONT_CARE")
                a("              INIT_SEGMENT %s" % hx(seg, 2))
                a("            /end PAGE")
                a("            /begin ADDRESS_MAPPING %s %s 0x00100000 /end ADDRESS_MAPPING" % (hx(addr), hx(0xD0000000)))
                if extra == "xcp":
                    a("            PGM_VERIFY 0x12345678")
                a("          /end SEGMENT")
                a("        /end IF_DATA")
            elif extra == "ccp":
                a("        /begin IF_DATA ASAP1B_CCP")
                a("          ADDRESS_MAPPING %s %s 0x00008000" % (hx(addr), hx(0xD0100000)))
                a("        /end IF_DATA")
            a("      /end MEMORY_SEGMENT")
        a('      SYSTEM_CONSTANT "NUM_CYLINDERS" "4"')
        a('      SYSTEM_CONSTANT "SW_VARIANT" "EU6"')
        a('      /begin CALIBRATION_METHOD "InCircuit" 2')
        a("        /begin CALIBRATION_HANDLE 0x10000 0x200000 0x4 0x30000 0x10000 /end CALIBRATION_HANDLE")
        a("      /end CALIBRATION_METHOD")
        a("    /end MOD_PAR")


A2ML_TEXT = r"""
      /* ---------------------------------------------------------------
       * Interface description for the IF_DATA sections of this module:
       * XCP (protocol layer, DAQ, paging, programming, CAN and UDP
       * transport) and CCP (sources, rasters, transport blob).
       * --------------------------------------------------------------- */

      struct Protocol_Layer {
        uint;    /* protocol layer version */
        uint;    /* T1 in ms */
        uint;    /* T2 in ms */
        uint;    /* T3 in ms */
        uint;    /* T4 in ms */
        uint;    /* T5 in ms */
        uint;    /* T6 in ms */
        uint;    /* T7 in ms */
        uchar;   /* MAX_CTO */
        uint;    /* MAX_DTO */
        enum { "BYTE_ORDER_MSB_LAST" = 0, "BYTE_ORDER_MSB_FIRST" = 1 };
        enum { "ADDRESS_GRANULARITY_BYTE" = 1, "ADDRESS_GRANULARITY_WORD" = 2,
               "ADDRESS_GRANULARITY_DWORD" = 4 };
        taggedstruct {
          ("OPTIONAL_CMD" enum {
            "GET_COMM_MODE_INFO" = 251, "GET_ID" = 250, "SET_REQUEST" = 249, "GET_SEED" = 248,
            "UNLOCK" = 247, "SET_MTA" = 246, "UPLOAD" = 245, "SHORT_UPLOAD" = 244,
            "BUILD_CHECKSUM" = 243, "TRANSPORT_LAYER_CMD" = 242, "USER_CMD" = 241,
            "DOWNLOAD" = 240, "DOWNLOAD_NEXT" = 239, "DOWNLOAD_MAX" = 238, "SHORT_DOWNLOAD" = 237,
            "MODIFY_BITS" = 236, "SET_CAL_PAGE" = 235, "GET_CAL_PAGE" = 234,
            "GET_PAG_PROCESSOR_INFO" = 233, "GET_SEGMENT_INFO" = 232, "GET_PAGE_INFO" = 231,
            "SET_SEGMENT_MODE" = 230, "GET_SEGMENT_MODE" = 229, "COPY_CAL_PAGE" = 228,
            "CLEAR_DAQ_LIST" = 227, "SET_DAQ_PTR" = 226, "WRITE_DAQ" = 225,
            "SET_DAQ_LIST_MODE" = 224, "GET_DAQ_LIST_MODE" = 223, "START_STOP_DAQ_LIST" = 222,
            "START_STOP_SYNCH" = 221, "GET_DAQ_CLOCK" = 220, "READ_DAQ" = 219,
            "GET_DAQ_PROCESSOR_INFO" = 218, "GET_DAQ_RESOLUTION_INFO" = 217,
            "GET_DAQ_LIST_INFO" = 216, "GET_DAQ_EVENT_INFO" = 215, "FREE_DAQ" = 214,
            "ALLOC_DAQ" = 213, "ALLOC_ODT" = 212, "ALLOC_ODT_ENTRY" = 211,
            "PROGRAM_START" = 210, "PROGRAM_CLEAR" = 209, "PROGRAM" = 208, "PROGRAM_RESET" = 207,
            "GET_PGM_PROCESSOR_INFO" = 206, "GET_SECTOR_INFO" = 205, "PROGRAM_PREPARE" = 204,
            "PROGRAM_FORMAT" = 203, "PROGRAM_NEXT" = 202, "PROGRAM_MAX" = 201,
            "PROGRAM_VERIFY" = 200, "WRITE_DAQ_MULTIPLE" = 199
          })*;
          "COMMUNICATION_MODE_SUPPORTED" taggedunion {
            "BLOCK" taggedstruct {
              "SLAVE";
              "MASTER" struct { uchar; /* MAX_BS */ uchar; /* MIN_ST */ };
            };
            "INTERLEAVED" uchar;   /* QUEUE_SIZE */
          };
          "SEED_AND_KEY_EXTERNAL_FUNCTION" char[256];
        };
      };

      struct Daq {
        enum { "STATIC" = 0, "DYNAMIC" = 1 };
        uint;    /* MAX_DAQ */
        uint;    /* MAX_EVENT_CHANNEL */
        uchar;   /* MIN_DAQ */
        enum { "OPTIMISATION_TYPE_DEFAULT" = 0, "OPTIMISATION_TYPE_ODT_TYPE_16" = 1,
               "OPTIMISATION_TYPE_ODT_TYPE_32" = 2, "OPTIMISATION_TYPE_ODT_TYPE_64" = 3,
               "OPTIMISATION_TYPE_ODT_TYPE_ALIGNMENT" = 4, "OPTIMISATION_TYPE_MAX_ENTRY_SIZE" = 5 };
        enum { "ADDRESS_EXTENSION_FREE" = 0, "ADDRESS_EXTENSION_ODT" = 1, "ADDRESS_EXTENSION_DAQ" = 3 };
        enum { "IDENTIFICATION_FIELD_TYPE_ABSOLUTE" = 0, "IDENTIFICATION_FIELD_TYPE_RELATIVE_BYTE" = 1,
               "IDENTIFICATION_FIELD_TYPE_RELATIVE_WORD" = 2,
               "IDENTIFICATION_FIELD_TYPE_RELATIVE_WORD_ALIGNED" = 3 };
        enum { "GRANULARITY_ODT_ENTRY_SIZE_DAQ_BYTE" = 1, "GRANULARITY_ODT_ENTRY_SIZE_DAQ_WORD" = 2,
               "GRANULARITY_ODT_ENTRY_SIZE_DAQ_DWORD" = 4, "GRANULARITY_ODT_ENTRY_SIZE_DAQ_DLONG" = 8 };
        uchar;   /* MAX_ODT_ENTRY_SIZE_DAQ */
        enum { "NO_OVERLOAD_INDICATION" = 0, "OVERLOAD_INDICATION_PID" = 1,
               "OVERLOAD_INDICATION_EVENT" = 2 };
        taggedstruct {
          "PRESCALER_SUPPORTED";
          "RESUME_SUPPORTED";
          block "STIM" struct {
            enum { "GRANULARITY_ODT_ENTRY_SIZE_STIM_BYTE" = 1, "GRANULARITY_ODT_ENTRY_SIZE_STIM_WORD" = 2,
                   "GRANULARITY_ODT_ENTRY_SIZE_STIM_DWORD" = 4, "GRANULARITY_ODT_ENTRY_SIZE_STIM_DLONG" = 8 };
            uchar;   /* MAX_ODT_ENTRY_SIZE_STIM */
            taggedstruct { "BIT_STIM_SUPPORTED"; };
          };
          block "TIMESTAMP_SUPPORTED" struct {
            uint;    /* TIMESTAMP_TICKS */
            enum { "NO_TIME_STAMP" = 0, "SIZE_BYTE" = 1, "SIZE_WORD" = 2, "SIZE_DWORD" = 4 };
            enum { "UNIT_1NS" = 0, "UNIT_10NS" = 1, "UNIT_100NS" = 2, "UNIT_1US" = 3, "UNIT_10US" = 4,
                   "UNIT_100US" = 5, "UNIT_1MS" = 6, "UNIT_10MS" = 7, "UNIT_100MS" = 8, "UNIT_1S" = 9 };
            taggedstruct { "TIMESTAMP_FIXED"; };
          };
          "PID_OFF_SUPPORTED";
          (block "DAQ_LIST" struct {
            uint;    /* DAQ_LIST_NUMBER */
            taggedstruct {
              "DAQ_LIST_TYPE" enum { "DAQ" = 1, "STIM" = 2, "DAQ_STIM" = 3 };
              "MAX_ODT" uchar;
              "MAX_ODT_ENTRIES" uchar;
              "FIRST_PID" uchar;
              "EVENT_FIXED" uint;
              block "PREDEFINED" taggedstruct {
                (block "ODT" struct {
                  uchar;   /* ODT number */
                  taggedstruct {
                    ("ODT_ENTRY" struct {
                      uchar;   /* entry number */
                      ulong;   /* address */
                      uchar;   /* address extension */
                      uchar;   /* size */
                      uchar;   /* bit offset */
                    })*;
                  };
                })*;
              };
            };
          })*;
          (block "EVENT" struct {
            char[101];   /* event channel name */
            char[9];     /* short name */
            uint;        /* channel number */
            enum { "DAQ" = 1, "STIM" = 2, "DAQ_STIM" = 3 };
            uchar;       /* MAX_DAQ_LIST */
            uchar;       /* time cycle */
            uchar;       /* time unit */
            uchar;       /* priority */
            taggedstruct {
              "CONSISTENCY" enum { "ODT" = 0, "DAQ" = 1, "EVENT" = 2 };
            };
          })*;
        };
      };

      taggedunion Daq_Event {
        "FIXED_EVENT_LIST" taggedstruct { ("EVENT" uint)*; };
        "VARIABLE" taggedstruct {
          block "AVAILABLE_EVENT_LIST" taggedstruct { ("EVENT" uint)*; };
          block "DEFAULT_EVENT_LIST" taggedstruct { ("EVENT" uint)*; };
        };
      };

      struct Pag {
        uchar;   /* MAX_SEGMENTS */
        taggedstruct { "FREEZE_SUPPORTED"; };
      };

      struct Pgm {
        enum { "PGM_MODE_ABSOLUTE" = 1, "PGM_MODE_FUNCTIONAL" = 2,
               "PGM_MODE_ABSOLUTE_AND_FUNCTIONAL" = 3 };
        uchar;   /* MAX_SECTORS */
        uchar;   /* MAX_CTO_PGM */
        taggedstruct {
          (block "SECTOR" struct {
            char[101];   /* sector name */
            uchar;       /* sector number */
            ulong;       /* address */
            ulong;       /* length */
            uchar;       /* clear sequence number */
            uchar;       /* program sequence number */
            uchar;       /* program method */
          })*;
          "COMMUNICATION_MODE_SUPPORTED" taggedunion {
            "BLOCK" taggedstruct {
              "SLAVE";
              "MASTER" struct { uchar; uchar; };
            };
            "INTERLEAVED" uchar;
          };
        };
      };

      struct Segment {
        uchar;   /* segment number */
        uchar;   /* number of pages */
        uchar;   /* address extension */
        uchar;   /* compression method */
        uchar;   /* encryption method */
        taggedstruct {
          block "CHECKSUM" struct {
            enum { "XCP_ADD_11" = 1, "XCP_ADD_12" = 2, "XCP_ADD_14" = 3, "XCP_ADD_22" = 4,
                   "XCP_ADD_24" = 5, "XCP_ADD_44" = 6, "XCP_CRC_16" = 7, "XCP_CRC_16_CITT" = 8,
                   "XCP_CRC_32" = 9, "XCP_USER_DEFINED" = 255 };
            taggedstruct {
              "MAX_BLOCK_SIZE" ulong;
              "EXTERNAL_FUNCTION" char[256];
            };
          };
          (block "PAGE" struct {
            uchar;   /* page number */
            enum { "ECU_ACCESS_NOT_ALLOWED" = 0, "ECU_ACCESS_WITHOUT_XCP_ONLY" = 1,
                   "ECU_ACCESS_WITH_XCP_ONLY" = 2, "ECU_ACCESS_DONT_CARE" = 3 };
            enum { "XCP_READ_ACCESS_NOT_ALLOWED" = 0, "XCP_READ_ACCESS_WITHOUT_ECU_ONLY" = 1,
                   "XCP_READ_ACCESS_WITH_ECU_ONLY" = 2, "XCP_READ_ACCESS_DONT_CARE" = 3 };
            enum { "XCP_WRITE_ACCESS_NOT_ALLOWED" = 0, "XCP_WRITE_ACCESS_WITHOUT_ECU_ONLY" = 1,
                   "XCP_WRITE_ACCESS_WITH_ECU_ONLY" = 2, "XCP_WRITE_ACCESS_DONT_CARE" = 3 };
            taggedstruct { "INIT_SEGMENT" uchar; };
          })*;
          (block "ADDRESS_MAPPING" struct {
            ulong;   /* source address */
            ulong;   /* destination address */
            ulong;   /* length */
          })*;
          "PGM_VERIFY" ulong;
        };
      };

      taggedstruct Common_Parameters {
        block "PROTOCOL_LAYER" struct Protocol_Layer;
        block "SEGMENT" struct Segment;
        block "DAQ" struct Daq;
        block "PAG" struct Pag;
        block "PGM" struct Pgm;
        block "DAQ_EVENT" taggedunion Daq_Event;
      };

      struct CAN_Parameters {
        uint;    /* XCP on CAN version */
        taggedstruct {
          "CAN_ID_BROADCAST" ulong;
          "CAN_ID_MASTER" ulong;
          "CAN_ID_SLAVE" ulong;
          "BAUDRATE" ulong;
          "SAMPLE_POINT" uchar;
          "SAMPLE_RATE" enum { "SINGLE" = 1, "TRIPLE" = 3 };
          "BTL_CYCLES" uchar;
          "SJW" uchar;
          "SYNC_EDGE" enum { "SINGLE" = 1, "DUAL" = 2 };
          "MAX_DLC_REQUIRED";
          "MAX_BUS_LOAD" ulong;
          "MEASUREMENT_SPLIT_ALLOWED";
          (block "DAQ_LIST_CAN_ID" struct {
            uint;    /* DAQ list number */
            taggedstruct { "VARIABLE"; "FIXED" ulong; };
          })*;
          block "CAN_FD" struct {
            taggedstruct {
              "MAX_DLC" uint;
              "CAN_FD_DATA_TRANSFER_BAUDRATE" ulong;
              "SAMPLE_POINT" uchar;
              "BTL_CYCLES" uchar;
              "SJW" uchar;
              "SYNC_EDGE" enum { "SINGLE" = 1, "DUAL" = 2 };
              "MAX_DLC_REQUIRED";
              "SECONDARY_SAMPLE_POINT" uchar;
              "TRANSCEIVER_DELAY_COMPENSATION" enum { "OFF" = 0, "ON" = 1 };
            };
          };
        };
      };

      struct UDP_IP_Parameters {
        uint;    /* XCP on UDP/IP version */
        uint;    /* port */
        taggedunion {
          "HOST_NAME" char[256];
          "ADDRESS" char[15];
          "IPV6" char[39];
        };
        taggedstruct {
          "PACKET_ALIGNMENT" enum { "PACKET_ALIGNMENT_8" = 0, "PACKET_ALIGNMENT_16" = 1,
                                    "PACKET_ALIGNMENT_32" = 2 };
        };
      };

      /* CCP description: data acquisition sources, rasters, transport. */
      taggedstruct Ccp_Description {
        (block "SOURCE" struct {
          struct {
            char[101];   /* source name */
            int;         /* scaling unit code */
            long;        /* rate in scaling units */
          };
          taggedstruct {
            "DISPLAY_IDENTIFIER" char[32];
            block "QP_BLOB" struct {
              uint;    /* DAQ list number */
              taggedstruct {
                "LENGTH" uint;
                "CAN_ID_VARIABLE";
                "CAN_ID_FIXED" ulong;
                ("RASTER" uchar)*;
                ("EXCLUSIVE" int)*;
                "REDUCTION_ALLOWED";
                "FIRST_PID" uchar;
              };
            };
          };
        })*;
        (block "RASTER" struct {
          char[101];   /* raster name */
          char[9];     /* short name */
          uchar;       /* event channel number */
          int;         /* scaling unit code */
          long;        /* rate in scaling units */
          taggedstruct { ("EXCLUSIVE" uchar)*; };
        })*;
        block "SEED_KEY" struct { char[256]; char[256]; char[256]; };
        block "CHECKSUM" struct { char[256]; };
        block "TP_BLOB" struct {
          uint;    /* CCP version */
          uint;    /* blob version */
          ulong;   /* CAN message id for the command receive object */
          ulong;   /* CAN message id for the data transmission object */
          uint;    /* station address */
          uchar;   /* byte order: 1 Motorola, 2 Intel */
          taggedstruct {
            "BAUDRATE" ulong;
            "SAMPLE_POINT" uchar;
            "SAMPLE_RATE" uchar;
            "BTL_CYCLES" uchar;
            "SJW" uchar;
            "SYNC_EDGE" enum { "SINGLE" = 0, "DUAL" = 1 };
            "DAQ_MODE" enum { "ALTERNATING" = 0, "BURST" = 1 };
            "BYTES_ONLY";
            "RESUME_SUPPORTED";
            "STORE_SUPPORTED";
            "CONSISTENCY" enum { "DAQ" = 0, "ODT" = 1 };
            "ADDRESS_EXTENSION" enum { "DAQ" = 0, "ODT" = 1 };
            block "CHECKSUM_PARAM" struct {
              uint;    /* checksum calculation type */
              ulong;   /* maximum block length */
              taggedstruct { "CHECKSUM_CALCULATION" enum { "ACTIVE_PAGE" = 0, "BIT_OR_WITH_OPT_PAGE" = 1 }; };
            };
            (block "DEFINED_PAGES" struct {
              struct {
                uint;        /* page number */
                char[101];   /* page name */
                int;         /* address extension */
                ulong;       /* base address */
                ulong;       /* length */
              };
              taggedstruct {
                "RAM"; "ROM"; "FLASH"; "EEPROM"; "RAM_INIT_BY_ECU"; "RAM_INIT_BY_TOOL";
                "AUTO_FLASH_BACK"; "FLASH_BACK"; "DEFAULT";
              };
            })*;
            ("OPTIONAL_CMD" uint)*;
          };
        };
        ("ADDR_MAPPING" struct { ulong; ulong; ulong; })*;
        ("ADDRESS_MAPPING" struct { ulong; ulong; ulong; })*;
        "DP_BLOB" struct { uint; ulong; ulong; };
        "KP_BLOB" struct { uint; ulong; ulong; taggedstruct { ("RASTER" uchar)*; }; };
      };

      block "IF_DATA" taggedunion if_data {
        "XCP" struct {
          taggedstruct Common_Parameters;
          taggedstruct {
            block "XCP_ON_CAN" struct {
              struct CAN_Parameters;
              taggedstruct Common_Parameters;   /* overrides the defaults */
            };
            block "XCP_ON_UDP_IP" struct {
              struct UDP_IP_Parameters;
              taggedstruct Common_Parameters;
            };
          };
        };
        "ASAP1B_CCP" taggedstruct Ccp_Description;
      };
"""


def generate(target, out_path, seed):
    project = "PCU_BENCH"
    module = "PCU_APP"
    directory = os.path.dirname(os.path.abspath(out_path))
    os.makedirs(directory, exist_ok=True)
    spool = Spool(directory)
    gen = Generator(target, seed, spool)
    head = gen.preamble(project, module).encode("ascii")
    closing = (NL.join(["  /end MODULE", "", "/end PROJECT", ""]) + NL).encode("ascii")
    gen.global_conversions()
    fixed = len(head) + len(closing)
    while True:
        gen.generate_component()
        # stop once the next component would overshoot by more than it undershoots
        half = spool.bytes / len(gen.components) / 2
        if fixed + spool.bytes + gen.tail_estimate() + half >= target:
            break
    gen.tail_groups(project)
    with open(out_path, "wb") as out:
        out.write(head)
        spool.copy_to(out)
        out.write(closing)
    return spool.counts, len(gen.components)


def main(argv=None):
    ap = argparse.ArgumentParser(description="Write a deterministic, realistic A2L file of about the given size.")
    ap.add_argument("--size", required=True, type=parse_size, help="target size: bytes, or with K, M or G (binary)")
    ap.add_argument("-o", "--output", required=True, help="output file")
    ap.add_argument("--seed", type=int, default=1, help="seed of the random stream (default 1)")
    ap.add_argument("-q", "--quiet", action="store_true", help="print nothing")
    args = ap.parse_args(argv)
    counts, components = generate(args.size, args.output, args.seed)
    if not args.quiet:
        size = os.path.getsize(args.output)
        total = sum(counts.values())
        print("%s: %d bytes (target %d, %+.2f%%), %d components, %d objects" %
              (args.output, size, args.size, 100.0 * (size - args.size) / args.size, components, total))
        print("  " + ", ".join("%s %d" % (k, v) for k, v in counts.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
