#!/usr/bin/python3
"""A directory server that misbehaves on purpose, for the directory component's tests.

    misbehaving-ldap.py DIR MODE [PORT]

It listens on a free loopback port and reports through the file DIR/state (the tests run
under Wine, which starts this Unix program but does not wait for it):
    "listening PORT"   ready
    "stopped"          after DIR/stop appeared (every connection is closed by then)
    "failed: WHY"
It stops by itself after ten minutes, so a crashed test leaves nothing behind.

MODE says how it misbehaves:
    stall      every connection gets the first 2 bytes of the reply to its first request,
               then nothing more (the connection stays open)
    silent     accepts connections and reads requests, answers nothing
    cut-entry  answers every request; a search gets the first half of an entry, then the
               connection closes
    full       never accepts; its own connections fill the accept queue, so nobody else's
               connection attempt is answered
    one-slot   as full, but with room in the queue for one more connection: the first
               attempt connects (and is never answered), later ones are not answered
    wrong-dn   answers every request; a search gets an entry under another user's name
               (uid=q beside the searched entry, with host 6.6.6.6)
    entry      behaves: a search gets the searched entry itself, with host 10.0.0.1
    twin       a search gets the searched entry twice, first with host 10.0.0.1, then
               with host 10.0.0.2 (a base search has one entry at most)
    refer      a search gets a referral to the same name on the server at 127.0.0.1:PORT
Answers that succeed say so for binds, adds, modifications and deletions alike; no
request is checked beyond what the mode needs.
"""

import os
import socket
import sys
import threading
import time

LIFETIME_SECONDS = 600

# LDAP operations (application tags of the protocol's choices).
BIND_REQUEST, BIND_RESPONSE = 0x60, 0x61
UNBIND_REQUEST = 0x42
SEARCH_REQUEST, SEARCH_ENTRY, SEARCH_DONE = 0x63, 0x64, 0x65
MODIFY_REQUEST, MODIFY_RESPONSE = 0x66, 0x67
ADD_REQUEST, ADD_RESPONSE = 0x68, 0x69
DELETE_REQUEST, DELETE_RESPONSE = 0x4A, 0x6B
ABANDON_REQUEST = 0x50
RESPONSE_OF = {
    BIND_REQUEST: BIND_RESPONSE,
    MODIFY_REQUEST: MODIFY_RESPONSE,
    ADD_REQUEST: ADD_RESPONSE,
    DELETE_REQUEST: DELETE_RESPONSE,
}


def encode_length(n):
    if n < 0x80:
        return bytes([n])
    body = n.to_bytes((n.bit_length() + 7) // 8, "big")
    return bytes([0x80 | len(body)]) + body


def tlv(tag, content):
    return bytes([tag]) + encode_length(len(content)) + content


def integer(n):
    return tlv(0x02, n.to_bytes(n.bit_length() // 8 + 1, "big", signed=True))


def octets(data):
    return tlv(0x04, data)


def message(message_id, operation):
    return tlv(0x30, integer(message_id) + operation)


def result(tag, code=0):
    return tlv(tag, tlv(0x0A, bytes([code])) + octets(b"") + octets(b""))


def entry(dn, attributes):
    listed = b"".join(
        tlv(0x30, octets(name) + tlv(0x31, b"".join(octets(v) for v in values)))
        for name, values in attributes
    )
    return tlv(SEARCH_ENTRY, octets(dn) + tlv(0x30, listed))


def read_exactly(connection, count):
    data = b""
    while len(data) < count:
        chunk = connection.recv(count - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return data


def read_element(connection):
    """One BER element from the connection: (tag, content)."""
    tag, first = read_exactly(connection, 2)
    length = first
    if first & 0x80:
        size = first & 0x7F
        if size == 0 or size > 4:
            raise EOFError
        length = int.from_bytes(read_exactly(connection, size), "big")
    if length > 1 << 20:
        raise EOFError
    return tag, read_exactly(connection, length)


def split_element(data):
    """The first element of data (tag, content) and what follows it."""
    tag, first = data[0], data[1]
    start, length = 2, first
    if first & 0x80:
        size = first & 0x7F
        start = 2 + size
        length = int.from_bytes(data[2:start], "big")
    return (tag, data[start:start + length]), data[start + length:]


def parse_request(content):
    """(message id, operation tag, operation content) of an LDAPMessage's content."""
    (_, id_bytes), rest = split_element(content)
    (operation, body), _ = split_element(rest)
    return int.from_bytes(id_bytes, "big", signed=True), operation, body


def first_value(dn):
    """The value of a DN's first component ("bob" of "uid=bob,ou=x")."""
    return dn.split(b",", 1)[0].split(b"=", 1)[-1]


def referral(base, port):
    """A search result that sends the client to the same name on another server."""
    url = b"ldap://127.0.0.1:%d/%s" % (port, base)
    return tlv(SEARCH_DONE, tlv(0x0A, bytes([10])) + octets(b"") + octets(b"") + tlv(0xA3, octets(url)))


def replies(mode, message_id, operation, body, refer_to):
    """The replies to one request, as a list of encoded messages."""
    if operation in RESPONSE_OF:
        return [message(message_id, result(RESPONSE_OF[operation]))]
    if operation != SEARCH_REQUEST:
        return []
    (_, base), _ = split_element(body)
    if mode == "refer":
        return [message(message_id, referral(base, refer_to))]
    dn = base
    if mode == "wrong-dn":
        dn = b"uid=q," + base.split(b",", 1)[-1]
    host = b"6.6.6.6" if mode == "wrong-dn" else b"10.0.0.1"
    found = entry(
        dn,
        [
            (b"objectClass", [b"account", b"labeledURIObject"]),
            (b"uid", [b"q" if mode == "wrong-dn" else first_value(base)]),
            (b"host", [host]),
            (b"description", [b"A scripted entry with a description long enough to cut"]),
            (b"labeledURI", [b"applications/morvenhal"]),
        ],
    )
    out = [message(message_id, found)]
    if mode == "twin":
        # The same length, so that the encoded lengths around the host still hold.
        out.append(message(message_id, found.replace(b"10.0.0.1", b"10.0.0.2")))
    return out + [message(message_id, result(SEARCH_DONE))]


class Server:
    def __init__(self, folder, mode, refer_to):
        self.folder = folder
        self.mode = mode
        self.refer_to = refer_to
        self.lock = threading.Lock()
        self.connections = []
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]

    def keep(self, connection):
        with self.lock:
            self.connections.append(connection)

    def start(self):
        if self.mode in ("full", "one-slot"):
            self.fill_accept_queue()
            if self.mode == "one-slot":
                self.listener.accept()[0].close()
            return
        self.listener.listen(16)
        threading.Thread(target=self.accept_loop, daemon=True).start()

    def fill_accept_queue(self):
        # A queue of one: once it holds what it can, the kernel drops further attempts.
        self.listener.listen(0)
        for _ in range(64):
            attempt = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            attempt.settimeout(0.3)
            try:
                attempt.connect(("127.0.0.1", self.port))
            except OSError:
                attempt.close()
                return
            self.keep(attempt)
        raise RuntimeError("the accept queue never filled")

    def accept_loop(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            self.keep(connection)
            threading.Thread(target=self.serve, args=(connection,), daemon=True).start()

    def serve(self, connection):
        answered = False
        try:
            while True:
                tag, content = read_element(connection)
                if tag != 0x30:
                    return
                message_id, operation, body = parse_request(content)
                if operation == UNBIND_REQUEST:
                    return
                out = replies(self.mode, message_id, operation, body, self.refer_to)
                if not out or self.mode == "silent":
                    continue
                if self.mode == "stall":
                    if not answered:
                        connection.sendall(out[0][:2])
                        answered = True
                    continue
                if self.mode == "cut-entry" and operation == SEARCH_REQUEST:
                    connection.sendall(out[0][: len(out[0]) // 2])
                    connection.shutdown(socket.SHUT_RDWR)
                    return
                connection.sendall(b"".join(out))
        except (EOFError, OSError, IndexError, ValueError):
            pass
        finally:
            if self.mode != "stall" and self.mode != "silent":
                connection.close()

    def close(self):
        self.listener.close()
        with self.lock:
            for connection in self.connections:
                try:
                    connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                connection.close()


def report(folder, text):
    with open(os.path.join(folder, "state.tmp"), "w") as out:
        out.write(text + "\n")
    os.replace(os.path.join(folder, "state.tmp"), os.path.join(folder, "state"))


def main():
    if len(sys.argv) not in (3, 4):
        print("usage: misbehaving-ldap.py DIR MODE [PORT]", file=sys.stderr)
        return 2
    folder, mode = sys.argv[1], sys.argv[2]
    refer_to = int(sys.argv[3]) if len(sys.argv) == 4 else 0
    os.makedirs(folder, exist_ok=True)
    # Nothing of ours may hold the caller's output open: CTest waits for it to close.
    log = os.open(os.path.join(folder, "server.log"), os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644)
    null = os.open(os.devnull, os.O_RDONLY)
    os.dup2(null, 0)
    os.dup2(log, 1)
    os.dup2(log, 2)
    for name in ("state", "stop"):
        try:
            os.remove(os.path.join(folder, name))
        except FileNotFoundError:
            pass
    modes = ("stall", "silent", "cut-entry", "full", "one-slot", "wrong-dn", "entry", "twin", "refer")
    if mode not in modes:
        report(folder, "failed: unknown mode " + mode)
        return 2
    try:
        server = Server(folder, mode, refer_to)
        server.start()
    except Exception as error:  # reported to the test, which shows it
        report(folder, "failed: " + str(error))
        return 1
    report(folder, "listening %d" % server.port)
    ends = time.monotonic() + LIFETIME_SECONDS
    while time.monotonic() < ends and not os.path.exists(os.path.join(folder, "stop")):
        time.sleep(0.05)
    server.close()
    report(folder, "stopped")
    return 0


if __name__ == "__main__":
    sys.exit(main())
