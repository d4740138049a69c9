#!/usr/bin/env python3
"""Two copies of kvplus.exe finding each other on a directory server (a throwaway slapd), and
answer mode's listening started and stopped in every answer setting.

    two_copies_directory.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

The environment names the directory component (KV_ILS_DLL, registered in each copy's prefix
and configured for the server), the server's script (KV_SLAPD_SCRIPT, ils-slapd.sh), and for
the modem settings the telephony layer and the modem simulator (see two_copies_modem.py).

Answer mode's state is read from outside: the listening semaphore, the ports listened on, the
user's entry on the server, and the tray icon's tip (the probe stands in for the shell's
notification area and prints each notification it gets).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as harness  # noqa: E402  (reads the same five first arguments)
import two_copies_modem as modem  # noqa: E402

program = harness.program
ILS_DLL = os.environ.get("KV_ILS_DLL", "")
SLAPD_SCRIPT = os.environ.get("KV_SLAPD_SCRIPT", "")
DIRECTORY_BASE = "ou=directory,dc=kestravon,dc=test"
START_LISTENING = 0x500
TRAY_VISIBLE = 0x504
WAITING_TIP = "Kestravon+ is waiting for calls"
IDLE_TIP = "Kestravon+ is idle"


class Directory_Server:
    """slapd through ils-slapd.sh, which reports in a state file."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="kv-slapd-", dir=os.path.dirname(program.TEMPLATE))
        self.port = 0
        state = self.run("start", "running")
        self.port = int(state.split()[2])

    def run(self, command, expected):
        state_file = os.path.join(self.folder, "state")
        if os.path.exists(state_file):
            os.remove(state_file)
        subprocess.run(["sh", SLAPD_SCRIPT, command, self.folder], check=False, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        if not harness.wait_for(lambda: os.path.exists(state_file), 60):
            raise RuntimeError("ils-slapd.sh %s did not report" % command)
        with open(state_file) as f:
            state = f.read().strip()
        if not state.startswith(expected):
            raise RuntimeError("ils-slapd.sh %s: %s" % (command, state))
        return state

    def name(self):
        return "127.0.0.1:%d" % self.port

    def hosts_of(self, user):
        """The host values of the user's entry, empty when there is none."""
        result = subprocess.run(["ldapsearch", "-x", "-LLL", "-o", "ldif-wrap=no", "-H",
                                 "ldap://127.0.0.1:%d/" % self.port, "-b", "uid=%s,%s" % (user, DIRECTORY_BASE),
                                 "-s", "base", "host"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        return [line.split(": ", 1)[1] for line in result.stdout.splitlines() if line.startswith("host: ")]

    def stop(self):
        try:
            self.run("stop", "stopped")
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)


def install_directory(copy, server):
    """The directory component beside the program, registered in the copy's prefix and
    configured for the server's branch of users."""
    shutil.copy(ILS_DLL, os.path.join(copy.install, "kvils.dll"))
    copy.keep_server()
    subprocess.run(["wine", "regsvr32", "/s", program.INSTALL_DIR + "\\kvils.dll"], env=copy.env, check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    copy.import_reg("[HKEY_LOCAL_MACHINE\\Software\\Morvenhal\\Directory Component]\n"
                    '"Base DN"="%s"\n"Bind DN"="cn=admin,dc=kestravon,dc=test"\n"Bind Password"="secret"\n'
                    % DIRECTORY_BASE)


def call_through_directory(copy, entry, server, port, unique_name):
    """The entry's connect settings look the other person up on the server (type 0) and call
    the address found on the port."""
    def change(fields):
        fields["type"] = 0
        fields["skiffline"] = 0
        fields["port"] = port
        fields["host"] = modem.text("")
        fields["user"] = modem.text(unique_name)
        fields["server"] = modem.text(server.name())
    modem.change_connect_settings(copy, entry, change)


def answer_by(copy, via, server_name, port):
    """The answer settings: via 0 modem only, 1 network only, 2 both; on the permanent network,
    registering on the server when one is named."""
    def change(fields):
        fields["answer_via"] = via
        fields["network_mode"] = 2
        fields["port"] = port
        fields["server"] = modem.text(server_name)
        fields["lines"] = []
    modem.change_connect_settings(copy, "Answer Settings", change)


class DirectoryCalls(harness.CopiesPair):
    """Answer mode registers on the server; the caller looks it up there and calls."""

    @classmethod
    def setUpClass(cls):
        if not (ILS_DLL and SLAPD_SCRIPT):
            raise unittest.SkipTest("KV_ILS_DLL and KV_SLAPD_SCRIPT name the directory component and the server")
        cls.server = Directory_Server()
        try:
            cls.port = harness.free_port()
            cls.answerer = harness.Copy("answerer", '1 Carol 0 "a second entry of the answerer"\n')
            cls.caller = harness.Copy("caller", '1 Ann 0 "the answerer"\n')
            for copy in (cls.answerer, cls.caller):
                install_directory(copy, cls.server)
            answer_by(cls.answerer, 1, cls.server.name(), cls.port)
            call_through_directory(cls.caller, "Ann", cls.server, cls.port,
                                   harness.SETUP_ANSWERS["answerer"]["UniqueName"])
        except Exception:
            cls.server.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.server.stop()

    def test_the_caller_finds_answer_mode_on_the_directory_and_calls_it(self):
        user = harness.SETUP_ANSWERS["answerer"]["UniqueName"]
        answering = self.start_answer_mode()
        self.assertTrue(harness.wait_for(lambda: self.server.hosts_of(user) == ["127.0.0.1"], 60),
                        "answer mode registered its user with this PC's address: %r" % self.server.hosts_of(user))
        calling = self.caller.start(["/eAnn"])
        self.assertTrue(self.caller.window("Kestravon_Entry:Ann"))
        opened = (self.caller.events().count("Connection Opened"), self.answerer.events().count("Connection Opened"))
        closed = (self.caller.events().count("Connection Closed"), self.answerer.events().count("Connection Closed"))
        self.assertTrue(self.caller.dial_and_hold("Kestravon_Entry:Ann"))
        if not harness.wait_for(lambda: self.caller.events().count("Connection Opened") > opened[0], 120):
            boxes = [copy.probe("close-box", "1000")[1] for copy in (self.caller, self.answerer)]
            self.fail("the caller's deliveries log has no connection; boxes shown: %r" % boxes)
        self.assertTrue(harness.wait_for(lambda: self.answerer.events().count("Connection Opened") > opened[1], 60))
        windows = self.answerer.entry_windows()
        self.assertEqual(1, len(windows), windows)
        self.assertTrue(self.caller.post("Kestravon_Entry:Ann", harness.DISCONNECT_REQUEST))
        self.assertTrue(harness.wait_for(lambda: self.caller.events().count("Connection Closed") > closed[0], 60))
        self.assertTrue(harness.wait_for(lambda: self.answerer.events().count("Connection Closed") > closed[1], 60))
        # The socket listener that took the call listens again, still registered.
        self.assertTrue(harness.wait_for(lambda: self.port in harness.listening_ports(), 60))
        self.assertTrue(self.answerer.listening())
        self.assertEqual(["127.0.0.1"], self.server.hosts_of(user))
        self.assertTrue(self.caller.post("Kestravon_Entry:Ann", harness.WM_CLOSE))
        self.assertEqual(0, program.wait_exit(calling, 60))
        # The window answer mode opened for the call goes with the call.
        self.assertTrue(self.answerer.gone(windows[0]))
        self.answerer.stop_answer_mode(self, answering, 60)


class ListeningInEveryAnswerSetting(unittest.TestCase):
    """Starting and stopping answer mode's listening, twice in a row each, in every answer
    setting: the semaphore is there exactly while it listens, and the tray's waiting count
    comes back to nothing (the tip of an idle program) after each stop."""

    @classmethod
    def setUpClass(cls):
        if not (ILS_DLL and SLAPD_SCRIPT and modem.TAPI_DLL and modem.SIMULATOR):
            raise unittest.SkipTest("the directory component, the server, the telephony layer and the simulator "
                                    "are named in the environment")
        cls.server = Directory_Server()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def test_start_and_stop_leave_the_semaphore_and_the_waiting_count_balanced(self):
        user = harness.SETUP_ANSWERS["answerer"]["UniqueName"]
        cases = [
            # what, answer via, directory server, listens on a socket, modem
            ("socket", 1, "", True, False),
            ("directory", 1, self.server.name(), True, False),
            ("modem", 0, "", False, True),
            ("both", 2, self.server.name(), True, True),
        ]
        for what, via, server_name, socket_listener, modem_listener in cases:
            with self.subTest(setting=what):
                copy = harness.Copy("answerer")
                self.addCleanup(copy.remove)
                port = harness.free_port()
                install_directory(copy, self.server)
                simulator = None
                if modem_listener:
                    simulator = modem.Simulator(copy)
                    self.addCleanup(simulator.stop)
                    modem.install_modem(copy, simulator, 1)
                answer_by(copy, via, server_name, port)
                tray = harness.Tray(copy)
                answering = copy.start(["/a"])
                self.assertTrue(copy.window(harness.DOORMAN))
                # The tray icon holds the program while it does not listen.
                self.assertTrue(copy.post(harness.DOORMAN, TRAY_VISIBLE, 1))

                def expect_listening(listens):
                    self.assertTrue(tray.shows(WAITING_TIP if listens else IDLE_TIP),
                                    tray.describe())
                    # The tip seen may be a moment behind: a directory listener that could not
                    # register on a loaded machine gives the semaphore back and tries again after
                    # its retry time (a minute).
                    self.assertTrue(harness.wait_for(lambda: copy.listening() == listens, 90),
                                    "the listening semaphore %s" % ("held" if listens else "given back"))
                    if socket_listener:
                        self.assertTrue(harness.wait_for(lambda: (port in harness.listening_ports()) == listens, 30),
                                        "the answer port")
                    if server_name and listens:
                        self.assertTrue(harness.wait_for(lambda: self.server.hosts_of(user) == ["127.0.0.1"], 60),
                                        "registered on the directory")
                    if modem_listener and listens:
                        self.assertTrue(harness.wait_for(lambda: "B< " in simulator.log(), 60), "modem B opened")

                expect_listening(True)
                for _ in range(2):
                    # A second stop and a second start change nothing.
                    self.assertTrue(copy.post(harness.DOORMAN, harness.STOP_LISTENING))
                    self.assertTrue(copy.post(harness.DOORMAN, harness.STOP_LISTENING))
                    expect_listening(False)
                    self.assertIsNone(answering.poll(), "the tray keeps the program")
                    self.assertTrue(copy.post(harness.DOORMAN, START_LISTENING))
                    self.assertTrue(copy.post(harness.DOORMAN, START_LISTENING))
                    expect_listening(True)
                self.assertTrue(copy.post(harness.DOORMAN, harness.STOP_LISTENING))
                expect_listening(False)
                # Out of the tray, nothing holds it any more.
                self.assertTrue(copy.post(harness.DOORMAN, TRAY_VISIBLE, 0))
                self.assertEqual(0, program.wait_exit(answering, 60), "nothing left to keep it: it ends")
                if modem_listener:
                    stored = modem.connect_settings(copy, "Answer Settings")
                    self.assertEqual([modem.LINE_IDS[1]], [line["line_id"] for line in stored["lines"]])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
