// The deliveries-log window's strings.
#pragma once

#define IDS_EVENT_LOG_CAPTION 33657  // " Event Log"
#define IDS_EVENT_LOG_TITLE 33658    // "Kestravon+ Deliveries Log"
