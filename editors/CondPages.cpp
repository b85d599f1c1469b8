/*
 * Shows four property sheet pages of check boxes driven by the tables in kCondPages. A box's place
 * in its page's table is also its place in m_arrBoxes, and both the data exchange and Box rely on
 * that. The caller sets the values and the property class before a page is created, since the
 * class is applied only once, on initialisation.
 */
#include "editors/CondPages.h"

#include <cassert>

#include "platform/ui/CommandIds.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/equip_ids.h"

IMPLEMENT_DYNAMIC(CCondPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CCondPage1, CCondPage)
IMPLEMENT_DYNAMIC(CCondPage2, CCondPage)
IMPLEMENT_DYNAMIC(CCondPage3, CCondPage)
IMPLEMENT_DYNAMIC(CCondPage4, CCondPage)
IMPLEMENT_DIALOG_RESOURCES(CCondPage1, "tavelin")
IMPLEMENT_DIALOG_RESOURCES(CCondPage2, "tavelin")
IMPLEMENT_DIALOG_RESOURCES(CCondPage3, "tavelin")
IMPLEMENT_DIALOG_RESOURCES(CCondPage4, "tavelin")

CCondPage::CCondPage(int nPage)
    : CPropertyPage(kCondPages[nPage].nIDTemplate), m_arrBoxes{}, m_nPropertyClass(0),
      m_nPage(nPage) {}

// Returns a reference, so a caller can set a box before the sheet opens and read it afterwards
// with the same call.
int& CCondPage::Box(UINT nID) {
    const COND_PAGE_TABLE& table = GetTable();
    for (int i = 0; i < table.nBoxes; ++i)
        if (table.pBoxes[i].nID == nID)
            return m_arrBoxes[i];
    assert(!"a box of another page");
    // Gives the reference something to point to when assert is compiled out. It is shared by all
    // pages and belongs to no box.
    static int s_nNone = 0;
    return s_nNone;
}

void CCondPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    const COND_PAGE_TABLE& table = GetTable();
    for (int i = 0; i < table.nBoxes; ++i)
        DDX_Check(pDX, static_cast<int>(table.pBoxes[i].nID), m_arrBoxes[i]);
}

BOOL CCondPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    ApplyClass();
    return TRUE;
}

void CCondPage::ApplyClass() {
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetNextWindow()) {
        const UINT nID = static_cast<UINT>(pChild->GetDlgCtrlID());
        // Plain labels share IDC_STATIC, which is -1 and may be reported as the 16-bit 0xFFFF;
        // such an id names no single control to look up.
        if (nID != static_cast<UINT>(IDC_STATIC) && nID != 0xFFFFu &&
            IsCondBoxDisabled(m_nPage, m_nPropertyClass, nID))
            pChild->EnableWindow(FALSE);
    }
    // The pet choice is the rent page's: shown here, changed there.
    const COND_PAGE_TABLE& table = GetTable();
    // Runs after the class loop and whatever the class is. Like that loop it only disables, so
    // nothing here opens a box again for another class.
    for (int i = 0; i < table.nBoxes; ++i)
        if (table.pBoxes[i].nKeep == COND_PETS)
            GetDlgItem(static_cast<int>(table.pBoxes[i].nID))->EnableWindow(FALSE);
}

BEGIN_MESSAGE_MAP(CCondPage1, CCondPage)
    ON_BN_CLICKED(IDC_COND_PARKING, OnParking)
END_MESSAGE_MAP()

CCondPage1::CCondPage1() : CCondPage(0), m_nParkingPlace(-1) {}

void CCondPage1::DoDataExchange(CDataExchange* pDX) {
    CCondPage::DoDataExchange(pDX);
    DDX_Radio(pDX, COND_RADIO_ON_SITE, m_nParkingPlace);
}

BOOL CCondPage1::OnInitDialog() {
    // Class 2 gets both new captions, class 1 only the one for two-wheelers, and other classes
    // keep the texts of the dialog template.
    CCondPage::OnInitDialog();
    // A house has no bike shelter but a place for two-wheelers; for land a corner is a lot.
    if (m_nPropertyClass == 1 || m_nPropertyClass == 2)
        SetDlgItemText(IDC_COND_BIKE, "二輪車専用駐車場");
    if (m_nPropertyClass == 2)
        SetDlgItemText(IDC_COND_CORNER, "角地");
    return TRUE;
}

void CCondPage1::OnParking() {
    UpdateData(TRUE);
    // Box reads the stored array, not the control, hence the UpdateData first. Unticking parking
    // greys the radio pair but leaves m_nParkingPlace as it was.
    const BOOL bParking = Box(IDC_COND_PARKING) ? TRUE : FALSE;
    GetDlgItem(COND_RADIO_ON_SITE)->EnableWindow(bParking);
    GetDlgItem(COND_RADIO_NEARBY)->EnableWindow(bParking);
}

// The class names count from 1, the index into kCondPages from 0.
CCondPage2::CCondPage2() : CCondPage(1) {}

CCondPage3::CCondPage3() : CCondPage(2) {}

CCondPage4::CCondPage4() : CCondPage(3) {}
