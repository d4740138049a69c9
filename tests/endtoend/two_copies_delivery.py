#!/usr/bin/env python3
"""Deliveries between two copies of kvplus.exe, each in a Wine prefix of its own.

    two_copies_delivery.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

The caller's user ("Bob", entry "Ann") drops files on the "Deliver Now" button of the entry's
file collector: they join the entry's send queue and their delivery starts. The entry's window
dials the answering copy ("Ann", in answer mode), and the files must arrive in the answerer's
receive folder byte for byte, leave the caller's queue (read back from its file), and be logged
once each on both sides.
"""

import hashlib
import os
import random
import re
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as pair  # noqa: E402  (reads the same five first arguments)

program = pair.program
WM_COMMAND = 0x111
DELIVER_NOW = 40051
DELIVER_NOW_BUTTON = 15242  # the file collector's drop button
COLLECTOR_LIST = 15200  # the file collector's list
QUEUE_FOR_PICKUP_BUTTON = 15263  # the file collector's other drop button
ENTRY = "Ann"
ENTRY_WINDOW = "Kestravon_Entry:" + ENTRY
OUTBOX = r"C:\outbox"
RECEIVE_FOLDER = r"C:\Kestravon Deliveries"

# The answerer's entry of the caller (named by the caller's unique name) and its transfer
# settings record, as a new entry's are but for what the receiver does with a file it has.
CALLER_ON_ANSWERER = "bob.calls"
TRANSFER_SETTINGS_KEY = program.BASE_KEY + "\\File Transfer Settings Table\\" + CALLER_ON_ANSWERER
EXISTING_FILE_REFUSED, EXISTING_FILE_RENAMED = 1, 4
# The entry's properties and their Receiving page's choices for a file that exists.
ENTRY_PROPERTIES = 40032
PSM_SETCURSEL = 0x400 + 101
IDOK = 1
RECEIVING_PAGE = 2
EXISTING_FILE_REFUSE_BUTTON, EXISTING_FILE_RENAME_BUTTON = 15081, 15084
TRANSFER_SETTINGS = ("< 1 > ,((0 ,2880) ,0 ,10) ,< 1 >(1 ,1 ,1 ,0 ,0 ,1 ,%d ,2 ,(23 ,0 ,C:\\Kestravon Deliveries)"
                     " ,0 ,0 ,1 ,2 ,(0 ,0 ,) ,0 ,1) ,4)\0")

# The transfer progress dialog's controls.
SENDING_DIALOG = "title:Sending to " + ENTRY
XFR_FILE_COUNT, XFR_FILE_NAME, XFR_FILE_BYTES, XFR_ALL_BYTES, XFR_ELAPSED = 1172, 1174, 1132, 1193, 1195
XFR_COMPRESSION = 1181
# The delivery result notice's title line.
SENT_TITLE = 1206

# The send queue's file: a header area of 50 bytes, then one 300-byte slot per record.
QUEUE_HEADER_AREA = 50
QUEUE_SLOT = 300
QUEUE_WAITING, QUEUE_BEING_SENT = 1, 2
QUEUE_LIVE = -2
QUEUE_READ_TRIES = 10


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


class DeliveryCopies(pair.CopiesPair):
    """The caller's entry window, its send queue and outbox, the answerer's receive folder, and
    the steps of a delivery between them (the cases are the subclasses')."""

    def setUp(self):
        # Each case dials by the entry's own address, which the class's set-up gave it through
        # the entry's properties. Should an earlier case have changed what the entry's connect
        # settings hold, the user gives them again.
        unique_name = pair.SETUP_ANSWERS["answerer"]["UniqueName"]
        if not self.caller.calls_by_permanent_address(ENTRY, self.port, unique_name):
            print("the connect settings of %s changed: %r" % (ENTRY, self.caller.entry_connect_settings(ENTRY)))
            self.caller.call_by_permanent_address(ENTRY, self.port, unique_name)
        # A delivery an earlier case left in the caller's tasks (a cut line leaves one for the
        # next call) is not this case's.
        self.caller.keep_server()
        subprocess.run(["wine", "reg", "delete", "HKCU\\" + program.BASE_KEY + "\\Tasks\\" + ENTRY, "/f"],
                       env=self.caller.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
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
                # Large files in blocks of a megabyte, each numbered: text-like for an odd seed,
                # random (which compression cannot shrink) for an even one, as small files.
                block = text_like(1 << 20, seed) if seed % 2 else random.Random(seed).randbytes(1 << 20)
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

    def queued(self):
        """The caller's send queue. The program rewrites its file in place while it sends: a
        read that meets the file half written is made again, a little later."""
        path = self.queue_path()
        for attempt in range(QUEUE_READ_TRIES):
            if not os.path.exists(path):
                return []
            with open(path, "rb") as f:
                data = f.read()
            try:
                return parse_queue(data)
            except AssertionError:
                if attempt == QUEUE_READ_TRIES - 1:
                    raise
                time.sleep(0.2)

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

    def watch_texts(self, copy, window, seconds):
        """Starts the probe watching the window's control texts; the result's read() gives
        the sets of texts seen, in order, once the window has gone."""
        output = os.path.join(copy.work, "texts-%s.txt" % window.replace(":", "_").replace(" ", "_"))
        f = open(output, "w")
        copy.keep_server()
        process = subprocess.Popen(["wine", os.path.join(copy.work, "probe.exe"), "watch-texts", window,
                                    str(seconds * 1000)], env=copy.env, stdin=subprocess.DEVNULL, stdout=f,
                                   stderr=subprocess.DEVNULL)
        copy.processes.append(process)

        class Watch:
            @staticmethod
            def read(wait_seconds=120):
                process.wait(timeout=wait_seconds)
                f.close()
                with open(output, encoding="latin-1") as r:
                    sets = [chunk for chunk in r.read().split("--\n") if chunk.strip()]
                return [dict(line.split("=", 1) for line in chunk.splitlines() if "=" in line) for chunk in sets]
        return Watch

    def picture_when_shown(self, copy, window, name):
        """The probe waits for the copy's window and pictures it into the artifacts folder while
        the case goes on (a progress window may come and go within seconds); the result, called,
        waits for the probe and says whether the picture was taken."""
        path = os.path.join(pair.ARTIFACTS, name)
        os.makedirs(pair.ARTIFACTS, exist_ok=True)
        if os.path.exists(path):
            os.remove(path)
        copy.keep_server()
        process = subprocess.Popen(["wine", os.path.join(copy.work, "probe.exe"), "picture", window,
                                    "Z:" + path.replace("/", "\\")], env=copy.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        copy.processes.append(process)

        def taken():
            code = process.wait(timeout=120)
            if code == 0:
                print("picture kept: " + path)
            return code == 0
        return taken

    # ---- Steps ------------------------------------------------------------------------------

    def start_both(self):
        answering = self.start_answer_mode()
        calling = self.caller.start(["/e" + ENTRY])
        self.assertTrue(self.caller.window(ENTRY_WINDOW))
        return answering, calling

    def deliver_now(self):
        self.assertTrue(self.caller.post(ENTRY_WINDOW, WM_COMMAND, DELIVER_NOW))

    def drop_on_the_collector(self, paths):
        """The caller's user drags the files onto the file collector's list (empty until
        then): they join the entry's send queue, and what follows is the entry's delivery
        settings' choice."""
        code, said = self.caller.probe("drop-on", ENTRY_WINDOW, str(COLLECTOR_LIST), *paths)
        self.assertEqual(0, code, "the files are dropped on the collector: %r; shown: %r" % (
            said, self.caller.probe("windows")))

    def drop_on_deliver_now(self, paths):
        """The caller's user drags the files onto the file collector's "Deliver Now" button:
        they join the entry's send queue and their delivery starts."""
        self.assertTrue(pair.wait_for(lambda: self.caller.probe("button-state", ENTRY_WINDOW, str(DELIVER_NOW_BUTTON))[1]
                                      .split()[1:] == ["1", "1"], 60), "the entry window offers Deliver Now")
        code, said = self.caller.probe("drop-on", ENTRY_WINDOW, str(DELIVER_NOW_BUTTON), *paths)
        self.assertEqual(0, code, "the files are dropped on Deliver Now: %r; the button %r; shown: %r" % (
            said, self.caller.probe("button-state", ENTRY_WINDOW, str(DELIVER_NOW_BUTTON)),
            self.caller.probe("windows")))

    def queue_on_the_answerer(self, paths, for_pickup):
        """The answering user opens the caller's entry in the running answer mode and drops the
        files on its file collector: on "Queue for Pickup" (the caller may pick them up at its
        next call), or on the list, where the delivery wizard the drop opens is cancelled (the
        files wait, not to be picked up). The window closes again; the answerer's queue and its
        pickup setting are read back. The path of the answerer's queue file."""
        self.answerer.start(["/e" + CALLER_ON_ANSWERER])
        window = "Kestravon_Entry:" + CALLER_ON_ANSWERER
        self.assertTrue(self.answerer.window(window), "the answerer's window of the caller's entry")
        target = QUEUE_FOR_PICKUP_BUTTON if for_pickup else COLLECTOR_LIST
        self.assertTrue(pair.wait_for(lambda: self.answerer.probe("button-state", window, str(target))[1]
                                      .split()[1:] == ["1", "1"], 60), "the answerer's collector takes files")
        code, said = self.answerer.probe("drop-on", window, str(target), *paths)
        self.assertEqual(0, code, "the files are dropped on the answerer's collector: %r; shown: %r" % (
            said, self.answerer.probe("windows")[1]))
        if not for_pickup:
            wizard = "title:Kestravon Delivery"
            self.assertTrue(self.answerer.window(wizard, 120), "the answerer's delivery wizard opens")
            self.assertEqual(0, self.answerer.probe("click", wizard, "2")[0], "Cancel")
            self.assertTrue(self.answerer.gone(wizard, 60), "Cancel closes the wizard")
        queue = os.path.join(self.answerer.unix(program.INSTALL_DIR), "SndQ_%s.Dat" % CALLER_ON_ANSWERER)
        self.addCleanup(lambda: os.path.exists(queue) and os.remove(queue))

        def queued():
            if not os.path.exists(queue):
                return []
            with open(queue, "rb") as f:
                return sorted(parse_queue(f.read()))
        self.assertTrue(pair.wait_for(lambda: queued() == sorted((path, QUEUE_WAITING) for path in paths), 60),
                        "the files wait in the answerer's queue: %r" % queued())
        pickup = "< 1 >(%d ,0)" % (1 if for_pickup else 0)
        # Files only collected leave the setting as it was: none yet, or not allowed.
        acceptable = [[pickup]] if for_pickup else [[], [pickup]]
        self.assertTrue(pair.wait_for(lambda: self.answerers_pickup_setting() in acceptable, 60),
                        "the answerer's pickup setting: %r" % self.answerers_pickup_setting())
        self.assertTrue(self.answerer.post(window, pair.WM_CLOSE))
        self.assertTrue(self.answerer.gone(window), "the entry's window closes")
        return queue

    def answerers_pickup_setting(self):
        """The answerer's stored pickup setting of the caller's entry (records, "< 1 >(allowed ,0)")."""
        return [bytes.fromhex(data).decode("latin-1").rstrip("\0") for kind, data in
                self.answerer.query(program.BASE_KEY + "\\Queued File Settings\\" + CALLER_ON_ANSWERER).values()
                if kind == "REG_BINARY"]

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

    def let_the_answerer_know_the_caller(self):
        """The answerer makes its entry of the caller, with settings of its own, at their first
        call: settings of that entry written before would be overwritten. So a case that writes
        them makes that call first, when no case before it has."""
        if self.answerer.query(program.BASE_KEY + "\\Connect Settings Table\\" + CALLER_ON_ANSWERER):
            return
        answering, calling = self.start_both()
        opened = self.answerer.events().count("Connection Opened")
        self.assertTrue(self.caller.post(ENTRY_WINDOW, pair.CONNECTION_COMMAND, pair.DIAL))
        self.assertTrue(pair.wait_for(lambda: self.answerer.events().count("Connection Opened") > opened, 120),
                        "the first call reached the answerer; its log ends: %r" % self.answerer.events()[-1500:])
        self.end_both(answering, calling)

    def end_both(self, answering, calling):
        self.assertTrue(self.caller.post(ENTRY_WINDOW, pair.DISCONNECT_REQUEST))
        self.caller.probe("close-box", "2000")
        self.assertTrue(self.caller.post(ENTRY_WINDOW, pair.WM_CLOSE))
        # A box the close shows is closed; the wait ends with the caller, not with the box's.
        code = None
        end = time.monotonic() + 60
        while code is None and time.monotonic() < end:
            code = program.wait_exit(calling, 1)
            if code is None:
                self.caller.probe("close-box", "1000")
        if code is None:
            code = program.wait_exit(calling, 1)
        if code != 0:
            boxes = self.caller.probe("close-box", "1000")[1]
            self.fail("the caller did not end well with its window (exit %r); its entry windows: %r; boxes"
                      " closed now: %r; the caller%s" % (code, self.caller.entry_windows(), boxes,
                                                         pair.error_output(calling)))
        for window in self.answerer.entry_windows():
            self.answerer.post(window, pair.WM_CLOSE)
            # Until the window has gone (or for two seconds, as long as a box would take).
            if not self.answerer.gone(window, 1):
                self.answerer.probe("close-box", "1000")
        self.answerer.stop_answer_mode(self, answering, 60)



class Deliveries(DeliveryCopies):
    """Deliver Now from the caller's entry window to the answering copy."""

    BATCH = [  # name, size: empty, around the size texts' steps, odd sizes, a few megabytes
        ("empty.txt", 0), ("one byte.bin", 1), ("k-1.dat", 1023), ("k.dat", 1024), ("k+1.dat", 1025),
        ("odd 65537.bin", 65537), ("report, final.txt", 1048577), ("three megabytes.bin", 3 * 1048576 + 7),
    ]

    def test_deliver_now_sends_the_queued_batch_byte_for_byte(self):
        paths = [self.make_file(name, size, seed) for seed, (name, size) in enumerate(self.BATCH)]
        answering, calling = self.start_both()
        self.drop_on_deliver_now(paths)
        names = [name for name, _ in self.BATCH]
        self.expect_delivered(names, 300)
        self.expect_logged_once_each(names)
        self.end_both(answering, calling)

    def test_a_file_of_256_megabytes_arrives_whole_and_its_progress_is_shown(self):
        path = self.make_file("large 256M.txt", 256 << 20, 45)
        answering, calling = self.start_both()
        watch = self.watch_texts(self.caller, SENDING_DIALOG, 900)
        self.drop_on_deliver_now([path])
        self.expect_delivered(["large 256M.txt"], 900)
        self.expect_logged_once_each(["large 256M.txt"])
        # A set read while the window went may lack controls: only whole sets count.
        seen = [texts for texts in watch.read() if str(XFR_ALL_BYTES) in texts and str(XFR_FILE_BYTES) in texts]
        self.assertTrue(seen, "the caller showed its progress dialog")
        # At 0: the dialog opens before any byte is counted.
        self.assertEqual("00:00:00", seen[0].get(str(XFR_ELAPSED)), seen[0])
        self.assertIn(seen[0].get(str(XFR_ALL_BYTES)), ("", "0.00M of 256.00M"), seen[0])
        # Part-way: the file's and the batch's figures between 0 and the whole, in megabytes.
        part_way = [texts for texts in seen
                    if re.fullmatch(r"(\d+\.\d\d)M of 256\.00M", texts.get(str(XFR_FILE_BYTES), ""))
                    and 0 < float(texts[str(XFR_FILE_BYTES)].split("M")[0]) < 256]
        self.assertTrue(part_way, "figures part-way: %r" % seen[:5])
        self.assertEqual("1 of 1", part_way[0].get(str(XFR_FILE_COUNT)))
        self.assertEqual("large 256M.txt", part_way[0].get(str(XFR_FILE_NAME)))
        # One file: all files are that file (the probe may read between the two texts' updates).
        self.assertTrue(any(texts[str(XFR_FILE_BYTES)] == texts.get(str(XFR_ALL_BYTES)) for texts in part_way), part_way)
        self.assertEqual("On", part_way[0].get(str(XFR_COMPRESSION)), "the entry's settings compress")
        # Done: the whole file counted.
        self.assertEqual("256.00M of 256.00M", seen[-1].get(str(XFR_FILE_BYTES)), seen[-1])
        self.assertEqual("256.00M of 256.00M", seen[-1].get(str(XFR_ALL_BYTES)), seen[-1])
        self.end_both(answering, calling)

    def test_a_file_cut_off_mid_way_stays_committed_to_its_delivery_and_is_reported(self):
        name = "cut 64M.txt"
        path = self.make_file(name, 64 << 20, 9)
        answering, calling = self.start_both()
        self.drop_on_deliver_now([path])
        folder = self.answerer.unix(RECEIVE_FOLDER)

        def arriving():
            sizes = [os.path.getsize(os.path.join(folder, f)) for f in os.listdir(folder)] if os.path.isdir(folder) else []
            return sizes and 0 < max(sizes) < (64 << 20)
        self.assertTrue(pair.wait_for(arriving, 300), "the file is on its way")
        # The line is cut: the answering copy ends at once, and with it its end of the line.
        self.answerer.stop()
        # Still in the queue, committed to the delivery that the next call goes on with.
        self.assertTrue(pair.wait_for(lambda: self.queued() == [(path, QUEUE_BEING_SENT)], 120),
                        "in the queue, being sent: %r" % self.queued())
        self.assertTrue(pair.wait_for(lambda: re.search(r"Tried to send \([^)]*\)[^<]*%s" % re.escape(name),
                                                        self.caller.events()), 60),
                        "the caller's log tells of the failure: %r" % self.caller.events()[-1500:])
        # The copies' logs outlive a case: only this file's records count.
        self.assertNotRegex(self.caller.events(), r"Sent file\) ,\(\d+ ,\d+ ,%s\)" % re.escape(name))
        # The delivery stays among the caller's tasks, which call again and again until their
        # attempts are used up: the copy's end is not this case's matter (tearDown ends it).

    def rate_estimate(self):
        """The caller's estimate of its deliveries' rate to the entry, from the entry's transfer
        settings record: (average bytes per second, samples), or None without a record."""
        values = self.caller.query(program.BASE_KEY + "\\File Transfer Settings Table\\" + ENTRY)
        records = [data for name, (kind, data) in values.items() if name != "(Default)" and kind == "REG_BINARY"]
        if not records:
            return None
        text = bytes.fromhex(records[0]).decode("latin-1")
        m = re.match(r"< 1 > ,\(\((\d+) ,(\d+)\) ,(\d+) ,10\) ,", text)
        self.assertTrue(m, "the record keeps its form: %r" % text)
        return (int(m.group(1)) << 32) | int(m.group(2)), int(m.group(3))

    def test_a_delivery_teaches_the_entry_the_rate_it_reached(self):
        before = self.rate_estimate()
        average, samples = before if before else (2880, 0)
        path = self.make_file("rate 8M.bin", 8 << 20, 12)
        answering, calling = self.start_both()
        self.drop_on_deliver_now([path])
        self.expect_delivered(["rate 8M.bin"], 300)
        self.assertTrue(pair.wait_for(lambda: (self.rate_estimate() or (0, 0))[1] == samples + 1, 60),
                        "the delivery's rate joined the estimate: %r (before %r)" % (self.rate_estimate(), before))
        learnt = self.rate_estimate()[0]
        # Between two copies on one machine a delivery moves far more than the first guess.
        self.assertGreater(learnt, 100000, "the estimate follows what the delivery reached")
        self.assertNotEqual(average, learnt)
        self.end_both(answering, calling)

    def set_existing_file_rule(self, rule):
        self.answerer.import_reg('[HKEY_CURRENT_USER\\%s]\n@="1"\n"1"=hex:%s\n' % (
            TRANSFER_SETTINGS_KEY, ",".join("%02x" % b for b in (TRANSFER_SETTINGS % rule).encode())))

    def existing_file_rule(self):
        """The rule stored in the answerer's transfer settings of the caller's entry."""
        records = self.answerer.binary_records(TRANSFER_SETTINGS_KEY)
        rules = [int(m.group(1)) for m in (re.match(r"< 1 > ,\(\([^)]*\) ,[^)]*\) ,< 1 >\((?:-?\d+ ,){6}(-?\d+) ,", r)
                                           for r in records) if m]
        self.assertEqual(1, len(rules), records)
        return rules[0]

    def choose_existing_file_rule_in_the_entry(self, button, rule):
        """The answering user opens the caller's entry in the running answer mode, and in its
        properties' Receiving page chooses what to do with a file that exists; OK. The window
        closes again; the stored rule is read back."""
        self.answerer.start(["/e" + CALLER_ON_ANSWERER])
        window = "Kestravon_Entry:" + CALLER_ON_ANSWERER
        self.assertTrue(self.answerer.window(window), "the answerer's window of the caller's entry")
        self.assertTrue(self.answerer.post(window, WM_COMMAND, ENTRY_PROPERTIES))
        sheet = "title:Kestravon %s Properties" % CALLER_ON_ANSWERER
        self.assertTrue(self.answerer.window(sheet, 60), "the entry's properties: %r" % self.answerer.probe("windows")[1])
        self.assertTrue(self.answerer.post(sheet, PSM_SETCURSEL, RECEIVING_PAGE))

        def state():
            code, out = self.answerer.probe("button-state", sheet, str(button))
            return out.split() if code == 0 else None
        self.assertTrue(pair.wait_for(lambda: state() and state()[1] == "1", 30), "the Receiving page shows")
        self.assertEqual(0, self.answerer.probe("click", sheet, str(button))[0])
        self.assertTrue(pair.wait_for(lambda: state() and state()[0] == "1", 30), "the choice is made")
        self.assertEqual(0, self.answerer.probe("click", sheet, str(IDOK))[0])
        self.assertTrue(self.answerer.gone(sheet), "the properties are stored")
        self.assertTrue(self.answerer.post(window, pair.WM_CLOSE))
        self.assertTrue(self.answerer.gone(window), "the entry's window closes")
        self.assertEqual(rule, self.existing_file_rule())

    def test_a_file_the_answerer_refuses_by_its_rule_leaves_the_queue_reported_refused(self):
        # The answerer keeps a file it has: "kept.txt" is there already.
        self.let_the_answerer_know_the_caller()
        # Should the case fail before it gives the rule back, the next cases find it as before.
        self.addCleanup(lambda: self.existing_file_rule() == EXISTING_FILE_RENAMED or
                        self.set_existing_file_rule(EXISTING_FILE_RENAMED))
        kept = os.path.join(self.answerer.unix(RECEIVE_FOLDER), "kept.txt")
        os.makedirs(os.path.dirname(kept), exist_ok=True)
        with open(kept, "wb") as f:
            f.write(b"the answerer's own")
        paths = [self.make_file("kept.txt", 5000, 21), self.make_file("new.txt", 7000, 22)]
        answering, calling = self.start_both()
        self.choose_existing_file_rule_in_the_entry(EXISTING_FILE_REFUSE_BUTTON, EXISTING_FILE_REFUSED)
        self.drop_on_deliver_now(paths)
        self.expect_delivered_or_refused(["new.txt"], 300)
        with open(kept, "rb") as f:
            self.assertEqual(b"the answerer's own", f.read(), "the refused file left the answerer's as it was")
        self.assertTrue(pair.wait_for(lambda: re.search(r"Tried to send \(([^)]*)\)[^<]*kept\.txt",
                                                        self.caller.events()), 60))
        reason = re.search(r"Tried to send \(([^)]*)\)[^<]*kept\.txt", self.caller.events()).group(1)
        self.assertEqual("file already exists", reason, "refused by the rule for existing files")
        self.assertEqual(1, self.caller.events().count("kept.txt"))
        # Not every file was delivered: the caller's window gives the notice of the files not
        # delivered (the refused one has left the queue), which OK closes.
        notice = "title:File(s) Not Delivered"
        self.assertTrue(self.caller.window(notice, 60), "the result notice; shown: %r" % self.caller.probe("windows")[1])
        title = self.caller.probe("control-text", notice, str(SENT_TITLE))[1]
        self.assertTrue(title.startswith("The file(s) you failed to deliver to %s, at " % ENTRY), title)
        self.assertTrue(title.endswith(", are listed below:"), title)
        self.assertEqual(0, self.caller.probe("click", notice, "1")[0])
        if not self.caller.gone(notice):
            self.fail("OK closes the notice; shown: %r; box: %r" % (self.caller.probe("windows")[1],
                                                                   self.caller.probe("message-box", "3000")))
        # The answering user gives the rule back: rename.
        self.choose_existing_file_rule_in_the_entry(EXISTING_FILE_RENAME_BUTTON, EXISTING_FILE_RENAMED)
        self.end_both(answering, calling)

    def expect_delivered_or_refused(self, delivered, seconds):
        """The queue empties (a refused file leaves it too) and the delivered files arrive."""
        self.assertTrue(pair.wait_for(lambda: not self.queued(), seconds), "queue: %r; log %r" % (
            self.queued(), self.caller.events()[-2000:]))
        for name in delivered:
            self.assertTrue(pair.wait_for(lambda: self.arrived_whole(name), 60), name)
            self.assertEqual(self.sent[name][1], self.digest_of(self.received(name)))

    def test_files_queued_for_pickup_on_the_answerer_go_to_the_caller_at_its_next_call(self):
        # The answering user queues files for the caller's entry and lets the caller pick them up.
        names = [("picked up.txt", 4000), ("picked up too.bin", 70000)]
        answerer_outbox = self.answerer.unix(OUTBOX)
        os.makedirs(answerer_outbox, exist_ok=True)
        self.addCleanup(shutil.rmtree, answerer_outbox, True)
        paths = []
        for seed, (name, size) in enumerate(names, 30):
            data = random.Random(seed).randbytes(size)
            with open(os.path.join(answerer_outbox, name), "wb") as f:
                f.write(data)
            self.sent[name] = (size, hashlib.sha256(data).hexdigest())
            paths.append(OUTBOX + "\\" + name)
        caller_folder = self.caller.unix(RECEIVE_FOLDER)
        self.addCleanup(shutil.rmtree, caller_folder, True)
        # The answerer has an entry of the caller once they have talked.
        self.let_the_answerer_know_the_caller()

        answering, calling = self.start_both()
        answerer_queue = self.queue_on_the_answerer(paths, True)
        # The caller only calls: nothing of its own to deliver.
        self.assertTrue(self.caller.post(ENTRY_WINDOW, pair.CONNECTION_COMMAND, pair.DIAL))

        def picked_up(name):
            path = os.path.join(caller_folder, name)
            return os.path.isfile(path) and os.path.getsize(path) == self.sent[name][0]
        def answerers_queue():
            with open(answerer_queue, "rb") as f:
                return parse_queue(f.read())
        arrived = pair.wait_for(lambda: all(picked_up(name) for name, _ in names), 300)
        self.assertTrue(arrived, "picked up: %r; the answerer's queue: %r; the answerer's log: %r" % (
            os.listdir(caller_folder) if os.path.isdir(caller_folder) else None, answerers_queue(),
            self.answerer.events()[-2000:]))
        for name, _ in names:
            self.assertEqual(self.sent[name][1], self.digest_of(os.path.join(caller_folder, name)), name)
        self.assertTrue(pair.wait_for(lambda: not answerers_queue(), 60), "the answerer's queue empties")
        self.end_both(answering, calling)


class DeliveryPictures(Deliveries):
    """The caller's windows during a delivery, on a virtual screen (Xvfb), kept in the
    artifacts folder."""

    def setUp(self):
        if not shutil.which("Xvfb"):
            self.skipTest("Xvfb is not installed")
        super().setUp()
        pair.use_virtual_screen(self, self.caller)

    def picture(self, window, name):
        path = os.path.join(pair.ARTIFACTS, name)
        if os.path.exists(path):
            os.remove(path)
        code, _ = self.caller.probe("picture", window, "Z:" + path.replace("/", "\\"))
        self.assertEqual(0, code, "no picture of " + window)
        print("picture kept: " + path)

    def test_the_entry_window_and_the_progress_dialog_during_a_delivery(self):
        # The window shows for as long as the delivery lasts, and the probe pictures it half a
        # second after it comes: the file must take several seconds even on a quick machine.
        name = "pictured 256M.txt"
        path = self.make_file(name, 256 << 20, 11)
        answering, calling = self.start_both()
        # The dialog may come and go within seconds: the probe waits for it from before the drop.
        progress = self.picture_when_shown(self.caller, SENDING_DIALOG, "kvplus-delivery-progress.bmp")
        self.drop_on_deliver_now([path])
        self.assertTrue(progress(), "no picture of " + SENDING_DIALOG)
        self.picture(ENTRY_WINDOW, "kvplus-entry-window-delivering.bmp")
        self.expect_delivered([name], 600)
        self.end_both(answering, calling)

    # The cases of the pair of copies without pictures do not run again here.
    test_a_file_cut_off_mid_way_stays_committed_to_its_delivery_and_is_reported = None
    test_a_delivery_teaches_the_entry_the_rate_it_reached = None
    test_a_file_of_256_megabytes_arrives_whole_and_its_progress_is_shown = None
    test_a_file_the_answerer_refuses_by_its_rule_leaves_the_queue_reported_refused = None
    test_deliver_now_sends_the_queued_batch_byte_for_byte = None
    test_files_queued_for_pickup_on_the_answerer_go_to_the_caller_at_its_next_call = None


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
