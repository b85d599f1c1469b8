/*
 * Lets the operator name two picture files for a building, the exterior photo and the map, and
 * previews each in its box. Names are loaded from the record into members, edited or browsed
 * there, and copied back only by SaveData. The dialog for other pictures works on the record
 * itself instead. Browsing, that dialog and saving all need the same rights bit.
 */
#include "editors/BldPicturePage.h"

#include "editors/PictureDlg.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageMap.h"
#include "resources/tavelin/picture_ids.h"

IMPLEMENT_DYNAMIC(CMenuBldPicture, CMenuPage)
IMPLEMENT_DIALOG_RESOURCES(CMenuBldPicture, "tavelin")

BEGIN_MESSAGE_MAP(CMenuBldPicture, CMenuPage)
ON_EN_KILLFOCUS(IDC_PIC_FILE, OnKillFocusPhoto)
ON_EN_KILLFOCUS(IDC_BLDPIC_MAP_FILE, OnKillFocusMap)
ON_BN_CLICKED(IDC_BLDPIC_PHOTO_BROWSE, OnBrowsePhoto)
ON_BN_CLICKED(IDC_BLDPIC_MAP_BROWSE, OnBrowseMap)
ON_BN_CLICKED(IDC_BLDPIC_OTHERS, OnOtherPictures)
END_MESSAGE_MAP()

namespace {
// A mask on CAgency::m_nRights: rights of 0x6 pass, 0x5 do not.
const int kRightsPictures = 0x2;
} // namespace

CMenuBldPicture::CMenuBldPicture(CMenuHost* pHost)
    : CMenuPage(IDD_MENU_BLD_PICTURE, pHost), m_pBuilding(nullptr) {}

void CMenuBldPicture::DoDataExchange(CDataExchange* pDX) {
    CMenuPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PIC_BOX, m_boxPhoto);
    DDX_Control(pDX, IDC_BLDPIC_MAP_BOX, m_boxMap);
    DDX_Text(pDX, IDC_PIC_FILE, m_strExteriorPhoto);
    DDX_Text(pDX, IDC_BLDPIC_MAP_FILE, m_strMapFile);
}

BOOL CMenuBldPicture::OnInitDialog() {
    CMenuPage::OnInitDialog();
    SetGuide("物件の外観写真と地図を登録します");
    // Without a host or a building the page still opens, with both names empty, and SaveData later
    // stores nothing.
    m_pBuilding = m_pHost ? m_pHost->m_pBuilding : nullptr;
    if (m_pBuilding) {
        m_strExteriorPhoto = m_pBuilding->m_res.m_strExteriorPhoto;
        m_strMapFile = m_pBuilding->m_res.m_strMapFile;
    }
    // The boxes are attached by DDX_Control during the base OnInitDialog, so pictures can be shown
    // only after it.
    ShowPictureFile(m_boxPhoto, m_strExteriorPhoto);
    ShowPictureFile(m_boxMap, m_strMapFile);
    UpdateData(FALSE);
    return TRUE;
}

BOOL CMenuBldPicture::CheckRights() {
    const CAgency* pAgency = GetAgency();
    // No agency counts as no right.
    if (pAgency && (pAgency->m_nRights & kRightsPictures))
        return TRUE;
    AfxMessageBox("操作許可がありません", MB_OK);
    return FALSE;
}

// A typed name is previewed on leaving the field. No right is asked for, because only the page's
// member changes here.
void CMenuBldPicture::OnKillFocusPhoto() {
    UpdateData(TRUE);
    ShowPictureFile(m_boxPhoto, m_strExteriorPhoto);
}

void CMenuBldPicture::OnKillFocusMap() {
    UpdateData(TRUE);
    ShowPictureFile(m_boxMap, m_strMapFile);
}

void CMenuBldPicture::OnBrowsePhoto() {
    if (!CheckRights())
        return;
    // The closing UpdateData(FALSE) rewrites both edits, so text typed in either must be in the
    // members first or it would be lost.
    UpdateData(TRUE);
    if (!ChoosePictureFile(this, kPictureFilter, m_strExteriorPhoto))
        return;
    ShowPictureFile(m_boxPhoto, m_strExteriorPhoto);
    UpdateData(FALSE);
}

void CMenuBldPicture::OnBrowseMap() {
    if (!CheckRights())
        return;
    UpdateData(TRUE);
    if (!ChoosePictureFile(this, kPictureFilter, m_strMapFile))
        return;
    ShowPictureFile(m_boxMap, m_strMapFile);
    UpdateData(FALSE);
}

void CMenuBldPicture::OnOtherPictures() {
    if (!CheckRights() || !m_pBuilding)
        return;
    CEtcPic dlg(IDD_ETC_PIC, nullptr);
    // The dialog gets a pointer into the building's own data, not a copy held by the page, so the
    // record is marked here on OK without waiting for SaveData.
    dlg.m_pRes = &m_pBuilding->m_res;
    if (dlg.DoModal() == IDOK)
        m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
}

void CMenuBldPicture::SaveData() {
    UpdateData(TRUE);
    const CAgency* pAgency = GetAgency();
    // The right is tested directly because CheckRights would put up its message each time the page
    // is stored.
    if (!pAgency || !(pAgency->m_nRights & kRightsPictures) || !m_pBuilding)
        return;
    m_pBuilding->m_res.m_strExteriorPhoto = m_strExteriorPhoto;
    m_pBuilding->m_res.m_strMapFile = m_strMapFile;
    m_pBuilding->m_dwFlags |= RECORD_MODIFIED;
}
