#!/usr/bin/env python3
"""A peer of the program written from its wire format alone: it calls a copy in answer mode
over TCP/IP and speaks, in its own words, what two copies say to each other.

    peer = WirePeer.call(port, "wire.peer", "ann.answers")
    outcomes, final = peer.send_files([(r"C:\\Outbox\\a.txt", b"alpha", True)])
    peer.hang_up()

or answers a copy that calls it and takes the files it delivers:

    listener = WirePeer.listen("wire.answers")  # listener.port: where the copy is to call
    peer = listener.answer()  # the copy's call, up to a started link
    files = peer.receive_files()  # [(announced full name, with folders, bytes)], as delivered

The parts, in the order a call runs them:
- telnet below everything: every 0xFF byte doubled on the way out; commands from the other
  end (IAC and what follows) dropped on the way in;
- the call handshake: the answerer's ready banner, the caller's initialisation data, the
  answerer's result code;
- authentication by unique name (no encryption), then both sides' user information;
- the rendezvous offer, declined (a TCP/IP call stays where it is);
- (answering) the same conversations from the other end, the answerer's words first where
  the answerer speaks first;
- the link: packets of (channel + 0x20, length low, length high, payload) carrying named
  channels, numbered by whichever end bid the greater tick on the control channel;
- requests on the channels: factory id, " ,", the request's fields, the 13-byte marker. The
  peer asks for a receiver on "SyncChannel" and sends files on a channel of its own.

Items on the handshake's stream and in requests: an integer is its decimal digits; a string is
"(" length " ,0 ," bytes ")"; a byte buffer "(" length " ," bytes ")"; a 64-bit number
"(" high " ," low ")"; a date "(" mm/dd/yyyy hh:mm:ss ")"; a version mark "< 1 >"; fields are
separated by " ,". Every read waits at most TIMEOUT seconds; a read that meets other bytes
than the format says raises WireError with what came.
"""

import socket
import struct
import threading

TIMEOUT = 60
IAC, DONT, DO, WONT, WILL = 0xFF, 0xFE, 0xFD, 0xFC, 0xFB
MARKER = b"\x01\x02\x03Resync\xff\xfe\xfd\x00"
BANNER = b"(18 ,###DoormanReady###) ,1 ,"
CONTROL = 1
MAX_PAYLOAD = 2048

# The file exchange's status code of a file, or a transfer, that ended complete.
COMPLETE = 3


class WireError(Exception):
    pass


def string(text):
    data = text.encode("latin-1") if isinstance(text, str) else text
    return b"(%d ,0 ," % len(data) + data + b")"


def buffer(data):
    return b"(%d ," % len(data) + data + b")"


def uint64(value):
    return b"(%d ,%d)" % (value >> 32, value & 0xFFFFFFFF)


def date(year, month, day, hour, minute, second):
    return b"(%02d/%02d/%04d %02d:%02d:%02d)" % (month, day, year, hour, minute, second)


def file_check(data):
    """The 16-bit check of a file's first bytes: CRC-16 with the reflected polynomial 0x8408,
    starting at 0xFFFF, no final inversion, four bits at a time."""
    crc = 0xFFFF
    for byte in data:
        t = (crc ^ byte) & 15
        crc = (crc >> 4) ^ (t * 0x1081)
        t = (crc ^ (byte >> 4)) & 15
        crc = (crc >> 4) ^ (t * 0x1081)
    return crc & 0xFFFF


class Telnet:
    """A connected socket with telnet's rules: 0xFF doubled out, commands dropped in."""

    def __init__(self, sock):
        self.sock = sock
        self.sock.settimeout(TIMEOUT)
        self.pending = bytearray()  # data bytes received, not yet taken
        self.state = 0  # 0 data, 1 after IAC, 2 after a verb (its option byte follows)
        self.lock = threading.Lock()

    def send(self, data):
        with self.lock:
            self.sock.sendall(bytes(data).replace(b"\xff", b"\xff\xff"))

    def fill(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise WireError("the other end closed the connection")
        for byte in chunk:
            if self.state == 0:
                if byte == IAC:
                    self.state = 1
                else:
                    self.pending.append(byte)
            elif self.state == 1:
                if byte == IAC:
                    self.pending.append(IAC)
                    self.state = 0
                else:
                    self.state = 2 if byte in (DONT, DO, WONT, WILL) else 0
            else:
                self.state = 0

    def take(self, count):
        while len(self.pending) < count:
            self.fill()
        data = bytes(self.pending[:count])
        del self.pending[:count]
        return data

    def peek(self, count):
        while len(self.pending) < count:
            self.fill()
        return bytes(self.pending[:count])


class Items:
    """The delimited items of a byte source (take/peek of a number of bytes)."""

    def __init__(self, source):
        self.source = source

    def expect(self, literal):
        got = self.source.take(len(literal))
        if got != literal:
            raise WireError("expected %r, got %r" % (literal, got))

    def number(self):
        digits = b""
        if self.source.peek(1) == b"-":
            digits = self.source.take(1)
        while self.source.peek(1).isdigit():
            digits += self.source.take(1)
        if not digits.lstrip(b"-"):
            raise WireError("expected a number, got %r" % self.source.peek(1))
        return int(digits)

    def integer(self):
        """A number and the separator after it."""
        value = self.number()
        self.expect(b" ,")
        return value

    def string(self):
        self.expect(b"(")
        length = self.number()
        self.expect(b" ,")
        wide = self.number()
        self.expect(b" ,")
        data = self.source.take(max(length, 0) * (2 if wide else 1))
        self.expect(b")")
        return data

    def buffer(self):
        self.expect(b"(")
        length = self.number()
        self.expect(b" ,")
        data = self.source.take(length)
        self.expect(b")")
        return data

    def version(self):
        self.expect(b"< ")
        value = self.number()
        self.expect(b" >")
        return value


class Channel:
    """One link channel: its number once both ends agree, and the bytes received on it."""

    def __init__(self, name):
        self.name = name
        self.number = 0
        self.usable = threading.Event()
        self.data = bytearray()
        self.arrived = threading.Condition()

    def request(self):
        """The next request's text on the channel, up to (without) its marker."""
        return self.request_within(TIMEOUT)

    def request_within(self, seconds):
        with self.arrived:
            if not self.arrived.wait_for(lambda: MARKER in self.data, seconds):
                raise WireError("channel %s: no whole request; %r came" % (self.name, bytes(self.data)))
            end = self.data.index(MARKER)
            text = bytes(self.data[:end])
            del self.data[:end + len(MARKER)]
            return text


class WirePeer:
    def __init__(self, telnet, unique_name, their_unique_name, method=0, password=""):
        self.telnet = telnet
        self.method = method
        self.password = password
        self.items = Items(telnet)
        self.unique_name = unique_name
        self.their_unique_name = their_unique_name
        self.channels = {}
        self.lock = threading.Lock()
        self.failure = None
        self.next_id = 1000
        self.receiver = None

    @classmethod
    def call(cls, port, unique_name, their_unique_name, host="127.0.0.1", method=0, password=""):
        """Calls the answering copy and runs every conversation up to a started link; method 0
        (unique names) or 1 (the password's token)."""
        sock = socket.create_connection((host, port), TIMEOUT)
        peer = cls(Telnet(sock), unique_name, their_unique_name, method, password)
        try:
            peer.handshake()
            peer.authenticate()
            peer.decline_rendezvous()
            peer.start_link()
        except Exception:
            sock.close()
            raise
        return peer

    @classmethod
    def listen(cls, unique_name, host="127.0.0.1", port=0):
        """A listening socket on the port of the host (0: a free one the system picks);
        answer() takes the next call."""
        return _Listener(cls, unique_name, host, port)

    # ---- The conversations ------------------------------------------------------------------

    def handshake(self):
        # Whatever stands before the banner (nothing, from a copy over TCP/IP) is passed over.
        window = b""
        while not window.endswith(BANNER):
            window = (window + self.telnet.take(1))[-len(BANNER):]
        self.telnet.send(b"1 ," + string("Kestravon") + b" ," + string(self.unique_name) + b" ," +
                         string(self.their_unique_name) + b" ,")
        result = self.items.integer()
        if result != 0:
            raise WireError("the answerer refused the call with %d" % result)

    def authenticate(self):
        # Version: the answerer's first.
        version = self.items.integer()
        if version != 1:
            raise WireError("authentication version %d" % version)
        self.telnet.send(b"1 ,")
        # Security records: the method, no provider, no keys, accepting calls.
        self.telnet.send(b"< 1 >%d ," % self.method + string("Unknown") + b" ," + string("Unknown") + b" ," + buffer(b"") + b" ," +
                         buffer(b"") + b" ,1 ," + string("1") + b")")
        self.items.version()
        method = self.items.integer()
        for _ in range(2):
            self.items.string()
            self.items.expect(b" ,")
        for _ in range(2):
            self.items.buffer()
            self.items.expect(b" ,")
        accepting = self.items.integer()
        self.items.string()
        self.items.expect(b")")
        if not accepting:
            raise WireError("the answerer accepts no calls")
        if method != self.method:
            raise WireError("the answerer authenticates by method %d" % method)
        if method == 1:
            # The password's UTF-16 code units with every byte inverted, each way; an empty
            # answer is the answerer's mismatch.
            token = bytes(~b & 0xFF for b in self.password.encode("utf-16-le"))
            self.telnet.send(buffer(token))
            if self.items.buffer() != token:
                raise WireError("the passwords differ")
        else:
            # Each side's unique name, upper-cased, in UTF-16 code units.
            self.telnet.send(buffer(self.unique_name.upper().encode("utf-16-le")))
            theirs = self.items.buffer()
            if theirs != self.their_unique_name.upper().encode("utf-16-le"):
                raise WireError("the answerer names itself %r" % theirs)
        # User information: the caller's first, each followed by a separator.
        fields = ["Wire Peer", "", "", "", "", "", "", self.unique_name, "127.0.0.1", "", "", ]
        self.telnet.send(b"< 1 >(" + b"".join(string(f) + b" ," for f in fields) + b") ,")
        self.items.version()
        self.items.expect(b"(")
        for _ in range(len(fields)):
            self.items.string()
            self.items.expect(b" ,")
        self.items.expect(b") ,")

    def decline_rendezvous(self):
        self.items.integer()  # the answerer could take a call through the directory
        self.items.version()  # the time its queued files would take: a span
        self.items.expect(b"(")
        for _ in range(4):
            self.items.integer()
        self.items.number()
        self.items.expect(b") ,")
        self.items.integer()  # pickup allowed
        self.telnet.send(b"0 ,")
        if self.items.integer() != 1:
            raise WireError("the answerer did not acknowledge")

    def answer_handshake(self):
        """The answerer's side of the call handshake: the ready banner, the caller's
        initialisation data (the caller's name for itself and for this end), the result."""
        self.telnet.send(BANNER)
        self.items.integer()
        for _ in range(3):
            self.items.string()
            self.items.expect(b" ,")
        self.telnet.send(b"0 ,")

    def answer_authentication(self):
        self.telnet.send(b"1 ,")
        version = self.items.integer()
        if version != 1:
            raise WireError("authentication version %d" % version)
        self.telnet.send(b"< 1 >0 ," + string("Unknown") + b" ," + string("Unknown") + b" ," + buffer(b"") + b" ," +
                         buffer(b"") + b" ,1 ," + string("1") + b")")
        self.items.version()
        method = self.items.integer()
        for _ in range(2):
            self.items.string()
            self.items.expect(b" ,")
        for _ in range(2):
            self.items.buffer()
            self.items.expect(b" ,")
        self.items.integer()
        self.items.string()
        self.items.expect(b")")
        if method != 0:
            raise WireError("the caller authenticates by method %d" % method)
        self.telnet.send(buffer(self.unique_name.upper().encode("utf-16-le")))
        self.their_unique_name = self.items.buffer().decode("utf-16-le")
        fields = ["Wire Answerer", "", "", "", "", "", "", self.unique_name, "127.0.0.1", "", "", ]
        self.telnet.send(b"< 1 >(" + b"".join(string(f) + b" ," for f in fields) + b") ,")
        self.items.version()
        self.items.expect(b"(")
        for _ in range(len(fields)):
            self.items.string()
            self.items.expect(b" ,")
        self.items.expect(b") ,")

    def offer_no_rendezvous(self):
        # No directory call, nothing queued (a span of nothing), no pickup; the caller's answer
        # is acknowledged.
        self.telnet.send(b"0 ,< 1 >(0 ,0 ,0 ,0 ,0) ,0 ,")
        self.items.integer()
        self.telnet.send(b"1 ,")

    # ---- The link -------------------------------------------------------------------------

    def start_link(self):
        # This end bids the lowest tick: the answerer numbers the channels and announces them.
        self.receiver = threading.Thread(target=self.receive_packets, daemon=True)
        self.receiver.start()
        self.send_packet(CONTROL, b"A 1 0")

    def send_packet(self, number, payload):
        self.telnet.send(bytes([number + 0x20, len(payload) & 0xFF, len(payload) >> 8]) + payload)

    def receive_packets(self):
        try:
            while True:
                head = self.telnet.take(3)
                payload = self.telnet.take(head[1] + 256 * head[2])
                number = head[0] - 0x20
                if number == CONTROL:
                    self.on_control(payload.decode("latin-1").split())
                    continue
                with self.lock:
                    channel = next((c for c in self.channels.values() if c.number == number), None)
                if channel:
                    with channel.arrived:
                        channel.data += payload
                        channel.arrived.notify_all()
        except Exception as e:  # the link is gone: every wait on a channel runs out
            self.failure = e

    def on_control(self, words):
        if not words:
            return
        if words[0] == "A" and len(words) == 3 and words[2] == "0":
            self.send_packet(CONTROL, b"A 1 0")  # the same tick: bid again (it never happens twice)
        elif words[0] == "C" and len(words) == 3:
            with self.lock:
                channel = self.channels.setdefault(words[2], Channel(words[2]))
                channel.number = int(words[1])
            self.send_packet(CONTROL, ("c %s %s" % (words[1], words[2])).encode("latin-1"))
            channel.usable.set()

    def channel(self, name):
        """The channel of that name, once the answerer has numbered it."""
        with self.lock:
            channel = self.channels.setdefault(name, Channel(name))
        if not channel.usable.wait(TIMEOUT):
            raise WireError("the answerer never numbered channel %s (link: %r)" % (name, self.failure))
        return channel

    def send_request(self, channel, factory_id, body):
        """A request on the channel: its factory id, its fields (body, which ends with the
        version mark's fields and the separator before the request's id) and its id."""
        self.next_id += 1
        data = b"%d ," % factory_id + body + b"%d)" % self.next_id + MARKER
        for at in range(0, len(data), MAX_PAYLOAD):
            self.send_packet(channel.number, data[at:at + MAX_PAYLOAD])

    # ---- Files ------------------------------------------------------------------------------

    def send_files(self, files, channel_name="FileExchange_1"):
        """Sends files to the answerer: each (full name on this PC, bytes, with folders), each
        small enough (at most 4000 bytes) to follow its announcement without a reply. The
        receiver's status for each file, then its final status."""
        files_channel = self.open_files(channel_name, len(files), sum(len(data) for _, data, _ in files))
        outcomes = []
        for full_name, data, with_folders in files:
            if len(data) > 4000:
                raise ValueError("a file above 4000 bytes would want the receiver's reply")
            self.announce_file(files_channel, full_name, data, len(data), with_folders)
            self.send_data(files_channel, data)
            self.send_request(files_channel, 502, b"< 1 >%d ," % COMPLETE + buffer(b"") + b" ,")
            outcomes.append(self.confirmation(files_channel))
        self.send_request(files_channel, 500, b"< 1 >3 ,%d ,0 ," % COMPLETE + uint64(0) + b" ,")
        return outcomes, self.final_status(files_channel)

    def open_files(self, channel_name, count, total):
        """Asks the answerer for a receiver on the channel and announces the batch."""
        sync = self.channel("SyncChannel")
        self.send_request(sync, 101, b"< 1 >1 ," + string(channel_name))
        files_channel = self.channel(channel_name)
        self.send_request(files_channel, 500, b"< 1 >1 ,0 ,%d ," % count + uint64(total) + b" ,")
        return files_channel

    def announce_file(self, files_channel, full_name, first_bytes, length, with_folders, reply_wanted=False,
                      kind=1, number=None):
        """A file of that length whose check is taken over its first bytes, with no reply asked
        unless reply_wanted. A re-announcement after a resume reply is kind 4, its number the
        position where the data start (the check and number of a kind 1 are over first_bytes)."""
        stamp = date(2001, 3, 5, 10, 11, 12)
        status = (b"(" + stamp + b" ," + stamp + b" ," + stamp + b" ," + uint64(length) + b" ,32 ," +
                  string(full_name) + b")")
        self.send_request(files_channel, 501, b"< 1 >%d ,%d ,%d ,0 ," % (kind, 1 if reply_wanted else 0,
                                                                          1 if with_folders else 0) + status +
                          b" ,%d ," % file_check(first_bytes) +
                          uint64(len(first_bytes) if number is None else number) + b" ,")

    def file_reply(self, files_channel):
        """The receiver's reply to an announcement: (kind, check, number)."""
        text = files_channel.request()
        items = Items(_Bytes(text))
        if items.integer() != 501 or items.version() != 1:
            raise WireError("expected a reply to the announcement, got %r" % text)
        kind = items.integer()
        for _ in range(3):  # reply wanted, folders, compression
            items.integer()
        read_file_status(items)
        items.expect(b" ,")
        check = items.integer()
        return kind, check, read_uint64(items)

    def send_data(self, files_channel, data):
        for at in range(0, len(data), 4096):
            self.send_request(files_channel, 502, b"< 1 >1 ," + buffer(data[at:at + 4096]) + b" ,")

    # ---- Notes ------------------------------------------------------------------------------

    def send_note(self, rtf, task_id=1, text=b""):
        """A cover note on "SyncChannel": the note record (version, text, rich-text content)
        and the id of the sender's task, which the answerer's confirmation names."""
        note = b"< 1 >(" + string(text) + b" ," + buffer(rtf) + b" ,)"
        self.send_request(self.channel("SyncChannel"), 103, b"< 1 >" + note + b" ,%d ," % task_id)

    def note_confirmation(self):
        """The task id of the answerer's confirmation of a note. The answerer's own work on
        "SyncChannel" may come first (its pickup confirmation, id 11, once the link is up):
        such requests are passed over, as any peer reading the channel would."""
        for _ in range(8):
            text = self.channel("SyncChannel").request()
            items = Items(_Bytes(text))
            kind = items.integer()
            if kind == 11:
                continue
            if kind != 104 or items.version() != 1:
                raise WireError("expected a note's confirmation, got %r" % text)
            return items.integer()
        raise WireError("no note's confirmation among the answerer's requests")

    # ---- Chat -------------------------------------------------------------------------------

    def send_chat_line(self, text, channel_name="Chat"):
        """A chat line (kind 0) on the answerer's chat channel, its text framed by its length."""
        self.send_request(self.channel(channel_name), 1000, b"< 1 >0 ," + string(text) + b" ,")

    def receive_files(self, seconds=TIMEOUT):
        """Takes the files the caller delivers in one batch: the caller asks on
        "SyncChannel" for a receiver on a channel of its own and sends there the batch's
        status, each file's announcement (answered with "send the whole file" when a reply is
        wanted), its data blocks (decompressed when the announcement says so) and its end
        block, which is confirmed; the caller's end of the batch is answered with this end's.
        Returns [(announced full name, with folders, bytes)] in the order the files came."""
        sync = self.channel("SyncChannel")
        while True:  # other requests there are not this peer's business
            items = Items(_Bytes(sync.request_within(seconds)))
            if items.integer() == 101:
                break
        items.version()
        items.integer()
        files_channel = self.channel(items.string().decode("latin-1"))
        received = []
        current = None
        while True:
            text = files_channel.request_within(seconds)
            items = Items(_Bytes(text))
            factory = items.integer()
            items.version()
            if factory == 501:
                kind, reply_wanted, with_folders, compression = (items.integer() for _ in range(4))
                status_start = len(text) - len(items.source.data)
                name = read_file_status(items)
                status = text[status_start:len(text) - len(items.source.data)]
                items.expect(b" ,")
                items.integer()  # the resume check
                read_uint64(items)
                items.expect(b" ,")
                request_id = items.number()
                if reply_wanted:
                    self.send_request_with_id(files_channel, 501, b"< 1 >2 ,0 ,0 ,0 ," + status + b" ,0 ," +
                                              uint64(0) + b" ,", request_id)
                current = [name.decode("latin-1"), bool(with_folders), bytearray(),
                           Lzw() if compression == 1 else None]
            elif factory == 502:
                tag = items.integer()
                data = items.buffer()
                items.expect(b" ,")
                request_id = items.number()
                if current is None:
                    continue
                if tag == 1:
                    current[2] += current[3].decode(data) if current[3] else data
                    continue
                received.append((current[0], current[1], bytes(current[2])))
                current = None
                if tag == COMPLETE:
                    self.send_request_with_id(files_channel, 503, b"< 1 >%d ," % COMPLETE + string("") + b" ,",
                                              request_id)
            elif factory == 500:
                phase = items.integer()
                status = items.integer()
                items.integer()
                read_uint64(items)
                items.expect(b" ,")
                request_id = items.number()
                if phase == 3:
                    self.send_request_with_id(files_channel, 500, b"< 1 >3 ,%d ,0 ," % status + uint64(0) + b" ,",
                                              request_id)
                    return received

    def send_request_with_id(self, channel, factory_id, body, request_id):
        data = b"%d ," % factory_id + body + b"%d)" % request_id + MARKER
        for at in range(0, len(data), MAX_PAYLOAD):
            self.send_packet(channel.number, data[at:at + MAX_PAYLOAD])

    def confirmation(self, channel):
        text = channel.request()
        items = Items(_Bytes(text))
        if items.integer() != 503 or items.version() != 1:
            raise WireError("expected a confirmation, got %r" % text)
        return items.integer()

    def final_status(self, channel):
        text = channel.request()
        items = Items(_Bytes(text))
        if items.integer() != 500 or items.version() != 1 or items.integer() != 3:
            raise WireError("expected the receiver's end, got %r" % text)
        return items.integer()

    def hang_up(self):
        # Shut down first: a close alone waits for the receiving thread's read to return
        # before the other end hears of it.
        try:
            self.telnet.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass  # closed already
        self.telnet.sock.close()

    def reset(self):
        """Ends the call with a reset (RST) instead of a close: the socket lingers for no
        time. The receiving thread is woken first (a read shut down returns at once and sends
        nothing), or the close would wait for its read before the reset could leave."""
        sock = self.telnet.sock
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        try:
            sock.shutdown(socket.SHUT_RD)
        except OSError:
            pass  # closed by the other end already
        if self.receiver:
            self.receiver.join(TIMEOUT)
        sock.close()


def stored_name(announced, with_folders, duplicate_folders=True):
    """Where a received file goes below the receive folder, by the format's rule: the
    announced file name, after the folder part of the announced name (below its drive or its
    share) when the sender sent folders and the receiver duplicates them. A Windows path."""
    path = announced.replace("/", "\\")
    if path.startswith("\\\\"):
        parts = path[2:].split("\\")[2:]  # past the host and the share
    else:
        parts = path.split("\\")
        if parts and len(parts[0]) == 2 and parts[0][1] == ":":
            parts = parts[1:]
    parts = [part for part in parts if part not in ("", ".", "..")]
    if not parts:
        raise WireError("an announced name without a file name: %r" % announced)
    return "\\".join(parts if with_folders and duplicate_folders else parts[-1:])


def read_uint64(items):
    items.expect(b"(")
    high = items.integer()
    low = items.number()
    items.expect(b")")
    return (high << 32) | low


def read_file_status(items):
    """A file status record: three dates, the size, the attributes and the full name; the name."""
    items.expect(b"(")
    for _ in range(3):
        items.expect(b"(")
        items.source.take(19)  # mm/dd/yyyy hh:mm:ss
        items.expect(b") ,")
    read_uint64(items)
    items.expect(b" ,")
    items.integer()
    name = items.string()
    items.expect(b")")
    return name


class Lzw:
    """The decompressing side of the data blocks' compression: LZW codes of 9 to 13 bits,
    least significant bit first; 256 clears the dictionary, 257 ends a block (the rest of its
    byte is padding, and a further block may follow with the dictionary kept); a code not yet
    defined is the previous string and its own first byte."""

    CLEAR, END, FIRST_FREE, WIDEST = 256, 257, 258, 13

    def __init__(self):
        self.bits = self.count = 0
        self.entries = {}
        self.clear()

    def clear(self):
        self.width, self.limit, self.next_code, self.first = 9, 512, self.FIRST_FREE, True
        self.previous, self.byte = None, 0

    def string(self, code):
        out = bytearray()
        while code > 255:
            if code not in self.entries or len(out) > 8192:
                raise WireError("compressed data name code %d, which is not defined" % code)
            prefix, byte = self.entries[code]
            out.append(byte)
            code = prefix
        out.append(code)
        out.reverse()
        return bytes(out)

    def decode(self, data):
        out = bytearray()
        for value in data:
            self.bits |= value << self.count
            self.count += 8
            while self.count >= self.width:
                code = self.bits & ((1 << self.width) - 1)
                self.bits >>= self.width
                self.count -= self.width
                if code == self.CLEAR:
                    self.clear()
                    continue
                if code == self.END:
                    self.bits = self.count = 0
                    self.first = True
                    break
                if code < self.next_code:
                    text = self.string(code)
                elif self.previous is not None:
                    text = self.string(self.previous) + bytes([self.byte])
                else:
                    raise WireError("compressed data begin with an undefined code %d" % code)
                self.byte = text[0]
                out += text
                if not self.first:
                    self.entries[self.next_code] = (self.previous, self.byte)
                    self.next_code += 1
                self.first = False
                self.previous = code
                if self.next_code >= self.limit and self.width < self.WIDEST:
                    self.width += 1
                    self.limit *= 2
        return bytes(out)


class _Listener:
    def __init__(self, peer_class, unique_name, host, port):
        self.peer_class = peer_class
        self.unique_name = unique_name
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.bind((host, port))
        self.sock.listen(1)
        self.port = self.sock.getsockname()[1]

    def answer(self, seconds=TIMEOUT):
        """Takes the next call and runs the answerer's conversations up to a started link."""
        self.sock.settimeout(seconds)
        connection, _ = self.sock.accept()
        peer = self.peer_class(Telnet(connection), self.unique_name, "")
        try:
            peer.answer_handshake()
            peer.answer_authentication()
            peer.offer_no_rendezvous()
            peer.start_link()
        except Exception:
            connection.close()
            raise
        return peer

    def close(self):
        self.sock.close()


class _Bytes:
    """Bytes in hand as a source of items."""

    def __init__(self, data):
        self.data = bytearray(data)

    def take(self, count):
        if len(self.data) < count:
            raise WireError("%d bytes wanted, %r left" % (count, bytes(self.data)))
        data = bytes(self.data[:count])
        del self.data[:count]
        return data

    def peek(self, count):
        return bytes(self.data[:count])
