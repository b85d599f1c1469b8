// The application's services for the whole program: the building of a tenancy, the
// operator of this PC and the settings the options dialog changes.
#include <cstdlib>

#include "app/Tantousha.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Messages.h"
#include "platform/ui/View.h"

namespace {

// Connects the rest of the program with the one open document and with this PC's settings. Lookups
// run from the application to its document, to the building store inside it, and from a tenancy to
// its building through the application's index; a missing link gives null. For the options, one
// method copies the application's members into a value set and another takes an edited set back.
// Settings end up in the profile section named here or in m_env, whose option words pack several
// choices as bit fields, so both methods must agree on the masks.
const char kSection[] = "env";
const UINT ID_VIEW_REFRESH = 32782;

// Zero becomes empty text, and _ttoi in ApplyOptionValues turns empty text back into 0, so an
// unset size survives the round trip.
CString SizeText(int n) {
    CString text;
    if (n != 0)
        text.Format("%d", n);
    return text;
}

} // namespace

CTavelinDoc* CTavelinApp::GetTavelinDoc() const {
    // One template with one document.
    for (CDocTemplate* pTemplate : m_templates) {
        POSITION pos = pTemplate->GetFirstDocPosition();
        // A template without documents gives a null position, which must not reach GetNextDoc. The
        // cast is unchecked and holds only while the templates create CTavelinDoc documents.
        if (CDocument* pDoc = pos ? pTemplate->GetNextDoc(pos) : nullptr)
            return static_cast<CTavelinDoc*>(pDoc);
    }
    return nullptr;
}

// The store is a member of the document, so the pointer must not be kept beyond the document's
// life.
CBuildingStore* CTavelinApp::GetBuildingStore() {
    CTavelinDoc* pDoc = GetTavelinDoc();
    return pDoc ? &pDoc->m_buildingStore : nullptr;
}

// The index yields both the building and its position in the store. Without bLock the building is
// returned as found; with it, the position is used to lock the building, and the result of that
// call is returned instead. The caller gives a locked building back through
// CloseBuildingInAllDocs.
CBuilding* CTavelinApp::FindBuildingOfCust(const CCust* pCust, BOOL bLock) {
    CTavelinDoc* pDoc = GetTavelinDoc();
    if (!pDoc || !pCust)
        return nullptr;
    CBuildingStore& store = pDoc->m_buildingStore;
    INT_PTR nBuilding = -1;
    CBuilding* pBuilding = m_custIndex.Find(store, pCust->m_nCustId, &nBuilding);
    if (!pBuilding || !bLock)
        return pBuilding;
    return store.LockBuilding(nBuilding, TRUE, TRUE);
}

void CTavelinApp::CloseBuildingInAllDocs(CBuilding* pBuilding) {
    if (CTavelinDoc* pDoc = GetTavelinDoc())
        pDoc->m_buildingStore.UnlockBuilding(pBuilding);
}

void CTavelinApp::OnOperator() {
    CTantousha dlg;
    dlg.m_strName = m_strUser;
    dlg.SetRights(m_nRights);
    if (dlg.DoModal() != IDOK)
        return;
    m_strUser = dlg.m_strName;
    WriteProfileString(kSection, "USER", m_strUser);
    m_nRights = dlg.GetRights();
    WriteProfileInt(kSection, "ENABLE", m_nRights);
}

void CTavelinApp::FillOptionValues(COptionValues& values) const {
    const DWORD dwOptions = m_env.m_dwOptions;
    const DWORD dwOptions2 = m_env.m_dwOptions2;
    values.m_strDataDir = m_strDataDir;
    values.m_strTemplateDir = m_strTemplateDir;
    values.m_strOtherDir = m_strOtherDir;
    values.m_strDocDir = m_strDocDir;
    // The three-bit field holds the method plus one: 0x300 gives 2, and ApplyOptionValues turns 2
    // back into (2 + 1) << 8 = 0x300. Field values 0, 6 and 7 give -1, no method chosen.
    switch (dwOptions & 0x700) {
    case 0x100:
        values.m_nProRataMethod = 0;
        break;
    case 0x200:
        values.m_nProRataMethod = 1;
        break;
    case 0x300:
        values.m_nProRataMethod = 2;
        break;
    case 0x400:
        values.m_nProRataMethod = 3;
        break;
    case 0x500:
        values.m_nProRataMethod = 4;
        break;
    default:
        values.m_nProRataMethod = -1;
        break;
    }
    // Compared as a whole field, because 0x500000 contains the bits of both 0x100000 and 0x400000;
    // testing single bits would mistake choice 3 for 1 or 2.
    switch (dwOptions & 0x700000) {
    case 0x100000:
        values.m_nRounding = 1;
        break;
    case 0x400000:
        values.m_nRounding = 2;
        break;
    case 0x500000:
        values.m_nRounding = 3;
        break;
    default:
        values.m_nRounding = 0;
        break;
    }
    // Only 0x2000000 decides here, though ApplyOptionValues sets and clears it together with
    // 0x8000000.
    values.m_nProRataFee = (dwOptions & 0x2000000) ? 1 : 0;
    values.m_bDepositAmortization = (dwOptions & 0x4000000) != 0;
    values.m_bSettlePartial = (dwOptions & 0x10000000) != 0;
    values.m_bSettleFromTop = (dwOptions & 0x20000000) != 0;
    values.m_bDebitArrears = (dwOptions & 0x40000000) != 0;
    values.m_bMatchByHolder = (dwOptions2 & 0x4) != 0;
    values.m_nDateStyle = static_cast<int>(dwOptions & 0x7);
    values.m_nStatementAmount = (dwOptions & 0x10000) ? 1 : 0;
    values.m_nMoveOutEntry = (dwOptions & 0x40000) ? 1 : 0;
    values.m_nTaxRate = m_env.m_nTaxRate;
    values.m_nArrearsDays = m_env.m_nArrearsDays;
    values.m_nBuildingDigits = m_env.m_nBuildingDigits;
    values.m_bRoundTax = (dwOptions2 & 0x8) != 0;
    values.m_bOwnerFb = (dwOptions2 & 0x10) != 0;
    values.m_bNoRenewalRent = (dwOptions2 & 0x2) != 0;
    values.m_strImagePrefix = m_strImagePrefix;
    values.m_strViewPoint = SizeText(m_nViewPoint);
    values.m_strGridPoint = SizeText(m_nGridPoint);
    values.m_strGridSpace = SizeText(m_nGridSpace);
    values.m_bStartMax = m_bStartMax;
}

void CTavelinApp::ApplyOptionValues(const COptionValues& values) {
    CTavelinDoc* pDoc = GetTavelinDoc();
    BOOL bReloaded = FALSE;
    if (values.m_strDataDir != m_strDataDir) {
        if (pDoc) {
            // The tenancy index points into this store, so both are emptied together.
            pDoc->m_buildingStore.RemoveAll();
            m_custIndex.Clear();
        }
        m_strDataDir = values.m_strDataDir;
        // LoadAll takes no folder argument, so m_strDataDir must already hold the new one.
        if (pDoc)
            pDoc->m_buildingStore.LoadAll();
        WriteProfileString(kSection, "DATA", m_strDataDir);
        bReloaded = TRUE;
    }
    if (values.m_strTemplateDir != m_strTemplateDir) {
        m_strTemplateDir = values.m_strTemplateDir;
        WriteProfileString(kSection, "TEMPLATE", m_strTemplateDir);
    }
    if (values.m_strOtherDir != m_strOtherDir) {
        // The shared lists already loaded stay in memory until the program starts again.
        m_strOtherDir = values.m_strOtherDir;
        WriteProfileString(kSection, "OTHER", m_strOtherDir);
        AfxMessageBox("Velquist２をいったん終了して，再立ち上げしてください");
    }
    if (values.m_strDocDir != m_strDocDir) {
        m_strDocDir = values.m_strDocDir;
        WriteProfileString(kSection, "DOC", m_strDocDir);
    }

    // The option words; bits no page shows (the main view's list mode) stay as they are.
    DWORD dwOptions = m_env.m_dwOptions;
    dwOptions &= ~static_cast<DWORD>(0x700);
    // With -1 the field stays 0, which FillOptionValues reads as -1 again.
    if (values.m_nProRataMethod >= 0 && values.m_nProRataMethod <= 4)
        dwOptions |= static_cast<DWORD>(values.m_nProRataMethod + 1) << 8;
    // The choice is ORed in, so the old one must go first: changing from 3 to 1 would otherwise
    // leave 0x500000.
    dwOptions &= ~static_cast<DWORD>(0x780000);
    switch (values.m_nRounding) {
    case 0:
        break;
    case 1:
        dwOptions |= 0x100000;
        break;
    case 2:
        dwOptions |= 0x400000;
        break;
    default:
        dwOptions |= 0x500000;
        break;
    }
    dwOptions &= ~static_cast<DWORD>(0xA000000);
    if (values.m_nProRataFee == 1)
        dwOptions |= 0xA000000;
    dwOptions &= ~static_cast<DWORD>(0x74000000);
    if (values.m_bDepositAmortization)
        dwOptions |= 0x4000000;
    if (values.m_bSettlePartial)
        dwOptions |= 0x10000000;
    if (values.m_bSettleFromTop)
        dwOptions |= 0x20000000;
    if (values.m_bDebitArrears)
        dwOptions |= 0x40000000;
    // The mask keeps a value above 7 out of the neighbouring bits; 9 would be stored as 1.
    dwOptions =
        (dwOptions & ~static_cast<DWORD>(0x7)) | static_cast<DWORD>(values.m_nDateStyle & 0x7);
    dwOptions &= ~static_cast<DWORD>(0x50000);
    if (values.m_nStatementAmount)
        dwOptions |= 0x10000;
    if (values.m_nMoveOutEntry)
        dwOptions |= 0x40000;
    m_env.m_dwOptions = dwOptions;

    // Bits outside these four pass through unchanged.
    DWORD dwOptions2 = m_env.m_dwOptions2 & ~static_cast<DWORD>(0x4 | 0x8 | 0x10 | 0x2);
    if (values.m_bMatchByHolder)
        dwOptions2 |= 0x4;
    if (values.m_bRoundTax)
        dwOptions2 |= 0x8;
    if (values.m_bOwnerFb)
        dwOptions2 |= 0x10;
    if (values.m_bNoRenewalRent)
        dwOptions2 |= 0x2;
    m_env.m_dwOptions2 = dwOptions2;
    m_env.m_nTaxRate = values.m_nTaxRate;
    m_env.m_nArrearsDays = values.m_nArrearsDays;
    m_env.m_nBuildingDigits = values.m_nBuildingDigits;

    // The picture set's profile value is written at exit.
    if (values.m_strImagePrefix != m_strImagePrefix)
        m_strImagePrefix = values.m_strImagePrefix;
    m_nViewPoint = _ttoi(values.m_strViewPoint);
    m_nGridPoint = _ttoi(values.m_strGridPoint);
    m_nGridSpace = _ttoi(values.m_strGridSpace);
    m_bStartMax = values.m_bStartMax;
    WriteProfileInt(kSection, "StartMax", m_bStartMax);
    WriteProfileInt(kSection, "ViewPoint", m_nViewPoint);
    WriteProfileInt(kSection, "GridPoint", m_nGridPoint);
    WriteProfileInt(kSection, "GridSpace", m_nGridSpace);

    LoadMenuImages();
    m_env.Save();

    // Needed only when the store was refilled. It comes last so that the view refreshes with the
    // new options in place, and SendMessage returns only once the view has handled the command.
    if (bReloaded && pDoc) {
        POSITION pos = pDoc->GetFirstViewPosition();
        if (CView* pView = pos ? pDoc->GetNextView(pos) : nullptr)
            pView->SendMessage(WM_COMMAND, ID_VIEW_REFRESH);
    }
}
