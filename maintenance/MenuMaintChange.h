#pragma once
// The page of the building's equipment changes in the maintenance category.
#include "maintenance/MenuMaintPage.h"

class CMenuMaintChange : public CMenuMaintPage {
    DECLARE_DYNAMIC(CMenuMaintChange)
public:
    explicit CMenuMaintChange(CMenuHost* pHost = nullptr);

protected:
    LPCSTR GuideText() const override;
    int GetColumns(const CFlxColumn** ppColumns) const override;
    int JobCount() const override;
    void GetRowTexts(int nJob, CString* pTexts) const override;
    CString KeyText(int nJob) const override;
    void DeleteJob(int nJob) override;
};
