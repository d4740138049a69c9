// Xfr_GeneralParameters: the transfer settings of one entry, the block that the entry's
// file-transfer settings record is built on and that both sides of a transfer read. The
// receiving side reads the receive folder, the received file's time, the folder structure,
// the virus filter, what to do with a partial file and what to do when the file exists; the
// sending side reads whether to send the folder structure and whether to compress. The
// fields with no meaning in a transfer are stored and carried with the record.
//
// Text form (delimited, versioned streams; the line end only where lines are on):
//     < 1 >(<16 fields in order, separated by " ,">)<line end>
// flags as 1 or 0, numbers in decimal, texts in their string form.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

class Xfr_GeneralParameters {
public:
    static constexpr int Version = 1;

    // What the receiver does when the file it is to receive exists (and is no copy that a
    // resume could continue).
    enum ExistingFile : int {
        Overwrite = 0,
        Refuse = 1,                    // status 11
        OverwriteToo = 2,              // acts as Overwrite
        RefuseUnlessNewer = 3,         // status 12 when the existing file is not older
        RenameExisting = 4,            // the existing file moves to name<n>.ext
        RenameExistingDated = 5,       // the existing file moves to name<MMDDnnn>.ext
        RenameReceived = 6,            // the received file is stored as name<n>.ext
        RenameReceivedDated = 7,       // the received file is stored as name<MMDDnnn>.ext
    };

    Xfr_GeneralParameters() = default;
    Xfr_GeneralParameters(const Xfr_GeneralParameters& other) = default;
    Xfr_GeneralParameters& operator=(const Xfr_GeneralParameters& other) = default;

    // ---- Overridables, in slot order --------------------------------------------------------
    // A version other than 1 throws Exc_Database (code 0, "Unsupported version."); a text that
    // does not parse fails the stream. Either way the fields stay as they were.
    virtual std::istream& Read(std::istream& is);
    virtual std::ostream& Write(std::ostream& os) const;
    virtual ~Xfr_GeneralParameters() = default;

    // The sixteen fields in their stored order.
    bool m_option1 = true;               // stored only
    bool m_useReceivedFileTime = true;   // a complete file gets the sender's time (else: now)
    bool m_duplicateFolders = true;      // reproduce an announced folder structure
    bool m_virusFilter = false;          // received data pass the virus filter
    bool m_expandZipFiles = false;       // stored only
    bool m_keepPartialFile = true;       // an interrupted file stays so the sender can resume
    int m_existingFile = RenameExisting;
    int m_number2 = 2;                   // stored only
    CString m_receiveFolder;
    bool m_option7 = false;              // stored only
    bool m_sendFolders = false;          // announcements ask for their folders to be kept
    bool m_compress = true;              // send the data compressed
    int m_number3 = 2;                   // stored only
    CString m_text2;                     // stored only
    bool m_option10 = false;             // stored only
    int m_number4 = 1;                   // stored only

    // Visits the fields in their stored order (the writer and the reader both walk it).
    template <class S, class F> static void Fields(S& s, F f) {
        f(s.m_option1);
        f(s.m_useReceivedFileTime);
        f(s.m_duplicateFolders);
        f(s.m_virusFilter);
        f(s.m_expandZipFiles);
        f(s.m_keepPartialFile);
        f(s.m_existingFile);
        f(s.m_number2);
        f(s.m_receiveFolder);
        f(s.m_option7);
        f(s.m_sendFolders);
        f(s.m_compress);
        f(s.m_number3);
        f(s.m_text2);
        f(s.m_option10);
        f(s.m_number4);
    }
};
