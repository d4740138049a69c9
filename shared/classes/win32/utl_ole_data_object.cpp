/*
 * Reads the dropped-file list (CF_HDROP) of an OLE data object and turns its paths into file
 * system objects. Each of GetFileCount, GetFile and GetFiles fetches the list anew through a
 * short-lived DroppedFiles, which checks the block's layout before the shell parses it and frees
 * the block at the end. No list is kept between calls, so an index belongs to the list as the
 * source offers it at that moment.
 */
#include "classes/win32/utl_ole_data_object.h"

#include <shlobj.h>

#include <cstring>
#include <memory>
#include <vector>

#include "classes/exceptions.h"
#include "classes/fil_name.h"
#include "classes/win32/fil_list.h"

namespace {

// The dropped file list, fetched once and freed with this object.
class DroppedFiles {
public:
    explicit DroppedFiles(COleDataObject& data) : m_hDrop(data.GetGlobalData(CF_HDROP)) {
        // The count stays 0 for a missing or malformed block, and Path then refuses every index,
        // so the shell is asked only about a list that passed the check.
        m_count = m_hDrop && IsWellFormed() ? static_cast<int>(::DragQueryFileA(Drop(), 0xFFFFFFFF, nullptr, 0)) : 0;
    }
    ~DroppedFiles() {
        if (m_hDrop) ::GlobalFree(m_hDrop);
    }
    // A copy would free the same block a second time.
    DroppedFiles(const DroppedFiles&) = delete;
    DroppedFiles& operator=(const DroppedFiles&) = delete;

    int Count() const { return m_count; }
    // The path at the index; false when it does not fit a path.
    bool Path(int index, CString& path) const {
        if (index < 0 || index >= m_count) return false;
        char buffer[MAX_PATH] = "";
        const UINT length = ::DragQueryFileA(Drop(), static_cast<UINT>(index), buffer, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return false;
        path = buffer;
        return true;
    }

private:
    HDROP Drop() const { return static_cast<HDROP>(m_hDrop); }

    // The header lies inside the block, the list starts after it, and the list's closing
    // double terminator lies inside the block too.
    bool IsWellFormed() const {
        const SIZE_T size = ::GlobalSize(m_hDrop);
        if (size < sizeof(DROPFILES)) return false;
        const BYTE* block = static_cast<const BYTE*>(::GlobalLock(m_hDrop));
        if (!block) return false;
        DROPFILES header;
        std::memcpy(&header, block, sizeof header);
        bool ends = false;
        if (header.pFiles >= sizeof header && header.pFiles < size) {
            const size_t unit = header.fWide ? sizeof(WCHAR) : 1;
            // Dividing drops an odd last byte of a wide list, so the pair read at 2 * i + 1 stays
            // inside the block. A 40-byte block with its list at 20 holds 10 wide units.
            const size_t units = (size - header.pFiles) / unit;
            const BYTE* list = block + header.pFiles;
            // For the bytes A 0 B 0 0 the zeros at 1 and 3 each close a path, and the one at 4
            // follows another zero and ends the list.
            bool previousWasZero = false;
            for (size_t i = 0; i < units && !ends; ++i) {
                const bool zero = unit == 1 ? list[i] == 0 : (list[2 * i] == 0 && list[2 * i + 1] == 0);
                // An empty list is one terminator; otherwise two in a row end it.
                ends = zero && (previousWasZero || i == 0);
                previousWasZero = zero;
            }
        }
        ::GlobalUnlock(m_hDrop);
        return ends;
    }

    HGLOBAL m_hDrop;
    int m_count = 0;
};

}  // namespace

Utl_Ole_Data_Object::Utl_Ole_Data_Object(IDataObject* dataObject) {
    // Attach with TRUE makes m_dataObject release the interface later; this reference pays for
    // that release, so the caller keeps its own.
    if (dataObject) dataObject->AddRef();
    m_dataObject.Attach(dataObject, TRUE);
}

BOOL Utl_Ole_Data_Object::IsDataAvailable(CLIPFORMAT format) { return m_dataObject.IsDataAvailable(format); }

int Utl_Ole_Data_Object::GetFileCount() { return DroppedFiles(m_dataObject).Count(); }

bool Utl_Ole_Data_Object::GetFile(int index, Fil_FileSystem_Object& file) {
    CString path;
    if (!DroppedFiles(m_dataObject).Path(index, path)) return false;
    try {
        file.Parse(path);
    } catch (Exc_Bad_Data* e) {
        EXC_END(e);
        return false;
    }
    return true;
}

int Utl_Ole_Data_Object::GetFiles(Fil_FileSystem_List& list, bool expandFolders) {
    const DroppedFiles files(m_dataObject);
    int added = 0;
    for (int i = 0; i < files.Count(); ++i) {
        CString path;
        if (!files.Path(i, path)) continue;
        // Caught inside the loop, so one refused path is skipped and the rest are still added.
        try {
            const DWORD attributes = ::GetFileAttributesA(path);
            // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it must be
            // ruled out first; such a path is added by name.
            if (expandFolders && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                // "C:\Data" becomes "C:\Data\*.*", while "C:\" already ends in a backslash and
                // gives "C:\*.*".
                if (path.Right(1) != "\\") path += "\\";
                added += list.AddMatches(Fil_FileSystem_Spec(path + "*.*", true));
            } else if (list.Add(Fil_FileSystem_Name(path))) {
                ++added;
            }
        } catch (Exc_Bad_Data* e) {
            EXC_END(e);
        }
    }
    return added;
}
