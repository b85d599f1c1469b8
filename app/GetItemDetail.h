#pragma once
// "徴収する項目の詳細": a row of the move-out statement for money charged to the tenant.
#include "app/EndingItemDetail.h"

class CGetItemDetail : public CEndingItemDetail {
    DECLARE_DYNAMIC(CGetItemDetail)
public:
    explicit CGetItemDetail(CWnd* pParent = nullptr);
};
