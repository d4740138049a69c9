#!/usr/bin/env python3
"""Answer mode takes many calls in a row from a peer written from the wire format alone
(wire_peer.py): each call runs the handshake, authentication and the link, delivers one small
file and hangs up. The answering process's handles, threads and private memory, read after
each call, stay flat (the last quarter of the calls against the first), and once told to stop
listening the program ends by itself with exit code 0.

    answer_mode_calls_in_a_row.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

KV_CALLS_IN_A_ROW sets the number of calls (200), KV_CALLS_IN_A_ROW_RUNS how many times the
whole run (answer mode started, the calls, its end) is made (once).
"""

import os
import statistics
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as pair  # noqa: E402  (reads the same five first arguments)
import wire_peer  # noqa: E402

program = pair.program
PEER = "wire.peer"
RECEIVE_FOLDER = r"C:\Kestravon Deliveries"
CALLS = int(os.environ.get("KV_CALLS_IN_A_ROW", "200"))
RUNS = int(os.environ.get("KV_CALLS_IN_A_ROW_RUNS", "1"))
# What the last quarter may hold beyond the first: a few threads and handles come and go with
# the call that just ended; one kept per call would be tens of them.
THREAD_SLACK = 3
HANDLE_SLACK = 25
MEMORY_SLACK = 6 * 1024 * 1024


class Counts:
    """The probe that reads the answering process's counts, one line for each asking."""

    def __init__(self, copy):
        self.process = subprocess.Popen(["wine", os.path.join(copy.work, "probe.exe"), "counts", pair.DOORMAN],
                                        env=copy.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        copy.processes.append(self.process)

    def read(self):
        """(handles, threads, private bytes) of answer mode's process."""
        self.process.stdin.write("\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline().split()
        if len(line) != 3:
            raise AssertionError("the probe read no counts: %r" % line)
        return tuple(int(word) for word in line)

    def close(self):
        self.process.stdin.close()
        self.process.wait(30)


class CallsInARow(pair.CopiesPair):
    @classmethod
    def setUpClass(cls):
        cls.port = pair.free_port()
        cls.answerer = pair.Copy("answerer")
        cls.answerer.set_answer_port(cls.port)

    @classmethod
    def tearDownClass(cls):
        cls.answerer.remove()

    def tearDown(self):
        self.answerer.stop()
        self.answerer.processes.clear()

    def deliveries_log(self):
        """The answerer's deliveries log file, once a call made it."""
        for folder, _, files in os.walk(os.path.join(self.answerer.path, "drive_c")):
            for name in files:
                if name.lower() == "deliveries.dat":
                    return os.path.join(folder, name)
        return None

    def closed_calls(self, log):
        with open(log, "rb") as f:
            return f.read().decode("latin-1").count("Connection Closed")

    def call_once(self, number):
        peer = wire_peer.WirePeer.call(self.port, PEER, pair.SETUP_ANSWERS["answerer"]["UniqueName"])
        try:
            data = b"call %d of a row" % number
            outcomes, final = peer.send_files([(r"C:\Outbox\call-%d.txt" % number, data, False)])
            self.assertEqual([wire_peer.COMPLETE], outcomes, "call %d: the file confirmed complete" % number)
            self.assertEqual(wire_peer.COMPLETE, final, "call %d: the receiver's end" % number)
        finally:
            peer.hang_up()

    def one_run(self, run):
        answering = self.start_answer_mode()
        counts = Counts(self.answerer)
        self.addCleanup(counts.close)
        log = None
        samples = []
        started = time.monotonic()
        for number in range(1, CALLS + 1):
            closed = self.closed_calls(log) if log else 0
            self.call_once(number)
            if not log:
                self.assertTrue(pair.wait_for(lambda: self.deliveries_log() is not None, 30),
                                "the first call made the deliveries log")
                log = self.deliveries_log()
            # The next call comes once the answerer has ended this one.
            if not pair.wait_for(lambda: self.closed_calls(log) > closed, 30):
                self.fail("run %d, call %d: the answerer logs no end of the call%s" % (
                    run, number, pair.error_output(answering) if answering.poll() is not None else ""))
            samples.append(counts.read())
        took = time.monotonic() - started
        quarter = max(1, CALLS // 4)
        first, last = samples[:quarter], samples[-quarter:]
        report = "run %d: %d calls in %.0f s; first quarter %r, last quarter %r" % (
            run, CALLS, took, first, last)
        print(report, file=sys.stderr)
        handles = [[s[0] for s in part] for part in (first, last)]
        threads = [[s[1] for s in part] for part in (first, last)]
        memory = [[s[2] for s in part] for part in (first, last)]
        self.assertLessEqual(statistics.median(handles[1]), statistics.median(handles[0]) + HANDLE_SLACK,
                             "handles: " + report)
        self.assertLessEqual(max(threads[1]), max(threads[0]) + THREAD_SLACK, "threads: " + report)
        self.assertLessEqual(statistics.median(memory[1]), statistics.median(memory[0]) + MEMORY_SLACK,
                             "private memory: " + report)
        counts.close()
        # The entry window the calls opened goes first; then answer mode, told to stop
        # listening, is the last window and the program ends by itself.
        for window in self.answerer.entry_windows():
            self.answerer.post(window, pair.WM_CLOSE)
            self.answerer.probe("close-box", "2000")
        self.answerer.stop_answer_mode(self, answering, 60)

    def test_calls_in_a_row_keep_the_counts_flat_and_the_program_ends_cleanly(self):
        for run in range(1, RUNS + 1):
            with self.subTest(run=run):
                self.one_run(run)
                self.answerer.stop()
                self.answerer.processes.clear()


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
