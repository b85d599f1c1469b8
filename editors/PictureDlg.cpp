/*
 * Shows, picks and lists the picture files of a property record. The free functions do the shared
 * work: one loads a path into an image box, one runs the file chooser and accepts a file only
 * after a probe box has loaded it, and three set up, fill and read the photo grid. The dialogs
 * call them from their focus, button and double-click handlers. File names and captions lie in two
 * parallel arrays of the record, so the photo handlers bring the captions to the matching length
 * before using an index, and rebuild the grid from the record after a change.
 */
#include "editors/PictureDlg.h"

#include "model/Agency.h"
#include "model/Res.h"
#include "platform/core/MessageBox.h"
#include "platform/io/UserPath.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/picture_ids.h"

IMPLEMENT_DYNAMIC(CPictureInfo, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CPictureInfo, "tavelin")
IMPLEMENT_DYNAMIC(CEtcPic, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CEtcPic, "tavelin")
IMPLEMENT_DYNAMIC(CImageOption, CDialog)
IMPLEMENT_DIALOG_RESOURCES(CImageOption, "tavelin")

// PNG joins the formats of old: the pictures of today's cameras and scanners come as JPEG
// or PNG, and both load here.
const char kPictureFilter[] = "画像ﾌｧｲﾙ|*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.ico;*.emf;*.wmf||";
// The same formats as kPictureFilter except *.ico.
const char kFloorPlanFilter[] = "画像ファイル|*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.emf;*.wmf||";

void ShowPictureFile(CImageBox& box, const CString& strPath) {
    // Without a window there is nothing to load into or repaint, so a call made before the
    // controls are bound does nothing.
    if (!box.GetSafeHwnd())
        return;
    // The box drops its old picture first, so a failed load leaves it empty.
    box.LoadPicture(strPath);
    box.Invalidate();
}

BOOL ChoosePictureFile(CWnd* pParent, LPCSTR lpszFilter, CString& strPath) {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_EXPLORER, lpszFilter, pParent);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    CString strChosen = dlg.GetPathName();
    // A record would otherwise keep a path whose picture no list, page or flyer can show.
    // The probe reads as the boxes do, metafiles included; the box that shows the choice
    // next gets the drawing kept by the reader, without drawing it again.
    CImageBox probe;
    // A load that reports success but yields no picture is refused as well.
    if (!probe.LoadPicture(strChosen) || !probe.HasPicture()) {
        CString strText = "画像ファイルとして読み込めません。\n" + UserPath(strChosen);
        // A metafile's own reason (LibreOffice missing, out of time) helps more than the
        // name alone.
        const CString& strWhy = probe.GetLoadError();
        // The reason is added only when it contains this word; for other formats the message stays
        // with the file name.
        if (strWhy.Find("メタファイル") >= 0)
            strText += "\n" + strWhy;
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    strPath = strChosen;
    return TRUE;
}

namespace {

// The value FillPhotoGrid's rows depend on through SetRowHeight; 12 stands in while there is no
// agency.
int GridPoint() {
    const CAgency* pAgency = GetAgency();
    return pAgency ? pAgency->m_nGridPoint : 12;
}

// Writes through the grid's current cell, setting each position together with its selection end so
// that the range is one cell. Afterwards the current cell is the second column of nRow.
void SetRowTexts(CFlxGrid& grid, int nRow, const CString& strFile, const CString& strNote) {
    const CString* texts[] = {&strFile, &strNote};
    grid.m_nRow = grid.m_nRowSel = nRow;
    for (int c = 0; c < 2; ++c) {
        grid.m_nCol = grid.m_nColSel = c;
        grid.ValidateCells();
        grid.SetText(*texts[c]);
        grid.SetColAlignment(1);
    }
}

} // namespace

void SetUpPhotoGrid(CFlxGrid& grid) {
    static const CFlxColumn kColumns[] = {{4000, "ファイル名"}, {4000, "説明"}};
    grid.SetRedraw(FALSE);
    grid.SetCols(2);
    // Row 0 alone exists at first and carries the column titles, which is why photo rows start at
    // 1.
    grid.SetRows(1);
    grid.ValidateCells();
    grid.SetRowHeight(GridPoint());
    grid.m_nSelMode = 1;
    grid.SetBkColor(RGB(128, 128, 128));
    grid.SetHeaderColumns(kColumns, 2);
    grid.SetRedraw(TRUE);
}

void FillPhotoGrid(CFlxGrid& grid, const CRes& res) {
    const int nPhotos = static_cast<int>(res.m_arrPictureFiles.GetSize());
    grid.SetRedraw(FALSE);
    // Goes back to the header row before growing to one row per photo, so three photos give four
    // rows.
    grid.SetRows(1);
    grid.SetRows(nPhotos + 1);
    for (int i = 0; i < nPhotos; ++i) {
        // The caption array may be shorter than the file array; a photo without an entry shows an
        // empty caption.
        CString strNote = i < res.m_arrPictureNotes.GetSize() ? res.m_arrPictureNotes[i] : "";
        SetRowTexts(grid, i + 1, res.m_arrPictureFiles[i], strNote);
    }
    grid.SetRedraw(TRUE);
    grid.Invalidate();
}

// Uses the mouse row, not m_nRow, which SetRowTexts moves while filling. Row 1 is photo 0 and the
// header gives -1. The upper bound matters after a deletion: if the row is still 3 when two photos
// remain, index 2 is out of range and the result is -1.
int SelectedPhoto(const CFlxGrid& grid, const CRes& res) {
    const int nPhoto = grid.m_nMouseRow - 1;
    if (nPhoto < 0 || nPhoto >= res.m_arrPictureFiles.GetSize())
        return -1;
    return nPhoto;
}

// ---- CPictureInfo -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPictureInfo, CDialog)
ON_EN_KILLFOCUS(IDC_PIC_INFO_PATH, OnKillFocusPath)
ON_BN_CLICKED(IDC_PIC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CPictureInfo::CPictureInfo(CWnd* pParent) : CDialog(IDD_PICTURE_INFO, pParent) {}

void CPictureInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PIC_BOX, m_box);
    DDX_Text(pDX, IDC_PIC_INFO_PATH, m_strPath);
    DDX_Text(pDX, IDC_PIC_INFO_NOTE, m_strNote);
}

BOOL CPictureInfo::OnInitDialog() {
    // The base call binds m_box through DoDataExchange; before that ShowPictureFile would return
    // without loading.
    CDialog::OnInitDialog();
    if (!m_strPath.IsEmpty())
        ShowPictureFile(m_box, m_strPath);
    return TRUE;
}

void CPictureInfo::OnKillFocusPath() {
    UpdateData(TRUE);
    ShowPictureFile(m_box, m_strPath);
}

void CPictureInfo::OnBrowse() {
    // Reads the caption typed so far as well. The UpdateData(FALSE) at the end writes both fields
    // back and would otherwise put the old caption over the new one.
    UpdateData(TRUE);
    if (!ChoosePictureFile(this, kPictureFilter, m_strPath))
        return;
    ShowPictureFile(m_box, m_strPath);
    UpdateData(FALSE);
}

// ---- CEtcPic ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEtcPic, CDialog)
ON_EN_KILLFOCUS(IDC_PIC_FILE, OnKillFocusFile)
ON_BN_CLICKED(IDC_PIC_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_PIC_ADD, OnAdd)
ON_BN_CLICKED(IDC_PIC_EDIT, OnEdit)
ON_BN_CLICKED(IDC_PIC_DELETE, OnDelete)
ON_NOTIFY(NM_DBLCLK, IDC_PIC_LIST, OnDblClkList)
END_MESSAGE_MAP()

CEtcPic::CEtcPic(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_pRes(nullptr) {}

void CEtcPic::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PIC_BOX, m_box);
    DDX_Control(pDX, IDC_PIC_LIST, m_grid);
    DDX_Text(pDX, IDC_PIC_FILE, m_strFloorPlanFile);
}

BOOL CEtcPic::OnInitDialog() {
    CDialog::OnInitDialog();
    // With a record its own floor plan name replaces whatever the caller put into the member.
    if (m_pRes)
        m_strFloorPlanFile = m_pRes->m_strFloorPlanFile;
    if (!m_strFloorPlanFile.IsEmpty())
        ShowPictureFile(m_box, m_strFloorPlanFile);
    SetUpPhotoGrid(m_grid);
    if (m_pRes)
        FillPhotoGrid(m_grid, *m_pRes);
    // The transfer in the base call came before the record's name was taken over, so the edit
    // field needs a second one.
    UpdateData(FALSE);
    return TRUE;
}

void CEtcPic::OnKillFocusFile() {
    UpdateData(TRUE);
    ShowPictureFile(m_box, m_strFloorPlanFile);
}

void CEtcPic::OnBrowse() {
    UpdateData(TRUE);
    if (!ChoosePictureFile(this, kFloorPlanFilter, m_strFloorPlanFile))
        return;
    ShowPictureFile(m_box, m_strFloorPlanFile);
    UpdateData(FALSE);
}

void CEtcPic::OnAdd() {
    if (!m_pRes)
        return;
    CPictureInfo dlg(this);
    // OK with an empty path adds no row, unlike OnEdit, which accepts one for an existing photo.
    if (dlg.DoModal() != IDOK || dlg.m_strPath.IsEmpty())
        return;
    m_pRes->m_arrPictureFiles.Add(dlg.m_strPath);
    // Makes the captions as long as the files were before this photo, so the new caption lands at
    // the new file's index. With five files and three captions, the files grow to six, the
    // captions are padded to five and the new one becomes the sixth.
    m_pRes->m_arrPictureNotes.SetSize(m_pRes->m_arrPictureFiles.GetSize() - 1);
    m_pRes->m_arrPictureNotes.Add(dlg.m_strNote);
    FillPhotoGrid(m_grid, *m_pRes);
}

void CEtcPic::OnEdit() {
    // A missing record gives -1 too, so the same message covers it and the code below can use
    // m_pRes freely.
    const int nPhoto = m_pRes ? SelectedPhoto(m_grid, *m_pRes) : -1;
    if (nPhoto < 0) {
        AfxMessageBox("修正したい行を選択してください", MB_OK);
        return;
    }
    // Fills up missing captions so that nPhoto is a valid index in both arrays, for reading here
    // and for SetAt after OK.
    m_pRes->m_arrPictureNotes.SetSize(m_pRes->m_arrPictureFiles.GetSize());
    CPictureInfo dlg(this);
    dlg.m_strPath = m_pRes->m_arrPictureFiles[nPhoto];
    dlg.m_strNote = m_pRes->m_arrPictureNotes[nPhoto];
    if (dlg.DoModal() != IDOK)
        return;
    // Here an emptied path is kept as it is: the row stays, to be chosen again.
    m_pRes->m_arrPictureFiles.SetAt(nPhoto, dlg.m_strPath);
    m_pRes->m_arrPictureNotes.SetAt(nPhoto, dlg.m_strNote);
    FillPhotoGrid(m_grid, *m_pRes);
}

void CEtcPic::OnDblClkList(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    // A double-click on the header or outside the photos stays silent here; OnEdit would answer it
    // with a message.
    if (m_pRes && SelectedPhoto(m_grid, *m_pRes) >= 0)
        OnEdit();
}

void CEtcPic::OnDelete() {
    const int nPhoto = m_pRes ? SelectedPhoto(m_grid, *m_pRes) : -1;
    if (nPhoto < 0) {
        AfxMessageBox("削除したい行を選択してください", MB_OK);
        return;
    }
    // The question reads the caption and RemoveAt needs the index in both arrays, so they must be
    // equally long first. Removing the same index from both keeps the later captions with their
    // files.
    m_pRes->m_arrPictureNotes.SetSize(m_pRes->m_arrPictureFiles.GetSize());
    CString strAsk;
    strAsk.Format("%sを削除してもよろしいですか？", (LPCSTR)m_pRes->m_arrPictureNotes[nPhoto]);
    if (AfxMessageBox(strAsk, MB_YESNO) != IDYES)
        return;
    m_pRes->m_arrPictureFiles.RemoveAt(nPhoto);
    m_pRes->m_arrPictureNotes.RemoveAt(nPhoto);
    FillPhotoGrid(m_grid, *m_pRes);
}

// Takes the typed name into the record and closes the dialog itself, without going through the
// base class.
void CEtcPic::OnOK() {
    UpdateData(TRUE);
    if (m_pRes)
        m_pRes->m_strFloorPlanFile = m_strFloorPlanFile;
    EndDialog(IDOK);
}

// ---- CImageOption -------------------------------------------------------------------------

CImageOption::CImageOption(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_bThumbnailIsFloorPlan(0), m_bAutoLevel(0), m_fGamma(0),
      m_nJpegQuality(0) {}

// Serves both directions: the members fill the controls when the dialog opens, and the controls
// fill the members on OK.
void CImageOption::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_IMGOPT_THUMB_FLOOR_PLAN, m_bThumbnailIsFloorPlan);
    DDX_Check(pDX, IDC_IMGOPT_AUTO_LEVEL, m_bAutoLevel);
    DDX_Text(pDX, IDC_IMGOPT_GAMMA, m_fGamma);
    DDX_Text(pDX, IDC_IMGOPT_JPEG_QUALITY, m_nJpegQuality);
}
