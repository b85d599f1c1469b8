#pragma once
// The building page "賃料・条件": the building's typical charge items and recruitment
// conditions, the defaults its rooms take over when the building menu window closes (the
// change bit BLD_CHANGE_TERMS). The room page's twin without the room-only fields.
#include "editors/RentPage.h"

class CMenuBldAttribute : public CRentTermsPage {
    DECLARE_DYNAMIC(CMenuBldAttribute)
public:
    explicit CMenuBldAttribute(CMenuHost* pHost = nullptr);

    void SaveData() override;
    // The building change notice: only for a user with the right to change the property.
    void NotifyChange();

protected:
    BOOL OnInitDialog() override;
    CRes* GetRes() override;
    CString GetOwnerName() override;
    void NoteListChange() override { NotifyChange(); }
    void NoteMeteredChange(BOOL bChanged) override {
        if (bChanged)
            NotifyChange();
    }
    LPCSTR GetPetsUnknownText() const override { return "不明"; }
    // The menu is offered only to a user who may change the items.
    afx_msg void OnBldListRClick();

    DECLARE_MESSAGE_MAP()
};
