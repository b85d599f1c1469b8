/*
 * Hosts the bill page as a child window inside a dialog and stores it on OK. The page works on the
 * same tenancy object as the dialog, so m_pCust must be set before the dialog starts. The
 * tenancy's serialised bytes from before and after the store are compared to decide whether its
 * modified flag stays.
 */
#include "app/Menu1Detail.h"

#include <cstdlib>
#include <string>

#include "app/MenuAccountsDetail.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/io/Archive.h"
#include "platform/io/MemFile.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/bill_ids.h"
#include "resources/tavelin/bulk_ids.h"
#include "resources/tavelin/menu_ids.h"

IMPLEMENT_DYNAMIC(CMenu1Detail, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CMenu1Detail, "tavelin")

namespace {

// The stored image of a tenancy, to tell whether the page's store changed anything.
std::string ImageOf(CCust& cust) {
    // Put back after serialising, so that taking an image leaves the modified bit as it was.
    const DWORD dwFlags = cust.m_dwFlags;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        cust.Serialize(ar);
        // Flushes the archive's buffer into the file, so that the length read below is complete.
        ar.Close();
    }
    cust.m_dwFlags = dwFlags;
    const ULONGLONG nLength = file.GetLength();
    // Detach hands the buffer over to this function, hence the free below.
    BYTE* pBytes = file.Detach();
    std::string image(reinterpret_cast<const char*>(pBytes), static_cast<size_t>(nLength));
    free(pBytes);
    return image;
}

} // namespace

CMenu1Detail::CMenu1Detail(CWnd* pParent)
    : CDialog(IDD_MENU1_DETAIL, pParent), m_pCust(nullptr), m_pPage(nullptr) {}

CMenu1Detail::~CMenu1Detail() {
    delete m_pPage;
}

BOOL CMenu1Detail::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_pCust) {
        CString strTitle;
        strTitle.Format("請求の明細（%s %s）", (LPCSTR)m_pCust->m_res.m_strBuildingName,
                        (LPCSTR)m_pCust->m_strName);
        SetWindowText(strTitle);
    }
    m_pPage = new CMenuAccountsDetail(nullptr);
    // Set before Create, which already sends the page its initialisation message.
    m_pPage->m_pCust = m_pCust;
    m_pPage->m_bAlone = TRUE;
    if (!m_pPage->Create(IDD_MENU_ACCOUNTS_DETAIL, this)) {
        delete m_pPage;
        m_pPage = nullptr;
        return TRUE;
    }
    GetDlgItem(IDC_MENU_PLACE)->GetWindowRect(&m_rcPage);
    ScreenToClient(&m_rcPage);
    m_pPage->MoveWindow(&m_rcPage, TRUE);
    m_pPage->ShowWindow(SW_SHOW);
    return TRUE;
}

void CMenu1Detail::OnOK() {
    // A page that could not start (no contract, nothing to bill) has nothing to store.
    if (m_pPage && m_pCust && m_pPage->IsReady()) {
        const BOOL bWasModified = (m_pCust->m_dwFlags & RECORD_MODIFIED) != 0;
        const std::string before = ImageOf(*m_pCust);
        m_pPage->SaveData();
        // A bit set earlier stands for an earlier change and is kept; the second image is then not
        // even made.
        if (!bWasModified && ImageOf(*m_pCust) == before)
            m_pCust->m_dwFlags &= ~RECORD_MODIFIED;
    }
    CDialog::OnOK();
}

BOOL CMenu1Detail::DestroyWindow() {
    if (m_pPage) {
        // The page goes before its parent, and the cleared pointer leaves the destructor nothing
        // to delete twice.
        m_pPage->DestroyWindow();
        delete m_pPage;
        m_pPage = nullptr;
    }
    return CDialog::DestroyWindow();
}
