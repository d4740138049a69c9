// Request_FileExchange_File (factory id 501): the announcement of a file, the receiver's reply
// to it and the sender's re-announcement after a resume reply.
//
// kind: in an announcement 1 (the file follows from its start unless the reply says
//   otherwise) or 4 (re-announcement after a matching resume check: offset 0 means the
//   receiver holds the whole file and no data follow, any other offset is where the data
//   start); in a reply the receiver's decision: 2 (send the whole file), 4 (its copy matches;
//   the resume fields describe the copy), or a status code with which the file ends (11, 12,
//   9 for a name it refuses, ...).
// reply wanted: set in an announcement of a file larger than 4000 bytes; only such an
//   announcement is answered.
// with folders: the name carries the sender's folders (relative, never rooted), which the
//   receiver may reproduce under its receive folder.
// compression: 1 = the data blocks carry the file compressed, 0 = plain; nothing else.
// file status: the sending PC's record of the file: its name as announced, its size and its
//   modification time.
// resume check and offset: the check of the file's first offset bytes (FileCheck).
//
// A reader accepts an announced name of at most MaxNameLength characters: a longer one fails
// the stream before it is read.
//
// On a link channel (then the marker):
//     501 ,< 1 >1 ,1 ,0 ,1 ,(<file status>) ,<check> ,(<offset high> ,<offset low>) ,<id>)
#pragma once

#include <afx.h>

#include "classes/files/fil_file_status.h"
#include "classes/base/gfc_uint64.h"
#include "classes/transport/transfer/request_fileexchange.h"

class Fil_File;

class Request_FileExchange_File : public Request_FileExchange {
public:
    // An announcement (kind 1) of the file.
    Request_FileExchange_File(const Fil_File_Status& status, bool replyWanted, bool withFolders, int compression);
    Request_FileExchange_File() = default;

    Request_Base* Clone(bool copy) const override;
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    factoryId GetFactoryId() const override;
    // Hands itself to the side that read it (OnFile).
    bool Run() override;

    // The check of the file's first offset bytes and the offset (Xfr_FileCheck).
    void SetResume(Fil_File& file, const Gfc_uInt64& offset);
    // True when the file holds at least the offset's bytes and their check is this one's. A
    // shorter file is not read.
    bool VerifyResume(Fil_File& file) const;

    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    bool IsReplyWanted() const { return m_replyWanted; }
    void SetReplyWanted(bool wanted) { m_replyWanted = wanted; }
    bool IsWithFolders() const { return m_withFolders; }
    int GetCompression() const { return m_compression; }
    void SetCompression(int compression) { m_compression = compression; }
    const Fil_File_Status& GetFileStatus() const { return m_status; }
    WORD GetResumeCheck() const { return m_resumeCheck; }
    const Gfc_uInt64& GetResumeOffset() const { return m_resumeOffset; }
    void SetResumeFields(WORD check, const Gfc_uInt64& offset) {
        m_resumeCheck = check;
        m_resumeOffset = offset;
    }

private:
    int m_kind = 0;
    bool m_replyWanted = false;
    bool m_withFolders = false;
    int m_compression = 0;
    Fil_File_Status m_status;
    WORD m_resumeCheck = 0;
    Gfc_uInt64 m_resumeOffset;
};
