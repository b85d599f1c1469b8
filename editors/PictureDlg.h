#pragma once
// The small dialogs of a property's pictures: one photo with its caption (CPictureInfo) and
// the building's picture memory, a floor plan with a list of interior photos (CEtcPic).
// The records keep the paths of the user's own files; nothing is copied or converted here.
// The helpers below are shared with the pages that show the same pictures and photo lists.
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"
#include "toolkit/ImageBox.h"

class CRes;
class CWnd;

// The filters of the picture choosers.
extern const char kPictureFilter[];
extern const char kFloorPlanFilter[];

// Shows the file in the box; an empty name or a file that holds no readable picture leaves
// the box empty, without a word (the name may be typed half-way).
void ShowPictureFile(CImageBox& box, const CString& strPath);
// The open-file chooser over lpszFilter. On OK a file holding a readable picture is put
// into strPath (TRUE); a damaged or foreign file is refused with a message naming it, and
// strPath stays as it was.
BOOL ChoosePictureFile(CWnd* pParent, LPCSTR lpszFilter, CString& strPath);

// The photo list of a picture memory: columns "ファイル名" and "説明", 4000 twips each,
// centred header, the grid font's row height, grey background.
void SetUpPhotoGrid(CFlxGrid& grid);
// One row per photo of res: file name, caption.
void FillPhotoGrid(CFlxGrid& grid, const CRes& res);
// The photo of the grid's selected row (0-based), or -1 when no photo row is selected.
int SelectedPhoto(const CFlxGrid& grid, const CRes& res);

class CPictureInfo : public CDialog {
    DECLARE_DYNAMIC(CPictureInfo)
public:
    explicit CPictureInfo(CWnd* pParent = nullptr);

    // In before DoModal, out after IDOK.
    CString m_strPath;
    CString m_strNote;
    CImageBox m_box;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnKillFocusPath();
    afx_msg void OnBrowse();

    DECLARE_MESSAGE_MAP()
};

// "写真設定の一時置き場所": the picture memory of a CRes (the building's own). Photos
// added, changed or removed reach the CRes at once; the floor-plan file name only with
// "閉じる" (IDOK).
class CEtcPic : public CDialog {
    DECLARE_DYNAMIC(CEtcPic)
public:
    explicit CEtcPic(UINT nIDTemplate = 504, CWnd* pParent = nullptr);

    CRes* m_pRes; // set by the caller before DoModal
    CString m_strFloorPlanFile;
    CImageBox m_box;
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnKillFocusFile();
    afx_msg void OnBrowse();
    afx_msg void OnAdd();
    afx_msg void OnEdit();
    afx_msg void OnDelete();
    afx_msg void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()
};

// "画像オプション": how the listing upload converts pictures. The caller fills the four
// members from the settings, runs the dialog and on IDOK stores them back; the ranges in the
// labels are advice, nothing limits them.
class CImageOption : public CDialog {
    DECLARE_DYNAMIC(CImageOption)
public:
    explicit CImageOption(UINT nIDTemplate = 459, CWnd* pParent = nullptr);

    int m_bThumbnailIsFloorPlan;
    int m_bAutoLevel;
    float m_fGamma;
    int m_nJpegQuality;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
