#!/usr/bin/env python3
"""Chat between two copies of kvplus.exe, each in a Wine prefix of its own.

    two_copies_chat.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

Both copies start with their chat bars' test answers on: the other user's beep is counted
instead of played, and the probe asks each bar for its state and its history pane's RTF. Lines
are typed into the input pane and sent with the bar's command, as a user does.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as pair  # noqa: E402  (reads the same five first arguments)

program = pair.program
wait_for = pair.wait_for

TEST_ANSWERS = {"KESTRAVON_CHAT_TEST_ANSWERS": "1"}
WM_COMMAND = 0x111
CHAT_SEND = 33601
CHAT_BEEP = 33633
IDYES = 6
IDNO = 7
NOT_CONNECTED = "You are not currently connected."
# The two users' fonts as they are by default: the user's own lines black, the other's blue.
MINE = 0x000000
THEIRS = 0xFF0000


def hard_lines():
    """Lines that once broke a chat channel: quotes, the link's resync marker, 0xFF alone, line
    breaks of each kind, text that looks like a request's fields, and 2,000 characters."""
    marker = b"\x01\x02\x03Resync\xff\xfe\xfd"
    long_line = (b'a "quoted" word ,) ' * 200)[:2000]
    return [b'say "hi" to "them"', b"before " + marker + b" after", b"\xff", b"one\r\ntwo\rthree\nfour",
            b"(5 ,0 ,fake) ,123)", long_line]


def history_text(lines):
    """What the history holds for lines shown one after the other: each starts a new line, and
    CR, LF and CR LF inside a line are each one line break."""
    text = b""
    for line in lines:
        text += b"\n" + line.replace(b"\r\n", b"\n").replace(b"\r", b"\n")
    return text


def merged(runs):
    """Runs next to each other in one colour are one run."""
    result = []
    for colour, text in runs:
        if result and result[-1][0] == colour:
            result[-1] = (colour, result[-1][1] + text)
        else:
            result.append((colour, text))
    return result


class ChatWindow:
    """The chat bar of one copy's entry window, reached through the probe."""

    def __init__(self, copy, frame_class):
        self.copy = copy
        self.frame = frame_class

    def state(self):
        code, text = self.copy.probe("chat-state", self.frame)
        if code != 0:
            return {}
        return dict(line.split(" ", 1) for line in text.splitlines() if " " in line)

    def state_is(self, name, value):
        return self.state().get(name) == value

    def runs(self):
        """The history's runs (colour, bytes), merged; None when the bar did not answer."""
        code, text = self.copy.probe("chat-history", self.frame)
        if code != 0:
            return None
        runs = []
        for line in text.splitlines():
            colour, _, data = line.partition(" ")
            runs.append((int(colour, 16), bytes.fromhex(data)))
        runs = merged(runs)
        # The document's own end of paragraph closes every history.
        if runs and runs[-1][1].endswith(b"\n"):
            runs[-1] = (runs[-1][0], runs[-1][1][:-1])
        return [run for run in runs if run[1]]

    def text(self):
        return b"".join(text for _, text in self.runs() or [])

    def type(self, line):
        return self.copy.probe("chat-type", self.frame, line.hex().upper())[0] == 0

    def send(self, line):
        """Types the line and sends it, waiting until the window has handled the command."""
        return self.type(line) and self.copy.probe("send", self.frame, str(WM_COMMAND), str(CHAT_SEND))[0] == 0

    def beep(self):
        return self.copy.probe("send", self.frame, str(WM_COMMAND), str(CHAT_BEEP))[0] == 0


def call_to_chat(test, chat):
    """The caller's user opens the chat while not connected and agrees to connect, as a user who
    wants to chat does: the chat task dials and holds the call, which the pickup of a plain dial
    lets go once the other side has sent what it had. The answerer's window of the caller's
    entry."""
    def dial():
        test.assertTrue(chat.copy.post(chat.frame, WM_COMMAND, CHAT_BEEP))
        code, box = chat.copy.probe("close-box", "30000", str(IDYES))
        test.assertEqual(0, code, "a box asks")
        test.assertIn(NOT_CONNECTED, box)
    return pair.Calls.await_call(test, dial)


class Chat(pair.CopiesPair):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        for copy in (cls.answerer, cls.caller):
            copy.env.update(TEST_ANSWERS)


    def expect_closed(self, closed):
        return pair.Calls.expect_closed(self, closed)

    def expect_not_sent(self, chat, line):
        """The line typed while not connected: the user is asked whether to connect (No), the
        history is as it was and the line stays in the input pane."""
        before = chat.runs()
        self.assertIsNotNone(before, "the chat bar answers")
        self.assertTrue(chat.type(line))
        self.assertTrue(chat.copy.post(chat.frame, WM_COMMAND, CHAT_SEND))
        code, box = chat.copy.probe("close-box", "30000", str(IDNO))
        self.assertEqual(0, code, "a box asks")
        self.assertIn(NOT_CONNECTED, box)
        self.assertTrue(wait_for(lambda: chat.state_is("input", line.hex().upper()), 30), chat.state())
        self.assertEqual(before, chat.runs(), "nothing is shown as sent")

    def test_lines_cross_both_ways_in_their_formats_and_the_opening_beeps_on_the_other_side(self):
        answering = self.start_answer_mode()
        calling = self.caller.start(["/eAnn"])
        self.assertTrue(self.caller.window("Kestravon_Entry:Ann"))
        caller = ChatWindow(self.caller, "Kestravon_Entry:Ann")
        self.assertTrue(wait_for(lambda: caller.state_is("open", "0"), 30), caller.state())

        with self.subTest("a line typed before the call"):
            self.expect_not_sent(caller, b"typed too soon")

        closed = (self.caller.events().count("Connection Closed"), self.answerer.events().count("Connection Closed"))
        answerer = ChatWindow(self.answerer, call_to_chat(self, caller))
        for chat in (caller, answerer):
            self.assertTrue(wait_for(lambda: chat.state_is("open", "1") and chat.state_is("connected", "1"), 60),
                            "the chat task is open on %s's link: %r; the logs' ends: caller %r, answerer %r"
                            % (chat.frame, chat.state(), self.caller.events()[-1500:],
                               self.answerer.events()[-1500:]))
            self.assertEqual(b"", chat.text(), "nothing shown yet")

        lines = hard_lines()
        expected = history_text(lines)
        with self.subTest("the caller opened the chat and sends"):
            # The beep that made the call is heard once the chat is open on both sides.
            self.assertTrue(wait_for(lambda: answerer.state_is("beeps", "1"), 60), answerer.state())
            state = answerer.state()
            self.assertEqual("1", state.get("glows"), "the caption glowed with the beep: %r" % state)
            self.assertTrue(wait_for(lambda: answerer.state_is("glowing", "0"), 30), "and stops glowing")
            self.assertEqual("0", caller.state().get("beeps"), "one's own opening is not heard")
            for line in lines:
                self.assertTrue(caller.send(line))
            self.assertEqual([(MINE, expected)], caller.runs(), "each line shown as sent, in the caller's font")
            self.assertTrue(wait_for(lambda: len(answerer.text()) >= len(expected), 120), answerer.runs())
            self.assertEqual([(THEIRS, expected)], answerer.runs(), "arrived exactly, in the other user's font")
            self.assertEqual("", caller.state().get("input"), "the input pane is cleared once sent")

        with self.subTest("the answerer opens the chat and sends back"):
            self.assertTrue(answerer.beep())
            self.assertTrue(wait_for(lambda: caller.state_is("beeps", "1"), 60), caller.state())
            self.assertEqual("1", caller.state().get("glows"))
            for line in lines:
                self.assertTrue(answerer.send(line))
            self.assertEqual([(THEIRS, expected), (MINE, expected)], answerer.runs())
            self.assertTrue(wait_for(lambda: len(caller.text()) >= 2 * len(expected), 120), caller.runs())
            self.assertEqual([(MINE, expected), (THEIRS, expected)], caller.runs())

        self.assertTrue(self.caller.post("Kestravon_Entry:Ann", pair.DISCONNECT_REQUEST))
        self.expect_closed(closed)
        for chat in (caller, answerer):
            self.assertTrue(wait_for(lambda: chat.state_is("open", "0"), 60), "the chat task closed with the link")
        with self.subTest("a line typed after the call"):
            self.expect_not_sent(caller, b"typed too late")

        self.assertTrue(self.caller.post("Kestravon_Entry:Ann", pair.WM_CLOSE))
        self.assertEqual(0, program.wait_exit(calling, 30))
        self.assertTrue(self.answerer.post(answerer.frame, pair.WM_CLOSE))
        self.assertTrue(self.answerer.gone(answerer.frame))
        self.answerer.stop_answer_mode(self, answering, 60)



class ChatPicture(pair.CopiesPair):
    """The caller's entry window in the middle of a chat, on a virtual screen (Xvfb)."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        for copy in (cls.answerer, cls.caller):
            copy.env.update(TEST_ANSWERS)
        cls.xvfb = pair.on_virtual_screen(cls.caller)

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        if cls.xvfb:
            cls.xvfb.kill()
            cls.xvfb.wait()

    def test_the_entry_window_with_a_chat_under_way(self):
        if not self.xvfb:
            self.skipTest("no virtual screen (Xvfb)")
        self.start_answer_mode()
        self.caller.start(["/eAnn"])
        self.assertTrue(self.caller.window("Kestravon_Entry:Ann"))
        caller = ChatWindow(self.caller, "Kestravon_Entry:Ann")
        answerer = ChatWindow(self.answerer, call_to_chat(self, caller))
        for chat in (caller, answerer):
            self.assertTrue(wait_for(lambda: chat.state_is("open", "1"), 60), chat.state())
        conversation = [(caller, b"Hi Ann, are the plans for Saturday still on?"),
                        (answerer, b"Yes! I'm sending you the map in a minute."),
                        (caller, b"Great, thanks. The photos from last time are on their way too."),
                        (answerer, b"Got them - they look wonderful.")]
        sent = b""
        for chat, line in conversation:
            self.assertTrue(chat.send(line))
            sent += b"\n" + line
            self.assertTrue(wait_for(lambda: caller.text() == sent, 60), caller.runs())
        self.assertTrue(caller.type(b"See you then"))
        # Both copies end with the case (tearDown).
        self.assertIsNotNone(pair.take_picture(self.caller, "Kestravon_Entry:Ann", "kvplus-entry-window-chat.bmp"))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
