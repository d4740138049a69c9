#!/usr/bin/env python3
"""Files dropped on an entry file in the shell, delivered between two copies of kvplus.exe,
each in a Wine prefix of its own.

    two_copies_entry_file_drop.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

Bob's copy waits for calls. Ann makes Bob's entry in her phonebook as a new user does (the
new-entry wizard); her program, installed with its shell extension (kvfoldhk.Dll, named by
KV_FOLDHOOK_DLL) beside it, registered the extension at its start and wrote the entry's file
into the entries folder it made. Wine's shell does not load the extension by its own lookup, so
kv_entry_file_dropper.exe (KV_ENTRY_FILE_DROPPER) does what the shell does with a drop on the
entry file: the drop handler's registered class id, its object from COM, the entry file loaded,
a real OLE drag of three files. The extension queues them and starts the program on the entry
to deliver them: first while Ann's program is ended (the started copy opens the entry's window),
then while it runs (the started copy hands its command line to the running one and ends, and
the running copy's entry window delivers). Each time the files must arrive at Bob's byte for
byte and leave Ann's queue.
"""

import glob
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies_delivery as delivery  # noqa: E402  (reads the same five first arguments)
import two_copies_newuser as newuser  # noqa: E402

pair = newuser.pair
program = pair.program
ENTRY = newuser.ENTRY
ENTRY_WINDOW = "Kestravon_Entry:" + ENTRY
PHONEBOOK = newuser.PHONEBOOK
DROPPER = os.environ.get("KV_ENTRY_FILE_DROPPER", "")
FOLDHOOK_DLL = os.environ.get("KV_FOLDHOOK_DLL", "")


class EntryFileDrop(newuser.NewUser):
    def setUp(self):
        if not (os.path.isfile(DROPPER) and os.path.isfile(FOLDHOOK_DLL)):
            self.fail("KV_ENTRY_FILE_DROPPER and KV_FOLDHOOK_DLL name the dropper and the shell extension: %r %r"
                      % (DROPPER, FOLDHOOK_DLL))
        super().setUp()
        # The new user's pictures are that test's; this one takes none.
        self.pictures = False
        # Installed as the installer leaves it: the extension beside the program.
        shutil.copy(FOLDHOOK_DLL, os.path.join(self.ann.install, "kvfoldhk.Dll"))
        shutil.copy(DROPPER, os.path.join(self.ann.work, "dropper.exe"))

    def entry_file(self):
        """Bob's entry file in the desktop's entries folder of Ann's prefix, as a Windows path."""
        drive = os.path.join(self.ann.path, "drive_c")
        found = glob.glob(os.path.join(drive, "users", "*", "Desktop", "Kestravon Entries", ENTRY + ".kvl"))
        self.assertEqual(1, len(found), "the program wrote Bob's entry file into its entries folder: %r" % (
            glob.glob(os.path.join(drive, "users", "*", "Desktop", "*")),))
        return "C:\\" + os.path.relpath(found[0], drive).replace("/", "\\")

    def drop_on_entry_file(self, paths):
        output = os.path.join(self.ann.work, "dropper-output.txt")
        with open(output, "w") as f:
            result = subprocess.run(["wine", os.path.join(self.ann.work, "dropper.exe"), self.entry_file()] + paths,
                                    env=self.ann.env, stdin=subprocess.DEVNULL, stdout=f, stderr=subprocess.DEVNULL,
                                    timeout=120)
        with open(output, encoding="latin-1") as f:
            said = f.read()
        self.assertEqual(0, result.returncode, "the files were dropped on the entry file: %r; boxes: %r" % (
            said, self.boxes()))

    def programs(self):
        return self.ann.unix_pids("kvplus.exe")

    def queued(self):
        """The names of the files in Ann's send queue of Bob's entry, with their states."""
        path = os.path.join(self.ann.install, "SndQ_%s.Dat" % ENTRY)
        if not os.path.isfile(path):
            return []
        with open(path, "rb") as f:
            return [(queued.rsplit("\\", 1)[-1], state) for queued, state in delivery.parse_queue(f.read())]

    def expect_delivered(self, files):
        names = [name for name, _ in files]
        delivered = pair.wait_for(lambda: all(self.received(n) == self.sent[n] for n in names), 120)
        self.assertTrue(delivered, "delivered byte for byte: %r; Ann's log: %r; Bob's log: %r; boxes: %r" % (
            {n: self.received(n) for n in names}, self.ann.events()[-2000:], self.bob.events()[-2000:], self.boxes()))
        self.assertTrue(pair.wait_for(lambda: not self.queued(), 60),
                        "the delivered files left Ann's queue: %r" % self.queued())

    def test_files_dropped_on_the_entry_file_are_delivered_by_the_program_it_starts_or_the_running_one(self):
        answering = self.bob.start(["/a"])
        phonebook = self.ann.start(["/b"])
        self.shows(newuser.HOW_TO_BEGIN)
        self.close_box(newuser.HOW_TO_BEGIN)
        self.make_entry_for_bob()
        entry_file = self.entry_file()
        # Ann's program ends with its phonebook.
        self.assertTrue(self.ann.post(PHONEBOOK, pair.WM_CLOSE))
        self.assertEqual(0, program.wait_exit(phonebook, 60), "Ann's program ends with its phonebook")
        self.assertTrue(pair.wait_for(lambda: not self.programs(), 30), "no program of Ann's runs")
        self.assertTrue(self.bob.window(pair.DOORMAN), "Bob's answer mode")
        self.assertTrue(pair.wait_for(lambda: self.port in pair.listening_ports(), 60), "Bob's copy listens")

        # Dropped while Ann's program is ended: the copy the extension starts opens Bob's entry
        # window over the queued files.
        first = [("dropped letter.txt", 6001), ("dropped empty.txt", 0), ("dropped parcel.bin", 700 * 1024 + 3)]
        self.drop_on_entry_file([self.make_file(name, size, seed) for seed, (name, size) in enumerate(first, 31)])
        self.assertEqual(sorted((name, delivery.QUEUE_WAITING) for name, _ in first), sorted(self.queued()),
                         "queued by the drop, waiting")
        self.assertTrue(self.ann.window(ENTRY_WINDOW, 90), "the started program opened Bob's entry window; "
                        "programs: %r; boxes: %r" % (self.programs(), self.boxes()))
        self.deliver_now_in_the_wizard()
        self.expect_delivered(first)
        running = self.programs()
        self.assertEqual(1, len(running), "one program of Ann's runs: %r" % running)

        # Dropped while it runs: the copy the extension starts hands its command line over and
        # ends; the running copy's entry window delivers.
        second = [("second letter.txt", 123), ("second table.csv", 4096), ("second parcel.bin", 65537)]
        self.drop_on_entry_file([self.make_file(name, size, seed) for seed, (name, size) in enumerate(second, 41)])
        self.deliver_now_in_the_wizard()
        self.expect_delivered(second)
        self.assertTrue(pair.wait_for(lambda: self.programs() == running, 30),
                        "the started copy ended, the running one goes on: %r, was %r" % (self.programs(), running))
        self.assertTrue(self.ann.window(ENTRY_WINDOW, 5), "Bob's entry window is still there")
        for name, _ in first + second:
            self.assertEqual(1, self.bob.events().count(name), "Bob's log names %s once" % name)
        self.assertIsNone(answering.poll(), "Bob's copy goes on waiting for calls")
        self.assertEqual(entry_file, self.entry_file(), "the entry file stays where it was")

    # The new user's road is that test's own.
    test_a_new_user_makes_an_entry_and_delivers_files_dropped_on_it = None


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
