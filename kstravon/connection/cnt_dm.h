// Cnt_DM: answer mode's connection manager. It owns the listening connection device (a modem
// line, a TCP/IP socket, or a socket registered on a directory server). When a call is
// accepted it packs the live connection into a hand-off, goes on listening with the same
// socket or a fresh modem object, and runs the answering conversation on a thread of its own,
// which hands the call to the caller's entry window. When listening fails it reports the
// failure to answer mode, which stops listening (deleting this manager), tells the user and, as
// the user answers, listens again.
//
// Threads: answer mode's thread (the device's reports arrive there through the base's window).
#pragma once

#include <afx.h>

#include <functional>

#include "classes/win32/transport/device/connection/cnt.h"
#include "conversations/utl_hand_off.h"

class Cnt_Answer_Mode;
class Cnv_Conversation;
class Cnv_Call_Receiver;
class Gui_Dialog;

class Cnt_DM : public Cnt {
public:
    // Attaches the listening device (owned from now on).
    Cnt_DM(CntBase* device, Cnt_Answer_Mode& answerMode, Cnv_Call_Receiver& receiver);
    ~Cnt_DM() override;

    void OnConnected() override;
    void OnDisconnected(int reason) override;

    // Packs the accepted call of the attached device into a hand-off and has the device
    // listen again: a modem call takes the device object itself (a fresh one with its
    // settings listens in its place), an accepted socket leaves the device, which goes back
    // to listening. Any other device: Exc_Bad_Data.
    Utl_HandOff ProcessHandoff();
    // The last call handed on.
    const Utl_HandOff& GetHandOff() const { return m_handOff; }

    // The message shown when listening failed for that reason (0 for none).
    static UINT ListenFailureString(int reason);
    // What answer mode does when one of its managers reported a failure it asks about (a
    // reason with a message, or the directory registration failed): it stops listening, asks
    // the user and, as the user answers, listens again (with a skipped address server
    // forgotten in the answer settings) or not. Runs on answer mode's thread, never inside a
    // manager's own report: the stop deletes the managers.
    static void AskAfterListenFailure(Cnt_Answer_Mode& answerMode, int reason);

    // Starts the answering conversation of an accepted call on a thread of its own (execute
    // by default); true when it runs. A call whose conversation does not start, or whose
    // start fails, is ended here: a modem call hung up, a socket closed. The setter answers
    // the starter it replaces (tests fail the start).
    using Answer_Starter = std::function<bool(Cnv_Conversation& answer)>;
    static Answer_Starter SetAnswerStarter(Answer_Starter starter);

    // Runs the manager's modal questions (tests answer them); DoModal by default. The setter
    // answers the runner it replaces.
    using Modal_Runner = std::function<INT_PTR(Gui_Dialog& dialog)>;
    static Modal_Runner SetModalRunner(Modal_Runner runner);

private:
    static void AskToListenAgain(Cnt_Answer_Mode& answerMode, const CString& reason);
    static void HandleRegistrationFailure(Cnt_Answer_Mode& answerMode);

    Cnt_Answer_Mode& m_answerMode;
    Cnv_Call_Receiver& m_receiver;
    Utl_HandOff m_handOff;
};
