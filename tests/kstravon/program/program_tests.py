#!/usr/bin/env python3
"""End-to-end tests of kvplus.exe under Wine, each in a private copy of the build's prefix.

    program_tests.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE [unittest arguments]

The program is installed into "C:\\Program Files\\Kestravon Plus" of the copy (a folder with
blanks), started there, and what it leaves in the registry is read back from the prefix's
registry files once the copy's Wine server has ended. kv_program_probe.exe waits for windows,
answers message boxes (printing their texts) and holds foreign windows.
"""

import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

TEMPLATE, WINE_ENV, KVPLUS, PROBE = sys.argv[1:5]
INSTALL_DIR = r"C:\Program Files\Kestravon Plus"
EXE = INSTALL_DIR + r"\kvplus.exe"
CLASS_ID = "{6F3A1C52-8B4E-4D7A-9C21-5E0B7A43D915}"
BASE_KEY = r"Software\Morvenhal\Kestravon"
SETUP_KEY = BASE_KEY + r"\Setup"
TEMPLATE_NAME = "{c3c35e60-237d-11d1-b9d6-444553540000}"  # the new-entry template's qualifier
# How long a copy's Wine server, and Wine's services with it, stay after the copy's last program
# has ended (Prefix.keep_server).
SERVER_KEPT_SECONDS = 60
# Wine's own programs that run beside a copy's programs while its server is kept.
WINE_SERVICE_PROGRAMS = frozenset((
    "services.exe", "winedevice.exe", "plugplay.exe", "explorer.exe", "rpcss.exe", "svchost.exe", "wineboot.exe",
    "conhost.exe"))


def parse_reg(path):
    """Wine's registry file as {key (lower case): {value name (lower case, '' default): text}}."""
    keys = {}
    current = None
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        while line.endswith("\\") and i < len(lines):  # continued lines
            line = line[:-1] + lines[i].lstrip()
            i += 1
        if line.startswith("["):
            name = line[1:line.rindex("]")]
            current = keys.setdefault(unescape(name).lower(), {})
            continue
        if current is None:
            continue
        m = re.match(r'^(@|"((?:[^"\\]|\\.)*)")=(.*)$', line)
        if not m:
            continue
        value_name = "" if m.group(1) == "@" else unescape(m.group(2))
        data = m.group(3)
        if data.startswith('"') and data.endswith('"'):
            current[value_name.lower()] = unescape(data[1:-1])
        elif data.startswith("str(2):\""):
            current[value_name.lower()] = unescape(data[len("str(2):\""):-1])
        elif data.startswith("hex"):
            # A binary value (the record stores write their texts so): its bytes as text.
            hex_text = data[data.index(":") + 1:].replace(",", "")
            current[value_name.lower()] = bytes.fromhex(hex_text).rstrip(b"\0").decode("latin-1")
        else:
            current[value_name.lower()] = data
    return keys


def unescape(text):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            if n == "x":
                m = re.match(r"[0-9a-fA-F]{1,4}", text[i + 2:])
                out.append(chr(int(m.group(0), 16)))
                i += 2 + len(m.group(0))
                continue
            out.append({"n": "\n", "r": "\r", "t": "\t", "0": "\0"}.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


class Prefix:
    """A private copy of the ready prefix, with the program installed in it."""

    # The probe commands one probe process kept running answers (a probe that serves them:
    # "serve"); each other command starts a probe of its own. A Wine process started costs
    # seconds on a loaded machine, and a test asks many questions.
    SERVED_COMMANDS = frozenset()

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="kv-program-", dir=os.path.dirname(TEMPLATE))
        self.path = os.path.join(self.work, "prefix")
        script = ('KV_WINE_PREFIX="$1"; . "$2"; kv_wine_prefix_ready && '
                  'KV_WINE_PREFIX="$3"; . "$2"; kv_wine_prefix_copy "$1" "$3"')
        subprocess.run(["sh", "-c", script, "sh", TEMPLATE, WINE_ENV, self.path], check=True)
        self.env = dict(os.environ)
        self.env.update({
            "WINEPREFIX": self.path, "WINEARCH": "win64", "WINEDEBUG": os.environ.get("KV_TEST_WINEDEBUG", "-all"),
            "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
            "XDG_DATA_HOME": self.path + ".xdg", "XDG_CONFIG_HOME": self.path + ".xdg/config",
            "XDG_CACHE_HOME": self.path + ".xdg/cache", "DISPLAY": ""})
        for name in ("WINESERVER", "WINELOADER"):
            self.env.pop(name, None)
        self.install = self.unix(INSTALL_DIR)
        os.makedirs(self.install, exist_ok=True)
        shutil.copy(KVPLUS, os.path.join(self.install, "kvplus.exe"))
        shutil.copy(PROBE, os.path.join(self.work, "probe.exe"))
        self.processes = []
        self.starts = 0
        self.server_kept = False
        self.server_env = None
        self.probe_server = None
        self.probe_server_env = None
        self.probe_lock = threading.Lock()

    def unix(self, windows_path):
        assert windows_path[1:3] == ":\\"
        return os.path.join(self.path, "drive_c", *windows_path[3:].split("\\"))

    def keep_server(self):
        """Starts the copy's Wine server, kept SERVER_KEPT_SECONDS after the copy's last program
        has ended, unless it runs already. A server Wine starts by itself ends with the last
        program, Wine's services with it, and each program after that starts them anew: 5 to 9
        seconds a program (a registry query, a probe) on two loaded cores, against under one
        while they stay. stop() ends the server; a copy's next program after that keeps one
        again. Every Wine program of a copy is started after this call."""
        if not self.server_kept:
            subprocess.run(["wineserver", "-p%d" % SERVER_KEPT_SECONDS], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.server_kept = True
            self.server_env = dict(self.env)

    def start(self, args, extra_env=None):
        """Starts the program in the copy. Its error output (Wine's too) goes to a file of the
        copy's work folder, named by process.stderr_path, which stderr_tail reads back."""
        self.keep_server()
        env = dict(self.env)
        env.update(extra_env or {})
        self.starts += 1
        path = os.path.join(self.work, "kvplus-%d.stderr" % self.starts)
        with open(path, "wb") as stderr:
            process = subprocess.Popen(["wine", self.unix(EXE)] + list(args), env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=stderr)
        process.stderr_path = path
        self.processes.append(process)
        return process

    def unix_pids(self, exe_name):
        """The Unix processes of this copy's prefix that run the program file exe_name."""
        return [pid for pid, name in self.windows_processes() if name == exe_name.lower()]

    def windows_processes(self):
        """(Unix process id, program file name in lower case) of each Windows program running
        in this copy's prefix."""
        processes = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    args = f.read().split(b"\0")
                with open("/proc/%s/environ" % entry, "rb") as f:
                    env = f.read().split(b"\0")
            except OSError:
                continue
            if (b"WINEPREFIX=" + self.path.encode()) not in env:
                continue
            for arg in args[:2]:
                name = re.split(rb"[\\/]", arg)[-1].lower()
                if name.endswith(b".exe"):
                    processes.append((int(entry), name.decode("latin-1")))
                    break
        return processes

    def probe(self, *args, timeout=120):
        """The probe's exit code and output for the command args."""
        if args and args[0] in self.SERVED_COMMANDS and all(arg.isascii() and "\t" not in arg and "\n" not in arg
                                                             for arg in args):
            # A question asked while another thread waits on the kept probe gets a probe of
            # its own, as every question did before.
            if self.probe_lock.acquire(blocking=False):
                try:
                    answer = self.served_probe(args, timeout)
                finally:
                    self.probe_lock.release()
                if answer is not None:
                    return answer
        return self.one_probe(args, timeout)

    def served_probe(self, args, timeout):
        """The kept probe's answer, or None when the probe ended before it answered."""
        if self.probe_server is None or self.probe_server.poll() is not None or self.probe_server_env != self.env:
            self.end_probe_server()
            self.keep_server()
            self.probe_server = subprocess.Popen(["wine", os.path.join(self.work, "probe.exe"), "serve"],
                                                 env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                                 stderr=subprocess.DEVNULL)
            self.probe_server_env = dict(self.env)
        server = self.probe_server
        try:
            server.stdin.write(("\t".join(args) + "\n").encode("ascii"))
            server.stdin.flush()
        except OSError:
            self.end_probe_server()
            return None
        received = b""
        end = time.monotonic() + timeout
        while True:
            mark = received.rfind(b"\x1e")
            if mark >= 0 and received.endswith(b"\n") and re.fullmatch(rb"\x1e-?\d+\r?\n", received[mark:]):
                break
            left = end - time.monotonic()
            if left <= 0:
                self.end_probe_server()
                raise subprocess.TimeoutExpired(args, timeout)
            ready, _, _ = select.select([server.stdout], [], [], min(left, 1.0))
            if not ready:
                if server.poll() is not None:
                    self.end_probe_server()
                    return None
                continue
            chunk = os.read(server.stdout.fileno(), 65536)
            if not chunk:
                self.end_probe_server()
                return None
            received += chunk
        code = int(received[mark + 1:].strip())
        text = received[:mark].decode("latin-1").replace("\r\n", "\n").replace("\r", "\n")
        return code, text[:-1] if text.endswith("\n") else text

    def end_probe_server(self):
        server, self.probe_server = self.probe_server, None
        if server is None:
            return
        for stream in (server.stdin, server.stdout):
            try:
                stream.close()
            except OSError:
                pass
        if server.poll() is None:
            server.kill()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass

    def one_probe(self, args, timeout):
        # Output to a file: a helper process Wine starts on first need inherits it and outlives
        # the probe, so a pipe would not end with the probe.
        output = os.path.join(self.work, "probe-output.txt")
        self.keep_server()
        with open(output, "w") as f:
            result = subprocess.run(["wine", os.path.join(self.work, "probe.exe")] + list(args), env=self.env,
                                    stdin=subprocess.DEVNULL, stdout=f, stderr=subprocess.DEVNULL, timeout=timeout)
        with open(output, encoding="latin-1") as f:
            return result.returncode, f.read()

    def window(self, class_name, seconds=90):
        """True once a window of the class is there. A start in a fresh prefix waits for the
        prefix's own server and services, which took over half a minute on two cores with the
        other test programs of a whole run starting at the same time."""
        if self.probe("wait-window", class_name, str(seconds * 1000))[0] == 0:
            return True
        # A kept probe that came up while its prefix's desktop was still being made may see none
        # of the program's windows: a probe of its own looks once more, and the kept one goes.
        if self.one_probe(("wait-window", class_name, "2000"), 60)[0] != 0:
            return False
        sys.stderr.write("the kept probe saw no window %s where a new probe did: it is started again\n" % class_name)
        with self.probe_lock:
            self.end_probe_server()
        return True

    def hold_window(self, class_name):
        self.keep_server()
        process = subprocess.Popen(["wine", os.path.join(self.work, "probe.exe"), "hold-window", class_name],
                                   env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True)
        self.processes.append(process)
        assert process.stdout.readline().strip() == "ready"
        return process

    def import_reg(self, text, tries=2):
        """Imports the text into the copy's registry with Wine's reg. On two loaded cores its
        import into a fresh prefix once ended with status 1, not reproduced: a failed import is
        made once more (importing the same keys again changes nothing), and a second failure
        fails with what reg and Wine said each time."""
        path = os.path.join(self.work, "import.reg")
        with open(path, "w", encoding="ascii", newline="\r\n") as f:
            f.write("REGEDIT4\n\n" + text)
        said = []
        self.keep_server()
        for attempt in range(tries):
            # Output to a file, as for the probe: Wine's helpers would keep a pipe open.
            output = os.path.join(self.work, "import-output.txt")
            with open(output, "w") as f:
                code = subprocess.run(["wine", "reg", "import", path], env=self.env, stdin=subprocess.DEVNULL,
                                      stdout=f, stderr=subprocess.STDOUT).returncode
            if code == 0:
                return
            with open(output, encoding="utf-8", errors="replace") as f:
                said.append("exit status %d: %s" % (code, f.read().strip() or "(nothing)"))
            time.sleep(2)
        raise AssertionError("wine reg import of %s failed:\n%s" % (path, "\n".join(said)))

    def end_programs(self):
        """Ends the programs running in the copy (the program, what it started, what a test
        started) and keeps Wine's server and services for the copy's next program: starting
        them again costs each case seconds of a loaded machine. The kept probe stays too. A
        copy whose environment changed since its server started is stopped whole instead."""
        if not self.server_kept or self.server_env != self.env:
            self.stop()
            return
        probe = self.probe_server.pid if self.probe_server is not None and self.probe_server.poll() is None else None
        # A program may start another while the first ones end: looked for again until none is left.
        for _ in range(3):
            ending = [pid for pid, name in self.windows_processes()
                      if name not in WINE_SERVICE_PROGRAMS and pid != probe]
            if not ending:
                break
            for pid in ending:
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
            for process in self.processes:
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
            end = time.monotonic() + 10
            while time.monotonic() < end and any(self.is_running(pid) for pid in ending):
                time.sleep(0.05)

    @staticmethod
    def is_running(pid):
        """False for a process that has ended (a zombie waiting for its parent counts ended)."""
        try:
            with open("/proc/%d/stat" % pid) as f:
                return f.read().rsplit(")", 1)[1].split()[0] != "Z"
        except (OSError, IndexError):
            return False

    def stop(self):
        """Ends every process of the copy and writes its registry files."""
        with self.probe_lock:
            self.end_probe_server()
        subprocess.run(["wineserver", "-k"], env=self.env)
        subprocess.run(["wineserver", "-w"], env=self.env)
        self.server_kept = False
        for process in self.processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()

    def registry(self):
        self.stop()
        machine = parse_reg(os.path.join(self.path, "system.reg"))
        user = parse_reg(os.path.join(self.path, "user.reg"))
        return machine, user

    def remove(self):
        self.stop()
        shutil.rmtree(self.work, ignore_errors=True)
        shutil.rmtree(self.path + ".xdg", ignore_errors=True)


def stderr_tail(process, lines=40):
    """The last lines the program started by Prefix.start wrote to its error output ("" when
    it wrote none or the process was not started so)."""
    path = getattr(process, "stderr_path", None)
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return "".join(f.readlines()[-lines:])
    except (OSError, TypeError):
        return ""


def wait_for_probe(condition, tries=60):
    """True once the condition (a probe's answer) holds, asked up to tries times."""
    return any(condition() for _ in range(tries))


def wait_exit(process, seconds):
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        return None


class ProgramTest(unittest.TestCase):
    def setUp(self):
        self.prefix = Prefix()
        self.addCleanup(self.prefix.remove)

    def write_entries_txt(self, text):
        with open(os.path.join(self.prefix.install, "entries.txt"), "w", newline="\r\n") as f:
            f.write(text)

    def assert_second_start_ends(self, second, message="a second start hands its line over and ends"):
        code = wait_exit(second, 30)
        self.assertEqual(0, code, "%s: exit code %s; its error output ends:\n%s" % (message, code, stderr_tail(second)))

    def classes(self, machine, key):
        return machine.get(("software\\classes\\" + key).lower())

    # ---- Registration ------------------------------------------------------------------------

    def expected_rows(self):
        exe = EXE
        return [
            (".kvl", "", "Kestravon"),
            ("Kestravon", "", "Kestravon+ Entry"),
            (".kvl\\ShellNew", "Command", None),  # the short path, checked below
            ("Kestravon\\DefaultIcon", "", "%1"),
            ("Kestravon\\shell", "", "open"),
            ("Kestravon\\shell\\open", "", "&Open"),
            ("Kestravon\\shell\\open\\command", "", '"' + exe + '" "-e%1"'),
            ("CLSID\\" + CLASS_ID, "", "Kestravon+ Shell Extension"),
            ("CLSID\\" + CLASS_ID + "\\InProcServer32", "", INSTALL_DIR + "\\kvfoldhk.Dll"),
            ("CLSID\\" + CLASS_ID + "\\InProcServer32", "ThreadingModel", "Apartment"),
            ("Kestravon\\shellex\\DropHandler", "", CLASS_ID),
            ("Kestravon\\shellex\\IconHandler", "", CLASS_ID),
            ("Kestravon\\shellex\\ContextMenuHandlers", "", "KVLMenu"),
            ("Kestravon\\shellex\\ContextMenuHandlers\\KVLMenu", "", CLASS_ID),
            ("directory\\shellex\\CopyHookHandlers\\KVLCopyHook", "", CLASS_ID),
            ("*\\shellex\\CopyHookHandlers\\KVLCopyHook", "", CLASS_ID),
        ]

    def check_registration(self, machine):
        for key, name, data in self.expected_rows():
            with self.subTest(key=key, value=name):
                values = self.classes(machine, key)
                self.assertIsNotNone(values, key)
                if data is None:
                    command = values.get(name.lower(), "")
                    self.assertTrue(command.endswith(" -n"), command)
                    self.assertNotIn(" ", command[:-3], "the short path holds no blank: " + command)
                    self.assertTrue(command.upper().endswith("KVPLUS.EXE -N"), command)
                else:
                    self.assertEqual(data, values.get(name.lower()))
        approved = machine.get("software\\microsoft\\windows\\currentversion\\shell extensions\\approved", {})
        self.assertEqual("Kestravon", approved.get(CLASS_ID.lower()))
        app_path = machine.get("software\\microsoft\\windows\\currentversion\\app paths\\kvplus.exe", {})
        self.assertEqual(EXE, app_path.get(""))
        self.assertEqual(INSTALL_DIR + "\\", app_path.get("path"))

    def test_the_program_carries_the_texts_and_the_dialog_of_its_conversations(self):
        # The progress lines and reasons of a call and the authentication error dialog are the
        # program's resources: without them the user would read empty lines.
        code, text = self.prefix.probe("resources", EXE, "string", "33673", "string", "33667", "string", "33695",
                                       "dialog", "224")
        self.assertEqual(["    Authenticating", "Authentication methods did not match.",
                          "    Unable to create a new entry on the client", "dialog 224 present"],
                         text.splitlines())
        self.assertEqual(0, code)

    def test_the_phonebooks_print_name_and_the_long_note_text_keep_their_own_ids(self):
        # Two strings of one id: the resource compiler only warns and keeps one of them.
        code, text = self.prefix.probe("resources", EXE, "string", "33691", "string", "33699")
        self.assertEqual(0, code, text)
        lines = text.splitlines()
        self.assertEqual("Phonebook", lines[0])
        self.assertTrue(lines[1].startswith("The size of notes is limited to %d characters"), text)

    def test_register_only_writes_the_registration_and_ends(self):
        process = self.prefix.start(["/r"])
        self.assertEqual(0, wait_exit(process, 60))
        machine, user = self.prefix.registry()
        self.check_registration(machine)
        self.assertNotIn(SETUP_KEY.lower(), user)

    def test_a_start_without_arguments_registers_and_stays_in_the_tray(self):
        process = self.prefix.start([])
        self.assertTrue(self.prefix.window("Kestravon_Doorman"))
        self.assertIsNone(process.poll(), "the program stays while answer mode is in the tray")
        machine, _ = self.prefix.registry()
        self.check_registration(machine)

    # ---- First run -----------------------------------------------------------------------------

    def test_the_first_run_imports_the_installers_answers_and_entries(self):
        self.prefix.import_reg(
            "[HKEY_CURRENT_USER\\" + SETUP_KEY + "]\n"
            '"Name"="Ann Example"\n"Company"="Example Works"\n"UniqueName"="ann.unique"\n'
            '"AnswerType"="B"\n"AnswerHow"="C"\n"ILS"="ils.example.test"\n"AddNewCallers"="A"\n'
            '"DataDir"="C:\\\\Kv Data"\n"DeliveryFolder"="C:\\\\Kv Deliveries"\n')
        os.makedirs(self.prefix.unix(r"C:\Kv Data"), exist_ok=True)
        self.write_entries_txt(
            '1 Ann 0 "Ann\'s notes"\n'
            '1 "Bob Smith" 0 notes\n'
            '7 1 Mallory 0 skipped-with-its-line\n'
            '1 CON 0 device\n'
            '1 Doorman 0 answer-mode\n'
            '1 "a\\\\b" 0 backslash\n'
            '1 "NameThatIsFarTooLongForAnEntry" 0 long\n'
            '1 "{C3C35E60-237D-11d1-B9D6-444553540000}" 0 template\n'
            '2 0 5\n'
            '1 Carol 0 after-the-refused\n')
        process = self.prefix.start(["/r"])
        self.assertEqual(0, wait_exit(process, 60))
        _, user = self.prefix.registry()
        self.assertNotIn(SETUP_KEY.lower(), user, "the answers are imported once")
        base = BASE_KEY.lower()
        entries = user.get(base + "\\kestravon entry table", {})
        # "Doorman" names answer mode's window too; an entry's window class is kept apart from
        # it, so the name is an entry's like any other, with a connect record of its own.
        for name in ("ann", "bob smith", "carol", "doorman"):
            self.assertIn(name, entries, sorted(entries))
        self.assertIn("answer-mode", entries["doorman"])
        self.assertTrue(user.get(base + "\\connect settings table\\doorman"), "the entry's connect record")
        for refused in ("mallory", "con", "a\\b", "namethatisfartoolongforanentry",
                        "{c3c35e60-237d-11d1-b9d6-444553540000}"):
            self.assertNotIn(refused, entries)
        icons = user.get(base + "\\icon table", {})
        self.assertIn("64", icons, "kind 2 with id 0 takes the next id after the 64 built-in icons")
        self.assertIn("1620", icons["64"], "built-in icon 5 is resource 1620")
        user_info = " ".join(user.get(base + "\\user info", {}).values())
        for text in ("Ann Example", "Example Works", "ann.unique"):
            self.assertIn(text, user_info)
        # Connect settings: "< 1 >(calling ,type ,answer via ,network mode ,...".
        answer = " ".join(user.get(base + "\\connect settings table\\answer settings", {}).values())
        self.assertIn("ils.example.test", answer)
        self.assertRegex(answer, r"< 1 >\(0 ,\d+ ,1 ,2 ,", "AnswerType B, AnswerHow C: via 1, mode 2")
        template = " ".join(user.get(base + "\\connect settings table\\" + TEMPLATE_NAME, {}).values())
        self.assertRegex(template, r"< 1 >\(1 ,1 ,", "the new-entry template calls a permanent address")

    def test_a_pending_restart_shows_its_box_and_stops_without_importing(self):
        self.prefix.import_reg("[HKEY_CURRENT_USER\\" + SETUP_KEY + "]\n" '"DataDir"="C:\\\\Kv Data"\n'
                               '"Name"="Ann Example"\n')
        os.makedirs(self.prefix.unix(r"C:\Kv Data"), exist_ok=True)
        open(self.prefix.unix(r"C:\Kv Data\reboot.ini"), "w").close()
        process = self.prefix.start([])
        code, text = self.prefix.probe("close-box", "30000")
        self.assertEqual(0, code, text)
        self.assertIn("The system must be restarted in order for Kestravon to operate correctly.", text)
        self.assertIsNotNone(wait_exit(process, 30), "the program ends after the box")
        _, user = self.prefix.registry()
        self.assertIn(SETUP_KEY.lower(), user, "the answers wait for the next start")
        self.assertNotIn("ann example", " ".join(user.get(BASE_KEY.lower() + "\\user info", {}).values()).lower())

    # ---- One copy ------------------------------------------------------------------------------

    def start_first_copy_with_ann(self):
        self.write_entries_txt("1 Ann 0 notes\n")
        first = self.prefix.start([])
        self.assertTrue(self.prefix.window("Kestravon_Doorman"))
        # No installer asked this user: the set-up questions come first (the only dialog);
        # cancelled, they leave the program as it was.
        self.assertEqual(0, self.prefix.probe("wait-window", "#32770", "60000")[0], "the set-up questions")
        self.assertEqual(0, self.prefix.probe("post", "#32770", str(0x111), "2")[0])
        self.assertTrue(wait_for_probe(lambda: self.prefix.probe("shown", "#32770", "100")[0] != 0),
                        "the set-up questions close with Cancel")
        return first

    def test_a_second_start_hands_its_line_to_the_first_copy(self):
        first = self.start_first_copy_with_ann()
        second = self.prefix.start(["/eAnn", "/v"])
        self.assert_second_start_ends(second)
        self.assertTrue(self.prefix.window("Kestravon_Entry:Ann"))
        self.assertIsNone(first.poll())

    def test_a_600_character_line_arrives_whole_and_is_refused_with_a_message(self):
        first = self.start_first_copy_with_ann()
        line = ["/eAnn", "/v"] + ["/t"] * 195
        self.assertGreater(len(" ".join(line)), 590)
        second = self.prefix.start(line)
        self.assert_second_start_ends(second)
        code, text = self.prefix.probe("close-box", "30000")
        self.assertEqual(0, code, "the running copy got the line whole and refused it: " + text)
        self.assertIn("longer than 511 characters", text)
        self.assertIsNone(first.poll())

    def test_a_line_the_hung_running_copy_does_not_take_is_told_and_ends_with_an_error(self):
        first = self.start_first_copy_with_ann()
        # A hand-over that goes through first: the first copy's start-up is over (it no longer
        # holds the start-up semaphore a second start waits for).
        self.assert_second_start_ends(self.prefix.start(["/eAnn"]))
        self.assertTrue(self.prefix.window("Kestravon_Entry:Ann"))
        pids = self.prefix.unix_pids("kvplus.exe")
        self.assertEqual(1, len(pids), "the first copy's process")
        # A line too long for an atom waits for the running copy to take it; stopped, the copy
        # takes nothing.
        line = ["/eAnn"] + ["/t"] * 100
        self.assertGreater(len(" ".join(line)), 300)
        os.kill(pids[0], signal.SIGSTOP)
        try:
            second = self.prefix.start(line)
            code, text = self.prefix.probe("close-box", "60000")
            self.assertEqual(0, code, "the lost hand-over is shown: " + text)
            self.assertIn("did not take this command line", text)
            self.assertIn("/eAnn /t /t", text)
            self.assertEqual(1, wait_exit(second, 30), "a lost hand-over is no success")
            self.assertIn("did not take this command line", stderr_tail(second))
        finally:
            os.kill(pids[0], signal.SIGCONT)
        self.assertIsNone(first.poll())

    def test_foreign_windows_of_similar_classes_do_not_take_the_line(self):
        for foreign in ("EventLoggerX", "EventLogger"):
            self.prefix.hold_window(foreign)
        self.write_entries_txt("1 Ann 0 notes\n")
        process = self.prefix.start(["/eAnn"])
        self.assertTrue(self.prefix.window("Kestravon_Entry:Ann"),
                        "the start was not handed to a foreign window: it opened Ann itself")
        self.assertIsNone(process.poll())

    def test_the_program_ends_with_its_last_window(self):
        self.write_entries_txt("1 Ann 0 notes\n")
        process = self.prefix.start(["/eAnn"])
        self.assertTrue(self.prefix.window("Kestravon_Entry:Ann"))
        self.assertTrue(self.prefix.window("Kestravon_Doorman"))
        self.assertIsNone(process.poll(), "the entry's window keeps the program")
        self.assertEqual(0, self.prefix.probe("close-window", "Kestravon_Entry:Ann")[0])
        self.assertEqual(0, wait_exit(process, 30), "answer mode, not in the tray, goes with the last window")

    def test_answer_mode_keeps_the_program_while_it_listens(self):
        # Answering by TCP/IP on the permanent network: no modem to ask the user about.
        self.prefix.import_reg("[HKEY_CURRENT_USER\\" + SETUP_KEY + "]\n" '"UniqueName"="ann.unique"\n'
                               '"AnswerType"="B"\n"AnswerHow"="C"\n')
        process = self.prefix.start(["/a"])
        self.assertTrue(self.prefix.window("Kestravon_Doorman"))
        self.assertIsNone(wait_exit(process, 3), "listening keeps the program")
        self.assertEqual(0, self.prefix.probe("post", "Kestravon_Doorman", str(0x501))[0])
        self.assertEqual(0, wait_exit(process, 30), "told to stop listening, with no window left, it ends")

    def test_the_tray_menus_phonebook_opens_the_phonebook_through_the_start_up(self):
        # Answer mode opens the window through the opener the program installs while it starts.
        process = self.prefix.start([])
        self.assertTrue(self.prefix.window("Kestravon_Doorman"))
        self.assertFalse(self.prefix.window("KestravonPhonebookFrameClass", 1))
        wm_command, phonebook_item = 0x111, 40038
        self.assertEqual(0, self.prefix.probe("post", "Kestravon_Doorman", str(wm_command), str(phonebook_item))[0])
        self.assertTrue(self.prefix.window("KestravonPhonebookFrameClass"), "the tray menu's phonebook opened it")
        self.assertIsNone(process.poll())

    def test_the_deliveries_log_is_one_window_that_counts_once_among_the_programs_windows(self):
        process = self.prefix.start(["/d"])
        self.assertTrue(self.prefix.window("EventLogger"))
        self.assertIsNone(process.poll(), "the open log keeps the program")
        second = self.prefix.start(["/d"])
        self.assert_second_start_ends(second, "a second start brings the open log forward and ends")
        self.assertIsNone(process.poll())
        self.assertEqual(0, self.prefix.probe("close-window", "EventLogger")[0])
        self.assertEqual(0, wait_exit(process, 30), "closing the log, the last window, ends the program")

    # ---- Failures ------------------------------------------------------------------------------

    def test_a_start_up_step_that_fails_ends_the_program_with_an_error(self):
        for step in range(2, 12):
            with self.subTest(step=step):
                log = os.path.join(self.prefix.install, "Kestravon.exc")
                if os.path.exists(log):
                    os.remove(log)
                process = self.prefix.start([], {"KESTRAVON_FAIL_AT_START_STEP": str(step)})
                code, text = self.prefix.probe("close-box", "30000")
                self.assertEqual(0, code, "the failure is shown")
                self.assertIn("Unhandled Exception Encountered", text)
                self.assertEqual(1, wait_exit(process, 30), "ends with an error")
                with open(log, encoding="latin-1") as f:
                    self.assertIn("Start-up step %d failed" % step, f.read())

    def test_a_damaged_entry_file_is_refused_with_a_message(self):
        folder = self.prefix.unix(r"C:\Kv Files")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "Ann.kvl"), "wb") as f:
            f.write(b"((3 ,0 ,An")
        process = self.prefix.start([r"/eC:\Kv Files\Ann.kvl"])
        code, text = self.prefix.probe("close-box", "30000")
        self.assertEqual(0, code, text)
        self.assertIn("damaged", text)
        self.assertEqual(1, wait_exit(process, 30))
        self.assertEqual(0, self.prefix.probe("no-window", "Kestravon_Entry:An", "1000")[0])

    def test_an_entry_file_names_its_entry(self):
        self.write_entries_txt("1 Ann 0 notes\n")
        folder = self.prefix.unix(r"C:\Kv Files")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "Ann.kvl"), "wb") as f:
            f.write(b"((3 ,0 ,Ann) ,2)")
        process = self.prefix.start([r"/eC:\Kv Files\Ann.kvl", "/v"])
        self.assertTrue(self.prefix.window("Kestravon_Entry:Ann"))
        self.assertIsNone(process.poll())


    # ---- The phonebook and the program's commands from its menus ---------------------------------

    def start_phonebook(self):
        """Starts the program on its phonebook after an installation that named the user "Ann
        Example" and made the entry Ann, and waits until the window shows."""
        self.prefix.import_reg("[HKEY_CURRENT_USER\\" + SETUP_KEY + "]\n"
                               '"Name"="Ann Example"\n"UniqueName"="ann.unique"\n')
        self.write_entries_txt("1 Ann 0 notes\n")
        process = self.prefix.start(["/b"])
        code, _ = self.prefix.probe("shown", "KestravonPhonebookFrameClass", "90000")
        self.assertEqual(0, code, "the phonebook shows, neither hidden nor minimised; the program's error output "
                                  "ends:\n" + stderr_tail(process))
        return process

    def command(self, window_class, command_id):
        wm_command = 0x111
        self.assertEqual(0, self.prefix.probe("post", window_class, str(wm_command), str(command_id))[0])

    def test_the_phonebooks_about_item_shows_the_users_name_and_the_version(self):
        process = self.start_phonebook()
        self.assertIsNone(process.poll())
        self.command("KestravonPhonebookFrameClass", 57664)
        code, text = self.prefix.probe("close-box", "30000")
        self.assertEqual(0, code, text)
        lines = text.splitlines()
        self.assertIn("Ann Example", lines)
        self.assertIn("Version 1.0 Beta #2", lines)
        self.assertTrue(any(re.fullmatch(r"Lot number: \d{6}", line) for line in lines), text)

    def test_the_phonebooks_page_setup_item_reaches_the_page_setup(self):
        self.start_phonebook()
        self.command("KestravonPhonebookFrameClass", 57606)
        # The system's page set-up; in a prefix without a printer, its word that there is none.
        code, text = self.prefix.probe("close-box", "30000")
        self.assertEqual(0, code, text)
        self.assertRegex(text, r"(?i)printer|paper", text)

    def test_the_phonebooks_backup_and_restore_reach_their_commands(self):
        self.start_phonebook()
        self.command("KestravonPhonebookFrameClass", 40094)
        code, text = self.prefix.probe("file-dialog", r"C:\Kv Backup.kvb", "30000")
        self.assertEqual(0, code, text)
        self.assertIn("Save Backup As", text)
        backup = self.prefix.unix(r"C:\Kv Backup.kvb")
        deadline = time.time() + 30
        while time.time() < deadline and not (os.path.exists(backup) and os.path.getsize(backup) > 0):
            time.sleep(0.2)
        time.sleep(0.5)
        with open(backup, "rb") as f:
            written = f.read().decode("latin-1")
        # The header's text first, then the entries as the stores write them.
        self.assertTrue(written.startswith("((28 ,0 ,Kestravon Backup Version 1.0)"), written[:200])
        self.assertIn("(3 ,0 ,Ann)", written)
        # A file that is no backup: the restore reads it and refuses it.
        with open(self.prefix.unix(r"C:\Not a backup.txt"), "w") as f:
            f.write("shopping list\n")
        self.command("KestravonPhonebookFrameClass", 40095)
        code, text = self.prefix.probe("file-dialog", r"C:\Not a backup.txt", "30000")
        self.assertEqual(0, code, text)
        self.assertIn("Restore from Backup", text)
        code, text = self.prefix.probe("close-box", "30000")
        self.assertEqual(0, code, text)
        self.assertIn("Invalid Kestravon backup file.", text)

    def test_the_new_entry_switch_walks_the_wizard_into_a_stored_entry(self):
        process = self.prefix.start(["/n"])
        code, text = self.prefix.probe("new-entry", "bob.unique", "Bob", "90000")
        self.assertEqual(0, code, "the wizard came and ended on Finish:\n%s\nthe program's error output ends:\n%s"
                         % (text, stderr_tail(process)))
        self.prefix.probe("close-box", "3000")  # the first entry's box, when it comes
        _, user = self.prefix.registry()
        entries = user.get(BASE_KEY.lower() + "\\kestravon entry table", {})
        self.assertIn("bob", entries, sorted(entries))

if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2)
