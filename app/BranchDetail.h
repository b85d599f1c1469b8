#pragma once
// "支店情報": the name, reading and code of one branch, as texts the caller fills before
// DoModal and reads back after OK. OK takes them only when the code is one to three digits
// that no other branch of the bank uses.
#include "platform/ui/Dialog.h"

class CBankItem;
class CBranchItem;

class CBranchDetail : public CDialog {
    DECLARE_DYNAMIC(CBranchDetail)
public:
    explicit CBranchDetail(CWnd* pParent = nullptr);

    void OnOK() override;

    // The empty text when the code may stand for the branch, else what is wrong with it.
    // The code is folded to half-width first.
    static CString CheckBranchCode(CString& strCode, const CBankItem* pBank,
                                   const CBranchItem* pBranch);

    CString m_strName;
    CString m_strKana;
    CString m_strCode;
    const CBankItem* m_pBank;     // the bank whose branch codes must not repeat; may be NULL
    const CBranchItem* m_pBranch; // the branch edited, NULL for a new one

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

// The empty text when strCode (folded to half-width and trimmed in place) is one to
// nMaxDigits digits, else the message saying what it must be; lpszWhat names the code.
CString CheckCodeDigits(CString& strCode, int nMaxDigits, LPCSTR lpszWhat);
