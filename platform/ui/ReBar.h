#pragma once
// A rebar: a strip at the frame's top that holds other bars (the tool bar) as bands.
#include <vector>

#include "platform/ui/CommandIds.h"
#include "platform/ui/ControlBar.h"

class CBitmap;

#define RBS_TOOLTIPS 0x0100u
#define RBS_VARHEIGHT 0x0200u
#define RBS_BANDBORDERS 0x0400u
#define RBS_FIXEDORDER 0x0800u

#define RBBS_BREAK 0x0001u
#define RBBS_FIXEDSIZE 0x0002u
#define RBBS_CHILDEDGE 0x0004u
#define RBBS_HIDDEN 0x0008u
#define RBBS_FIXEDBMP 0x0020u
#define RBBS_GRIPPERALWAYS 0x0080u
#define RBBS_NOGRIPPER 0x0100u

struct CReBarState : CWndExtra {
    struct Band {
        HWND hChild = nullptr;
        CString strText;
        CBitmap* pBitmap = nullptr; // the background, owned by the caller
        DWORD dwStyle = 0;
    };
    std::vector<Band> bands;
};

class CReBar : public CControlBar {
    DECLARE_DYNAMIC(CReBar)
public:
    CReBar() = default;

    BOOL Create(CWnd* pParentWnd, DWORD dwCtrlStyle = RBS_BANDBORDERS,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                                CBRS_TOP,
                UINT nID = AFX_IDW_REBAR);
    // The bar becomes a child of the rebar (its commands still go to the frame).
    BOOL AddBar(CWnd* pBar, LPCSTR pszText = nullptr, CBitmap* pbmp = nullptr,
                DWORD dwStyle = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);
    BOOL AddBar(CWnd* pBar, COLORREF clrFore, COLORREF clrBack, LPCSTR pszText = nullptr,
                DWORD dwStyle = RBBS_GRIPPERALWAYS);
    int GetCount() const override;
    // The window of band nBand, its text and style.
    CWnd* GetBandChild(int nBand) const;
    CString GetBandText(int nBand) const;
    DWORD GetBandStyle(int nBand) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
};
