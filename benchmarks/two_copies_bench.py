#!/usr/bin/env python3
"""Deliver Now between two copies of kvplus.exe, each in a Wine prefix of its own, beside its
baselines measured in the same run.

The copies are set up as the two-copies tests set them up (tests/endtoend): answer mode in one
("Ann"), the entry "Ann" in the other ("Bob"), both authenticating by public keys from their own
key stores (method 3, the connection encrypted with RC4), the entry's transfer settings
compressing with LZW. Each run starts both copies, queues one file on the caller's entry, posts
"Deliver Now" to its window, and times (two_copies_timer.exe, inside the caller's prefix):
- Deliver Now to the first byte written in the answerer's receive folder, beside a plain
  socket's connect to the first byte written, the same file copied by two processes under Wine
  (one in each prefix, the receiver writing into the answerer's receive folder);
- Deliver Now to the file whole under its name, as a rate beside the plain copy's rate and
  beside the LZW engine alone compressing the file in memory, and decompressing it (the work
  every byte costs the receiving side, on one thread, as LZW decodes in order);
- the data phase alone, from the first byte written to the file whole, beside the engine
  decompressing: the part of the delivery that a receiver's decoding can bound.
What arrived is checked byte for byte. The figures of each run are printed, then the fewest,
the median and the most of each ratio over the runs. After the runs of each kind, one more
delivery of a smaller file goes through a relay in this script that notes when each side's
bytes cross: its timeline (from Deliver Now: the connection, each burst of bytes either way and
the silences between them, the first byte written) shows where the time to the first byte goes.
The machine's load average is printed with each run.

    benchmarks/two_copies_bench.py [--build build/x86_64] [--megabytes 256] [--runs 3]
                                   [--kinds text,random] [--program PATH]

The copies run the build's kvplus.exe, or the one --program names: the optimised program users
get is build/release/x86_64/kstravon/kvplus.exe (tools/release); the prefixes, the probe and the
timer still come from --build, which has the tests.

Run it with cores reserved for it, e.g. under taskset -c 2-7, on an idle machine if you can.
"""

import argparse
import hashlib
import os
import random
import shutil
import socket
import statistics
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
OUTBOX = r"C:\outbox"
MB = float(1 << 20)
DELIVERY_LIMIT_SECONDS = 1800
# Bytes one way that follow each other closer than this make one burst on the timeline.
BURST_GAP_SECONDS = 0.005
TIMELINE_LINES = 40


def load():
    """The machine's load averages over 1, 5 and 15 minutes, as a text."""
    try:
        return "load %.2f %.2f %.2f on %d cores" % (os.getloadavg() + (os.cpu_count() or 0,))
    except OSError:
        return "load unknown"


class Relay:
    """Passes one connection from a port of its own to the answerer's port and notes the wall
    clock of every piece of bytes either way: [(seconds, "caller" or "answerer", count)]."""

    def __init__(self, target_port, port=0):
        self.target_port = target_port
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", port))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.accepted_at = None
        self.pieces = []
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        try:
            caller, _ = self.listener.accept()
        except OSError:
            return
        self.accepted_at = time.time()
        answerer = socket.create_connection(("127.0.0.1", self.target_port))
        for end in (caller, answerer):
            end.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        pumps = [threading.Thread(target=self.pump, args=(caller, answerer, "caller"), daemon=True),
                 threading.Thread(target=self.pump, args=(answerer, caller, "answerer"), daemon=True)]
        for pump in pumps:
            pump.start()
        for pump in pumps:
            pump.join()
        caller.close()
        answerer.close()

    def pump(self, source, target, side):
        try:
            while True:
                data = source.recv(1 << 18)
                if not data:
                    break
                with self.lock:
                    self.pieces.append((time.time(), side, len(data)))
                target.sendall(data)
        except OSError:
            pass
        for end in (source, target):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def close(self):
        self.listener.close()

    def timeline(self, posted_at, first_byte):
        """The lines of the timeline, in seconds from Deliver Now."""
        with self.lock:
            pieces = sorted(self.pieces)
        bursts = []
        for at, side, count in pieces:
            if bursts and bursts[-1][2] == side and at - bursts[-1][1] < BURST_GAP_SECONDS:
                burst = bursts[-1]
                bursts[-1] = (burst[0], at, side, burst[3] + count, burst[4] + 1)
            else:
                bursts.append((at, at, side, count, 1))
        lines = []
        if self.accepted_at is not None:
            lines.append("%+9.3f s  connected" % (self.accepted_at - posted_at))
        last = self.accepted_at
        for start, end, side, count, reads in bursts[:TIMELINE_LINES]:
            if last is not None and start - last >= 0.05:
                lines.append("%+9.3f s  ... %.3f s with nothing on the wire" % (last - posted_at, start - last))
            lines.append("%+9.3f s  %-8s -> %9d bytes in %d pieces over %.3f s" % (
                start - posted_at, side, count, reads, end - start))
            last = end
        if len(bursts) > TIMELINE_LINES:
            lines.append("           (%d bursts more)" % (len(bursts) - TIMELINE_LINES))
        lines.append("%+9.3f s  first byte written in the answerer's receive folder" % first_byte)
        return lines


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(SOURCE, "build", "x86_64"))
    parser.add_argument("--program", help="the kvplus.exe the two copies run (default: the build's)")
    parser.add_argument("--megabytes", type=int, default=256)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--timeline-megabytes", type=int, default=4,
                        help="the size of the timeline's file (small, so that the relay's copying does not matter)")
    parser.add_argument("--kinds", default="text,random", help="text (compresses as documents do), random")
    parser.add_argument("--method", type=int, choices=(0, 3), default=3,
                        help="how the two PCs authenticate each other: 3, public keys from each copy's key store "
                             "(the connection encrypted); 0, the setup's defaults (to see what method 3 costs)")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    args.program = os.path.abspath(args.program or os.path.join(args.build, "kstravon", "kvplus.exe"))
    args.kinds = [kind for kind in args.kinds.split(",") if kind]
    for kind in args.kinds:
        if kind not in ("text", "random"):
            parser.error("no kind of file %r" % kind)
    return args


def import_harness(build, program):
    """The two-copies tests' modules, which read the build's paths from the command line as the
    tests' runner gives them."""
    sys.argv[1:] = [os.path.join(build, "wineprefix"), os.path.join(SOURCE, "tools", "wine-env.sh"),
                    program,
                    os.path.join(build, "tests", "endtoend", "kv_two_copies_probe.exe"),
                    os.path.join(build, "artifacts")]
    for path in sys.argv[1:5]:
        if not os.path.exists(path):
            sys.exit("%s is missing: build the program and the tests first" % path)
    sys.path.insert(0, os.path.join(SOURCE, "tests", "endtoend"))
    import two_copies_calls  # noqa: E402
    import two_copies_delivery  # noqa: E402
    return two_copies_delivery, two_copies_calls


def windows_path(unix_path):
    """A path of this machine as a Wine program of any prefix sees it."""
    return "Z:" + unix_path.replace("/", "\\")


def write_file(path, kind, size):
    """The file to deliver and its SHA-256: text of numbered lines of words, or random bytes,
    written in blocks of a megabyte, each different."""
    delivery = sys.modules["two_copies_delivery"]
    digest = hashlib.sha256()
    rng = random.Random(45)
    block = delivery.text_like(1 << 20, 45)
    with open(path, "wb") as f:
        for at in range(0, size, 1 << 20):
            if kind == "text":
                part = (b"%08d" % (at >> 20)) + block[8:]
            else:
                part = rng.randbytes(1 << 20)
            part = part[:size - at]
            f.write(part)
            digest.update(part)
    return digest.hexdigest()


def digest_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def read_queue(path, delivery):
    with open(path, "rb") as f:
        return delivery.parse_queue(f.read())


def empty_folder(folder):
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)


class Bench:
    """The pair of copies, authenticating by the method given, and the timer in each prefix."""

    def __init__(self, build, program, method):
        self.delivery, calls = import_harness(build, program)
        pair = self.pair = self.delivery.pair
        self.port = self.answer_port = pair.free_port_a_user_can_type()
        self.posted_at = None
        # Both copies set up through their windows, as the tests set them up.
        self.answerer, self.caller = pair.make_copies_side_by_side(
            lambda: calls.answerer_knowing_the_caller('1 Bob 0 "the caller"\n', self.port),
            lambda: pair.calling_copy('1 Ann 0 "the answerer"\n', "Ann", self.port,
                                      pair.SETUP_ANSWERS["answerer"]["UniqueName"]))
        if method == 3:
            calls.authenticate_by_public_keys(self.answerer, "Bob", "kv-two-copies-bench-ann")
            calls.authenticate_by_public_keys(self.caller, "Ann", "kv-two-copies-bench-bob")
        for copy in (self.answerer, self.caller):
            shutil.copy(os.path.join(build, "benchmarks", "two_copies_timer.exe"), os.path.join(copy.work, "timer.exe"))
            copy.stop()
            copy.processes.clear()
        self.receive_folder = self.answerer.unix(self.delivery.RECEIVE_FOLDER)
        self.outbox = self.caller.unix(OUTBOX)
        os.makedirs(self.outbox, exist_ok=True)

    def remove(self):
        for copy in (self.answerer, self.caller):
            copy.remove()

    def timer(self, copy, *args):
        """Runs the timer in the copy's prefix: its figures, {name: [numbers]}."""
        output = os.path.join(copy.work, "timer-output.txt")
        with open(output, "w") as f:
            code = subprocess.run(["wine", os.path.join(copy.work, "timer.exe")] + list(args), env=copy.env,
                                  stdin=subprocess.DEVNULL, stdout=f, stderr=subprocess.DEVNULL).returncode
        with open(output) as f:
            text = f.read()
        figures = {}
        for line in text.splitlines():
            fields = line.split()
            try:
                figures[fields[0]] = [float(field) for field in fields[1:]]
            except (IndexError, ValueError):
                pass
        if code != 0:
            raise RuntimeError("timer %s failed (%d): %s" % (args[0], code, text.strip()))
        return figures

    # ---- Baselines ------------------------------------------------------------------------

    def plain_copy(self, path, size):
        """The same file from the caller's prefix to a process in the answerer's that writes it
        into the receive folder: (connect to first byte, connect to whole) in seconds."""
        empty_folder(self.receive_folder)
        port = self.pair.free_port()
        target = os.path.join(self.receive_folder, "plain.bin")
        receiver = subprocess.Popen(["wine", os.path.join(self.answerer.work, "timer.exe"), "receive", str(port),
                                     windows_path(target), str(size)], env=self.answerer.env,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                    text=True)
        try:
            if receiver.stdout.readline().strip() != "ready":
                raise RuntimeError("the plain copy's receiver did not listen")
            figures = self.timer(self.caller, "send", str(port), windows_path(path), str(size),
                                 windows_path(self.receive_folder), "plain.bin", str(DELIVERY_LIMIT_SECONDS))
            if receiver.wait(60) != 0:
                raise RuntimeError("the plain copy's receiver failed")
        finally:
            if receiver.poll() is None:
                receiver.kill()
            receiver.stdout.close()
        os.remove(target)
        return figures["first-byte"][0], figures["whole"][0]

    def lzw_alone(self, path):
        """The LZW engine compressing the file in memory, then decompressing it: (seconds,
        compressed bytes, seconds decompressing)."""
        figures = self.timer(self.caller, "lzw", windows_path(path), "2")
        seconds, compressed = figures["lzw"]
        return seconds, int(compressed), figures["unlzw"][0]

    # ---- The delivery ---------------------------------------------------------------------

    def timeline(self, kind, megabytes):
        """One delivery of a file of the kind through the relay: its timeline's lines."""
        size = megabytes << 20
        name = "%s timeline %dM.bin" % (kind, megabytes)
        digest = write_file(os.path.join(self.outbox, name), kind, size)
        # The relay takes the port the caller's entry calls; the answerer's user moves answer
        # mode to another port in the options for the while, and back. (The entry is left as
        # it is: its properties' "Advanced..." dialog, opened again once the entry has its
        # address, says the address is missing, and its OK does not close it.)
        moved = self.pair.free_port_a_user_can_type()
        self.answerer.set_answer_port(moved)
        relay = Relay(moved, self.port)
        try:
            self.answer_port = moved
            first, _ = self.deliver(OUTBOX + "\\" + name, name, size, digest)
        finally:
            relay.close()
            self.answer_port = self.port
            self.answerer.set_answer_port(self.port)
        if self.posted_at is None:
            return ["(the timer did not say when it posted Deliver Now)"]
        return relay.timeline(self.posted_at, first)

    def forget_tasks(self):
        """A delivery an earlier run left among the caller's tasks is not this run's."""
        subprocess.run(["wine", "reg", "delete", "HKCU\\" + self.pair.BASE_KEY + "\\Tasks\\Ann", "/f"],
                       env=self.caller.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def deliver(self, windows_file, name, size, digest):
        """Deliver Now of one queued file: (to first byte, to whole) in seconds."""
        pair, delivery = self.pair, self.delivery
        empty_folder(self.receive_folder)
        self.forget_tasks()
        try:
            self.answerer.start(["/a"])
            if not self.answerer.window(pair.DOORMAN) or not pair.wait_for(
                    lambda: self.answer_port in pair.listening_ports()):
                raise RuntimeError("answer mode does not listen")
            self.caller.start(["/eAnn"])
            if not self.caller.window("Kestravon_Entry:Ann"):
                raise RuntimeError("the caller's entry window did not open")
            queue = os.path.join(self.caller.install, "SndQ_Ann.Dat")
            with open(queue, "wb") as f:
                f.write(delivery.queue_file_bytes([(windows_file, delivery.QUEUE_WAITING)]))
            figures = self.timer(self.caller, "deliver", "Kestravon_Entry:Ann", str(delivery.DELIVER_NOW),
                                 windows_path(self.receive_folder), name, str(size), str(DELIVERY_LIMIT_SECONDS))
            if digest_of(os.path.join(self.receive_folder, name)) != digest:
                raise RuntimeError("%s did not arrive byte for byte" % name)
            # The delivery ends for the caller when the file leaves its queue.
            if not pair.wait_for(lambda: not read_queue(queue, delivery), 120):
                raise RuntimeError("the delivered file stays in the caller's queue")
            self.posted_at = figures.get("posted-at", [None])[0]
            return figures["first-byte"][0], figures["whole"][0]
        finally:
            for copy in (self.caller, self.answerer):
                copy.stop()
                copy.processes.clear()


def ratio_line(name, value, unit, share, baseline):
    return "%-40s %10.1f %-4s %8.4f of %s" % (name, value, unit, share, baseline)


def summary(name, values):
    return "%-58s %9.4f %9.4f %9.4f" % (name, min(values), statistics.median(values), max(values))


def main():
    args = parse_arguments()
    size = args.megabytes << 20
    print("program: %s" % args.program)
    bench = Bench(args.build, args.program, args.method)
    try:
        ratios = {}
        for kind in args.kinds:
            name = "%s %dM.bin" % (kind, args.megabytes)
            path = os.path.join(bench.outbox, name)
            digest = write_file(path, kind, size)
            for run in range(1, args.runs + 1):
                lzw_seconds, compressed, unlzw_seconds = bench.lzw_alone(path)
                if run == 1:
                    print("%s: one file of %d MB, %.1f MB after LZW" % (kind, args.megabytes, compressed / MB))
                plain_first, plain_whole = bench.plain_copy(path, size)
                first, whole = bench.deliver(OUTBOX + "\\" + name, name, size, digest)
                rates = {"plain": size / MB / plain_whole, "lzw": size / MB / lzw_seconds,
                         "unlzw": size / MB / unlzw_seconds, "delivery": size / MB / whole,
                         "data": size / MB / max(whole - first, 1e-6)}
                print("run %d (%s)" % (run, load()))
                print("%-40s %10.1f ms   (baseline)" % ("plain socket, connect to first byte", plain_first * 1000))
                print("%-40s %10.1f ms   %.1f times plain socket's" % ("Deliver Now to first byte", first * 1000,
                                                                       first / plain_first))
                print("%-40s %10.1f MB/s (baseline)" % ("plain socket copy, connect to whole", rates["plain"]))
                print("%-40s %10.1f MB/s (baseline)" % ("LZW engine alone, compressing", rates["lzw"]))
                print(ratio_line("Deliver Now to whole (LZW, method %d)" % args.method, rates["delivery"], "MB/s",
                                 rates["delivery"] / rates["plain"], "plain socket copy"))
                print(ratio_line("", rates["delivery"], "MB/s", rates["delivery"] / rates["lzw"], "LZW engine alone"))
                print("%-40s %10.1f MB/s (baseline)" % ("LZW engine alone, decompressing", rates["unlzw"]))
                print(ratio_line("", rates["delivery"], "MB/s", rates["delivery"] / rates["unlzw"],
                                 "LZW engine decompressing"))
                print(ratio_line("first byte to whole (the data phase)", rates["data"], "MB/s",
                                 rates["data"] / rates["unlzw"], "LZW engine decompressing"))
                sys.stdout.flush()
                for key, value in (("first byte, times plain socket's", first / plain_first),
                                   ("first byte, ms", first * 1000), ("plain first byte, ms", plain_first * 1000),
                                   ("delivery, share of plain socket copy", rates["delivery"] / rates["plain"]),
                                   ("delivery, share of LZW engine alone", rates["delivery"] / rates["lzw"]),
                                   ("delivery, share of LZW engine decompressing", rates["delivery"] / rates["unlzw"]),
                                   ("data phase, share of LZW engine decompressing", rates["data"] / rates["unlzw"]),
                                   ("LZW decompressing, share of compressing", rates["unlzw"] / rates["lzw"]),
                                   ("delivery, MB/s", rates["delivery"])):
                    ratios.setdefault((kind, key), []).append(value)
            print("timeline of Deliver Now, %s %d MB through a relay (%s):" % (kind, args.timeline_megabytes, load()))
            for line in bench.timeline(kind, args.timeline_megabytes):
                print("  " + line)
            sys.stdout.flush()
        print()
        print("%-58s %9s %9s %9s" % ("over %d runs" % args.runs, "fewest", "median", "most"))
        for (kind, key), values in ratios.items():
            print(summary("%s: %s" % (kind, key), values))
    finally:
        bench.remove()


if __name__ == "__main__":
    main()
