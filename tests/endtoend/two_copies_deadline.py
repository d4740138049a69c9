#!/usr/bin/env python3
"""A delivery's deadline passing while the other PC is absent, in a copy of kvplus.exe.

    two_copies_deadline.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

The caller's copy ("Bob", entry "Ann") runs with its deadline clock ahead of the system's by the
seconds a file holds (the smallest deadline the windows offer is half an hour away). Its user
drops a file on Ann's entry in the phonebook and, in the delivery wizard that opens, chooses
"Deliver now" and "Notify me if unable to deliver by <deadline>". The answering copy is not
running: the call fails and the user gives up trying. When the test moves the clock past the
deadline, the entry's window gives the notice of a missed deadline naming it, and the file
still waits in the entry's send queue.
"""

import datetime
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies_wizard as wizard  # noqa: E402  (reads the same five first arguments)

delivery = wizard.delivery
pair = delivery.pair
PHONEBOOK = "KestravonPhonebookFrameClass"
IDOK, IDCANCEL = 1, 2
NOTIFY_FAILURE = 15626
CLOCK_VARIABLE = "KESTRAVON_TEST_CLOCK_FILE"
CLOCK_FILE = r"C:\deadline clock.txt"
FAILED_NOTICE = "title:File(s) Could Not Be Delivered"
SENT_REASON, SENT_RETAIN = 1235, 1045
MISSED = "The file(s) were not sent by the specified deadline of "
ADDITIONAL_MINUTES = 30  # the additional time a new entry allows
PROGRESS = "#32770|Connection Progress"
PROGRESS_LINES = 1230
REFUSED = "    No answer (They are not waiting for calls)"
TASK_RETRY = "#32770|Kestravon+"
GIVE_UP = 1237


class Deadline(wizard.WizardCopies):
    def set_clock_ahead(self, seconds):
        with open(self.caller.unix(CLOCK_FILE), "w") as f:
            f.write("%d\n" % seconds)

    def boxes(self):
        return self.caller.probe("windows")[1]

    def progress_lines(self):
        code, text = self.caller.probe("control-text", PROGRESS, str(PROGRESS_LINES))
        return [line for line in text.replace("\r", "").split("\n") if line.strip()] if code == 0 else []

    def test_a_deadline_passed_with_the_peer_absent_brings_the_missed_deadline_notice(self):
        self.set_clock_ahead(0)
        self.addCleanup(os.remove, self.caller.unix(CLOCK_FILE))
        path = self.make_file("late parcel.bin", 70001, 161)
        calling = self.caller.start(["/b"], extra_env={CLOCK_VARIABLE: CLOCK_FILE})
        self.assertTrue(self.caller.window(PHONEBOOK), "the phonebook opens")
        code, said = self.caller.probe("drop", PHONEBOOK, "0", path)
        self.assertEqual(0, code, "the file is dropped on Ann's entry: %r; shown: %r" % (said, self.boxes()))
        self.assertTrue(self.caller.window(wizard.WIZARD, 120), "the delivery wizard opens: %r" % self.boxes())
        self.await_button(wizard.WIZARD_NEXT, lambda checked, visible, enabled: visible and enabled, "Next offered")
        self.click(wizard.WIZARD_NEXT)
        self.await_button(wizard.DELIVER_NOW, lambda checked, visible, enabled: visible, "the choices page")
        self.click(wizard.DELIVER_NOW)
        self.await_button(NOTIFY_FAILURE, lambda checked, visible, enabled: visible and enabled, "the deadline offered")
        if not self.button(NOTIFY_FAILURE)[0]:
            self.click(NOTIFY_FAILURE)
        self.await_button(NOTIFY_FAILURE, lambda checked, visible, enabled: checked, "notify me if unable to deliver")
        self.await_button(wizard.WIZARD_FINISH, lambda checked, visible, enabled: visible and enabled, "Finish offered")
        finished = datetime.datetime.now()
        self.click(wizard.WIZARD_FINISH)
        self.assertTrue(self.caller.gone(wizard.WIZARD, 120), "the wizard closes with Finish")
        # Nobody answers: the user cancels the call's attempts and gives up the delivery for now.
        self.assertTrue(pair.wait_for(lambda: REFUSED in self.progress_lines(), 120),
                        "the call is refused: %r; shown: %r" % (self.progress_lines(), self.boxes()))
        self.assertEqual(0, self.caller.probe("click", PROGRESS, str(IDCANCEL))[0], "the attempts cancelled")
        self.assertTrue(self.caller.window(TASK_RETRY, 60), "the delivery not done is told: %r" % self.boxes())
        self.assertEqual(0, self.caller.probe("click", TASK_RETRY, str(GIVE_UP))[0])
        self.assertTrue(self.caller.gone(TASK_RETRY), "the user gives up")
        self.assertEqual([(path, delivery.QUEUE_WAITING)], self.queued(), "the file waits")
        # Past the deadline: the entry's task looks at it within its next pass.
        self.set_clock_ahead((ADDITIONAL_MINUTES + 5) * 60)
        self.assertTrue(self.caller.window(FAILED_NOTICE, 60),
                        "the missed deadline is told; shown: %r; log %r" % (self.boxes(), self.caller.events()[-1500:]))
        reason = self.caller.probe("control-text", FAILED_NOTICE, str(SENT_REASON))[1]
        self.assertTrue(reason.startswith(MISSED), reason)
        # The deadline named is the time of Finish with the entry's additional time allowed (and
        # a few seconds to send the file).
        named = re.search(r"(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AP]M)?", reason[len(MISSED):], re.I)
        self.assertTrue(named, reason)
        hour, minute = int(named.group(1)) % 12 if named.group(4) else int(named.group(1)), int(named.group(2))
        if named.group(4) and named.group(4).upper() == "PM":
            hour += 12
        expected = finished + datetime.timedelta(minutes=ADDITIONAL_MINUTES)
        told = expected.replace(hour=hour, minute=minute, second=int(named.group(3) or 0), microsecond=0)
        off = min(abs((told + datetime.timedelta(days=days) - expected).total_seconds()) for days in (-1, 0, 1))
        self.assertLess(off, 150, "deadline %s, Finish at %s" % (reason, finished))
        # The user keeps the file for a later delivery.
        self.assertEqual(0, self.caller.probe("click", FAILED_NOTICE, str(SENT_RETAIN))[0])
        self.assertEqual(0, self.caller.probe("click", FAILED_NOTICE, str(IDOK))[0])
        self.assertTrue(self.caller.gone(FAILED_NOTICE), "the notice closes with OK")
        self.assertTrue(pair.wait_for(lambda: self.queued() == [(path, delivery.QUEUE_WAITING)], 30),
                        "the file still waits: %r" % self.queued())
        self.assertTrue(self.caller.post(delivery.ENTRY_WINDOW, pair.WM_CLOSE))
        self.assertTrue(self.caller.post(PHONEBOOK, pair.WM_CLOSE))
        self.assertEqual(0, pair.program.wait_exit(calling, 60), "the caller ends with its windows")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
