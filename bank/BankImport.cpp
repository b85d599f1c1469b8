// The import of the public bank and branch code list into the bank master.
#include "bank/BankInfo.h"
#include "model/Agency.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Runtime.h"
#include "platform/io/UserPath.h"
#include "print/CsvFile.h"

#include <cstring>

namespace {

const DWORD kBankMasterModified = 0x20;

// "%d" of a code, or nothing for 0: the list's codes lose their leading zeros.
CString CodeText(int nCode) {
    CString strCode;
    if (nCode != 0)
        strCode.Format("%d", nCode);
    return strCode;
}

} // namespace

int CBankInfo::ReadCodeList(LPCSTR lpszPath, int* pnBadLine) {
    CCsvFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone))
        return -1;
    int nBanks = 0;
    int nLine = 0;
    // The list ends at its end or at its first empty line.
    while (file.ReadLine()) {
        ++nLine;
        // BANK.DAT is text: a NUL byte would end its line there, and the bank with it.
        for (INT_PTR i = 0; i < file.m_arrFields.GetSize(); ++i) {
            const CString& field = file.m_arrFields[i];
            if (memchr(static_cast<LPCSTR>(field), '\0', static_cast<size_t>(field.GetLength()))) {
                file.Close();
                if (pnBadLine)
                    *pnBadLine = nLine;
                return -2;
            }
        }
        if (file.m_arrFields.GetSize() < 5)
            continue;
        // The codes are read as they stand: a quoted code counts as 0.
        int nBankCode = _ttoi(file.m_arrFields[0]);
        int nBranchCode = _ttoi(file.m_arrFields[1]);
        CString strKana, strName;
        file.GetField(strKana, 2);
        strKana.TrimRight();
        file.GetField(strName, 3);
        int nKind = _ttoi(file.m_arrFields[4]);
        if (nKind == 1) {
            CBankItem* pBank = new CBankItem;
            pBank->m_strName = strName;
            pBank->m_strKana = strKana;
            pBank->m_strCode = CodeText(nBankCode);
            m_arrBanks.Add(pBank);
            ++nBanks;
        } else if (nKind == 2) {
            CString strBankCode;
            strBankCode.Format("%d", nBankCode);
            CBankItem* pBank = FindBank(strBankCode);
            if (!pBank)
                continue; // its bank line has not come yet
            CBranchItem* pBranch = new CBranchItem;
            pBranch->m_strName = strName;
            pBranch->m_strKana = strKana;
            pBranch->m_strCode = CodeText(nBranchCode);
            pBank->m_arrBranches.Add(pBranch);
        }
    }
    file.Close();
    return nBanks;
}

BOOL CBankInfo::ImportCodeList(LPCSTR lpszPath) {
    CBankInfo imported;
    int nBanks;
    int nBadLine = 0;
    {
        CWaitCursor wait;
        nBanks = imported.ReadCodeList(lpszPath, &nBadLine);
    }
    CString strMessage;
    if (nBanks == -2) {
        strMessage.Format("'%s'の%d行目にNUL文字が含まれているため読み込めません。\n"
                          "銀行コードは変更しません",
                          static_cast<LPCSTR>(UserPath(lpszPath)), nBadLine);
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (nBanks < 0) {
        strMessage.Format("'%s'が開けません", static_cast<LPCSTR>(UserPath(lpszPath)));
        AfxMessageBox(strMessage, MB_OK);
        return FALSE;
    }
    if (nBanks == 0) {
        AfxMessageBox("銀行コードを読み取れませんでした。", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    INT_PTR nBranches = 0;
    for (INT_PTR i = 0; i < imported.m_arrBanks.GetSize(); ++i)
        nBranches += imported.m_arrBanks[i]->m_arrBranches.GetSize();
    strMessage.Format("銀行%d件、支店%d件を読み込みました。\n"
                      "現在の銀行コードをすべて置き換えてもよろしいですか",
                      nBanks, static_cast<int>(nBranches));
    if (AfxMessageBox(strMessage, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;
    TakeBanksFrom(imported);
    GetAgency()->m_dwModified |= kBankMasterModified;
    return TRUE;
}
