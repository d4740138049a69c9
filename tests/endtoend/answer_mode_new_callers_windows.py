#!/usr/bin/env python3
"""New callers in a row against a copy of kvplus.exe in answer mode: the entry window answer mode
opens for each call goes with the call when nothing in it waits for the user, and its thread
ends. A peer written from the wire format alone (wire_peer.py) stands in for each caller.

    answer_mode_new_callers_windows.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

After the calls (each a small file, then a hang-up) the answering process has no entry window
again and as many threads as before them (its Unix process's tasks); an entry window the user
opened stays after that entry's next call. KV_NEW_CALLERS sets the number of callers (10).
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as pair  # noqa: E402  (reads the same five first arguments)
import wire_peer  # noqa: E402

program = pair.program
ANSWERER = pair.SETUP_ANSWERS["answerer"]["UniqueName"]
CALLERS = ["window.caller%d" % n for n in range(1, int(os.environ.get("KV_NEW_CALLERS", "10")) + 1)]
# Threads that come and go with the call that just ended; a window kept per call would keep
# two or more each (its own and its task thread).
THREAD_SLACK = 3


def entry_window(entry):
    return "Kestravon_Entry:" + entry


class NewCallersWindows(pair.AnswererAlone):
    def threads(self, unix_pid):
        return len(os.listdir("/proc/%d/task" % unix_pid))

    def call(self, caller, number):
        closed = self.answerer.events().count("Connection Closed")
        peer = wire_peer.WirePeer.call(self.port, caller, ANSWERER)
        try:
            outcomes, final = peer.send_files([(r"C:\Outbox\window-%d.txt" % number, b"call %d" % number, False)])
            self.assertEqual([wire_peer.COMPLETE], outcomes, "%s: the file confirmed complete" % caller)
        finally:
            peer.hang_up()
        self.assertTrue(pair.wait_for(lambda: self.answerer.events().count("Connection Closed") > closed, 30),
                        "%s: the answerer logs the end of the call" % caller)

    def test_windows_opened_for_calls_go_with_them_and_the_users_window_stays(self):
        answering = self.start_answer_mode()
        pids = self.answerer.unix_pids("kvplus.exe")
        self.assertEqual(1, len(pids), "answer mode's Unix process")
        self.assertEqual([], self.answerer.entry_windows(), "no entry window before the calls")
        before = self.threads(pids[0])
        started = time.monotonic()
        took = []
        for number, caller in enumerate(CALLERS, 1):
            self.call(caller, number)
            took.append(time.monotonic() - started - sum(took))
        # Both are read before either is judged: a window kept per call shows in both.
        closed = pair.wait_for(lambda: self.answerer.entry_windows() == [], 30)
        left = self.answerer.entry_windows()
        counted = []
        flat = pair.wait_for(lambda: counted.append(self.threads(pids[0])) or counted[-1] <= before + THREAD_SLACK, 30)
        report = "%d calls in %.0f s (%s s each); threads %d before, %d after; entry windows left %r" % (
            len(CALLERS), sum(took), " ".join("%.1f" % t for t in took), before, counted[-1], left)
        print(report, file=sys.stderr)
        self.assertTrue(closed, "the calls' windows are closed: " + report)
        self.assertTrue(flat, "the threads are back to where they were: " + report)

        # The user opens the first caller's entry (a second start hands the line over): its
        # window stays after that entry's next call.
        self.answerer.start(["/e" + CALLERS[0]])
        self.assertTrue(self.answerer.window(entry_window(CALLERS[0]), 30), "the user's window opens")
        self.call(CALLERS[0], len(CALLERS) + 1)
        self.assertFalse(self.answerer.gone(entry_window(CALLERS[0]), 3), "the user's window stays")
        self.assertEqual([entry_window(CALLERS[0])], self.answerer.entry_windows())

        self.answerer.post(entry_window(CALLERS[0]), pair.WM_CLOSE)
        self.assertTrue(self.answerer.gone(entry_window(CALLERS[0]), 30))
        self.answerer.stop_answer_mode(self, answering, 60)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
