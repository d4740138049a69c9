#!/usr/bin/env python3
"""What a new user meets in the first minutes with the program, in copies of kvplus.exe in Wine
prefixes of their own, driven through the program's windows and its tray menu alone.

    two_copies_first_walk.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

The tray menu is opened as a click on the icon opens it and its items are chosen by their
underlined letters.

The walk: a user who never ran an installer starts the program; it asks the set-up questions
(name, unique name, how to wait for calls with the address server, the receive folder), which
are answered through the window and read back from the registry; Wait for Calls from the tray
menu cannot register on the address server, which is unreachable; the user skips it; the
program goes on running, waits for calls on its port without the server, and its tray menu
answers. A later start does not ask again. Cancel stores nothing and the next start asks again.
"""

import os
import shutil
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
WM_KEYDOWN, VK_ESCAPE = 0x100, 0x1B
IDCANCEL = 2
PSM_SETCURSEL = 0x465

# The set-up questions: a sheet of four pages (by their index) and the controls they ask with.
SETUP = "title:Kestravon+ Setup"
YOUR_NAME_PAGE, NAME_AND_ADDRESS_PAGE, ANSWER_VIA_PAGE, RECEIVING_PAGE = range(4)
YOUR_NAME, MY_UNIQUE_NAME = 15902, 15302
ANSWER_VIA_NETWORK, NETWORK_PERMANENT, ADDRESS_SERVER, ADVANCED_ANSWER = 15207, 15209, 15212, 15050
ADVANCED_ANSWER_DIALOG, TCP_PORT = "title:Advanced Answer Via Setup", 15338
RECEIVE_FOLDER = 15073
# The box shown when the registration on the address server failed, and its skip button.
REGISTRATION_FAILED, SKIP_ADDRESS_SERVER = "#32770|Kestravon+", 1253
ANSWERS = {"name": "Nora Newcomer", "unique name": "nora.newcomer", "folder": r"C:\Nora's Deliveries"}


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
        self.test.assertIn("Are you sure you want to exit Kestravon+", said)

    def ended(self, process, seconds=60):
        """The program ended well and left no process behind."""
        code = program.wait_exit(process, seconds)
        self.test.assertEqual(0, code, "the program ends with exit code 0; windows: %r%s"
                              % (self.windows(), pair.error_output(process) if code is not None else ""))
        self.test.assertTrue(pair.wait_for(lambda: not self.copy.unix_pids("kvplus.exe"), 30),
                             "no process of the program is left")


def hexed(text):
    return text.encode("latin-1").hex()


class NewCopy(program.Prefix):
    """A prefix in which the program was never run and no installer left its answers."""

    def __init__(self):
        super().__init__()
        pair.forget_program_state(self.path)

    # What two_copies.Copy adds for reading the registry and driving windows.
    query = pair.Copy.query
    gone = pair.Copy.gone
    post = pair.Copy.post
    listening = pair.Copy.listening


class FirstWalk(unittest.TestCase):
    def setUp(self):
        self.copy = NewCopy()
        self.addCleanup(self.copy.remove)
        self.pictures = shutil.which("Xvfb") is not None
        if self.pictures:
            pair.use_virtual_screen(self, self.copy)
        self.user = Copy(self, self.copy)

    def picture(self, window, name):
        if self.pictures:
            self.assertIsNotNone(pair.take_picture(self.copy, window, "kvplus-first-walk-" + name + ".bmp"),
                                 "a picture of " + window)

    def page(self, index):
        self.assertEqual(0, self.copy.probe("send", SETUP, str(PSM_SETCURSEL), str(index))[0], "page %d" % index)

    def type_into(self, window, control, text):
        self.assertEqual(0, self.copy.probe("set-text", window, str(control), hexed(text))[0],
                         "%s: %r typed into %d" % (window, text, control))

    def click(self, window, control):
        self.assertEqual(0, self.copy.probe("click", window, str(control))[0], "%s: %d clicked" % (window, control))

    def stored(self, key):
        """The texts of the key's values, binary ones decoded."""
        values = self.copy.query(key)
        return " ".join(bytes.fromhex(data).decode("latin-1") if kind == "REG_BINARY" else data
                        for kind, data in values.values())

    def user_info(self):
        return self.stored(program.BASE_KEY + "\\User Info")

    def answer_settings(self):
        return self.stored(pair.ANSWER_SETTINGS_KEY)

    def test_a_new_user_answers_the_set_up_questions_and_skips_an_unreachable_address_server(self):
        port = pair.free_port_a_user_can_type()
        # Nothing listens on the address server's port: the registration fails at once.
        server = "127.0.0.1:%d" % pair.free_port()

        process = self.copy.start([])
        self.user.shows(SETUP)
        self.picture(SETUP, "setup-your-name")
        self.type_into(SETUP, YOUR_NAME, ANSWERS["name"])
        self.page(NAME_AND_ADDRESS_PAGE)
        self.type_into(SETUP, MY_UNIQUE_NAME, ANSWERS["unique name"])
        self.page(ANSWER_VIA_PAGE)
        self.click(SETUP, ANSWER_VIA_NETWORK)
        self.click(SETUP, NETWORK_PERMANENT)
        self.type_into(SETUP, ADDRESS_SERVER, server)
        self.click(SETUP, ADVANCED_ANSWER)
        self.user.shows(ADVANCED_ANSWER_DIALOG)
        self.type_into(ADVANCED_ANSWER_DIALOG, TCP_PORT, str(port))
        self.click(ADVANCED_ANSWER_DIALOG, IDOK)
        self.assertTrue(self.copy.gone(ADVANCED_ANSWER_DIALOG))
        self.picture(SETUP, "setup-answer-via")
        self.page(RECEIVING_PAGE)
        self.type_into(SETUP, RECEIVE_FOLDER, ANSWERS["folder"])
        self.click(SETUP, IDOK)
        self.assertTrue(self.copy.gone(SETUP), "the questions close with OK; windows: %r" % self.user.windows())

        # Stored where the installer's answers are imported to.
        self.assertTrue(pair.wait_for(lambda: ANSWERS["unique name"] in self.user_info(), 30), self.user_info())
        self.assertIn(ANSWERS["name"], self.user_info())
        answer = self.answer_settings()
        self.assertRegex(answer, r"< 1 >\(0 ,\d+ ,1 ,2 ,", "answering by the network, permanently: %r" % answer)
        self.assertIn(ANSWERS["unique name"], answer)
        self.assertIn(server, answer)
        template = self.stored(program.BASE_KEY + "\\File Transfer Settings Table\\" + program.TEMPLATE_NAME)
        self.assertIn(ANSWERS["folder"], template, "the receive folder of new entries")
        template = self.stored(program.BASE_KEY + "\\Connect Settings Table\\" + program.TEMPLATE_NAME)
        self.assertRegex(template, r"< 1 >\(1 ,1 ,", "new entries call a permanent address, as the import sets it")

        # Wait for Calls: the address server cannot be reached; the user skips it.
        self.user.choose_from_tray_menu("w")
        self.user.shows(REGISTRATION_FAILED)
        self.picture(REGISTRATION_FAILED, "registration-failed")
        self.click(REGISTRATION_FAILED, SKIP_ADDRESS_SERVER)
        self.assertTrue(self.copy.gone(REGISTRATION_FAILED), "the box closes with Skip")
        self.assertIsNone(process.poll(), "the program goes on running%s" % pair.error_output(process)
                          if process.poll() is not None else "")
        self.assertTrue(pair.wait_for(lambda: port in pair.listening_ports(), 60),
                        "it waits for calls on its port without the address server")
        self.assertTrue(self.copy.listening())
        self.assertNotIn(server, self.answer_settings(), "the skipped server is forgotten")
        # The tray answers: its menu opens and closes.
        self.assertTrue(self.copy.post(pair.DOORMAN, TRAY_MESSAGE, 0, WM_RBUTTONUP))
        self.user.shows(MENU, 30)
        self.assertTrue(self.copy.post(MENU, WM_KEYDOWN, VK_ESCAPE))
        self.assertTrue(self.copy.gone(MENU, 30))
        self.assertIsNone(process.poll())

        # The next start of a running program asks nothing: the questions are answered.
        second = self.copy.start([])
        self.assertEqual(0, program.wait_exit(second, 60), "the second start hands its line over")
        self.assertFalse(self.copy.window(SETUP, 5), "not asked again")
        self.user.exit_from_tray()
        self.user.ended(process)

    def test_cancel_stores_nothing_and_the_next_start_asks_again(self):
        process = self.copy.start([])
        self.user.shows(SETUP)
        self.type_into(SETUP, YOUR_NAME, ANSWERS["name"])
        self.click(SETUP, IDCANCEL)
        self.assertTrue(self.copy.gone(SETUP))
        # The program stays usable: its tray menu answers.
        self.assertTrue(self.copy.post(pair.DOORMAN, TRAY_MESSAGE, 0, WM_RBUTTONUP))
        self.user.shows(MENU, 30)
        self.assertTrue(self.copy.post(MENU, WM_KEYDOWN, VK_ESCAPE))
        self.assertTrue(self.copy.gone(MENU, 30))
        self.user.exit_from_tray()
        self.user.ended(process)
        self.assertNotIn(ANSWERS["name"], self.user_info())
        process = self.copy.start([])
        self.user.shows(SETUP)
        self.click(SETUP, IDCANCEL)
        self.assertTrue(self.copy.gone(SETUP))
        self.user.exit_from_tray()
        self.user.ended(process)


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
