// Gui_Desktop_Bitmap: a picture (a bitmap resource) in a static window of its own that sizes
// itself to the picture plus a one-pixel border each way and centres itself on the desktop,
// as a start-up picture does.
#pragma once

#include <afxwin.h>

class Gui_Desktop_Bitmap : public CStatic {
    DECLARE_DYNAMIC(Gui_Desktop_Bitmap)
public:
    explicit Gui_Desktop_Bitmap(UINT bitmapId);
    ~Gui_Desktop_Bitmap() override;

    UINT getBitmapId() const { return m_bitmapId; }
    // Null when the resource did not load.
    HBITMAP getBitmap() const { return static_cast<HBITMAP>(m_bitmap.GetSafeHandle()); }

protected:
    // The picture becomes the static's image, then the window fits and centres it.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    UINT m_bitmapId;
    CBitmap m_bitmap;
};
