#!/usr/bin/env python3
"""Deliveries between two copies of kvplus.exe, each in a Wine prefix of its own.

    two_copies_delivery.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

The caller's copy ("Bob", entry "Ann") has files in its entry's send queue, written into the
queue file as a drop leaves it; "Deliver Now" is posted to the entry's window as the toolbar
and the collector bar send it. The entry's window dials the answering copy ("Ann", in answer
mode), and the files must arrive in the answerer's receive folder byte for byte, leave the
caller's queue, and be logged once each on both sides.
"""

import hashlib
import os
import random
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as pair  # noqa: E402  (reads the same five first arguments)

program = pair.program
WM_COMMAND = 0x111
DELIVER_NOW = 40051
ENTRY = "Ann"
ENTRY_WINDOW = "Kestravon_" + ENTRY
OUTBOX = r"C:\outbox"
RECEIVE_FOLDER = r"C:\Kestravon Deliveries"

# The send queue's file: a header area of 50 bytes, then one 300-byte slot per record.
QUEUE_HEADER_AREA = 50
QUEUE_SLOT = 300
QUEUE_WAITING, QUEUE_BEING_SENT = 1, 2
QUEUE_LIVE = -2


def queue_file_bytes(records):
    """The send queue as the program's fixed-length store writes it: records is a list of
    (path, state). Each live slot: the status right-aligned in two places, " ,", the record
    "< 1 >(((<length> ,0 ,<path>)) ,<state>)" and the slot's own offset "(<offset>)", then
    zeros to the end of the slot."""
    count = len(records)
    header = "(%d ,%d ,-1 ,%d ,0 ,%d ,%d)" % (count, count - 1, QUEUE_SLOT, QUEUE_HEADER_AREA, count)
    data = header.encode("ascii").ljust(QUEUE_HEADER_AREA, b" ")
    for slot, (path, state) in enumerate(records):
        offset = QUEUE_HEADER_AREA + QUEUE_SLOT * slot
        text = "%2d ,< 1 >(((%d ,0 ,%s)) ,%d)(%d)" % (QUEUE_LIVE, len(path), path, state, offset)
        encoded = text.encode("latin-1")
        assert len(encoded) <= QUEUE_SLOT, path
        data += encoded.ljust(QUEUE_SLOT, b"\0")
    return data


def parse_queue(data):
    """The live records of a send queue file: [(path, state)]."""
    if not data:
        return []
    header = re.match(rb"\((-?\d+) ,(-?\d+) ,(-?\d+) ,(\d+) ,(\d+) ,(\d+) ,(\d+)\)", data)
    if not header:
        raise AssertionError("the send queue's header is not readable: %r" % data[:QUEUE_HEADER_AREA])
    count, slot_size, start, slots = (int(header.group(i)) for i in (1, 4, 6, 7))
    records = []
    for slot in range(slots):
        text = data[start + slot_size * slot:start + slot_size * (slot + 1)].decode("latin-1")
        status = re.match(r"\s*(-?\d+) ,", text)
        if not status or int(status.group(1)) != QUEUE_LIVE:
            continue
        body = text[status.end():]
        m = re.match(r"< 1 >\(\(\((\d+) ,0 ,", body)
        if not m:
            raise AssertionError("a live slot that is not a send entry: %r" % text.rstrip("\0"))
        length = int(m.group(1))
        path = body[m.end():m.end() + length]
        rest = re.match(r"\)\) ,(\d+)\)", body[m.end() + length:])
        if not rest:
            raise AssertionError("a send entry without its state: %r" % text.rstrip("\0"))
        records.append((path, int(rest.group(1))))
    if len(records) != count:
        raise AssertionError("the queue's header counts %d records, its slots hold %d" % (count, len(records)))
    return records


class QueueFileForm(unittest.TestCase):
    """The queue writer of these tests against the store's own examples."""

    def test_two_records_as_the_store_lays_them_out(self):
        data = queue_file_bytes([(r"C:\a b\x.txt", 1), (r"C:\y", 2)])
        self.assertEqual(b"(2 ,1 ,-1 ,300 ,0 ,50 ,2)".ljust(50, b" "), data[:50])
        self.assertEqual(b"-2 ,< 1 >(((12 ,0 ,C:\\a b\\x.txt)) ,1)(50)", data[50:350].rstrip(b"\0"))
        self.assertEqual(b"-2 ,< 1 >(((4 ,0 ,C:\\y)) ,2)(350)", data[350:650].rstrip(b"\0"))
        self.assertEqual(650, len(data))
        self.assertEqual([(r"C:\a b\x.txt", 1), (r"C:\y", 2)], parse_queue(data))

    def test_an_emptied_queue_is_its_header_area(self):
        self.assertEqual([], parse_queue(b"(0 ,-1 ,-1 ,300 ,0 ,50 ,0)".ljust(50, b" ")))
        self.assertEqual([], parse_queue(b""))


def text_like(size, seed):
    """size bytes of text made of lines of words (compressible, as most deliveries are), with
    the seed in every line so no two files are alike."""
    rng = random.Random(seed)
    words = [b"delivery", b"note", b"ledger", b"Kestravon", b"parcel", b"%d" % seed, b"quarter", b"\t", b"2026"]
    chunk = bytearray()
    while len(chunk) < min(size, 1 << 20):
        chunk += b" ".join(rng.choice(words) for _ in range(rng.randint(3, 14))) + b"\r\n"
    block = bytes(chunk)
    out = bytearray()
    line = 0
    while len(out) < size:
        out += b"%08d " % line + block
        line += 1
    return bytes(out[:size])


class Deliveries(pair.CopiesPair):
    """Deliver Now from the caller's entry window to the answering copy."""

    def setUp(self):
        self.outbox = self.caller.unix(OUTBOX)
        os.makedirs(self.outbox, exist_ok=True)
        self.sent = {}  # name -> (size, sha256)

    def tearDown(self):
        super().tearDown()
        for folder in (self.outbox, self.answerer.unix(RECEIVE_FOLDER)):
            for name in os.listdir(folder) if os.path.isdir(folder) else ():
                os.remove(os.path.join(folder, name))
        queue = self.queue_path()
        if os.path.exists(queue):
            os.remove(queue)

    # ---- The caller's side ----------------------------------------------------------------

    def make_file(self, name, size, seed):
        """A file in the caller's outbox; its Windows path."""
        path = os.path.join(self.outbox, name)
        digest = hashlib.sha256()
        with open(path, "wb") as f:
            if size >= 1 << 24:
                # Large files in blocks: a few different blocks, each line numbered.
                block = text_like(1 << 20, seed)
                for i in range(size >> 20):
                    part = (b"%08d" % i) + block[8:]
                    f.write(part)
                    digest.update(part)
                rest = text_like(size & ((1 << 20) - 1), seed + 1)
                f.write(rest)
                digest.update(rest)
            else:
                data = text_like(size, seed) if seed % 2 else random.Random(seed).randbytes(size)
                f.write(data)
                digest.update(data)
        self.sent[name] = (size, digest.hexdigest())
        return OUTBOX + "\\" + name

    def queue_path(self):
        return os.path.join(self.caller.unix(program.INSTALL_DIR), "SndQ_%s.Dat" % ENTRY)

    def write_queue(self, paths):
        with open(self.queue_path(), "wb") as f:
            f.write(queue_file_bytes([(path, QUEUE_WAITING) for path in paths]))

    def queued(self):
        path = self.queue_path()
        if not os.path.exists(path):
            return []
        with open(path, "rb") as f:
            return parse_queue(f.read())

    # ---- The answerer's side --------------------------------------------------------------

    def received(self, name):
        path = os.path.join(self.answerer.unix(RECEIVE_FOLDER), name)
        return path if os.path.isfile(path) else None

    def arrived_whole(self, name):
        path = self.received(name)
        return path is not None and os.path.getsize(path) == self.sent[name][0]

    def digest_of(self, path):
        digest = hashlib.sha256()
        with open(path, "rb") as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                digest.update(block)
        return digest.hexdigest()

    # ---- Steps ------------------------------------------------------------------------------

    def start_both(self):
        answering = self.start_answer_mode()
        calling = self.caller.start(["/e" + ENTRY])
        self.assertTrue(self.caller.window(ENTRY_WINDOW))
        return answering, calling

    def deliver_now(self):
        self.assertTrue(self.caller.post(ENTRY_WINDOW, WM_COMMAND, DELIVER_NOW))

    def expect_delivered(self, names, seconds):
        done = pair.wait_for(lambda: not self.queued() and all(self.arrived_whole(n) for n in names), seconds)
        if not done:
            self.fail("not delivered: queue %r, arrived %r; caller's log: %r; answerer's log: %r" % (
                self.queued(), {n: self.received(n) and os.path.getsize(self.received(n)) for n in names},
                self.caller.events()[-3000:], self.answerer.events()[-3000:]))
        for name in names:
            with self.subTest(file=name):
                self.assertEqual(self.sent[name][1], self.digest_of(self.received(name)), "byte for byte")

    def expect_logged_once_each(self, names):
        for side, copy in (("caller", self.caller), ("answerer", self.answerer)):
            for name in names:
                with self.subTest(log=side, file=name):
                    self.assertTrue(pair.wait_for(lambda: copy.events().count(name) >= 1, 60),
                                    "%s's log names %s" % (side, name))
                    self.assertEqual(1, copy.events().count(name), "once")

    def end_both(self, answering, calling):
        self.assertTrue(self.caller.post(ENTRY_WINDOW, pair.DISCONNECT_REQUEST))
        self.caller.probe("close-box", "2000")
        self.assertTrue(self.caller.post(ENTRY_WINDOW, pair.WM_CLOSE))
        self.caller.probe("close-box", "2000")
        self.assertEqual(0, program.wait_exit(calling, 60))
        for window in self.answerer.entry_windows():
            self.answerer.post(window, pair.WM_CLOSE)
            self.answerer.probe("close-box", "2000")
        self.assertTrue(self.answerer.post(pair.DOORMAN, pair.STOP_LISTENING))
        self.assertEqual(0, program.wait_exit(answering, 60))

    # ---- Cases ------------------------------------------------------------------------------

    BATCH = [  # name, size: empty, around the size texts' steps, odd sizes, a few megabytes
        ("empty.txt", 0), ("one byte.bin", 1), ("k-1.dat", 1023), ("k.dat", 1024), ("k+1.dat", 1025),
        ("odd 65537.bin", 65537), ("report, final.txt", 1048577), ("three megabytes.bin", 3 * 1048576 + 7),
    ]

    def test_deliver_now_sends_the_queued_batch_byte_for_byte(self):
        paths = [self.make_file(name, size, seed) for seed, (name, size) in enumerate(self.BATCH)]
        answering, calling = self.start_both()
        self.write_queue(paths)
        self.deliver_now()
        names = [name for name, _ in self.BATCH]
        self.expect_delivered(names, 300)
        self.expect_logged_once_each(names)
        self.end_both(answering, calling)

    def test_a_file_of_256_megabytes_arrives_whole(self):
        path = self.make_file("large 256M.txt", 256 << 20, 45)
        answering, calling = self.start_both()
        self.write_queue([path])
        self.deliver_now()
        self.expect_delivered(["large 256M.txt"], 900)
        self.expect_logged_once_each(["large 256M.txt"])
        self.end_both(answering, calling)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
