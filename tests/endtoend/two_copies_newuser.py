#!/usr/bin/env python3
"""A new user's road from an empty phonebook to a delivered file, between two copies of
kvplus.exe, each in a Wine prefix of its own.

    two_copies_newuser.py PREFIX WINE_ENV_SH KVPLUS_EXE PROBE_EXE ARTIFACTS [unittest arguments]

Ann has never used the program: her phonebook is empty. She is driven through the program's
windows alone (commands, clicks, typed texts and a drag of files, through the probe): the
phonebook tells her how to begin; she gives the port Bob's PC answers on in the properties for
new entries, makes an entry for Bob with the new-entry wizard (his unique name and address),
reads the box about her first entry, and drops two files on Bob's entry in the phonebook. Bob's
copy waits for calls (set up as the other tests set up the answering copy). The files must
arrive in Bob's receive folder byte for byte and be logged on both sides. Ann's copy runs on a
virtual screen (Xvfb) when there is one, and the pictures of the phonebook in its three views,
the wizard's pages and the boxes are kept in the artifacts folder.
"""

import hashlib
import os
import random
import re
import shutil
import sys
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import two_copies as pair  # noqa: E402  (reads the same five first arguments)

program = pair.program
WM_COMMAND = 0x111
IDOK = 1
PSM_SETCURSEL = 0x465

# The two people, as the installer leaves their answers: both answer by TCP/IP on the network.
pair.SETUP_ANSWERS.update({
    "ann": {"Name": "Ann Newcomer", "UniqueName": "ann.newcomer", "AnswerType": "B", "AnswerHow": "C", "ILS": "",
            "AddNewCallers": "A"},
    "bob": {"Name": "Bob Answers", "UniqueName": "bob.answers", "AnswerType": "B", "AnswerHow": "C", "ILS": "",
            "AddNewCallers": "A"},
})
ENTRY = "Bob"

# The phonebook, its commands and the views of its list.
PHONEBOOK = "KestravonPhonebookFrameClass"
NEW_ENTRY, NEW_ENTRY_DEFAULTS = 33680, 40034
# The last is details: the files are dropped on Bob's row there.
VIEWS = (("list", 15201, "list"), ("large-icons", 15244, "icon"), ("details", 15202, "report"))
HOW_TO_BEGIN = "title:How to Begin"
FIRST_ENTRY_BOX = "title:Your First Entry"

# The properties for new entries: their "Address and Phone" page (the second) and its advanced
# dialog, which holds the TCP port.
NEW_ENTRY_PROPERTIES = "title:Properties for New Entries"
ADDRESS_PAGE_INDEX = 1
ADVANCED_ADDRESS = 15024
ADVANCED_DIALOG = "title:Advanced Address and Phone Setup"
TCP_PORT = 15338

# The new-entry wizard: its pages (by their captions), the sheet's buttons, each page's controls.
WIZARD_PAGES = {"choice": "#32770|New Entry", "unique name": "#32770|The Other Person's Unique Name",
                "how to connect": "#32770|How to Connect", "address": "#32770|Internet or Intranet",
                "name": "#32770|New Entry Name and Icon"}
WIZARD_NEXT, WIZARD_FINISH = 0x3024, 0x3025
ADD_NEW_ENTRY, HELP_SOMEONE = 15148, 15149
WHAT_IS_AN_ENTRY, HOW_TO_HELP = 15355, 15475
THEIR_UNIQUE_NAME, UNIQUE_NAME = 15194, 15388
BY_INTERNET = 15184
PERMANENT_ADDRESS, ADDRESS = 15227, 15228
ENTRY_NAME = 577

# The delivery wizard the entry's window opens for the files dropped on the entry.
DELIVERY_WIZARD = "title:Kestravon Delivery"
DELIVER_NOW = 15621

OUTBOX = r"C:\outbox"
RECEIVE_FOLDER = r"C:\Kestravon Deliveries"


def hexed(text):
    return text.encode("latin-1").hex()


class NewUser(unittest.TestCase):
    def setUp(self):
        self.port = pair.free_port_a_user_can_type()
        # The two prefixes are made side by side: each is a Wine prefix of its own, and making
        # one mostly waits for its own server.
        made = {}

        def make_bob():
            try:
                bob = made["bob"] = pair.Copy("bob")
                bob.set_answer_port(self.port)
            except BaseException as e:  # handed to the test's thread below
                made["failure"] = e

        bob_maker = threading.Thread(target=make_bob)
        bob_maker.start()
        try:
            self.ann = pair.Copy("ann")
            self.addCleanup(self.ann.remove)
            self.pictures = shutil.which("Xvfb") is not None
            if self.pictures:
                pair.use_virtual_screen(self, self.ann)
        finally:
            bob_maker.join()
            if "bob" in made:
                self.addCleanup(made["bob"].remove)
        if "failure" in made:
            raise made["failure"]
        self.bob = made["bob"]
        self.sent = {}

    # ---- Ann's windows --------------------------------------------------------------------

    def picture(self, window, name):
        if not self.pictures:
            return
        self.assertIsNotNone(pair.take_picture(self.ann, window, "kvplus-newuser-" + name + ".bmp"),
                             "a picture of " + window)

    def shows(self, window, seconds=60):
        self.assertTrue(self.ann.window(window, seconds), "%s is shown; boxes: %r" % (window, self.boxes()))

    def boxes(self):
        """The windows Ann's copy shows, and the message boxes among them (answered with OK to
        read them), for a failure."""
        return self.ann.probe("windows")[1] + self.ann.probe("message-box", "500")[1]

    def click(self, window, control):
        self.assertEqual(0, self.ann.probe("click", window, str(control))[0], "%s: clicked %d" % (window, control))

    def type_into(self, window, control, text):
        self.assertEqual(0, self.ann.probe("set-text", window, str(control), hexed(text))[0],
                         "%s: %r typed into %d" % (window, text, control))

    def command(self, window, command):
        self.assertTrue(self.ann.post(window, WM_COMMAND, command), "%s: command %d" % (window, command))

    def button(self, window, control):
        """(checked, visible, enabled), or None while the control is not there."""
        code, text = self.ann.probe("button-state", window, str(control))
        return tuple(int(v) for v in text.split()) if code == 0 and len(text.split()) == 3 else None

    def await_button(self, window, control, what, condition=lambda checked, visible, enabled: visible):
        ok = pair.wait_for(lambda: (lambda s: s is not None and condition(*s))(self.button(window, control)), 60)
        self.assertTrue(ok, "%s: %d is %r; boxes: %r" % (what, control, self.button(window, control), self.boxes()))

    def close_box(self, window):
        self.click(window, IDOK)
        self.assertTrue(self.ann.gone(window), "%s closes with OK; shown: %r" % (window, self.boxes()))

    def next_page(self, page):
        self.await_button(page, WIZARD_NEXT, page + ": Next offered", lambda c, visible, enabled: visible and enabled)
        self.click(page, WIZARD_NEXT)

    # ---- Files ------------------------------------------------------------------------------

    def make_file(self, name, size, seed):
        folder = self.ann.unix(OUTBOX)
        os.makedirs(folder, exist_ok=True)
        data = random.Random(seed).randbytes(size)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        self.sent[name] = hashlib.sha256(data).hexdigest()
        return OUTBOX + "\\" + name

    def received(self, name):
        path = os.path.join(self.bob.unix(RECEIVE_FOLDER), name)
        if not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return hashlib.sha256(f.read()).hexdigest()

    # ---- Her steps ---------------------------------------------------------------------------

    def make_entry_for_bob(self):
        """Bob's entry, made in Ann's phonebook as she makes it: his port in the properties for
        new entries, then the new-entry wizard (with the boxes of its two questions)."""
        # Bob's PC answers on a port of its own: Ann gives it to the properties every new entry
        # starts from (the address page's advanced settings).
        self.command(PHONEBOOK, NEW_ENTRY_DEFAULTS)
        self.shows(NEW_ENTRY_PROPERTIES)
        self.assertEqual(0, self.ann.probe("send", NEW_ENTRY_PROPERTIES, str(PSM_SETCURSEL), str(ADDRESS_PAGE_INDEX))[0])
        self.await_button(NEW_ENTRY_PROPERTIES, ADVANCED_ADDRESS, "the address page")
        self.click(NEW_ENTRY_PROPERTIES, ADVANCED_ADDRESS)
        self.shows(ADVANCED_DIALOG)
        self.type_into(ADVANCED_DIALOG, TCP_PORT, str(self.port))
        self.close_box(ADVANCED_DIALOG)
        self.close_box(NEW_ENTRY_PROPERTIES)

        # The new-entry wizard: add a new entry (the boxes its two questions open first). The
        # wizard's window bears the caption of the page it shows.
        self.command(PHONEBOOK, NEW_ENTRY)
        page = WIZARD_PAGES["choice"]
        self.shows(page)
        self.await_button(page, ADD_NEW_ENTRY, "the first page", lambda checked, visible, enabled: visible and checked)
        self.assertEqual(0, self.button(page, HELP_SOMEONE)[0])
        self.picture(page, "wizard-1-choice")
        for control, box in ((WHAT_IS_AN_ENTRY, "title:What is a Kestravon Entry?"),
                             (HOW_TO_HELP, "title:How Can I Help Someone Else?")):
            self.click(page, control)
            self.shows(box, 30)
            self.picture(box, "wizard-" + str(control))
            self.close_box(box)
        self.next_page(page)

        # Bob's unique name.
        page = WIZARD_PAGES["unique name"]
        self.shows(page)
        self.await_button(page, THEIR_UNIQUE_NAME, page, lambda checked, visible, enabled: visible and checked)
        self.type_into(page, UNIQUE_NAME, pair.SETUP_ANSWERS["bob"]["UniqueName"])
        self.picture(page, "wizard-2-unique-name")
        self.next_page(page)

        # Through the Internet or an intranet, to Bob's permanent address.
        page = WIZARD_PAGES["how to connect"]
        self.shows(page)
        self.await_button(page, BY_INTERNET, page, lambda checked, visible, enabled: visible and checked)
        self.picture(page, "wizard-3-how-to-connect")
        self.next_page(page)
        page = WIZARD_PAGES["address"]
        self.shows(page)
        self.await_button(page, PERMANENT_ADDRESS, page, lambda checked, visible, enabled: visible and checked)
        self.type_into(page, ADDRESS, "127.0.0.1")
        self.picture(page, "wizard-4-address")
        self.next_page(page)

        # The entry's name; Finish waits for one.
        page = WIZARD_PAGES["name"]
        self.shows(page)
        self.await_button(page, WIZARD_FINISH, "the name page: Finish shown, not offered without a name",
                          lambda checked, visible, enabled: visible and not enabled)
        self.type_into(page, ENTRY_NAME, ENTRY)
        self.await_button(page, WIZARD_FINISH, "Finish offered", lambda checked, visible, enabled: visible and enabled)
        self.picture(page, "wizard-5-name")
        self.click(page, WIZARD_FINISH)
        self.assertTrue(self.ann.gone(page), "the wizard closes with Finish")

        # Her first entry: the box about it.
        self.shows(FIRST_ENTRY_BOX)
        self.picture(FIRST_ENTRY_BOX, "first-entry")
        self.close_box(FIRST_ENTRY_BOX)

    def deliver_now_in_the_wizard(self):
        """The files dropped on Bob's entry: the entry's window opens with the delivery wizard
        over the queued files, as a new entry's delivery settings ask; Ann delivers them now."""
        self.shows(DELIVERY_WIZARD, 90)
        self.next_page(DELIVERY_WIZARD)
        self.await_button(DELIVERY_WIZARD, DELIVER_NOW, "the delivery's choices page")
        self.click(DELIVERY_WIZARD, DELIVER_NOW)
        self.await_button(DELIVERY_WIZARD, DELIVER_NOW, "Deliver now chosen", lambda checked, visible, enabled: checked)
        self.picture(DELIVERY_WIZARD, "delivery-wizard")
        self.await_button(DELIVERY_WIZARD, WIZARD_FINISH, "Finish offered",
                          lambda checked, visible, enabled: visible and enabled)
        self.click(DELIVERY_WIZARD, WIZARD_FINISH)
        self.assertTrue(self.ann.gone(DELIVERY_WIZARD), "the delivery wizard closes with Finish")

    # ---- The road -----------------------------------------------------------------------------

    def test_a_new_user_makes_an_entry_and_delivers_files_dropped_on_it(self):
        answering = self.bob.start(["/a"])
        self.ann.start(["/b"])

        # The empty phonebook says how to begin.
        self.shows(HOW_TO_BEGIN)
        self.picture(HOW_TO_BEGIN, "how-to-begin")
        self.close_box(HOW_TO_BEGIN)

        self.make_entry_for_bob()

        # The entry as stored calls Bob's address on his port.
        connect = self.ann.query(program.BASE_KEY + "\\Connect Settings Table\\" + ENTRY)
        records = [bytes.fromhex(data).decode("latin-1") for kind, data in connect.values() if kind == "REG_BINARY"]
        self.assertEqual(1, len(records), connect)
        self.assertRegex(records[0], r"^< 1 >\(1 ,1 ,.*\)< 1 >%d ,\(9 ,0 ,127\.0\.0\.1\)< 1 >\(11 ,0 ,bob\.answers\)"
                         % self.port)

        # The phonebook in its three views, Bob's entry in each.
        for name, view, style in VIEWS:
            self.command(PHONEBOOK, view)
            self.assertTrue(pair.wait_for(lambda: self.ann.probe("list-view", PHONEBOOK)[1].strip() == style, 30),
                            "the phonebook's list shows %s: %r" % (name, self.ann.probe("list-view", PHONEBOOK)))
            self.picture(PHONEBOOK, "phonebook-" + name)

        # Bob waits for calls.
        self.assertTrue(self.bob.window(pair.DOORMAN), "Bob's answer mode")
        self.assertTrue(pair.wait_for(lambda: self.port in pair.listening_ports(), 60), "Bob's copy listens")

        # Two files dropped on Bob's row in the details view are queued and delivered to him.
        files = [("letter to bob.txt", 5000), ("parcel.bin", 300 * 1024 + 7)]
        paths = [self.make_file(name, size, seed) for seed, (name, size) in enumerate(files, 7)]
        code, said = self.ann.probe("drop", PHONEBOOK, "0", *paths)
        self.assertEqual(0, code, "the files were dropped on the entry: %r; boxes: %r" % (said, self.boxes()))
        self.deliver_now_in_the_wizard()
        names = [name for name, _ in files]
        delivered = pair.wait_for(lambda: all(self.received(n) == self.sent[n] for n in names), 120)
        self.assertTrue(delivered, "delivered byte for byte: %r; Ann's log: %r; Bob's log: %r; boxes: %r" % (
            {n: self.received(n) for n in names}, self.ann.events()[-2000:], self.bob.events()[-2000:], self.boxes()))
        for side, copy in (("Ann", self.ann), ("Bob", self.bob)):
            for name in names:
                self.assertTrue(pair.wait_for(lambda: name in copy.events(), 60), "%s's log names %s" % (side, name))
        self.assertIsNone(answering.poll(), "Bob's copy goes on waiting for calls")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
