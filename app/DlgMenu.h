#pragma once
// The room processing window "処理メニュー" over one tenancy that the caller has locked: eight
// categories (room, tenant, contract, rent, renewal, move-out, disputes, other), each a host
// of its pages, with the rules that allow a category and the check flag "◎". The caller
// writes the tenancy and the building after "閉じる" (CTavelinView::StoreCustAfterMenu).
#include "editors/MenuHost.h"

class CCust;

class CDlgMenu : public CMenuWindow {
    DECLARE_DYNAMIC(CDlgMenu)
public:
    enum {
        CAT_PROPERTY,
        CAT_TENANT,
        CAT_CONTRACT,
        CAT_RENT,
        CAT_RENEWAL,
        CAT_MOVEOUT,
        CAT_TROUBLE,
        CAT_ETC,
        CAT_COUNT
    };

    explicit CDlgMenu(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void SaveCurrentPage(int nCategory) override;

    // Whether the room's property data is complete: building name, address and monthly
    // charge items.
    static BOOL IsPropertyComplete(const CCust& cust);
    // The refusal of a category change, or "" when the tenancy allows the category.
    static CString CategoryRefusal(const CCust& cust, int nCategory);

    CCust* m_pCust;
    BOOL m_bStartGiven;
    int m_nStartCategory;
    int m_nStartTab;

protected:
    void OnCategoryChange() override;
    CBuilding* GetHostBuilding() override;
    CCust* GetHostCust() override { return m_pCust; }
};

// The room tab host "物件情報", the tenant tab host "入居者情報" and the contract tab host
// "契約時処理".
class CMenuRes : public CMenuHost {
    DECLARE_DYNAMIC(CMenuRes)
public:
    explicit CMenuRes(CMenuWindow* pWindow = nullptr);
};

class CMenuCust : public CMenuHost {
    DECLARE_DYNAMIC(CMenuCust)
public:
    explicit CMenuCust(CMenuWindow* pWindow = nullptr);
};

class CMenuContract : public CMenuHost {
    DECLARE_DYNAMIC(CMenuContract)
public:
    explicit CMenuContract(CMenuWindow* pWindow = nullptr);
};
