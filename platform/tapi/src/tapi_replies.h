// The variably sized structures the layer fills for its callers (tapi_var_reply.h says how
// sizes are honoured).
#pragma once

#include "tapi_layer.h"

namespace kvtapi {

struct Call;
struct Line_Config;
class Modem;
struct Translation;

LONG ReplyDevCaps(const Line_Config& line, DWORD device, LINEDEVCAPS* caps);
LONG ReplyLineDevStatus(DWORD device, LINEDEVSTATUS* status);
LONG ReplyCallInfo(const Call& call, HLINE line, LINECALLINFO* info);
// "comm/datamodem": a duplicate of the port handle followed by the line's name; "comm":
// the port's name. The handle is duplicated only when the caller's structure holds it.
LONG ReplyDeviceId(Modem& modem, const char* deviceClass, VARSTRING* id);
LONG ReplyTranslateCaps(LINETRANSLATECAPS* caps);
LONG ReplyCountryList(DWORD countryId, LINECOUNTRYLIST* list);
LONG ReplyTranslateOutput(const Translation& translation, LINETRANSLATEOUTPUT* output);

}  // namespace kvtapi
