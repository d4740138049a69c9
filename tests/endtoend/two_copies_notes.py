#!/usr/bin/env python3
"""Cover notes, pickup notices, staying connected and the collector's status line between two
copies of kvplus.exe, each in a Wine prefix of its own.

    two_copies_notes.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

The caller's copy ("Bob", entry "Ann") writes notes in its note dialog (the probe types into
the dialog's rich edit and presses OK) and delivers the files of its entry's send queue; the
answering copy ("Ann", in answer mode) stores what arrives in its receive folder. Both are read
back from their folders, registries, deliveries logs and windows.
"""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies_delivery as delivery  # noqa: E402  (reads the same five first arguments)

pair = delivery.pair
program = pair.program
WM_COMMAND = 0x111
IDOK, IDCANCEL = 1, 2
SEND_NOTE = 33636
PICKUP_QUEUED_FILES = 33639
ENTRY = delivery.ENTRY
ENTRY_WINDOW = delivery.ENTRY_WINDOW
CALLER_ON_ANSWERER = delivery.CALLER_ON_ANSWERER
RECEIVE_FOLDER = delivery.RECEIVE_FOLDER
NOTE_TEXT_CONTROL = 15493
# The note dialog's caption: "Cover Note to " with the files, "Note to  " alone, then the entry.
COVER_NOTE_DIALOG = "title:Cover Note to " + ENTRY
NOTE_DIALOG = "title:Note to  " + ENTRY
NOTE_FILE = "Note From %s.rtf" % CALLER_ON_ANSWERER
DELIVERY_SETTINGS_KEY = program.BASE_KEY + "\\Delivery Settings\\" + ENTRY
TASKS_KEY = program.BASE_KEY + "\\Tasks\\" + ENTRY
# The transfer progress dialog's "Disconnect when done" box.
XFR_DISCONNECT = 1202


def note_store_contents(data):
    """The rich texts of the live records of an entry's note file ("Note_For_<entry>.Dat"):
    each record "< 1 >((<length> ,0 ,<text>) ,(<length> ,<content>) ,)"."""
    notes = []
    for m in re.finditer(rb"-2 ,< 1 >\(\((\d+) ,0 ,", data):
        after_text = m.end() + int(m.group(1))
        content = re.compile(rb"\) ,\((\d+) ,").match(data, after_text)
        if not content:
            raise AssertionError("a note record without its content: %r" % data[m.start():m.start() + 200])
        notes.append(data[content.end():content.end() + int(content.group(1))])
    return notes


def rtf_plain_text(rtf):
    """The words of a rich text: groups of fonts, colours and the like, control words and
    braces left out (enough to find what was typed)."""
    text = rtf.decode("latin-1")
    text = re.sub(r"\{\\(fonttbl|colortbl|stylesheet|\*)[^{}]*(\{[^{}]*\}[^{}]*)*\}", "", text)
    text = re.sub(r"\\par[d]?\b ?", "\n", text)
    text = re.sub(r"\\[a-z]+-?\d* ?", "", text)
    return re.sub(r"[{}\r]", "", text)


def copy_exceptions(copy):
    """The texts of the copy's exception logs (the program's own faults, for failure messages)."""
    found = []
    for folder, _, files in os.walk(os.path.join(copy.path, "drive_c")):
        for name in files:
            if name.lower().endswith(".exc"):
                with open(os.path.join(folder, name), "rb") as f:
                    found.append(name + ": " + f.read()[-3000:].decode("latin-1").replace("\0", ""))
    return found


class NoteCopies(delivery.DeliveryCopies):
    """The pair of copies, with the caller's notes and the answerer's received notes."""

    def setUp(self):
        super().setUp()
        self.set_note_prompt(False)
        self.forget_notes()
        self.addCleanup(self.forget_notes)

    def forget_notes(self):
        """No note stored on the caller, none received on the answerer."""
        store = self.note_store_path()
        if os.path.exists(store):
            os.remove(store)
        folder = self.answerer.unix(RECEIVE_FOLDER)
        for name in self.received_notes():
            os.remove(os.path.join(folder, name))

    # ---- The caller's side ----------------------------------------------------------------

    def note_store_path(self):
        return os.path.join(self.caller.unix(program.INSTALL_DIR), "Note_For_%s.Dat" % ENTRY)

    def stored_notes(self):
        path = self.note_store_path()
        if not os.path.exists(path):
            return []
        with open(path, "rb") as f:
            return note_store_contents(f.read())

    def set_note_prompt(self, on):
        """The entry's delivery settings ask for a cover note with a delivery, or not."""
        values = self.caller.query(DELIVERY_SETTINGS_KEY)
        changed = 0
        for name, (kind, data) in values.items():
            if kind != "REG_BINARY":
                continue
            text = bytes.fromhex(data).decode("latin-1")
            # keep on top, skip wizard, delivery mode, show progress, then the note prompt.
            patched, count = re.subn(r"^(< 1 >\((?:-?\d+ ,){4})\d+ ,", r"\g<1>%d ," % (1 if on else 0), text)
            if count:
                pair.reg_add_binary(self.caller.env, DELIVERY_SETTINGS_KEY, name, patched.encode("latin-1"))
                changed += 1
        if changed != 1:
            raise RuntimeError("no delivery settings of %s: %r" % (ENTRY, values))

    def write_note(self, dialog, text):
        """The note dialog comes up; the text is typed into it and OK pressed."""
        self.assertTrue(self.caller.window(dialog, 120), "the note dialog %s" % dialog)
        code, _ = self.caller.probe("set-text", dialog, str(NOTE_TEXT_CONTROL), text.encode("latin-1").hex())
        self.assertEqual(0, code, "typed into the note")
        self.assertTrue(self.caller.post(dialog, WM_COMMAND, IDOK))
        self.assertTrue(self.caller.gone(dialog))

    def stored_tasks(self):
        """The caller's stored task requests of the entry, whole, read from the registry file
        of the ended copy."""
        user = program.parse_reg(os.path.join(self.caller.path, "user.reg"))
        return [text for name, text in user.get(TASKS_KEY.lower(), {}).items() if name]

    def tasks(self):
        """The caller's stored task requests of the entry (their texts up to a line end)."""
        return [bytes.fromhex(data).decode("latin-1") if kind == "REG_BINARY" else data
                for name, (kind, data) in self.caller.query(TASKS_KEY).items() if name != "(Default)"]

    def state(self):
        """What both sides hold of notes, for a failure's message."""
        return ("caller's notes %r, tasks %r, log %r; answerer's notes %r, log %r; exception logs %r" % (
            self.stored_notes(), self.tasks(), self.caller.events()[-1500:].replace("\0", ""),
            list(self.received_notes()), self.answerer.events()[-1500:].replace("\0", ""),
            [copy_exceptions(copy) for copy in (self.caller, self.answerer)]))

    # ---- The answerer's side --------------------------------------------------------------

    def received_notes(self):
        folder = self.answerer.unix(RECEIVE_FOLDER)
        if not os.path.isdir(folder):
            return {}
        notes = {}
        for name in os.listdir(folder):
            if name.startswith("Note From ") and name.endswith(".rtf"):
                with open(os.path.join(folder, name), "rb") as f:
                    notes[name] = f.read()
        return notes


class CoverNotes(NoteCopies):
    def test_a_cover_note_asked_for_with_the_files_arrives_as_note_from_the_sender(self):
        self.set_note_prompt(True)
        names = [("with note.txt", 3000), ("with note too.bin", 70001)]
        paths = [self.make_file(name, size, seed) for seed, (name, size) in enumerate(names, 61)]
        answering, calling = self.start_both()
        self.write_queue(paths)
        self.deliver_now()
        self.write_note(COVER_NOTE_DIALOG, "Here are the quarter's ledgers.\r\nRegards, Bob")
        self.expect_delivered([name for name, _ in names], 300)
        self.assertTrue(pair.wait_for(lambda: NOTE_FILE in self.received_notes(), 60),
                        self.state())
        rtf = self.received_notes()[NOTE_FILE]
        self.assertTrue(rtf.startswith(b"{\\rtf"), rtf[:40])
        self.assertIn("Here are the quarter's ledgers.", rtf_plain_text(rtf))
        self.assertIn("Regards, Bob", rtf_plain_text(rtf))
        self.assertEqual([NOTE_FILE], list(self.received_notes()), "one note")
        # Confirmed: the caller's note is gone, both logs hold it once.
        self.assertTrue(pair.wait_for(lambda: not self.stored_notes(), 60), "the confirmed note leaves the caller")
        self.assertTrue(pair.wait_for(lambda: "Cover note sent to %s" % ENTRY in self.caller.events(), 60))
        self.assertTrue(pair.wait_for(
            lambda: "Cover note received from %s." % CALLER_ON_ANSWERER in self.answerer.events(), 60))
        self.assertEqual(1, self.caller.events().count("Cover note sent to"))
        self.assertEqual(1, self.answerer.events().count("Cover note received from"))
        self.assertEqual([], [t for t in self.tasks() if "Cover" in t or t.startswith("6 ")], "no note request left")
        self.end_both(answering, calling)

    def test_a_note_the_receiver_cannot_store_stays_with_the_sender_and_arrives_at_the_next_call(self):
        # A file stands where the answerer's receive folder should be: no note can be stored.
        folder = self.answerer.unix(RECEIVE_FOLDER)
        if os.path.isdir(folder):
            os.rmdir(folder)
        with open(folder, "wb") as f:
            f.write(b"in the way")
        self.addCleanup(lambda: os.path.isfile(folder) and os.remove(folder))
        sent, received = self.caller.events().count("Cover note sent"), self.answerer.events().count("Cover note received")
        answering, calling = self.start_both()
        self.caller.post(ENTRY_WINDOW, WM_COMMAND, SEND_NOTE)
        self.write_note(NOTE_DIALOG, "A note with nowhere to go")
        self.assertTrue(pair.wait_for(lambda: "Path not found" in "".join(copy_exceptions(self.answerer)), 120),
                        "the answerer reports the note it could not store: " + self.state())
        # Not confirmed: the caller keeps the note and its request.
        stored = self.stored_notes()
        self.assertEqual(1, len(stored), self.state())
        self.assertIn("A note with nowhere to go", rtf_plain_text(stored[0]))
        self.assertEqual(1, len([t for t in self.tasks() if t.startswith("6 ,")]), self.state())
        self.assertEqual(sent, self.caller.events().count("Cover note sent"))
        self.assertEqual(received, self.answerer.events().count("Cover note received"))
        # The answerer's folder is there again. The caller's copy goes away while it waits for
        # the confirmation (the line stays up until then); its note request stays stored and
        # the next start of the entry sends the note again.
        os.remove(folder)
        for copy in (self.caller, self.answerer):
            copy.stop()
            copy.processes.clear()
        self.assertEqual(1, len([t for t in self.stored_tasks() if t.startswith("6 ,")]), self.stored_tasks())
        # The restored request connects by itself.
        answering, calling = self.start_both()
        self.assertTrue(pair.wait_for(lambda: NOTE_FILE in self.received_notes(), 120), self.state())
        self.assertEqual(stored[0], self.received_notes()[NOTE_FILE], "the note's rich text, byte for byte")
        self.assertTrue(pair.wait_for(lambda: not self.stored_notes(), 60), self.state())
        self.assertTrue(pair.wait_for(lambda: not self.tasks(), 60), self.state())
        self.assertTrue(pair.wait_for(lambda: self.caller.events().count("Cover note sent to %s" % ENTRY) == sent + 1, 60))
        self.assertEqual(received + 1, self.answerer.events().count("Cover note received from %s." % CALLER_ON_ANSWERER))
        self.end_both(answering, calling)

    def test_a_note_requested_while_the_other_pc_is_off_survives_the_senders_restart(self):
        calling = self.caller.start(["/e" + ENTRY])
        self.assertTrue(self.caller.window(ENTRY_WINDOW))
        self.caller.post(ENTRY_WINDOW, WM_COMMAND, SEND_NOTE)
        self.write_note(NOTE_DIALOG, "Written while you were away")
        self.assertTrue(pair.wait_for(lambda: [t for t in self.tasks() if t.startswith("6 ,")], 60), self.state())
        stored = self.stored_notes()
        self.assertEqual(1, len(stored), self.state())
        # The sender's copy goes away (its window, or the whole PC); the request is in the
        # registry, with its note. Then both are there and the caller's entry is opened again.
        self.caller.stop()
        self.caller.processes.clear()
        requests = [t for t in self.stored_tasks() if t.startswith("6 ,")]
        self.assertEqual(1, len(requests), self.stored_tasks())
        self.assertIn(stored[0].rstrip(b"\0").decode("latin-1"), requests[0], "the request holds its note")
        # The restored request connects by itself.
        answering, calling = self.start_both()
        self.assertTrue(pair.wait_for(lambda: NOTE_FILE in self.received_notes(), 120), self.state())
        self.assertEqual(stored[0], self.received_notes()[NOTE_FILE], "the note's rich text, byte for byte")
        self.assertIn("Written while you were away", rtf_plain_text(self.received_notes()[NOTE_FILE]))
        self.assertTrue(pair.wait_for(lambda: not self.stored_notes() and not self.tasks(), 60), self.state())
        self.end_both(answering, calling)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
