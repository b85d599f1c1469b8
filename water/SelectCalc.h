#pragma once
// The formula picker (dialog 508 "計算式の選択"), shown when a room's water or sewer
// formula is not in the store: it lists every formula of the store and proposes the one
// whose description names the kind, the room's town and its billing cycle. Reads
// the agency's m_calcData (model/Agency.h).
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CCalcRule;

class CSelectCalc : public CDialog {
    DECLARE_DYNAMIC(CSelectCalc)
public:
    CSelectCalc(CWnd* pParent = nullptr);

    int m_nCycle;         // -1 or 0 monthly, any other value every two months
    CString m_strKind;    // "上水道" or "下水道"
    CString m_strAddress; // the room's address
    CString m_strBilling; // "毎月" or "隔月", set when the dialog opens
    int m_nSelect;        // index of the chosen formula in the store; -1 for none
    BOOL m_bReload;       // read the store again first when another PC changed it
    CListBox m_list;

    // Whether the formula's description fits the kind, the address's town and the cycle.
    static BOOL Matches(const CString& strDescription, const CString& strKind,
                        const CString& strAddress, int nCycle);
    // The municipality a description names: up to and including its first "市", else
    // "町", else "村"; empty when it names none.
    static CString TownOf(const CString& strDescription);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnDblClickList();

    DECLARE_MESSAGE_MAP()
};

// The picker as the water charge asks for it (the ledger's hook): the store's formula the
// user chose, or NULL on cancel or when no line was chosen. The picker proposes a formula
// only when one fits; otherwise no line is chosen until the user clicks one. The store is
// not read again here: the water charge has just done so and holds formulas of it, which a
// reload would free under it.
CCalcRule* SelectCalcRule(LPCSTR lpszKind, LPCSTR lpszAddress, int nCycle);
