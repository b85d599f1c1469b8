/*
 * Holds three small dialogs and the figures they show. CKanriCounts walks the store, and
 * CKanriInfo::Fill turns its counts into texts; CFileProperty::FillFrom does the same with a
 * file's status, while CRepFolder just carries two texts. Both fill calls belong before DoModal,
 * since DoDataExchange only moves the member strings.
 */
#include "app/DocDialogs.h"

#include <cmath>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "platform/io/File.h"
#include "platform/io/UserPath.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "resources/tavelin/main_ids.h"

IMPLEMENT_DYNAMIC(CKanriInfo, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CKanriInfo, "tavelin")
IMPLEMENT_DYNAMIC(CRepFolder, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CRepFolder, "tavelin")
IMPLEMENT_DYNAMIC(CFileProperty, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CFileProperty, "tavelin")

int CKanriCounts::KindOf(const CString& strKind) {
    static const struct {
        const char* pszWord;
        int nKind;
    } kWords[] = {
        {"アパート", APARTMENT}, {"マンション", APARTMENT}, {"貸間", APARTMENT},
        {"戸建", HOUSE},         {"貸家", HOUSE},           {"タウンハウス", HOUSE},
        {"事務所", OFFICE},      {"店舗", OFFICE},          {"倉庫", OFFICE},
        {"駐車場", PARKING},
    };
    // Words are searched anywhere in the text and the first row that matches wins: "店舗付マンション"
    // contains both マンション and 店舗 and counts as APARTMENT. A text with none of the words, or an
    // empty one, is UNKNOWN.
    for (const auto& word : kWords)
        if (strKind.Find(word.pszWord) >= 0)
            return word.nKind;
    return UNKNOWN;
}

void CKanriCounts::Count(const CBuildingStore& store) {
    *this = CKanriCounts();
    for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i) {
        const CBuilding* pBuilding = store.m_arrBuildings[i];
        // Leaves out the building with all its units; the test in the inner loop drops single
        // units of a counted building.
        if (pBuilding->m_res.m_bBrokerageOnly)
            continue;
        ++nBuildings;
        for (INT_PTR j = 0; j < pBuilding->m_arrTenants.GetSize(); ++j) {
            const CCust* pCust = pBuilding->m_arrTenants[j];
            if (!pCust || pCust->m_res.m_bBrokerageOnly)
                continue;
            int nKind = KindOf(pCust->m_res.m_strPropertyKind);
            ++nUnits[nKind];
            // A unit without a tenant name is vacant. It is counted in nUnits as well, so nVacant
            // never exceeds nUnits for a kind.
            if (pCust->m_strName.IsEmpty())
                ++nVacant[nKind];
        }
    }
}

CString CKanriCounts::OccupancyText() const {
    // Offices, parking and unknown kinds do not enter the rate.
    int nHousing = nUnits[APARTMENT] + nUnits[HOUSE];
    // Without housing units there is no rate to show.
    if (nHousing == 0)
        return "-";
    int nEmpty = nVacant[APARTMENT] + nVacant[HOUSE];
    double dRate = static_cast<double>(nHousing - nEmpty) * 100.0 / nHousing;
    // Rounds to two decimals: 2 of 3 units let gives 66.6667, plus 0.005 and times 100 is 6667.17,
    // cut to 6667, shown as 66.67.
    dRate = std::floor((dRate + 0.005) * 100.0) / 100.0;
    CString text;
    text.Format("%4.2f", dRate);
    return text;
}

CKanriInfo::CKanriInfo(CWnd* pParent) : CDialog(IDD_KANRI_INFO, pParent) {}

void CKanriInfo::Fill(const CKanriCounts& counts) {
    int nUnits = 0, nVacant = 0;
    for (int k = 0; k < CKanriCounts::KINDS; ++k) {
        m_strUnits[k].Format("%d", counts.nUnits[k]);
        m_strVacant[k].Format("%d", counts.nVacant[k]);
        nUnits += counts.nUnits[k];
        nVacant += counts.nVacant[k];
    }
    // The slot after the last kind holds the total over all kinds, unknown ones included.
    m_strUnits[CKanriCounts::KINDS].Format("%d", nUnits);
    m_strVacant[CKanriCounts::KINDS].Format("%d", nVacant);
    m_strBuildings.Format("%d", counts.nBuildings);
    m_strOccupancy = counts.OccupancyText();
}

void CKanriInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_KANRI_BUILDINGS, m_strBuildings);
    // Runs one past the kinds to take in the total. The control numbers must therefore be
    // consecutive in enum order, six for the units and six for the vacancies.
    for (int k = 0; k <= CKanriCounts::KINDS; ++k) {
        DDX_Text(pDX, IDC_KANRI_APARTMENT + k, m_strUnits[k]);
        DDX_Text(pDX, IDC_VACANT_APARTMENT + k, m_strVacant[k]);
    }
    DDX_Text(pDX, IDC_OCCUPANCY, m_strOccupancy);
}

CRepFolder::CRepFolder(CWnd* pParent) : CDialog(IDD_REP_FOLDER, pParent) {}

void CRepFolder::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FOLDER_BEFORE, m_strBefore);
    DDX_Text(pDX, IDC_FOLDER_AFTER, m_strAfter);
}

CFileProperty::CFileProperty(CWnd* pParent) : CDialog(IDD_FILE_PROPERTY, pParent) {}

BOOL CFileProperty::FillFrom(const CString& strPath) {
    CFileStatus status;
    // On failure the texts keep what they held before.
    if (!CFile::GetStatus(strPath, status))
        return FALSE;
    // "/data/b/1.dat" splits into the name "1.dat" and the folder "/data/b"; a path without a
    // slash is all name, with "." as its folder.
    int nSlash = strPath.ReverseFind('/');
    m_strName = nSlash >= 0 ? strPath.Mid(nSlash + 1) : strPath;
    m_strLocation = UserPath(nSlash >= 0 ? static_cast<LPCSTR>(strPath.Left(nSlash)) : ".");
    m_strSize.Format("%llu バイト", static_cast<unsigned long long>(status.m_size));
    const char* kFormat = "%Y年%m月%d日 %H:%M:%S";
    m_strCreated = status.m_ctime.Format(kFormat);
    m_strModified = status.m_mtime.Format(kFormat);
    m_strAccessed = status.m_atime.Format(kFormat);
    return TRUE;
}

void CFileProperty::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FILE_PROP_NAME, m_strName);
    DDX_Text(pDX, IDC_FILE_LOCATION, m_strLocation);
    DDX_Text(pDX, IDC_FILE_SIZE, m_strSize);
    DDX_Text(pDX, IDC_CREATE_TIME, m_strCreated);
    DDX_Text(pDX, IDC_MODIFY_TIME, m_strModified);
    DDX_Text(pDX, IDC_ACCESS_TIME, m_strAccessed);
}

BOOL ReplaceFolderText(CString& strText, const CString& strBefore, const CString& strAfter) {
    if (strText.IsEmpty())
        return FALSE;
    // The match may lie anywhere in the text, and later ones stay: with "/old" replaced by "/new",
    // "/old/a/old" becomes "/new/a/old". Without a match strText is left alone.
    int nAt = strText.Find(strBefore);
    if (nAt < 0)
        return FALSE;
    strText = strText.Left(nAt) + strAfter + strText.Mid(nAt + strBefore.GetLength());
    return TRUE;
}
