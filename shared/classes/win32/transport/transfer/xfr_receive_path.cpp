#include "classes/win32/transport/transfer/xfr_receive_path.h"

#include <vector>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/files/fil_obj.h"
#include "classes/win32/files/osc_file.h"
#include "classes/win32/platform/osc_last_error.h"

namespace {

Osc_Hook<Xfr_Attribute_Query> g_attributeQuery;

bool Exists(const CString& path, DWORD& attributes) { return Xfr_AttributesOf(path, attributes); }

// Makes one folder; one that exists by now (made meanwhile by someone else) is as good.
void MakeFolder(const CString& path) {
    DWORD attributes = 0;
    if (!Osc_CreateDirectory(path, nullptr) && !(Exists(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY)))
        OSC_THROW_LAST_ERROR();
}

// Calls visit(level, isFile) with each level below the folder: folder a, folder a\b, ..., the
// file last; stops when visit answers false.
template <class Visit> void ForEachLevel(const CString& folder, const CString& relative, Visit visit) {
    for (int end = 0;; ++end) {
        const bool isFile = end == relative.GetLength();
        if (!isFile && relative[end] != '\\') continue;
        if (!visit(folder + relative.Left(end), isFile) || isFile) return;
    }
}

}  // namespace

bool Xfr_AttributesOf(const CString& path, DWORD& attributes) {
    const Xfr_Attribute_Query query = g_attributeQuery.Get();
    return query ? query(path, attributes) : Osc_GetFileAttributes(path, attributes);
}

Osc_Hook<Xfr_Attribute_Query>& Xfr_AttributeQueryHook() { return g_attributeQuery; }

CString Xfr_FullReceiveFolder(const CString& setting) {
    if (setting.IsEmpty())
        EXC_THROW(new Exc_Bad_Parameter("Xfr_File_Receiver", "Xfr_File_Receiver", "m_receiveFolder",
                                        "No folder for received files"));
    CString folder = Osc_GetFullPathName(setting);
    if (folder.Right(1) != "\\") folder += "\\";
    return folder;
}

Xfr_Receive_Path Xfr_ResolveReceivePath(const CString& folder, const CString& relative, CString& path) {
    const CString joined = folder + relative;
    if (joined.GetLength() >= Fil_MaxPathLength) return Xfr_Receive_Path::Refused;
    // The checked name holds nothing that resolution would change: if it does, something
    // about the name means more than it shows.
    if (Osc_GetFullPathName(joined) != joined) return Xfr_Receive_Path::Refused;
    Xfr_Receive_Path verdict = Xfr_Receive_Path::Usable;
    ForEachLevel(folder, relative, [&](const CString& level, bool isFile) {
        DWORD attributes = 0;
        if (!Exists(level, attributes)) return false;  // nothing below it exists either
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            verdict = Xfr_Receive_Path::Refused;
            return false;
        }
        if (((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == isFile) {
            verdict = Xfr_Receive_Path::NotAFolder;
            return false;
        }
        return true;
    });
    if (verdict == Xfr_Receive_Path::Usable) path = joined;
    return verdict;
}

void Xfr_CreateReceiveFolders(const CString& folder, const CString& relative) {
    // The receive folder and its missing parents, found upwards, made downwards.
    std::vector<CString> missing;
    DWORD attributes = 0;
    for (CString level = folder.Left(folder.GetLength() - 1); !Exists(level, attributes);) {
        missing.push_back(level);
        const int separator = level.ReverseFind('\\');
        if (separator <= 0) break;
        level = level.Left(separator);
    }
    for (auto each = missing.rbegin(); each != missing.rend(); ++each) MakeFolder(*each);
    ForEachLevel(folder, relative, [](const CString& level, bool isFile) {
        DWORD attributes = 0;
        if (!isFile && !Exists(level, attributes)) MakeFolder(level);
        return true;
    });
}
