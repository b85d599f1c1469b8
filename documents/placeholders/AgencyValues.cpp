#include "documents/ReplaceDoc.h"
#include "documents/placeholders/PlaceholderValues.h"
#include "documents/placeholders/TenantText.h"
#include "documents/placeholders/ValuesUiDialogs.h"
#include "model/Env.h"
#include "model/WidthFold.h"
#include "platform/ui/WinApp.h"

namespace {

// The one of nCount a document names: none of none, the only one, the one remembered in
// nPick, the run's answer nAnswer, else the one asked for (remembered in both). A remembered
// index past the end of the list was never a choice among these (a list shrank in between):
// it is asked again. A question left unanswered ends the document (and its run): a document
// with a blank account or manager line would go out looking finished.
template <class TAsk> int PickAmong(INT_PTR nCount, int& nPick, int& nAnswer, TAsk ask) {
    if (nCount <= 0)
        return -1;
    if (nCount == 1) {
        nPick = -1;
        return 0;
    }
    if (nPick >= 0 && nPick < nCount)
        return nPick;
    if (nAnswer >= 0 && nAnswer < nCount) {
        nPick = nAnswer;
        return nAnswer;
    }
    int nChosen = 0;
    if (!ask(nChosen) || nChosen < 0 || nChosen >= nCount) {
        nPick = -1;
        throw CDocumentCancelled();
    }
    nPick = nAnswer = nChosen;
    return nChosen;
}

// The operator at this PC, as the operator dialog keeps it in the profile.
CString OperatorName() {
    CWinApp* pProgram = AfxGetApp();
    return pProgram ? pProgram->GetProfileString("env", "USER", "") : CString();
}

// The company fields that are plain copies of the settings; each starts the agency's block
// of a document, so the picks are forgotten after it.
struct CompanyField {
    const char* pszName;
    CString CEnv::*pField;
};
const CompanyField kCompanyFields[] = {
    {"利用者の商号", &CEnv::m_strCompany},           {"利用者の免許証番号", &CEnv::m_strLicenseNo},
    {"利用者の免許年月日", &CEnv::m_strLicenseDate}, {"利用者の代表者", &CEnv::m_strRepresentative},
    {"利用者の住所", &CEnv::m_strAddress},           {"利用者のビル名", &CEnv::m_strAddress2},
    {"利用者の郵便番号", &CEnv::m_strPostCode},      {"利用者の電話番号", &CEnv::m_strTel},
    {"利用者のファックス番号", &CEnv::m_strFax},
};

struct ManagerField {
    const char* pszName;
    CString CLeader::*pField;
};
const ManagerField kManagerFields[] = {
    {"利用者の主任者の氏名", &CLeader::m_strName},
    {"利用者の主任者の登録番号", &CLeader::m_strLicenseNo},
    {"利用者の主任者の住所", &CLeader::m_strText3},
    {"利用者の主任者のビル名", &CLeader::m_strText4},
    {"利用者の主任者の電話番号", &CLeader::m_strText5},
};

struct AccountField {
    const char* pszName;
    CString CAccount::*pField;
};
const AccountField kAccountFields[] = {
    {"利用者の口座の銀行名", &CAccount::m_strBankName},
    {"利用者の口座の支店名", &CAccount::m_strBranchName},
    {"利用者の口座の種別", &CAccount::m_strAccountType},
    {"利用者の口座の番号", &CAccount::m_strAccountNo},
    {"利用者の口座の名義", &CAccount::m_strHolder},
};

// Every account of the agency as a table: bank, branch, kind, number and holder.
void RenderAccountTable(CReplaceDoc& doc, const CEnv& env, CString& strValue) {
    static const char* const kHeads[] = {"銀行名", "支店名", "口座種別", "口座番号", "口座名義"};
    static const UINT kRights[] = {1324, 2747, 3828, 5103, 7016};
    const int nRows = static_cast<int>(env.m_arrAccounts.GetSize()) + 1;
    CTableItem& table = doc.m_tableItem;
    table.Reset(doc.m_nOutputKind);
    table.SetCellGap(99);
    table.SetRowIndent(-99);
    table.SetDefaultFontSize(20);
    table.SetFont(static_cast<short>(doc.m_nDefaultFont));
    table.Create(5, nRows);
    for (int c = 0; c < 5; ++c)
        table.SetColumnRight(c, kRights[c]);
    for (short r = 0; r < nRows; ++r) {
        const CAccount* pAccount = r > 0 ? env.m_arrAccounts[r - 1] : nullptr;
        for (short c = 0; c < 5; ++c) {
            table.SetCurRow(r);
            table.SetCurCol(c);
            table.SetFontSize(20);
            if (!pAccount) {
                table.SetText(kHeads[c]);
                table.SetAlign(3);
                continue;
            }
            static CString CAccount::*const kParts[] = {
                &CAccount::m_strBankName, &CAccount::m_strBranchName, &CAccount::m_strAccountType,
                &CAccount::m_strAccountNo, &CAccount::m_strHolder};
            table.SetText(pAccount->*kParts[c]);
            table.SetAlign(c == 2 ? 3 : 0);
        }
    }
    table.Render(strValue, doc.m_nOutputKind);
}

} // namespace

IValuesUi& CPlaceholderValues::Ui() {
    static CValuesUiDialogs s_dialogs;
    return m_pUi ? *m_pUi : s_dialogs;
}

int CPlaceholderValues::PickManager(CReplaceDoc& doc) {
    const CEnv& env = GetAgency()->m_env;
    auto ask = [&](int& nIndex) {
        CStringArray arrNames;
        for (INT_PTR i = 0; i < env.m_arrLeaders.GetSize(); ++i)
            arrNames.Add(env.m_arrLeaders[i]->m_strName);
        return Ui().ChooseManager(arrNames, nIndex);
    };
    return PickAmong(env.m_arrLeaders.GetSize(), doc.m_nChiefIndex, doc.m_nRunChief, ask);
}

int CPlaceholderValues::PickAccount(CReplaceDoc& doc) {
    const CEnv& env = GetAgency()->m_env;
    return PickAmong(env.m_arrAccounts.GetSize(), doc.m_nAccountIndex, doc.m_nRunAccount,
                     [&](int& nIndex) { return Ui().ChooseAccount(nIndex); });
}

void CPlaceholderValues::ForgetPicks(CReplaceDoc& doc) {
    doc.m_nChiefIndex = -1;
    doc.m_nAccountIndex = -1;
}

int CPlaceholderValues::GetUserValue(CReplaceDoc& doc, const CString& strName, CString& strValue) {
    const CEnv& env = GetAgency()->m_env;
    for (const CompanyField& field : kCompanyFields) {
        if (strName == field.pszName) {
            strValue = env.*field.pField;
            if (field.pField == &CEnv::m_strLicenseDate)
                strValue = TypedDateText(strValue);
            ForgetPicks(doc);
            return 1;
        }
    }
    if (strName == "利用者の所在地") {
        // From the city or ward on: the prefecture is printed apart on such forms.
        strValue = env.m_strAddress;
        CString strPrefecture = GetPrefectureOfAddress(strValue);
        if (!strPrefecture.IsEmpty())
            strValue = strValue.Mid(strPrefecture.GetLength());
        return 1;
    }
    for (const ManagerField& field : kManagerFields) {
        if (strName == field.pszName) {
            int nIndex = PickManager(doc);
            if (nIndex >= 0)
                strValue = env.m_arrLeaders[nIndex]->*field.pField;
            return 1;
        }
    }
    for (const AccountField& field : kAccountFields) {
        if (strName == field.pszName) {
            int nIndex = PickAccount(doc);
            if (nIndex >= 0)
                strValue = env.m_arrAccounts[nIndex]->*field.pField;
            return 1;
        }
    }
    if (strName == "利用者の担当者") {
        strValue = OperatorName();
        // A blank of five full-width spaces, for the name to be written in by hand.
        if (strValue.IsEmpty())
            strValue = "　　　　　";
        ForgetPicks(doc);
        return 1;
    }
    if (strName == "利用者の消費税率") {
        if (env.m_nTaxRate != 0)
            strValue.Format("%d", env.m_nTaxRate);
        return 1;
    }
    if (strName == "利用者の銀行口座一覧") {
        RenderAccountTable(doc, env, strValue);
        return 0;
    }
    return 1;
}
