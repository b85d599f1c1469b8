#pragma once
// A tool bar: buttons that carry commands of the frame, with tool tips and status texts from
// the string of each command ("status text\ntool tip"), enabled and checked by the frame's
// update-UI handlers. ClickButton is the user's click.
#include <memory>
#include <vector>

#include "platform/ui/CommandIds.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ToolBarCtrl.h"

#define TBSTYLE_TOOLTIPS 0x0100u
#define TBSTYLE_WRAPABLE 0x0200u
#define TBSTYLE_FLAT 0x0800u
#define TBSTYLE_LIST 0x1000u
#define TBSTYLE_TRANSPARENT 0x8000u

// Button styles and states
#define TBBS_BUTTON 0x0000u
#define TBBS_SEPARATOR 0x0001u
#define TBBS_CHECKBOX 0x0002u
#define TBBS_GROUP 0x0004u
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_CHECKED 0x0100u
#define TBBS_INDETERMINATE 0x0200u
#define TBBS_DISABLED 0x0400u
#define TBBS_PRESSED 0x0800u

struct CToolBarState : CWndExtra {
    struct Button {
        UINT nID = 0;
        UINT nStyle = TBBS_BUTTON;
        int iImage = -1;
    };
    std::vector<Button> buttons;
    CSize sizeButton{23, 22};
    CSize sizeImage{16, 15};
    CImageList* images[3] = {nullptr, nullptr, nullptr}; // normal, hot, disabled
};

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar() = default;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR);
    // The buttons of a TOOLBAR resource; its images, when a bitmap of the same id exists.
    BOOL LoadToolBar(UINT nIDResource);
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);

    int GetCount() const override;
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    // The texts of a button's command string: the tool tip after the line break, the
    // status text before it.
    CString GetButtonTip(int nIndex) const;
    CString GetButtonStatusText(int nIndex) const;
    CToolBarCtrl& GetToolBarCtrl() const;

    // The user's click: an enabled button sends its command to the frame.
    BOOL ClickButton(UINT nID);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CWnd* pTarget, BOOL bDisableIfNoHndler) override;

private:
    mutable CToolBarCtrl m_ctrl;
    std::unique_ptr<CImageList> m_ownImages; // the images LoadToolBar found
};
