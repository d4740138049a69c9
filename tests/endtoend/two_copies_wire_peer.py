#!/usr/bin/env python3
"""A peer written from the wire format alone (wire_peer.py) calls a copy of kvplus.exe in
answer mode and sends it files announced by their full names on the peer's PC.

    two_copies_wire_peer.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

The peer calls as a person the answerer does not know yet (answer mode admits new callers and
makes an entry of them) and sends three batches in one call: names on a drive and on a share
without folders, the same with folders, and again with folders after the answerer's entry of
the peer was set not to reproduce them. The files must land in the answerer's receive folder
by their file names, or with the folders below the drive or share, and nowhere else.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as pair  # noqa: E402  (reads the same five first arguments)
import wire_peer  # noqa: E402

program = pair.program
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


class WirePeerCalls(pair.CopiesPair):
    """Answer mode in one copy; the peer stands in for the calling one."""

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


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
