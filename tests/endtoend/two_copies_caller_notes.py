#!/usr/bin/env python3
"""New callers in a row, each sending a cover note, against a copy of kvplus.exe in answer mode:
a peer written from the wire format alone (wire_peer.py) stands in for each caller.

    two_copies_caller_notes.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

Each note is stored in the receive folder and confirmed; the notes are shown in the program's
own note dialog ("Cover Note from " and the caller's entry), one at a time: the others wait
until the open one is closed, then one of them shows, and so on. Nothing opens the stored notes
in another program.
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as pair  # noqa: E402  (reads the same five first arguments)
import wire_peer  # noqa: E402

program = pair.program
ANSWERER = pair.SETUP_ANSWERS["answerer"]["UniqueName"]
RECEIVE_FOLDER = r"C:\Kestravon Deliveries"
CALLERS = ["note.caller%d" % n for n in range(1, 6)]
WM_COMMAND = 0x111
IDOK = 1


def note_dialog(caller):
    return "title:Cover Note from " + caller


def rtf(words):
    return b"{\\rtf1\\ansi " + words.encode("latin-1") + b"\\par }"


def processes_holding(text):
    """The command lines of the machine's processes that name the text."""
    out = subprocess.run(["ps", "-eo", "args"], stdout=subprocess.PIPE, text=True, errors="replace").stdout
    return [line for line in out.splitlines() if text in line and "ps -eo" not in line]


class CallerNotes(pair.AnswererAlone):
    def stored(self, caller):
        path = os.path.join(self.answerer.unix(RECEIVE_FOLDER), "Note From %s.rtf" % caller)
        return os.path.exists(path)

    def open_notes(self, callers):
        """Those of the callers whose note dialog is open now."""
        return [c for c in callers if self.answerer.probe("wait-window", note_dialog(c), "0")[0] == 0]

    def test_notes_of_callers_in_a_row_show_in_the_note_dialog_one_at_a_time(self):
        answering = self.start_answer_mode()
        for number, caller in enumerate(CALLERS, 1):
            with self.subTest(caller=caller):
                opened = self.answerer.events().count("Connection Opened")
                peer = wire_peer.WirePeer.call(self.port, caller, ANSWERER)
                self.addCleanup(peer.hang_up)
                self.assertTrue(pair.wait_for(lambda: self.answerer.events().count("Connection Opened") > opened, 60),
                                "the answerer logs the call")
                peer.send_note(rtf("Note number %d" % number), task_id=40 + number)
                self.assertEqual(40 + number, peer.note_confirmation(), "the answerer confirms the note")
                self.assertTrue(pair.wait_for(lambda: self.stored(caller), 30), "the note is stored")
                closed = self.answerer.events().count("Connection Closed")
                peer.hang_up()
                self.assertTrue(pair.wait_for(lambda: self.answerer.events().count("Connection Closed") > closed, 30),
                                "the answerer logs the end of the call")
        # The first note is open; the others wait for it.
        self.assertTrue(self.answerer.window(note_dialog(CALLERS[0]), 30), "the first note shows")
        self.assertEqual([CALLERS[0]], self.open_notes(CALLERS))
        self.assertEqual([], processes_holding("Note From "), "no other program opened a note")
        # Each closed note lets one of the waiting ones show, and only one.
        shown, waiting = CALLERS[0], CALLERS[1:]
        while shown:
            self.assertTrue(self.answerer.post(note_dialog(shown), WM_COMMAND, IDOK))
            self.assertTrue(self.answerer.gone(note_dialog(shown), 30), "%s's note closes" % shown)
            opened = []
            if waiting:
                self.assertTrue(pair.wait_for(lambda: opened.extend(self.open_notes(waiting)) or opened, 30),
                                "one of %r follows" % waiting)
                self.assertEqual(1, len(opened), "one note at a time: %r" % opened)
                waiting.remove(opened[0])
            shown = opened[0] if opened else None
        self.assertEqual([], self.open_notes(CALLERS))
        # Closed with OK: every note is kept.
        self.assertTrue(all(self.stored(caller) for caller in CALLERS))
        for window in self.answerer.entry_windows():
            self.answerer.post(window, pair.WM_CLOSE)
            self.answerer.probe("close-box", "2000")
        self.answerer.stop_answer_mode(self, answering, 60)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
