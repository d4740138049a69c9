#!/usr/bin/env python3
"""The delivery result notice between two copies of kvplus.exe, each in a Wine prefix of its own.

    two_copies_result_notice.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

The caller's copy ("Bob", entry "Ann") delivers a file large enough to take some seconds; the
answering copy's user refuses the rest of it with Cancel in its receiving window. The delivery
ends with the file not delivered: the caller's entry window gives the result notice, whose texts
are read back, and the user's choice in it is applied to the entry's send queue, read back from
the queue's file. The caller's user drops the file on Deliver Now and then clicks it: the
click's delivery, asked for while the first one runs, is asked for again when it has ended; the
file the other user cancelled is not part of it, but waits in the queue for the user's answer to
the notice.
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies_notes as notes  # noqa: E402  (reads the same five first arguments)

delivery = notes.delivery
pair = delivery.pair
WM_COMMAND = 0x111
IDOK, IDCANCEL = 1, 2
RECEIVING_DIALOG = "title:Receiving from " + delivery.CALLER_ON_ANSWERER
# The notice of a delivery that failed for a reason, and its controls.
FAILED_NOTICE = "title:File(s) Could Not Be Delivered"
SENT_TITLE, SENT_REASON = 1206, 1235
TRY_AGAIN, RETAIN, DISCARD = 1044, 1045, 1046
SIZE = 256 << 20  # some seconds on the line: long enough for a Cancel part-way


class ResultNotice(notes.NoteCopies):
    def cancel_receiving(self, seconds=120):
        """The answering user clicks Cancel in the receiving window once it shows, again every
        two seconds (a click the window missed while it was opening), until the caller's log
        tells of the file the other side cancelled."""
        cancelled = self.caller.events().count("Tried to send (they canceled)")
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not self.answerer.window(RECEIVING_DIALOG, 10):
                continue
            self.answerer.post(RECEIVING_DIALOG, WM_COMMAND, IDCANCEL)
            if pair.wait_for(lambda: self.caller.events().count("Tried to send (they canceled)") > cancelled, 2):
                return
        self.fail("nothing was cancelled: " + self.state())

    def stays(self, condition, seconds):
        """Whether the condition holds all along for the seconds (false at its first miss)."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not condition():
                return False
            time.sleep(0.25)
        return condition()

    def notice_texts(self):
        return {control: self.caller.probe("control-text", FAILED_NOTICE, str(control))[1]
                for control in (SENT_TITLE, SENT_REASON)}

    def test_a_file_the_receiver_cancels_brings_the_notice_and_its_choice_acts_on_the_queue(self):
        path = self.make_file("refused 256M.bin", SIZE, 14)  # random bytes: compression cannot speed them up
        # What the user chose, and the entry's send queue after OK.
        cases = [("discard", DISCARD, []), ("retain", RETAIN, [(path, delivery.QUEUE_WAITING)])]
        for choice, button, queue_after in cases:
            with self.subTest(choice=choice):
                answering, calling = self.start_both()
                received = self.answerer.events().count("Received file")
                # The file dropped on Deliver Now, then Deliver Now clicked: the second delivery
                # starts while the first runs.
                self.drop_on_deliver_now([path])
                self.deliver_now()
                # The answering user refuses the file: Cancel in the receiving window.
                self.cancel_receiving()
                self.assertTrue(self.caller.window(FAILED_NOTICE, 100),
                                "the caller's notice; shown: %r; %s" % (self.caller.probe("windows")[1], self.state()))
                texts = self.notice_texts()
                self.assertTrue(texts[SENT_TITLE].startswith(
                    "The file(s) you tried to send to %s, at " % delivery.ENTRY), texts)
                self.assertTrue(texts[SENT_TITLE].endswith(", could not be delivered because:"), texts)
                self.assertEqual("The other user clicked Cancel before the delivery was completed.",
                                 texts[SENT_REASON], texts)
                self.assertFalse(self.arrived_whole("refused 256M.bin"), "the file did not arrive whole")
                # Until OK the file waits in the queue, whatever the user is to choose: the
                # delivery asked for again as the first one ended does not send it again.
                waiting = [(path, delivery.QUEUE_WAITING)]
                self.assertTrue(self.stays(lambda: self.queued() == waiting and
                                           self.answerer.events().count("Received file") == received, 6),
                                "the file waits, not sent again, while the notice is up: queue %r; %s" % (
                                    self.queued(), self.state()))
                self.assertTrue(self.caller.window(FAILED_NOTICE, 1), "the notice is still up")
                self.assertEqual(0, self.caller.probe("click", FAILED_NOTICE, str(button))[0])
                self.assertTrue(pair.wait_for(
                    lambda: self.caller.probe("button-state", FAILED_NOTICE, str(button))[1].startswith("1 "), 30),
                    "the choice is made")
                self.assertEqual(0, self.caller.probe("click", FAILED_NOTICE, str(IDOK))[0])
                self.assertTrue(self.caller.gone(FAILED_NOTICE), "the notice closes with OK; shown: %r; %s" % (
                    self.caller.probe("windows")[1], self.state()))
                self.assertTrue(pair.wait_for(lambda: self.queued() == queue_after, 30),
                                "the queue after %s: %r" % (choice, self.queued()))
                self.assertEqual(received, self.answerer.events().count("Received file"), "never received")
                self.assertTrue(os.path.isfile(os.path.join(self.outbox, "refused 256M.bin")),
                                "the file itself stays where it was")
                self.assertTrue(self.answerer.gone(RECEIVING_DIALOG, 60), "the receiving window goes")
                self.end_both(answering, calling)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
