#!/usr/bin/env python3
"""Transfers cut in the middle, and what the program leaves and does after them.

    two_copies_cut_transfer.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

A peer written from the wire format alone (wire_peer.py) calls a copy in answer mode and ends
its call in the middle of a file, by a clean close or by the copy being killed: nothing may
then stand in the receive folder under the file's own name. A clean close keeps what came as
the file's partial file, which the peer's next announcement of the file resumes; what a killed
copy was writing is gone at its next start. Between two copies, a delivery cut by the
answerer's end is asked about once the caller stops calling, and "Try Again" delivers it.
"""

import glob
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as pair  # noqa: E402  (reads the same five first arguments)
import two_copies_delivery as delivery  # noqa: E402
import wire_peer  # noqa: E402

PEER = "cutting.peer"
RECEIVE_FOLDER = r"C:\Kestravon Deliveries"
ANNOUNCED = r"C:\Outbox\cut.bin"
BLOCK = 4096

# The calling copy's windows after a lost call.
PROGRESS_DIALOG = "#32770|Connection Progress"
TASK_RETRY_DIALOG = "#32770|Kestravon+"
IDCANCEL = 2
TRY_AGAIN = 1236


def file_bytes(size, seed):
    return bytes((i * 7 + seed + (i >> 12)) & 0xFF for i in range(size))


class CutByThePeer(pair.AnswererAlone):
    """Answer mode in one copy; the peer calls it and breaks off a file."""

    def setUp(self):
        self.folder = self.answerer.unix(RECEIVE_FOLDER)
        os.makedirs(self.folder, exist_ok=True)
        for name in os.listdir(self.folder):
            os.remove(os.path.join(self.folder, name))
        self.final = os.path.join(self.folder, "cut.bin")

    def temporary_files(self):
        return glob.glob(os.path.join(self.folder, "kvr*.tmp"))

    def arrived_so_far(self):
        return sum(os.path.getsize(path) for path in self.temporary_files() if os.path.exists(path))

    def call(self):
        opened = self.answerer.events().count("Connection Opened")
        peer = wire_peer.WirePeer.call(self.port, PEER, pair.SETUP_ANSWERS["answerer"]["UniqueName"])
        self.addCleanup(peer.hang_up)
        self.assertTrue(pair.wait_for(lambda: self.answerer.events().count("Connection Opened") > opened, 60),
                        "the answerer logs the call")
        return peer

    def send_part(self, peer, data, part):
        """Announces the file (no reply asked) and sends its first part bytes; returns once the
        answerer has written some of them under a temporary name."""
        files = peer.open_files("FileExchange_1", 1, len(data))
        peer.announce_file(files, ANNOUNCED, data[:1024], len(data), False)
        for at in range(0, part, BLOCK):
            peer.send_data(files, data[at:at + BLOCK])
        self.assertTrue(pair.wait_for(lambda: self.arrived_so_far() > 0, 60),
                        "the file is being received under a temporary name")

    def end_answer_mode(self, answering):
        for window in self.answerer.entry_windows():
            self.answerer.post(window, pair.WM_CLOSE)
            self.answerer.probe("close-box", "2000")
        self.answerer.stop_answer_mode(self, answering, 60)

    def test_a_file_cut_by_a_clean_close_is_kept_only_as_its_partial_file_which_the_next_call_resumes(self):
        data = file_bytes(2 << 20, 3)
        answering = self.start_answer_mode()
        peer = self.call()
        self.send_part(peer, data, 1 << 20)
        closed = self.answerer.events().count("Connection Closed")
        peer.hang_up()
        self.assertTrue(pair.wait_for(lambda: self.answerer.events().count("Connection Closed") > closed, 60),
                        "the answerer logs the end of the call")
        self.assertTrue(pair.wait_for(lambda: not self.temporary_files(), 30), self.temporary_files())
        self.assertFalse(os.path.exists(self.final), "nothing under the file's own name, which would look whole")
        partial = self.final + ".partial"
        self.assertEqual(["cut.bin.partial"], os.listdir(self.folder))
        with open(partial, "rb") as f:
            kept = f.read()
        self.assertTrue(0 < len(kept) <= 1 << 20, len(kept))
        self.assertEqual(data[:len(kept)], kept, "the partial file holds what came, in order")

        # The next call announces the file again: the answerer offers to resume at what it kept.
        peer = self.call()
        files = peer.open_files("FileExchange_1", 1, len(data))
        peer.announce_file(files, ANNOUNCED, data[:1024], len(data), False, reply_wanted=True)
        kind, check, offset = peer.file_reply(files)
        self.assertEqual((4, len(kept), wire_peer.file_check(kept)), (kind, offset, check), "resumed where it was cut")
        peer.announce_file(files, ANNOUNCED, kept, len(data), False, kind=4, number=offset)
        for at in range(offset, len(data), BLOCK):
            peer.send_data(files, data[at:at + BLOCK])
        peer.send_request(files, 502, b"< 1 >%d ," % wire_peer.COMPLETE + wire_peer.buffer(b"") + b" ,")
        self.assertEqual(wire_peer.COMPLETE, peer.confirmation(files))
        peer.send_request(files, 500, b"< 1 >3 ,%d ,0 ," % wire_peer.COMPLETE + wire_peer.uint64(0) + b" ,")
        self.assertEqual(wire_peer.COMPLETE, peer.final_status(files))
        with open(self.final, "rb") as f:
            self.assertTrue(f.read() == data, "the resumed file is whole, byte for byte")
        self.assertEqual(["cut.bin"], os.listdir(self.folder), "the partial file went with the file whole")
        closed = self.answerer.events().count("Connection Closed")
        peer.hang_up()
        self.assertTrue(pair.wait_for(lambda: self.answerer.events().count("Connection Closed") > closed, 60))
        self.end_answer_mode(answering)

    def test_what_a_killed_copy_was_receiving_is_gone_at_its_next_start(self):
        data = file_bytes(1 << 20, 5)
        self.start_answer_mode()
        peer = self.call()
        self.send_part(peer, data, 512 << 10)
        self.answerer.stop()
        orphans = self.temporary_files()
        self.assertTrue(orphans, "the killed copy left its temporary file (the case's premise)")
        self.assertFalse(os.path.exists(self.final))
        answering = self.start_answer_mode()
        self.assertTrue(pair.wait_for(lambda: not self.temporary_files(), 30),
                        "the next start removes it: %r" % self.temporary_files())
        self.assertEqual([], os.listdir(self.folder), "and leaves nothing under the file's name")
        self.end_answer_mode(answering)


class TryAgain(delivery.DeliveryCopies):
    """A delivery between two copies cut by the answerer's end, then tried again."""

    def test_try_again_after_a_lost_connection_delivers_the_file_byte_for_byte(self):
        name = "again 32M.txt"
        path = self.make_file(name, 32 << 20, 13)
        answering, calling = self.start_both()
        self.drop_on_deliver_now([path])
        folder = self.answerer.unix(RECEIVE_FOLDER)

        def arriving():
            sizes = [os.path.getsize(os.path.join(folder, f)) for f in os.listdir(folder)] if os.path.isdir(folder) else []
            return sizes and 0 < max(sizes) < (32 << 20)
        self.assertTrue(pair.wait_for(arriving, 300), "the file is on its way")
        # The line is cut: the answering copy ends at once.
        self.answerer.stop()
        # The caller calls again by its rule; the user stops it, and is asked about the delivery.
        self.assertTrue(pair.wait_for(lambda: self.caller.probe("click", PROGRESS_DIALOG, str(IDCANCEL))[0] == 0, 120),
                        "the caller's progress dialog shows its new attempts")
        self.assertTrue(self.caller.window(TASK_RETRY_DIALOG, 60), "the caller asks what to do with the delivery")
        answering = self.start_answer_mode()
        self.assertEqual(0, self.caller.probe("click", TASK_RETRY_DIALOG, str(TRY_AGAIN))[0])
        self.expect_delivered([name], 600)
        self.end_both(answering, calling)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
