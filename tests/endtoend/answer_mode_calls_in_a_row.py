#!/usr/bin/env python3
"""Answer mode takes many calls in a row from a peer written from the wire format alone
(wire_peer.py): each call runs the handshake, authentication and the link, delivers one small
file and hangs up. Every other call comes the moment the last one hung up, before the answerer
can have heard of the end; the others once the answerer has logged the end. No call may be
refused (not even with "the entry is connected"). The answering process's Windows handles
(from the system's handle table: Wine gives no per-process count), its threads (Windows' and
the Unix process's), its Unix descriptors and its anonymous memory, read after each call whose
end was logged, stay flat (the last quarter of the calls against the second), and once told to
stop listening the program ends by itself with exit code 0.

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
CALLS = int(os.environ.get("KV_CALLS_IN_A_ROW", "200"))
RUNS = int(os.environ.get("KV_CALLS_IN_A_ROW_RUNS", "1"))
# What the last quarter may hold beyond the first: a few threads, handles and descriptors come
# and go with the call that just ended; one kept per call would be tens of them.
THREAD_SLACK = 3
HANDLE_SLACK = 25
MEMORY_SLACK = 6 * 1024 * 1024
# The counts read, in their order.
KINDS = ("handles", "threads", "unix threads", "unix descriptors", "anonymous memory")
SLACK = dict(zip(KINDS, (HANDLE_SLACK, THREAD_SLACK, THREAD_SLACK, HANDLE_SLACK, MEMORY_SLACK)))


class Counts:
    """The probe that reads the answering process's counts, one line for each asking."""

    def __init__(self, copy):
        self.process = subprocess.Popen(["wine", os.path.join(copy.work, "probe.exe"), "counts", pair.DOORMAN],
                                        env=copy.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        copy.processes.append(self.process)
        self.handle_types = []

    def read(self, unix_pid):
        """The counts of answer mode's process, in the order of KINDS. Wine gives another
        process's memory counters as 0: the memory is read from the Unix process's /proc."""
        self.process.stdin.write("\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline().split()
        if len(line) != 6:
            raise AssertionError("the probe read no counts: %r" % line)
        memory = 0
        with open("/proc/%d/status" % unix_pid) as f:
            for row in f:
                if row.startswith("RssAnon:"):
                    memory = int(row.split()[1]) * 1024
        unix_threads = len(os.listdir("/proc/%d/task" % unix_pid))
        descriptors = len(os.listdir("/proc/%d/fd" % unix_pid))
        # The handles by the number of their type, for the report: a kind that grows names
        # what is kept (under Wine here 8 are events, 17 files and pipes, 19 registry keys).
        self.handle_types.append(line[5])
        return int(line[0]), int(line[1]), unix_threads, descriptors, memory

    def close(self):
        self.process.stdin.close()
        self.process.wait(30)
        self.process.stdout.close()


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
        try:
            peer = wire_peer.WirePeer.call(self.port, PEER, pair.SETUP_ANSWERS["answerer"]["UniqueName"])
        except wire_peer.WireError as e:
            # 33696 ("the entry is connected"): the answerer still held the last call.
            raise AssertionError("call %d refused: %s" % (number, e))
        try:
            data = b"call %d of a row" % number
            outcomes, final = peer.send_files([(r"C:\Outbox\call-%d.txt" % number, data, False)])
            self.assertEqual([wire_peer.COMPLETE], outcomes, "call %d: the file confirmed complete" % number)
            self.assertEqual(wire_peer.COMPLETE, final, "call %d: the receiver's end" % number)
        finally:
            peer.hang_up()

    def wait_for_logged_ends(self, answering, log, ends, run, number):
        if not pair.wait_for(lambda: self.closed_calls(log) >= ends, 30):
            self.fail("run %d, call %d: the answerer logs %d ends of calls, not %d%s" % (
                run, number, self.closed_calls(log), ends,
                pair.error_output(answering) if answering.poll() is not None else ""))

    def one_run(self, run):
        answering = self.start_answer_mode()
        pids = self.answerer.unix_pids("kvplus.exe")
        self.assertEqual(1, len(pids), "answer mode's Unix process")
        counts = Counts(self.answerer)
        self.addCleanup(counts.close)
        # The log of an earlier run holds that run's ends already.
        log = self.deliveries_log()
        ended_before = self.closed_calls(log) if log else 0
        samples = []
        started = time.monotonic()
        for number in range(1, CALLS + 1):
            self.call_once(number)
            if number == 1:
                # The user opens the caller's entry, as one who watches the calls would: the
                # calls then go through the one window, which stays. A window opened and closed
                # with every call is another program path, with a test of its own.
                self.wait_for_logged_ends(answering, self.deliveries_log(), ended_before + 1, run, number)
                self.answerer.start(["/e" + PEER])
                self.assertTrue(self.answerer.window("Kestravon_Entry:" + PEER, 30), "the user's window opens")
            if not log:
                self.assertTrue(pair.wait_for(lambda: self.deliveries_log() is not None, 30),
                                "the first call made the deliveries log")
                log = self.deliveries_log()
            # An odd call is followed by the next the moment it hung up; after an even one the
            # next waits until the answerer has logged the end, and the counts are read then.
            if number % 2 == 0 or number == CALLS:
                self.wait_for_logged_ends(answering, log, ended_before + number, run, number)
                samples.append(counts.read(pids[0]))
        took = time.monotonic() - started
        # The first quarter is the program warming up (its heaps, Wine's caches, the first
        # windows and threads of a call): the counts climb there and level off. A leak per call
        # goes on climbing, so the second quarter is set against the last.
        quarter = max(1, len(samples) // 4)
        first, last = samples[quarter:2 * quarter] or samples[:quarter], samples[-quarter:]
        report = "run %d: %d calls in %.0f s; medians of the second quarter / the last: %s" % (
            run, CALLS, took, ", ".join(
                "%s %s / %s" % (kind, statistics.median(s[i] for s in first), statistics.median(s[i] for s in last))
                for i, kind in enumerate(KINDS))) + "; handles by type, first and last reading: %s / %s" % (
                    counts.handle_types[0], counts.handle_types[-1])
        print(report, file=sys.stderr)
        for i, kind in enumerate(KINDS):
            values = [s[i] for s in first + last]
            self.assertGreater(min(values), 0, "the %s were counted: %s" % (kind, report))
            self.assertLessEqual(statistics.median(s[i] for s in last),
                                 statistics.median(s[i] for s in first) + SLACK[kind],
                                 "%s grow with the calls: %s; second quarter %r, last %r" % (
                                     kind, report, [s[i] for s in first], [s[i] for s in last]))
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
