#pragma once
// Finding a building or a room by a piece of text: the jump dialog "ジャンプ" (buildings by
// name or management number, else rooms by tenant, reading, tenant number or building name),
// the small jump prompt, and the building picker "物件の選択". The caller hands over the
// document's building store.
#include "platform/core/UIntArray.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CBuildingStore;

class CJumpCond : public CDialog {
    DECLARE_DYNAMIC(CJumpCond)
public:
    CJumpCond();

    CString m_strText;
    CBuildingStore* m_pStore;
    CUIntArray m_arrBuildingIndex;
    CUIntArray m_arrRoomIndex;
    int m_nBuilding;
    int m_nRoom;
    BYTE m_bBuildingsOnly;
    CListBox m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // "検索開始": fills the list and never closes the dialog.
    void OnOK() override;
    afx_msg void OnJump();

    DECLARE_MESSAGE_MAP()
};

class CJumpCondMini : public CDialog {
    DECLARE_DYNAMIC(CJumpCondMini)
public:
    CJumpCondMini();
    CString m_strPrompt;
    CString m_strText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CSelectBuild : public CDialog {
    DECLARE_DYNAMIC(CSelectBuild)
public:
    CSelectBuild();

    CBuildingStore* m_pStore;
    CString m_strText;
    CString m_strSelected;
    // The chosen building's index in the store, -1 when none: two buildings may share a name.
    int m_nSelected;
    CListBox m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSearch();
    afx_msg void OnDblClkList();

    DECLARE_MESSAGE_MAP()
};
