#!/usr/bin/env python3
"""Hostile callers against a copy of kvplus.exe in answer mode, each followed by a caller that
must still get through: a peer written from the wire format alone (wire_peer.py).

    two_copies_hostile_callers.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

- a unique name holding a NUL: that call ends without an answer, no box opens, nothing is made;
- a unique name that is the NAME of an entry of someone else: the caller gets an entry of its
  own, the other entry's records stay as they were;
- many callers that connect and say nothing: beyond the answerer's cap the oldest are let go
  at once (not after the wait of a read), and the next caller gets through;
- callers named like what the program keeps of its own (its answer settings' record, answer
  mode's window, the entry window's helper windows): each gets an entry of that name, the
  answer settings stay as they were, and answer mode, started again, listens where it did and
  lets the next caller through;
- a new caller that cannot meet the method the properties for new entries demand (the user
  chose a password there through the phonebook's windows; the peer offers its unique name):
  it reads the answerer's method and the call ends, and nothing is kept of it (no entry, no
  settings under its name, no entry files, no entry window).
"""

import os
import select
import socket
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as pair  # noqa: E402  (reads the same five first arguments)
import wire_peer  # noqa: E402

program = pair.program
ANSWERER = pair.SETUP_ANSWERS["answerer"]["UniqueName"]
ENTRY_TABLE_KEY = program.BASE_KEY + "\\Kestravon Entry Table"
# The answerer's own entry of someone else, and the tables that hold its records.
OTHER = "Carol"
OTHER_RECORD_KEYS = [program.BASE_KEY + "\\" + table + "\\" + OTHER
                     for table in ("Connect Settings Table", "Security Settings Table")]
# Names of the program's own: the answer settings' table, answer mode's window, helper windows.
OWN_NAMES = ("Answer Settings", "Doorman", "Entry_Notes")
# The text of a connect settings record begins with the calling-side flag: 0 for answer mode's.
ANSWER_RECORD_HEAD = "< 1 >(0 ,"
# How many callers may wait in the handshake at once (the answerer's cap), and how many stall.
CAP = 16
STALLED = 40


def init_data(caller, callee):
    return (b"1 ," + wire_peer.string("Kestravon") + b" ," + wire_peer.string(caller) + b" ," +
            wire_peer.string(callee) + b" ,")


def connect_and_read_banner(port):
    sock = socket.create_connection(("127.0.0.1", port), 30)
    sock.settimeout(30)
    got = b""
    while wire_peer.BANNER not in got:
        chunk = sock.recv(256)
        if not chunk:
            raise wire_peer.WireError("closed before the banner: %r" % got)
        got += chunk
    return sock


def closed_by_the_other_end(sock):
    """True when the other end closed or broke off the connection (read without waiting)."""
    readable, _, _ = select.select([sock], [], [], 0)
    if not readable:
        return False
    try:
        return sock.recv(256) == b""
    except OSError:
        return True


class HostileCallers(pair.AnswererAlone):
    ANSWERER_ENTRIES = '1 %s 0 "an entry of the answerer"\n' % OTHER

    def entry_names(self):
        return sorted(name for name in self.answerer.query(ENTRY_TABLE_KEY) if name != "(Default)")

    def call_gets_through(self, unique_name):
        """A caller of that unique name is answered, authenticated and linked; then it hangs up
        and the answerer logs the end of the call."""
        opened = self.answerer.events().count("Connection Opened")
        peer = wire_peer.WirePeer.call(self.port, unique_name, ANSWERER)
        self.addCleanup(peer.hang_up)
        self.assertTrue(pair.wait_for(lambda: self.answerer.events().count("Connection Opened") > opened, 60),
                        "the answerer logs the call")
        closed = self.answerer.events().count("Connection Closed")
        peer.hang_up()
        self.assertTrue(pair.wait_for(lambda: self.answerer.events().count("Connection Closed") > closed, 30),
                        "the answerer logs the end of the call")

    def answer_records(self):
        """The texts of the answer settings' records (calling-side flag 0)."""
        texts = []
        for kind, data in self.answerer.query(pair.ANSWER_SETTINGS_KEY).values():
            if kind == "REG_BINARY":
                text = bytes.fromhex(data).decode("latin-1")
                if text.startswith(ANSWER_RECORD_HEAD):
                    texts.append(text)
        return texts

    def end_answer_mode(self, answering):
        # One class a line: an entry's name may hold blanks ("Carol (2)").
        for window in self.answerer.probe("entry-windows")[1].splitlines():
            self.answerer.post(window, pair.WM_CLOSE)
            self.answerer.probe("close-box", "2000")
        self.answerer.stop_answer_mode(self, answering, 60)

    def test_a_name_holding_a_nul_ends_that_call_only(self):
        answering = self.start_answer_mode()
        names = self.entry_names()
        sock = connect_and_read_banner(self.port)
        self.addCleanup(sock.close)
        sock.sendall(init_data(b"nul\x00name", ANSWERER))
        answered = b""
        while True:
            chunk = sock.recv(256)
            if not chunk:
                break
            answered += chunk
        self.assertEqual(b"", answered, "no answer, then the end of the call")
        self.assertNotEqual(0, self.answerer.probe("close-box", "3000")[0], "no box opened")
        self.assertEqual(names, self.entry_names(), "nothing made")
        self.call_gets_through("wire.peer")
        self.end_answer_mode(answering)

    def test_a_caller_named_like_an_entry_gets_an_entry_of_its_own(self):
        answering = self.start_answer_mode()
        before = [self.answerer.query(key) for key in OTHER_RECORD_KEYS]
        before_entry = self.answerer.query(ENTRY_TABLE_KEY)[OTHER]
        self.assertTrue(all(before), "the other entry's records are there: %r" % before)
        self.call_gets_through(OTHER)
        self.assertIn(OTHER + " (2)", self.entry_names())
        self.assertEqual(before, [self.answerer.query(key) for key in OTHER_RECORD_KEYS],
                         "the other entry's settings are as they were")
        self.assertEqual(before_entry, self.answerer.query(ENTRY_TABLE_KEY)[OTHER])
        self.end_answer_mode(answering)

    def test_callers_named_like_the_programs_own_records_and_windows_leave_answer_mode_as_it_was(self):
        answering = self.start_answer_mode()
        before = self.answer_records()
        self.assertEqual(1, len(before), "one answer settings record: %r" % before)
        for name in OWN_NAMES:
            with self.subTest(name=name):
                self.call_gets_through(name)
                self.assertIn(name, self.entry_names())
                self.assertEqual(before, self.answer_records(), "the answer settings are as they were")
        self.end_answer_mode(answering)
        # Started again, answer mode reads its settings: it listens on their port, asks nothing.
        answering = self.start_answer_mode()
        self.assertNotEqual(0, self.answerer.probe("close-box", "2000")[0], "no box opened")
        self.call_gets_through("wire.peer")
        self.call_gets_through("Doorman")
        self.end_answer_mode(answering)
        self.assertEqual(before, self.answer_records())

    def test_callers_beyond_the_cap_are_let_go_and_the_next_gets_through(self):
        answering = self.start_answer_mode()
        stalled = []
        start = time.monotonic()
        for _ in range(STALLED):
            stalled.append(connect_and_read_banner(self.port))
            self.addCleanup(stalled[-1].close)
        # Each read of the handshake waits 45 s from the first call on: what ends before is the
        # cap's doing.
        ended = set()
        while time.monotonic() - start < 40 and len(ended) < STALLED - CAP:
            ended.update(i for i, sock in enumerate(stalled) if i not in ended and closed_by_the_other_end(sock))
            time.sleep(0.2)
        # The first ones came first.
        self.assertTrue(set(range(STALLED - CAP)) <= ended, "the oldest beyond the cap are let go: %r" % sorted(ended))
        self.call_gets_through("wire.peer")
        # The callers still waiting hang up: their handshakes end with them.
        for sock in stalled:
            sock.close()
        self.end_answer_mode(answering)


# The phonebook, its command that opens the properties for new entries, and their security
# page's controls.
PHONEBOOK = "KestravonPhonebookFrameClass"
NEW_ENTRY_DEFAULTS = 40034
NEW_ENTRY_PROPERTIES = "title:Properties for New Entries"
PSM_SETCURSEL = 0x465
SIMPLE_PASSWORD, PASSWORD, PASSWORD_CONFIRM = 15343, 15312, 15317
IDOK = 1
WM_COMMAND = 0x111


class CallersTheTemplateRefuses(pair.AnswererAlone):
    ANSWERER_ENTRIES = '1 %s 0 "an entry of the answerer"\n' % OTHER
    entry_names = HostileCallers.entry_names

    def button_visible(self, window, control):
        code, text = self.answerer.probe("button-state", window, str(control))
        return code == 0 and len(text.split()) == 3 and text.split()[1] == "1"

    def demand_a_password_of_new_callers(self):
        """Through the phonebook: File > Properties for New Entries..., the security page,
        "Simple password exchange" with a password typed twice, OK."""
        self.assertEqual(0, program.wait_exit(self.answerer.start(["/b"]), 30))
        self.assertTrue(self.answerer.window(PHONEBOOK, 60), "the phonebook opens")
        self.answerer.probe("close-box", "5000")  # an empty phonebook's "How to Begin"
        self.assertTrue(self.answerer.post(PHONEBOOK, WM_COMMAND, NEW_ENTRY_DEFAULTS))
        self.assertTrue(self.answerer.window(NEW_ENTRY_PROPERTIES, 60), "the properties for new entries open")
        # The security page is the last: the pages are tried in turn until its methods show.
        for page in range(12):
            self.answerer.probe("send", NEW_ENTRY_PROPERTIES, str(PSM_SETCURSEL), str(page))
            if pair.wait_for(lambda: self.button_visible(NEW_ENTRY_PROPERTIES, SIMPLE_PASSWORD), 2):
                break
        self.assertTrue(self.button_visible(NEW_ENTRY_PROPERTIES, SIMPLE_PASSWORD), "the security page shows")
        self.assertEqual(0, self.answerer.probe("click", NEW_ENTRY_PROPERTIES, str(SIMPLE_PASSWORD))[0])
        self.assertTrue(pair.wait_for(lambda: self.answerer.probe(
            "button-state", NEW_ENTRY_PROPERTIES, str(SIMPLE_PASSWORD))[1].split()[:1] == ["1"], 10))
        for control in (PASSWORD, PASSWORD_CONFIRM):
            self.assertEqual(0, self.answerer.probe("set-text", NEW_ENTRY_PROPERTIES, str(control),
                                                    b"new callers' secret".hex())[0])
        self.assertEqual(0, self.answerer.probe("click", NEW_ENTRY_PROPERTIES, str(IDOK))[0])
        self.assertTrue(self.answerer.gone(NEW_ENTRY_PROPERTIES), "the properties close with OK; shown: %r"
                        % (self.answerer.probe("windows")[1] + self.answerer.probe("message-box", "500")[1]))
        self.assertTrue(self.answerer.post(PHONEBOOK, pair.WM_CLOSE))
        self.assertTrue(self.answerer.gone(PHONEBOOK))

    def kept_of(self, name):
        """What the answerer keeps under a name: keys and values of the program's registry
        named by it, and entry files anywhere on the drive."""
        output = os.path.join(self.answerer.work, "query-all.txt")
        self.answerer.keep_server()
        with open(output, "w") as f:
            subprocess.run(["wine", "reg", "query", "HKCU\\" + program.BASE_KEY, "/s"], env=self.answerer.env,
                           stdin=subprocess.DEVNULL, stdout=f, stderr=subprocess.DEVNULL)
        with open(output, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        self.assertTrue(any(line.startswith("HKEY") for line in lines), "the program's keys were read")
        kept = [line for line in lines
                if (line.startswith("HKEY") and "\\" + name.lower() in line.lower())
                or line.strip().lower().startswith(name.lower())]
        for folder, _, files in os.walk(os.path.join(self.answerer.path, "drive_c")):
            kept += [os.path.join(folder, f) for f in files if f.lower().startswith(name.lower())]
        return kept

    def test_a_new_caller_that_cannot_meet_the_method_leaves_nothing(self):
        answering = self.start_answer_mode()
        self.demand_a_password_of_new_callers()
        caller = "zed.newcomer"
        with self.assertRaisesRegex(wire_peer.WireError, "method 1"):
            peer = wire_peer.WirePeer.call(self.port, caller, ANSWERER)
            self.addCleanup(peer.hang_up)
        self.assertEqual([OTHER], self.entry_names(), "no entry was made")
        self.assertEqual([], self.kept_of(caller), "nothing is kept under the caller's name")
        self.assertEqual([], self.answerer.entry_windows(), "no entry window opened")
        self.assertNotEqual(0, self.answerer.probe("close-box", "2000")[0], "no box opened")
        self.assertTrue(self.answerer.listening(), "answer mode goes on listening")
        # A caller that meets the method with a wrong password leaves nothing either.
        with self.assertRaisesRegex(wire_peer.WireError, "passwords differ"):
            peer = wire_peer.WirePeer.call(self.port, caller, ANSWERER, method=1, password="a guess")
            self.addCleanup(peer.hang_up)
        self.assertEqual([OTHER], self.entry_names(), "no entry was made for a wrong password")
        self.assertEqual([], self.kept_of(caller), "nothing is kept under the caller's name")
        self.assertEqual([], self.answerer.entry_windows(), "no entry window opened")
        self.assertNotEqual(0, self.answerer.probe("close-box", "2000")[0], "no box opened")
        # The password admits the caller: its entry is made.
        peer = wire_peer.WirePeer.call(self.port, caller, ANSWERER, method=1, password="new callers' secret")
        peer.hang_up()
        self.assertEqual(sorted([OTHER, caller]), sorted(self.entry_names()), "the caller's entry was made")
        self.assertTrue(self.answerer.listening(), "answer mode goes on listening")
        self.answerer.stop_answer_mode(self, answering, 60)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
