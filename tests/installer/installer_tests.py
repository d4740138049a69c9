#!/usr/bin/env python3
"""The installer (installer/kestravon.nsi) run under Wine, each case in a prefix of its own
made from the build's test prefix without anything of the program in it.

    installer_tests.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

KV_INSTALLER names the installer. A silent install with answers on its command line, the
program's first start in the installed folder, and the uninstaller; a refused option; the
program running while the installer would replace it.
"""

import os
import re
import shutil
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "endtoend"))
import two_copies  # noqa: E402  (reads the same five first arguments)

program = two_copies.program
INSTALLER = os.environ.get("KV_INSTALLER", "")
ARTIFACTS = two_copies.ARTIFACTS
INSTALL_DIR = program.INSTALL_DIR  # the installer's default folder
SETUP_KEY = program.SETUP_KEY.lower()
BASE = program.BASE_KEY.lower()
APP_PATH_KEY = "software\\microsoft\\windows\\currentversion\\app paths\\kvplus.exe"
UNINSTALL_KEY = "software\\microsoft\\windows\\currentversion\\uninstall\\kestravon+"
DIRECTORY_CLASS_KEY = "software\\classes\\clsid\\{a4ad47c0-20ea-11d0-8796-444553540000}\\inprocserver32"
START_MENU = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Kestravon+"
INSTALLED_FILES = ("kvplus.exe", "Setup.dll", "kvils.dll", "uninstall.exe")

# A silent install's answers (command-line option: value) and what the Setup key must hold.
SILENT_OPTIONS = {
    "NAME": "Ann Example", "COMPANY": "Example Works", "UNIQUENAME": "ann.unique", "ADDRESS": "1 Long Road",
    "CITY": "Sometown", "STATE": "Somestate", "ZIP": "12345", "COUNTRY": "Someland", "AREACODE": "555",
    "PHONE": "0100", "IPADDRESS": "192.0.2.7", "ANSWER": "both", "NETWORK": "asneeded",
    "SERVER": "dir.example.test", "RECEIVE": r"C:\Kv Received", "NEWCALLERS": "no",
}
SILENT_SETUP_KEY = {
    "name": "Ann Example", "company": "Example Works", "uniquename": "ann.unique", "address": "1 Long Road",
    "city": "Sometown", "state": "Somestate", "zip": "12345", "country": "Someland", "areacode": "555",
    "phone": "0100", "ipaddress": "192.0.2.7", "answertype": "C", "answerhow": "A", "ils": "dir.example.test",
    "deliveryfolder": r"C:\Kv Received", "addnewcallers": "N", "datadir": INSTALL_DIR,
}


def record_texts(record):
    """The texts of a record's text fields, "(length ,0 ,text)" each, in their order."""
    texts, at = [], 0
    while True:
        m = re.compile(r"\((\d+) ,0 ,").search(record, at)
        if not m:
            return texts
        start = m.end()
        length = int(m.group(1))
        texts.append(record[start:start + length])
        at = start + length


class Installation(program.Prefix):
    """A prefix copied from the test prefix, with nothing of the program in it."""

    def __init__(self):
        super().__init__()
        shutil.rmtree(self.install)  # the harness puts the program there: the installer does here
        two_copies.forget_program_state(self.path)
        shutil.copy(INSTALLER, os.path.join(self.work, "setup-under-test.exe"))

    def run(self, *args, timeout=120):
        """Runs a program of the prefix to its end (output to a file, as the probe's)."""
        self.keep_server()
        output = os.path.join(self.work, "run-output.txt")
        with open(output, "w") as f:
            return subprocess.run(["wine"] + list(args), env=self.env, stdin=subprocess.DEVNULL, stdout=f,
                                  stderr=subprocess.STDOUT, timeout=timeout).returncode

    def setup(self, *options):
        return self.run(os.path.join(self.work, "setup-under-test.exe"), *options)

    def uninstall(self, *options, folder=INSTALL_DIR):
        """The uninstaller starts a copy of itself from the temporary folder and ends: that copy
        is done once it has removed uninstall.exe, its last step."""
        code = self.run(folder + "\\uninstall.exe", *options)
        gone = two_copies.wait_for(lambda: not os.path.exists(self.unix(folder + "\\uninstall.exe")), 60)
        return code, gone

    def installed(self, folder=INSTALL_DIR):
        path = self.unix(folder)
        return sorted(os.listdir(path)) if os.path.isdir(path) else []


class SilentInstall(unittest.TestCase):
    def setUp(self):
        if not os.path.isfile(INSTALLER):
            self.fail("KV_INSTALLER names no installer: %r" % INSTALLER)
        self.prefix = Installation()
        self.addCleanup(self.prefix.remove)

    def options(self, answers):
        # Whole quoted arguments ("/NAME=Ann Example"): the way a program's arguments with
        # blanks reach Windows.
        return ["/S"] + ["/%s=%s" % (name, value) for name, value in answers.items()]

    def test_answers_reach_the_first_start_and_the_uninstaller_keeps_what_is_the_users(self):
        prefix = self.prefix
        machine, user = prefix.registry()
        self.assertFalse(APP_PATH_KEY in machine, "the prefix starts without the program")
        self.assertFalse(any(key.startswith("software\\morvenhal") for key in user))

        self.assertEqual(0, prefix.setup(*self.options(SILENT_OPTIONS)))
        self.assertEqual(sorted(INSTALLED_FILES), prefix.installed())
        machine, user = prefix.registry()
        self.assertEqual(SILENT_SETUP_KEY, user.get(SETUP_KEY))
        self.assertEqual({"": INSTALL_DIR + "\\kvplus.exe", "path": INSTALL_DIR + "\\"}, machine.get(APP_PATH_KEY))
        uninstall = machine.get(UNINSTALL_KEY, {})
        self.assertEqual("Kestravon+", uninstall.get("displayname"))
        self.assertEqual('"%s\\uninstall.exe"' % INSTALL_DIR, uninstall.get("uninstallstring"))
        self.assertEqual(INSTALL_DIR + "\\kvils.dll", machine.get(DIRECTORY_CLASS_KEY, {}).get(""),
                         "the directory component is registered")
        self.assertEqual(["Kestravon+.lnk", "Phonebook.lnk", "Uninstall Kestravon+.lnk"],
                         sorted(os.listdir(prefix.unix(START_MENU))))

        # The first start takes the answers over ("/r": that and the registration, then it ends).
        first = prefix.start(["/r"])
        self.assertEqual(0, program.wait_exit(first, 120), program.stderr_tail(first))
        machine, user = prefix.registry()
        self.assertFalse(SETUP_KEY in user, "the first start deletes the answers it took")
        user_info = " ".join(user.get(BASE + "\\user info", {}).values())
        self.assertEqual(["Ann Example", "Example Works", "1 Long Road", "Sometown", "Somestate", "12345",
                          "Someland", "ann.unique", "192.0.2.7", "555", "0100"], record_texts(user_info))
        answer = " ".join(user.get(BASE + "\\connect settings table\\answer settings", {}).values())
        self.assertRegex(answer, r"< 1 >\(0 ,\d+ ,2 ,0 ,", "both (C): via 2; as needed (A): mode 0")
        self.assertIn("dir.example.test", answer)
        self.assertIn("ann.unique", answer)
        template = " ".join(user.get(BASE + "\\connect settings table\\" + program.TEMPLATE_NAME, {}).values())
        self.assertRegex(template, r"< 1 >\(1 ,0 ,", "a dynamic address looked up on the address server")
        transfer = " ".join(user.get(BASE + "\\file transfer settings table\\" + program.TEMPLATE_NAME, {}).values())
        self.assertIn(r"C:\Kv Received", transfer, "the new-entry template's receive folder")
        security = " ".join(user.get(BASE + "\\answer security settings", {}).values())
        self.assertRegex(security, r"< 1 >\(0 ,", "new callers are not admitted")
        configuration = " ".join(user.get(BASE + "\\system configuration", {}).values())
        self.assertIn(INSTALL_DIR, configuration, "the data folder")

        # Something received, then the uninstaller: the program goes, the user's things stay.
        received = prefix.unix(r"C:\Kv Received\from Bob.txt")
        os.makedirs(os.path.dirname(received), exist_ok=True)
        with open(received, "w") as f:
            f.write("a delivered file")
        code, gone = prefix.uninstall("/S")
        self.assertEqual(0, code)
        self.assertTrue(gone, "the uninstaller removes itself: %r" % prefix.installed())
        self.assertFalse(os.path.exists(prefix.unix(INSTALL_DIR)), prefix.installed())
        self.assertFalse(os.path.exists(prefix.unix(START_MENU)))
        self.assertTrue(os.path.isfile(received), "received files stay")
        machine, user = prefix.registry()
        for key in (APP_PATH_KEY, UNINSTALL_KEY, DIRECTORY_CLASS_KEY, "software\\classes\\.kvl",
                    "software\\classes\\kestravon", "software\\classes\\clsid\\" + program.CLASS_ID.lower()):
            self.assertFalse(key in machine, key)
        self.assertTrue(record_texts(" ".join(user.get(BASE + "\\user info", {}).values())),
                        "the user's settings stay")

        # Once more, and the user asks for everything to go.
        self.assertEqual(0, prefix.setup(*self.options(SILENT_OPTIONS)))
        code, gone = prefix.uninstall("/S", "/REMOVEENTRIES", "/REMOVERECEIVED")
        self.assertEqual((0, True), (code, gone))
        self.assertFalse(os.path.exists(os.path.dirname(received)), "the received files go when asked")
        _, user = prefix.registry()
        self.assertFalse(any(key.startswith(BASE) for key in user), "the entries and settings go when asked")

    def test_a_receive_folder_that_holds_other_things_is_kept(self):
        prefix = self.prefix
        folder = r"C:\KvPrograms\Kestravon"  # NSIS takes /D= unquoted only, so without blanks here
        for receive in ("C:\\", r"C:\Program Files"):
            with self.subTest(receive=receive):
                self.assertEqual(0, prefix.setup("/S", "/UNIQUENAME=ann", "/RECEIVE=" + receive, "/D=" + folder))
                self.assertEqual(sorted(INSTALLED_FILES), prefix.installed(folder))
                code, gone = prefix.uninstall("/S", "/REMOVERECEIVED", folder=folder)
                self.assertEqual((0, True), (code, gone))
                self.assertTrue(os.path.isdir(prefix.unix(r"C:\windows\system32")))
                self.assertTrue(os.path.isdir(prefix.unix(r"C:\Program Files\Common Files")))
        self.assertEqual([], prefix.installed(folder))

    def test_an_option_it_does_not_know_changes_nothing(self):
        for option in ("/ANSWER=fax", "/NETWORK=sometimes", "/NEWCALLERS=maybe", "/UNIQUENAME=ann smith"):
            with self.subTest(option=option):
                self.assertEqual(2, self.prefix.setup("/S", option))
                self.assertEqual([], self.prefix.installed())
        _, user = self.prefix.registry()
        self.assertFalse(SETUP_KEY in user, SETUP_KEY)

    def test_a_running_program_is_never_replaced(self):
        prefix = self.prefix
        # NSIS takes /D= and _?= unquoted only: a folder without blanks.
        folder = r"C:\KvRunning"
        self.assertEqual(0, prefix.setup("/S", "/UNIQUENAME=ann.unique", "/D=" + folder))
        exe = prefix.unix(folder + "\\kvplus.exe")
        os.utime(exe, (1000000000, 1000000000))
        # The deliveries log is one of the program's windows KVRunning counts.
        prefix.keep_server()
        log = subprocess.Popen(["wine", exe, "/d"], env=prefix.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        prefix.processes.append(log)
        self.assertTrue(prefix.window("EventLogger"))
        self.assertEqual(2, prefix.setup("/S", "/UNIQUENAME=bob.unique", "/D=" + folder), "a silent install cancels")
        self.assertEqual(1000000000, int(os.stat(exe).st_mtime), "the program was not replaced")
        # Run in place ("_?="), the uninstaller's exit code is its own.
        self.assertEqual(2, prefix.run(folder + "\\uninstall.exe", "/S", "_?=" + folder))
        self.assertTrue(os.path.isfile(exe), "nor removed")
        machine, user = prefix.registry()  # ends the program
        self.assertFalse(SETUP_KEY in user, "the first start took the first answers; no others were written")
        self.assertTrue(UNINSTALL_KEY in machine, "the uninstaller kept its entry")
        self.assertEqual(0, prefix.setup("/S", "/UNIQUENAME=bob.unique", "/D=" + folder), "closed, it is replaced")
        self.assertNotEqual(1000000000, int(os.stat(exe).st_mtime))
        _, user = prefix.registry()
        self.assertEqual("bob.unique", user.get(SETUP_KEY, {}).get("uniquename"))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
