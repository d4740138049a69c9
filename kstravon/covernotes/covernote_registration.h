// Registers the cover-note requests with the request factory: the task request (6) as a local
// task, the note (103) and its confirmation (104) as requests a peer may send.
#pragma once

void CoverNotes_RegisterRequests();
