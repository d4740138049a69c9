/*
 * Loads a bitmap resource while its static window is being created, makes it the window's image,
 * then sizes and centres the window on the desktop.
 */
#include "classes/win32/gui/frames/gui_desktop_bitmap.h"

IMPLEMENT_DYNAMIC(Gui_Desktop_Bitmap, CStatic)

BEGIN_MESSAGE_MAP(Gui_Desktop_Bitmap, CStatic)
    ON_WM_CREATE()
END_MESSAGE_MAP()

Gui_Desktop_Bitmap::Gui_Desktop_Bitmap(UINT bitmapId) : m_bitmapId(bitmapId) {}

Gui_Desktop_Bitmap::~Gui_Desktop_Bitmap() = default;

int Gui_Desktop_Bitmap::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CStatic::OnCreate(lpCreateStruct) == -1) return -1;
    // A picture that fails to load still returns 0, so the window exists, without an image and
    // unmoved.
    if (!m_bitmap.GetSafeHandle() && !m_bitmap.LoadBitmap(m_bitmapId)) return 0;
    SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_bitmap.GetSafeHandle()));
    BITMAP info = {};
    m_bitmap.GetBitmap(&info);
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    const int width = info.bmWidth + 2;
    const int height = info.bmHeight + 2;
    // A 300 x 200 bitmap gives a 302 x 202 window, placed at (809, 439) on a 1920 x 1080 desktop.
    SetWindowPos(nullptr, desktop.left + (desktop.Width() - width) / 2, desktop.top + (desktop.Height() - height) / 2, width,
                 height, SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}
