/*
 * Holds one room's pictures, sales texts and listing flags in two ways. Texts and flags wait in
 * page members until SaveData compares them with the record, while changes to the photo list go
 * into m_pCust->m_res at once. OnInitDialog loads the members and fills the grid; the photo
 * handlers change the path and caption arrays as a pair and end in PhotosChanged.
 * m_bPicturesChanged carries those early changes to SaveData, which reports them as a listing
 * edit. The two copy handlers exchange floor plan, long text and photos with the building's CRes.
 */
#include "editors/FloorPlanPage.h"

#include "documents/DocButtons.h"
#include "documents/ReplaceDoc.h"
#include "editors/PictureDlg.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/picture_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "toolkit/DateChoice.h"

IMPLEMENT_DYNAMIC(CMenuResMadorizuKv, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuResMadorizuKv, "tavelin", FLXGRID_CMD_RCLICK)

BEGIN_MESSAGE_MAP(CMenuResMadorizuKv, CMenuPage)
ON_BN_CLICKED(IDC_MADORI_DOCUMENT, OnDocument)
ON_EN_KILLFOCUS(IDC_PIC_FILE, OnFloorPlanKillFocus)
ON_BN_CLICKED(IDC_PIC_BROWSE, OnBrowseFloorPlan)
ON_BN_CLICKED(IDC_PIC_ADD, OnAddPhoto)
ON_BN_CLICKED(IDC_PIC_EDIT, OnEditPhoto)
ON_BN_CLICKED(IDC_PIC_DELETE, OnDeletePhoto)
ON_BN_CLICKED(IDC_MADORI_TO_BUILDING, OnCopyToBuilding)
ON_BN_CLICKED(IDC_MADORI_FROM_BUILDING, OnCopyFromBuilding)
ON_BN_CLICKED(IDC_MADORI_DATE_CHOICE, OnAvailableDate)
ON_BN_CLICKED(IDC_MADORI_UP, OnPhotoUp)
ON_BN_CLICKED(IDC_MADORI_DOWN, OnPhotoDown)
ON_NOTIFY(NM_DBLCLK, IDC_PIC_LIST, OnDblClkList)
ON_COMMAND(FLXGRID_CMD_RCLICK, OnRClickList)
END_MESSAGE_MAP()

namespace {

const int kRightsPictures = 0x2;
const DWORD kListingAddEdit = CCust::ADD | CCust::EDIT;

// Never clears bChanged, so after a chain of calls it is TRUE if one of the fields differed, and
// an untouched record stays unmarked.
template <class T> void Take(T& to, const T& from, BOOL& bChanged) {
    if (to != from) {
        to = from;
        bChanged = TRUE;
    }
}

} // namespace

CMenuResMadorizuKv::CMenuResMadorizuKv(CMenuHost* pHost)
    : CMenuPage(IDD_MENU_RES_MADORIZU, pHost), m_pCust(nullptr), m_bSpecialOffer(0), m_bNoWebAd(0),
      m_bPicturesChanged(FALSE) {}

// UpdateData moves all of these fields at once. A handler that ends with UpdateData(FALSE) has to
// read the screen first, or text typed into the other boxes is replaced by older values.
void CMenuResMadorizuKv::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PIC_BOX, m_box);
    DDX_Control(pDX, IDC_PIC_LIST, m_grid);
    DDX_Text(pDX, IDC_PIC_FILE, m_strFloorPlanFile);
    DDX_Text(pDX, IDC_MADORI_SHORT_PR, m_strShortPR);
    DDX_Text(pDX, IDC_MADORI_VIDEO_URL, m_strVideoUrl);
    DDX_Text(pDX, IDC_MADORI_AVAILABLE, m_strAvailableDate);
    DDX_Check(pDX, IDC_MADORI_SPECIAL_OFFER, m_bSpecialOffer);
    DDX_Check(pDX, IDC_MADORI_NO_WEB_AD, m_bNoWebAd);
    DDX_Text(pDX, IDC_MADORI_LONG_PR, m_strLongPR);
}

BOOL CMenuResMadorizuKv::OnInitDialog() {
    CMenuPage::OnInitDialog();
    if (m_bmpCalendar.GetSafeHandle() || AfxLoadBitmapResource(IDB_CALENDAR_BUTTON, &m_bmpCalendar))
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(IDC_MADORI_DATE_CHOICE)))
            pButton->SetBitmap(static_cast<HBITMAP>(m_bmpCalendar.GetSafeHandle()));
    SetGuide("物件の写真や間取図・セールスポイント等の情報を入力してください");
    m_pCust = m_pHost ? m_pHost->m_pCust : nullptr;
    if (m_pCust) {
        const CRes& res = m_pCust->m_res;
        m_strFloorPlanFile = res.m_strFloorPlanFile;
        m_strLongPR = res.m_strSalesPoint;
        m_bSpecialOffer = res.m_bSpecialOffer ? 1 : 0;
        m_bNoWebAd = res.m_bNoInternetAd ? 1 : 0;
        m_strShortPR = m_pCust->m_strShortDescription;
        m_strVideoUrl = m_pCust->m_strVideoUrl;
        m_strAvailableDate = m_pCust->m_strAvailableDate;
    }
    if (!m_strFloorPlanFile.IsEmpty())
        ShowPictureFile(m_box, m_strFloorPlanFile);
    m_bPicturesChanged = FALSE;
    UpdateData(FALSE);
    SetUpPhotoGrid(m_grid);
    if (m_pCust)
        FillPhotoGrid(m_grid, m_pCust->m_res);
    EnableDocButton(this, IDC_MADORI_DOCUMENT, docValuesCore);
    return TRUE;
}

// Without an agency the answer is FALSE too. Callers ask this before testing m_pCust, so the
// message appears even when no record is loaded.
BOOL CMenuResMadorizuKv::CheckRights() {
    const CAgency* pAgency = GetAgency();
    if (pAgency && (pAgency->m_nRights & kRightsPictures))
        return TRUE;
    AfxMessageBox("操作許可がありません", MB_OK);
    return FALSE;
}

// Needs a non-null m_pCust, which the callers have checked. The grid is refilled from the record,
// so both arrays must be complete before the call.
void CMenuResMadorizuKv::PhotosChanged() {
    m_pCust->m_dwFlags |= RECORD_MODIFIED;
    m_bPicturesChanged = TRUE;
    FillPhotoGrid(m_grid, m_pCust->m_res);
}

void CMenuResMadorizuKv::OnFloorPlanKillFocus() {
    UpdateData(TRUE);
    ShowPictureFile(m_box, m_strFloorPlanFile);
}

void CMenuResMadorizuKv::OnBrowseFloorPlan() {
    if (!CheckRights() || !m_pCust)
        return;
    UpdateData(TRUE);
    if (!ChoosePictureFile(this, kPictureFilter, m_strFloorPlanFile))
        return;
    ShowPictureFile(m_box, m_strFloorPlanFile);
    // Page and record now hold the same path, so the comparison in SaveData finds no difference;
    // m_bPicturesChanged keeps the change known until then.
    m_pCust->m_res.m_strFloorPlanFile = m_strFloorPlanFile;
    m_bPicturesChanged = TRUE;
    UpdateData(FALSE);
}

void CMenuResMadorizuKv::OnAddPhoto() {
    if (!CheckRights() || !m_pCust)
        return;
    CPictureInfo dlg(this);
    if (dlg.DoModal() != IDOK || dlg.m_strPath.IsEmpty())
        return;
    CRes& res = m_pCust->m_res;
    res.m_arrPictureFiles.Add(dlg.m_strPath);
    // Captions belong to files by index, but their array may be shorter. With 3 files and 1
    // caption, the new path makes 4 files, this pads the captions to 3 with empty ones, and the
    // new caption lands at index 3 beside its path.
    res.m_arrPictureNotes.SetSize(res.m_arrPictureFiles.GetSize() - 1);
    res.m_arrPictureNotes.Add(dlg.m_strNote);
    PhotosChanged();
}

void CMenuResMadorizuKv::OnEditPhoto() {
    if (!CheckRights() || !m_pCust)
        return;
    CRes& res = m_pCust->m_res;
    // The result is an index into the arrays, not a grid row; a negative value means that no photo
    // is selected.
    const int nPhoto = SelectedPhoto(m_grid, res);
    if (nPhoto < 0) {
        AfxMessageBox("修正したい行を選択してください", MB_OK);
        return;
    }
    res.m_arrPictureNotes.SetSize(res.m_arrPictureFiles.GetSize());
    CPictureInfo dlg(this);
    dlg.m_strPath = res.m_arrPictureFiles[nPhoto];
    dlg.m_strNote = res.m_arrPictureNotes[nPhoto];
    if (dlg.DoModal() != IDOK || dlg.m_strPath.IsEmpty())
        return;
    res.m_arrPictureFiles.SetAt(nPhoto, dlg.m_strPath);
    res.m_arrPictureNotes.SetAt(nPhoto, dlg.m_strNote);
    PhotosChanged();
}

void CMenuResMadorizuKv::OnDblClkList(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    OnEditPhoto();
}

void CMenuResMadorizuKv::OnDeletePhoto() {
    if (!CheckRights() || !m_pCust)
        return;
    CRes& res = m_pCust->m_res;
    const int nPhoto = SelectedPhoto(m_grid, res);
    if (nPhoto < 0) {
        AfxMessageBox("削除したい行を選択してください", MB_OK);
        return;
    }
    res.m_arrPictureNotes.SetSize(res.m_arrPictureFiles.GetSize());
    if (AfxMessageBox(res.m_arrPictureNotes[nPhoto] + "を削除してもよろしいですか", MB_YESNO) !=
        IDYES)
        return;
    // Both arrays must lose the same index, or the captions after it would move to the wrong
    // photos.
    res.m_arrPictureFiles.RemoveAt(nPhoto);
    res.m_arrPictureNotes.RemoveAt(nPhoto);
    PhotosChanged();
}

// Exchanges nFirst and nFirst + 1 in both arrays. The callers make sure that there is a record and
// that both indexes exist.
void CMenuResMadorizuKv::SwapPhotos(int nFirst) {
    CRes& res = m_pCust->m_res;
    res.m_arrPictureNotes.SetSize(res.m_arrPictureFiles.GetSize());
    for (CStringArray* pArr : {&res.m_arrPictureFiles, &res.m_arrPictureNotes}) {
        CString strFirst = pArr->GetAt(nFirst);
        pArr->SetAt(nFirst, pArr->GetAt(nFirst + 1));
        pArr->SetAt(nFirst + 1, strFirst);
    }
    PhotosChanged();
}

void CMenuResMadorizuKv::OnPhotoUp() {
    const int nPhoto = m_pCust ? SelectedPhoto(m_grid, m_pCust->m_res) : -1;
    if (nPhoto < 1)
        return;
    // Photo index 0 is shown in grid row 1. A photo at index 2 moves to index 1, which is row 2,
    // so its old index is its new row.
    SwapPhotos(nPhoto - 1);
    m_grid.SelectRow(nPhoto); // the moved photo stays selected
}

void CMenuResMadorizuKv::OnPhotoDown() {
    const int nPhoto = m_pCust ? SelectedPhoto(m_grid, m_pCust->m_res) : -1;
    // The last photo cannot go down: with 4 photos, index 3 gives 3 + 1 >= 4. The test for a
    // negative index comes first because it also covers a null m_pCust, which the second test
    // would dereference.
    if (nPhoto < 0 || nPhoto + 1 >= m_pCust->m_res.m_arrPictureFiles.GetSize())
        return;
    SwapPhotos(nPhoto);
    m_grid.SelectRow(nPhoto + 2);
}

// The items carry the ids of the page's buttons. A menu command arrives with notification code 0,
// the value of BN_CLICKED, so the button entries of the message map handle it too.
void CMenuResMadorizuKv::OnRClickList() {
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, IDC_PIC_EDIT, "修正...");
    menu.AppendMenu(MF_STRING, IDC_PIC_ADD, "追加...");
    menu.AppendMenu(MF_STRING, IDC_PIC_DELETE, "削除");
    menu.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCSTR>(nullptr));
    menu.AppendMenu(MF_STRING, IDC_MADORI_UP, "上へ");
    menu.AppendMenu(MF_STRING, IDC_MADORI_DOWN, "下へ");
    CPoint pt = m_grid.m_ptRButton;
    m_grid.ClientToScreen(&pt);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CMenuResMadorizuKv::OnCopyToBuilding() {
    if (!CheckRights() || !m_pCust)
        return;
    UpdateData(TRUE);
    // The building is re-read under its lock, changed and written before the lock goes, so
    // neither the room window's own save of the building nor another PC can lose the copy.
    CBuilding* pBuilding = m_pCust->BeginBuildingEdit();
    if (!pBuilding) {
        AfxMessageBox("建物の画像メモリへコピーできませんでした", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CRes& memory = pBuilding->m_res;
    const CRes& room = m_pCust->m_res;
    memory.m_strFloorPlanFile = m_strFloorPlanFile;
    memory.m_strSalesPoint = m_strLongPR;
    memory.m_arrPictureFiles.RemoveAll();
    memory.m_arrPictureNotes.RemoveAll();
    // A photo without a caption gets an empty one, so both arrays of the building end up equally
    // long.
    for (INT_PTR i = 0; i < room.m_arrPictureFiles.GetSize(); ++i) {
        memory.m_arrPictureFiles.Add(room.m_arrPictureFiles[i]);
        memory.m_arrPictureNotes.Add(
            i < room.m_arrPictureNotes.GetSize() ? room.m_arrPictureNotes[i] : CString());
    }
    pBuilding->m_dwFlags |= RECORD_MODIFIED;
    // Once BeginBuildingEdit has succeeded there must be no early return, since this call ends the
    // edit.
    m_pCust->EndBuildingEdit(pBuilding);
}

void CMenuResMadorizuKv::OnCopyFromBuilding() {
    if (!CheckRights() || !m_pCust)
        return;
    const CBuilding* pBuilding = m_pCust->FindBuilding();
    if (!pBuilding) {
        AfxMessageBox("建物の画像メモリが見つかりません", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    UpdateData(TRUE);
    const CRes& memory = pBuilding->m_res;
    CRes& room = m_pCust->m_res;
    // These two go only into the page and reach the record through SaveData, while the photo
    // arrays below change the record directly.
    m_strFloorPlanFile = memory.m_strFloorPlanFile;
    m_strLongPR = memory.m_strSalesPoint;
    room.m_arrPictureFiles.RemoveAll();
    room.m_arrPictureNotes.RemoveAll();
    for (INT_PTR i = 0; i < memory.m_arrPictureFiles.GetSize(); ++i) {
        room.m_arrPictureFiles.Add(memory.m_arrPictureFiles[i]);
        room.m_arrPictureNotes.Add(
            i < memory.m_arrPictureNotes.GetSize() ? memory.m_arrPictureNotes[i] : CString());
    }
    PhotosChanged();
    UpdateData(FALSE);
}

void CMenuResMadorizuKv::OnAvailableDate() {
    RunDateChoice(this, m_strAvailableDate);
}

void CMenuResMadorizuKv::SaveData() {
    UpdateData(TRUE);
    const CAgency* pAgency = GetAgency();
    if (!pAgency || !(pAgency->m_nRights & kRightsPictures) || !m_pCust)
        return;
    CRes& res = m_pCust->m_res;
    // Starts from changes already in the record, such as an added photo, which the comparisons
    // below cannot see.
    BOOL bChanged = m_bPicturesChanged;
    Take(res.m_strFloorPlanFile, m_strFloorPlanFile, bChanged);
    Take(res.m_strSalesPoint, m_strLongPR, bChanged);
    Take(res.m_bNoInternetAd, static_cast<BOOL>(m_bNoWebAd), bChanged);
    // The test is on the tick itself, not on a change of it, so this runs on every save made with
    // the box ticked.
    if (m_bNoWebAd) {
        m_pCust->m_dwFlags = (m_pCust->m_dwFlags & ~kListingAddEdit) | CCust::REMOVE;
        m_pCust->m_bRecruiting = FALSE;
    }
    // Each of these is part of the room's listing (Equipment, AvailableDate, URL, Catch): a
    // change must reach the service as an edit, not as a plain extension.
    Take(res.m_bSpecialOffer, static_cast<BOOL>(m_bSpecialOffer), bChanged);
    Take(m_pCust->m_strAvailableDate, m_strAvailableDate, bChanged);
    Take(m_pCust->m_strVideoUrl, m_strVideoUrl, bChanged);
    Take(m_pCust->m_strShortDescription, m_strShortPR, bChanged);
    if (bChanged)
        m_pCust->m_dwFlags |= CCust::EDIT | RECORD_MODIFIED;
}

// Works from the record as it stands. Text typed on the page reaches the record only through
// SaveData, which is not called here.
void CMenuResMadorizuKv::OnDocument() {
    CAgency* pAgency = GetAgency();
    if (!m_pCust || !pAgency)
        return;
    pAgency->GetReplaceDoc().GenerateForButton(
        "処理/物件情報/間取図・物件案内書", "書類作成", "*チラシ*.*",
        pAgency->FindBuildingOfCust(m_pCust, FALSE), m_pCust, 0, 0);
}
