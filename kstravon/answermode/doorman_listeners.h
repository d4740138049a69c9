// How answer mode reads its answer settings and makes its listening connections: the
// directory-registering socket of the answer settings, and one modem line each.
#pragma once

#include <windows.h>

class Aps_Connect_Settings;
class CWnd;
class Cnt;
class Cnt_Answer_Mode;
class Cnt_Tapi_Settings;
class Cnv_Call_Receiver;

// The "Answer Settings" record with the user's unique name. Not quiet and answering by modem:
// the modems to wait on are checked with the user (false when none is usable) and the record
// is stored back. A damaged record is logged and what was read is used.
bool Doorman_ReadAnswerSettings(Aps_Connect_Settings& settings, bool quiet, CWnd* parent);
// Answer mode's manager (serving answer mode, handing calls to the receiver) that owns a
// directory-registering socket connection of the settings.
Cnt* Doorman_MakeSocketListener(const Aps_Connect_Settings& settings, Cnt_Answer_Mode& answerMode,
                                Cnv_Call_Receiver& receiver);
// The same owning a modem connection on the line.
Cnt* Doorman_MakeModemListener(const Cnt_Tapi_Settings& line, Cnt_Answer_Mode& answerMode,
                               Cnv_Call_Receiver& receiver);
// The creation tick of the call the manager accepted last (0: none).
DWORD Doorman_HandOffTickOf(Cnt& manager);
// Asks whether the idle dial-up connection may be hung up (it goes by itself after a while);
// true: yes.
bool Doorman_AskToDropDialUp(CWnd* parent);
