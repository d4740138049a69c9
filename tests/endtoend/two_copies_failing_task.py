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


class FailingTask(wizard.WizardCopies):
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
        self.caller.set_answer_port(pair.free_port_a_user_can_type())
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
