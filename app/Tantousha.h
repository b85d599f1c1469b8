#pragma once
// The operator of this PC: the name documents print as the person in charge, and the
// functions this PC may use. A per-PC convenience without a password, not a protection.
#include "platform/ui/Dialog.h"

class CTantousha : public CDialog {
    DECLARE_DYNAMIC(CTantousha)
public:
    explicit CTantousha(CWnd* pParent = nullptr);

    // The rights word as the boxes show it, and the word the ticked boxes make.
    void SetRights(int nRights);
    int GetRights() const;

    CString m_strName;
    BOOL m_bBuilding;  // 0x1
    BOOL m_bPicture;   // 0x2
    BOOL m_bTenant;    // 0x4
    BOOL m_bContract;  // 0x8
    BOOL m_bMeter;     // 0x10
    BOOL m_bBilling;   // 0x20
    BOOL m_bReceipt;   // 0x40
    BOOL m_bMoveOut;   // 0x100
    BOOL m_bBankFile;  // 0x80
    BOOL m_bListing;   // 0x200
    BOOL m_bForceOpen; // 0x2000

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// One operator right: its bit, its box and the box's caption.
struct OperationRight {
    int nBit;
    int nIDC;
    const char* pszCaption;
};
// The rights in the order of their boxes.
const OperationRight* GetOperationRights(int* pnCount);
