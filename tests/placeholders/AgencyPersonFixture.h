#pragma once
// Records for the tests of the agency and person values: the agency's settings with a chosen
// number of managers and accounts, a tenancy that moved out (settlement, guarantors,
// co-residents, bills and receipts), its owner, and a scripted chooser that notes what it
// was asked.
#include <deque>
#include <string>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/PlaceholderValues.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "tests/support/agency/PlaceholdersAgency.h"

namespace TestSupport {

inline CPlaceholdersAgency& PlaceholdersAgency() {
    return static_cast<CPlaceholdersAgency&>(Agency());
}

// The managers and accounts the settings may hold, in list order.
struct ManagerRow {
    const char *pszName, *pszLicense, *pszAddress, *pszBuilding, *pszTel;
};
inline const ManagerRow kManagers[] = {
    {"佐藤　花子", "東京第012345号", "東京都杉並区荻窪1-1", "荻窪荘2号", "03-1111-0001"},
    {"鈴木　次郎", "東京第023456号", "東京都練馬区石神井2-2", "石神井ハイツ", "03-1111-0002"},
    {"高橋　三郎", "神奈川第034567号", "横浜市中区本町3-3", "本町ビル", "045-111-0003"},
};
struct AccountRow {
    const char *pszBank, *pszBranch, *pszType, *pszNumber, *pszHolder;
};
inline const AccountRow kAccounts[] = {
    {"青葉銀行", "新宿支店", "普通", "1234567", "アオバフドウサン（カ"},
    {"若葉信用金庫", "中野支店", "当座", "7654321", "アオバフドウサン（カ"},
    {"港銀行", "本店", "普通", "3333333", "アオバフドウサン（カ　ダイヒョウ"},
};

// The agency's identity, and the first nManagers managers and nAccounts accounts.
inline void SetAgencySettings(CEnv& env, int nManagers, int nAccounts) {
    env.m_strCompany = "青葉不動産株式会社";
    env.m_strLicenseNo = "東京都知事(3)第45678号";
    env.m_strLicenseDate = "平成20年4月1日";
    env.m_strRepresentative = "青葉　一郎";
    env.m_strAddress = "東京都新宿区西新宿1-2-3";
    env.m_strAddress2 = "青葉ビル5階";
    env.m_strPostCode = "160-0023";
    env.m_strTel = "03-1234-5678";
    env.m_strFax = "03-1234-5679";
    env.m_nTaxRate = 10;
    for (INT_PTR i = 0; i < env.m_arrLeaders.GetSize(); ++i)
        delete env.m_arrLeaders[i];
    env.m_arrLeaders.RemoveAll();
    for (INT_PTR i = 0; i < env.m_arrAccounts.GetSize(); ++i)
        delete env.m_arrAccounts[i];
    env.m_arrAccounts.RemoveAll();
    for (int i = 0; i < nManagers; ++i) {
        CLeader* p = new CLeader;
        p->m_strName = kManagers[i].pszName;
        p->m_strLicenseNo = kManagers[i].pszLicense;
        p->m_strText3 = kManagers[i].pszAddress;
        p->m_strText4 = kManagers[i].pszBuilding;
        p->m_strText5 = kManagers[i].pszTel;
        env.m_arrLeaders.Add(p);
    }
    for (int i = 0; i < nAccounts; ++i) {
        CAccount* p = new CAccount;
        p->m_strBankName = kAccounts[i].pszBank;
        p->m_strBranchName = kAccounts[i].pszBranch;
        p->m_strAccountType = kAccounts[i].pszType;
        p->m_strAccountNo = kAccounts[i].pszNumber;
        p->m_strHolder = kAccounts[i].pszHolder;
        env.m_arrAccounts.Add(p);
    }
}

// Answers the choosers from a script of indices (-1: the user left without choosing) and
// notes every question: "manager" or "account".
class ScriptedValuesUi : public IValuesUi {
public:
    std::deque<int> answers;
    std::vector<std::string> asked;
    CStringArray lastNames;

    BOOL ChooseManager(const CStringArray& arrNames, int& nIndex) override {
        asked.push_back("manager");
        lastNames.Copy(arrNames);
        return Next(nIndex);
    }
    BOOL ChooseAccount(int& nIndex) override {
        asked.push_back("account");
        return Next(nIndex);
    }

private:
    BOOL Next(int& nIndex) {
        nIndex = answers.empty() ? -1 : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return nIndex >= 0;
    }
};

inline CItem* NewItem(LPCSTR lpszName, int nAmount, BOOL bTax = FALSE) {
    CItem* p = new CItem(lpszName);
    p->m_nAmount = nAmount;
    p->m_bAddTax = bTax;
    return p;
}

// The owner of the tenancy's room: every field set, no photo.
inline void SetOwner(COwner& owner) {
    owner.m_strPostCode = "181-0001";
    owner.m_strAddress = "東京都三鷹市井の頭4-4-4";
    owner.m_strAddress2 = "井の頭レジデンス";
    owner.m_strName = "大家　三郎";
    owner.m_strReading = "おおや　さぶろう";
    owner.m_strTel = "0422-44-4444";
    owner.m_strFax = "0422-44-4445";
    owner.m_strMobile = "090-4444-4444";
    owner.m_dateBirth = CDate(1950, 5, 5);
    owner.m_account.m_strBankName = "港銀行";
    owner.m_account.m_strBranchName = "吉祥寺支店";
    owner.m_account.m_strAccountType = "普通";
    owner.m_account.m_strAccountNo = "2222222";
    owner.m_account.m_strHolder = "オオヤ　サブロウ";
}

inline void SetGuarantor(CComaker& comaker, int n) {
    const bool b1 = n == 1;
    comaker.m_strPostCode = b1 ? "330-0001" : "260-0002";
    comaker.m_strAddress = b1 ? "埼玉県さいたま市浦和区1-1" : "千葉県千葉市中央区2-2";
    comaker.m_strBuilding = b1 ? "浦和マンション101" : "千葉コート202";
    comaker.m_strName = b1 ? "保証　一郎" : "保証　二郎";
    comaker.m_strReading = b1 ? "ほしょう　いちろう" : "ほしょう　じろう";
    comaker.m_strTel = b1 ? "048-111-1111" : "043-222-2222";
    comaker.m_dateBirth = b1 ? CDate(1960, 1, 10) : CDate(1965, 2, 20);
    comaker.m_strMobile = b1 ? "080-1111-1111" : "080-2222-2222";
    comaker.m_corp.m_strName = b1 ? "浦和商事株式会社" : "千葉工業株式会社";
    comaker.m_corp.m_strTel = b1 ? "048-999-1111" : "043-999-2222";
    comaker.m_strRelation = b1 ? "父" : "兄";
}

inline CRoommate* NewRoommate(LPCSTR lpszName) {
    CRoommate* p = new CRoommate;
    p->m_strName = lpszName;
    return p;
}

// A tenancy that moved out on 31 March 2018 after three years: the settlement with a 30 %
// deposit write-off, pro-rata rows and a garage deposit (together 65,500 yen owed), the
// tenancy's own address block, two guarantors (the second the contact), the tenant and his
// wife as residents, two bills and three receipts.
inline void SetMovedOutTenancy(CCust& cust) {
    cust.m_strName = "山田　太郎";
    cust.m_strBillPostCode = "164-0011";
    cust.m_strBillAddress = "東京都中野区中央1-1-1";
    cust.m_strBillBuilding = "中野ハイツ101";
    cust.m_strTel = "03-5555-0001";
    cust.m_nDepositBalance = 3000;
    cust.m_nAgentHeld = 50000;
    cust.m_nOwnerHeld = 150000;
    cust.m_nGarageDeposit = 20000;
    SetOwner(cust.m_owner);
    SetGuarantor(cust.m_comaker1, 1);
    SetGuarantor(cust.m_comaker2, 2);
    cust.m_nContactComaker = 1;

    cust.m_arrRoommates.Add(NewRoommate("山田　太郎"));
    CRoommate* pWife = NewRoommate("山田　花子");
    pWife->m_strReading = "やまだ　はなこ";
    pWife->m_strRelation = "妻";
    pWife->m_dateBirth = CDate(1990, 6, 17); // 34 on the tests' day, 16 June 2025
    pWife->m_strNote = "ピアノ教室講師";
    pWife->m_corp.m_strName = "花子音楽教室";
    pWife->m_corp.m_strTel = "03-5555-0009";
    cust.m_arrRoommates.Add(pWife);
    cust.m_arrRoommates.Add(NewRoommate("山田　次郎"));

    CBillMonth* pBill = new CBillMonth;
    pBill->m_dateBill = CDate(2018, 2, 25);
    pBill->m_strNumber = "B0101";
    cust.m_arrBills.Add(pBill);
    pBill = new CBillMonth;
    pBill->m_dateBill = CDate(2018, 3, 25);
    pBill->m_strNumber = "B0102";
    cust.m_arrBills.Add(pBill);
    // The newest receipt pays nothing named; the one before it pays the last bill.
    const struct {
        const char* pszBills;
        CDate date;
    } receipts[] = {
        {"B0101", CDate(2018, 2, 27)}, {"B0102", CDate(2018, 3, 28)}, {"", CDate(2018, 4, 5)}};
    for (const auto& r : receipts) {
        CObvention* p = new CObvention;
        p->m_strBillNumbers = r.pszBills;
        p->m_dateReceived = r.date;
        cust.m_arrReceipts.Add(p);
    }

    CSettlement& s = cust.m_settlement;
    s.m_strInspectionDate = "3月31日 10時";
    s.m_strName = "山田　太郎";
    s.m_strPostCode = "530-0001";
    s.m_strAddress = "大阪府大阪市北区梅田2-2-2";
    s.m_strBuilding = "梅田コーポ303";
    s.m_strTel = "06-6666-0002";
    s.m_strMobile = "090-1111-2222";
    s.m_corp.m_strTel = "06-7777-0003";
    s.m_dateMovedIn = CDate(2015, 4, 1);
    s.m_dateNotice = CDate(2018, 2, 15);
    s.m_dateMoveOut = CDate(2018, 3, 31);
    s.m_nRent = 80000;
    s.m_nDeposit = 200000;
    s.m_nCommonFee = 5000;
    s.m_nParkingFee = 10000;
    s.m_arrItems.Add(NewItem("敷金の償却(30%)", -60000));
    s.m_arrItems.Add(NewItem("日割家賃返還", 8000));
    s.m_arrItems.Add(NewItem("日割共益費", -500));
    s.m_arrItems.Add(NewItem("クリーニング代", -30000, TRUE));
    s.m_arrItems.Add(NewItem("車庫保証金", 20000));
}

// The value of one name through the generator, as an engine asks for it.
struct GotValue {
    CString text;
    int nKind;
};
inline GotValue ValueOf(const char* pszName, CCust* pCust, CBuilding* pBuilding = nullptr) {
    GotValue got;
    got.nKind = Agency().GetReplaceDoc().GetPlaceholderValue(pszName, got.text, pCust, pBuilding);
    return got;
}

} // namespace TestSupport
