// Drawing an entry icon, with the marks of an entry's state. Each selected mark is drawn over
// the icon in turn (marks 1 to 4 for the mask bits 1, 2, 4 and 8), colours and mask alike, so
// that a mark shows even where the icon itself is transparent. The marks are loaded once for
// the process, in both sizes, and every thread draws with them under one lock.
#include "icons/aps_entry_icon.h"

#include <windows.h>
#include <commctrl.h>

#include <afxwin.h>

#include "classes/base/exc_application.h"
#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/osc_sync.h"
#include "icons/aps_entry_icon_container.h"
#include "kv_scoped_handle.h"

namespace {

int LargeSize() { return ::GetSystemMetrics(SM_CXICON); }
int SmallSize() { return ::GetSystemMetrics(SM_CXSMICON); }

HICON LoadIconResource(UINT resourceId, int size) {
    return static_cast<HICON>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(resourceId), IMAGE_ICON, size,
                                           size, LR_DEFAULTCOLOR));
}

// The four marks in both sizes, loaded on first use; the lock guards them and every drawing
// with them.
class Marks {
public:
    static Marks& Get() {
        static Marks* const marks = new Marks;  // never destroyed: threads may draw until the end
        return *marks;
    }
    Osc_CriticalSection& Lock() { return m_lock; }
    // Mark n (1-4) in the large or small size; null when it could not be loaded. Taken under
    // Lock(): a mark that failed to load is tried again at its next use, so one failure does
    // not leave the process without it.
    HICON Mark(int mark, bool small) {
        HICON& icon = small ? m_small[mark - 1] : m_large[mark - 1];
        if (!icon) icon = LoadIconResource(Aps_Entry_Icon::kMarkResources[mark - 1], small ? SmallSize() : LargeSize());
        return icon;
    }

private:
    Marks() = default;
    ~Marks() = default;

    Osc_CriticalSection m_lock;
    HICON m_large[4] = {};
    HICON m_small[4] = {};
};

// A bitmap selected into a memory device context for the life of the object (the bitmap's
// owner outlives it).
class Drawing_Surface {
public:
    explicit Drawing_Surface(HBITMAP bitmap) : m_dc(::CreateCompatibleDC(nullptr)) {
        m_old = ::SelectObject(m_dc.Get(), bitmap);
    }
    ~Drawing_Surface() { ::SelectObject(m_dc.Get(), m_old); }
    Drawing_Surface(const Drawing_Surface&) = delete;
    Drawing_Surface& operator=(const Drawing_Surface&) = delete;
    HDC Dc() const { return m_dc.Get(); }

private:
    KvScopedMemoryDC m_dc;
    HGDIOBJ m_old;
};

// Makes the mask opaque wherever the image's own mask is (mask bits: 1 transparent, 0 opaque).
bool AddOpaquePart(HDC mask, HICON image, int size) {
    const KvScopedGdiObject<HBITMAP> own(::CreateBitmap(size, size, 1, 1, nullptr));
    if (!own) return false;
    const Drawing_Surface ownSurface(own.Get());
    return ::DrawIconEx(ownSurface.Dc(), 0, 0, image, size, size, 0, nullptr, DI_MASK) &&
           ::BitBlt(mask, 0, 0, size, size, ownSurface.Dc(), 0, 0, SRCAND);
}

// Draws the image's colours over the surface and its opaque part into the mask.
bool DrawOver(HDC colours, HDC mask, HICON image, int size) {
    return image && ::DrawIconEx(colours, 0, 0, image, size, size, 0, nullptr, DI_NORMAL) &&
           AddOpaquePart(mask, image, size);
}

// The icon with the marks of the mask drawn over it, a new icon of the given size, or null.
HICON Marked(HICON icon, int stateMask, bool small) {
    const int size = small ? SmallSize() : LargeSize();
    Marks& marks = Marks::Get();
    KvScopedGdiObject<HBITMAP> colours;
    {
        const KvScopedWindowDC screen;
        colours.Reset(::CreateCompatibleBitmap(screen.Get(), size, size));
    }
    const KvScopedGdiObject<HBITMAP> mask(::CreateBitmap(size, size, 1, 1, nullptr));
    bool drawn = colours && mask;
    if (drawn) {
        Drawing_Surface colourSurface(colours.Get());
        Drawing_Surface maskSurface(mask.Get());
        // Colours on black, where transparent pixels leave black; the mask all transparent until
        // each image makes its own pixels opaque.
        ::PatBlt(colourSurface.Dc(), 0, 0, size, size, BLACKNESS);
        ::PatBlt(maskSurface.Dc(), 0, 0, size, size, WHITENESS);
        drawn = DrawOver(colourSurface.Dc(), maskSurface.Dc(), icon, size);
        for (int mark = 1; mark <= 4 && drawn; ++mark)
            if (stateMask & (1 << (mark - 1))) drawn = DrawOver(colourSurface.Dc(), maskSurface.Dc(), marks.Mark(mark, small), size);
    }
    if (!drawn) return nullptr;
    // The icon gets copies of both bitmaps.
    ICONINFO info = {};
    info.fIcon = TRUE;
    info.hbmMask = mask.Get();
    info.hbmColor = colours.Get();
    return ::CreateIconIndirect(&info);
}

[[noreturn]] void ThrowIconLoading(const CString& description) {
    EXC_THROW(new Exc_Invalid_State("Icon Loading", description));
}

}  // namespace

void Aps_Entry_Icon::prepareImageLists(HIMAGELIST large, HIMAGELIST small) {
    for (int mark = 1; mark <= 4; ++mark) {
        for (HIMAGELIST list : {large, small}) {
            if (!list) continue;
            int width = 0, height = 0;
            ::ImageList_GetIconSize(list, &width, &height);
            // The list keeps a copy of the icon.
            const KvScopedIcon icon(LoadIconResource(kMarkResources[mark - 1], width));
            const int index = icon.Get() ? ::ImageList_AddIcon(list, icon.Get()) : -1;
            if (index >= 0) ::ImageList_SetOverlayImage(list, index, mark);
        }
    }
}

void Aps_Entry_Icon::drawIcon(HICON& large, HICON& small, int stateMask) const {
    large = small = nullptr;
    KvScopedIcon plainLarge, plainSmall;
    if (m_id == kNoId) {
        plainLarge.Reset(LoadIconResource(kDefaultIconResource, LargeSize()));
        plainSmall.Reset(LoadIconResource(kDefaultIconResource, SmallSize()));
        if (!plainLarge.Get() || !plainSmall.Get()) ThrowIconLoading("Cannot load default icon");
    } else if (!m_fromFile) {
        const UINT resource = static_cast<UINT>(m_resourceId) & 0xFFFF;
        plainLarge.Reset(LoadIconResource(resource, LargeSize()));
        plainSmall.Reset(LoadIconResource(resource, SmallSize()));
        if (!plainLarge.Get() || !plainSmall.Get()) {
            CString description;
            description.Format("Invalid internal icon, %d", static_cast<int>(resource));
            ThrowIconLoading(description);
        }
    } else {
        HICON fileLarge = nullptr, fileSmall = nullptr;
        ::ExtractIconExA(m_iconFile, 0, &fileLarge, &fileSmall, 1);
        plainLarge.Reset(fileLarge);
        plainSmall.Reset(fileSmall);
        if (!plainLarge.Get() || !plainSmall.Get()) {
            // The file is gone or holds no icon: the icon leaves the table, once and for all.
            Aps_Entry_Icon_Container table;
            Aps_Entry_Icon key(*this);
            if (table.Contains(&key)) table.RemoveCurrent();
            EXC_THROW(new Exc_Application(kMissingIconFileMessage, m_iconFile, CString()));
        }
    }
    if (stateMask == 0) {
        large = plainLarge.Release();
        small = plainSmall.Release();
        return;
    }
    Osc_Lock lock(Marks::Get().Lock());
    KvScopedIcon markedLarge(Marked(plainLarge.Get(), stateMask, false));
    KvScopedIcon markedSmall(Marked(plainSmall.Get(), stateMask, true));
    if (!markedLarge.Get() || !markedSmall.Get()) ThrowIconLoading("Cannot draw the state marks");
    large = markedLarge.Release();
    small = markedSmall.Release();
}

HICON Aps_Entry_Icon::drawIcon() const {
    HICON large = nullptr, small = nullptr;
    drawIcon(large, small, 0);
    const KvScopedIcon unused(small);
    return large;
}

int Aps_Entry_Icon::addToImageLists(HIMAGELIST large, HIMAGELIST small) {
    HICON largeIcon = nullptr, smallIcon = nullptr;
    drawIcon(largeIcon, smallIcon, 0);
    // The lists keep copies of the icons.
    const KvScopedIcon ownLarge(largeIcon), ownSmall(smallIcon);
    const int index = ::ImageList_ReplaceIcon(large, m_listIndex, largeIcon);
    if (small) ::ImageList_ReplaceIcon(small, m_listIndex < 0 ? -1 : m_listIndex, smallIcon);
    m_listIndex = index;
    return index;
}
