#pragma once
// "払い戻し項目の詳細": a row of the move-out statement for money going back to the tenant.
#include "app/EndingItemDetail.h"

class CBackItemDetail : public CEndingItemDetail {
    DECLARE_DYNAMIC(CBackItemDetail)
public:
    explicit CBackItemDetail(CWnd* pParent = nullptr);
};
