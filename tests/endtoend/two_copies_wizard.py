#!/usr/bin/env python3
"""The delivery wizard between two copies of kvplus.exe, each in a Wine prefix of its own.

    two_copies_wizard.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

The caller's user drops files on the file collector of the entry's window ("Bob", entry "Ann");
the delivery wizard opens over them, as the entry's settings ask; the user goes from the files
page to the choices page, chooses "Deliver now" and finishes. The files must arrive in the
answering copy's receive folder byte for byte, leave the caller's queue, and be logged once each
on both sides.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies_notes as notes  # noqa: E402  (reads the same five first arguments)

delivery = notes.delivery
pair = delivery.pair
program = pair.program
ENTRY = delivery.ENTRY
ENTRY_WINDOW = delivery.ENTRY_WINDOW
WIZARD = "title:Kestravon Delivery"
# The wizard's buttons (the sheet's own) and its pages' controls.
WIZARD_NEXT, WIZARD_FINISH = 0x3024, 0x3025
FILES_TOTAL_SIZE = 15639
DELIVER_NOW, QUEUE_FOR_PICKUP = 15621, 15622
PROMPT_COVER_NOTE = 15624
# The entry's delivery settings: the way of delivering.
MODE_DELIVER_NOW, MODE_QUEUE_FOR_PICKUP = 0, 1


class WizardCopies(notes.NoteCopies):
    """The pair of copies, with the caller's delivery wizard driven through the probe."""

    def delivery_mode(self):
        return self.delivery_settings()[2]

    def set_delivery_mode(self, mode):
        """The way of delivering chosen on the entry's Delivery page, read back."""
        self.choose_on_the_delivery_page(notes.QUEUE_FOR_PICKUP_CHOICE if mode == MODE_QUEUE_FOR_PICKUP
                                         else notes.DELIVER_NOW_CHOICE)
        # The entry is stored once its properties sheet has ended, a moment after its window went.
        self.assertTrue(pair.wait_for(lambda: self.delivery_mode() == mode, 30), "stored: %r" % self.delivery_mode())

    def button(self, control):
        """(checked, visible, enabled) of a button of the wizard or its shown page; None while
        there is none."""
        code, text = self.caller.probe("button-state", WIZARD, str(control))
        return tuple(int(v) for v in text.split()) if code == 0 and len(text.split()) == 3 else None

    def await_button(self, control, condition, what, seconds=120):
        self.assertTrue(pair.wait_for(lambda: (lambda s: s is not None and condition(*s))(self.button(control)), seconds),
                        "%s: the wizard's %d is %r; %s" % (what, control, self.button(control), self.state()))

    def total_size(self):
        return self.caller.probe("control-text", WIZARD, str(FILES_TOTAL_SIZE))[1].strip()

    def click(self, control):
        self.assertEqual(0, self.caller.probe("click", WIZARD, str(control))[0], "clicked %d" % control)


class DeliveryWizard(WizardCopies):
    def test_files_chosen_for_delivery_now_in_the_wizard_arrive_byte_for_byte(self):
        names = [("wizard empty.txt", 0), ("wizard letter.txt", 4097), ("wizard parcel.bin", 2 * 1048576 + 3)]
        paths = [self.make_file(name, size, seed) for seed, (name, size) in enumerate(names, 121)]
        answering, calling = self.start_both()
        # The entry delivers by pickup until the user chooses otherwise in the wizard.
        self.set_delivery_mode(MODE_QUEUE_FOR_PICKUP)
        # The files dropped on the collector: the entry's settings ask for the wizard.
        self.drop_on_the_collector(paths)
        self.assertTrue(self.caller.window(WIZARD, 120), "the delivery wizard opens: " + self.state())
        # The files page: the queue's total size in kilobytes (any part of one counted as one),
        # Next offered as the queue holds files.
        total = "{:,}KB".format(sum(size for _, size in names) // 1024 + 1)
        self.assertTrue(pair.wait_for(lambda: self.total_size() == total, 60), (self.total_size(), total))
        self.await_button(WIZARD_NEXT, lambda checked, visible, enabled: visible and enabled, "Next offered")
        self.click(WIZARD_NEXT)
        # The choices page, as the settings left them: by pickup, no cover note asked for.
        self.await_button(DELIVER_NOW, lambda checked, visible, enabled: visible, "the choices page")
        self.assertEqual((1, 1, 1), self.button(QUEUE_FOR_PICKUP))
        self.assertEqual(0, self.button(PROMPT_COVER_NOTE)[0])
        self.click(DELIVER_NOW)
        self.await_button(DELIVER_NOW, lambda checked, visible, enabled: checked, "Deliver now chosen")
        self.assertEqual(0, self.button(QUEUE_FOR_PICKUP)[0])
        self.await_button(WIZARD_FINISH, lambda checked, visible, enabled: visible and enabled, "Finish offered")
        self.click(WIZARD_FINISH)
        self.assertTrue(self.caller.gone(WIZARD, 120), "the wizard closes with Finish")
        delivered = [name for name, _ in names]
        self.expect_delivered(delivered, 300)
        self.assertEqual([], self.queued(), "the caller's queue is empty")
        self.expect_logged_once_each(delivered)
        # The choice is the entry's from now on.
        self.assertEqual(MODE_DELIVER_NOW, self.delivery_mode())
        self.end_both(answering, calling)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
