#!/usr/bin/env python3
"""A modem call that hands over to the Internet after an agreed rendezvous, between two copies
of kvplus.exe.

    two_copies_rendezvous.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

The environment names the telephony layer and the modem simulator (two_copies_modem.py) and
the directory component and its server (two_copies_directory.py). The answering copy ("Ann")
waits for calls by modem and over the Internet, registered on the directory server; the
caller's entry of Ann calls by modem and may continue over the Internet. The caller's user
drops a file on Ann's entry in the phonebook and delivers it now: at the default rate of a new
entry the file's estimated sending time passes the threshold, so the two agree on a rendezvous
over the modem call, the call is dropped, and the caller finds Ann on the directory server and
delivers the file over the Internet.
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies_directory as directory  # noqa: E402  (reads the same five first arguments)
import two_copies_wizard as wizard  # noqa: E402

harness = directory.harness
modem = directory.modem
delivery = wizard.delivery
program = harness.program
PHONEBOOK = "KestravonPhonebookFrameClass"
PROGRESS = "#32770|Connection Progress"
PROGRESS_LINES = 1230
# A new entry's rate is 2,880 bytes a second; the threshold three minutes: 518,400 bytes.
FILE_SIZE = 1 << 20


class Rendezvous(wizard.WizardCopies):
    @classmethod
    def setUpClass(cls):
        if not (directory.ILS_DLL and directory.SLAPD_SCRIPT and modem.TAPI_DLL and modem.SIMULATOR):
            raise unittest.SkipTest("the telephony layer, the modem simulator, the directory component and its"
                                    " server are named by the environment")
        cls.server = directory.Directory_Server()
        try:
            cls.port = harness.free_port()
            cls.answerer = harness.Copy("answerer", '1 Carol 0 "a second entry of the answerer"\n')
            cls.caller = harness.Copy("caller", '1 Ann 0 "the answerer"\n')
            cls.simulator = modem.Simulator(cls.caller, cls.answerer)
            modem.install_modem(cls.caller, cls.simulator, 0)
            modem.install_modem(cls.answerer, cls.simulator, 1)
            for copy in (cls.answerer, cls.caller):
                directory.install_directory(copy, cls.server)
            directory.answer_by(cls.answerer, 2, cls.server.name(), cls.port)

            def by_modem_then_internet(fields):
                fields["type"] = 0
                fields["skiffline"] = 1
                fields["first_modem"] = 0
                fields["port"] = cls.port
                fields["host"] = modem.text("")
                fields["user"] = modem.text(harness.SETUP_ANSWERS["answerer"]["UniqueName"])
                fields["server"] = modem.text(cls.server.name())
                fields["modem"] = modem.modem_line(modem.LINE_IDS[0], "Test modem A", 1, "555", modem.NUMBERS[1])
            modem.change_connect_settings(cls.caller, "Ann", by_modem_then_internet)
        except Exception:
            cls.server.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.simulator.stop()
        super().tearDownClass()
        cls.server.stop()

    def setUp(self):
        # The entry's own connect settings stay as the class made them.
        self.outbox = self.caller.unix(delivery.OUTBOX)
        os.makedirs(self.outbox, exist_ok=True)
        self.sent = {}

    def progress_lines(self):
        """The lines of the caller's progress window; none while its thread is busy with the line."""
        try:
            code, text = self.caller.probe("control-text", PROGRESS, str(PROGRESS_LINES), timeout=10)
        except subprocess.TimeoutExpired:
            return []
        return [line for line in text.replace("\r", "").split("\n") if line.strip()] if code == 0 else []

    def test_a_modem_call_agrees_a_rendezvous_and_the_delivery_continues_over_the_internet(self):
        user = harness.SETUP_ANSWERS["answerer"]["UniqueName"]
        answering = self.answerer.start(["/a"])
        self.assertTrue(self.answerer.window(harness.DOORMAN))
        self.assertTrue(harness.wait_for(lambda: "B< " in self.simulator.log(), 60),
                        "answer mode opened modem B: %r" % self.simulator.log())
        self.assertTrue(harness.wait_for(lambda: self.server.hosts_of(user) == ["127.0.0.1"], 60),
                        "answer mode registered on the server: %r" % self.server.hosts_of(user))
        name = "rendezvous parcel.bin"
        path = self.make_file(name, FILE_SIZE, 171)
        calling = self.caller.start(["/b"])
        self.assertTrue(self.caller.window(PHONEBOOK), "the phonebook opens")
        code, said = self.caller.probe("drop", PHONEBOOK, "0", path)
        self.assertEqual(0, code, "the file is dropped on Ann's entry: %r" % said)
        self.assertTrue(self.caller.window(wizard.WIZARD, 120), "the delivery wizard opens")
        self.await_button(wizard.WIZARD_NEXT, lambda checked, visible, enabled: visible and enabled, "Next offered")
        self.click(wizard.WIZARD_NEXT)
        self.await_button(wizard.DELIVER_NOW, lambda checked, visible, enabled: visible, "the choices page")
        self.click(wizard.DELIVER_NOW)
        self.await_button(wizard.WIZARD_FINISH, lambda checked, visible, enabled: visible and enabled, "Finish offered")
        self.click(wizard.WIZARD_FINISH)
        self.assertTrue(self.caller.gone(wizard.WIZARD, 120), "the wizard closes with Finish")
        seen = []  # the progress lines, as the call's window showed them

        def delivered():
            seen.extend(line for line in self.progress_lines() if line not in seen)
            return not self.queued() and self.arrived_whole(name)
        done = harness.wait_for(delivered, 200)
        if not done:
            self.fail("delivered: queue %r; progress %r; modems %s; caller's log %r; answerer's log %r; caller's"
                      " windows %r, boxes %r; answerer's windows %r; directory %r" % (
                          self.queued(), seen, self.simulator.log()[-3000:], self.caller.events()[-2000:],
                          self.answerer.events()[-2000:], self.caller.probe("windows", timeout=20)[1],
                          self.caller.probe("message-box", "1000", timeout=20)[1],
                          self.answerer.probe("windows", timeout=20)[1], self.server.hosts_of(user)))
        self.assertEqual(self.sent[name][1], self.digest_of(self.received(name)), "byte for byte")
        log = self.simulator.log()
        self.assertRegex(log, r"A dials \d*%s \(connect\)" % modem.NUMBERS[1], "the caller dialled modem B first")
        self.assertEqual(1, log.count("connected (loss"), "one modem call: %s" % log[-3000:])
        self.assertIn("call ended", log, "the modem call was dropped")
        self.assertIn("    Rendezvous confirmed", seen, seen)
        commencing = [i for i, line in enumerate(seen) if "Commencing Skiffline" in line]
        self.assertTrue(commencing and commencing[-1] > seen.index("    Rendezvous confirmed"),
                        "the call continues over the Internet after the rendezvous: %r" % seen)
        self.assertTrue(self.caller.post(delivery.ENTRY_WINDOW, harness.DISCONNECT_REQUEST))
        self.assertTrue(self.caller.post(delivery.ENTRY_WINDOW, harness.WM_CLOSE))
        self.assertTrue(self.caller.post(PHONEBOOK, harness.WM_CLOSE))
        ended = program.wait_exit(calling, 60)
        self.assertEqual(0, ended, "the caller ends with its windows; its error output: %s; its log: %r" % (
            program.stderr_tail(calling), self.caller.events()[-2000:]))
        for window in self.answerer.entry_windows():
            self.answerer.post(window, harness.WM_CLOSE)
            self.answerer.gone(window, 10)
        self.answerer.stop_answer_mode(self, answering, 60)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
