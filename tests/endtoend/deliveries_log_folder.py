#!/usr/bin/env python3
"""The deliveries log's folder bar opens on the receive folder.

    deliveries_log_folder.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

A copy of kvplus.exe that never received a file opens its deliveries log ("/d"): the folder bar
shows the receive folder, made for it, not My Computer; and again after the log was closed,
which keeps the bar's place.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as pair  # noqa: E402  (reads the same five first arguments)

LOG_WINDOW = "EventLogger"
PLACES = 15261  # the folder bar's drop-down of places: the place shown is its text
RECEIVE_FOLDER = r"C:\Kestravon Deliveries"


class DeliveriesLogFolder(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.copy = pair.Copy("answerer")

    @classmethod
    def tearDownClass(cls):
        cls.copy.remove()

    def tearDown(self):
        self.copy.stop()
        self.copy.processes.clear()

    def place_shown(self):
        code, text = self.copy.probe("control-text", LOG_WINDOW, str(PLACES))
        return text.strip() if code == 0 else None

    def open_log(self):
        process = self.copy.start(["/d"])
        self.assertTrue(self.copy.window(LOG_WINDOW), "the deliveries log opens%s" % pair.error_output(process))
        return process

    def close_log(self, process):
        self.copy.post(LOG_WINDOW, pair.WM_CLOSE)
        self.assertTrue(self.copy.gone(LOG_WINDOW), "the log closes")

    def test_the_folder_bar_shows_the_receive_folder_at_the_first_and_the_next_opening(self):
        folder = self.copy.unix(RECEIVE_FOLDER)
        self.assertFalse(os.path.isdir(folder), "nothing was received yet (the case's premise)")
        for opening in ("first", "next"):
            with self.subTest(opening=opening):
                process = self.open_log()
                self.assertTrue(pair.wait_for(lambda: self.place_shown() == "Kestravon Deliveries", 30),
                                "the bar shows the receive folder, not %r" % self.place_shown())
                self.assertTrue(os.path.isdir(folder), "made for the log")
                self.close_log(process)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
