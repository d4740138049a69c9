#!/usr/bin/python3
# A scripted peer for the conversation tests: one end of a loopback TCP connection that speaks
# telnet as the program's sockets do (every 0xFF doubled; telnet commands from the other end
# dropped) and runs a list of steps, then reports.
#
#   scripted-peer.py FOLDER listen            listens, writes "listening PORT" to FOLDER/state
#   scripted-peer.py FOLDER connect PORT      connects to 127.0.0.1:PORT, writes "connected"
#
# The steps are FOLDER/steps.json, a list of objects (bytes as hexadecimal text):
#   {"send": HEX}                       sends the bytes
#   {"send_rc4": HEX, "key": NAME}      sends them encrypted with the named RC4 stream
#   {"expect": HEX}                     reads as many bytes, which must be these
#   {"expect_rc4": HEX, "key": NAME}    reads as many bytes and decrypts them with the stream
#   {"expect_close": MS}                the other end must close within MS milliseconds
#   {"quiet": MS}                       nothing may arrive within MS milliseconds
#   {"rc4": NAME, "md5_of": HEX}        makes an RC4 stream keyed with MD5 of the bytes
#   {"rc4": NAME, "key_hex": HEX}       ... keyed with the bytes
#   {"idle": MS}                        waits
#   {"close": 0}                        closes the connection
# Every read waits at most 20 s. When the steps end (or one fails) it writes FOLDER/received
# (everything that arrived, hexadecimal) and the final state line: "passed", or "failed: WHY".
import hashlib
import json
import os
import socket
import sys
import time

IAC = 0xFF


class Rc4:
    def __init__(self, key):
        s = list(range(256))
        j = 0
        for i in range(256):
            j = (j + s[i] + key[i % len(key)]) & 0xFF
            s[i], s[j] = s[j], s[i]
        self.s, self.i, self.j = s, 0, 0

    def crypt(self, data):
        out = bytearray()
        s = self.s
        for byte in data:
            self.i = (self.i + 1) & 0xFF
            self.j = (self.j + s[self.i]) & 0xFF
            s[self.i], s[self.j] = s[self.j], s[self.i]
            out.append(byte ^ s[(s[self.i] + s[self.j]) & 0xFF])
        return bytes(out)


class Telnet:
    def __init__(self, sock):
        self.sock = sock
        self.pending = bytearray()
        self.raw = bytearray()
        self.received = bytearray()
        self.closed = False

    def send(self, data):
        self.sock.sendall(bytes(data).replace(b"\xff", b"\xff\xff"))

    def _fill(self, deadline):
        remaining = deadline - time.time()
        if remaining <= 0 or self.closed:
            return False
        self.sock.settimeout(remaining)
        try:
            chunk = self.sock.recv(65536)
        except socket.timeout:
            return False
        except OSError:
            chunk = b""
        if not chunk:
            self.closed = True
            return False
        self.raw += chunk
        while self.raw:
            if self.raw[0] != IAC:
                self.pending.append(self.raw.pop(0))
                continue
            if len(self.raw) < 2:
                break
            if self.raw[1] == IAC:
                self.pending.append(IAC)
                del self.raw[:2]
            elif self.raw[1] in (0xFB, 0xFC, 0xFD, 0xFE):
                if len(self.raw) < 3:
                    break
                del self.raw[:3]
            else:
                del self.raw[:2]
        return True

    def read(self, count, deadline):
        while len(self.pending) < count:
            if not self._fill(deadline):
                break
        data = bytes(self.pending[:count])
        del self.pending[:count]
        self.received += data
        return data


def main():
    folder = sys.argv[1]
    state_path = os.path.join(folder, "state")

    def report(line):
        with open(os.path.join(folder, "received"), "w") as f:
            f.write(peer.received.hex() if peer else "")
        with open(state_path + ".tmp", "w") as f:
            f.write(line + "\n")
        os.replace(state_path + ".tmp", state_path)

    peer = None
    with open(os.path.join(folder, "steps.json")) as f:
        steps = json.load(f)
    if sys.argv[2] == "listen":
        server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        server.bind(("127.0.0.1", 0))
        server.listen(1)
        with open(state_path + ".tmp", "w") as f:
            f.write("listening %d\n" % server.getsockname()[1])
        os.replace(state_path + ".tmp", state_path)
        server.settimeout(60)
        try:
            sock, _ = server.accept()
        except socket.timeout:
            report("failed: nobody called")
            return
        server.close()
    else:
        sock = socket.create_connection(("127.0.0.1", int(sys.argv[3])), timeout=20)
        with open(state_path + ".tmp", "w") as f:
            f.write("connected\n")
        os.replace(state_path + ".tmp", state_path)
    peer = Telnet(sock)
    streams = {}
    try:
        for number, step in enumerate(steps):
            where = "step %d %s" % (number, json.dumps(step))
            if "rc4" in step:
                key = bytes.fromhex(step["key_hex"]) if "key_hex" in step else hashlib.md5(bytes.fromhex(step["md5_of"])).digest()
                streams[step["rc4"]] = Rc4(key)
            elif "send" in step:
                peer.send(bytes.fromhex(step["send"]))
            elif "send_rc4" in step:
                peer.send(streams[step["key"]].crypt(bytes.fromhex(step["send_rc4"])))
            elif "expect" in step or "expect_rc4" in step:
                want = bytes.fromhex(step.get("expect", step.get("expect_rc4")))
                got = peer.read(len(want), time.time() + 20)
                if "expect_rc4" in step:
                    got = streams[step["key"]].crypt(got)
                if got != want:
                    report("failed: %s got %s" % (where, got.hex()))
                    return
            elif "expect_close" in step:
                deadline = time.time() + step["expect_close"] / 1000.0
                while not peer.closed and time.time() < deadline:
                    peer._fill(deadline)
                    peer.received += peer.pending
                    peer.pending.clear()
                if not peer.closed:
                    report("failed: %s: still open" % where)
                    return
            elif "quiet" in step:
                got = peer.read(1, time.time() + step["quiet"] / 1000.0)
                if got:
                    report("failed: %s: got %s" % (where, got.hex()))
                    return
            elif "idle" in step:
                time.sleep(step["idle"] / 1000.0)
            elif "close" in step:
                sock.close()
        report("passed")
    except Exception as error:  # the test shows it
        report("failed: %r" % (error,))
    finally:
        try:
            sock.close()
        except OSError:
            pass


main()
