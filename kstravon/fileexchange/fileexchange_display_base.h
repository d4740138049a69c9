// FileExchange_Display_Base: what a file task reports to whoever shows its progress. Every
// operation of the base does nothing (a task without a window, and the tests' recorders,
// start from it); the progress window's display fills them in.
//
// SetProgress's six figures, in this order: bytes of the current file moved in this exchange,
// bytes of the current file counted as done without being moved (where a resume began), the
// current file's size, bytes of the earlier files moved, bytes of the earlier files counted as
// done without being moved, the size of the whole batch. All 64-bit: files above 4 GB show
// true figures. With `atOnce` set they are shown at once; otherwise a display may wait for the
// next whole second of the exchange.
#pragma once

#include <afx.h>

#include "classes/base/gfc_uint64.h"

class FileExchange_Display_Base {
public:
    virtual ~FileExchange_Display_Base() = default;

    // ---- Overridables, in slot order ----------------------------------------------------
    // The user pressed the window's cancel.
    virtual bool IsCancelled() { return false; }
    virtual void ShowDisplay(bool /*show*/) {}
    // The file in hand is the index-th (from 1) of count.
    virtual void SetFileCount(unsigned /*index*/, unsigned /*count*/) {}
    virtual void SetProgress(bool /*atOnce*/, const Gfc_uInt64& /*fileMoved*/, const Gfc_uInt64& /*fileSkipped*/,
                             const Gfc_uInt64& /*fileSize*/, const Gfc_uInt64& /*earlierMoved*/,
                             const Gfc_uInt64& /*earlierSkipped*/, const Gfc_uInt64& /*batchSize*/) {}
    // The file's name as the sender announces it.
    virtual void SetFileName(const CString& /*name*/) {}
    // Where the file is stored here (empty: not known yet).
    virtual void SetLocalName(const CString& /*path*/) {}
    virtual void SetCompressed(bool /*compressed*/) {}
    virtual void SetFlag1(bool /*on*/) {}
    virtual void SetFlag2(bool /*on*/) {}
};
