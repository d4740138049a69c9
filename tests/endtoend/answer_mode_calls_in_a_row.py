#!/usr/bin/env python3
"""Answer mode takes many calls in a row from a peer written from the wire format alone
(wire_peer.py): each call runs the handshake, authentication and the link, delivers one small
file and hangs up. The answering process's handles (where Wine gives their count), threads
and anonymous memory, read after each call, stay flat (the last quarter of the calls against the first), and once told to stop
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

    def read(self, unix_pid):
        """(handles, threads, anonymous memory in bytes) of answer mode's process. Wine gives
        another process's memory counters as 0: the memory is read from the Unix process's
        /proc instead. The handle count is 0 where Wine does not give it either."""
        self.process.stdin.write("\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline().split()
        if len(line) != 3:
            raise AssertionError("the probe read no counts: %r" % line)
        memory = 0
        with open("/proc/%d/status" % unix_pid) as f:
            for row in f:
                if row.startswith("RssAnon:"):
                    memory = int(row.split()[1]) * 1024
        return int(line[0]), int(line[1]), memory

    def close(self):
        self.process.stdin.close()
        self.process.wait(30)


class CallsInARow(pair.AnswererAlone):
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
        # The answerer logs the end of a call a moment before its entry is marked idle again;
        # until then it answers a call of that entry with "the entry is connected" (33696),
        # and the caller calls again.
        deadline = time.monotonic() + 30
        while True:
            try:
                peer = wire_peer.WirePeer.call(self.port, PEER, pair.SETUP_ANSWERS["answerer"]["UniqueName"])
                break
            except wire_peer.WireError as e:
                if "33696" not in str(e) or time.monotonic() > deadline:
                    raise AssertionError("call %d: %s" % (number, e))
                self.busy_answers += 1
                time.sleep(0.2)
        try:
            data = b"call %d of a row" % number
            outcomes, final = peer.send_files([(r"C:\Outbox\call-%d.txt" % number, data, False)])
            self.assertEqual([wire_peer.COMPLETE], outcomes, "call %d: the file confirmed complete" % number)
            self.assertEqual(wire_peer.COMPLETE, final, "call %d: the receiver's end" % number)
        finally:
            peer.hang_up()

    def one_run(self, run):
        answering = self.start_answer_mode()
        pids = self.answerer.unix_pids("kvplus.exe")
        self.assertEqual(1, len(pids), "answer mode's Unix process")
        counts = Counts(self.answerer)
        self.addCleanup(counts.close)
        log = None
        samples = []
        self.busy_answers = 0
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
            samples.append(counts.read(pids[0]))
        took = time.monotonic() - started
        quarter = max(1, CALLS // 4)
        first, last = samples[:quarter], samples[-quarter:]
        report = "run %d: %d calls in %.0f s (%d answered \"the entry is connected\" first); first quarter %r, " \
                 "last quarter %r" % (run, CALLS, took, self.busy_answers, first, last)
        print(report, file=sys.stderr)
        handles = [[s[0] for s in part] for part in (first, last)]
        threads = [[s[1] for s in part] for part in (first, last)]
        memory = [[s[2] for s in part] for part in (first, last)]
        if min(handles[0] + handles[1]) > 0:
            self.assertLessEqual(statistics.median(handles[1]), statistics.median(handles[0]) + HANDLE_SLACK,
                                 "handles: " + report)
        else:
            print("run %d: this Wine gives no handle count of another process" % run, file=sys.stderr)
        self.assertGreater(min(threads[0] + threads[1]), 0, "the threads were counted: " + report)
        self.assertGreater(min(memory[0] + memory[1]), 0, "the memory was read: " + report)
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
