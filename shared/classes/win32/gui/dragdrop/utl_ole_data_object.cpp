#include "classes/win32/gui/dragdrop/utl_ole_data_object.h"

#include <shlobj.h>

#include <cstring>
#include <memory>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/base/exc_base.h"
#include "classes/files/fil_name.h"
#include "classes/win32/files/fil_list.h"

namespace {

// The dropped file list, fetched once and freed with this object.
class DroppedFiles {
public:
    explicit DroppedFiles(COleDataObject& data) : m_hDrop(data.GetGlobalData(CF_HDROP)) {
        if (m_hDrop) m_count = CountWellFormed();
    }
    ~DroppedFiles() {
        if (m_hDrop) ::GlobalFree(m_hDrop);
    }
    DroppedFiles(const DroppedFiles&) = delete;
    DroppedFiles& operator=(const DroppedFiles&) = delete;

    int Count() const { return m_count; }
    // The path at the index; false when it does not fit a path.
    bool Path(int index, CString& path) const {
        if (index < 0 || index >= m_count) return false;
        // Asked for its length first: a name cut to fit the buffer would name another file.
        const UINT length = ::DragQueryFileA(Drop(), static_cast<UINT>(index), nullptr, 0);
        if (length == 0 || length >= MAX_PATH) return false;
        char buffer[MAX_PATH] = "";
        if (::DragQueryFileA(Drop(), static_cast<UINT>(index), buffer, MAX_PATH) != length) return false;
        path = buffer;
        return true;
    }

private:
    HDROP Drop() const { return static_cast<HDROP>(m_hDrop); }

    // The number of names in the list, counted here since the system's own count differs
    // on an empty list; 0 unless the header lies inside the block, the list starts after
    // it, and its end (an empty name) lies inside the block too.
    int CountWellFormed() const {
        const SIZE_T size = ::GlobalSize(m_hDrop);
        if (size < sizeof(DROPFILES)) return 0;
        const BYTE* block = static_cast<const BYTE*>(::GlobalLock(m_hDrop));
        if (!block) return 0;
        DROPFILES header;
        std::memcpy(&header, block, sizeof header);
        int names = 0;
        bool ends = false;
        if (header.pFiles >= sizeof header && header.pFiles < size) {
            const size_t unit = header.fWide ? sizeof(WCHAR) : 1;
            const size_t units = (size - header.pFiles) / unit;
            const BYTE* list = block + header.pFiles;
            size_t nameLength = 0;
            for (size_t i = 0; i < units && !ends; ++i) {
                const bool zero = unit == 1 ? list[i] == 0 : (list[2 * i] == 0 && list[2 * i + 1] == 0);
                if (!zero) {
                    ++nameLength;
                } else if (nameLength == 0) {
                    ends = true;
                } else {
                    ++names;
                    nameLength = 0;
                }
            }
        }
        ::GlobalUnlock(m_hDrop);
        return ends ? names : 0;
    }

    HGLOBAL m_hDrop;
    int m_count = 0;
};

}  // namespace

Utl_Ole_Data_Object::Utl_Ole_Data_Object(IDataObject* dataObject) {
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
        try {
            const DWORD attributes = ::GetFileAttributesA(path);
            if (expandFolders && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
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
