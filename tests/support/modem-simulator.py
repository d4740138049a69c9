#!/usr/bin/env python3
"""Two simulated Hayes modems on one simulated telephone line, for tests under Wine.

    modem-simulator.py DIR [options]

Each modem sits at the far end of a socat pair of pseudo terminals whose near end is mapped
into the Wine prefix ($WINEPREFIX) as a COM port, so a program of ours opens "COMn" and talks
to the modem. Modem A has the number 5550001, modem B 5550002 (--numbers changes them); a
dial string reaches a modem when its digits end in the modem's number.

Commands: AT, ATZ, ATE0/1, ATV0/1, ATS<n>=<v>, ATS<n>?, ATD[T|P]<number>, ATA, ATH[0],
ATO, ATI and the harmless Q, X, L, M and &-settings. "+++" with the guard time of silence
before and after it takes a connected modem to command mode (answered OK); ATH0 there hangs
up and the other side gets NO CARRIER. The called modem gets RING every ring interval until
it answers (ATA, or by itself after S0 rings) or the ring limit passes (the caller then gets
NO ANSWER); a connected call carries bytes both ways, damaged as the faults say.

Unlike a modem, a port's socat carries one way at a time: while its write to the program's port
waits (the program left more unread than the terminal holds, some 12 to 20 KB), it takes nothing
the program writes either, and the program's writes stall. A test whose two sides write more
than that each before either reads can lock the line: each side must read before what it left
unread fills its port.

Files in DIR:
    state       "ready A B" (the COM port numbers of modem A and B) or "failed: why"
    faults      read at every dial and every connection, lines of "key value":
                    dial connect|busy|nodialtone|noanswer   what a dial gets
                    loss P         chance that a burst of bytes on the line loses a run of them
                    corruption P   chance that a burst has one byte changed
                    seed N         the damage's random seed
    carrierA, carrierB   "1" while the modem has a carrier, else "0" (pseudo terminals have no
                modem lines, so the telephony layer reads these instead)
    log         what each modem was told and answered, one event a line
    stop        created by the test: the simulator removes its COM ports and ends
It also ends after --lifetime seconds. Wine does not wait for it; tests poll DIR/state.
"""

import argparse
import errno
import os
import random
import select
import signal
import subprocess
import sys
import termios
import time
import tty

RESULT_CODES = {"OK": 0, "CONNECT": 1, "RING": 2, "NO CARRIER": 3, "ERROR": 4,
                "NO DIALTONE": 6, "BUSY": 7, "NO ANSWER": 8}
CONNECT_TEXT = "CONNECT 33600"
LONGEST_COMMAND = 256
LONGEST_BACKLOG = 4 << 20


class Simulator:
    def __init__(self, folder, options):
        self.folder = folder
        self.options = options
        self.timers = []  # (due, sequence, action)
        self.sequence = 0
        self.call = None
        self.log_file = open(os.path.join(folder, "log"), "a", buffering=1)
        self.modems = []
        self.random = random.Random(0)
        self.loss = 0.0
        self.corruption = 0.0
        self.bursts = 0   # of the call's bytes, as they arrived
        self.damaged = 0

    def log(self, text):
        self.log_file.write("%.3f %s\n" % (time.monotonic(), text))

    def later(self, delay, action):
        self.sequence += 1
        self.timers.append((time.monotonic() + delay, self.sequence, action))

    def faults(self):
        values = {}
        try:
            with open(os.path.join(self.folder, "faults")) as source:
                for line in source:
                    parts = line.split()
                    if len(parts) == 2:
                        values[parts[0]] = parts[1]
        except OSError:
            pass
        return values

    def run_due_timers(self):
        now = time.monotonic()
        due = sorted(t for t in self.timers if t[0] <= now)
        self.timers = [t for t in self.timers if t[0] > now]
        for _, _, action in due:
            action()

    def next_timeout(self):
        if not self.timers:
            return 0.05
        return max(0.0, min(0.05, min(t[0] for t in self.timers) - time.monotonic()))

    # ---- The line between the two modems ----------------------------------------------
    def dial(self, caller, number):
        faults = self.faults()
        digits = "".join(c for c in number if c.isdigit())
        outcome = faults.get("dial", "connect")
        self.log("%s dials %s (%s)" % (caller.name, digits, outcome))
        delay = self.options.dial_delay
        if outcome == "nodialtone":
            caller.dialing = self.later_result(caller, "NO DIALTONE", delay)
            return
        if outcome == "busy":
            caller.dialing = self.later_result(caller, "BUSY", delay)
            return
        if outcome == "noanswer":
            caller.dialing = self.later_result(caller, "NO ANSWER", delay)
            return
        callee = next((m for m in self.modems if m is not caller and digits and digits.endswith(m.number)), None)
        if callee is None:
            caller.dialing = self.later_result(caller, "NO CARRIER", delay)
            return
        if self.call is not None or callee.mode != "command" or callee.dialing:
            caller.dialing = self.later_result(caller, "BUSY", delay)
            return
        self.call = Call(caller, callee)
        caller.dialing = self.call
        self.later(delay, lambda call=self.call: self.ring(call))

    def later_result(self, modem, text, delay):
        token = object()

        def finish():
            if modem.dialing is token:
                modem.dialing = None
                modem.result(text)
        self.later(delay, finish)
        return token

    def ring(self, call):
        if self.call is not call or call.state != "ringing":
            return
        call.rings += 1
        call.callee.result("RING")
        if call.callee.s_registers.get(0, 0) > 0 and call.rings >= call.callee.s_registers[0]:
            self.answer(call.callee)
            return
        if call.rings >= self.options.ring_limit:
            self.log("nobody answered")
            self.end_call(None, "NO ANSWER")
            return
        self.later(self.options.ring_interval, lambda: self.ring(call))

    def answer(self, callee):
        call = self.call
        if call is None or call.callee is not callee or call.state != "ringing":
            callee.result("NO CARRIER")
            return
        call.state = "answering"
        faults = self.faults()
        self.loss = float(faults.get("loss", "0"))
        self.corruption = float(faults.get("corruption", "0"))
        self.random = random.Random(int(faults.get("seed", "1")))
        self.bursts = self.damaged = 0

        def connect():
            if self.call is not call:
                return
            call.state = "connected"
            self.log("connected (loss %g, corruption %g)" % (self.loss, self.corruption))
            for modem in (call.caller, call.callee):
                modem.dialing = None
                modem.mode = "data"
                modem.last_rx = time.monotonic()
                modem.plus_run = 0
                modem.set_carrier(True)
                modem.result(CONNECT_TEXT)
        self.later(self.options.connect_delay, connect)

    def end_call(self, hanging_up, caller_text):
        """Ends the call; the side that did not hang up hears caller_text or NO CARRIER."""
        call = self.call
        if call is None:
            return
        self.call = None
        self.log("call ended (%s); %d of %d bursts damaged" % (hanging_up.name if hanging_up else "line", self.damaged,
                                                            self.bursts))
        for modem in (call.caller, call.callee):
            was_online = modem.mode != "command"
            modem.mode = "command"
            modem.dialing = None
            modem.set_carrier(False)
            if modem is hanging_up:
                continue
            if modem is call.caller and caller_text:
                modem.result(caller_text)
            elif was_online or modem is call.caller:
                modem.result("NO CARRIER")

    def carry(self, sender, data):
        call = self.call
        if call is None or call.state != "connected":
            return
        receiver = call.callee if sender is call.caller else call.caller
        if receiver.mode != "data":
            return
        data = bytearray(data)
        self.bursts += 1
        if self.loss and self.random.random() < self.loss:
            start = self.random.randrange(len(data))
            end = self.random.randint(start + 1, len(data))
            del data[start:end]
            self.damaged += 1
        elif self.corruption and self.random.random() < self.corruption:
            at = self.random.randrange(len(data))
            data[at] ^= self.random.randint(1, 255)
            self.damaged += 1
        receiver.send(bytes(data))


class Call:
    def __init__(self, caller, callee):
        self.caller = caller
        self.callee = callee
        self.state = "ringing"
        self.rings = 0


class Modem:
    def __init__(self, simulator, name, fd, number):
        self.simulator = simulator
        self.name = name
        self.fd = fd
        self.number = number
        self.backlog = bytearray()
        self.command = bytearray()
        self.mode = "command"  # command, data, online (command mode during a call)
        self.dialing = None    # a call or a pending dial result while a dial is under way
        self.last_rx = 0.0
        self.plus_run = 0
        self.plus_start = 0.0
        self.carrier_path = os.path.join(simulator.folder, "carrier" + name)
        self.reset()
        self.set_carrier(False)

    def reset(self):
        self.echo = True
        self.verbose = True
        self.s_registers = {0: 0}

    def set_carrier(self, on):
        temporary = self.carrier_path + ".tmp"
        with open(temporary, "w") as out:
            out.write("1" if on else "0")
        os.replace(temporary, self.carrier_path)

    def send(self, data):
        if len(self.backlog) + len(data) > LONGEST_BACKLOG:
            self.simulator.log("%s overflow: %d bytes dropped" % (self.name, len(data)))
            return
        self.backlog += data

    def result(self, text):
        self.simulator.log("%s> %s" % (self.name, text))
        if self.verbose:
            self.send(("\r\n%s\r\n" % text).encode())
        else:
            code = RESULT_CODES.get(text.split(" ")[0] if text.startswith("CONNECT") else text, 4)
            self.send(("%d\r" % code).encode())

    def info(self, text):
        self.send(("\r\n%s\r\n" % text).encode() if self.verbose else (text + "\r\n").encode())

    def flush(self):
        if not self.backlog:
            return
        try:
            written = os.write(self.fd, self.backlog)
            del self.backlog[:written]
        except OSError as error:
            if error.errno not in (errno.EAGAIN, errno.EIO):
                raise

    def received(self, data):
        now = time.monotonic()
        if self.mode == "data":
            guard = self.simulator.options.guard
            for byte in data:
                if byte == ord("+") and (self.plus_run > 0 and now - self.plus_start <= guard and self.plus_run < 3
                                         or self.plus_run == 0 and now - self.last_rx >= guard):
                    if self.plus_run == 0:
                        self.plus_start = now
                    self.plus_run += 1
                else:
                    self.plus_run = 0
                self.last_rx = now
            self.simulator.carry(self, data)
            return
        self.last_rx = now
        for byte in data:
            if self.dialing is not None:
                # Any character ends a dial under way.
                self.abort_dial()
                continue
            if self.echo:
                self.send(bytes([byte]))
            if byte == 13:
                line = self.command.decode("latin-1").strip()
                self.command = bytearray()
                self.execute(line)
            elif byte in (8, 127):
                self.command = self.command[:-1]
            elif byte != 10 and len(self.command) < LONGEST_COMMAND:
                self.command.append(byte)

    def check_escape(self):
        if self.mode == "data" and self.plus_run == 3 and time.monotonic() - self.last_rx >= self.simulator.options.guard:
            self.plus_run = 0
            self.mode = "online"
            self.simulator.log("%s escape" % self.name)
            self.result("OK")

    def abort_dial(self):
        simulator = self.simulator
        self.simulator.log("%s dial aborted" % self.name)
        if isinstance(self.dialing, Call) and simulator.call is self.dialing:
            simulator.call = None
            if self.dialing.state == "answering":
                self.dialing.callee.result("NO CARRIER")
        self.dialing = None
        self.result("NO CARRIER")

    def execute(self, line):
        if not line:
            return
        self.simulator.log("%s< %s" % (self.name, line))
        if line.upper().startswith("A/"):
            return
        if not line.upper().startswith("AT"):
            return
        text = line[2:]
        upper = text.upper()
        i = 0
        while i < len(upper):
            c = upper[i]
            i += 1
            if c == " ":
                continue
            if c in "ZEVQXLM":
                value = 0
                if i < len(upper) and upper[i].isdigit():
                    value = int(upper[i])
                    i += 1
                if c == "Z":
                    self.reset()
                elif c == "E":
                    self.echo = value == 1
                elif c == "V":
                    self.verbose = value == 1
                continue
            if c == "&":
                i += 1
                if i < len(upper) and upper[i].isdigit():
                    i += 1
                continue
            if c == "S":
                start = i
                while i < len(upper) and upper[i].isdigit():
                    i += 1
                if start == i or i >= len(upper):
                    self.result("ERROR")
                    return
                register = int(upper[start:i])
                if upper[i] == "?":
                    i += 1
                    self.info("%03d" % self.s_registers.get(register, 0))
                    continue
                if upper[i] != "=":
                    self.result("ERROR")
                    return
                i += 1
                start = i
                while i < len(upper) and upper[i].isdigit():
                    i += 1
                self.s_registers[register] = int(upper[start:i] or "0")
                continue
            if c == "I":
                while i < len(upper) and upper[i].isdigit():
                    i += 1
                self.info("Simulated test modem")
                continue
            if c == "H":
                if i < len(upper) and upper[i].isdigit():
                    i += 1
                if self.mode == "online":
                    self.simulator.end_call(self, None)
                continue
            if c == "O":
                if self.mode == "online":
                    self.mode = "data"
                    self.last_rx = time.monotonic()
                    self.result(CONNECT_TEXT)
                else:
                    self.result("NO CARRIER")
                return
            if c == "A":
                if self.mode != "command":
                    self.result("ERROR")
                else:
                    self.simulator.answer(self)
                return
            if c == "D":
                number = text[i:]
                if number[:1].upper() in ("T", "P"):
                    number = number[1:]
                if self.mode != "command":
                    self.result("ERROR")
                else:
                    self.simulator.dial(self, number)
                return
            self.result("ERROR")
            return
        self.result("OK")


def claim_port(devices, target):
    for number in range(100, 251):
        try:
            os.symlink(target, os.path.join(devices, "com%d" % number))
            return number
        except FileExistsError:
            continue
    return None


def report(folder, text):
    temporary = os.path.join(folder, "state.tmp")
    with open(temporary, "w") as out:
        out.write(text + "\n")
    os.replace(temporary, os.path.join(folder, "state"))


def main():
    parser = argparse.ArgumentParser(description="Two simulated modems on one telephone line.")
    parser.add_argument("folder")
    parser.add_argument("--lifetime", type=float, default=120)
    parser.add_argument("--ring-interval", type=float, default=1.0)
    parser.add_argument("--ring-limit", type=int, default=10)
    parser.add_argument("--guard", type=float, default=1.0, help="escape guard time in seconds")
    parser.add_argument("--dial-delay", type=float, default=0.2, help="from ATD to the first ring or result")
    parser.add_argument("--connect-delay", type=float, default=0.2, help="from ATA to CONNECT")
    parser.add_argument("--numbers", nargs=2, default=["5550001", "5550002"])
    options = parser.parse_args()
    folder = os.path.abspath(options.folder)
    os.makedirs(folder, exist_ok=True)
    sys.stdin.close()
    log = open(os.path.join(folder, "simulator.log"), "a", buffering=1)
    os.dup2(log.fileno(), 1)
    os.dup2(log.fileno(), 2)
    for name in ("stop", "state", "faults"):
        try:
            os.remove(os.path.join(folder, name))
        except OSError:
            pass

    prefix = os.environ.get("WINEPREFIX", "")
    devices = os.path.join(prefix, "dosdevices")
    if not prefix or not os.path.isdir(devices):
        report(folder, "failed: no Wine prefix in WINEPREFIX")
        return 1
    children = []
    links = []

    def clean_up():
        for link in links:
            try:
                os.remove(link)
            except OSError:
                pass
        for child in children:
            try:
                child.kill()
                child.wait(timeout=5)
            except (OSError, subprocess.TimeoutExpired):
                pass

    signal.signal(signal.SIGTERM, lambda *_: (clean_up(), sys.exit(0)))
    try:
        # Mappings that killed runs left behind point nowhere now.
        for entry in os.listdir(devices):
            path = os.path.join(devices, entry)
            if entry.startswith("com") and os.path.islink(path) and not os.path.exists(path):
                if os.readlink(path).endswith(("/portA", "/portB")):
                    os.remove(path)
        fds = []
        ports = []
        for name in ("A", "B"):
            port = os.path.join(folder, "port" + name)
            far = os.path.join(folder, "modem" + name)
            for path in (port, far):
                if os.path.lexists(path):
                    os.remove(path)
            try:
                children.append(subprocess.Popen(
                    ["socat", "pty,raw,echo=0,link=" + port, "pty,raw,echo=0,link=" + far],
                    stdin=subprocess.DEVNULL))
            except OSError:
                report(folder, "failed: socat is not installed (tools/install-deps installs it)")
                clean_up()
                return 1
            for _ in range(200):
                if os.path.exists(port) and os.path.exists(far):
                    break
                time.sleep(0.025)
            else:
                report(folder, "failed: socat made no terminals")
                clean_up()
                return 1
            # The program's end stays open in a session of its own, with the terminal as that
            # session's controlling one: a program closing its port then does not end socat,
            # and Wine's server never gets the terminal as its own controlling terminal.
            # The port is announced only once the holder has its terminal: a program of ours
            # that opened the port first would give it to Wine's server instead.
            held = port + ".held"
            if os.path.lexists(held):
                os.remove(held)
            children.append(subprocess.Popen(
                ["sh", "-c", 'exec 3<>"$1" && : >"$1.held" && exec sleep "$2"', "holder", port,
                 str(int(options.lifetime) + 5)],
                start_new_session=True, stdin=subprocess.DEVNULL))
            for _ in range(1200):
                if os.path.exists(held):
                    break
                time.sleep(0.025)
            else:
                report(folder, "failed: the terminal was not held")
                clean_up()
                return 1
            fd = os.open(far, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
            tty.setraw(fd, termios.TCSANOW)
            fds.append(fd)
            number = claim_port(devices, port)
            if number is None:
                report(folder, "failed: no free COM port number")
                clean_up()
                return 1
            links.append(os.path.join(devices, "com%d" % number))
            ports.append(number)

        simulator = Simulator(folder, options)
        simulator.modems = [Modem(simulator, "A", fds[0], options.numbers[0]),
                            Modem(simulator, "B", fds[1], options.numbers[1])]
        report(folder, "ready %d %d" % tuple(ports))
        end = time.monotonic() + options.lifetime
        stop = os.path.join(folder, "stop")
        last_stop_check = 0.0
        while time.monotonic() < end:
            now = time.monotonic()
            if now - last_stop_check > 0.1:
                last_stop_check = now
                if os.path.exists(stop):
                    break
            writers = [m.fd for m in simulator.modems if m.backlog]
            readable, writable, _ = select.select(fds, writers, [], simulator.next_timeout())
            for modem in simulator.modems:
                if modem.fd in readable:
                    try:
                        data = os.read(modem.fd, 65536)
                    except OSError as error:
                        if error.errno in (errno.EAGAIN, errno.EIO):
                            data = b""
                        else:
                            raise
                    if data:
                        modem.received(data)
                if modem.fd in writable:
                    modem.flush()
            for modem in simulator.modems:
                modem.check_escape()
            simulator.run_due_timers()
        simulator.log("stopped")
    finally:
        clean_up()
    return 0


if __name__ == "__main__":
    sys.exit(main())
