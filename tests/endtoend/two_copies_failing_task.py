#!/usr/bin/env python3
"""A request of the entry's task thread that fails, between two copies of kvplus.exe.

    two_copies_failing_task.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

The caller's copy ("Bob", entry "Ann") has no mail service, as a PC without Simple MAPI: the
pickup notice its user asks for in the delivery wizard ("Notify other person of files to pick
up") cannot be mailed, and its request throws on the entry's task thread. The user is told once,
the request leaves the entry's stored tasks, and the task thread goes on: Deliver Now, asked for
afterwards in the same window, delivers the files to the answering copy.
"""

import os
import random
import socket
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies_wizard as wizard  # noqa: E402  (reads the same five first arguments)

notes = wizard.notes
delivery = wizard.delivery
pair = delivery.pair
WM_COMMAND = 0x111
IDOK, IDYES = 1, 6
NOTIFY_OTHER = 15627
OTHER_PERSON_DIALOG = "title:Notify Other Person to Pick Up Files"
NOTIFY_ADDRESS = 15635
WAIT_FOR_CALLS_QUESTION = "you\nneed to be waiting for calls"
NO_MAIL = "Kestravon is unable to send e-mail to %s." % delivery.ENTRY


PHONEBOOK = "KestravonPhonebookFrameClass"
PHONEBOOK_OPTIONS = 40036
OPTIONS_SHEET = "title:Kestravon+ Options"
PSM_SETCURSEL = 0x400 + 101
ANSWER_VIA_PAGE = 4
ADVANCED_ANSWER = 15050
ADVANCED_ANSWER_DIALOG = "title:Advanced Answer Via Setup"
PORT = 15338
HIGHEST_PORT = 32767  # the highest the options take


def free_port_the_options_take():
    """A loopback port nothing listens on, within the range the options sheet takes."""
    rng = random.Random()
    for _ in range(200):
        port = rng.randint(20000, HIGHEST_PORT)
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
        return port
    raise RuntimeError("no free port up to %d" % HIGHEST_PORT)


class FailingTask(wizard.WizardCopies):
    def set_answer_port_in_the_options(self, port):
        """The caller's user opens the phonebook of the running copy, and in its options sheet
        the answer page's "Advanced..." dialog: calls are to be waited for on the port; OK, OK."""
        self.caller.start(["/b"])
        self.assertTrue(self.caller.window(PHONEBOOK), "the caller's phonebook")
        self.assertTrue(self.caller.post(PHONEBOOK, WM_COMMAND, PHONEBOOK_OPTIONS))
        self.assertTrue(self.caller.window(OPTIONS_SHEET), "the options sheet: %r" % self.caller.probe("windows")[1])
        self.assertTrue(self.caller.post(OPTIONS_SHEET, PSM_SETCURSEL, ANSWER_VIA_PAGE))

        def advanced():
            code, out = self.caller.probe("button-state", OPTIONS_SHEET, str(ADVANCED_ANSWER))
            return code == 0 and out.split()[1:] == ["1", "1"]
        self.assertTrue(pair.wait_for(advanced, 30), "the answer page offers Advanced...")
        self.assertEqual(0, self.caller.probe("click", OPTIONS_SHEET, str(ADVANCED_ANSWER))[0])
        self.assertTrue(self.caller.window(ADVANCED_ANSWER_DIALOG, 30), "the advanced answer dialog")
        self.assertEqual(0, self.caller.probe("set-text", ADVANCED_ANSWER_DIALOG, str(PORT), str(port).encode().hex())[0])
        self.assertEqual(0, self.caller.probe("click", ADVANCED_ANSWER_DIALOG, str(IDOK))[0])
        self.assertTrue(self.caller.gone(ADVANCED_ANSWER_DIALOG), "the port is taken")
        self.assertEqual(0, self.caller.probe("click", OPTIONS_SHEET, str(IDOK))[0])
        self.assertTrue(self.caller.gone(OPTIONS_SHEET), "the options are stored")
        self.assertTrue(self.caller.post(PHONEBOOK, pair.WM_CLOSE))
        self.assertTrue(self.caller.gone(PHONEBOOK))
        stored = [bytes.fromhex(data).decode("latin-1") for kind, data in
                  self.caller.query(pair.ANSWER_SETTINGS_KEY).values() if kind == "REG_BINARY"]
        self.assertTrue(any(")< 1 >%d ," % port in record for record in stored), stored)

    def answer_box(self, expected, button, seconds=120):
        """Waits for the message box that says `expected` and answers it with the button; the
        texts of the boxes met before it (answered with OK) are in the failure's message."""
        met = []
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            code, text = self.caller.probe("message-box", "2000", str(button))
            if code == 0:
                if expected in text:
                    return text
                met.append(text)
        self.fail("no box saying %r; boxes met: %r; %s" % (expected, met, self.state()))

    def test_a_pickup_notice_that_cannot_be_mailed_is_told_once_and_deliver_now_still_delivers(self):
        names = [("after the failure.txt", 5000), ("after the failure too.bin", 70001)]
        paths = [self.make_file(name, size, seed) for seed, (name, size) in enumerate(names, 151)]
        answering, calling = self.start_both()
        # The user lets the caller's copy wait for calls as well: on a port of its own.
        self.set_answer_port_in_the_options(free_port_the_options_take())
        # The files dropped on the collector open the delivery wizard: queue the files for
        # pickup and notify the other person by mail.
        self.drop_on_the_collector(paths)
        self.assertTrue(self.caller.window(wizard.WIZARD, 120), "the delivery wizard opens: " + self.state())
        self.await_button(wizard.WIZARD_NEXT, lambda checked, visible, enabled: visible and enabled, "Next offered")
        self.click(wizard.WIZARD_NEXT)
        self.await_button(wizard.QUEUE_FOR_PICKUP, lambda checked, visible, enabled: visible, "the choices page")
        self.click(wizard.QUEUE_FOR_PICKUP)
        self.await_button(NOTIFY_OTHER, lambda checked, visible, enabled: enabled, "pickup chosen")
        self.click(NOTIFY_OTHER)
        # Without an address yet, the box asks for one.
        self.assertTrue(self.caller.window(OTHER_PERSON_DIALOG, 60), "the other person's address is asked for")
        address = "ann@example.invalid"
        self.assertEqual(0, self.caller.probe("set-text", OTHER_PERSON_DIALOG, str(NOTIFY_ADDRESS),
                                              address.encode("latin-1").hex())[0])
        self.assertEqual(0, self.caller.probe("click", OTHER_PERSON_DIALOG, str(IDOK))[0])
        self.assertTrue(self.caller.gone(OTHER_PERSON_DIALOG), "the address is taken")
        self.await_button(NOTIFY_OTHER, lambda checked, visible, enabled: checked, "the other person is notified")
        self.await_button(wizard.WIZARD_FINISH, lambda checked, visible, enabled: visible and enabled,
                          "Finish offered")
        self.click(wizard.WIZARD_FINISH)
        self.assertTrue(self.caller.gone(wizard.WIZARD, 120), "the wizard closes with Finish")
        # Files to pick up need a PC that takes calls: the user lets it wait for them.
        self.answer_box(WAIT_FOR_CALLS_QUESTION, IDYES)
        # The notice cannot be mailed: the user is told, once.
        told = self.answer_box(NO_MAIL, IDOK)
        self.assertIn("Internet Mail is either not installed or incorrectly setup.", told)
        self.assertFalse(self.caller.probe("message-box", "3000")[0] == 0, "told once")
        self.assertTrue(pair.wait_for(lambda: not self.tasks(), 30),
                        "the failed request leaves the stored tasks: %r" % self.tasks())
        # The entry's task thread goes on: Deliver Now delivers the queued files.
        self.deliver_now()
        delivered = [name for name, _ in names]
        self.expect_delivered(delivered, 300)
        self.expect_logged_once_each(delivered)
        # The caller's copy waits for calls since the user let it: it stops, then ends with its
        # window.
        self.assertTrue(self.caller.post(pair.DOORMAN, pair.STOP_LISTENING))
        self.assertTrue(pair.wait_for(lambda: not self.caller.listening(), 60), "the caller stops waiting for calls")
        self.end_both(answering, calling)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
