// The factory ids of the request classes: the number by which the receiving PC rebuilds a
// request read from a link channel, and by which the local task queue knows it. The ids are
// part of the wire form and never change.
#pragma once

namespace Request_Id {

enum : int {
    // Tasks that run on the local PC only.
    ConnectNow = 1,
    DeliveryDeadline = 2,
    FilePickupNotify = 3,
    PickupQueuedFiles = 4,
    TaskChat = 5,
    TaskCoverNote = 6,
    FileSendCommit = 7,
    FileSendStart = 8,
    SendQueuedFiles = 10,
    // Requests that travel between the PCs on a link channel.
    PickupFilesConfirmation = 11,
    LinkFail = 100,
    SyncTransfer = 101,
    LinkCoverNote = 103,
    LinkCoverNoteConfirm = 104,
    FileExchangeStatus = 500,
    FileExchangeFile = 501,
    FileExchangeData = 502,
    FileExchangeConfirmation = 503,
    Chat = 1000,
};

// Every id above, for the checks that walk the table.
constexpr int kAll[] = {
    ConnectNow,       DeliveryDeadline, FilePickupNotify, PickupQueuedFiles,       TaskChat,       TaskCoverNote,
    FileSendCommit,   FileSendStart,    SendQueuedFiles,         PickupFilesConfirmation,
    LinkFail,         SyncTransfer,     LinkCoverNote,           LinkCoverNoteConfirm,
    FileExchangeStatus, FileExchangeFile, FileExchangeData, FileExchangeConfirmation,
    Chat,
};

}  // namespace Request_Id
