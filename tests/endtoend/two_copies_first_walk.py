#!/usr/bin/env python3
"""What a new user meets in the first minutes with the program, in copies of kvplus.exe in Wine
prefixes of their own, driven through the program's windows and its tray menu alone.

    two_copies_first_walk.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

The tray menu is opened as a click on the icon opens it and its items are chosen by their
underlined letters.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as pair  # noqa: E402  (reads the same five first arguments)

program = pair.program
WM_CLOSE, WM_CHAR = 0x10, 0x102
WM_RBUTTONUP = 0x205
IDOK, IDYES = 1, 6
TRAY_MESSAGE = 0x502
MENU = "#32768"
PHONEBOOK = "KestravonPhonebookFrameClass"
HOW_TO_BEGIN = "title:How to Begin"


class Copy:
    """Helpers over one copy (a two_copies.Copy) for a test case."""

    def __init__(self, test, copy):
        self.test, self.copy = test, copy

    def shows(self, window, seconds=60):
        self.test.assertTrue(self.copy.window(window, seconds), "%s is shown; windows: %r" % (window, self.windows()))

    def windows(self):
        return self.copy.probe("windows")[1]

    def choose_from_tray_menu(self, letter):
        """A click on the tray icon opens the menu; the item of the underlined letter is chosen."""
        self.test.assertTrue(self.copy.post(pair.DOORMAN, TRAY_MESSAGE, 0, WM_RBUTTONUP), "the tray answers")
        self.shows(MENU, 30)
        self.test.assertTrue(self.copy.post(MENU, WM_CHAR, ord(letter)), "menu item &%s" % letter)
        self.test.assertTrue(self.copy.gone(MENU, 30), "the menu closes with its choice")

    def exit_from_tray(self):
        self.choose_from_tray_menu("x")
        code, said = self.copy.probe("message-box", "30000", str(IDYES))
        self.test.assertEqual(0, code, "the exit asks; windows: %r" % self.windows())
        self.test.assertIn("Are you sure you want to exit Kestravon+?", said)

    def ended(self, process, seconds=60):
        """The program ended well and left no process behind."""
        code = program.wait_exit(process, seconds)
        self.test.assertEqual(0, code, "the program ends with exit code 0; windows: %r%s"
                              % (self.windows(), pair.error_output(process) if code is not None else ""))
        self.test.assertTrue(pair.wait_for(lambda: not self.copy.unix_pids("kvplus.exe"), 30),
                             "no process of the program is left")


class TrayExit(unittest.TestCase):
    """The program started as the installer leaves it, in the tray."""

    def setUp(self):
        self.copy = pair.Copy("caller")
        self.addCleanup(self.copy.remove)
        self.user = Copy(self, self.copy)

    def test_exit_from_the_tray_ends_the_program_with_the_phonebook_it_opened(self):
        process = self.copy.start([])
        self.user.shows(pair.DOORMAN)
        self.user.choose_from_tray_menu("p")
        self.user.shows(PHONEBOOK)
        # The phonebook is empty: it says how to begin.
        self.user.shows(HOW_TO_BEGIN)
        self.assertEqual(0, self.copy.probe("click", HOW_TO_BEGIN, str(IDOK))[0])
        self.assertTrue(self.copy.gone(HOW_TO_BEGIN))
        self.user.exit_from_tray()
        self.user.ended(process)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
