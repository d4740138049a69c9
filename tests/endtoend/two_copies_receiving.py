#!/usr/bin/env python3
"""The receiving side between two copies of kvplus.exe: what the answering copy shows of what
arrives.

    two_copies_receiving.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

The caller's copy ("Bob", entry "Ann") delivers a file large enough to take some seconds; the
answering copy ("Ann", in answer mode, on a virtual screen) opens its receiving window with the
first file. The window's texts are read back while the file arrives, and a picture of it taken
part-way is kept in the artifacts folder. The caller also sends cover notes: the answerer shows
each in its note dialog while its options say so ("Whenever callers connect and send me cover
notes", set in the options sheet of its phonebook), where Cancel lets the note's file go, and
shows nothing when they do not.
"""

import os
import re
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies_delivery as delivery  # noqa: E402  (reads the same five first arguments)
import two_copies_notes as notes  # noqa: E402

pair = delivery.pair
RECEIVING_DIALOG = "title:Receiving from " + delivery.CALLER_ON_ANSWERER
XFR_FILE_COUNT, XFR_FILE_NAME, XFR_PATH, XFR_FILE_BYTES, XFR_ALL_BYTES = 1172, 1174, 1123, 1132, 1193
MEGABYTES = re.compile(r"(\d+\.\d\d)M of (\d+\.\d\d)M")


WM_COMMAND = 0x111
IDOK, IDCANCEL = 1, 2
PSM_SETCURSEL = 0x400 + 101
PHONEBOOK = "KestravonPhonebookFrameClass"
PHONEBOOK_OPTIONS = 40036
OPTIONS_SHEET = "title:Kestravon+ Options"
WAITING_FOR_CALLS_PAGE = 3
SHOW_NOTES_FROM_CALLERS = 15328
RECEIVED_NOTE_DIALOG = "title:Cover Note from " + delivery.CALLER_ON_ANSWERER


class Receiving(notes.NoteCopies):
    def setUp(self):
        if not shutil.which("Xvfb"):
            self.skipTest("Xvfb is not installed")
        super().setUp()
        pair.use_virtual_screen(self, self.answerer)

    def test_the_answerer_shows_the_file_it_receives_part_way_in_its_progress_window(self):
        # Random bytes, which compression cannot speed up; the window shows its figures once a
        # second, so the file must take several seconds even on a quick machine.
        megabytes = 256
        name = "received %dM.bin" % megabytes
        path = self.make_file(name, megabytes << 20, 12)
        answering, calling = self.start_both()
        watch = self.watch_texts(self.answerer, RECEIVING_DIALOG, 600)
        # The window may come and go within seconds: the probe waits for it from before the drop.
        picture = self.picture_when_shown(self.answerer, RECEIVING_DIALOG, "kvplus-receiving-progress.bmp")
        self.drop_on_deliver_now([path])
        self.assertTrue(picture(), "a picture of the answerer's receiving window; its log: %r"
                        % self.answerer.events()[-1500:])
        self.expect_delivered([name], 600)
        # The window closes with the exchange; a set read while it went may lack controls.
        seen = [texts for texts in watch.read() if str(XFR_FILE_BYTES) in texts and str(XFR_PATH) in texts]
        self.assertTrue(seen, "the answerer showed its receiving window")
        part_way = []
        for texts in seen:
            m = MEGABYTES.fullmatch(texts.get(str(XFR_FILE_BYTES), ""))
            if m and m.group(2) == "%d.00" % megabytes and 0 < float(m.group(1)) < megabytes:
                part_way.append(texts)
        self.assertTrue(part_way, "the file's figures part-way: %r" % seen[:5])
        texts = part_way[len(part_way) // 2]
        self.assertEqual("1 of 1", texts.get(str(XFR_FILE_COUNT)), texts)
        # The sender's name of the file, and where it is stored here (the path shortened to the
        # line's width keeps the drive and the name).
        self.assertTrue(texts.get(str(XFR_FILE_NAME), "").endswith(name), texts)
        stored_as = texts.get(str(XFR_PATH), "")
        self.assertTrue(stored_as.startswith("C:\\") and stored_as.endswith("\\" + name), texts)
        self.assertIn(stored_as.replace("\\...\\", "\\"), (delivery.RECEIVE_FOLDER + "\\" + name,
                                                          "C:\\" + name), texts)
        # One file: all files are that file (the probe may read between the two texts' updates).
        self.assertTrue(any(t[str(XFR_FILE_BYTES)] == t.get(str(XFR_ALL_BYTES)) for t in part_way), part_way)
        self.end_both(answering, calling)

    # ---- Received notes -------------------------------------------------------------------

    def set_notes_shown(self, shown):
        """The answerer's options sheet, opened from its phonebook in the running answer mode:
        "Whenever callers connect and send me cover notes" made as asked, OK."""
        self.answerer.start(["/b"])
        self.assertTrue(self.answerer.window(PHONEBOOK), "the answerer's phonebook")
        self.assertTrue(self.answerer.post(PHONEBOOK, WM_COMMAND, PHONEBOOK_OPTIONS))
        self.assertTrue(self.answerer.window(OPTIONS_SHEET), "the options sheet: %r" % self.answerer.probe("windows")[1])
        self.assertTrue(self.answerer.post(OPTIONS_SHEET, PSM_SETCURSEL, WAITING_FOR_CALLS_PAGE))

        def box():
            code, out = self.answerer.probe("button-state", OPTIONS_SHEET, str(SHOW_NOTES_FROM_CALLERS))
            return out.split() if code == 0 else None
        self.assertTrue(pair.wait_for(lambda: box() and box()[1] == "1", 30), "the page with the box shows")
        if (box()[0] == "1") != shown:
            self.assertEqual(0, self.answerer.probe("click", OPTIONS_SHEET, str(SHOW_NOTES_FROM_CALLERS))[0])
            self.assertTrue(pair.wait_for(lambda: (box()[0] == "1") == shown, 30), "the box follows the click")
        self.assertEqual(0, self.answerer.probe("click", OPTIONS_SHEET, str(IDOK))[0])
        self.assertTrue(self.answerer.gone(OPTIONS_SHEET))
        self.assertTrue(self.answerer.post(PHONEBOOK, pair.WM_CLOSE))
        self.assertTrue(self.answerer.gone(PHONEBOOK))

    def send_note(self, text):
        """The caller writes a note in its entry window's note dialog; it goes to the answerer,
        which stores and logs it."""
        received = self.answerer.events().count("Cover note received from")
        self.assertTrue(self.caller.post(delivery.ENTRY_WINDOW, WM_COMMAND, notes.SEND_NOTE))
        self.write_note(notes.NOTE_DIALOG, text)
        self.assertTrue(pair.wait_for(lambda: notes.NOTE_FILE in self.received_notes(), 120), self.state())
        self.assertTrue(pair.wait_for(
            lambda: self.answerer.events().count("Cover note received from") > received, 60), self.state())

    def test_a_note_from_the_caller_shows_in_the_note_dialog_and_cancel_lets_it_go(self):
        answering, calling = self.start_both()
        self.set_notes_shown(True)
        self.send_note("Shown, then let go")
        self.assertTrue(self.answerer.window(RECEIVED_NOTE_DIALOG, 60), "the answerer shows the note: " + self.state())
        self.assertIn(notes.NOTE_FILE, self.received_notes(), "kept while it shows")
        self.assertTrue(self.answerer.post(RECEIVED_NOTE_DIALOG, WM_COMMAND, IDCANCEL))
        self.assertTrue(self.answerer.gone(RECEIVED_NOTE_DIALOG))
        self.assertTrue(pair.wait_for(lambda: notes.NOTE_FILE not in self.received_notes(), 30),
                        "Cancel deletes the note's file: %r" % list(self.received_notes()))
        self.end_both(answering, calling)

    def test_with_its_option_off_the_answerer_keeps_a_note_without_showing_it(self):
        answering, calling = self.start_both()
        self.set_notes_shown(False)
        self.send_note("Kept, not shown")
        # The note is shown (or not) by the entry's thread as soon as it is stored: a dialog
        # that was to come would be there within moments.
        self.assertFalse(self.answerer.window(RECEIVED_NOTE_DIALOG, 5), "no note dialog")
        self.assertIn(notes.NOTE_FILE, self.received_notes())
        self.assertIn("Kept, not shown", notes.rtf_plain_text(self.received_notes()[notes.NOTE_FILE]))
        # Back as a new user has it, for the cases after this one.
        self.set_notes_shown(True)
        self.end_both(answering, calling)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
