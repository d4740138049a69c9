#!/usr/bin/env python3
"""Two copies of kvplus.exe calling each other by modem, over the modem simulator.

    two_copies_modem.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

The environment names the telephony layer (KV_TAPI_DLL, put beside the program and loaded in
place of Wine's) and the simulator (KV_MODEM_SIMULATOR). One simulator serves both copies:
its modem A is a COM port of the caller's prefix, its modem B one of the answerer's, and each
prefix lists its one modem as the telephony layer's line. The caller's entry calls modem B's
number; the answerer waits on modem B.

The helpers here (the connect settings record, the modem lines) serve two_copies_directory.py
too.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as harness  # noqa: E402  (reads the same five first arguments)

program = harness.program
TAPI_DLL = os.environ.get("KV_TAPI_DLL", "")
SIMULATOR = os.environ.get("KV_MODEM_SIMULATOR", "")
TELEPHONY_KEY = r"Software\Morvenhal\Telephony"
NUMBERS = ("5550001", "5550002")
LINE_IDS = (0x100, 0x101)
GUARD_SECONDS = 0.2


# ---- The connect settings record, as the program stores it ------------------------------------

class Record_Reader:
    def __init__(self, text):
        self.text = text
        self.at = 0

    def literal(self, expected):
        if not self.text.startswith(expected, self.at):
            raise ValueError("expected %r at %d of %r" % (expected, self.at, self.text))
        self.at += len(expected)

    def number(self):
        m = re.compile(r"\d+").match(self.text, self.at)
        if not m:
            raise ValueError("expected a number at %d of %r" % (self.at, self.text))
        self.at = m.end()
        return int(m.group(0))

    def string(self):
        """A text: (length ,kind ,characters)."""
        self.literal("(")
        length = self.number()
        self.literal(" ,")
        kind = self.number()
        self.literal(" ,")
        value = self.text[self.at:self.at + length]
        self.at += length
        self.literal(")")
        return (kind, value)


def write_string(value):
    kind, text = value
    return "(%d ,%d ,%s)" % (len(text), kind, text)


def text(value):
    return (0, value)


MODEM_FIELDS = ("country_id", "country_code", "country_text", "area_code", "phone", "device", "line_id", "rules")


def read_modem(reader):
    reader.literal("< 1 >")
    modem = {}
    for index, field in enumerate(MODEM_FIELDS):
        if index:
            reader.literal(" ,")
        modem[field] = reader.string() if field in ("country_text", "area_code", "phone", "device") else reader.number()
    return modem


def write_modem(modem):
    return "< 1 >" + " ,".join(write_string(modem[f]) if isinstance(modem[f], tuple) else str(modem[f])
                               for f in MODEM_FIELDS)


def modem_line(line_id, name, country_code=0, area_code="", phone=""):
    return {"country_id": country_code, "country_code": country_code, "country_text": text(""),
            "area_code": text(area_code), "phone": text(phone), "device": text(name), "line_id": line_id, "rules": 0}


FLAG_FIELDS = ("calling", "type", "answer_via", "network_mode", "skiffline", "first_modem")


def read_connect(record):
    """The fields of a connect settings record's text (see the record's Write)."""
    reader = Record_Reader(record)
    reader.literal("< 1 >(")
    fields = {}
    for index, name in enumerate(FLAG_FIELDS):
        if index:
            reader.literal(" ,")
        fields[name] = reader.number()
    reader.literal(")< 1 >")
    fields["port"] = reader.number()
    reader.literal(" ,")
    fields["host"] = reader.string()
    reader.literal("< 1 >")
    fields["user"] = reader.string()
    reader.literal(" ,")
    fields["server"] = reader.string()
    fields["modem"] = read_modem(reader)
    reader.literal(" ,")
    count = reader.number()
    fields["lines"] = [read_modem(reader) for _ in range(count)]
    fields["end"] = record[reader.at:]
    return fields


def write_connect(fields):
    return ("< 1 >(" + " ,".join(str(fields[name]) for name in FLAG_FIELDS) + ")< 1 >%d ," % fields["port"]
            + write_string(fields["host"]) + "< 1 >" + write_string(fields["user"]) + " ,"
            + write_string(fields["server"]) + write_modem(fields["modem"]) + " ,%d" % len(fields["lines"])
            + "".join(write_modem(line) for line in fields["lines"]) + fields["end"])


def change_connect_settings(copy, qualifier, change):
    """Reads the copy's one connect settings record under the qualifier, lets change edit its
    fields, and stores it back. The fields as stored."""
    key = harness.BASE_KEY + "\\Connect Settings Table\\" + qualifier
    records = [(name, data) for name, (kind, data) in copy.query(key).items() if kind == "REG_BINARY"]
    for name, data in records:
        record = bytes.fromhex(data).decode("latin-1")
        try:
            fields = read_connect(record)
        except ValueError:
            continue
        change(fields)
        subprocess.run(["wine", "reg", "add", "HKCU\\" + key, "/v", name, "/t", "REG_BINARY",
                        "/d", write_connect(fields).encode("latin-1").hex(), "/f"], env=copy.env, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return fields
    raise RuntimeError("no connect settings under %s: %r" % (qualifier, records))


def connect_settings(copy, qualifier):
    key = harness.BASE_KEY + "\\Connect Settings Table\\" + qualifier
    for name, (kind, data) in copy.query(key).items():
        if kind == "REG_BINARY":
            try:
                return read_connect(bytes.fromhex(data).decode("latin-1"))
            except ValueError:
                continue
    return None


# ---- The modem simulator and the telephony layer ----------------------------------------------

class Simulator:
    """modem-simulator.py for two prefixes: its COM ports are made in the first prefix, and the
    second prefix gets its own mapping of modem B's port."""

    def __init__(self, first, second=None):
        self.folder = tempfile.mkdtemp(prefix="kv-modems-", dir=first.work)
        env = dict(first.env)
        self.process = subprocess.Popen(
            [sys.executable, SIMULATOR, self.folder, "--lifetime", "600", "--ring-interval", "0.25",
             "--ring-limit", "8", "--guard", str(GUARD_SECONDS), "--dial-delay", "0.1", "--connect-delay", "0.1"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        state = os.path.join(self.folder, "state")
        if not harness.wait_for(lambda: os.path.exists(state), 30):
            raise RuntimeError("the modem simulator did not report")
        with open(state) as f:
            words = f.read().split()
        if words[:1] != ["ready"]:
            raise RuntimeError("the modem simulator: " + " ".join(words))
        self.ports = [int(words[1]), int(words[2])]
        self.extra_links = []
        if second is not None:
            devices = os.path.join(second.path, "dosdevices")
            link = os.path.join(devices, "com%d" % self.ports[1])
            if os.path.lexists(link):
                os.remove(link)
            os.symlink(os.path.join(self.folder, "portB"), link)
            self.extra_links.append(link)

    def port_name(self, modem):
        return "COM%d" % self.ports[modem]

    def carrier_file(self, modem):
        return "Z:" + os.path.join(self.folder, "carrier" + "AB"[modem]).replace("/", "\\")

    def log(self):
        try:
            with open(os.path.join(self.folder, "log")) as f:
                return f.read()
        except OSError:
            return ""

    def stop(self):
        with open(os.path.join(self.folder, "stop"), "w") as f:
            f.write("stop\n")
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
        for link in self.extra_links:
            if os.path.lexists(link):
                os.remove(link)


def install_modem(copy, simulator, modem):
    """The copy's telephony layer (beside the program, loaded in place of Wine's) with one line:
    the simulator's modem (0 A, 1 B)."""
    shutil.copy(TAPI_DLL, os.path.join(copy.install, "TAPI32.dll"))
    overrides = copy.env.get("WINEDLLOVERRIDES", "")
    if "tapi32" not in overrides:
        copy.env["WINEDLLOVERRIDES"] = (overrides + ";" if overrides else "") + "tapi32=n,b"
    line = "[HKEY_LOCAL_MACHINE\\%s\\Lines\\0]\n" % TELEPHONY_KEY
    line += '"Name"="Test modem %s"\n"Port"="%s"\n' % ("AB"[modem], simulator.port_name(modem))
    line += '"Line ID"=dword:%08x\n' % LINE_IDS[modem]
    line += '"Guard Time"=dword:%08x\n"Connect Time"=dword:%08x\n' % (int(GUARD_SECONDS * 1000) + 50, 15000)
    line += '"Carrier File"="%s"\n\n' % simulator.carrier_file(modem).replace("\\", "\\\\")
    line += "[HKEY_LOCAL_MACHINE\\%s\\Location]\n\"Country ID\"=dword:00000001\n\"Area Code\"=\"555\"\n" % TELEPHONY_KEY
    copy.import_reg(line)


def call_by_modem(copy, entry, number, unique_name):
    """The entry's connect settings call the number with modem A (type 2)."""
    def change(fields):
        fields["type"] = 2
        fields["skiffline"] = 0
        fields["first_modem"] = 0
        fields["user"] = text(unique_name)
        fields["modem"] = modem_line(LINE_IDS[0], "Test modem A", 1, "555", number)
    change_connect_settings(copy, entry, change)


def answer_by_modem(copy):
    """The answer settings answer by modem only; the modems to wait on are settled when answer
    mode starts listening."""
    def change(fields):
        fields["answer_via"] = 0
        fields["lines"] = []
    change_connect_settings(copy, "Answer Settings", change)


# ---- The cases ---------------------------------------------------------------------------------

class ModemCalls(harness.CopiesPair):
    """The caller dials modem B from modem A; answer mode waits on modem B."""

    @classmethod
    def setUpClass(cls):
        if not (TAPI_DLL and SIMULATOR):
            raise unittest.SkipTest("KV_TAPI_DLL and KV_MODEM_SIMULATOR name the telephony layer and the simulator")
        cls.port = harness.free_port()
        cls.answerer = harness.Copy("answerer", '1 Carol 0 "a second entry of the answerer"\n')
        cls.caller = harness.Copy("caller", '1 Ann 0 "the answerer"\n')
        cls.simulator = Simulator(cls.caller, cls.answerer)
        install_modem(cls.caller, cls.simulator, 0)
        install_modem(cls.answerer, cls.simulator, 1)
        answer_by_modem(cls.answerer)
        call_by_modem(cls.caller, "Ann", NUMBERS[1], harness.SETUP_ANSWERS["answerer"]["UniqueName"])

    @classmethod
    def tearDownClass(cls):
        # The simulator's folder lies in the caller's: it goes first.
        cls.simulator.stop()
        super().tearDownClass()

    def start_answer_mode_on_the_modem(self):
        process = self.answerer.start(["/a"])
        self.assertTrue(self.answerer.window(harness.DOORMAN))
        self.assertTrue(harness.wait_for(self.answerer.listening, 60), "the listening semaphore is there")
        # Listening settled the one modem present as the one to wait on.
        self.assertTrue(harness.wait_for(lambda: "B< " in self.simulator.log(), 60),
                        "answer mode opened modem B: %r" % self.simulator.log())
        return process

    def call(self, opened):
        self.assertTrue(self.caller.dial_and_hold("Kestravon_Entry:Ann"))
        if not harness.wait_for(lambda: self.caller.events().count("Connection Opened") > opened[0], 180):
            boxes = [copy.probe("close-box", "1000")[1] for copy in (self.caller, self.answerer)]
            self.fail("the caller's deliveries log has no connection; boxes shown: %r; modems: %s"
                      % (boxes, self.simulator.log()[-3000:]))
        self.assertTrue(harness.wait_for(lambda: self.answerer.events().count("Connection Opened") > opened[1], 60),
                        "so has the answerer's")
        windows = self.answerer.entry_windows()
        self.assertEqual(1, len(windows), "the answerer's window of the caller's entry: %r" % windows)
        return windows[0]

    def test_the_caller_dials_by_modem_the_link_starts_and_either_side_hangs_up(self):
        answering = self.start_answer_mode_on_the_modem()
        stored = connect_settings(self.answerer, "Answer Settings")
        self.assertEqual([LINE_IDS[1]], [line["line_id"] for line in stored["lines"]])
        calling = self.caller.start(["/eAnn"])
        self.assertTrue(self.caller.window("Kestravon_Entry:Ann"))
        answering_window = None
        for side in ("caller", "answerer"):
            with self.subTest(hangs_up=side):
                opened = (self.caller.events().count("Connection Opened"),
                          self.answerer.events().count("Connection Opened"))
                closed = (self.caller.events().count("Connection Closed"),
                          self.answerer.events().count("Connection Closed"))
                calls = self.simulator.log().count("connected (loss")
                answering_window = self.call(opened)
                log = self.simulator.log()
                self.assertRegex(log, r"A dials \d*%s \(connect\)" % NUMBERS[1], "the caller dialled modem B's number")
                self.assertEqual(calls + 1, log.count("connected (loss"), "the simulator carried one more call")
                if side == "caller":
                    self.assertTrue(self.caller.post("Kestravon_Entry:Ann", harness.DISCONNECT_REQUEST))
                else:
                    self.assertTrue(self.answerer.post(answering_window, harness.DISCONNECT_REQUEST))
                self.assertTrue(harness.wait_for(
                    lambda: self.caller.events().count("Connection Closed") > closed[0], 90),
                    "the caller's log: %r" % self.caller.events()[-1000:])
                self.assertTrue(harness.wait_for(
                    lambda: self.answerer.events().count("Connection Closed") > closed[1], 90),
                    "the answerer's log: %r" % self.answerer.events()[-1000:])
                self.assertTrue(harness.wait_for(lambda: "call ended" in self.simulator.log()[len(log):], 60),
                                "the line went down: %s" % self.simulator.log()[-2000:])
                self.assertTrue(self.answerer.listening(), "answer mode goes on waiting for calls")
        self.assertTrue(self.caller.post("Kestravon_Entry:Ann", harness.WM_CLOSE))
        self.assertEqual(0, program.wait_exit(calling, 60))
        # The window answer mode opened for the call goes with the call.
        self.assertTrue(self.answerer.gone(answering_window))
        self.answerer.stop_answer_mode(self, answering, 60)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
