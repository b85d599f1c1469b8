// The option contracts page: the insurer choice from the insurer list, what it stores, and
// the renewal of the fire insurance (the clock at 2025-06-16).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TavelinApp.h"
#include "editors/OptionPage.h"
#include "model/DateText.h"
#include "tests/editors/ContractPageFixture.h"

namespace {

using namespace contracttest;

// Opens the page on a prepared record, works its controls inside a callback, and checks the record
// once RunPage has returned. Controls can be read only inside the callback, while typed values
// reach the record when the page is stored afterwards. Tests that need both therefore copy control
// texts into locals first. The modified flag tells whether storing found a change.
const DWORD kModified = 0x10000000;

class OptionPageTest : public ContractFixture {
protected:
    // The base fixture goes first, then the record is overwritten. The directory setting belongs
    // to the global application object, so its old value is kept for TearDown to put back.
    void SetUp() override {
        ContractFixture::SetUp();
        m_other = TestSupport::MakeTempSubdir("option");
        m_savedOther = theApp.m_strOtherDir;
        theApp.m_strOtherDir = ProgramPath(m_other);
        m_cust.m_bInsurance = TRUE;
        m_cust.m_strInsurer = "大同火災";
        m_cust.m_strInsuranceKind = "家財保険";
        m_cust.m_dateInsuranceStart = CDate(2024, 4, 1);
        m_cust.m_strInsurancePeriod = "2年";
        m_cust.m_dateInsuranceEnd = CDate(2026, 3, 31);
        m_cust.m_nInsurancePremium = 18000;
        m_cust.m_bPurifier = FALSE;
        m_cust.m_strPurifierCourse = "";
        m_cust.m_nCartridgeCycle = 3;
        // A default CDate is the empty date: its year is 0 and the page shows it as empty text.
        m_cust.m_dateCartridge = CDate();
        // 3u << 24 is 0x03000000, which leaves both kModified (0x10000000) and the 0xE000 bits
        // clear. Either one found set later was therefore set by the page.
        m_cust.m_dwFlags = 3u << 24;
    }
    void TearDown() override {
        theApp.m_strOtherDir = m_savedOther;
        ContractFixture::TearDown();
    }
    // Expected dates go through the formatter, so the tests do not depend on how a date is written
    // out.
    static CString Date(short y, short m, short d) { return FormatDateText(CDate(y, m, d), FALSE); }

    std::string m_other;
    CString m_savedOther;
};

TEST_F(OptionPageTest, ThePageOpensFromTheRecordWithTheBuiltInInsurers) {
    std::vector<CString> insurers;
    RunPage<CMenuContractInsure>(2, [&](CMenuContractInsure& page, CContractWindow& window) {
        EXPECT_EQ(CString("火災保険等の追加の契約の情報を入力します"), window.m_guide.m_strText);
        for (int i = 0; i < page.m_cmbInsurer.GetCount(); ++i) {
            CString s;
            page.m_cmbInsurer.GetLBText(i, s);
            insurers.push_back(s);
        }
        EXPECT_TRUE(page.IsDlgButtonChecked(IDC_INSURE_FIRE));
        EXPECT_EQ(CString("大同火災"), Text(page, IDC_INSURE_COMPANY));
        EXPECT_EQ(CString("家財保険"), Text(page, IDC_INSURE_KIND));
        EXPECT_EQ(Date(2024, 4, 1), Text(page, IDC_INSURE_START));
        EXPECT_EQ(CString("2年"), Text(page, IDC_INSURE_PERIOD));
        EXPECT_EQ(Date(2026, 3, 31), Text(page, IDC_INSURE_END));
        EXPECT_EQ(CString("18000"), Text(page, IDC_INSURE_PREMIUM));
        EXPECT_FALSE(page.IsDlgButtonChecked(IDC_INSURE_PURIFIER));
        EXPECT_EQ(CString("3"), Text(page, IDC_INSURE_CYCLE));
        EXPECT_EQ(CString(""), Text(page, IDC_INSURE_CARTRIDGE));
    });
    // The comparison covers the order of the list as well as its entries.
    EXPECT_EQ((std::vector<CString>{"共済会", "大同火災", "損保ジャパン", "レキオス共済",
                                    "エース損害保険"}),
              insurers);
    EXPECT_FALSE(m_cust.m_dwFlags & kModified) << "nothing changed, nothing flagged";
}

TEST_F(OptionPageTest, ChangedFieldsAreStoredAndATypedInsurerAsTyped) {
    RunPage<CMenuContractInsure>(2, [&](CMenuContractInsure& page, CContractWindow&) {
        Type(page, IDC_INSURE_COMPANY, "あおば少額短期保険");
        Type(page, IDC_INSURE_KIND, "借家人賠償");
        Type(page, IDC_INSURE_PREMIUM, "20000");
        Type(page, IDC_INSURE_PERIOD, "1年");
        Click(page, IDC_INSURE_PURIFIER);
        Type(page, IDC_INSURE_COURSE, "スタンダード");
        // SelectString searches from the top of the list, because of the -1, and picks the first
        // entry that begins with "2".
        static_cast<CComboBox*>(page.GetDlgItem(IDC_INSURE_CYCLE))->SelectString(-1, "2");
        Type(page, IDC_INSURE_CARTRIDGE, "2025/5/10");
    });
    EXPECT_EQ(CString("あおば少額短期保険"), m_cust.m_strInsurer);
    EXPECT_EQ(CString("借家人賠償"), m_cust.m_strInsuranceKind);
    EXPECT_EQ(20000, m_cust.m_nInsurancePremium);
    EXPECT_EQ(CString("1年"), m_cust.m_strInsurancePeriod);
    EXPECT_TRUE(m_cust.m_bPurifier);
    EXPECT_EQ(CString("スタンダード"), m_cust.m_strPurifierCourse);
    EXPECT_EQ(2, m_cust.m_nCartridgeCycle);
    EXPECT_TRUE(m_cust.m_dateCartridge.IsSame(CDate(2025, 5, 10)));
    EXPECT_TRUE(m_cust.m_dwFlags & kModified);
    EXPECT_FALSE(m_cust.m_dwFlags & 0xE000) << "no listing change";
}

// Both cases start without an expiry, so the renewal must work it out from the start and the
// period. With 2年, 2018-04-01 gives 2020-03-31, and the renewed period runs from 2020-04-01 to
// 2022-03-31. One click moves on one period only, even though that expiry still lies before the
// clock's 2025-06-16. The start 2025-09-01 is after the clock, so it stays and the expiry becomes
// 2027-08-31.
TEST_F(OptionPageTest, RenewalMovesThePeriodOnOrOnlyFillsAnEmptyExpiry) {
    struct Case {
        const char* what;
        CDate start;
        CString startAfter;
        CString endAfter;
    };
    const Case cases[] = {
        // Expiry first 2020-03-31 from the period, then one more period from the day after.
        {"past contract", CDate(2018, 4, 1), Date(2020, 4, 1), Date(2022, 3, 31)},
        // A contract not begun yet keeps its dates; only the expiry is filled in.
        {"future contract", CDate(2025, 9, 1), Date(2025, 9, 1), Date(2027, 8, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_cust.m_dateInsuranceStart = c.start;
        m_cust.m_dateInsuranceEnd = CDate();
        m_cust.m_strInsurancePeriod = "2年";
        CString strStart, strEnd;
        BOOL bRecordUntouched = FALSE;
        RunPage<CMenuContractInsure>(2, [&](CMenuContractInsure& page, CContractWindow&) {
            Click(page, IDC_INSURE_RENEW);
            strStart = Text(page, IDC_INSURE_START);
            strEnd = Text(page, IDC_INSURE_END);
            // Must be read while the page is still open; after RunPage the record already holds
            // the new expiry.
            bRecordUntouched = m_cust.m_dateInsuranceEnd.m_nYear == 0;
        });
        EXPECT_EQ(c.startAfter, strStart);
        EXPECT_EQ(c.endAfter, strEnd);
        EXPECT_TRUE(bRecordUntouched) << "the record changes only when the page is stored";
        EXPECT_EQ(c.endAfter, CString(FormatDateText(m_cust.m_dateInsuranceEnd, FALSE)));
    }
}

TEST_F(OptionPageTest, WithoutTheContractRightNothingIsStoredButRenewalStillShows) {
    // 1023 has the ten lowest bits set; taking out 0x8 leaves 1015, every one of those rights
    // except this one.
    theApp.m_nRights = 1023 & ~0x8;
    m_cust.m_dateInsuranceStart = CDate(2018, 4, 1);
    // The expiry is filled in here, so the renewal starts from it: 2020-04-01 to 2022-03-31.
    m_cust.m_dateInsuranceEnd = CDate(2020, 3, 31);
    CString strEnd;
    RunPage<CMenuContractInsure>(2, [&](CMenuContractInsure& page, CContractWindow&) {
        Type(page, IDC_INSURE_KIND, "借家人賠償");
        Click(page, IDC_INSURE_RENEW);
        strEnd = Text(page, IDC_INSURE_END);
    });
    EXPECT_EQ(Date(2022, 3, 31), strEnd);
    EXPECT_EQ(CString("家財保険"), m_cust.m_strInsuranceKind);
    // The renewed date was shown on the page, yet the record keeps the old expiry.
    EXPECT_TRUE(m_cust.m_dateInsuranceEnd.IsSame(CDate(2020, 3, 31)));
    EXPECT_FALSE(m_cust.m_dwFlags & kModified);
}

TEST_F(OptionPageTest, APremiumThatIsNoWholeNumberKeepsItsValueAndTheRestIsStored) {
    RunPage<CMenuContractInsure>(2, [&](CMenuContractInsure& page, CContractWindow&) {
        // This text cannot be read as a whole number. The user is told, the stored 18000 stays,
        // and the other two fields are still saved.
        Type(page, IDC_INSURE_PREMIUM, "二万円");
        Type(page, IDC_INSURE_KIND, "借家人賠償");
        Type(page, IDC_INSURE_COURSE, "プレミアム");
    });
    // Looks through all the messages shown, so neither their number nor their order matters.
    bool bAsked = false;
    for (const auto& shown : Shown())
        bAsked = bAsked || shown.text == "整数を入力してください。";
    EXPECT_TRUE(bAsked);
    EXPECT_EQ(18000, m_cust.m_nInsurancePremium);
    EXPECT_EQ(CString("借家人賠償"), m_cust.m_strInsuranceKind);
    // The course is stored although the purifier box was left unticked.
    EXPECT_EQ(CString("プレミアム"), m_cust.m_strPurifierCourse);
    EXPECT_TRUE(m_cust.m_dwFlags & kModified);
}

} // namespace
