// Drags files onto an entry file as the shell does when the user drops them on it:
//
//     kv_entry_file_dropper.exe ENTRY_FILE FILE...
//
// The drop handler's class id is read where the program registered it for the entry file's
// type (HKEY_CLASSES_ROOT\<.kvl's type>\shellex\DropHandler); its object is made by COM from
// that id, loads the entry file through IPersistFile, and its IDropTarget takes a real OLE drag
// (DoDragDrop from a drag source that lets go at once over a window registered with the
// target) of the shell's own data object for the files (CF_HDROP among its formats). The files
// must lie in one folder. Prints what it did; exit code 0 when the drop was made and accepted
// as a copy, 2 for bad arguments, 3 when the handler is not registered, 4 when COM gave no
// object, 5 when the entry file did not load, 6 when the files could not be named to the
// shell, 7 when the drag did not drop.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    wide.resize(length > 0 ? static_cast<size_t>(length - 1) : 0);
    return wide;
}

std::string ReadDefault(const std::string& key) {
    char value[256] = "";
    LONG size = sizeof value;
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS) return std::string();
    return value;
}

// The class id the program registered as the drop handler of the file's type.
std::string RegisteredDropHandler(const std::string& entryFile) {
    const size_t dot = entryFile.find_last_of('.');
    if (dot == std::string::npos) return std::string();
    const std::string type = ReadDefault(entryFile.substr(dot));
    return type.empty() ? std::string() : ReadDefault(type + "\\shellex\\DropHandler");
}

// The shell's data object for files of one folder, as a folder window hands it to a drag.
HRESULT ShellDataObject(const std::vector<std::string>& paths, IDataObject** data) {
    *data = nullptr;
    const std::string folderPath = paths[0].substr(0, paths[0].find_last_of('\\'));
    IShellFolder* desktop = nullptr;
    HRESULT result = ::SHGetDesktopFolder(&desktop);
    if (FAILED(result)) return result;
    LPITEMIDLIST folderId = nullptr;
    std::wstring folderName = Wide(folderPath);
    IShellFolder* folder = nullptr;
    result = desktop->ParseDisplayName(nullptr, nullptr, &folderName[0], nullptr, &folderId, nullptr);
    if (SUCCEEDED(result)) {
        result = desktop->BindToObject(folderId, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder));
        ::CoTaskMemFree(folderId);
    }
    desktop->Release();
    if (FAILED(result)) return result;
    std::vector<LPITEMIDLIST> children;
    for (const std::string& path : paths) {
        std::wstring name = Wide(path.substr(path.find_last_of('\\') + 1));
        LPITEMIDLIST child = nullptr;
        result = folder->ParseDisplayName(nullptr, nullptr, &name[0], nullptr, &child, nullptr);
        if (FAILED(result)) {
            std::printf("the shell does not know %s\n", path.c_str());
            break;
        }
        children.push_back(child);
    }
    if (SUCCEEDED(result))
        result = folder->GetUIObjectOf(nullptr, static_cast<UINT>(children.size()),
                                       const_cast<LPCITEMIDLIST*>(children.data()), IID_IDataObject, nullptr,
                                       reinterpret_cast<void**>(data));
    for (LPITEMIDLIST child : children) ::CoTaskMemFree(child);
    folder->Release();
    return result;
}

// A drag source that lets go as soon as the drag asks: the drop falls on the window under the
// mouse.
class Immediate_Drop_Source : public IDropSource {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropSource)) {
            *object = static_cast<IDropSource*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD) override { return escape ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP; }
    STDMETHODIMP GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// The drag of the files onto a window that the target serves; 0 when it dropped as a copy.
int Drag(IDropTarget* target, IDataObject* data) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "KvEntryFileDropWindow";
    ::RegisterClassA(&wc);
    HWND window = ::CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "entry file", WS_POPUP | WS_VISIBLE, 100, 100, 300,
                                    300, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window || FAILED(::RegisterDragDrop(window, target))) {
        std::printf("no window to drop on\n");
        return 7;
    }
    ::SetForegroundWindow(window);
    ::SetCursorPos(250, 250);
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    Immediate_Drop_Source source;
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT dragged = ::DoDragDrop(data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    ::RevokeDragDrop(window);
    ::DestroyWindow(window);
    std::printf("drag 0x%08lx, effect %lu\n", static_cast<unsigned long>(dragged), static_cast<unsigned long>(effect));
    return dragged == DRAGDROP_S_DROP && effect == DROPEFFECT_COPY ? 0 : 7;
}

int DropOn(const std::string& entryFile, const std::vector<std::string>& files) {
    const std::string id = RegisteredDropHandler(entryFile);
    if (id.empty()) {
        std::printf("no drop handler registered for %s\n", entryFile.c_str());
        return 3;
    }
    CLSID classId = {};
    if (FAILED(::CLSIDFromString(&Wide(id)[0], &classId))) {
        std::printf("the registered drop handler %s is no class id\n", id.c_str());
        return 3;
    }
    IPersistFile* persist = nullptr;
    HRESULT result = ::CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile,
                                        reinterpret_cast<void**>(&persist));
    if (FAILED(result)) {
        std::printf("CoCreateInstance %s: 0x%08lx\n", id.c_str(), static_cast<unsigned long>(result));
        return 4;
    }
    int code = 5;
    IDropTarget* target = nullptr;
    result = persist->Load(Wide(entryFile).c_str(), STGM_READ);
    if (SUCCEEDED(result)) result = persist->QueryInterface(IID_IDropTarget, reinterpret_cast<void**>(&target));
    if (FAILED(result)) {
        std::printf("the entry file did not load: 0x%08lx\n", static_cast<unsigned long>(result));
    } else {
        IDataObject* data = nullptr;
        if (FAILED(ShellDataObject(files, &data))) {
            std::printf("no data object of the files\n");
            code = 6;
        } else {
            code = Drag(target, data);
            data->Release();
        }
        target->Release();
    }
    persist->Release();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: kv_entry_file_dropper ENTRY_FILE FILE...\n");
        return 2;
    }
    if (FAILED(::OleInitialize(nullptr))) return 4;
    const int code = DropOn(argv[1], std::vector<std::string>(argv + 2, argv + argc));
    // The extension's library goes with the objects it made, as in the shell's idle time.
    ::CoFreeUnusedLibraries();
    ::OleUninitialize();
    std::fflush(stdout);
    return code;
}
