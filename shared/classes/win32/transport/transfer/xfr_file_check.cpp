// Xfr_FileCheck, and the members of the file announcement that read a file with it.
#include "classes/win32/transport/transfer/xfr_file_check.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/transport/transfer/request_fileexchange_file.h"
#include "classes/win32/files/fil_file.h"
#include "classes/transport/transfer/xfr_check.h"

namespace {

const UINT kPiece = 4096;

// Seeks to the start itself, so the caller's position does not matter. For a length of 10000 the
// pieces are 4096, 4096 and 1808; for 0 nothing is read and the start value comes back.
WORD CheckFromStart(Fil_File& file, const Gfc_uInt64& length) {
    file.Seek64(0, CFile::begin);
    unsigned char buffer[kPiece];
    WORD check = Xfr_CheckStart;
    for (unsigned long long remaining = length.GetValue(); remaining > 0;) {
        const UINT piece = remaining < kPiece ? static_cast<UINT>(remaining) : kPiece;
        if (file.Read(buffer, piece) != piece)
            EXC_THROW(new Exc_File_Error(CFileException::endOfFile, file.GetFilePath(), -1));
        check = Xfr_CheckUpdate(check, buffer, piece);
        remaining -= piece;
    }
    return check;
}

}  // namespace

// Puts the position back on both ways out. After a failure the seek back may fail too and is then
// swallowed; after a success its failure is thrown.
WORD Xfr_FileCheck(Fil_File& file, const Gfc_uInt64& length) {
    const Gfc_uInt64 position = file.GetPosition64();
    WORD check = 0;
    try {
        check = CheckFromStart(file, length);
    } catch (CException*) {
        // The first failure is the one to report.
        try {
            file.Seek64(position, CFile::begin);
        } catch (CException* e) {
            e->Delete();
        }
        throw;
    }
    file.Seek64(position, CFile::begin);
    return check;
}

// The check is made before either field is set, so a failed read leaves both as they were.
void Request_FileExchange_File::SetResume(Fil_File& file, const Gfc_uInt64& offset) {
    m_resumeCheck = Xfr_FileCheck(file, offset);
    m_resumeOffset = offset;
}

bool Request_FileExchange_File::VerifyResume(Fil_File& file) const {
    // A shorter file cannot match, and Xfr_FileCheck would throw end of file for it.
    if (file.GetLength64() < m_resumeOffset) return false;
    return Xfr_FileCheck(file, m_resumeOffset) == m_resumeCheck;
}
