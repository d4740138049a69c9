#!/usr/bin/env python3
"""Cover notes, pickup notices, staying connected and the collector's status line between two
copies of kvplus.exe, each in a Wine prefix of its own.

    two_copies_notes.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

The caller's copy ("Bob", entry "Ann") writes notes in its note dialog (the probe types into
the dialog's rich edit and presses OK) and delivers the files its user drops on the entry's
file collector (whether a cover note is asked for is chosen on the entry's Delivery page); the
answering copy ("Ann", in answer mode) stores what arrives in its receive folder. Both are read
back from their folders, registries, deliveries logs and windows.
"""

import os
import re
import subprocess
import sys
import time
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
# The note dialog's caption: "Cover Note to " with the files, "Note to " alone, then the entry.
COVER_NOTE_DIALOG = "title:Cover Note to " + ENTRY
NOTE_DIALOG = "title:Note to " + ENTRY
NOTE_FILE = "Note From %s.rtf" % CALLER_ON_ANSWERER
DELIVERY_SETTINGS_KEY = program.BASE_KEY + "\\Delivery Settings\\" + ENTRY
TASKS_KEY = program.BASE_KEY + "\\Tasks\\" + ENTRY
# The transfer progress dialog's "Disconnect when done" box.
XFR_DISCONNECT = 1202
# The entry's properties (a sheet titled by the entry), its Delivery page and that page's
# choices: the way of delivering (two radio buttons) and the cover-note prompt.
ENTRY_PROPERTIES_SHEET = "title:Kestravon %s Properties" % ENTRY
DELIVERY_PAGE = 4
DELIVER_NOW_CHOICE, QUEUE_FOR_PICKUP_CHOICE = 15621, 15622
PROMPT_COVER_NOTE = 15624
# The delivery wizard, which a drop on the collector's list opens while the entry's settings
# do not skip it.
DELIVERY_WIZARD = "title:Kestravon Delivery"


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



class NoteCopies(delivery.DeliveryCopies):
    """The pair of copies, with the caller's notes and the answerer's received notes."""

    def setUp(self):
        super().setUp()
        # A case that asked for cover notes gives the setting back; one that failed first left
        # it on for the next case.
        if self.note_prompt():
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

    def delivery_settings(self):
        """The caller's stored delivery settings of the entry: keep on top, skip wizard,
        delivery mode, show progress, the note prompt."""
        records = self.caller.binary_records(DELIVERY_SETTINGS_KEY)
        self.assertEqual(1, len(records), "the delivery settings of %s: %r" % (ENTRY, records))
        m = re.match(r"< 1 >\(((?:-?\d+ ,){5})", records[0])
        self.assertTrue(m, records[0])
        return [int(v) for v in m.group(1).split(" ,")[:5]]

    def note_prompt(self):
        return self.delivery_settings()[4] == 1

    def choose_on_the_delivery_page(self, button, checked=True):
        """The caller's user opens the entry's properties from its window (opened for this, and
        closed again, when it is not open), sets the button of the Delivery page (a radio button
        is clicked, a box clicked only when it is not as wanted) and presses OK."""
        opened = None
        if ENTRY_WINDOW not in self.caller.entry_windows():
            opened = self.caller.start(["/e" + ENTRY])
            self.assertTrue(self.caller.window(ENTRY_WINDOW), "the entry's window")
        self.assertTrue(self.caller.post(ENTRY_WINDOW, WM_COMMAND, delivery.ENTRY_PROPERTIES))
        sheet = ENTRY_PROPERTIES_SHEET
        self.assertTrue(self.caller.window(sheet, 60), "the entry's properties: %r" % self.caller.probe("windows")[1])
        self.assertTrue(self.caller.post(sheet, delivery.PSM_SETCURSEL, DELIVERY_PAGE))

        def state():
            code, out = self.caller.probe("button-state", sheet, str(button))
            return out.split() if code == 0 and len(out.split()) == 3 else None
        self.assertTrue(pair.wait_for(lambda: state() and state()[1:] == ["1", "1"], 30),
                        "the Delivery page offers %d: %r" % (button, state()))
        wanted = "1" if checked else "0"
        if state()[0] != wanted:
            self.assertEqual(0, self.caller.probe("click", sheet, str(button))[0])
        self.assertTrue(pair.wait_for(lambda: state() and state()[0] == wanted, 30), "the choice is made: %r" % state())
        self.assertEqual(0, self.caller.probe("click", sheet, str(IDOK))[0])
        self.assertTrue(self.caller.gone(sheet), "the properties are stored")
        if opened:
            self.assertTrue(self.caller.post(ENTRY_WINDOW, pair.WM_CLOSE))
            self.assertEqual(0, program.wait_exit(opened, 60), "the caller ends with its window")
            self.caller.processes.clear()

    def set_note_prompt(self, on):
        """The entry's delivery settings ask for a cover note with a delivery, or not: chosen on
        the entry's Delivery page, read back."""
        self.choose_on_the_delivery_page(PROMPT_COVER_NOTE, on)
        # The entry is stored once its properties sheet has ended, a moment after its window went.
        self.assertTrue(pair.wait_for(lambda: self.note_prompt() == on, 30), "stored: %r" % self.delivery_settings())

    def collect_without_delivering(self, paths):
        """The caller's user drops the files on the collector's list; the delivery wizard the
        drop opens is cancelled: the files wait in the entry's send queue."""
        self.drop_on_the_collector(paths)
        self.assertTrue(self.caller.window(DELIVERY_WIZARD, 120), "the delivery wizard opens: " + self.state())
        self.assertEqual(0, self.caller.probe("click", DELIVERY_WIZARD, str(IDCANCEL))[0])
        self.assertTrue(self.caller.gone(DELIVERY_WIZARD, 60), "Cancel closes the wizard")
        self.assertEqual(sorted(paths), sorted(path for path, _ in self.queued()), "the files wait in the queue")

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
            [copy.exceptions() for copy in (self.caller, self.answerer)]))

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
        names = [("with note.txt", 3000), ("with note too.bin", 70001)]
        paths = [self.make_file(name, size, seed) for seed, (name, size) in enumerate(names, 61)]
        answering, calling = self.start_both()
        self.set_note_prompt(True)
        self.drop_on_deliver_now(paths)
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
        self.set_note_prompt(False)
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
        self.assertTrue(pair.wait_for(lambda: "Path not found" in "".join(self.answerer.exceptions()), 120),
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


class PickupNotice(NoteCopies):
    """The caller asks for the files the answerer queued for it (the entry's "Pick Up Queued
    Files" command); when nothing comes, the caller is told."""

    def queue_on_answerer(self, names, pickup_allowed):
        """The answering user queues files for the caller's entry in its running answer mode:
        the answerer's queue file. With no names, nothing is queued and the pickup setting is
        written as given: pickup allowed with an empty queue is left by a pickup made while
        no window of the entry was open, never by the entry's window, whose collector clears
        the setting as it empties."""
        if not names:
            self.answerer.import_reg('[HKEY_CURRENT_USER\\%s\\Queued File Settings\\%s]\n@="1"\n"1"=hex:%s\n' % (
                program.BASE_KEY, CALLER_ON_ANSWERER,
                ",".join("%02x" % b for b in b"< 1 >(%d ,0)\0" % (1 if pickup_allowed else 0))))
            return None
        outbox = self.answerer.unix(delivery.OUTBOX)
        os.makedirs(outbox, exist_ok=True)
        self.addCleanup(lambda: [os.remove(os.path.join(outbox, n)) for n in os.listdir(outbox)])
        for name in names:
            with open(os.path.join(outbox, name), "wb") as f:
                f.write(b"queued for the caller " * 100)
        return self.queue_on_the_answerer([delivery.OUTBOX + "\\" + n for n in names], pickup_allowed)

    def queued_file_settings(self):
        return [bytes.fromhex(data).decode("latin-1").rstrip("\0") for kind, data in
                self.caller.query(program.BASE_KEY + "\\Queued File Settings\\" + ENTRY).values() if kind == "REG_BINARY"]

    def test_the_caller_is_told_when_nothing_was_queued_for_it(self):
        cases = [  # what the answerer has queued for the caller, and whether the caller may pick it up
            ("nothing queued", [], True),
            ("files queued, pickup not allowed", ["kept back.txt"], False),
        ]
        for label, names, allowed in cases:
            with self.subTest(label):
                if names:
                    # The answerer has an entry of the caller once they have talked.
                    self.let_the_answerer_know_the_caller()
                else:
                    self.queue_on_answerer(names, allowed)
                answering, calling = self.start_both()
                queue = self.queue_on_answerer(names, allowed) if names else None
                self.assertTrue(self.caller.post(ENTRY_WINDOW, WM_COMMAND, PICKUP_QUEUED_FILES))
                code, text = self.caller.probe("message-box", "100000")
                self.assertEqual(0, code, "the caller is told: " + self.state())
                self.assertEqual("No files were queued for pickup.", text.strip())
                # The pickup asked for is answered: the request is cleared.
                self.assertEqual(["< 1 >(0 ,0)"], self.queued_file_settings())
                if queue:
                    with open(queue, "rb") as f:
                        self.assertEqual([delivery.OUTBOX + "\\" + n for n in names],
                                         [path for path, _ in delivery.parse_queue(f.read())], "nothing was sent")
                self.assertFalse(os.path.isdir(self.caller.unix(RECEIVE_FOLDER)) and os.listdir(
                    self.caller.unix(RECEIVE_FOLDER)), "nothing arrived")
                self.end_both(answering, calling)


class StayConnected(NoteCopies):
    """The caller's progress dialog's "Disconnect when done" box: ticked (as it opens), the
    call ends with the delivery; cleared, the line stays up for more."""

    SENDING_DIALOG = delivery.SENDING_DIALOG
    RECEIVING_DIALOG = "title:Receiving from " + CALLER_ON_ANSWERER

    def frame_status(self):
        """The entry window's own status line (the first of the window's status lines)."""
        lines = self.caller.probe("status-panes", ENTRY_WINDOW)[1].splitlines()
        return lines[0].split("|")[0] if lines else None

    def receiving_dialog_shown(self, names, seconds):
        """True once the answerer shows its progress dialog; False when it has shown none by the
        end of the delivery of the files (the caller's queue empty, the files in), or within the
        seconds."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.answerer.window(self.RECEIVING_DIALOG, 2):
                return True
            if not self.queued() and all(self.arrived_whole(name) for name in names):
                return False
        return False

    def box(self, copy, dialog):
        code, text = copy.probe("button-state", dialog, str(XFR_DISCONNECT))
        return text.split() if code == 0 else None

    def test_the_line_ends_with_the_delivery_or_stays_for_more(self):
        for stay in (False, True):
            with self.subTest(stay_connected=stay):
                name = "first %d.txt" % stay
                # Large and random (an even seed), so that the delivery takes seconds even when
                # compression and the link are fast: the progress dialog must stay open while
                # the box is clicked and read.
                path = self.make_file(name, 256 << 20, 70 + 2 * stay)
                opened = self.caller.events().count("Connection Opened")
                closed = self.caller.events().count("Connection Closed")
                answering, calling = self.start_both()
                self.drop_on_deliver_now([path])
                self.assertTrue(self.caller.window(self.SENDING_DIALOG, 120))
                self.assertEqual("Connected with " + ENTRY, self.frame_status(), "the entry window says so")
                if stay:
                    self.assertEqual(0, self.caller.probe("click", self.SENDING_DIALOG, str(XFR_DISCONNECT))[0])
                # Shown to the side that placed the call, ticked until cleared; hidden on the other.
                # A click is the dialog's to handle: its state is waited for, not read at once.
                expected = ["0" if stay else "1", "1", "1"]
                pair.wait_for(lambda: self.box(self.caller, self.SENDING_DIALOG) == expected, 10)
                self.assertEqual(expected, self.box(self.caller, self.SENDING_DIALOG),
                                 "shown: %r; queue %r" % (self.caller.probe("windows")[1], self.queued()))
                if self.receiving_dialog_shown([name], 60):
                    state = self.box(self.answerer, self.RECEIVING_DIALOG)
                    self.assertTrue(state is None or state[1] == "0", state)
                self.expect_delivered([name], 600)
                if not stay:
                    self.assertTrue(pair.wait_for(lambda: self.caller.events().count("Connection Closed") > closed, 60),
                                    "the call ends with the delivery: " + self.state())
                    self.assertTrue(pair.wait_for(lambda: self.frame_status() == "Ready", 30), self.frame_status())
                else:
                    # Still connected: a second file goes on the same line.
                    second = "second.txt"
                    self.drop_on_deliver_now([self.make_file(second, 20000, 81)])
                    self.expect_delivered([second], 300)
                    self.assertEqual(opened + 1, self.caller.events().count("Connection Opened"))
                    self.assertEqual(closed, self.caller.events().count("Connection Closed"), "the line stayed up")
                    self.assertTrue(self.caller.post(ENTRY_WINDOW, pair.DISCONNECT_REQUEST))
                    self.assertTrue(pair.wait_for(lambda: self.caller.events().count("Connection Closed") > closed, 60))
                    self.assertTrue(pair.wait_for(lambda: self.frame_status() == "Ready", 30), self.frame_status())
                self.end_both(answering, calling)


class CollectorStatus(NoteCopies):
    """The collector's status line (files collected, their size, the estimate) before and after
    a delivery."""

    def collector_panes(self):
        for line in self.caller.probe("status-panes", ENTRY_WINDOW)[1].splitlines():
            panes = line.split("|")
            if len(panes) == 3 and panes[0].endswith("file(s) collected"):
                return panes
        return None

    def test_the_status_line_counts_the_collected_files_until_they_are_delivered(self):
        sizes = [1 << 20, 512 << 10, 0]
        paths = [self.make_file("collected %d.bin" % i, size, 90 + i) for i, size in enumerate(sizes)]
        answering, calling = self.start_both()
        self.collect_without_delivering(paths)
        self.assertTrue(pair.wait_for(lambda: (self.collector_panes() or [""])[0] == "3 file(s) collected", 60),
                        self.caller.probe("status-panes", ENTRY_WINDOW)[1])
        before = self.collector_panes()
        # The size in whole kilobytes, any part of one counted as one (an exact multiple too).
        self.assertEqual(["3 file(s) collected", "{:,}KB".format(sum(sizes) // 1024 + 1)], before[:2], before)
        self.assertTrue(before[2].startswith("Estimated time: "), before)
        self.deliver_now()
        self.expect_delivered(["collected %d.bin" % i for i in range(3)], 300)
        self.assertTrue(pair.wait_for(lambda: (self.collector_panes() or [""])[0] == "0 file(s) collected", 60),
                        self.collector_panes())
        after = self.collector_panes()
        self.assertEqual("0KB", after[1], after)
        self.end_both(answering, calling)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
