// What the program gives the entries' connection managers: the dialog in which the user
// completes connect settings that lack what a call needs, and the time the files queued for
// the other person would take to send (the rendezvous weighs it against its threshold). The
// program's start installs them once (Cnt_KV_InstallProgramHooks).
#pragma once

#include <windows.h>

#include <afx.h>
#include <afxdisp.h>

class Aps_Connect_Settings;

// Shows the entry's "Address and Phone" dialog over the parent; on OK a call that may go by
// modem (connection type 2, or 3 while no dial-up connection is up) settles the modem to call
// with. True when both were confirmed: the settings then hold the edits; otherwise they are
// as they were.
bool Cnt_CompleteConnectSettings(const CString& entryName, Aps_Connect_Settings& settings, HWND parent);

// The time the files waiting in the entry's send queue take at the entry's measured rate
// (whole seconds, rounded up); zero with an empty queue, no rate known, or a name no queue
// file can be made of.
COleDateTimeSpan Cnt_EstimateQueueTime(const CString& entryName);

void Cnt_KV_InstallProgramHooks();
