#pragma once
// Page 空き物件 of the search form: move-in date, area words, building type, feature text,
// rent ceiling (as typed) and the twenty equipment boxes.
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"
#include "search/SearchCond.h"

class CSearchRes : public CDialog {
    DECLARE_DYNAMIC(CSearchRes)
public:
    explicit CSearchRes(CWnd* pParent = nullptr);

    // The building types of list 1033, in its order.
    static const char* const kBuildingTypes[];
    static const int kBuildingTypeCount;
    // The equipment boxes' ids, in the order of m_bEquip.
    static const UINT kEquipIds[CSearchCond::equipCount];

    CString m_strMoveInDate;
    CString m_strArea;
    CString m_strBuildingType;
    CString m_strFeature;
    CString m_strRentCeiling;
    BOOL m_bEquip[CSearchCond::equipCount];
    CBitmap m_bmpCalendar;
    HBITMAP m_hCalendarBitmap;

    BOOL DestroyWindow() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // A page never ends itself: Enter and Esc belong to the form.
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnMoveInDate();

    DECLARE_MESSAGE_MAP()
};
