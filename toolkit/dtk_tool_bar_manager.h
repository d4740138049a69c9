// DTKToolBarManager: coordinates the customisable toolbars (DTKCustomToolBar) of one frame: the
// image strip and command-id map they share, the look options it applies to every bar (tool
// tips, fly-by, the flat cool look, large buttons), the toolbars the user makes, customise
// mode with the frame lock, and the windows told when a bar is made, destroyed, shown or
// hidden ("WM_BARNOTIFY", WPARAM the bar's id, LPARAM a DTK_BAREVENT_*).
//
// The managed bars are the frame's control bars that are customisable toolbars. The manager
// keeps no settings of its own: the look options are the program's to keep.
#pragma once

#include <memory>
#include <vector>

#include "dtk_control_bar.h"
#include "dtk_control_bar_manager.h"
#include "dtk_std_btn.h"

class DTKCustomToolBar;

// Events of "WM_BARNOTIFY".
#define DTK_BAREVENT_SHOWN     0
#define DTK_BAREVENT_HIDDEN    1
#define DTK_BAREVENT_CREATED   2
#define DTK_BAREVENT_DESTROYED 3
#define DTK_BAREVENT_SELECTION 4

// The registered message "WM_BARNOTIFY".
UINT DTKBarNotifyMessage();

// The kind of bar a saved layout records for a customisable toolbar.
#define DTK_BARTYPE_CUSTOMTOOLBAR 1

class DTKToolBarManager : public DTKControlBarManager {
    DECLARE_DYNCREATE(DTKToolBarManager)
public:
    // The default buttons of a built-in toolbar.
    struct ButtonInfo {
        UINT nBarID = 0;
        DWORD dwReserved = 0;
        std::vector<UINT> ids;
    };

    DTKToolBarManager();
    ~DTKToolBarManager() override;

    // ---- Set-up -----------------------------------------------------------------------------------
    // The frame and the toolbar resources of the shared strip (the large one may be null);
    // loads the strip. FALSE when it cannot be loaded.
    BOOL SetUp(CFrameWnd* pFrame, LPCTSTR lpszBitmapName, LPCTSTR lpszLargeBitmapName = nullptr);
    // The default buttons of built-in toolbar nBarID (Reset puts them back).
    void SetButtonInfo(UINT nBarID, const UINT* pIDs, int nCount);
    BOOL GetButtonInfo(UINT nBarID, int& nCount, const UINT*& pIDs) const;
    void AddNotifyWindow(CWnd* pWnd);
    void RemoveNotifyWindow(CWnd* pWnd);

    // ---- Bars ---------------------------------------------------------------------------------------
    std::vector<DTKCustomToolBar*> GetBars() const;
    // The first bar whose window (its floating frame's, when floating) meets the rectangle.
    DTKCustomToolBar* FindToolBarAt(const CRect& rectScreen) const;
    // A new floating-ready user toolbar (ids from 59424, "ToolBar<n>" without a name); null
    // when every id below 59648 is taken or the bar cannot be made.
    DTKCustomToolBar* CreateUserToolBar(LPCTSTR lpszName = nullptr);
    void ApplyBitmapToBar(DTKCustomToolBar* pBar);
    // Passes a button request to the buttons with the id in every managed bar.
    void ForEachBar(UINT nID, UINT nCode, void* pData);
    void NotifyBarEvent(UINT nBarID, UINT nEvent);

    // ---- Look options and customise mode ------------------------------------------------------------
    void SetToolTips(BOOL bOn);
    void SetFlyBy(BOOL bOn) { m_bFlyBy = bOn; }
    void SetCoolLook(BOOL bOn, DWORD dwExStyleBits = EXBS_FLATBORDERS | EXBS_GRIPPER);
    void SetLargeButtons(BOOL bOn);
    void SetCustomizeMode(BOOL bOn);
    BOOL IsCustomizeMode() const { return m_bCustomizeMode; }
    BOOL GetToolTips() const { return m_bToolTips; }
    BOOL GetCoolLook() const { return m_bCoolLook; }
    BOOL GetLargeButtons() const { return m_bLargeButtons; }
    void LockFrameForCustomize();
    void UnlockFrame();
    BOOL IsFrameLocked() const { return m_bFrameLocked; }
    void SetPressedButtonRect(BOOL bPressed, const CRect& rect);
    void GetCustomizeDialogRect(CRect& rect) const;
    void SetCustomizeDialog(CWnd* pDialog) { m_pCustomizeDialog = pDialog; }
    // The bar holding the customise selection (null when none).
    DTKCustomToolBar* m_pSelectionBar = nullptr;

    // The paint cache every managed bar draws with.
    DTKPaintCache* GetPaintCache();
    // The colours changed: the brushes and the strip again, handed to every bar.
    void OnSysColorChange();

    // ---- Saved layouts ----------------------------------------------------------------------------
    DWORD GetBarTypeID(CControlBar* pBar) override;
    DTKControlBarInfoEx* CreateBarInfoEx(DTKControlBarInfo* pInfo) override;
    // A user toolbar that a saved layout names.
    CControlBar* CreateBar(DTKControlBarInfo* pInfo) override;

    CRuntimeClass* m_pToolBarClass;  // the class of new toolbars (DTKCustomToolBar or derived)

protected:
    // Loads the strip of the name the large-buttons option chooses; FALSE changes nothing.
    BOOL ReloadBitmap();
    DTKCustomToolBar* MakeUserToolBar(UINT nID, LPCTSTR lpszName);

    std::vector<HWND> m_disabledWindows;
    std::vector<ButtonInfo> m_buttonInfo;
    std::vector<HWND> m_notifyWindows;
    CWnd* m_pCustomizeDialog = nullptr;
    BOOL m_bFrameLocked = FALSE;
    BOOL m_bCustomizeMode = FALSE;
    BOOL m_bToolTips = TRUE;
    BOOL m_bFlyBy = FALSE;
    BOOL m_bCoolLook = FALSE;
    BOOL m_bLargeButtons = FALSE;
    BOOL m_bPressedRect = FALSE;
    CRect m_rectPressed;
    CBitmap m_bitmap;
    CString m_strBitmapName;
    CString m_strLargeBitmapName;
    std::vector<UINT> m_idMap;
    CSize m_sizeImage{16, 15};
    std::unique_ptr<DTKPaintCache> m_pCache;
};
