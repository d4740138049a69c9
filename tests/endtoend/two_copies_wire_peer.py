#!/usr/bin/env python3
"""A peer written from the wire format alone (wire_peer.py) calls a copy of kvplus.exe in
answer mode and sends it files announced by their full names on the peer's PC; and a copy's
entry window delivers its queued files to the peer, which answers on a loopback port.

    two_copies_wire_peer.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

The peer calls as a person the answerer does not know yet (answer mode admits new callers and
makes an entry of them) and sends three batches in one call: names on a drive and on a share
without folders, the same with folders, and again with folders after the answerer's entry of
the peer was set not to reproduce them. The files must land in the answerer's receive folder
by their file names, or with the folders below the drive or share, and nowhere else.
"""

import os
import random
import shutil
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as pair  # noqa: E402  (reads the same five first arguments)
import two_copies_delivery as delivery  # noqa: E402
import wire_peer  # noqa: E402

program = pair.program
IDYES = 6  # a message box's answer
PEER = "wire.peer"
RECEIVE_FOLDER = r"C:\Kestravon Deliveries"
TRANSFER_SETTINGS_KEY = program.BASE_KEY + "\\File Transfer Settings Table\\" + PEER
# The answerer's transfer settings of the peer's entry as a new entry's are, but for the
# option "Duplicate sender's folder structure in my receive folder" (the third flag).
TRANSFER_SETTINGS = ("< 1 > ,((0 ,2880) ,0 ,10) ,< 1 >(1 ,1 ,%d ,0 ,0 ,1 ,4 ,2 ,(23 ,0 ,C:\\Kestravon Deliveries)"
                     " ,0 ,0 ,1 ,2 ,(0 ,0 ,) ,0 ,1) ,4)\0")
SENT = [
    (r"C:\Outbox\a.txt", b"alpha, on a drive"),
    (r"\\host\share\b.txt", b"bravo, on a share"),
    (r"D:\x\y\c.txt", b"charlie, two folders down"),
]


class WireForms(unittest.TestCase):
    """The peer's own forms against the format's examples."""

    def test_the_file_check_of_the_formats_examples(self):
        self.assertEqual(0xFFFF, wire_peer.file_check(b""))
        self.assertEqual(0x61DA, wire_peer.file_check(b"abc"))
        self.assertEqual(0x6F91, wire_peer.file_check(b"123456789"))

    def test_items(self):
        self.assertEqual(b"(9 ,0 ,Kestravon)", wire_peer.string("Kestravon"))
        self.assertEqual(b"(0 ,)", wire_peer.buffer(b""))
        self.assertEqual(b"(1 ,5)", wire_peer.uint64(4294967301))
        self.assertEqual(b"(03/05/2001 09:07:03)", wire_peer.date(2001, 3, 5, 9, 7, 3))

    def test_compressed_codes_decode_as_the_format_writes_them(self):
        def pack(codes, width=9):
            bits = count = 0
            out = bytearray()
            for code in codes:
                bits |= code << count
                count += width
                while count >= 8:
                    out.append(bits & 0xFF)
                    bits >>= 8
                    count -= 8
            if count > 0:
                out.append(bits & 0xFF)
            return bytes(out)
        cases = [
            ("literals", [256, ord("h"), ord("i"), 257], b"hi"),
            ("a string defined before", [256, 97, 98, 258, 258, 257], b"ababab"),
            ("the string being defined now", [256, 97, 258, 97, 257], b"aaaa"),
            ("a second block keeps the dictionary", [256, 97, 98, 257], b"ab"),
        ]
        for what, codes, expected in cases:
            with self.subTest(what):
                self.assertEqual(expected, wire_peer.Lzw().decode(pack(codes)))
        # Blocks one after another on one stream; a block split anywhere decodes the same.
        lzw = wire_peer.Lzw()
        self.assertEqual(b"ab", lzw.decode(pack([256, 97, 98, 257])))
        self.assertEqual(b"abab", lzw.decode(pack([258, 258, 257])))
        whole = pack([256, 97, 98, 258, 258, 257])
        split = wire_peer.Lzw()
        self.assertEqual(b"ababab", b"".join(split.decode(whole[i:i + 1]) for i in range(len(whole))))

    def test_the_stored_name_of_an_announced_name(self):
        cases = [
            (r"C:\Outbox\a.txt", False, "a.txt"),
            (r"C:\Outbox\a.txt", True, "Outbox\\a.txt"),
            (r"\\host\share\x\b.txt", True, "x\\b.txt"),
            (r"\\host\share\b.txt", False, "b.txt"),
        ]
        for announced, with_folders, stored in cases:
            with self.subTest(announced=announced, with_folders=with_folders):
                self.assertEqual(stored, wire_peer.stored_name(announced, with_folders))

    def test_telnet_doubles_0xff_out_and_drops_commands_in(self):
        class Wire:
            def __init__(self, incoming):
                self.incoming, self.sent = [incoming], b""

            def settimeout(self, seconds):
                pass

            def sendall(self, data):
                self.sent += data

            def recv(self, size):
                return self.incoming.pop(0) if self.incoming else b""

        wire = Wire(b"a\xff\xffb\xff\xfd\x01c\xff\xf1d")
        telnet = wire_peer.Telnet(wire)
        telnet.send(b"x\xffy")
        self.assertEqual(b"x\xff\xffy", wire.sent)
        self.assertEqual(b"a\xffbcd", telnet.take(5))


class WirePeerCalls(pair.AnswererAlone):
    """Answer mode in one copy; the peer stands in for the calling one."""

    def received(self):
        """Every file and folder under the receive folder, as relative Windows paths."""
        top = self.answerer.unix(RECEIVE_FOLDER)
        found = []
        for folder, folders, files in os.walk(top):
            for name in folders + files:
                found.append(os.path.relpath(os.path.join(folder, name), top).replace("/", "\\"))
        return sorted(found)

    def empty_receive_folder(self):
        top = self.answerer.unix(RECEIVE_FOLDER)
        for folder, folders, files in os.walk(top, topdown=False):
            for name in files:
                os.remove(os.path.join(folder, name))
            for name in folders:
                os.rmdir(os.path.join(folder, name))

    def holds(self, path, data):
        with open(os.path.join(self.answerer.unix(RECEIVE_FOLDER), *path.split("\\")), "rb") as f:
            return f.read() == data

    def test_full_names_on_a_drive_or_a_share_land_by_their_file_names_or_with_the_folders_below(self):
        answering = self.start_answer_mode()
        opened = self.answerer.events().count("Connection Opened")
        peer = wire_peer.WirePeer.call(self.port, PEER, pair.SETUP_ANSWERS["answerer"]["UniqueName"])
        self.addCleanup(peer.hang_up)
        self.assertTrue(pair.wait_for(lambda: self.answerer.events().count("Connection Opened") > opened, 60),
                        "the answerer logs the call")
        batches = [
            ("without folders", False, True, ["a.txt", "b.txt", "c.txt"]),
            ("with folders", True, True, ["Outbox", "Outbox\\a.txt", "b.txt", "x", "x\\y", "x\\y\\c.txt"]),
            ("with folders, not reproduced", True, False, ["a.txt", "b.txt", "c.txt"]),
        ]
        for number, (what, with_folders, duplicate, landed) in enumerate(batches, 1):
            with self.subTest(batch=what):
                self.empty_receive_folder()
                if not duplicate:
                    # The entry the answerer made of the peer at the call is there now.
                    self.answerer.import_reg('[HKEY_CURRENT_USER\\%s]\n@="1"\n"1"=hex:%s\n' % (
                        TRANSFER_SETTINGS_KEY, ",".join("%02x" % b for b in (TRANSFER_SETTINGS % 0).encode())))
                outcomes, final = peer.send_files([(name, data, with_folders) for name, data in SENT],
                                                  "FileExchange_%d" % number)
                self.assertEqual([wire_peer.COMPLETE] * 3, outcomes, "each file confirmed complete")
                self.assertEqual(wire_peer.COMPLETE, final, "the receiver's end")
                self.assertEqual(landed, self.received())
                files = [path for path in landed if path.endswith(".txt")]
                for path, (_, data) in zip(files, SENT):
                    self.assertTrue(self.holds(path, data), path)
        # Nothing beside the receive folder took the sender's folders.
        drive = self.answerer.unix("C:\\")
        for stray in ("Outbox", "x", "a.txt", "b.txt", "c.txt", "host"):
            self.assertFalse(os.path.exists(os.path.join(drive, stray)), stray)
        closed = self.answerer.events().count("Connection Closed")
        peer.hang_up()
        if not pair.wait_for(lambda: self.answerer.events().count("Connection Closed") > closed, 30):
            self.fail("the answerer logs no end of the call; boxes shown: %r; its log ends: %r" % (
                self.answerer.probe("close-box", "1000")[1], self.answerer.events().replace("\x00", "")[-1500:]))
        for window in self.answerer.entry_windows():
            self.answerer.post(window, pair.WM_CLOSE)
            self.answerer.probe("close-box", "2000")
        self.answerer.stop_answer_mode(self, answering, 60)


class CallingTheWirePeer(unittest.TestCase):
    """A copy's entry window delivers to the peer, which answers on a loopback port."""

    ENTRY = "Ann"
    FILES = [  # name, size, seed (odd: text that compresses, even: random bytes)
        ("a.txt", 17, 1), ("exactly 4000.bin", 4000, 2), ("odd 65537.bin", 65537, 4),
        ("text 700k.txt", 700001, 5),
    ]

    @classmethod
    def setUpClass(cls):
        # On a port the entry's properties take (a user types it).
        cls.listener = wire_peer.WirePeer.listen("wire.answers", port=pair.free_port_a_user_can_type())
        try:
            cls.caller = pair.calling_copy('1 %s 0 "the wire peer"\n' % cls.ENTRY, cls.ENTRY, cls.listener.port,
                                           "wire.answers")
        except BaseException:
            cls.listener.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.listener.close()
        cls.caller.remove()

    def tearDown(self):
        self.caller.stop()
        self.caller.processes.clear()

    def test_deliver_now_sends_the_queued_files_by_their_full_names_byte_for_byte(self):
        outbox = self.caller.unix(delivery.OUTBOX)
        os.makedirs(outbox, exist_ok=True)
        sent = {}
        for name, size, seed in self.FILES:
            data = delivery.text_like(size, seed) if seed % 2 else random.Random(seed).randbytes(size)
            with open(os.path.join(outbox, name), "wb") as f:
                f.write(data)
            sent[delivery.OUTBOX + "\\" + name] = data
        queue = os.path.join(self.caller.unix(program.INSTALL_DIR), "SndQ_%s.Dat" % self.ENTRY)
        with open(queue, "wb") as f:
            f.write(delivery.queue_file_bytes([(path, delivery.QUEUE_WAITING) for path in sent]))
        calling = self.caller.start(["/e" + self.ENTRY])
        window = "Kestravon_Entry:" + self.ENTRY
        self.assertTrue(self.caller.window(window))

        outcome = {}

        def answer():
            try:
                peer = self.listener.answer(120)
                outcome["peer"] = peer
                outcome["files"] = peer.receive_files(300)
            except Exception as e:  # reported by the test's thread
                outcome["failure"] = e
        answering = threading.Thread(target=answer, daemon=True)
        answering.start()
        self.assertTrue(self.caller.post(window, delivery.WM_COMMAND, delivery.DELIVER_NOW))
        answering.join(420)
        self.assertNotIn("failure", outcome, "the peer's side: %r; the caller's log: %r" % (
            outcome.get("failure"), self.caller.events()[-2000:]))
        self.assertIn("files", outcome, "the peer took no batch within the time")
        received = outcome["files"]
        self.assertEqual(list(sent), [name for name, _, _ in received], "announced by their full names, in order")
        # The peer stores them by the format's rule under a receive folder of its own.
        folder = tempfile.mkdtemp(prefix="wire-peer-received-")
        self.addCleanup(shutil.rmtree, folder, True)
        for name, with_folders, data in received:
            path = os.path.join(folder, *wire_peer.stored_name(name, with_folders).split("\\"))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        self.assertEqual(sorted(name for name, _, _ in self.FILES), sorted(os.listdir(folder)),
                         "without folders: each by its file name")
        for name, size, _ in self.FILES:
            with self.subTest(file=name):
                with open(os.path.join(folder, name), "rb") as f:
                    data = f.read()
                self.assertEqual(size, len(data))
                self.assertTrue(data == sent[delivery.OUTBOX + "\\" + name], "byte for byte")
        def queued():
            if not os.path.exists(queue):
                return []
            with open(queue, "rb") as f:
                return delivery.parse_queue(f.read())
        self.assertTrue(pair.wait_for(lambda: not queued(), 60), "the caller's queue empties")
        for path in sent:
            self.assertTrue(pair.wait_for(lambda: path.rsplit("\\", 1)[1] in self.caller.events(), 60),
                            "the caller's log names %s" % path)
        self.assertTrue(self.caller.post(window, pair.DISCONNECT_REQUEST))
        self.caller.probe("close-box", "2000")
        self.assertTrue(self.caller.post(window, pair.WM_CLOSE))
        # A disconnect still under way (a loaded machine) makes the window ask first, as it asks
        # its user whether to end the connection: yes.
        _, asked = self.caller.probe("close-box", "2000", str(IDYES))
        self.assertEqual(0, program.wait_exit(calling, 60), "the caller ends with its window; it asked: %r" % asked)
        outcome["peer"].hang_up()


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
