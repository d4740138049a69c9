#!/usr/bin/env python3
"""Two copies of kvplus.exe on one machine, each in a Wine prefix of its own.

    two_copies.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

Each prefix is a copy of the build's test prefix with the program installed in it and its
registry seeded as the first-run import leaves it (the installer's answers and an entries
list, imported by a "/r" start). From there each copy is set up as its user would, through
its windows, and the registry is only read back: the answering copy's user gives a free
loopback port in the options (calls are waited for on it), the calling copy's user gives the
entry of the other copy its address, port and unique name in the entry's properties. One pair
of prefixes serves every case that leaves both copies ended; pictures are taken under Xvfb in
prefixes of their own.
"""

import concurrent.futures
import os
import queue
import random
import re
import shutil
import socket
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kstravon", "program"))
import program_tests as program  # noqa: E402  (reads the same four first arguments)

ARTIFACTS = sys.argv[5]
PRINTED_PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "printed-pages.py")
BASE_KEY = program.BASE_KEY
ANSWER_SETTINGS_KEY = BASE_KEY + r"\Connect Settings Table\Answer Settings"
DOORMAN = "Kestravon_Doorman"
STOP_LISTENING = 0x501
WM_CLOSE = 0x10
CONNECTION_COMMAND = 0x502
DIAL = 0
DISCONNECT_REQUEST = 0x503
WM_COMMAND = 0x111
CONNECTION_CHAT = 33635  # an entry window's Connection > Chat
IDOK, IDCANCEL = 1, 2
PSM_SETCURSEL = 0x400 + 101
HIGHEST_PORT = 32767  # the highest the settings' TCP port fields take
# The windows a user sets the copies up through: the phonebook's options sheet, whose answer
# page's "Advanced..." dialog holds the port calls are waited for on; an entry's window, whose
# Properties sheet's "Address and Phone" page holds the other person's unique name and how to
# reach the other PC, and its "Advanced..." dialog the TCP port called.
PHONEBOOK = "KestravonPhonebookFrameClass"
HOW_TO_BEGIN = "title:How to Begin"
PHONEBOOK_OPTIONS = 40036
OPTIONS_SHEET = "title:Kestravon+ Options"
ANSWER_VIA_PAGE = 4
ADVANCED_ANSWER = 15050
ADVANCED_ANSWER_DIALOG = "title:Advanced Answer Via Setup"
ENTRY_PROPERTIES = 40032
ADDRESS_PAGE = 1
UNIQUE_NAME, PERMANENT_ADDRESS, ADDRESS = 15388, 15227, 15228
ADVANCED_ADDRESS = 15024
ADVANCED_ADDRESS_DIALOG = "title:Advanced Address and Phone Setup"
TCP_PORT = 15338
SETUP_ANSWERS = {
    # Answers by TCP/IP ("B"), on the permanent network ("C"), without a directory server.
    "answerer": {"Name": "Ann Answerer", "UniqueName": "ann.answers", "AnswerType": "B", "AnswerHow": "C",
                 "ILS": "", "AddNewCallers": "A"},
    "caller": {"Name": "Bob Caller", "UniqueName": "bob.calls", "AnswerType": "B", "AnswerHow": "C",
               "ILS": "", "AddNewCallers": "A"},
}


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def free_port_a_user_can_type():
    """A free loopback port the settings' TCP port fields take (they run to 32767): tried at
    random above the well-known ones, below the range the system hands out by itself."""
    rng = random.Random()
    for _ in range(200):
        port = rng.randint(20000, HIGHEST_PORT)
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
        if port not in listening_ports():
            return port
    raise RuntimeError("no free port up to %d" % HIGHEST_PORT)


def listening_ports():
    """The TCP ports something on this machine listens on (read, never connected to)."""
    ports = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as f:
                next(f)
                for line in f:
                    fields = line.split()
                    if fields[3] == "0A":  # LISTEN
                        ports.add(int(fields[1].rsplit(":", 1)[1], 16))
        except OSError:
            pass
    return ports


def wait_for(condition, seconds=30):
    end = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > end:
            return condition()
        time.sleep(0.1)
    return True


def use_virtual_screen(test, copy):
    """The copy's programs draw on a virtual screen of their own (Xvfb, ended with the test):
    the X11 driver instead of the null one, every program on one virtual desktop. The copy's
    processes are ended first."""
    xvfb = on_virtual_screen(copy)
    test.assertIsNotNone(xvfb, "Xvfb is not installed or did not start")
    test.addCleanup(xvfb.wait)
    test.addCleanup(xvfb.kill)


# What a user who never ran the program has none of: the program's keys, its key containers
# and the restart commands its tasks leave. The test prefix the copies are made from carries
# what the other test programs left there while they ran.
PROGRAM_STATE_KEYS = ("software\\morvenhal", "software\\wine\\crypto\\rsa")
RUN_ONCE_KEY = "software\\microsoft\\windows\\currentversion\\runonce"


def forget_program_state(prefix_path):
    """Removes the program's state from a prefix's user registry file, while no Wine process of
    the prefix runs: the program's keys and the key containers go, RunOnce is emptied."""
    path = os.path.join(prefix_path, "user.reg")
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        lines = f.read().split("\n")
    kept, keep_key, keep_values = [], True, True
    for line in lines:
        if line.startswith("["):
            name = program.unescape(line[1:line.rindex("]")]).lower()
            keep_key = not any(name == key or name.startswith(key + "\\") for key in PROGRAM_STATE_KEYS)
            keep_values = name != RUN_ONCE_KEY
        elif line.startswith(("@", '"', "  ")) and not keep_values:
            continue  # a value of the key, or the continued line of one
        if keep_key:
            kept.append(line)
    with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write("\n".join(kept))


class Copy(program.Prefix):
    """One copy's prefix, seeded as the first-run import leaves it."""

    SERVED_COMMANDS = frozenset((
        "wait-window", "wait-gone", "post", "send", "listening", "close-box", "message-box", "windows",
        "entry-windows", "chat-type", "chat-state", "chat-history", "control-text", "set-text", "click",
        "button-state", "status-panes", "list-view", "reg-query"))

    def __init__(self, role, entries=""):
        super().__init__()
        self.role = role
        self.empty_phonebook = not entries.strip()
        forget_program_state(self.path)
        lines = "".join('"%s"="%s"\n' % (name, value) for name, value in SETUP_ANSWERS[role].items())
        self.import_reg("[HKEY_CURRENT_USER\\" + program.SETUP_KEY + "]\n" + lines)
        if entries:
            with open(os.path.join(self.install, "entries.txt"), "w", newline="\r\n") as f:
                f.write(entries)
        process = self.start(["/r"])
        if program.wait_exit(process, 120) != 0:
            raise RuntimeError(role + ": the first-run import did not end")
        self.processes.clear()

    def query(self, key):
        """The values of a key of the current user: {name: (type, data text)}."""
        if key.isascii():
            # The probe prints them as Wine's reg does, texts in UTF-8.
            text = self.probe("reg-query", key)[1].encode("latin-1").decode("utf-8", errors="replace")
        else:
            # Output to a file, as the probe's: Wine's services, which a first program starts and
            # the kept server keeps, would hold a pipe open.
            output = os.path.join(self.work, "query-output.txt")
            self.keep_server()
            with open(output, "w") as f:
                subprocess.run(["wine", "reg", "query", "HKCU\\" + key], env=self.env, stdin=subprocess.DEVNULL,
                               stdout=f, stderr=subprocess.DEVNULL)
            with open(output, encoding="utf-8", errors="replace") as f:
                text = f.read()
        values = {}
        for line in text.splitlines():
            m = re.match(r"^\s{4}(.*?)\s{4}(REG_\w+)\s{4}(.*)$", line)
            if m:
                values[m.group(1)] = (m.group(2), m.group(3))
        return values

    def binary_records(self, key):
        """The texts of the key's binary values (the program's stored records)."""
        return [bytes.fromhex(data).decode("latin-1") for kind, data in self.query(key).values() if kind == "REG_BINARY"]

    # ---- Set up through the windows -------------------------------------------------------
    # As a user sets the program up: the registry is read back, never written. Each step is
    # required; a step that fails names the windows shown.

    def require(self, condition, what):
        if not condition:
            # The windows shown, and the message box among them (answered with OK to read it).
            raise AssertionError("%s's copy: %s; windows shown: %r; a box says: %r" % (
                self.role, what, self.probe("windows")[1], self.probe("message-box", "500")[1]))

    def click(self, window, control):
        self.require(self.probe("click", window, str(control))[0] == 0, "%s: %d clicked" % (window, control))

    def type_into(self, window, control, text):
        self.require(self.probe("set-text", window, str(control), text.encode("latin-1").hex())[0] == 0,
                     "%s: %r typed into %d" % (window, text, control))

    def button(self, window, control):
        """(checked, visible, enabled) of a button of the window, or None while it is not there."""
        code, text = self.probe("button-state", window, str(control))
        return tuple(int(v) for v in text.split()) if code == 0 and len(text.split()) == 3 else None

    def await_button(self, window, control, what, condition=lambda checked, visible, enabled: visible and enabled):
        self.require(wait_for(lambda: (lambda s: s is not None and condition(*s))(self.button(window, control)), 60),
                     "%s (%d is %r)" % (what, control, self.button(window, control)))

    def close_with(self, window, button, what):
        self.click(window, button)
        self.require(self.gone(window), what)

    def set_answer_port(self, port):
        """The user opens the phonebook (a second start hands "/b" to a copy that runs), and in
        its options sheet the answer page's "Advanced..." dialog: calls are to be waited for on
        the port; OK, OK, and the phonebook is closed. The answer settings as stored are read
        back: their socket part ("< 1 >port ,host") holds the port."""
        began = time.monotonic()
        opened = self.start(["/b"])
        self.require(self.window(PHONEBOOK), "the phonebook opens")
        if self.empty_phonebook:
            # An empty phonebook says how to begin first.
            self.require(self.window(HOW_TO_BEGIN, 60), "the empty phonebook says how to begin")
            self.close_with(HOW_TO_BEGIN, IDOK, "the box closes with OK")
        self.require(self.post(PHONEBOOK, WM_COMMAND, PHONEBOOK_OPTIONS), "the phonebook takes Options")
        self.require(self.window(OPTIONS_SHEET, 60), "the options sheet opens")
        self.require(self.probe("send", OPTIONS_SHEET, str(PSM_SETCURSEL), str(ANSWER_VIA_PAGE))[0] == 0,
                     "the options sheet shows its answer page")
        self.await_button(OPTIONS_SHEET, ADVANCED_ANSWER, "the answer page offers Advanced...")
        self.click(OPTIONS_SHEET, ADVANCED_ANSWER)
        self.require(self.window(ADVANCED_ANSWER_DIALOG, 60), "the advanced answer dialog opens")
        self.type_into(ADVANCED_ANSWER_DIALOG, TCP_PORT, str(port))
        self.close_with(ADVANCED_ANSWER_DIALOG, IDOK, "the port is taken")
        self.close_with(OPTIONS_SHEET, IDOK, "the options sheet closes with OK")
        self.require(self.post(PHONEBOOK, WM_CLOSE), "the phonebook takes its close")
        self.require(self.gone(PHONEBOOK), "the phonebook closes")
        self.require(program.wait_exit(opened, 60) == 0, "the start that opened the phonebook ends")

        if not wait_for(lambda: any(")< 1 >%d ," % port in record
                                    for record in self.binary_records(ANSWER_SETTINGS_KEY)), 30):
            raise AssertionError("%s's copy: the answer settings as stored do not wait on port %d: %r"
                                 % (self.role, port, self.binary_records(ANSWER_SETTINGS_KEY)))
        print("%s's copy: the answer port set through the options in %.1f s" % (self.role, time.monotonic() - began))

    def entry_connect_settings(self, entry):
        """The entry's stored connect settings records (texts)."""
        return self.binary_records(BASE_KEY + "\\Connect Settings Table\\" + entry)

    def calls_by_permanent_address(self, entry, port, unique_name):
        """True when the entry's stored connect settings call 127.0.0.1 on the port (any port
        for None; type 1, a permanent address), the other person known by the unique name."""
        host = "127.0.0.1"
        pattern = r"< 1 >\(1 ,1 ,[^)]*\)< 1 >%s ,\(%d ,0 ,%s\)< 1 >\(%d ,0 ,%s\)" % (
            r"\d+" if port is None else str(port), len(host), re.escape(host), len(unique_name), re.escape(unique_name))
        records = self.entry_connect_settings(entry)
        return len(records) == 1 and re.match(pattern, records[0]) is not None

    def call_by_permanent_address(self, entry, port, unique_name):
        """The user opens the entry's window and its Properties; on the "Address and Phone"
        page types the other person's unique name, chooses a permanent IP address and types
        127.0.0.1, and in the page's "Advanced..." dialog the TCP port (None: the port is left
        as it is); OK, OK, and the window is closed. The entry's connect settings as stored are
        read back. Needs no other window of the entry open."""
        began = time.monotonic()
        window = "Kestravon_Entry:" + entry
        sheet = "title:Kestravon %s Properties" % entry
        opened = self.start(["/e" + entry])
        self.require(self.window(window), "the entry's window opens")
        self.require(self.post(window, WM_COMMAND, ENTRY_PROPERTIES), "the entry's window takes Properties")
        self.require(self.window(sheet, 60), "the entry's properties open")
        self.require(self.probe("send", sheet, str(PSM_SETCURSEL), str(ADDRESS_PAGE))[0] == 0,
                     "the properties show the address page")
        self.await_button(sheet, PERMANENT_ADDRESS, "the address page offers a permanent address",
                          lambda checked, visible, enabled: visible)
        self.type_into(sheet, UNIQUE_NAME, unique_name)
        self.click(sheet, PERMANENT_ADDRESS)
        self.await_button(sheet, PERMANENT_ADDRESS, "a permanent address chosen",
                          lambda checked, visible, enabled: checked)
        self.type_into(sheet, ADDRESS, "127.0.0.1")
        if port is not None:
            self.click(sheet, ADVANCED_ADDRESS)
            self.require(self.window(ADVANCED_ADDRESS_DIALOG, 60), "the advanced address dialog opens")
            self.type_into(ADVANCED_ADDRESS_DIALOG, TCP_PORT, str(port))
            self.close_with(ADVANCED_ADDRESS_DIALOG, IDOK, "the port is taken")
        self.close_with(sheet, IDOK, "the properties close with OK")
        self.require(self.post(window, WM_CLOSE), "the entry's window takes its close")
        self.require(program.wait_exit(opened, 60) == 0, "the program ends with the entry's window")
        if not wait_for(lambda: self.calls_by_permanent_address(entry, port, unique_name), 30):
            raise AssertionError("%s's copy: the connect settings of %s as stored do not call 127.0.0.1 on port %s"
                                 " as %s: %r" % (self.role, entry, port, unique_name,
                                                 self.entry_connect_settings(entry)))
        print("%s's copy: %s's connect settings set through its properties in %.1f s"
              % (self.role, entry, time.monotonic() - began))

    def drive_files(self, wanted):
        """The paths of the files anywhere on the copy's drive whose lower-cased name `wanted`
        accepts."""
        for folder, _, files in os.walk(os.path.join(self.path, "drive_c")):
            for name in files:
                if wanted(name.lower()):
                    yield os.path.join(folder, name)

    def events(self):
        """The texts of the deliveries logs ("Deliveries.Dat") anywhere on the copy's drive."""
        found = []
        for path in self.drive_files(lambda name: name == "deliveries.dat"):
            with open(path, "rb") as f:
                found.append(f.read().decode("latin-1"))
        return "\n".join(found)

    def exceptions(self):
        """The ends of the copy's exception logs (the program's own faults, for failure messages)."""
        found = []
        for path in self.drive_files(lambda name: name.endswith(".exc")):
            with open(path, "rb") as f:
                found.append(os.path.basename(path) + ": " + f.read()[-3000:].decode("latin-1").replace("\0", ""))
        return found

    def install_printer(self):
        """The tests' file printer in the copy's prefix, its default printer (the probe installs
        it as a user's printer set-up does); each job it prints is kept in the copy's work
        folder."""
        self.printer_jobs = os.path.join(self.work, "printer-jobs")
        os.makedirs(self.printer_jobs, exist_ok=True)
        code, said = self.probe("install-printer", self.printer_jobs)
        if code != 0:
            raise RuntimeError("the test printer was not installed: " + said)

    def printed_count(self):
        """The jobs the copy's printer received."""
        folder = getattr(self, "printer_jobs", None)
        if not folder or not os.path.isdir(folder):
            return 0
        return len([name for name in os.listdir(folder) if re.fullmatch(r"job-\d{3}\.ps", name)])

    def printed(self, number, name):
        """Job number (from 1) of the copy's printer read back (printed-pages.py); its page
        pictures kept under ARTIFACTS/printing/name."""
        folder = os.path.join(ARTIFACTS, "printing", name)
        shutil.rmtree(folder, ignore_errors=True)
        source = os.path.join(self.printer_jobs, "job-%03d.ps" % number)
        result = subprocess.run([sys.executable, PRINTED_PAGES, source, folder], stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        with open(os.path.join(folder, "state")) as f:
            state = f.read().strip()
        if result.returncode != 0 or state != "done":
            raise RuntimeError("job %d was not read back: %s %s" % (number, state, result.stderr[-500:]))
        print("printed pages kept: " + folder)
        return Printed_Job(os.path.join(folder, "pages.tsv"))

    def gone(self, class_name, seconds=30):
        return self.probe("wait-gone", class_name, str(seconds * 1000))[0] == 0

    def require_call_window_gone(self, test, class_name):
        """A window answer mode opened for a call goes with the call, within 20 s. One that
        stays fails the test; it is closed first, so that both copies can still end."""
        if self.gone(class_name, 20):
            return
        self.post(class_name, WM_CLOSE)
        closed = self.gone(class_name)
        how = "closed now" if closed else "it did not close either; boxes closed now: %r" % (
            self.probe("close-box", "1000")[1],)
        test.fail("the window %s answer mode opened for a call stayed 20 s after the call ended (%s)"
                  % (class_name, how))

    def post(self, class_name, message, wparam=0, lparam=0):
        return self.probe("post", class_name, str(message), str(wparam), str(lparam))[0] == 0

    def dial_and_hold(self, entry_window):
        """The user chooses Connection > Chat in the entry's window: its chat task dials and
        holds the call until one side hangs up. A bare dial is held by nothing of its own: the
        pickup every call starts with lets it go once the other side has confirmed, unless that
        confirmation came before the pickup took its hold."""
        return self.post(entry_window, WM_COMMAND, CONNECTION_CHAT)

    def entry_windows(self):
        """The classes of the entry windows, one a line of the probe's output: an entry's name
        may hold blanks."""
        return [line for line in self.probe("entry-windows")[1].splitlines() if line]

    def listening(self):
        return self.probe("listening")[0] == 0

    def stop_answer_mode(self, test, answering, seconds=60, message=None):
        """Tells answer mode (the process `answering`) to stop listening and waits for it to end.
        A message that reached no window says whether the process had already ended."""
        if not self.post(DOORMAN, STOP_LISTENING):
            ended = answering.poll()
            if ended is not None:
                test.fail("answer mode took no stop: its process had ended (exit code %s)%s"
                          % (ended, error_output(answering)))
            test.fail("answer mode took no stop: its window is %s" % (
                "there (the probe could not reach it)" if self.window(DOORMAN, 5) else "gone, its process runs"))
        ended = program.wait_exit(answering, seconds)
        test.assertEqual(0, ended, (message or "answer mode ends well after its stop")
                         + (error_output(answering) if ended is not None else ""))


class Printed_Word:
    def __init__(self, fields):
        self.page = int(fields[1])
        self.x, self.top, self.right, self.bottom = (float(v) for v in fields[2:6])
        self.text = fields[6]
        self.ink = float(fields[7]) if len(fields) > 7 else 0.0
        self.colour = int(fields[8], 16) if len(fields) > 8 else 0


class Printed_Job:
    """A print job as printed-pages.py read it: its title, pages and words (in points from the
    paper's top left corner), and each page's lines of text."""

    def __init__(self, tsv):
        self.title, self.pages, self.words = "", 0, []
        with open(tsv, encoding="utf-8") as f:
            for line in f.read().splitlines():
                fields = line.split("\t")
                if fields[0] == "T":
                    self.title = fields[1] if len(fields) > 1 else ""
                elif fields[0] == "P":
                    self.pages = max(self.pages, int(fields[1]))
                elif fields[0] == "W":
                    self.words.append(Printed_Word(fields))

    def rows(self, page):
        """The page's rows top to bottom, each its words left to right (words whose tops lie
        within three points of each other are one row)."""
        rows = []
        for word in sorted((w for w in self.words if w.page == page), key=lambda w: w.top):
            if rows and word.top - rows[-1][0].top <= 3:
                rows[-1].append(word)
            else:
                rows.append([word])
        return [sorted(row, key=lambda w: w.x) for row in rows]

    def lines(self, page):
        return [" ".join(word.text for word in row) for row in self.rows(page)]


def error_output(process):
    """How the process ended and the end of what it wrote to its error output, for a failure's
    message. A negative exit code is a Unix signal that ended Wine's process, not a Windows
    exception."""
    code = process.returncode
    signal = "; Unix signal %d ended it" % -code if code is not None and code < 0 else ""
    tail = program.stderr_tail(process)
    return signal + ("; its error output ends:\n" + tail if tail else "; it wrote no error output")


class Tray:
    """The probe as the copy's notification area: the notifications it got, one a line."""

    def __init__(self, copy):
        copy.keep_server()
        self.process = subprocess.Popen(["wine", os.path.join(copy.work, "probe.exe"), "tray"], env=copy.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True, errors="replace")
        copy.processes.append(self.process)
        self.lines = queue.Queue()
        self.seen = []
        first = self.process.stdout.readline().strip()
        if first != "ready":
            raise RuntimeError("the probe's notification area: %r" % first)
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        with self.process.stdout:
            for line in self.process.stdout:
                self.lines.put(line.rstrip("\n"))

    def tip(self):
        """The tip shown now ("" when the icon is gone)."""
        while True:
            try:
                self.seen.append(self.lines.get_nowait())
            except queue.Empty:
                break
        shown = ""
        for line in self.seen:
            if line == "delete":
                shown = ""
            elif line.startswith(("add ", "modify ")):
                shown = line.split(" ", 1)[1]
        return shown

    def shows(self, tip, seconds=60):
        return wait_for(lambda: self.tip() == tip, seconds)

    def describe(self):
        """What the notification area got, for a failure's message."""
        ended = self.process.poll()
        return "tip %r, notifications %r; the probe that stands in for the notification area %s" % (
            self.tip(), self.seen, "runs" if ended is None else "ended with exit code %s" % ended)


def answering_copy(entries, port, role="answerer"):
    """The answering copy, its user having given the port calls are waited for on in the
    options."""
    copy = Copy(role, entries)
    try:
        copy.set_answer_port(port)
    except BaseException:
        copy.remove()
        raise
    return copy


def calling_copy(entries, entry, port, unique_name, role="caller"):
    """The calling copy, its user having told the entry to call 127.0.0.1 on the port, the
    other person known by the unique name."""
    copy = Copy(role, entries)
    try:
        copy.call_by_permanent_address(entry, port, unique_name)
    except BaseException:
        copy.remove()
        raise
    return copy


def make_copies_side_by_side(*makers):
    """The copies the makers make, made at the same time; when one fails, the others made are
    removed and the failure is raised."""
    with concurrent.futures.ThreadPoolExecutor(len(makers)) as pool:
        futures = [pool.submit(maker) for maker in makers]
        concurrent.futures.wait(futures)
    failures = [future.exception() for future in futures if future.exception()]
    for failure in failures[1:]:
        print("another copy failed too: %s" % failure)
    if failures:
        for future in futures:
            if not future.exception():
                future.result().remove()
        raise failures[0]
    return [future.result() for future in futures]


class CopiesPair(unittest.TestCase):
    """A pair of copies shared by the cases of a class; each case ends with both copies ended."""

    @classmethod
    def setUpClass(cls):
        cls.port = free_port_a_user_can_type()
        # Both copies are made and set up through their windows at the same time: most of it
        # is Wine starting in each new prefix, which waits on its own server as much as it
        # computes.
        cls.answerer, cls.caller = make_copies_side_by_side(
            lambda: answering_copy('1 Carol 0 "a second entry of the answerer"\n', cls.port),
            lambda: calling_copy('1 Ann 0 "the answerer"\n', "Ann", cls.port,
                                 SETUP_ANSWERS["answerer"]["UniqueName"]))

    @classmethod
    def tearDownClass(cls):
        for copy in (cls.answerer, cls.caller):
            copy.remove()

    def tearDown(self):
        for copy in (self.answerer, self.caller):
            copy.end_programs()
            copy.processes.clear()

    def start_answer_mode(self):
        process = self.answerer.start(["/a"])
        if not self.answerer.window(DOORMAN):
            ended = process.poll()
            boxes = self.answerer.probe("close-box", "1000")[1] if ended is None else ""
            self.fail("answer mode shows no window: %s; boxes closed now: %r%s" % (
                "its process runs" if ended is None else "its process ended (exit code %s)" % ended, boxes,
                error_output(process)))
        # The semaphore first: answer mode makes it before it listens, and a port still
        # listening may be the last answer mode's, whose socket Wine closes a moment after its
        # process has ended.
        self.assertTrue(wait_for(self.answerer.listening), "the listening semaphore is there")
        self.assertTrue(wait_for(lambda: self.port in listening_ports()),
                        "answer mode listens on the port of its answer settings")
        return process


class AnswererAlone(CopiesPair):
    """Answer mode in one copy alone: a peer of the test stands in for the calling copy.
    ANSWERER_ENTRIES is the answering copy's entries file."""

    ANSWERER_ENTRIES = ""

    @classmethod
    def setUpClass(cls):
        cls.port = free_port_a_user_can_type()
        cls.answerer = answering_copy(cls.ANSWERER_ENTRIES, cls.port)

    @classmethod
    def tearDownClass(cls):
        cls.answerer.remove()

    def tearDown(self):
        self.answerer.end_programs()
        self.answerer.processes.clear()


class TwoCopies(CopiesPair):
    def test_the_kept_probe_reads_the_registry_as_wines_reg_does(self):
        """The tests read the registry back through the kept probe; Wine's reg is what they
        were written against: both must see the same values."""
        def reg_query(key):
            output = os.path.join(self.caller.work, "reg-query.txt")
            with open(output, "w") as f:
                subprocess.run(["wine", "reg", "query", "HKCU\\" + key], env=self.caller.env,
                               stdin=subprocess.DEVNULL, stdout=f, stderr=subprocess.DEVNULL)
            with open(output, encoding="utf-8", errors="replace") as f:
                return {m.group(1): (m.group(2), m.group(3)) for m in
                        (re.match(r"^\s{4}(.*?)\s{4}(REG_\w+)\s{4}(.*)$", line) for line in f.read().splitlines())
                        if m}
        # Texts, numbers and binary records of the program's and of Wine's own keys.
        keys = (ANSWER_SETTINGS_KEY, BASE_KEY + "\\Connect Settings Table\\Ann", "Control Panel\\Desktop")
        for key in keys:
            values = self.caller.query(key)
            self.assertTrue(values, key)
            self.assertEqual(reg_query(key), values, key)
        # Every byte value in a binary value (a key of the test's own, written by Wine's reg).
        check = BASE_KEY + "\\Kept Probe Check"
        written = bytes(range(256))
        self.caller.import_reg('[HKEY_CURRENT_USER\\%s]\n"bytes"=hex:%s\n'
                               % (check, ",".join("%02x" % b for b in written)))
        self.assertEqual({"bytes": ("REG_BINARY", written.hex().upper())}, self.caller.query(check))
        self.assertEqual(reg_query(check), self.caller.query(check))

    def test_answer_mode_listens_until_told_to_stop_and_then_ends(self):
        answering = self.start_answer_mode()
        self.assertIsNone(program.wait_exit(answering, 2), "listening keeps the program")
        self.answerer.stop_answer_mode(self, answering, 30, "nothing left to keep it: it ends")
        self.assertNotIn(self.port, listening_ports())

    def test_closing_an_entry_window_leaves_answer_mode_listening(self):
        answering = self.start_answer_mode()
        # A second start hands its line to the running copy, which opens the entry's window.
        second = self.answerer.start(["/eCarol"])
        self.assertEqual(0, program.wait_exit(second, 30))
        self.assertTrue(self.answerer.window("Kestravon_Entry:Carol"))
        self.assertTrue(self.answerer.post("Kestravon_Entry:Carol", WM_CLOSE))
        self.assertTrue(self.answerer.gone("Kestravon_Entry:Carol"))
        self.assertIsNone(program.wait_exit(answering, 2))
        self.assertTrue(self.answerer.listening())
        self.assertIn(self.port, listening_ports())
        self.answerer.stop_answer_mode(self, answering, 30)

    def test_each_copy_ends_with_its_last_window_while_the_other_runs(self):
        answering = self.start_answer_mode()
        calling = self.caller.start(["/eAnn"])
        self.assertTrue(self.caller.window("Kestravon_Entry:Ann"))
        self.assertFalse(self.caller.listening(), "the caller's copy does not listen")
        self.assertTrue(self.caller.post("Kestravon_Entry:Ann", WM_CLOSE))
        self.assertEqual(0, program.wait_exit(calling, 30), "the caller ends with its window")
        self.assertIsNone(answering.poll(), "the answerer goes on")
        self.answerer.stop_answer_mode(self, answering, 30)




class Calls(CopiesPair):
    """Calls between a pair of copies of their own."""

    def call(self):
        """The caller calls and holds the call; both deliveries logs get the connection. The
        answerer's window of the caller's entry, which took the call over."""
        # Called as Calls.call(self) by cases of other classes too.
        def dial():
            self.assertTrue(self.caller.dial_and_hold("Kestravon_Entry:Ann"))
        return Calls.await_call(self, dial)

    def await_call(self, dial):
        """The call that dial() makes, as call() waits for it."""
        opened = (self.caller.events().count("Connection Opened"), self.answerer.events().count("Connection Opened"))
        dial()
        if not wait_for(lambda: self.caller.events().count("Connection Opened") > opened[0], 120):
            boxes = [copy.probe("close-box", "1000")[1] for copy in (self.caller, self.answerer)]
            self.fail("the caller's deliveries log has no connection; boxes shown: %r; caller's log: %r"
                      % (boxes, self.caller.events()[-2000:]))
        self.assertTrue(wait_for(lambda: self.answerer.events().count("Connection Opened") > opened[1], 60),
                        "so has the answerer's")
        windows = self.answerer.entry_windows()
        self.assertEqual(1, len(windows), "the answerer's window of the caller's entry: %r" % windows)
        return windows[0]

    def expect_closed(self, closed):
        for copy, before, side in ((self.caller, closed[0], "caller"), (self.answerer, closed[1], "answerer")):
            if not wait_for(lambda: copy.events().count("Connection Closed") > before, 60):
                # What held the hang-up: a box left open on either side, or how far the log got.
                boxes = [each.probe("close-box", "1000")[1] for each in (self.caller, self.answerer)]
                self.fail("the %s's deliveries log has no end of the call; boxes shown: %r; its log ends: %r;"
                          " exceptions logged: %r" % (side, boxes, copy.events().replace("\x00", "")[-1500:],
                                                      [each.exceptions() for each in (self.caller, self.answerer)]))

    def test_the_caller_dials_the_link_starts_and_either_side_hangs_up(self):
        answering = self.start_answer_mode()
        calling = self.caller.start(["/eAnn"])
        self.assertTrue(self.caller.window("Kestravon_Entry:Ann"))
        for side in ("caller", "answerer"):
            with self.subTest(hangs_up=side):
                closed = (self.caller.events().count("Connection Closed"),
                          self.answerer.events().count("Connection Closed"))
                answering_window = self.call()
                if side == "caller":
                    self.assertTrue(self.caller.post("Kestravon_Entry:Ann", DISCONNECT_REQUEST))
                else:
                    self.assertTrue(self.answerer.post(answering_window, DISCONNECT_REQUEST))
                self.expect_closed(closed)
                self.assertTrue(self.answerer.listening(), "answer mode goes on listening")
                self.assertTrue(wait_for(lambda: self.port in listening_ports()))
        self.assertTrue(self.caller.post("Kestravon_Entry:Ann", WM_CLOSE))
        self.assertEqual(0, program.wait_exit(calling, 30))
        # The window answer mode opened for the call goes with the call.
        self.answerer.require_call_window_gone(self, answering_window)
        self.answerer.stop_answer_mode(self, answering, 60)


def on_virtual_screen(copy):
    """Moves the copy from the null graphics driver to a virtual screen (Xvfb) of its own, every
    program on one 1024x768 desktop. The Xvfb process (the caller ends it), or None when Xvfb
    is not installed or did not start."""
    if not shutil.which("Xvfb"):
        return None
    copy.stop()
    user_reg = os.path.join(copy.path, "user.reg")
    with open(user_reg, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read()
    with open(user_reg, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write(text.replace('"Graphics"="null"\n', ""))
    copy.import_reg('[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\n"Desktop"="shot"\n\n'
                    '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\n"shot"="1024x768"\n')
    copy.stop()
    # Xvfb picks a free display and writes its number.
    display_file = os.path.join(copy.work, "display")
    fd = os.open(display_file, os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=(fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(fd)
    if not wait_for(lambda: os.path.getsize(display_file) > 0, 30):
        xvfb.kill()
        return None
    with open(display_file) as f:
        copy.env["DISPLAY"] = ":" + f.read().split()[0]
    os.makedirs(ARTIFACTS, exist_ok=True)
    return xvfb


def take_picture(copy, class_name, name):
    """The probe waits for the window, then pictures it into the artifacts folder. The path, or
    None when no picture was taken."""
    path = os.path.join(ARTIFACTS, name)
    if os.path.exists(path):
        os.remove(path)
    code, _ = copy.probe("picture", class_name, "Z:" + path.replace("/", "\\"))
    if code != 0:
        return None
    print("picture kept: " + path)
    return path


class Pictures(unittest.TestCase):
    """The windows on a virtual screen (Xvfb), kept in the artifacts folder."""

    def setUp(self):
        if not shutil.which("Xvfb"):
            self.skipTest("Xvfb is not installed")
        self.copy = Copy("caller", '1 Ann 0 "the answerer"\n')
        self.addCleanup(self.copy.remove)
        use_virtual_screen(self, self.copy)

    def picture(self, class_name, name):
        """The probe waits for the window, then pictures it."""
        path = os.path.join(ARTIFACTS, name)
        if os.path.exists(path):
            os.remove(path)
        code, _ = self.copy.probe("picture", class_name, "Z:" + path.replace("/", "\\"))
        self.assertEqual(0, code, "no picture of " + class_name)
        print("picture kept: " + path)

    def test_the_entry_window(self):
        self.copy.start(["/eAnn"])
        self.picture("Kestravon_Entry:Ann", "kvplus-entry-window.bmp")

    def test_answer_modes_tray_menu(self):
        self.copy.start(["/t", "/m"])
        self.picture("#32768", "kvplus-tray-menu.bmp")

    def test_a_delivery_to_an_entry_without_an_address_asks_for_it_and_cancel_keeps_the_files(self):
        import two_copies_delivery as delivery  # the send queue's file form
        outbox = self.copy.unix(delivery.OUTBOX)
        os.makedirs(outbox, exist_ok=True)
        with open(os.path.join(outbox, "for ann.txt"), "wb") as f:
            f.write(b"a letter for Ann\r\n")
        queued = [(delivery.OUTBOX + "\\for ann.txt", delivery.QUEUE_WAITING)]
        queue_path = os.path.join(self.copy.unix(program.INSTALL_DIR), "SndQ_Ann.Dat")
        with open(queue_path, "wb") as f:
            f.write(delivery.queue_file_bytes(queued))
        process = self.copy.start(["/eAnn"])
        self.assertTrue(self.copy.window("Kestravon_Entry:Ann"), "the entry's window opens")
        # The entry came from the installer's list: it has no address to call.
        self.assertTrue(self.copy.post("Kestravon_Entry:Ann", delivery.WM_COMMAND, delivery.DELIVER_NOW))
        dialog = "title:Address and Phone"
        self.assertTrue(self.copy.window(dialog, 60), "the connect settings are asked for")
        # The dialog says what is missing as it opens, in a box of its own over it.
        # (Hidden dialogs of the connection bear that caption too: the box is the shown one.)
        self.assertTrue(wait_for(lambda: "#32770|Kestravon" in self.copy.probe("windows")[1].splitlines(), 60),
                        "the dialog says what it needs")
        code, said = self.copy.probe("message-box", "10000")
        self.assertEqual(0, code, "the box is answered")
        self.assertIn("you must provide their unique name and the necessary address information", said)
        self.picture(dialog, "kvplus-connect-settings-asked.bmp")
        self.assertTrue(self.copy.post(dialog, delivery.WM_COMMAND, 2), "Cancel")
        self.assertTrue(self.copy.gone(dialog, 30), "the dialog closes with Cancel; shown: %r"
                        % self.copy.probe("windows")[1])
        with open(queue_path, "rb") as f:
            self.assertEqual(queued, delivery.parse_queue(f.read()), "the files stay queued")
        self.assertIn("Kestravon_Entry:Ann", self.copy.entry_windows(), "the entry's window stays")
        self.assertTrue(self.copy.post("Kestravon_Entry:Ann", WM_CLOSE))
        self.assertEqual(0, program.wait_exit(process, 60), "the program ends with its window")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
