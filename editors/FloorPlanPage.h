#pragma once
// The room page "間取図・物件案内書": the floor plan, the interior photos with captions, the
// sales texts, the video, the date the room is free and two listing flags. The pictures can
// be copied into the building's picture memory (the building's own CRes) and back, so that
// the rooms of a building share one set.
#include "editors/MenuHost.h"
#include "platform/gdi/Bitmap.h"
#include "toolkit/FlxGrid.h"
#include "toolkit/ImageBox.h"

class CMenuResMadorizuKv : public CMenuPage {
    DECLARE_DYNAMIC(CMenuResMadorizuKv)
public:
    explicit CMenuResMadorizuKv(CMenuHost* pHost = nullptr);

    BOOL OnInitDialog() override;
    // Without rights bit 0x2 stores nothing. A changed floor plan, long description, photo
    // list or "インターネット広告を行わない" sets the listing change EDIT and the modified bit;
    // the ticked flag also sets REMOVE (ADD and EDIT cleared first) and stops recruiting.
    void SaveData() override;
    void OnOK() override {}
    void OnCancel() override {}

    CCust* m_pCust;
    CString m_strFloorPlanFile;
    CString m_strShortPR;
    CString m_strLongPR;
    CString m_strVideoUrl;
    CString m_strAvailableDate;
    int m_bSpecialOffer;
    int m_bNoWebAd;
    BOOL m_bPicturesChanged;
    CImageBox m_box;
    CFlxGrid m_grid;
    CBitmap m_bmpCalendar;

    afx_msg void OnFloorPlanKillFocus();
    afx_msg void OnBrowseFloorPlan();
    afx_msg void OnAddPhoto();
    afx_msg void OnEditPhoto();
    afx_msg void OnDeletePhoto();
    // Copies the floor plan, the long description and the photos into the building's picture
    // memory under the building's lock and writes the building at once.
    afx_msg void OnCopyToBuilding();
    afx_msg void OnCopyFromBuilding();
    afx_msg void OnAvailableDate();
    afx_msg void OnPhotoUp();
    afx_msg void OnPhotoDown();
    afx_msg void OnDocument();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnRClickList();

private:
    // Rights bit 0x2 of the operator; without it "操作許可がありません".
    BOOL CheckRights();
    // After a change of the photo list: the record marked, the list refilled.
    void PhotosChanged();
    void SwapPhotos(int nFirst);

    DECLARE_MESSAGE_MAP()
};
