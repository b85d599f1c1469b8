// The joint-guarantor page inside the room processing window: its two groups are one table
// of ids, and every case runs for the first and for the second guarantor. What the page
// shows and stores, ages, readings, addresses with the picker the groups share, the
// workplace dialogs and the right to change tenants.
#include <gtest/gtest.h>

#include "editors/GuarantorPage.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "resources/tavelin/picker_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "search/AddressChoice.h"
#include "tests/editors/TenantPageFixture.h"
#include "toolkit/DateChoice.h"

namespace {

using namespace TenantTest;

typedef CMenuCustComaker::GroupIds Ids;

// The two guarantors differ in name, reading, relation, birth date, note and workplace, but share
// postal code, building name and phone numbers. Tests on one guarantor therefore compare the other
// with its own value from before the edit.
class GuarantorPageTest : public Fixture {
protected:
    void FillRecord(CCust& cust) override {
        cust.m_strName = "佐々木由美子";
        // Set, so that the basic page, stored on the way to this tab, changes nothing.
        cust.m_dateBirth = CDate(1990, 1, 1);
        // The birthdays lie on either side of the fixture's today, 16 June 2025: the first
        // guarantor has just turned 65, while the second turns 40 tomorrow and still counts as 39.
        Fill(cust.m_comaker1, "佐々木一郎", "ささきいちろう", "父", CDate(1960, 6, 16));
        Fill(cust.m_comaker2, "高橋花子", "たかはしはなこ", "姉", CDate(1985, 6, 17));
        // The value is an index: 0 is the first guarantor, 1 the second. Starting at 1 lets a test
        // see the change when the first one is chosen.
        cust.m_nContactComaker = 1;
        cust.m_strGuaranteeCompany = "(株)レキオス";
        cust.m_nVersion = CCust::kNewVersion;
    }
    static void Fill(CComaker& c, LPCSTR name, LPCSTR kana, LPCSTR relation, CDate birth) {
        c.m_strName = name;
        c.m_strReading = kana;
        c.m_strRelation = relation;
        c.m_strPostCode = "060-0001";
        // The address ends in 2 if the first char of the name equals the first char of "高",
        // otherwise in 1. A char is a single byte here, not the whole written character.
        c.m_strAddress =
            CString("札幌市中央区北一条西") + (name[0] == CString("高")[0] ? "2" : "1");
        c.m_strBuilding = "中央ハイツ";
        c.m_strTel = "011-111-1111";
        c.m_strMobile = "090-0000-0000";
        c.m_dateBirth = birth;
        c.m_strNote = CString(name) + "の備考";
        c.m_corp.m_strName = CString(name) + "の勤務先";
    }
    // Returns a reference into m_cust, so a test can change the record before the page opens and
    // read the result afterwards. With g as 0 or 1, 1 - g is the other guarantor.
    CComaker& Comaker(int g) { return g == 0 ? m_cust.m_comaker1 : m_cust.m_comaker2; }
    static const Ids& IdsOf(int g) { return CMenuCustComaker::kGroups[g]; }
};

TEST_F(GuarantorPageTest, OpensWithBothGuarantorsTheirAgesTheContactAndTheCompany) {
    // Declared outside the script because the window and its controls are gone once RunTab
    // returns.
    CString guide;
    std::vector<CString> companies;
    RunTab(TAB_COMAKER, [&](CDlgMenu& d, CMenuPage& page) {
        EXPECT_TRUE(page.IsKindOf(RUNTIME_CLASS(CMenuCustComaker)));
        guide = d.m_guide.m_strText;
        for (int g = 0; g < 2; ++g) {
            SCOPED_TRACE(g);
            const CComaker& c = Comaker(g);
            const Ids& ids = IdsOf(g);
            EXPECT_EQ(c.m_strName, Text(page, ids.nName));
            EXPECT_EQ(c.m_strReading, Text(page, ids.nKana));
            EXPECT_EQ(c.m_strRelation, Text(page, ids.nRelation));
            EXPECT_EQ(c.m_strPostCode, Text(page, ids.nPostCode));
            EXPECT_EQ(c.m_strAddress, Text(page, ids.nAddress));
            EXPECT_EQ(c.m_strBuilding, Text(page, ids.nAddress2));
            EXPECT_EQ(c.m_strTel, Text(page, ids.nTel));
            EXPECT_EQ(c.m_strMobile, Text(page, ids.nMobile));
            EXPECT_EQ(c.m_strNote, Text(page, ids.nRemarks));
            EXPECT_EQ(c.m_corp.m_strName, Text(page, ids.nWorkplace));
        }
        // Today is 2025-06-16: the first was born on this day, the second one day later.
        EXPECT_EQ(CString("昭和35年6月16日"), Text(page, IDC_COMAKER1_BIRTH));
        EXPECT_EQ(CString("65"), Text(page, IDC_COMAKER1_AGE));
        EXPECT_EQ(CString("39"), Text(page, IDC_COMAKER2_AGE));
        EXPECT_EQ(BST_UNCHECKED, page.IsDlgButtonChecked(IDC_COMAKER_CONTACT1));
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_COMAKER_CONTACT2));
        EXPECT_EQ(CString("(株)レキオス"), Text(page, IDC_COMAKER_COMPANY));
        auto* pCombo = static_cast<CComboBox*>(page.GetDlgItem(IDC_COMAKER_COMPANY));
        for (int i = 0; i < pCombo->GetCount(); ++i) {
            CString s;
            pCombo->GetLBText(i, s);
            companies.push_back(s);
        }
    });
    EXPECT_EQ(CString("賃借人の連帯保証人の情報を入力してください"), guide);
    // The record's own company is one of the standard entries and must appear just once in the
    // list.
    EXPECT_EQ((std::vector<CString>{"なし", "全保連(株)", "(株)フェアー信用保証", "(株)レキオス",
                                    "琉球セーフティ", "リクルートフォレントインシュア"}),
              companies);
    // Opening the page and closing it without an edit must not mark the tenancy as modified.
    EXPECT_FALSE(m_cust.m_dwFlags & kModified);
}

TEST_F(GuarantorPageTest, EachGuarantorsFieldsAreStoredIntoThatGuarantorOnly) {
    // Pointers to members tie a control id in the group to its place in CComaker, so the same nine
    // rows serve both guarantors. For g = 1 the phone row types into IdsOf(1).nTel and expects the
    // text in m_comaker2.m_strTel.
    struct Field {
        UINT Ids::*pId;
        const char* typed;
        CString CComaker::*pStored;
    } const fields[] = {
        {&Ids::nName, "鈴木次郎", &CComaker::m_strName},
        {&Ids::nKana, "すずきじろう", &CComaker::m_strReading},
        {&Ids::nRelation, "叔父", &CComaker::m_strRelation},
        {&Ids::nPostCode, "530-0001", &CComaker::m_strPostCode},
        {&Ids::nAddress, "大阪府大阪市北区梅田1-1", &CComaker::m_strAddress},
        {&Ids::nAddress2, "梅田ビル", &CComaker::m_strBuilding},
        {&Ids::nTel, "06-1111-2222", &CComaker::m_strTel},
        {&Ids::nMobile, "080-1234-5678", &CComaker::m_strMobile},
        {&Ids::nRemarks, "連絡は夜間", &CComaker::m_strNote},
    };
    for (int g = 0; g < 2; ++g) {
        for (const Field& f : fields) {
            SCOPED_TRACE(testing::Message() << "guarantor " << g + 1 << ": " << f.typed);
            // A fresh record for each row, so that the modified flag and the version checked below
            // come from this one field.
            ResetRecord();
            // A copy, not a reference: it has to keep the text from before the page was stored.
            const CString strOther = Comaker(1 - g).*f.pStored;
            RunTab(TAB_COMAKER, [&](CDlgMenu&, CMenuPage& page) {
                page.SetDlgItemText(IdsOf(g).*f.pId, f.typed);
            });
            EXPECT_EQ(CString(f.typed), Comaker(g).*f.pStored);
            EXPECT_EQ(strOther, Comaker(1 - g).*f.pStored);
            EXPECT_TRUE(m_cust.m_dwFlags & kModified);
            EXPECT_EQ(16, m_cust.m_nVersion);
        }
        // The birth date, through the date reader.
        ResetRecord();
        // The birth date stands outside the table because it is a CDate, while the rows point to
        // CString members. "1970/2/3" must be read as year, month, day.
        RunTab(TAB_COMAKER, [&](CDlgMenu&, CMenuPage& page) {
            page.SetDlgItemText(IdsOf(g).nBirth, "1970/2/3");
        });
        const CDate& birth = Comaker(g).m_dateBirth;
        EXPECT_EQ(1970, birth.m_nYear);
        EXPECT_EQ(2, birth.m_nMonth);
        EXPECT_EQ(3, birth.m_nDay);
        // The other guarantor was born in 1985 or 1960, so 1970 here would mean that the date went
        // into the wrong record.
        EXPECT_NE(1970, Comaker(1 - g).m_dateBirth.m_nYear);
    }
}

TEST_F(GuarantorPageTest, TheContactAndTheCompanyAloneRaiseTheVersionAndMoveNoListing) {
    // Each row makes one edit, names the condition the stored record must meet, and gives the
    // version before and after. Version 15 rises to 16, while 17 stays 17: storing may raise the
    // number but never lower it.
    struct Case {
        const char* what;
        std::function<void(CMenuPage&)> edit;
        std::function<bool(const CCust&)> stored;
        BYTE nVersionBefore;
        BYTE nVersionAfter;
    } const cases[] = {
        {"the first guarantor is called",
         [](CMenuPage& p) {
             // Checks the first button and clears the other in the range; the record began with
             // the second guarantor as contact, so this is a real change.
             p.CheckRadioButton(IDC_COMAKER_CONTACT1, IDC_COMAKER_CONTACT2, IDC_COMAKER_CONTACT1);
         },
         [](const CCust& c) { return c.m_nContactComaker == 0; }, 15, 16},
        {"no company is chosen",
         [](CMenuPage& p) { p.SetDlgItemText(IDC_COMAKER_COMPANY, "なし"); },
         [](const CCust& c) { return c.m_strGuaranteeCompany == "なし"; }, 15, 16},
        {"a company is typed",
         [](CMenuPage& p) { p.SetDlgItemText(IDC_COMAKER_COMPANY, "日本セーフティー(株)"); },
         [](const CCust& c) { return c.m_strGuaranteeCompany == "日本セーフティー(株)"; }, 15, 16},
        // A record of a newer layout keeps it.
        {"a newer record", [](CMenuPage& p) { p.SetDlgItemText(IDC_COMAKER_COMPANY, "なし"); },
         [](const CCust& c) { return c.m_strGuaranteeCompany == "なし"; }, 17, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetRecord();
        // Set after ResetRecord so that the page opens with the version of this row. The change
        // bits are zeroed for the same reason: a bit found later was set by the page.
        m_cust.m_nVersion = c.nVersionBefore;
        m_cust.m_dwChangeBits = 0;
        RunTab(TAB_COMAKER, [&](CDlgMenu&, CMenuPage& page) { c.edit(page); });
        EXPECT_TRUE(c.stored(m_cust));
        EXPECT_EQ(c.nVersionAfter, m_cust.m_nVersion);
        // Compared as a whole and not by mask, so that any further bit fails. 1u << 24 is what the
        // flags held before; kModified is the one addition allowed.
        EXPECT_EQ((1u << 24) | kModified, m_cust.m_dwFlags) << "no listing bit";
        EXPECT_EQ(0u, m_cust.m_dwChangeBits);
    }
    // Nothing edited: nothing stored, not even the version.
    ResetRecord();
    RunTab(TAB_COMAKER, [](CDlgMenu&, CMenuPage&) {});
    EXPECT_EQ(1u << 24, m_cust.m_dwFlags);
    EXPECT_EQ(CCust::kNewVersion, m_cust.m_nVersion);
}

TEST_F(GuarantorPageTest, TheAgeFollowsTheBirthDateOfItsOwnGuarantor) {
    // Both groups are worked in a single window, so what the first round leaves behind is still on
    // the page in the second.
    RunTab(TAB_COMAKER, [&](CDlgMenu&, CMenuPage& page) {
        for (int g = 0; g < 2; ++g) {
            SCOPED_TRACE(g);
            const Ids& ids = IdsOf(g);
            const Ids& other = IdsOf(1 - g);
            // Read anew in each round. In the first it is the second guarantor's 39; in the second
            // it is the 20 that the date choice left in the first group.
            const CString otherAge = Text(page, other.nAge);
            struct Case {
                const char* typed;
                const char* age;
            } const cases[] = {
                {"2015/6/16", "10"}, // today's month and day
                {"2015/6/17", "9"},  // one day later in the year
                {"", ""},            // unset
            };
            for (const Case& c : cases) {
                page.SetDlgItemText(ids.nBirth, c.typed);
                // The age is checked after the box has been left, as a user would do by moving on.
                // With today at 16 June 2025, 2015/6/16 gives 10 and 2015/6/17 gives 9; an empty
                // date empties the age.
                Leave(page, ids.nBirth);
                EXPECT_EQ(CString(c.age), Text(page, ids.nAge)) << c.typed;
                EXPECT_EQ(otherAge, Text(page, other.nAge));
            }
            // The date picker's choice, and the age with it.
            AfxGetDialogDriver().OnDialog(IDD_DATE_CHOICE, [](CDialog& d) {
                static_cast<CDateChoice&>(d).m_strDate = "2005年6月16日";
                d.EndDialog(IDOK);
            });
            // The answer to the date dialog must be registered before this click, which opens it.
            // The chosen 16 June 2005 then makes the age exactly 20.
            Click(page, ids.nBirthChoice);
            EXPECT_EQ(CString("2005年6月16日"), Text(page, ids.nBirth));
            EXPECT_EQ(CString("20"), Text(page, ids.nAge));
        }
        // Checked before the bad date is typed, so that the one message expected below can come
        // from nothing else.
        EXPECT_TRUE(Messages().empty());
        // A text the reader cannot read says so when the box is left; it stays as typed.
        page.SetDlgItemText(IDC_COMAKER1_BIRTH, "そのうち");
        Leave(page, IDC_COMAKER1_BIRTH);
        EXPECT_EQ((std::vector<CString>{"日付の指定が不正です"}), Messages());
        EXPECT_EQ(CString("そのうち"), Text(page, IDC_COMAKER1_BIRTH));
    });
}

TEST_F(GuarantorPageTest, ReadingsFollowTheKanaTypedForEachName) {
    for (int g = 0; g < 2; ++g) {
        ResetRecord();
        // Name and reading start empty so that the result consists of the composed parts alone.
        Comaker(g).m_strName.Empty();
        Comaker(g).m_strReading.Empty();
        const CString otherKana = Comaker(1 - g).m_strReading;
        RunTab(TAB_COMAKER, [&](CDlgMenu&, CMenuPage& page) {
            // Each composition adds its kana to the reading and its kanji to the name. The second
            // is typed in katakana and must arrive as hiragana: "たなか" and "ハナコ" make "たなかはなこ".
            Compose(page, IdsOf(g).nName, "たなか", "田中");
            Compose(page, IdsOf(g).nName, "ハナコ", "花子");
        });
        EXPECT_EQ(CString("田中花子"), Comaker(g).m_strName) << g;
        EXPECT_EQ(CString("たなかはなこ"), Comaker(g).m_strReading) << g;
        EXPECT_EQ(otherKana, Comaker(1 - g).m_strReading) << g;
    }
}

TEST_F(GuarantorPageTest, EachGroupsAddressComesFromItsPostalCodeAndItsCodeFromItsAddress) {
    for (int g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        ResetRecord();
        // The first round's message would otherwise still be in the list when the second round
        // compares it.
        AfxGetScriptedMessageBox().ClearShown();
        const Ids& ids = IdsOf(g);
        const Ids& other = IdsOf(1 - g);
        RunTab(TAB_COMAKER, [&](CDlgMenu&, CMenuPage& page) {
            const CString otherAddress = Text(page, other.nAddress);
            page.SetDlgItemText(ids.nAddress, "");
            // Without an address there is nothing to look up: the button only tells so, and the
            // postal code stays as it was.
            Click(page, ids.nFindCode);
            EXPECT_EQ((std::vector<CString>{"住所を先に入力してください"}), Messages());
            EXPECT_EQ(CString("060-0001"), Text(page, ids.nPostCode));

            // Typed without a hyphen. The address is empty at this point, which is the condition
            // for filling it from the code.
            page.SetDlgItemText(ids.nPostCode, "5300001");
            Leave(page, ids.nPostCode);
            EXPECT_EQ(CString("大阪府大阪市北区梅田"), Text(page, ids.nAddress));
            page.SetDlgItemText(ids.nPostCode, "1500001");
            Leave(page, ids.nPostCode);
            EXPECT_EQ(CString("大阪府大阪市北区梅田"), Text(page, ids.nAddress))
                << "an address already there stays";

            // Full-width digits and hyphens are typed on purpose: the search must find the code
            // and also rewrite the address in half-width form. The code box still holds the one
            // from the step before, so the button replaces an existing code.
            page.SetDlgItemText(ids.nAddress, "東京都渋谷区渋谷２－２１－１");
            Click(page, ids.nFindCode);
            EXPECT_EQ(CString("150-0002"), Text(page, ids.nPostCode));
            EXPECT_EQ(CString("東京都渋谷区渋谷2-21-1"), Text(page, ids.nAddress));
            EXPECT_EQ(otherAddress, Text(page, other.nAddress));
        });
        EXPECT_EQ(CString("150-0002"), Comaker(g).m_strPostCode);
        EXPECT_EQ(CString("東京都渋谷区渋谷2-21-1"), Comaker(g).m_strAddress);
    }
}

TEST_F(GuarantorPageTest, TheSharedPickerServesOneGroupAndClosesWhenThePageIsStored) {
    // With that variable set the candidates may differ from the names picked below.
    if (getenv("TAVELIN_POSTCODE_DIR"))
        GTEST_SKIP() << "the candidates below are those of the small dictionary";
    for (int g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        ResetRecord();
        const Ids& ids = IdsOf(g);
        RunTab(TAB_COMAKER, [&](CDlgMenu&, CMenuPage& page) {
            auto& comaker = static_cast<CMenuCustComaker&>(page);
            page.SetDlgItemText(ids.nAddress, "東京都");
            Click(page, ids.nPicker);
            // One number tells both the group and the tool: 1 and 3 are the candidate list for the
            // first and second guarantor, 2 and 4 the keypad, and 0 means closed.
            ASSERT_EQ(g == 0 ? 1 : 3, comaker.m_nPickerState);
            ASSERT_NE(nullptr, comaker.m_pList);
            // The buttons of both groups are locked, not just those of the group being served,
            // because there is a single picker for the page.
            for (const Ids& each : CMenuCustComaker::kGroups)
                for (UINT nID : {each.nFindCode, each.nPicker})
                    EXPECT_FALSE(page.GetDlgItem(nID)->IsWindowEnabled()) << nID;
            // The list hangs directly below the address box of its own group, with the left edges
            // aligned.
            RECT edit, picker;
            page.GetDlgItem(ids.nAddress)->GetWindowRect(&edit);
            comaker.m_pList->GetWindowRect(&picker);
            EXPECT_EQ(edit.left, picker.left);
            EXPECT_EQ(edit.bottom, picker.top);

            // SetCurSel sends no notification, so the selection change is sent by hand. The posted
            // messages are then pumped, so that the page has dealt with the choice before the next
            // check.
            auto pick = [&](const char* text) {
                CListBox& list = comaker.m_pList->m_listCandidates;
                list.SetCurSel(list.FindStringExact(-1, text));
                comaker.m_pList->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PICK_LIST, LBN_SELCHANGE),
                                             (LPARAM)list.GetSafeHwnd());
                AfxPumpPostedMessages();
            };
            pick("渋谷区");
            EXPECT_EQ(CString("東京都渋谷区"), Text(page, ids.nAddress));
            pick("神宮前");
            // No further level: the keypad takes the list's place under the same address.
            ASSERT_EQ(g == 0 ? 2 : 4, comaker.m_nPickerState);
            ASSERT_NE(nullptr, comaker.m_pKeypad);
            // Key ids count up from IDC_KEY_0, so this is the key 3; its digit is appended to the
            // address.
            Click(*comaker.m_pKeypad, IDC_KEY_0 + 3);
            AfxPumpPostedMessages();
            EXPECT_EQ(CString("東京都渋谷区神宮前3"), Text(page, ids.nAddress));

            // Stored while the keypad is still open: SaveData has to close it, clear the pointer
            // and unlock the buttons of both groups.
            comaker.SaveData();
            EXPECT_EQ(0, comaker.m_nPickerState);
            EXPECT_EQ(nullptr, comaker.m_pKeypad);
            for (const Ids& each : CMenuCustComaker::kGroups)
                for (UINT nID : {each.nFindCode, each.nPicker})
                    EXPECT_TRUE(page.GetDlgItem(nID)->IsWindowEnabled()) << nID;
        });
        EXPECT_EQ(CString("東京都渋谷区神宮前3"), Comaker(g).m_strAddress);
    }
}

TEST_F(GuarantorPageTest, EachWorkplaceDialogStoresAtOnceIntoItsGuarantorOnlyWithTheRight) {
    for (int g = 0; g < 2; ++g) {
        for (DWORD dwRights : {kAllRights, kNoTenantRight}) {
            SCOPED_TRACE(testing::Message() << g << " " << dwRights);
            ResetRecord();
            AfxGetScriptedMessageBox().ClearShown();
            theApp.m_nRights = static_cast<int>(dwRights);
            // Copied before the dialog runs, as the value that has to survive when the right is
            // missing.
            const CString before = Comaker(g).m_corp.m_strName;
            const CString other = Comaker(1 - g).m_corp.m_strName;
            AnswerWorkplace("札幌市役所", IDOK);
            CString shown;
            // The window is left with IDCANCEL, so a new workplace found in the record was stored
            // by the dialog itself and not by the page on closing.
            RunTab(
                TAB_COMAKER,
                [&](CDlgMenu&, CMenuPage& page) {
                    Click(page, IdsOf(g).nWorkplaceDetail);
                    shown = Text(page, IdsOf(g).nWorkplace);
                },
                IDCANCEL);
            const bool bRight = dwRights == kAllRights;
            EXPECT_EQ(bRight ? CString("札幌市役所") : before, Comaker(g).m_corp.m_strName);
            EXPECT_EQ(bRight ? CString("札幌市役所") : before, shown);
            EXPECT_EQ(other, Comaker(1 - g).m_corp.m_strName);
            EXPECT_EQ(bRight, (m_cust.m_dwFlags & kModified) != 0);
            EXPECT_EQ(bRight ? std::vector<CString>{}
                             : std::vector<CString>{"操作許可がありません"},
                      Messages());
        }
    }
}

TEST_F(GuarantorPageTest, WithoutTheRightToChangeTenantsNothingIsStored) {
    theApp.m_nRights = kNoTenantRight;
    RunTab(TAB_COMAKER, [&](CDlgMenu&, CMenuPage& page) {
        // The boxes are written to in both groups even though the right is missing; the refusal
        // has to come when the page is stored.
        for (const Ids& ids : CMenuCustComaker::kGroups) {
            page.SetDlgItemText(ids.nName, "誰か");
            page.SetDlgItemText(ids.nBirth, "2000/1/1");
        }
        page.CheckRadioButton(IDC_COMAKER_CONTACT1, IDC_COMAKER_CONTACT2, IDC_COMAKER_CONTACT1);
        page.SetDlgItemText(IDC_COMAKER_COMPANY, "なし");
    });
    // The exact starting value, so not even the modified bit may have been added.
    EXPECT_EQ(1u << 24, m_cust.m_dwFlags);
    EXPECT_EQ(CString("佐々木一郎"), m_cust.m_comaker1.m_strName);
    EXPECT_EQ(CString("高橋花子"), m_cust.m_comaker2.m_strName);
    EXPECT_EQ(1960, m_cust.m_comaker1.m_dateBirth.m_nYear);
    EXPECT_EQ(1, m_cust.m_nContactComaker);
    EXPECT_EQ(CString("(株)レキオス"), m_cust.m_strGuaranteeCompany);
    EXPECT_EQ(CCust::kNewVersion, m_cust.m_nVersion);
    // Unlike the workplace button, which answers a missing right with a message, storing the page
    // discards the edits silently.
    EXPECT_TRUE(Messages().empty()) << "dropped without a word";
}

} // namespace
