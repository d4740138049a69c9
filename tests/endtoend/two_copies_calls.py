#!/usr/bin/env python3
"""Calls between two copies of kvplus.exe beyond the first one: between copies that have run
before, authenticated by public keys, the answerer's tray while connected, a calling window
closed at each step of a call, a call nobody answers tried again by its rule, a copy lost in
the middle of a call, the answering side's time limits, and pictures of the calling side (the
entry window connected, the progress while it connects).

    two_copies_calls.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]
"""

import os
import re
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as pair  # noqa: E402  (reads the same five first arguments)

program = pair.program
SECURITY_TABLE_KEY = pair.BASE_KEY + "\\Security Settings Table"
PROVIDER = "Microsoft Enhanced Cryptographic Provider v1.0"
IDYES = 6


def framed(text):
    """A text as the records store it."""
    return "(%d ,0 ,%s)" % (len(text), text)


def write_record(copy, key, text, value="1"):
    """Writes a record's text as the value (the first record of its table by default)."""
    copy.keep_server()
    subprocess.run(["wine", "reg", "add", "HKCU\\" + key, "/v", value, "/t", "REG_BINARY",
                    "/d", (text + "\0").encode("latin-1").hex(), "/f"], env=copy.env, check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def record_text(copy, key):
    values = copy.query(key)
    kind, data = values.get("1", ("", ""))
    return bytes.fromhex(data).rstrip(b"\0").decode("latin-1") if kind == "REG_BINARY" else ""


def answerer_knowing_the_caller(entries, port):
    """The answering copy whose user gave its entry "Bob" the caller's unique name in the
    entry's properties (the page wants an address with it: the caller's, 127.0.0.1)."""
    copy = pair.answering_copy(entries, port)
    try:
        copy.call_by_permanent_address("Bob", None, pair.SETUP_ANSWERS["caller"]["UniqueName"])
    except BaseException:
        copy.remove()
        raise
    return copy


def authenticate_by_public_keys(copy, entry, container):
    """The entry's security settings: public keys, the user's own pair in the container, the other
    person's keys learnt on first contact, everything encrypted."""
    if copy.probe("make-keys", container)[0] != 0:
        raise RuntimeError("no key container %s" % container)
    # password, provider, key name, password through the provider, public keys, encrypt,
    # refuse calls, unique name, simple password, their two keys, keys from a conversation
    write_record(copy, SECURITY_TABLE_KEY + "\\" + entry,
                 "< 2 >(0 ,0 ,) ,%s ,%s ,0 ,1 ,1 ,0 ,0 ,0 ,(0 ,) ,(0 ,) ,1)" % (framed(PROVIDER), framed(container)))


def their_stored_key_length(copy, entry):
    """The length of the other person's exchange key the entry's security settings hold."""
    # The key blobs are raw bytes behind their lengths: the length is read, not the blob.
    m = re.match(r"< 2 >\([^)]*\) ,\([^)]*\) ,\([^)]*\) ,(?:\d ,){6}\((\d+) ,",
                 record_text(copy, SECURITY_TABLE_KEY + "\\" + entry))
    return int(m.group(1)) if m else -1


def stored_permanent_address(copy, entry):
    text = record_text(copy, pair.BASE_KEY + "\\Connect Settings Table\\" + entry)
    m = re.match(r"< 1 >\([^)]*\)< 1 >\d+ ,\(\d+ ,0 ,([^)]*)\)", text)
    return m.group(1) if m else None


class CallingPair(pair.CopiesPair):
    call = pair.Calls.call
    expect_closed = pair.Calls.expect_closed

    def hang_up_and_end_both(self, answering, calling, answering_window):
        closed = (self.caller.events().count("Connection Closed"), self.answerer.events().count("Connection Closed"))
        self.assertTrue(self.caller.post("Kestravon_Entry:Ann", pair.DISCONNECT_REQUEST))
        self.end_both_once_closed(closed, answering, calling, answering_window)

    def end_both_once_closed(self, closed, answering, calling, answering_window):
        """Both logs get the end of the call (beyond the counts in closed); then the calling
        window and the answerer's window of the caller close, and answer mode stops."""
        self.expect_closed(closed)
        self.assertTrue(self.caller.post("Kestravon_Entry:Ann", pair.WM_CLOSE))
        self.assertEqual(0, program.wait_exit(calling, 30))
        # The window answer mode opened for the call goes with the call.
        self.answerer.require_call_window_gone(self, answering_window)
        self.answerer.stop_answer_mode(self, answering, 60)


class CopiesThatRanBefore(CallingPair):
    def test_a_call_between_copies_that_ran_before_reaches_the_other(self):
        # Each copy runs once and ends as a user's would: answer mode's helpers (its entry
        # locator among them) run in both and end with them.
        answering = self.start_answer_mode()
        calling = self.caller.start(["/eAnn"])
        self.assertTrue(self.caller.window("Kestravon_Entry:Ann"))
        self.assertTrue(self.caller.post("Kestravon_Entry:Ann", pair.WM_CLOSE))
        self.assertEqual(0, program.wait_exit(calling, 30))
        self.answerer.stop_answer_mode(self, answering, 30)
        self.caller.stop()
        self.assertEqual("127.0.0.1", stored_permanent_address(self.caller, "Ann"),
                         "the entry keeps the permanent address its user gave it")

        pair.Calls.test_the_caller_dials_the_link_starts_and_either_side_hangs_up(self)


class PublicKeys(CallingPair):
    """Both sides authenticate by public keys, each with the key pair of its own store."""

    @classmethod
    def setUpClass(cls):
        cls.port = pair.free_port_a_user_can_type()
        cls.answerer, cls.caller = pair.make_copies_side_by_side(
            lambda: answerer_knowing_the_caller('1 Bob 0 "the caller"\n', cls.port),
            lambda: pair.calling_copy('1 Ann 0 "the answerer"\n', "Ann", cls.port,
                                      pair.SETUP_ANSWERS["answerer"]["UniqueName"]))
        authenticate_by_public_keys(cls.answerer, "Bob", "kv-two-copies-ann")
        authenticate_by_public_keys(cls.caller, "Ann", "kv-two-copies-bob")

    def test_the_chain_with_public_keys_links_both_sides_and_each_keeps_the_others_key(self):
        answering = self.start_answer_mode()
        calling = self.caller.start(["/eAnn"])
        self.assertTrue(self.caller.window("Kestravon_Entry:Ann"))
        # Both deliveries logs get the connection only once each side's "SyncChannel" is open.
        answering_window = self.call()
        self.assertEqual("Kestravon_Entry:Bob", answering_window, "the answerer knew the caller as Bob")
        self.hang_up_and_end_both(answering, calling, answering_window)
        for copy, entry in ((self.caller, "Ann"), (self.answerer, "Bob")):
            copy.stop()
            self.assertGreater(their_stored_key_length(copy, entry), 0,
                               "%s's entry %s keeps the key learnt on first contact" % (copy.role, entry))


class AnswerersTray(CallingPair):
    WAITING_TIP = "Kestravon+ is waiting for calls"
    CONNECTED_TIP = "Kestravon+ is connected"

    def test_the_answerers_tray_shows_the_connection_while_it_lasts(self):
        tray = pair.Tray(self.answerer)  # there before answer mode puts its icon in
        answering = self.start_answer_mode()
        self.assertTrue(tray.shows(self.WAITING_TIP), tray.describe())
        calling = self.caller.start(["/eAnn"])
        self.assertTrue(self.caller.window("Kestravon_Entry:Ann"))
        answering_window = self.call()
        self.assertTrue(tray.shows(self.CONNECTED_TIP), tray.describe())
        closed = (self.caller.events().count("Connection Closed"), self.answerer.events().count("Connection Closed"))
        self.assertTrue(self.caller.post("Kestravon_Entry:Ann", pair.DISCONNECT_REQUEST))
        self.expect_closed(closed)
        # The one connection gone, the icon is back to waiting (a count left behind would keep
        # it connected).
        self.assertTrue(tray.shows(self.WAITING_TIP), tray.describe())
        self.assertTrue(self.caller.post("Kestravon_Entry:Ann", pair.WM_CLOSE))
        self.assertEqual(0, program.wait_exit(calling, 30))
        # The window answer mode opened for the call goes with the call.
        self.answerer.require_call_window_gone(self, answering_window)
        self.answerer.stop_answer_mode(self, answering, 60)


class ClosedAtEachStep(CallingPair):
    def test_a_calling_window_closed_at_any_step_ends_cleanly(self):
        answering = self.start_answer_mode()
        opened = 0
        steps = [
            ("connecting", lambda: True),
            ("in the conversations", lambda: pair.wait_for(lambda: self.answerer.entry_windows(), 60)),
            ("linked", lambda: pair.wait_for(lambda: self.caller.events().count("Connection Opened") > opened, 120)),
        ]
        for step, reached in steps:
            with self.subTest(closed=step):
                opened = self.caller.events().count("Connection Opened")
                answerer_closed = self.answerer.events().count("Connection Closed")
                calling = self.caller.start(["/eAnn"])
                self.assertTrue(self.caller.window("Kestravon_Entry:Ann"))
                self.assertTrue(self.caller.dial_and_hold("Kestravon_Entry:Ann"))
                self.assertTrue(reached(), "the call reached the step")
                self.assertTrue(self.caller.post("Kestravon_Entry:Ann", pair.WM_CLOSE))
                # Once the line is connected (from the conversations on) the window asks "You are
                # presently connected with Ann. ... Are you sure you want to exit?"; while it still
                # connects it may or may not be.
                code, text = self.caller.probe("message-box", "30000" if step == "linked" else "5000", str(IDYES))
                if step == "linked":
                    self.assertEqual(0, code, "the window asks before it ends a call; the caller's log ends: %r;"
                                     " exceptions logged: %r" % (self.caller.events()[-600:], [
                                         each.exceptions() for each in (self.caller, self.answerer)]))
                if code == 0:
                    self.assertIn("presently connected with Ann", text)
                self.assertEqual(0, program.wait_exit(calling, 60), "the caller ends")
                # The answerer's side of the call ends with it (a linked call is logged closed);
                # then its window of the caller goes with the call. That side may still hold the
                # call a moment after the caller ended (a call handed to its window as the caller
                # went is found dead only by the window's first read): a window closed by hand
                # until then would ask before it ends the call, as it asks its user.
                if step == "linked":
                    self.assertTrue(pair.wait_for(
                        lambda: self.answerer.events().count("Connection Closed") > answerer_closed, 60),
                        "the answerer's side of the call ends with the caller's; its log ends: %r"
                        % self.answerer.events()[-1500:])
                for window in self.answerer.entry_windows():
                    self.answerer.require_call_window_gone(self, window)
                self.assertIsNone(answering.poll(), "the answerer goes on")
                self.assertTrue(pair.wait_for(lambda: self.port in pair.listening_ports()), "and listens")
        self.answerer.stop_answer_mode(self, answering, 60)


PROGRESS = "#32770|Connection Progress"
PROGRESS_LINES = 1230
RETRY_RULES_KEY = pair.BASE_KEY + "\\Connection Retry Settings"
ANSWER_SECURITY_KEY = pair.BASE_KEY + "\\Answer Security Settings"


class Retries(CallingPair):
    def progress_lines(self):
        code, text = self.caller.probe("control-text", PROGRESS, str(PROGRESS_LINES))
        return [line for line in text.replace("\r", "").split("\n") if line.strip()] if code == 0 else []

    def test_a_call_nobody_answers_is_tried_again_by_the_no_answer_rule_then_given_up(self):
        # The no-answer rule of the caller's settings (reason 2): two retries, a second apart.
        write_record(self.caller, RETRY_RULES_KEY, "< 1 >(2 ,2 ,1 ,)", value="2")
        calling = self.caller.start(["/eAnn"])  # nothing listens on the answerer's port
        self.assertTrue(self.caller.window("Kestravon_Entry:Ann"))
        self.assertTrue(self.caller.post("Kestravon_Entry:Ann", pair.CONNECTION_COMMAND, pair.DIAL))
        self.assertTrue(pair.wait_for(lambda: "    No retries remaining" in self.progress_lines(), 90),
                        "the attempts end: %r" % self.progress_lines())
        lines = self.progress_lines()
        refused = "    No answer (They are not waiting for calls)"
        self.assertEqual(3, lines.count(refused), "the call and its two retries: %r" % lines)
        self.assertEqual(["    Retry in 1 seconds, 2 retries remaining", "    Retry in 1 seconds, 1 retry remaining",
                          "    No retries remaining"],
                         [line for line in lines if "etr" in line], lines)
        self.assertEqual(refused, lines[lines.index("    No retries remaining") - 1], "given up after the third")
        self.assertTrue(self.caller.post("Kestravon_Entry:Ann", pair.WM_CLOSE))
        self.assertEqual(0, program.wait_exit(calling, 30))


class LostConnection(CallingPair):
    """One copy vanishes in the middle of a call (its processes killed): the other ends its side
    of the call; with no persistent work queued the caller does not call again."""

    def test_the_other_side_ends_its_call_when_one_copy_is_lost(self):
        for lost in ("answerer", "caller"):
            with self.subTest(lost=lost):
                answering = self.start_answer_mode()
                calling = self.caller.start(["/eAnn"])
                self.assertTrue(self.caller.window("Kestravon_Entry:Ann"))
                closed = (self.caller.events().count("Connection Closed"),
                          self.answerer.events().count("Connection Closed"))
                answering_window = self.call()
                if lost == "answerer":
                    self.answerer.stop()
                    self.assertTrue(pair.wait_for(
                        lambda: self.caller.events().count("Connection Closed") > closed[0], 60))
                    code, text = self.caller.probe("control-text", PROGRESS, str(PROGRESS_LINES))
                    self.assertEqual(0, code)
                    self.assertNotIn("Retry in", text, "a lost call without persistent work is not tried again")
                    self.assertTrue(self.caller.post("Kestravon_Entry:Ann", pair.WM_CLOSE))
                    self.assertEqual(0, program.wait_exit(calling, 30), "the caller ends with its window")
                else:
                    self.caller.stop()
                    self.assertTrue(pair.wait_for(
                        lambda: self.answerer.events().count("Connection Closed") > closed[1], 60))
                    self.assertTrue(self.answerer.listening(), "answer mode goes on listening")
                    self.assertTrue(pair.wait_for(lambda: self.port in pair.listening_ports()))
                    # The window answer mode opened for the call goes with the call.
                    self.answerer.require_call_window_gone(self, answering_window)
                    self.answerer.stop_answer_mode(self, answering, 60)
                self.tearDown()


class TimeLimits(CallingPair):
    """The answering side ends a call by its limits (whole minutes, checked every minute)."""

    def test_the_answering_side_ends_a_call_by_its_total_length_or_its_inactivity(self):
        cases = [
            # (admit new callers, accept calls, inactivity limit on, length limit on, minutes, minutes)
            ("total length", "< 1 >(1 ,1 ,0 ,1 ,1 ,15)", "Total connection time exceeded"),
            ("inactivity", "< 1 >(1 ,1 ,1 ,0 ,30 ,1)", "Connection inactivity time exceeded"),
        ]
        for what, limits, reason in cases:
            with self.subTest(limit=what):
                write_record(self.answerer, ANSWER_SECURITY_KEY, limits)
                # A call with nothing queued either way stays up when the answerer's pickup
                # confirmation comes before the caller asks for its files, and the caller hangs
                # up when it comes after (the pickup held the call until then). Only a call
                # that stays up can show a limit: one the caller ended is made again.
                if not any(self.call_under_limits(reason) for _ in range(3)):
                    self.fail("the caller ended three calls in a row before any limit")

    def call_under_limits(self, reason):
        """One call to the answerer: True when the answerer ended it for the reason; False when
        the caller hung up within seconds, before any limit, and with no reason given. Both
        copies have ended when it returns."""
        answering = self.start_answer_mode()
        calling = self.caller.start(["/eAnn"])
        self.assertTrue(self.caller.window("Kestravon_Entry:Ann"))
        ended = self.answerer.events().count(reason)
        closed = (self.caller.events().count("Connection Closed"),
                  self.answerer.events().count("Connection Closed"))
        answering_window = self.call()
        opened = time.monotonic()

        def gave_reason():
            return self.answerer.events().count(reason) > ended

        def call_over():
            return gave_reason() or self.answerer.events().count("Connection Closed") > closed[1]

        if not pair.wait_for(call_over, 200):
            _, progress = self.answerer.probe("control-text", PROGRESS, str(PROGRESS_LINES))
            self.fail("the answerer's log does not give the reason; its log ends: %r; its progress: %r;"
                      " the caller's log ends: %r; the answerer%s"
                      % (self.answerer.events()[-1500:], progress, self.caller.events()[-1500:],
                         pair.error_output(answering)))
        early = time.monotonic() - opened
        # The reason is logged before the end of the call, though by another thread.
        by_limit = pair.wait_for(gave_reason, 10)
        self.assertTrue(by_limit or early < 40,
                        "the call ended after %.0f s with no reason in the answerer's log, which ends: %r"
                        % (early, self.answerer.events()[-1500:]))
        self.end_both_once_closed(closed, answering, calling, answering_window)
        self.tearDown()
        if not by_limit:
            print("the caller ended the call %.0f s after it opened; calling again" % early)
        return by_limit


class CallerPictures(CallingPair):
    """The calling copy on a virtual screen (Xvfb); the answering one without a screen."""

    def setUp(self):
        if not shutil.which("Xvfb"):
            self.skipTest("Xvfb is not installed")
        pair.use_virtual_screen(self, self.caller)
        self.addCleanup(self.caller.env.__setitem__, "DISPLAY", "")

    def picture(self, class_name, name):
        path = os.path.join(pair.ARTIFACTS, name)
        if os.path.exists(path):
            os.remove(path)
        code, _ = self.caller.probe("picture", class_name, "Z:" + path.replace("/", "\\"))
        self.assertEqual(0, code, "no picture of " + class_name)
        print("picture kept: " + path)

    def test_the_progress_while_connecting_and_the_entry_window_connected(self):
        # Nobody answers yet: the progress shows the refused attempt and the retry to come.
        calling = self.caller.start(["/eAnn"])
        self.assertTrue(self.caller.window("Kestravon_Entry:Ann"))
        self.assertTrue(self.caller.dial_and_hold("Kestravon_Entry:Ann"))
        self.picture(PROGRESS, "kvplus-connection-progress.bmp")
        # Answer mode starts, and the caller dials again (the chat still waiting holds the call
        # once it is linked).
        answering = self.start_answer_mode()
        self.assertTrue(self.caller.post("Kestravon_Entry:Ann", pair.CONNECTION_COMMAND, pair.DIAL))
        self.assertTrue(pair.wait_for(lambda: self.caller.events().count("Connection Opened") > 0, 120),
                        "the second dial reached the answerer")
        self.assertTrue(pair.wait_for(lambda: self.answerer.entry_windows(), 30))
        answering_window = self.answerer.entry_windows()[0]
        self.picture("Kestravon_Entry:Ann", "kvplus-entry-window-connected.bmp")
        self.hang_up_and_end_both(answering, calling, answering_window)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
