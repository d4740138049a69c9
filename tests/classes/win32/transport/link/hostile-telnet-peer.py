#!/usr/bin/env python3
"""A hostile peer for the link's telnet connection: it connects to 127.0.0.1:PORT and sends
telnet commands and nothing else, without end, until the connection breaks or SECONDS pass.

    hostile-telnet-peer.py PORT MODE SECONDS

MODE "commands": a DO BINARY first (so the other end can see the flood began), then only
commands that are owed no answer; what comes back is read and thrown away.
MODE "options": option requests whose state changes every time, so each one is owed an
answer, always whole, and nothing is ever read.
The tests run under Wine, which does not wait for this program: it ends by itself.
"""
import signal
import socket
import sys
import time

IAC, DONT, DO, WONT, WILL, NOP = 0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xF1


def main():
    port, mode, seconds = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])
    if mode == "commands":
        first = bytes([IAC, DO, 0])
        pattern = bytes([IAC, NOP, IAC, WONT, 5, IAC, DONT, 7]) * 512
    elif mode == "options":
        first = b""
        pattern = b"".join(bytes([IAC, WILL, o, IAC, WONT, o, IAC, DO, o, IAC, DONT, o]) for o in range(256))
    else:
        sys.exit("unknown mode " + mode)
    end = time.monotonic() + seconds
    # Gone after SECONDS whatever it is waiting for.
    signal.alarm(int(seconds) + 1)
    with socket.create_connection(("127.0.0.1", port), timeout=seconds) as peer:
        if mode == "options":
            # Small buffers: the other end's answers back up at once.
            peer.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            # Whole requests only, however long the other end takes to read them: a request cut
            # by a send that timed out would turn into data bytes when the next one starts.
            peer.settimeout(None)
            while time.monotonic() < end:
                try:
                    peer.sendall(pattern)
                except OSError:
                    return 0
            return 0
        peer.settimeout(0.2)
        peer.sendall(first)
        while time.monotonic() < end:
            try:
                peer.send(pattern)
            except socket.timeout:
                pass
            except OSError:
                return 0
            if mode == "commands":
                peer.setblocking(False)
                try:
                    if peer.recv(65536) == b"":
                        return 0
                except BlockingIOError:
                    pass
                except OSError:
                    return 0
                peer.settimeout(0.2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
