#!/usr/bin/env python3
"""A hostile peer, written from the wire format alone (wire_peer.py), against a copy of
kvplus.exe in answer mode: it breaks off a file with a reset, and sends chat lines longer than
a line may be.

    hostile_link.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

Whatever the peer does, the answerer must log the end of the call, leave no partial file under
a temporary name, keep reading the link while the call lasts, and take the same caller's next
call. (Wine's sockets give a reader the peer's reset as a close, and only a later send sees
the reset: here the reset takes the close's path, and the socket device's tests give the
reset to a reader through the device's receive seam.)
"""

import glob
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as pair  # noqa: E402  (reads the same five first arguments)
import wire_peer  # noqa: E402

PEER = "hostile.peer"
RECEIVE_FOLDER = r"C:\Kestravon Deliveries"
SMALL = [(r"C:\Outbox\after.txt", b"a file after the trouble", False)]


class HostileLink(pair.AnswererAlone):
    """Answer mode in one copy; the hostile peer calls it."""

    def temporary_files(self):
        return glob.glob(os.path.join(self.answerer.unix(RECEIVE_FOLDER), "**", "kvr*.tmp"), recursive=True)

    def call(self):
        opened = self.answerer.events().count("Connection Opened")
        peer = wire_peer.WirePeer.call(self.port, PEER, pair.SETUP_ANSWERS["answerer"]["UniqueName"])
        self.addCleanup(peer.hang_up)
        self.assertTrue(pair.wait_for(lambda: self.answerer.events().count("Connection Opened") > opened, 60),
                        "the answerer logs the call")
        return peer

    def expect_closed(self, closed, what):
        if not pair.wait_for(lambda: self.answerer.events().count("Connection Closed") > closed, 60):
            self.fail("%s: the answerer logs no end of the call; its log ends: %r" % (
                what, self.answerer.events().replace("\x00", "")[-1500:]))

    def deliver_after(self, peer, channel_name, what):
        landed = os.path.join(self.answerer.unix(RECEIVE_FOLDER), "after.txt")
        if os.path.exists(landed):
            os.remove(landed)  # a copy there already would be taken as the same file
        outcomes, final = peer.send_files(SMALL, channel_name)
        self.assertEqual([wire_peer.COMPLETE], outcomes, what + ": a file sent after it arrives")
        self.assertEqual(wire_peer.COMPLETE, final, what)
        with open(landed, "rb") as f:
            self.assertEqual(SMALL[0][1], f.read(), what)

    def end_answer_mode(self, answering):
        for window in self.answerer.entry_windows():
            self.answerer.post(window, pair.WM_CLOSE)
            self.answerer.probe("close-box", "2000")
        self.answerer.stop_answer_mode(self, answering, 60)

    def test_a_call_broken_off_in_the_middle_of_a_file_ends_and_the_caller_may_call_again(self):
        answering = self.start_answer_mode()
        # A reset and a clean close: the answerer must treat them alike.
        for ending in ("reset", "close"):
            with self.subTest(ending=ending):
                landed = os.path.join(self.answerer.unix(RECEIVE_FOLDER), "broken.bin")
                if os.path.exists(landed + ".partial"):
                    os.remove(landed + ".partial")  # the last round's partial file would be resumed
                peer = self.call()
                # Megabytes of a file announced much larger, sent as fast as the answerer takes
                # them; the call ends while they still stream in.
                data = bytes(range(256)) * 16
                files = peer.open_files("FileExchange_1", 1, 64 << 20)
                peer.announce_file(files, r"C:\Outbox\broken.bin", data, 64 << 20, False)
                self.assertTrue(pair.wait_for(lambda: self.temporary_files(), 30),
                                "the file is being received under a temporary name")
                for _ in range(768):
                    peer.send_data(files, data)
                closed = self.answerer.events().count("Connection Closed")
                peer.reset() if ending == "reset" else peer.hang_up()
                self.expect_closed(closed, ending)
                self.assertTrue(pair.wait_for(lambda: not self.temporary_files(), 30),
                                "%s: no partial file stays under a temporary name: %r" % (ending, self.temporary_files()))
                # A new entry keeps a partial file for a resume, never under the file's own name.
                self.assertTrue(os.path.exists(landed + ".partial"), ending + ": the partial file is kept")
                self.assertFalse(os.path.exists(landed), ending + ": nothing under the file's own name")
                # The same caller is taken again and delivers.
                again = self.call()
                self.deliver_after(again, "FileExchange_1", ending)
                closed = self.answerer.events().count("Connection Closed")
                again.hang_up()
                self.expect_closed(closed, ending + ", the next call")
        self.end_answer_mode(answering)

    def test_chat_lines_longer_than_a_line_may_be_leave_the_link_reading(self):
        answering = self.start_answer_mode()
        peer = self.call()
        # Lengths above the longest line (64 KB) on either side of the search for the next
        # request's marker (50000 bytes), and one far above both.
        for number, length in enumerate((70000, 120000, 400000), 1):
            with self.subTest(length=length):
                peer.send_chat_line(b"L" * length)
                self.deliver_after(peer, "FileExchange_%d" % number, "a line of %d bytes" % length)
        closed = self.answerer.events().count("Connection Closed")
        peer.hang_up()
        self.expect_closed(closed, "after the long lines")
        self.end_answer_mode(answering)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
