// The control-bar manager as the dock layouts use it: it names the kind of a bar (a type id),
// makes the extra record a kind of bar saves beside its layout record, and makes a bar that
// a saved layout names but the frame does not have yet. The toolbar manager derives from it.
#pragma once

#include <afxwin.h>

class CControlBar;
class DTKControlBarInfo;
class DTKControlBarInfoEx;

class DTKControlBarManager : public CCmdTarget {
    DECLARE_DYNAMIC(DTKControlBarManager)
public:
    DTKControlBarManager() = default;

    CFrameWnd* GetFrameWnd() const { return m_pFrameWnd; }

    // The kind of pBar for saved layouts; 0 when the manager does not know it.
    virtual DWORD GetBarTypeID(CControlBar* pBar);
    // A new extra record for the record's type id, or null.
    virtual DTKControlBarInfoEx* CreateBarInfoEx(DTKControlBarInfo* pInfo);
    // A new bar for a record whose bar does not exist, or null.
    virtual CControlBar* CreateBar(DTKControlBarInfo* pInfo);

protected:
    CFrameWnd* m_pFrameWnd = nullptr;  // the frame whose bars are managed; not owned
};
