#!/usr/bin/python3
# A scripted peer for the conversation tests: one end of a loopback TCP connection that speaks
# telnet as the program's sockets do (every 0xFF doubled; telnet commands from the other end
# dropped) and runs a list of steps, then reports.
#
#   scripted-peer.py FOLDER listen            listens, writes "listening PORT" to FOLDER/state
#   scripted-peer.py FOLDER connect PORT      connects to 127.0.0.1:PORT, writes "connected"
#   scripted-peer.py FOLDER keys              writes only the public key (below), then "keys"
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
# Public-key authentication, with an RSA key pair of the peer's own (made from a seed, so the
# same every run; its public key blob is written to FOLDER/public_key, hexadecimal, before the
# state line) and RC4 session keys of 16 bytes:
#   {"rsa_seed": N}                     (first step) makes the key pair
#   {"session_key": NAME}               makes a session key
#   {"send_key": NAME, "to": HEX}       sends it as a simple key blob (a byte buffer item) under
#                                       the public key blob HEX
#   {"expect_key": NAME}                reads a simple key blob under the peer's own public key
#   {"send_proof": ITEMS}               sends MD5 over the items as a byte buffer item; an item
#   {"expect_proof": ITEMS}             is "key:NAME" (its bytes last to first, as the system's
#                                       session-key hash takes them) or "hex:HEX"
#   {"rc4": NAME, "session": KEY}       an RC4 stream keyed with the session key's bytes
# Every read waits at most 20 s. When the steps end (or one fails) it writes FOLDER/received
# (everything that arrived, hexadecimal) and the final state line: "passed", or "failed: WHY".
import hashlib
import json
import os
import random
import socket
import struct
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


def is_probable_prime(n, rng):
    if n < 2:
        return False
    for p in (2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37):
        if n % p == 0:
            return n == p
    d, r = n - 1, 0
    while d % 2 == 0:
        d //= 2
        r += 1
    for _ in range(24):
        x = pow(rng.randrange(2, n - 1), d, n)
        if x in (1, n - 1):
            continue
        for _ in range(r - 1):
            x = pow(x, 2, n)
            if x == n - 1:
                break
        else:
            return False
    return True


class Rsa:
    """A 1024-bit RSA key pair with the public exponent 65537, and the system's key blobs."""
    CALG_RSA_KEYX = 0xA400
    CALG_RC4 = 0x6801

    def __init__(self, seed):
        rng = random.Random(seed)
        self.rng = rng
        while True:
            p, q = self._prime(rng, 512), self._prime(rng, 512)
            n = p * q
            phi = (p - 1) * (q - 1)
            if p != q and n.bit_length() == 1024 and phi % 65537 != 0:
                break
        self.n, self.e, self.d = n, 65537, pow(65537, -1, phi)

    @staticmethod
    def _prime(rng, bits):
        while True:
            candidate = rng.getrandbits(bits) | (1 << (bits - 1)) | (1 << (bits - 2)) | 1
            if is_probable_prime(candidate, rng):
                return candidate

    def public_blob(self):
        # Blob header (public key blob, version 2, exchange key), "RSA1", bits, exponent, and
        # the modulus least significant byte first.
        return (struct.pack("<BBHI", 6, 2, 0, self.CALG_RSA_KEYX) + b"RSA1" + struct.pack("<II", 1024, self.e) +
                self.n.to_bytes(128, "little"))

    @staticmethod
    def parse_public_blob(blob):
        kind, version, _, alg = struct.unpack("<BBHI", blob[:8])
        magic, bits, e = blob[8:12], *struct.unpack("<II", blob[12:20])
        if kind != 6 or version != 2 or alg != Rsa.CALG_RSA_KEYX or magic != b"RSA1" or len(blob) != 20 + bits // 8:
            raise ValueError("not a public key blob: %s" % blob[:20].hex())
        return int.from_bytes(blob[20:], "little"), e, bits // 8

    def simple_blob(self, key, public_blob):
        # PKCS #1 block type 2 (0, 2, non-zero padding, 0, the key), encrypted with the public
        # key; the blob holds the result least significant byte first.
        n, e, size = self.parse_public_blob(public_blob)
        padding = bytes(self.rng.randrange(1, 256) for _ in range(size - 3 - len(key)))
        block = int.from_bytes(b"\x00\x02" + padding + b"\x00" + key, "big")
        cipher = pow(block, e, n).to_bytes(size, "big")[::-1]
        return struct.pack("<BBHI", 1, 2, 0, self.CALG_RC4) + struct.pack("<I", self.CALG_RSA_KEYX) + cipher

    def open_simple_blob(self, blob):
        kind, version, _, alg, under = struct.unpack("<BBHII", blob[:12])
        if kind != 1 or version != 2 or alg != self.CALG_RC4 or under != self.CALG_RSA_KEYX or len(blob) != 140:
            raise ValueError("not a simple blob of an RC4 key: %s" % blob[:12].hex())
        block = pow(int.from_bytes(blob[12:][::-1], "big"), self.d, self.n).to_bytes(128, "big")
        end = block.find(b"\x00", 2)
        if block[:2] != b"\x00\x02" or end < 10:
            raise ValueError("bad padding: %s" % block.hex())
        return block[end + 1:]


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

    def read_buffer(self, deadline):
        """A byte buffer item: "(" length " ," bytes ")"."""
        head = b""
        while not head.endswith(b" ,"):
            byte = self.read(1, deadline)
            if not byte or len(head) > 12:
                raise ValueError("no buffer item: %r" % head)
            head += byte
        if not head.startswith(b"("):
            raise ValueError("no buffer item: %r" % head)
        length = int(head[1:-2])
        data = self.read(length, deadline)
        if len(data) != length or self.read(1, deadline) != b")":
            raise ValueError("short buffer item of %d bytes" % length)
        return data


def buffer_item(data):
    return b"(" + str(len(data)).encode() + b" ," + data + b")"


def proof(items, keys):
    md5 = hashlib.md5()
    for item in items:
        kind, value = item.split(":", 1)
        md5.update(keys[value][::-1] if kind == "key" else bytes.fromhex(value))
    return md5.digest()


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
    rsa = None
    if steps and "rsa_seed" in steps[0]:
        rsa = Rsa(steps[0]["rsa_seed"])
        with open(os.path.join(folder, "public_key"), "w") as f:
            f.write(rsa.public_blob().hex())
    if sys.argv[2] == "keys":
        report("keys")
        return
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
    keys = {}
    try:
        for number, step in enumerate(steps):
            where = "step %d %s" % (number, json.dumps(step))
            if "rsa_seed" in step:
                pass
            elif "rc4" in step:
                if "session" in step:
                    key = keys[step["session"]]
                elif "key_hex" in step:
                    key = bytes.fromhex(step["key_hex"])
                else:
                    key = hashlib.md5(bytes.fromhex(step["md5_of"])).digest()
                streams[step["rc4"]] = Rc4(key)
            elif "session_key" in step:
                keys[step["session_key"]] = bytes(rsa.rng.randrange(256) for _ in range(16))
            elif "send_key" in step:
                peer.send(buffer_item(rsa.simple_blob(keys[step["send_key"]], bytes.fromhex(step["to"]))))
            elif "expect_key" in step:
                keys[step["expect_key"]] = rsa.open_simple_blob(peer.read_buffer(time.time() + 20))
            elif "send_proof" in step:
                peer.send(buffer_item(proof(step["send_proof"], keys)))
            elif "expect_proof" in step:
                got = peer.read_buffer(time.time() + 20)
                want = proof(step["expect_proof"], keys)
                if got != want:
                    report("failed: %s got %s, not %s" % (where, got.hex(), want.hex()))
                    return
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
