#pragma once
// The building's equipment page (dialog 336): the building's terms, the defaults its rooms
// take over when the window closes with change bit 0x4.
#include "editors/EquipPage.h"

class CMenuBldEquipment : public CEquipmentPage {
    DECLARE_DYNAMIC(CMenuBldEquipment)
public:
    explicit CMenuBldEquipment(CMenuHost* pHost = nullptr);
    // Without rights bit 0x1 says "操作許可がありません" and stores nothing. A change marks the
    // building and sets the equipment change bit of the window.
    void SaveData() override;

protected:
    CRes* GetRes() override;
    int GetPropertyClass() override;
    LPCSTR GetGuideText() const override { return "物件の設備等の情報を入力してください"; }
};
