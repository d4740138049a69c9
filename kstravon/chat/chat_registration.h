// The chat requests, registered while the program starts.
#pragma once

// Request_Chat (1000, accepted from peers) and Request_Task_Chat (5, a local task).
void Chat_RegisterRequests();
