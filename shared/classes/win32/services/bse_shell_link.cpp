/*
 * Creates, loads, edits and saves shell shortcuts through one COM link object, which is held by
 * two interfaces: one for the link's properties and one for its file. Property changes stay in
 * memory until a save writes them. Failures of COM calls and caught path exceptions are reported
 * as false, and the methods check the interface pointers because construction can leave them null.
 */
#include "classes/win32/services/bse_shell_link.h"

#include "classes/base/exc_base.h"
#include "classes/files/fil_name.h"
#include "classes/win32/services/bse_shell_object.h"

namespace {

// The path in the wide characters the persistence interface takes; false when it does not
// fit a path.
bool ToWide(const CString& path, WCHAR (&wide)[MAX_PATH]) {
    // The length limit leaves room for the NUL: 259 characters and the terminator, which the -1
    // includes in the conversion, just fill the array.
    return !path.IsEmpty() && path.GetLength() < MAX_PATH &&
           ::MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) != 0;
}

}  // namespace

Bse_Shell_Link::Bse_Shell_Link() {
    // S_FALSE (already started here) must be matched too; a thread in another apartment
    // mode keeps its COM and cannot have it ended by us.
    m_bComStarted = SUCCEEDED(::CoInitialize(nullptr));
    Make();
}

Bse_Shell_Link::~Bse_Shell_Link() {
    // The interfaces must go before COM is ended for this thread.
    Release();
    if (m_bComStarted) ::CoUninitialize();
}

void Bse_Shell_Link::Release() {
    if (m_pFile) m_pFile->Release();
    if (m_pLink) m_pLink->Release();
    m_pFile = nullptr;
    m_pLink = nullptr;
}

bool Bse_Shell_Link::Make() {
    // Drops the previous link object, so that its settings cannot carry over into the new one.
    Release();
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                  reinterpret_cast<void**>(&m_pLink))))
        m_pLink = nullptr;
    if (m_pLink && FAILED(m_pLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&m_pFile))))
        m_pFile = nullptr;
    return m_pLink && m_pFile;
}

bool Bse_Shell_Link::create(const CString& linkPath, const CString& target, const CString& arguments,
                            const CString& workingFolder, int showCommand, const CString& iconPath,
                            int iconIndex) {
    // Starting from a new object is what lets the steps below skip empty texts: those properties
    // keep their defaults. A failure further down returns with the earlier link already gone.
    if (!Make()) return false;
    if (FAILED(m_pLink->SetPath(target))) return false;
    if (!arguments.IsEmpty() && FAILED(m_pLink->SetArguments(arguments))) return false;
    if (!workingFolder.IsEmpty() && FAILED(m_pLink->SetWorkingDirectory(workingFolder))) return false;
    if (FAILED(m_pLink->SetShowCmd(showCommand))) return false;
    if (!iconPath.IsEmpty() && FAILED(m_pLink->SetIconLocation(iconPath, iconIndex))) return false;
    return save(linkPath);
}

bool Bse_Shell_Link::save(const CString& path) {
    if (!m_pFile) return false;
    CString fullPath;
    try {
        // The persistence interface expects an absolute path, so a relative one is completed
        // first, and the folder path is prepared before the file is written.
        Fil_FileSystem_Name name(path);
        name.MakeFullyQualified();
        name.CreateDirectoryPath();
        fullPath = name.GetFullPath();
    } catch (Exc_Exception* e) {
        EXC_END(e);
        return false;
    }
    WCHAR wide[MAX_PATH];
    // TRUE makes the saved file the link object's current file.
    return ToWide(fullPath, wide) && SUCCEEDED(m_pFile->Save(wide, TRUE));
}

bool Bse_Shell_Link::load(const CString& path) {
    WCHAR wide[MAX_PATH];
    // The path is used as given, without the completion that a save performs.
    return m_pFile && ToWide(path, wide) && SUCCEEDED(m_pFile->Load(wide, STGM_READ));
}

bool Bse_Shell_Link::loadFromStartupFolder(const CString& fileName) {
    CString folder;
    try {
        folder = Bse_Shell_Object::GetSpecialFolderPath(CSIDL_STARTUP);
    } catch (Exc_Exception* e) {
        EXC_END(e);
        return false;
    }
    return load(folder + "\\" + fileName);
}

bool Bse_Shell_Link::getArguments(CString& arguments) const {
    char buffer[INFOTIPSIZE] = "";
    if (!m_pLink || FAILED(m_pLink->GetArguments(buffer, sizeof buffer))) return false;
    arguments = buffer;
    return true;
}

bool Bse_Shell_Link::getPath(CString& path) const {
    char buffer[MAX_PATH] = "";
    // A link without a path answers S_FALSE, which SUCCEEDED would accept, hence the exact test.
    // The raw path may still contain unexpanded environment variables.
    if (!m_pLink || m_pLink->GetPath(buffer, sizeof buffer, nullptr, SLGP_RAWPATH) != S_OK || !buffer[0]) return false;
    path = buffer;
    return true;
}

bool Bse_Shell_Link::setArguments(const CString& arguments) {
    // Changes only the object in memory; the file keeps its old arguments until a save.
    return m_pLink && SUCCEEDED(m_pLink->SetArguments(arguments));
}

void Bse_Shell_Link::shortcutName(const CString& folder, const CString& target, CString& result) {
    CString words;
    if (!words.LoadString(Bse_Shortcut_To_String_Id)) words = "Shortcut to";
    SHFILEINFOA info = {};
    CString name;
    // The shell is asked about the actual item, so a target that does not exist takes the other
    // branch. There "C:\Tools\app.exe" has its last backslash at 8 and gives "app.exe"; without a
    // backslash the search gives -1 and the whole text is kept.
    if (::SHGetFileInfoA(target, 0, &info, sizeof info, SHGFI_DISPLAYNAME) && info.szDisplayName[0])
        name = info.szDisplayName;
    else
        // A whole path would put its separators and colon into the shortcut's file name.
        name = target.Mid(target.ReverseFind('\\') + 1);
    result = folder;
    if (result.IsEmpty() || result.Right(1) != "\\") result += "\\";
    // With folder "D:\Links", the default words and the name "app.exe" this gives
    // "D:\Links\Shortcut to app.exe.lnk".
    result += words + " " + name + ".lnk";
}
