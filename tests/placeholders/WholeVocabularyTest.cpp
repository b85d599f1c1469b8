// One template of each kind holding every name of the vocabulary, each alone in its paragraph
// (or cell), filled by the generator with the program's values for a fixture tenancy and read
// back by real readers: LibreOffice for the RTF, python-docx and xmllint for the Word document,
// openpyxl and xmllint for the workbook. No name is left as the template had it, the markup the
// tables and pictures put in stays well formed, and the tenancy's own values are there. The
// workbook, made for each kind of record a clerk makes documents from, has something under
// every name but a few listed with their reasons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bank/FbFile.h"
#include "documents/GenUi.h"
#include "documents/PlaceholderWord.h"
#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "model/Agency.h"
#include "model/Cleme.h"
#include "model/Demand.h"
#include "model/DemandItem.h"
#include "model/MaintMaster.h"
#include "model/Maintenance.h"
#include "model/OutSource.h"
#include "model/Room.h"
#include "platform/core/Codepage.h"
#include "platform/io/File.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/AgencyPersonFixture.h"
#include "tests/placeholders/MoveOutThroughPage.h"
#include "tests/placeholders/TakingUi.h"
#include "tests/placeholders/TenantFixture.h"
#include "tests/placeholders/TotalsFixture.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using namespace TestSupport::Office;

// The room page as a clerk fills it: what the room is, its fittings and meters, the
// building's utility companies and refuse days, the listing's texts.
void FurnishRoom(CRes& res) {
    res.m_strPropertyKind = "住居（アパート）";
    res.m_strStructure = "木造2階建";
    res.m_strFloor = "1階";
    res.m_strAccess = "青葉線青葉駅 ";
    res.m_strWalkMinutes = "6";
    res.m_strLayoutType = "1DK";
    res.m_strArea = "25.50";
    res.m_strBuilt = "平成15年3月";
    res.m_bStudents = TRUE;
    res.m_nWaterSupply = 1;
    res.m_nGasType = 1;
    res.m_nSewerMethod = 1;
    res.m_nWaterMode = 1;
    res.m_nElecMode = 1;
    res.m_nGasMode = 1;
    res.m_nWaterBore = 13;
    res.m_nAmperes = 30;
    res.m_strElecNo = "E-1001";
    res.m_strWaterNo = "W-2002";
    res.m_strElecCompany = "青葉電力";
    res.m_strElecPhone = "0120-111-111";
    res.m_strWaterOffice = "青葉市水道局";
    res.m_strWaterPhone = "0120-222-222";
    res.m_strGasCompany = "青葉ガス";
    res.m_strGasPhone = "0120-333-333";
    res.m_strGarbageBurnable = "月・木";
    res.m_strGarbageNonBurnable = "第2水曜";
    res.m_strGarbageRecyclable = "金";
    res.m_strGarbageOversized = "申込制";
    res.m_strSalesPoint = "駅まで平坦な道";
    res.m_strCatchCopy = "日当たり良好";
}

// The tenancy in its month of June: the monthly items the property names read (water among
// them), the move-in items past the seventh, June's bill with eleven lines and its water
// reading, a vacancy notice and the other meters read.
void FurnishTenancy(CCust& cust) {
    using TenantFixture::Item;
    FurnishRoom(cust.m_res);
    CItem* pWater = Item("水道代", 2000, CItem::natureToOwner);
    pWater->m_nKind = CItem::kindWater;
    TenantFixture::SetItems(
        cust.m_res.m_arrMonthlyItems,
        {Item("賃料", 65000, CItem::natureToOwner), Item("共益費", 3000, CItem::natureToOwner),
         Item("駐車料金", 5000, CItem::natureToOwner, TRUE),
         Item("衛生費", 800, CItem::natureToOwner), Item("共生費", 700, CItem::natureToOwner),
         Item("自振", 100, CItem::natureAgencySales), pWater,
         Item("町内会費", 500, CItem::natureNotOnContractBill | CItem::natureToOwner)});
    cust.m_res.m_arrMoveInItems.Add(Item("相互会費", 3000, CItem::natureAgencySales));
    cust.m_res.m_arrMoveInItems.Add(Item("共済会費", 2000, CItem::natureAgencySales));
    cust.m_res.m_arrMoveInItems.Add(Item("家賃保証", 25000, CItem::natureAgencyHeld));
    TenantFixture::SetItems(cust.m_res.m_arrRenewalItems,
                            {Item("更新料", 65000, CItem::natureAgencySales, TRUE),
                             Item("火災保険料", 15000, CItem::natureAgencyHeld),
                             Item("相互会費", 3000, CItem::natureAgencySales),
                             Item("家賃保証更新料", 10000, CItem::natureAgencyHeld)});
    TenantFixture::SetItems(
        cust.m_updating.m_arrItems,
        {Item("賃料", 67000, CItem::natureToOwner), Item("共益費", 3000, CItem::natureToOwner),
         Item("駐車料金", 5000, CItem::natureToOwner, TRUE),
         Item("衛生費", 800, CItem::natureToOwner), Item("共生費", 700, CItem::natureToOwner)});
    // Last year's December, paid: the collection rate of the year before has its bill.
    cust.m_arrBills.InsertAt(0, TenantFixture::Bill(CDate(2024, 12, 31), CDate(2024, 11, 30),
                                                    CBillMonth::statePaid, 74000));
    cust.m_dateBillMonth = CDate(2025, 6, 1);
    CBillMonth* pJune = TotalsFixture::Slip(
        2025, 6, "00000130",
        {TotalsFixture::Line("家賃", 65000), TotalsFixture::Line("共益費", 3000),
         TotalsFixture::Line("衛生費", 800), TotalsFixture::Line("駐車料金", 5000, 500),
         TotalsFixture::Line("自振", 100), TotalsFixture::Line("水道代", 2000),
         TotalsFixture::Line("共生費", 700), TotalsFixture::Line("町内会費", 500),
         TotalsFixture::Line("鍵保管料", 300), TotalsFixture::Line("自転車置場", 200),
         TotalsFixture::Line("事務手数料", 100)},
        CBillMonth::stateIssued);
    pJune->m_dateDue = CDate(2025, 5, 31);
    cust.m_arrBills.Add(pJune);
    // Each bill issued on the 20th of the month before its month.
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
        CBillMonth& bill = *cust.m_arrBills[i];
        bill.m_dateBill = CDate(bill.m_dateMonth.GetYear(), bill.m_dateMonth.GetMonth(), 1);
        bill.m_dateBill.PrevMonth();
        bill.m_dateBill.m_nDay = 20;
    }
    cust.m_dateWaterRead = CDate(2025, 6, 10);
    cust.m_dWaterNow = 1234;
    cust.m_dWaterPrev = 1210;
    cust.m_nWaterCharge = 1800;
    cust.m_nSewerCharge = 1200;
    cust.m_dateWaterHalf = CDate(2025, 1, 10);
    cust.m_datePrevWaterHalf = CDate(2024, 7, 10);
    cust.m_nWaterScore = 56;
    cust.m_dateElecRead = CDate(2025, 6, 12);
    cust.m_dElecNow = 5120;
    cust.m_dElecPrev = 4980;
    cust.m_dateGasRead = CDate(2025, 6, 13);
    cust.m_dGasNow = 310;
    cust.m_dGasPrev = 295;
    cust.m_dateVacant = CDate(2026, 3, 31);
}

// The tenancy moved out as the move-out page does it: notice, inspection, the statement's
// rows with a write-off and a cleaning charge, the last bill paid before the keys came back,
// the address the tenant moves to.
void MoveOut(CCust& cust) {
    MoveOutThroughThePage(cust, CDate(2025, 6, 20), CDate(2025, 5, 15), CDate(2025, 6, 16), FALSE,
                          [&cust](CSettlement& s) {
                              cust.m_arrReceipts.Add(TenantFixture::Receipt(
                                  cust.m_arrBills[cust.m_arrBills.GetSize() - 1]->m_strNumber,
                                  "家賃", CObvention::methodTransfer, CDate(2025, 6, 18), 78500,
                                  "振込"));
                              s.m_strName = "山田　太郎";
                              s.m_strPostCode = "530-0001";
                              s.m_strAddress = "大阪府大阪市北区梅田2-2-2";
                              s.m_strBuilding = "梅田コーポ303";
                              s.m_strMobile = "090-9999-8888";
                              s.m_corp.m_strTel = "06-1111-2222";
                          });
}

// The vendors of the 作業委託業者 page: the tenancy's guarantee company and a cleaner.
void SaveVendors(const CString& strFolder) {
    CMaintMaster master;
    for (const char* pszName : {"青葉保証", "青葉クリーン"}) {
        COutSource* p = new COutSource;
        p->m_strName = pszName;
        p->m_strField = CString(pszName) == "青葉保証" ? "家賃保証" : "清掃";
        p->m_strPostCode = "100-0005";
        p->m_strAddress = "東京都千代田区丸の内1-1";
        p->m_strTel = "03-5555-0001";
        p->m_strFax = "03-5555-0002";
        p->m_strContact = "木村";
        p->m_strMobile = "080-5555-0003";
        p->m_account.m_strBankName = "青葉銀行";
        p->m_account.m_strBranchName = "丸の内支店";
        p->m_account.m_strAccountType = "普通";
        p->m_account.m_strAccountNo = "7654321";
        p->m_account.m_strHolder = "アオバクリーン";
        master.m_arrOutSources.Add(p);
    }
    ASSERT_TRUE(master.SaveOutSources(strFolder));
}

// A complaint as its window keeps it.
void FillComplaint(CCleme& c) {
    c.m_dateReceived = CDate(2025, 6, 2);
    c.m_strReceivedBy = "佐々木";
    c.m_dateDone = CDate(2025, 6, 9);
    c.m_strSubject = "水漏れ";
    c.m_strDetail = "台所の蛇口から水が漏れる";
    c.m_strSiteState = "パッキンの劣化";
    c.m_strSiteChecker = "木村";
    c.m_strVendor = "青葉クリーン";
    c.m_strBuildingName = "青葉荘";
    c.m_strRoomNo = "101";
    c.m_strTenantName = "山田　太郎";
    c.m_strTel = "03-3333-4444";
    c.m_strMobile = "090-1234-5678";
    c.m_strProgress = "パッキン交換済み";
}

// The building's maintenance book in the report's term (April to June 2025): a complaint the
// agency handled itself, one given to a vendor, a cleaning and an exchange.
void FillMaintenance(CMaintenance& book) {
    CCleme* pOwn = new CCleme;
    pOwn->m_dateReceived = CDate(2025, 4, 10);
    pOwn->m_nState = CCleme::stateDone;
    pOwn->m_strRoomNo = "101";
    pOwn->m_strSubject = "騒音";
    pOwn->m_strDetail = "上階の足音";
    pOwn->m_strSiteState = "注意文を掲示";
    pOwn->m_strProgress = "解決";
    pOwn->m_dateDone = CDate(2025, 4, 20);
    book.m_arrCleme.Add(pOwn);
    CCleme* pVendor = new CCleme;
    FillComplaint(*pVendor);
    pVendor->m_nState = CCleme::stateVendorAsked;
    book.m_arrCleme.Add(pVendor);
    CCleaning* pCleaning = new CCleaning;
    pCleaning->m_dateCleaning = CDate(2025, 5, 12);
    pCleaning->m_strCleaner = "青葉クリーン";
    pCleaning->m_strPlace = "共用廊下";
    pCleaning->m_strDescription = "床面洗浄";
    book.m_arrCleaning.Add(pCleaning);
    CChange* pChange = new CChange;
    pChange->m_dateReceived = CDate(2025, 5, 1);
    pChange->m_dateChanged = CDate(2025, 5, 8);
    pChange->m_strRoomNo = "101";
    pChange->m_strItem = "給湯器";
    pChange->m_strDescription = "本体交換";
    pChange->m_strInCharge = "木村";
    pChange->m_strVendor = "青葉クリーン";
    book.m_arrChange.Add(pChange);
}

// An estimate with two lines, as its window computes it.
void FillEstimate(CDemand& d) {
    d.m_strNumber = "00000042";
    d.m_strAddressee = "大家　三郎";
    d.m_strDeliveryDate = "令和7年7月10日";
    d.m_strDeliveryPlace = "青葉荘101号室";
    d.m_strValidUntil = "令和7年7月31日";
    d.m_strTerms = "月末締め翌月末払い";
    d.m_strInCharge = "佐々木";
    for (const auto& [pszProduct, nAmount] :
         std::initializer_list<std::pair<const char*, int>>{{"パッキン", 1500}, {"作業費", 8000}}) {
        CDemandItem* p = new CDemandItem;
        p->m_strProduct = pszProduct;
        p->m_nQuantity = 1;
        p->m_strUnit = "式";
        p->m_nUnitPrice = nAmount;
        p->m_nAmount = nAmount;
        d.m_arrItems.Add(p);
    }
    d.m_nTotal = 10450;
}

// A bank file as the debit or the transfer dialog builds it: the company account in the
// header, one record.
void FillBankFile(CFbFile& f, CCust* pCust) {
    CFbHeaderRecord& h = f.m_header;
    h.m_strRequesterCode = "0000000456";
    h.m_strRequesterName = "ｱｵﾊﾞﾌﾄﾞｳｻﾝ";
    h.m_date = CDate(2025, 6, 27);
    h.m_strBankCode = "0123";
    h.m_strBankName = "ｱｵﾊﾞｷﾞﾝｺｳ";
    h.m_strBranchCode = "001";
    h.m_strBranchName = "ﾎﾝﾃﾝ";
    h.m_nAccountType = 1;
    h.m_strAccountNumber = "1112223";
    CFbDataRecord* r = new CFbDataRecord;
    r->m_strBankCode = "0123";
    r->m_strBankName = "ｱｵﾊﾞｷﾞﾝｺｳ";
    r->m_strBranchCode = "001";
    r->m_strBranchName = "ﾎﾝﾃﾝ";
    r->m_nAccountType = 1;
    r->m_strAccountNumber = "1234567";
    r->m_strName = "ﾔﾏﾀﾞ ﾀﾛｳ";
    r->m_nAmount = 74000;
    // What the debit run copies of the record's tenancy (no bill: no parts).
    if (pCust) {
        r->m_facts.nCustId = pCust->m_nCustId;
        r->m_facts.strMgmtNo = pCust->m_strMgmtNo;
        r->m_facts.strBuildingName = pCust->m_res.m_strBuildingName;
    }
    f.m_arrRecords.Add(r);
    f.m_trailer.m_nCount = 1;
    f.m_trailer.m_nTotal = 74000;
}

class WholeVocabularyTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldHook = SetDocumentPauseHook([](DWORD) {});
        CAgency& agency = TestSupport::Agency();
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        agency.m_strTemplateDir = ProgramPath(m_osTemplate);
        agency.m_strDocDir = ProgramPath(m_osDoc);
        agency.m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
        m_pCust = TenantFixture::Make(TenantFixture::Current);
        // The agency as a clerk types it in: the company sheet with a manager and an account,
        // an owner, two guarantors and a roommate, and the tenancy's building with its
        // settlement slips.
        TestSupport::SetAgencySettings(Agency().m_env, 1, 1);
        Agency().m_env.m_arrAccounts[0]->m_strHolderKana = "アオバフドウサン";
        // The bank master the bank files' codes are looked up in.
        Agency().m_bankInfo.ParseLine("M,青葉銀行,ｱｵﾊﾞ,0123");
        Agency().m_bankInfo.ParseLine("S,本店,ﾎﾝﾃﾝ,001");
        Agency().m_env.m_strInvoiceMsg[0] = "口座振替のお客様は残高をご確認ください。";
        Agency().m_env.m_strInvoiceMsg[1] = "お振込の際はお名前の前に部屋番号をお書きください。";
        Agency().m_env.m_strInvoiceMsg[2] = "当社所有物件です。";
        TestSupport::SetOwner(m_pCust->m_owner);
        TestSupport::SetGuarantor(m_pCust->m_comaker1, 1);
        TestSupport::SetGuarantor(m_pCust->m_comaker2, 2);
        m_pCust->m_arrRoommates.Add(
            TenantFixture::Roommate("山田　一郎", "父", CDate(1960, 5, 1), "青葉工業", ""));
        m_pCust->m_arrRoommates[0]->m_strNote = "週末のみ";
        FurnishTenancy(*m_pCust);
        SaveVendors(agency.m_strOtherDir);
        TotalsFixture::MakeStore(m_store);
        // The tenancy's building, with its own account and school districts.
        CBuilding& building = *m_store.m_arrBuildings[0];
        FurnishRoom(building.m_res);
        building.m_strSchoolDistrict = "青葉第一小学校";
        building.m_strJuniorSchoolDistrict = "青葉中学校";
        building.m_bHasAccount = 1;
        FillMaintenance(building.m_maintenance);
        building.m_account.m_strBankName = "青葉銀行";
        building.m_account.m_strBranchName = "駅前支店";
        building.m_account.m_strAccountType = "普通預金";
        building.m_account.m_strAccountNo = "3456789";
        TestSupport::SetOwner(m_store.m_arrBuildings[0]->m_owner);
        TestSupport::FakeAgency().m_pStore = &m_store;
        Doc().SetShell(&m_shell);
        Doc().m_script.m_pUi = &m_ui;
        Doc().m_bBuildingLevel = 0;
        Agency().m_values.SetUi(&m_valuesUi);
        m_valuesUi.answers.assign(2000, 0);
        for (const CString& name : GetPlaceholderNames())
            m_names.push_back(CStringToUtf8(name));
    }
    void TearDown() override {
        // The tenancy is the test's own, not the building's to delete.
        TestSupport::FakeAgency().m_pStore = nullptr;
        Doc().m_bBuildingLevel = 0;
        Doc().m_strVendorName.Empty();
        Agency().m_values.SetUi(nullptr);
        Doc().m_script.m_pUi = nullptr;
        Doc().SetShell(nullptr);
        SetDocumentPauseHook(m_oldHook);
    }
    static TestSupport::CPlaceholdersAgency& Agency() { return TestSupport::PlaceholdersAgency(); }
    static CReplaceDoc& Doc() { return Agency().m_replaceDoc; }

    void Generate(const char* pszTemplate) {
        Doc().m_strTemplate = pszTemplate;
        Doc().m_script.m_dateFrom = CDate();
        EXPECT_TRUE(Doc().Generate(m_store.m_arrBuildings[0], m_pCust.get(), 0));
    }

    // Every name is gone from what the reader shows, the last marker and the tenant are there.
    void ExpectFilled(const std::string& text) {
        ASSERT_NE(std::string::npos, text.find("END")) << text.substr(0, 2000);
        for (const std::string& name : m_names)
            EXPECT_EQ(std::string::npos, text.find(name)) << name << " is left";
        EXPECT_NE(std::string::npos, text.find(CStringToUtf8("山田　太郎")));
    }

    // The XML parts of a package are well formed, as xmllint reads them.
    void ExpectWellFormed(const std::string& osPackage) {
        if (!HaveCommand("xmllint"))
            return;
        const std::string dir = TestSupport::MakeTempSubdir("parts");
        int code = 0;
        std::string log = RunCommand("cd '" + dir + "' && unzip -q -o '" + osPackage +
                                         "' && find . -name '*.xml' -o -name '*.rels' | xargs "
                                         "xmllint --noout",
                                     &code);
        EXPECT_EQ(0, code) << log;
    }

    // The names (by their place in m_names) whose block of the workbook holds something; a
    // block whose last row was written means a table outgrew it and spoils the reading.
    std::set<size_t> AnsweredIn(const std::string& osWorkbook, const char* pszPass) {
        TestSupport::SaveArtifact(osWorkbook, (std::string("whole-vocabulary-") + pszPass).c_str());
        const std::string places = XlsxCellsWithPlace(osWorkbook);
        std::set<size_t> answered;
        for (size_t at = 0; at < places.size();) {
            size_t end = places.find('\n', at);
            if (end == std::string::npos)
                end = places.size();
            const std::string line = places.substr(at, end - at);
            at = end + 1;
            const size_t blank = line.find(' ');
            const size_t digit = line.find_first_of("0123456789");
            if (blank == std::string::npos || digit == std::string::npos ||
                line.compare(blank + 1, 2, "''") == 0)
                continue;
            const size_t row = static_cast<size_t>(std::atol(line.c_str() + digit));
            const size_t n = (row - 1) / kBlock;
            if (n >= m_names.size())
                continue;
            if ((row - 1) % kBlock == kBlock - 1)
                ADD_FAILURE() << pszPass << ": the table of " << m_names[n]
                              << " outgrows its rows: " << line;
            answered.insert(n);
        }
        return answered;
    }

    static constexpr size_t kBlock = 80;

    TestSupport::ScriptedValuesUi m_valuesUi;
    TakingUi m_ui{"令和7年4月1日", "令和7年6月30日", 2025, 6};
    ScriptedDocShell m_shell;
    DocumentPauseHook m_oldHook = nullptr;
    std::string m_osTemplate, m_osDoc;
    std::unique_ptr<CCust> m_pCust;
    CBuildingStore m_store;
    std::vector<std::string> m_names;
};

// The names the fixture agency answers with nothing, each for its reason; every other name
// must print something in one of the passes of the workbook test, and a name listed here
// that answers is taken off.
const struct {
    const char* pszName;
    const char* pszWhy;
} kRightlyEmpty[] = {
    // Pictures: the fixture has no picture files.
    {"物件の画像", "no floor plan file"},
    {"物件の間取図大", "no floor plan file"},
    {"物件の間取図中", "no floor plan file"},
    {"物件の間取図小", "no floor plan file"},
    {"物件の外観写真大", "no exterior photo file"},
    {"物件の外観写真中", "no exterior photo file"},
    {"物件の外観写真小", "no exterior photo file"},
    {"物件の地図大", "no map file"},
    {"物件の地図中", "no map file"},
    {"物件の地図小", "no map file"},
    {"物件の写真１大", "no photo file"},
    {"物件の写真１中", "no photo file"},
    {"物件の写真１小", "no photo file"},
    {"物件の写真２大", "no photo file"},
    {"物件の写真２中", "no photo file"},
    {"物件の写真２小", "no photo file"},
    {"物件の写真３大", "no photo file"},
    {"物件の写真３中", "no photo file"},
    {"物件の写真３小", "no photo file"},
    {"物件の写真４大", "no photo file"},
    {"物件の写真４中", "no photo file"},
    {"物件の写真４小", "no photo file"},
    {"物件の写真５大", "no photo file"},
    {"物件の写真５中", "no photo file"},
    {"物件の写真５小", "no photo file"},
    {"家主の顔写真小", "no photo of the owner"},
    {"家主の顔写真中", "no photo of the owner"},
    {"家主の顔写真大", "no photo of the owner"},
    // Empty by what the record is.
    {"物件の月額７の金額", "the seventh monthly item is water, charged by use: no fixed amount"},
    {"退去者の返還家賃", "the move-out collects rent for its last days; none is given back"},
    {"管理の締日", "a day only a definition's directive chooses; none is given"},
    {"管理の掃除明細", "a name of the vocabulary that is given no value"},
    // Not yet carried by the fixture: the rates and the move-outs of the management report
    // read the tenancies through a walk that keeps a building's tenancies to its rooms, and
    // the building of the fixture has its tenancies without rooms (with rooms, its own tables
    // would lock the tenancies' files, which the fixture does not write).
    {"管理の退去明細", "no tenancy read with its room"},
    {"管理の住居入居率", "no tenancy read with its room"},
    {"管理の徴収率", "no tenancy read with its room"},
};

bool IsRightlyEmpty(const std::string& name) {
    for (const auto& empty : kRightlyEmpty)
        if (name == CStringToUtf8(CString(empty.pszName)))
            return true;
    return false;
}

} // namespace

TEST_F(WholeVocabularyTest, RtfReadByLibreOffice) {
    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    CString rtf = CString("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 ") +
                  EscapeRtfText("ＭＳ 明朝") + ";}}\r\n\\pard\\f0 ";
    for (const CString& name : GetPlaceholderNames())
        rtf += CString("\\pard ") + EscapeRtfText(name) + "\\par\r\n";
    rtf += "\\pard END\\par\r\n}\r\n";
    TestSupport::WriteFileBytes(m_osTemplate + "/all.rtf", rtf.str());
    Generate("all.rtf");
    TestSupport::SaveArtifact(m_osDoc + "/all.rtf", "whole-vocabulary");
    ExpectFilled(
        PlainLines(LibreOfficeReading(m_osDoc, "all.rtf", "txt:Text (encoded):UTF8", "txt")));
}

TEST_F(WholeVocabularyTest, WordDocumentReadByPythonDocxAndXmllint) {
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (python3-docx)";
    std::string names;
    for (const std::string& name : m_names)
        names += name + "\n";
    names += "END\n";
    DocxOfLines(names, m_osTemplate + "/all.docx");
    if (HasFailure())
        return;
    Generate("all.docx");
    const std::string out = m_osDoc + "/all.docx";
    TestSupport::SaveArtifact(out, "whole-vocabulary");
    ExpectWellFormed(out);
    const std::string text = DocxBodyText(out);
    if (HasFailure())
        return;
    ExpectFilled(text);
}

TEST_F(WholeVocabularyTest, WorkbookReadByOpenpyxlAndXmllint) {
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (python3-openpyxl)";
    // Each name in column A at the top of a block of rows of its own, room for a table to
    // grow into; the block's last row stays empty unless a table outgrew it.
    std::string names;
    for (const std::string& name : m_names)
        names += name + "\n";
    TestSupport::WriteFileBytes(TestSupport::TempDir() + "/all-names.txt", names);
    TestSupport::WriteFileBytes(TestSupport::TempDir() + "/make-all.py",
                                "import sys, openpyxl\n"
                                "wb = openpyxl.Workbook()\n"
                                "ws = wb.active\n"
                                "r = 1\n"
                                "for line in open(sys.argv[1], encoding='utf-8'):\n"
                                "    ws.cell(row=r, column=1, value=line.rstrip('\\n'))\n"
                                "    r += int(sys.argv[3])\n"
                                "ws.cell(row=r, column=1, value='END')\n"
                                "wb.save(sys.argv[2])\n");
    int code = 0;
    std::string log = RunCommand("/usr/bin/python3 '" + TestSupport::TempDir() + "/make-all.py' '" +
                                     TestSupport::TempDir() + "/all-names.txt' '" + m_osTemplate +
                                     "/all.xlsx' " + std::to_string(kBlock),
                                 &code);
    ASSERT_EQ(0, code) << log;
    const std::string out = m_osDoc + "/all.xlsx";

    // The building first, for the month the remittance tab gives. The tenancy takes its room
    // only afterwards: the building's own tables lock the file of each tenancy with a room,
    // and the fixture writes no files.
    Doc().m_bBuildingLevel = 1;
    Doc().m_strTemplate = "all.xlsx";
    Doc().m_script.SetReportMonth(CDate(2025, 6, 16));
    EXPECT_TRUE(Doc().Generate(m_store.m_arrBuildings[0], m_pCust.get(), 0));
    Doc().m_script.m_bMonthAsked = 0;
    Doc().m_bBuildingLevel = 0;
    std::set<size_t> answered = AnsweredIn(out, "building");

    // Then the tenancy, in its room of that building.
    CRoom* pRoom = new CRoom;
    pRoom->m_nCustId = m_pCust->m_nCustId;
    pRoom->m_strRoomNo = m_pCust->m_res.m_strRoomNo;
    m_store.m_arrBuildings[0]->m_arrRooms.Add(pRoom);
    Generate("all.xlsx");
    TestSupport::SaveArtifact(out, "whole-vocabulary");
    ExpectWellFormed(out);
    const std::string text = XlsxCellValues(out);
    if (HasFailure())
        return;
    ExpectFilled(text);

    // Every name answered in one of the places a clerk makes documents from: the tenancy,
    // its building, the same tenancy moved out, and the records of the windows that hand
    // their own record over (a complaint, an estimate, a debit file, a transfer list) with
    // a vendor picked.
    for (size_t n : AnsweredIn(out, "tenancy"))
        answered.insert(n);
    // The same tenancy paying by transfer.
    m_pCust->m_res.m_bAutoDebit = FALSE;
    Generate("all.xlsx");
    m_pCust->m_res.m_bAutoDebit = TRUE;
    for (size_t n : AnsweredIn(out, "transfer"))
        answered.insert(n);
    CCleme complaint;
    FillComplaint(complaint);
    CDemand estimate;
    FillEstimate(estimate);
    CFbFile debits, transfers;
    FillBankFile(debits, m_pCust.get());
    FillBankFile(transfers, m_pCust.get());
    const struct {
        const char* pszPass;
        BYTE nKind;
        void* pRecord;
    } records[] = {{"complaint", docRecordComplaint, &complaint},
                   {"estimate", docRecordEstimate, &estimate},
                   {"debits", docRecordDebitFile, &debits},
                   {"transfers", docRecordTransferList, &transfers}};
    Doc().m_strVendorName = "青葉クリーン";
    for (const auto& record : records) {
        CDocRecordScope scope(&TestSupport::Agency(), record.nKind, record.pRecord);
        Generate("all.xlsx");
        for (size_t n : AnsweredIn(out, record.pszPass))
            answered.insert(n);
    }
    MoveOut(*m_pCust);
    Generate("all.xlsx");
    for (size_t n : AnsweredIn(out, "moved-out"))
        answered.insert(n);

    for (size_t n = 0; n < m_names.size(); ++n) {
        const bool bAnswered = answered.count(n) != 0;
        if (!bAnswered && !IsRightlyEmpty(m_names[n]))
            ADD_FAILURE() << m_names[n] << " answers nothing for the fixture";
        if (bAnswered && IsRightlyEmpty(m_names[n]))
            ADD_FAILURE() << m_names[n] << " is listed as rightly empty but answers";
    }
}
