#!/usr/bin/env python3
"""Chat between two copies of kvplus.exe, each in a Wine prefix of its own.

    two_copies_chat.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

Both copies start with their chat bars' test answers on: the other user's beep is counted
instead of played, and the probe asks each bar for its state and its history pane's RTF. Lines
are typed into the input pane and sent with the bar's command, as a user does.

The caller's copy prints on the tests' file printer (Wine's PostScript driver, each job kept as
a file), installed in its prefix by the probe: the chat history (all of it and a selection) and
the deliveries log, each job read back page by page, its page pictures kept under
artifacts/printing.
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
CHAT_PRINT = 33603
CHAT_PREVIEW = 33604
PRINT_DIALOG = "#32770|Print"
PRINT_SELECTION = 0x421  # the print dialog's "Selection" choice
IDOK = 1
IDCANCEL = 2
LOG_WINDOW = "EventLogger"
LOG_FOCUS_LIST = 40089
FILE_PRINT = 40131
FILE_PRINT_PREVIEW = 40132
PREVIEW_WINDOW = "#32770|Print Preview"
PREVIEW_PAGE_NUMBER = 15440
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


    def print_through_the_dialog(self, copy, start, selection=False):
        """start() asks for a print; the print dialog comes, "Selection" is chosen when asked,
        OK. The job the printer received, its number."""
        before = copy.printed_count()
        start()
        self.assertTrue(copy.window(PRINT_DIALOG, 60), "the print dialog opens; shown: %r" % copy.probe("windows")[1])
        if selection:
            self.assertEqual(0, copy.probe("click", PRINT_DIALOG, str(PRINT_SELECTION))[0])
            self.assertTrue(wait_for(lambda: copy.probe("button-state", PRINT_DIALOG, str(PRINT_SELECTION))[1]
                                     .startswith("1 "), 30), "the selection is chosen")
        self.assertEqual(0, copy.probe("click", PRINT_DIALOG, str(IDOK))[0])
        self.assertTrue(copy.gone(PRINT_DIALOG), "the dialog closes")
        self.assertTrue(wait_for(lambda: copy.printed_count() > before, 60), "the printer received the job")
        return before + 1

    @staticmethod
    def window_title(copy, window_class):
        for line in copy.probe("windows")[1].splitlines():
            name, _, title = line.partition("|")
            if name == window_class:
                return title
        return None

    def expect_standard_page(self, job, page, title):
        """The page's first row is the title (and the time printed at the right), its last
        "Page n"."""
        lines = job.lines(page)
        self.assertTrue(lines and lines[0].startswith(title), "page %d's header: %r" % (page, lines[:2]))
        self.assertEqual("Page %d" % page, lines[-1], "page %d's footer" % page)

    def test_the_history_a_selection_of_it_and_the_deliveries_log_print_page_by_page(self):
        frame = "Kestravon_Entry:Ann"
        self.caller.install_printer()
        answering = self.start_answer_mode()
        calling = self.caller.start(["/eAnn"])
        self.assertTrue(self.caller.window(frame))
        caller = ChatWindow(self.caller, frame)
        self.assertTrue(wait_for(lambda: caller.state_is("open", "0"), 30), caller.state())
        closed = (self.caller.events().count("Connection Closed"), self.answerer.events().count("Connection Closed"))
        answerer = ChatWindow(self.answerer, call_to_chat(self, caller))
        for chat in (caller, answerer):
            self.assertTrue(wait_for(lambda: chat.state_is("open", "1"), 60), chat.state())
        # Seventy short lines, more than a page holds: forty of the caller's, thirty of the
        # answerer's, each side's in one message.
        mine = [b"Line %02d of the plan" % n for n in range(1, 41)]
        theirs = [b"Line %02d of the plan" % n for n in range(41, 71)]
        self.assertTrue(caller.send(b"\r\n".join(mine)))
        self.assertTrue(answerer.send(b"\r\n".join(theirs)))
        expected = history_text([b"\r\n".join(mine), b"\r\n".join(theirs)])
        self.assertTrue(wait_for(lambda: caller.text() == expected, 60), caller.runs())
        lines = [line.decode() for line in mine + theirs]
        window = self.window_title(self.caller, frame)
        self.assertTrue(window, "the entry window has a title")
        title = window + " - Chat History"

        plan_column = None

        def body(job):
            return [line for page in range(1, job.pages + 1) for line in job.lines(page)
                    if line.startswith(("Line ", "plan"))]

        with self.subTest("all of the history"):
            number = self.print_through_the_dialog(
                self.caller, lambda: self.assertTrue(self.caller.post(frame, WM_COMMAND, CHAT_PRINT)))
            job = self.caller.printed(number, "chat-history-all")
            self.assertEqual(2, job.pages, "seventy lines take two pages")
            self.assertEqual(window, job.title, "the job is named after the window printed from")
            for page in (1, 2):
                self.expect_standard_page(job, page, title)
            self.assertEqual(lines, body(job), "every line once, in order, page after page")
            first_of_page_two = [line for line in job.lines(2) if line.startswith("Line ")][0]
            self.assertGreater(lines.index(first_of_page_two), 30, "the first page is full before the second")
            for row in job.rows(1) + job.rows(2):
                if row[0].text != "Line":
                    continue
                red, green, blue = row[0].colour >> 16, (row[0].colour >> 8) & 0xFF, row[0].colour & 0xFF
                if int(row[1].text) <= 40:
                    self.assertTrue(max(red, green, blue) < 0x60, "the caller's own lines in black: %06X"
                                    % row[0].colour)
                else:
                    self.assertTrue(blue > 0x90 and red < 0x60 and green < 0x60,
                                    "the other user's lines in blue: %06X" % row[0].colour)
            plan_column = [row for row in job.rows(1) if [w.text for w in row[:2]] == ["Line", "10"]][0][-1].x

        with self.subTest("a selection"):
            # From "plan" of line 10 to the end of "Line 45": the history holds an empty first
            # line, then each line and its line end (one character each).
            def offset(n):
                return 1 + sum(len(line) + 1 for line in lines[:n - 1])
            start, end = offset(10) + len("Line 10 of the "), offset(45) + len("Line 45")
            self.assertEqual(0, self.caller.probe("chat-select", frame, str(start), str(end))[0])
            number = self.print_through_the_dialog(
                self.caller, lambda: self.assertTrue(self.caller.post(frame, WM_COMMAND, CHAT_PRINT)), selection=True)
            job = self.caller.printed(number, "chat-history-selection")
            self.assertEqual(1, job.pages)
            self.expect_standard_page(job, 1, title)
            self.assertEqual(["plan"] + lines[10:44] + ["Line 45"], body(job),
                             "the selection's lines, what lies outside it left blank")
            plan = [row for row in job.rows(1) if row[0].text == "plan"][0][0]
            if plan_column is not None:
                self.assertAlmostEqual(plan_column, plan.x, delta=1.0, msg="the selection keeps its column")

        self.assertTrue(self.caller.post(frame, pair.DISCONNECT_REQUEST))
        self.expect_closed(closed)
        self.assertTrue(self.answerer.post(answerer.frame, pair.WM_CLOSE))
        self.assertTrue(self.answerer.gone(answerer.frame))
        self.answerer.stop_answer_mode(self, answering, 60)

        with self.subTest("the deliveries log"):
            self.caller.start(["/d"])
            self.assertTrue(self.caller.window(LOG_WINDOW), "the deliveries log opens")
            self.assertTrue(self.caller.post(LOG_WINDOW, WM_COMMAND, LOG_FOCUS_LIST))
            # The window is there a moment before it is shown with its title.
            self.assertTrue(wait_for(lambda: self.window_title(self.caller, LOG_WINDOW) is not None, 30),
                            "the deliveries log is shown: %r" % self.caller.probe("windows")[1])
            log_title = self.window_title(self.caller, LOG_WINDOW)
            number = self.print_through_the_dialog(
                self.caller, lambda: self.assertTrue(self.caller.post(LOG_WINDOW, WM_COMMAND, FILE_PRINT)))
            job = self.caller.printed(number, "deliveries-log")
            self.assertEqual(log_title, job.title, "the job is named after the window printed from")
            self.assertGreaterEqual(job.pages, 1)
            for page in range(1, job.pages + 1):
                self.expect_standard_page(job, page, log_title)
            headings = job.rows(1)[1]
            for left, right in zip(headings, headings[1:]):
                self.assertLess(left.right, right.x, "the column headings stand apart: %r"
                                % [w.text for w in headings])
            printed = "\n".join(line for page in range(1, job.pages + 1) for line in job.lines(page))
            events = self.caller.events()
            for event in ("Connection Opened", "Connection Closed"):
                self.assertEqual(events.count(event), printed.count(event), "a row for each %r: %s" % (event, printed))

            self.assertTrue(self.caller.post(LOG_WINDOW, WM_COMMAND, FILE_PRINT_PREVIEW))
            self.assertTrue(self.caller.window(PREVIEW_WINDOW, 60), "the preview opens")
            self.assertTrue(wait_for(lambda: self.caller.probe("control-text", PREVIEW_WINDOW, str(PREVIEW_PAGE_NUMBER))[1]
                                     .strip() == "Page 1 of %d" % job.pages, 30))
            self.assertTrue(self.caller.post(PREVIEW_WINDOW, WM_COMMAND, IDCANCEL))
            self.assertTrue(self.caller.gone(PREVIEW_WINDOW), "Close ends the preview")
            self.assertTrue(self.caller.post(LOG_WINDOW, pair.WM_CLOSE))
            self.assertTrue(self.caller.gone(LOG_WINDOW))
        self.assertTrue(self.caller.post(frame, pair.WM_CLOSE))
        self.assertEqual(0, program.wait_exit(calling, 30))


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
