#pragma once
// The building page "建物外観写真": the exterior photo and the hand-drawn map, and the way to
// the building's picture memory ("その他の画像...").
#include "editors/MenuHost.h"
#include "toolkit/ImageBox.h"

class CMenuBldPicture : public CMenuPage {
    DECLARE_DYNAMIC(CMenuBldPicture)
public:
    explicit CMenuBldPicture(CMenuHost* pHost = nullptr);

    BOOL OnInitDialog() override;
    // Without rights bit 0x2 stores nothing; else copies both names and marks the building
    // modified, changed or not.
    void SaveData() override;
    void OnOK() override {}
    void OnCancel() override {}

    CBuilding* m_pBuilding;
    CString m_strExteriorPhoto;
    CString m_strMapFile;
    CImageBox m_boxPhoto;
    CImageBox m_boxMap;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnKillFocusPhoto();
    afx_msg void OnKillFocusMap();
    afx_msg void OnBrowsePhoto();
    afx_msg void OnBrowseMap();
    afx_msg void OnOtherPictures();

private:
    // Rights bit 0x2 of the operator; without it "操作許可がありません".
    BOOL CheckRights();

    DECLARE_MESSAGE_MAP()
};
