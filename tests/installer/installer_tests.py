#!/usr/bin/env python3
"""The installer (installer/kestravon.nsi) run under Wine, each case in a prefix of its own
made from the build's test prefix without anything of the program in it.

    installer_tests.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments: Silent, Pages]

KV_INSTALLER names the installer. A silent install with answers on its command line, the
program's first start in the installed folder, and the uninstaller; a refused option; the
program running while the installer would replace it; and the installer's and uninstaller's
pages on a virtual screen (Xvfb), driven as a user does, each page's picture kept in ARTIFACTS.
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
# What the program registers at its start: the entry files' type and the shell extension.
PROGRAM_REGISTRATION = ("software\\classes\\.kvl", "software\\classes\\kestravon",
                        "software\\classes\\clsid\\" + program.CLASS_ID.lower(),
                        "software\\classes\\*\\shellex\\copyhookhandlers\\kvlcopyhook")
APPROVED_KEY = "software\\microsoft\\windows\\currentversion\\shell extensions\\approved"
START_MENU = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Kestravon+"
INSTALLED_FILES = ("kvplus.exe", "Setup.dll", "kvils.dll", "kvfoldhk.Dll", "uninstall.exe")
SETUP_TITLE = "Kestravon+ Setup"
UNINSTALL_TITLE = "Kestravon+ Uninstall"
# The wizard's header title (its text says which page shows) and buttons.
HEADER_TITLE = 1037
NEXT, CANCEL = 1, 2
IDRETRY = 4

# A silent install's answers (command-line option: value) and what the Setup key must hold.
SILENT_OPTIONS = {
    "NAME": "Ann Example", "COMPANY": "Example Works", "UNIQUENAME": "ann unique", "ADDRESS": "1 Long Road",
    "CITY": "Sometown", "STATE": "Somestate", "ZIP": "12345", "COUNTRY": "Someland", "AREACODE": "555",
    "PHONE": "0100", "IPADDRESS": "192.0.2.7", "ANSWER": "both", "NETWORK": "asneeded",
    "SERVER": "dir.example.test", "RECEIVE": r"C:\Kv Received", "NEWCALLERS": "no",
}
SILENT_SETUP_KEY = {
    "name": "Ann Example", "company": "Example Works", "uniquename": "ann unique", "address": "1 Long Road",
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

    def start_installer(self, *options):
        self.keep_server()
        process = subprocess.Popen(["wine", os.path.join(self.work, "setup-under-test.exe")] + list(options),
                                   env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def uninstall(self, *options, folder=INSTALL_DIR):
        """The uninstaller starts a copy of itself from the temporary folder and ends: that copy
        is done once it has removed the program's folder, its last step (the folders of these
        tests hold nothing else)."""
        code = self.run(folder + "\\uninstall.exe", *options)
        gone = two_copies.wait_for(lambda: not os.path.exists(self.unix(folder)), 60)
        return code, gone

    def installed(self, folder=INSTALL_DIR):
        path = self.unix(folder)
        return sorted(os.listdir(path)) if os.path.isdir(path) else []


class Silent(unittest.TestCase):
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
        for key in PROGRAM_REGISTRATION:
            self.assertTrue(key in machine, "the first start registers " + key)
        self.assertTrue(program.CLASS_ID.lower() in machine.get(APPROVED_KEY, {}))
        user_info = " ".join(user.get(BASE + "\\user info", {}).values())
        self.assertEqual(["Ann Example", "Example Works", "1 Long Road", "Sometown", "Somestate", "12345",
                          "Someland", "ann unique", "192.0.2.7", "555", "0100"], record_texts(user_info))
        answer = " ".join(user.get(BASE + "\\connect settings table\\answer settings", {}).values())
        self.assertRegex(answer, r"< 1 >\(0 ,\d+ ,2 ,0 ,", "both (C): via 2; as needed (A): mode 0")
        self.assertIn("dir.example.test", answer)
        self.assertIn("ann unique", answer)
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
        for key in (APP_PATH_KEY, UNINSTALL_KEY, DIRECTORY_CLASS_KEY) + PROGRAM_REGISTRATION:
            self.assertFalse(key in machine, key)
        self.assertFalse(program.CLASS_ID.lower() in machine.get(APPROVED_KEY, {}), "the shell extension's approval")
        self.assertTrue(record_texts(" ".join(user.get(BASE + "\\user info", {}).values())),
                        "the user's settings stay")

        # Installed again, over the settings that stayed: nothing replaces them. The user asks
        # for the entries and settings to go.
        self.assertEqual(0, prefix.setup("/S", "/NAME=Somebody Else"))
        _, user = prefix.registry()
        self.assertFalse(SETUP_KEY in user, "no answers over the user's settings")
        code, gone = prefix.uninstall("/S", "/REMOVEENTRIES")
        self.assertEqual((0, True), (code, gone))
        _, user = prefix.registry()
        self.assertFalse(any(key.startswith(BASE) for key in user), "the entries and settings go when asked")
        self.assertTrue(os.path.isfile(received))

        # Installed anew, and the received files go when asked.
        self.assertEqual(0, prefix.setup(*self.options(SILENT_OPTIONS)))
        code, gone = prefix.uninstall("/S", "/REMOVERECEIVED")
        self.assertEqual((0, True), (code, gone))
        self.assertFalse(os.path.exists(os.path.dirname(received)), "the received files go when asked")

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
        for option in ("/ANSWER=fax", "/NETWORK=sometimes", "/NEWCALLERS=maybe", "/UNIQUENAME=" + "a" * 257,
                       "/RECEIVE="):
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
        # The program ran: its settings are the user's now, and no answers come to replace them.
        _, user = prefix.registry()
        self.assertFalse(SETUP_KEY in user, "no answers over the user's settings")
        self.assertIn("ann.unique", record_texts(" ".join(user.get(BASE + "\\user info", {}).values())))


class Pages(unittest.TestCase):
    """The installer's and the uninstaller's pages on a virtual screen, filled in and clicked
    through as a user does; a picture of each in ARTIFACTS."""

    def setUp(self):
        if not os.path.isfile(INSTALLER):
            self.fail("KV_INSTALLER names no installer: %r" % INSTALLER)
        if not shutil.which("Xvfb"):
            self.skipTest("Xvfb is not installed")
        self.prefix = Installation()
        self.addCleanup(self.prefix.remove)
        two_copies.use_virtual_screen(self, self.prefix)

    def wizard(self, title):
        """The wizard's window as the probe names it: its title is the caption and the page's
        caption, a blank; a message box of the installer bears the caption alone."""
        found = []
        self.assertTrue(two_copies.wait_for(lambda: found.extend(
            line for line in self.windows() if line.rstrip() == "#32770|" + title) or found, 60),
            "no window %r: %r" % (title, self.windows()))
        return found[0]

    def header(self, window):
        code, text = self.prefix.probe("control-text", window, str(HEADER_TITLE))
        return text if code == 0 else None

    def page(self, window, title, picture):
        """Waits for the page whose header says the title, then pictures the wizard."""
        self.assertTrue(two_copies.wait_for(lambda: self.header(window) == title, 60),
                        "the page %r did not come: the header says %r" % (title, self.header(window)))
        self.picture(window, picture)

    def picture(self, window, name):
        path = os.path.join(ARTIFACTS, name)
        if os.path.exists(path):
            os.remove(path)
        code, _ = self.prefix.probe("picture", window, "Z:" + path.replace("/", "\\"))
        self.assertEqual(0, code, "no picture of " + window)
        print("picture kept: " + path)

    def type(self, window, control, text):
        code, _ = self.prefix.probe("set-text", window, str(control), text.encode("latin-1").hex())
        self.assertEqual(0, code, "control %d of %s" % (control, window))

    def click(self, window, control):
        self.assertEqual(0, self.prefix.probe("click", window, str(control))[0], "control %d" % control)

    def windows(self):
        return self.prefix.probe("windows")[1].splitlines()

    def test_the_pages_ask_the_answers_and_leave_them_for_the_first_start(self):
        prefix = self.prefix
        setup = prefix.start_installer()
        w = self.wizard(SETUP_TITLE)
        self.page(w, "Choose Install Location", "installer-1-folder.bmp")
        self.click(w, NEXT)
        # nsDialogs numbers a page's controls from 1200 in the order the page makes them.
        self.page(w, "About You", "installer-2-about-you.bmp")
        self.click(w, NEXT)  # without a unique name: it asks for one and stays
        code, text = prefix.probe("message-box", "30000")
        self.assertEqual(0, code)
        self.assertIn("Type your unique name", text)
        self.type(w, 1202, "Carol Gui")
        self.type(w, 1204, "Gui Works")
        self.type(w, 1206, "c" * 257)
        self.click(w, NEXT)  # longer than the program takes
        code, text = prefix.probe("message-box", "30000")
        self.assertEqual(0, code)
        self.assertIn("at most 256 characters", text)
        self.type(w, 1206, "carol.gui")
        self.page(w, "About You", "installer-2-about-you.bmp")
        self.click(w, NEXT)
        self.page(w, "Your Address", "installer-3-address.bmp")
        self.type(w, 1209, "Guiland")
        self.click(w, NEXT)
        self.page(w, "Waiting for Calls", "installer-4-calls.bmp")
        self.click(w, 1201)  # modem only: the Internet part goes grey
        self.assertTrue(two_copies.wait_for(lambda: prefix.probe("button-state", w, "1206")[1].strip() == "0 1 0", 10))
        self.page(w, "Waiting for Calls", "installer-4-calls-modem-only.bmp")
        self.click(w, 1203)  # both
        self.click(w, 1206)  # a full-time dial-up connection
        self.type(w, 1209, "gui.example.test")
        self.click(w, NEXT)
        self.page(w, "Receiving Files", "installer-5-receiving.bmp")
        self.type(w, 1201, r"C:\Gui Received")
        # The deliveries log of a copy of the program started elsewhere runs while the
        # installer would replace the program: it asks for it to be closed.
        shutil.copy(program.KVPLUS, os.path.join(prefix.work, "kvplus.exe"))
        prefix.keep_server()
        log = subprocess.Popen(["wine", os.path.join(prefix.work, "kvplus.exe"), "/d"], env=prefix.env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        prefix.processes.append(log)
        self.assertTrue(prefix.window("EventLogger"))
        self.click(w, NEXT)
        # The box bears the wizard's caption without the wizard's blank.
        box = "#32770|" + SETUP_TITLE
        self.assertTrue(two_copies.wait_for(lambda: box in self.windows(), 60),
                        "the box that asks to close the program: %r" % self.windows())
        self.assertEqual("Installing", self.header(w))
        self.picture(box, "installer-6-close-the-program.bmp")
        self.assertFalse(os.path.exists(prefix.unix(INSTALL_DIR + "\\kvplus.exe")), "nothing is installed yet")
        self.assertEqual(0, prefix.probe("post", "EventLogger", str(two_copies.WM_CLOSE))[0])
        self.assertEqual(0, program.wait_exit(log, 60), "the deliveries log closes and the program ends")
        code, text = prefix.probe("message-box", "30000", str(IDRETRY))
        self.assertEqual(0, code)
        self.assertIn("Kestravon+ is running", text)
        self.page(w, "Installation Complete", "installer-7-done.bmp")
        self.click(w, NEXT)
        self.assertEqual(0, program.wait_exit(setup, 60))
        _, user = prefix.registry()
        answers = user.get(SETUP_KEY, {})
        self.assertEqual(("Carol Gui", "Gui Works", "carol.gui", "Guiland", "C", "B", "gui.example.test",
                          r"C:\Gui Received", "A"),
                         tuple(answers.get(name) for name in ("name", "company", "uniquename", "country", "answertype",
                                                              "answerhow", "ils", "deliveryfolder", "addnewcallers")))

        # The uninstaller's pages; the user asks for the entries and settings to go too.
        prefix.keep_server()
        prefix.processes.append(subprocess.Popen(["wine", prefix.unix(INSTALL_DIR + "\\uninstall.exe")], env=prefix.env,
                                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                                 stderr=subprocess.DEVNULL))
        w = self.wizard(UNINSTALL_TITLE)
        self.page(w, "Uninstall Kestravon+", "uninstaller-1-confirm.bmp")
        self.click(w, NEXT)
        self.page(w, "Your Entries and Files", "uninstaller-2-entries-and-files.bmp")
        self.click(w, 1200)
        self.click(w, NEXT)
        self.page(w, "Uninstallation Complete", "uninstaller-3-done.bmp")
        self.click(w, NEXT)
        self.assertTrue(two_copies.wait_for(lambda: not os.path.exists(prefix.unix(INSTALL_DIR)), 60))
        _, user = prefix.registry()
        self.assertFalse(any(key.startswith(BASE) for key in user), "the entries and settings went as asked")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
