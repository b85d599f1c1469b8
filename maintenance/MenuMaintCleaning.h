#pragma once
// The page of the building's cleaning jobs in the maintenance category.
#include "maintenance/MenuMaintPage.h"

class CMenuMaintCleaning : public CMenuMaintPage {
    DECLARE_DYNAMIC(CMenuMaintCleaning)
public:
    explicit CMenuMaintCleaning(CMenuHost* pHost = nullptr);

protected:
    LPCSTR GuideText() const override;
    int GetColumns(const CFlxColumn** ppColumns) const override;
    int JobCount() const override;
    void GetRowTexts(int nJob, CString* pTexts) const override;
    CString KeyText(int nJob) const override;
    void DeleteJob(int nJob) override;
};
