/*
 * Loads and stores page setup records by name, and turns a record into a printer device context
 * and a font sized for that printer. A record's device names and driver settings pass through
 * global memory blocks: the record version of createDC makes and frees them, the handle version
 * locks and checks them before use. A null context means that a block was refused or that no
 * context could be made. Font heights stay in tenths of a point until printFont converts them.
 */
#include "classes/win32/gui/printing/gfc_page_setup.h"

#include <cstring>
#include <vector>

#include "classes/base/exc_base.h"
#include "classes/gui/gui_page_setup_settings.h"
#include "classes/win32/gui/base/app_gui.h"
#include "classes/win32/gui/printing/gfc_print_device.h"

namespace {

// The bytes of a global block while it is locked; none for a null handle.
class Locked {
public:
    explicit Locked(HGLOBAL handle) : m_handle(handle) {
        if (!handle) return;
        m_bytes = static_cast<const unsigned char*>(::GlobalLock(handle));
        if (m_bytes) {
            const SIZE_T size = ::GlobalSize(handle);
            // Capped so that the size fits an int. A failed lock leaves null bytes and size 0, the
            // same as a null handle.
            m_size = size > 0x7fffffff ? 0x7fffffff : static_cast<int>(size);
        }
    }
    ~Locked() {
        if (m_bytes) ::GlobalUnlock(m_handle);
    }
    // A copy would unlock the same block a second time.
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    const unsigned char* bytes() const { return m_bytes; }
    int size() const { return m_size; }

private:
    HGLOBAL m_handle;
    const unsigned char* m_bytes = nullptr;
    int m_size = 0;
};

// Reads one 16-bit offset, low byte first, from the start of a DEVNAMES block: field 0 is the
// driver, 1 the device, 2 the output port.
WORD OffsetAt(const unsigned char* names, int field) {
    return static_cast<WORD>(names[field * 2] | (names[field * 2 + 1] << 8));
}

}  // namespace

bool Gfc_Page_Setup::load(const CString& name, Gui_Page_Setup_Settings& record) {
    try {
        Gui_Page_Setup_Settings_Container table;
        table.SetQualifier(name);
        if (table.GetCount() == 0) return false;
        Gui_Page_Setup_Settings* stored = table.GetFirst();
        if (!stored) return false;
        record.Assign(*stored);
        return true;
    } catch (Exc_Exception* e) {
        // A record that cannot be read is as good as none: the defaults apply.
        e->Delete();
        return false;
    }
}

// The first record under the name is overwritten, or one is inserted when there is none. Unlike
// load, this lets a table's exception reach the caller.
void Gfc_Page_Setup::store(const CString& name, Gui_Page_Setup_Settings& record) {
    Gui_Page_Setup_Settings_Container table;
    table.SetQualifier(name);
    if (table.GetCount() == 0) {
        table.Insert(&record);
    } else {
        table.GetFirst();
        table.Update(&record);
    }
}

HDC Gfc_Page_Setup::createDC(HGLOBAL devNames, HGLOBAL devMode) {
    Locked names(devNames);
    const int namesLength =
        names.size() > Gui_Page_Setup_Settings::kMaxDevNamesLength ? Gui_Page_Setup_Settings::kMaxDevNamesLength : names.size();
    if (!Gui_Page_Setup_Settings::isSoundDevNames(names.bytes(), namesLength)) return nullptr;

    // The settings, when given, are taken only whole; a copy with room behind it, so that no
    // reader of an older, shorter settings block goes past what was allocated.
    std::vector<unsigned char> settings;
    if (devMode) {
        Locked mode(devMode);
        if (mode.size() < static_cast<int>(offsetof(DEVMODEA, dmFields) + sizeof(DWORD))) return nullptr;
        DEVMODEA head;
        // Only the part up to dmFields is filled in head; dmSize and dmDriverExtra lie within it.
        std::memcpy(&head, mode.bytes(), offsetof(DEVMODEA, dmFields) + sizeof(DWORD));
        // The length comes from the block's own fields, because GlobalSize may report more than
        // was asked for.
        const int length = head.dmSize + head.dmDriverExtra;
        if (length > mode.size() || !Gui_Page_Setup_Settings::isSoundDevMode(mode.bytes(), length)) return nullptr;
        settings.assign(static_cast<size_t>(length) + sizeof(DEVMODEA), 0);
        std::memcpy(settings.data(), mode.bytes(), static_cast<size_t>(length));
    }
    const char* base = reinterpret_cast<const char*>(names.bytes());
    return Gfc_Print_Device::current().createDC(
        base + OffsetAt(names.bytes(), 0), base + OffsetAt(names.bytes(), 1), base + OffsetAt(names.bytes(), 2),
        settings.empty() ? nullptr : reinterpret_cast<const DEVMODEA*>(settings.data()));
}

HDC Gfc_Page_Setup::createDC(const Gui_Page_Setup_Settings& record) {
    HGLOBAL names = record.newDevNamesHandle();
    if (!names) return nullptr;
    HGLOBAL mode = record.newDevModeHandle();
    HDC dc = nullptr;
    // Settings that the record has but that gave no handle mean no context, rather than one with
    // the driver's defaults.
    if (mode || record.getDevMode().GetLength() == 0) dc = createDC(names, mode);
    if (mode) ::GlobalFree(mode);
    ::GlobalFree(names);
    return dc;
}

Gui_Page_Setup_Settings Gfc_Page_Setup::defaults() {
    Gui_Page_Setup_Settings record;
    LOGFONTA font = {};
    font.lfHeight = 120;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynA(font.lfFaceName, "Courier New", LF_FACESIZE);
    record.setFont(font);
    return record;
}

LOGFONTA Gfc_Page_Setup::printFont(const Gfc_LogFont& stored, HDC printer) {
    LOGFONTA font = stored;
    const int height = stored.lfHeight < 0 ? -stored.lfHeight : stored.lfHeight;
    const int perInch = printer ? Gfc_Print_Device::current().deviceCaps(printer, LOGPIXELSY) : 72;
    // A negative height asks for the character height without internal leading. 120 (12 points)
    // gives -100 at 600 dots per inch, and -12 without a printer, where 72 is assumed.
    font.lfHeight = -::MulDiv(height, perInch, 720);
    return font;
}

int Gfc_RunPageSetup(const CString& name) {
    App_GUI* app = App_GUI::Current();
    if (!app) return IDCANCEL;
    return app->RunPageSetup(name);
}
