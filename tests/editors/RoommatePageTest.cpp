// The co-resident page inside the room processing window and its dialog: the tenant's own
// row, co-residents added, edited and removed (by button, double click and context menu),
// the right to change tenants, the ages of the list and the exchange and complaint history
// of the room.
#include <gtest/gtest.h>

#include "editors/RoommatePage.h"
#include "model/Building.h"
#include "platform/ui/ComboBox.h"
#include "resources/tavelin/toolkit_ids.h"
#include "tests/editors/TenantPageFixture.h"
#include "toolkit/DateChoice.h"

namespace {

using namespace TenantTest;

// The tests script the dialogs and message boxes ahead, run the window on the co-resident tab
// through RunTab, and act on the grid with ClickRow and DblClk. Co-residents are written to m_cust
// as soon as their dialog is confirmed, so most runs end with IDCANCEL and still find the changes.
// The building lookup is replaced for the length of each test.
class RoommatePageTest : public Fixture {
protected:
    void FillRecord(CCust& cust) override {
        cust.m_strName = "山田太郎";
        cust.m_strReading = "やまだたろう";
        // Exactly 40 years before the day the tests take as today, 16 June 2025, so the tenant's
        // row shows 40 on the birthday itself.
        cust.m_dateBirth = CDate(1985, 6, 16);
        cust.m_corp.m_strName = "札幌中央商事";
        cust.m_strHistory = "2025年6月1日 入居申込";
    }
    void SetUp() override {
        Fixture::SetUp();
        // The lookup is a static shared by the whole program, so the former function is kept here
        // and put back in TearDown.
        m_pfnFindBuilding = CCust::s_pfnFindBuilding;
        // A lambda converts to a plain function pointer only if it captures nothing. That is why
        // the building it returns is a static member and not a field of the test object.
        CCust::s_pfnFindBuilding = [](const CCust&) -> CBuilding* { return s_pBuilding; };
    }
    void TearDown() override {
        CCust::s_pfnFindBuilding = m_pfnFindBuilding;
        // The building a test sets is a local of that test and is gone by now. Without this line
        // the static pointer would dangle into the next test.
        s_pBuilding = nullptr;
        Fixture::TearDown();
    }

    // Without a birth date the co-resident gets a default CDate, for which the list shows an empty
    // age.
    static CRoommate* Roommate(LPCSTR name, LPCSTR relation, CDate birth = CDate()) {
        // Nothing in these tests deletes the object; each one is handed to m_arrRoommates, which
        // keeps the pointer.
        CRoommate* p = new CRoommate;
        p->m_strName = name;
        p->m_strRelation = relation;
        p->m_dateBirth = birth;
        return p;
    }
    static CString Cell(CFlxGrid& grid, int nRow, int nCol) {
        // GetCell() returns the current cell, so reading means moving the grid's position, and it
        // is left on the cell read last. The row the page's commands act on is a different field,
        // m_nMouseRow, and stays as it was.
        grid.m_nRow = nRow;
        grid.m_nCol = nCol;
        return grid.GetCell()->m_strText;
    }
    // The list as it shows: one line of its four cells per row below the header.
    static std::vector<CString> Rows(CMenuPage& page) {
        // The cast is unchecked, so these helpers may be used only while the co-resident tab is
        // the visible page.
        CFlxGrid& grid = static_cast<CMenuCustRoommate&>(page).m_grid;
        std::vector<CString> rows;
        // Row 0 is the header. The last row shown is the empty one that serves for a new
        // co-resident and reads "|||".
        for (int r = 1; r < grid.m_nRows; ++r)
            rows.push_back(Cell(grid, r, 0) + "|" + Cell(grid, r, 1) + "|" + Cell(grid, r, 2) +
                           "|" + Cell(grid, r, 3));
        return rows;
    }
    static void ClickRow(CMenuPage& page, int nRow) {
        // Sends no message: it just sets the row the grid takes to be under the mouse, which the
        // next button press then uses. It stays set until another row is clicked.
        static_cast<CMenuCustRoommate&>(page).m_grid.m_nMouseRow = nRow;
    }
    static void DblClk(CMenuPage& page, int nRow) {
        auto& p = static_cast<CMenuCustRoommate&>(page);
        p.m_grid.m_nMouseRow = nRow;
        // NM_DBLCLK is a negative number, so it needs the cast to fit the unsigned code field
        // inside braces. The structure may live on the stack because SendMessage returns after the
        // page has handled it.
        NMHDR nm{p.m_grid.GetSafeHwnd(), IDC_ROOMMATE_LIST, static_cast<UINT>(NM_DBLCLK)};
        p.SendMessage(WM_NOTIFY, IDC_ROOMMATE_LIST, reinterpret_cast<LPARAM>(&nm));
    }
    // The co-resident dialog once: checks the name it shows, types and ends it.
    static void AnswerRoommate(LPCSTR shownName, LPCSTR name, LPCSTR relation, LPCSTR birth,
                               UINT nEnd = IDOK) {
        // Captured by value, since the script runs long after this function has returned. The
        // copied pointers stay valid because the callers pass string literals.
        AfxGetDialogDriver().OnDialog(IDD_ROOMMATE_INFO, [=](CDialog& d) {
            EXPECT_EQ(CString(shownName), Text(d, IDC_PERSON_NAME));
            d.SetDlgItemText(IDC_PERSON_NAME, name);
            d.SetDlgItemText(IDC_ROOMMATE_RELATION, relation);
            d.SetDlgItemText(IDC_TENANT_BIRTH, birth);
            Click(d, nEnd);
        });
    }

    static CBuilding* s_pBuilding;
    CBuilding* (*m_pfnFindBuilding)(const CCust&) = nullptr;
};

CBuilding* RoommatePageTest::s_pBuilding = nullptr;

TEST_F(RoommatePageTest, TheTenantHasTheOnlyRowAndALoneCoResidentIsTheTenant) {
    // The field before prepares the co-residents of a fresh record, and rows is the whole list
    // expected on opening, including the empty last row.
    struct Case {
        const char* what;
        const char* tenant;
        std::function<void(CCust&)> before;
        std::vector<CString> rows;
    } const cases[] = {
        {"a tenant and nobody else",
         "山田太郎",
         [](CCust&) {},
         {"山田太郎|本人|40|札幌中央商事", "|||"}},
        {"one co-resident who is not the tenant",
         "山田太郎",
         [](CCust& c) {
             // This person's name, relation and birth date are expected to give way to the
             // tenant's. The telephone and note are filled so that the check after the loop can
             // show they survive.
             CRoommate* p = Roommate("前の入居者", "妻", CDate(1990, 1, 1));
             p->m_strMobile = "080-1111-2222";
             p->m_strNote = "前の備考";
             c.m_arrRoommates.Add(p);
         },
         {"山田太郎|本人|40|札幌中央商事", "|||"}},
        {"no tenant and nobody", "", [](CCust&) {}, {"|||"}},
        {"two co-residents stay as they are",
         "山田太郎",
         [](CCust& c) {
             c.m_arrRoommates.Add(Roommate("前の入居者", "本人"));
             c.m_arrRoommates.Add(Roommate("山田花子", "妻"));
         },
         {"前の入居者|本人||", "山田花子|妻||", "|||"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetRecord();
        m_cust.m_strName = c.tenant;
        c.before(m_cust);
        std::vector<CString> rows;
        RunTab(
            TAB_ROOMMATE, [&](CDlgMenu&, CMenuPage& page) { rows = Rows(page); }, IDCANCEL);
        EXPECT_EQ(c.rows, rows);
        // Opening may rewrite the lone co-resident in the record, but that must not count as an
        // edit.
        EXPECT_FALSE(m_cust.m_dwFlags & kModified) << "opening marks nothing";
    }
    // The lone co-resident took the tenant's data and kept its own telephone and remarks.
    ResetRecord();
    // Case 1 is run again because the loop has since replaced the record. The window is cancelled
    // once more, so the new data found below was written on opening, not by a store.
    cases[1].before(m_cust);
    RunTab(
        TAB_ROOMMATE, [](CDlgMenu&, CMenuPage&) {}, IDCANCEL);
    ASSERT_EQ(1, m_cust.m_arrRoommates.GetSize());
    const CRoommate& self = *m_cust.m_arrRoommates[0];
    EXPECT_EQ(CString("やまだたろう"), self.m_strReading);
    // The tenant's year of birth has replaced 1990, which the co-resident brought along.
    EXPECT_EQ(1985, self.m_dateBirth.m_nYear);
    EXPECT_EQ(CString("080-1111-2222"), self.m_strMobile);
    EXPECT_EQ(CString("前の備考"), self.m_strNote);
}

TEST_F(RoommatePageTest, LeavingThePageMarksTheTenancyOnlyWithTheRightToChangeTenants) {
    // Nothing is edited in any of these runs. With the right, leaving the page is enough to mark
    // the record; without it, neither way out does.
    struct Case {
        DWORD dwRights;
        bool bTabChange; // left for the basic page, else stored by "閉じる"
        bool bModified;
    } const cases[] = {
        {kAllRights, false, true},
        {kAllRights, true, true},
        {kNoTenantRight, false, false},
        {kNoTenantRight, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dwRights << " " << c.bTabChange);
        ResetRecord();
        theApp.m_nRights = static_cast<int>(c.dwRights);
        RunTab(
            TAB_ROOMMATE,
            [&](CDlgMenu& d, CMenuPage&) {
                // The runs that change the tab end with IDCANCEL, so a mark found afterwards can
                // come only from leaving the page for the basic tab, not from closing the window.
                if (c.bTabChange) {
                    ASSERT_TRUE(d.m_pHost->m_tab.SelectByUser(TAB_BASIC));
                }
            },
            c.bTabChange ? IDCANCEL : IDOK);
        EXPECT_EQ(c.bModified, (m_cust.m_dwFlags & kModified) != 0);
    }
}

TEST_F(RoommatePageTest, CoResidentsAreAddedEditedAndRemovedAtOnce) {
    CCorp workplace;
    // Scripts for the same dialog are used up in the order they were registered: this one for the
    // add button, then the three AnswerRoommate calls. If a click that should edit nobody opened
    // the dialog, it would take the wrong script and fail on the name shown.
    AfxGetDialogDriver().OnDialog(IDD_ROOMMATE_INFO, [](CDialog& d) {
        // An empty dialog; its workplace comes from the workplace dialog.
        EXPECT_EQ(CString(), Text(d, IDC_PERSON_NAME));
        d.SetDlgItemText(IDC_PERSON_NAME, "山田花子");
        d.SetDlgItemText(IDC_PERSON_KANA, "やまだはなこ");
        d.SetDlgItemText(IDC_ROOMMATE_RELATION, "妻");
        d.SetDlgItemText(IDC_TENANT_BIRTH, "1992/3/4");
        d.SetDlgItemText(IDC_TENANT_MOBILE, "080-5555-6666");
        d.SetDlgItemText(IDC_PERSON_REMARKS, "在宅勤務");
        // Registered just before the button that opens it. The workplace dialog runs inside that
        // click, so its name is already shown here when the click returns.
        AfxGetDialogDriver().OnDialog(IDD_CORP_INFO, [](CDialog& corp) {
            corp.SetDlgItemText(IDC_PERSON_NAME, "北大病院");
            Click(corp, IDOK);
        });
        Click(d, IDC_ROOMMATE_WORKPLACE_DETAIL);
        EXPECT_EQ(CString("北大病院"), Text(d, IDC_TENANT_WORKPLACE));
        Click(d, IDOK);
    });
    AnswerRoommate("山田花子", "山田花子", "配偶者", "1992/3/4"); // 詳細/修正 on row 2
    AnswerRoommate("", "山田一郎", "息子", "2015/6/16");          // double click, empty row
    AnswerRoommate("山田一郎", "山田一郎", "長男", "2015/6/16");  // double click, row 3
    for (int nAnswer : {IDOK, IDNO, IDYES})
        AfxGetScriptedMessageBox().Answer(nAnswer);
    std::vector<CString> afterAdd, afterEdit, afterDblClk, afterDelete;
    RunTab(
        TAB_ROOMMATE,
        [&](CDlgMenu&, CMenuPage& page) {
            Click(page, IDC_ROOMMATE_ADD);
            afterAdd = Rows(page);
            // The header, the empty last row and no click at all edit nobody.
            for (int nRow : {-1, 0, 3}) {
                // The grid now holds the header in row 0, the tenant in row 1, the new co-resident
                // in row 2 and the empty row 3. None of -1, 0 and 3 names a person, so the edit
                // button must do nothing.
                ClickRow(page, nRow);
                Click(page, IDC_ROOMMATE_EDIT);
            }
            ClickRow(page, 2);
            Click(page, IDC_ROOMMATE_EDIT);
            afterEdit = Rows(page);
            DblClk(page, 0); // the header
            DblClk(page, 3); // the empty row: a new co-resident
            // The double click before put the new co-resident into row 3 and moved the empty row
            // to 4. The same row number therefore opens an existing person this time, which the
            // script checks by expecting his name.
            DblClk(page, 3); // now his row
            afterDblClk = Rows(page);
            // The tenant's own row cannot go; another is asked about first.
            ClickRow(page, 1);
            Click(page, IDC_ROOMMATE_DELETE);
            ClickRow(page, 3);
            Click(page, IDC_ROOMMATE_DELETE); // no
            // Needs no new ClickRow: answering no has removed nobody, and row 3 is still the row
            // last clicked. Three boxes come up in this part, taking IDOK for the refusal, then
            // IDNO and IDYES.
            Click(page, IDC_ROOMMATE_DELETE); // yes
            afterDelete = Rows(page);
        },
        IDCANCEL);
    EXPECT_EQ(
        (std::vector<CString>{"山田太郎|本人|40|札幌中央商事", "山田花子|妻|33|北大病院", "|||"}),
        afterAdd);
    // The edit changed the relation alone. The workplace chosen when she was added must still be
    // in her row, and 4 March 1992 gives 33 on 16 June 2025.
    EXPECT_EQ((std::vector<CString>{"山田太郎|本人|40|札幌中央商事", "山田花子|配偶者|33|北大病院",
                                    "|||"}),
              afterEdit);
    EXPECT_EQ((std::vector<CString>{"山田太郎|本人|40|札幌中央商事", "山田花子|配偶者|33|北大病院",
                                    "山田一郎|長男|10|", "|||"}),
              afterDblClk);
    EXPECT_EQ((std::vector<CString>{"山田太郎|本人|40|札幌中央商事", "山田花子|配偶者|33|北大病院",
                                    "|||"}),
              afterDelete);
    EXPECT_EQ((std::vector<CString>{"契約本人は削除できません", "山田一郎を削除しますか",
                                    "山田一郎を削除しますか"}),
              Messages());
    // Each change went into the record at once, though the window was cancelled.
    ASSERT_EQ(2, m_cust.m_arrRoommates.GetSize());
    // Index 1 is grid row 2. The record began without co-residents, so the size of 2 shows that
    // the tenant became a real entry at index 0 and was not just drawn in the list.
    const CRoommate& wife = *m_cust.m_arrRoommates[1];
    // Typed when she was added and not touched by the later edit, which sets name, relation and
    // birth date. The reading, telephone and note must come through that second OK unchanged.
    EXPECT_EQ(CString("やまだはなこ"), wife.m_strReading);
    EXPECT_EQ(CString("配偶者"), wife.m_strRelation);
    EXPECT_EQ(1992, wife.m_dateBirth.m_nYear);
    EXPECT_EQ(3, wife.m_dateBirth.m_nMonth);
    EXPECT_EQ(4, wife.m_dateBirth.m_nDay);
    EXPECT_EQ(CString("080-5555-6666"), wife.m_strMobile);
    EXPECT_EQ(CString("在宅勤務"), wife.m_strNote);
    EXPECT_EQ(CString("北大病院"), wife.m_corp.m_strName);
    EXPECT_TRUE(m_cust.m_dwFlags & kModified);
}

TEST_F(RoommatePageTest, WithoutTheRightToChangeTenantsNoCoResidentChanges) {
    theApp.m_nRights = kNoTenantRight;
    m_cust.m_arrRoommates.Add(Roommate("山田太郎", "本人"));
    // Two co-residents are needed: a lone one would be turned into the tenant on opening, and the
    // page would have nobody else to edit or delete.
    m_cust.m_arrRoommates.Add(Roommate("山田花子", "妻"));
    // The edit and double-click dialogs open; their OK is refused.
    AnswerRoommate("山田花子", "山田桜", "妻", "");
    AnswerRoommate("", "山田一郎", "息子", "");
    RunTab(TAB_ROOMMATE, [&](CDlgMenu&, CMenuPage& page) {
        Click(page, IDC_ROOMMATE_ADD);
        ClickRow(page, 2);
        // The refusal has to come before the question whether to delete; the message list below
        // has no such question in it.
        Click(page, IDC_ROOMMATE_DELETE);
        page.SendMessage(WM_COMMAND, FLXGRID_CMD_RCLICK, 0);
        Click(page, IDC_ROOMMATE_EDIT);
        DblClk(page, 3);
    });
    // One refusal for each of the five actions: add, delete, right click, and the OK of the edit
    // dialog and of the one opened by double click.
    EXPECT_EQ(std::vector<CString>(5, "操作許可がありません"), Messages());
    // The right is checked before the menu opens, so a refused right click shows no menu at all.
    EXPECT_TRUE(AfxGetPopupMenuDriver().GetShown().empty());
    ASSERT_EQ(2, m_cust.m_arrRoommates.GetSize());
    EXPECT_EQ(CString("山田花子"), m_cust.m_arrRoommates[1]->m_strName);
    // Compared with the complete starting value, so no other flag may have changed either, not
    // just the modified mark.
    EXPECT_EQ(1u << 24, m_cust.m_dwFlags);
}

TEST_F(RoommatePageTest, TheContextMenuRunsThePageCommandsOnTheRightClickedRow) {
    m_cust.m_arrRoommates.Add(Roommate("山田太郎", "本人"));
    m_cust.m_arrRoommates.Add(Roommate("山田花子", "妻"));
    AnswerRoommate("山田花子", "山田花子", "配偶者", "");
    RunTab(
        TAB_ROOMMATE,
        [&](CDlgMenu&, CMenuPage& page) {
            ClickRow(page, 2);
            // The choice is laid down in advance, because the menu opens and is answered while the
            // right-click message is still being handled.
            AfxGetPopupMenuDriver().Choose(IDC_ROOMMATE_EDIT);
            page.SendMessage(WM_COMMAND, FLXGRID_CMD_RCLICK, 0);
            // The chosen command arrives as a posted message. It has to be delivered here, while
            // the window is open, or the edit dialog would not come up before the run ends.
            AfxPumpPostedMessages();
        },
        IDCANCEL);
    const auto& menus = AfxGetPopupMenuDriver().GetShown();
    // Asserted rather than expected, since menus[0] is read next.
    ASSERT_EQ(1u, menus.size());
    std::vector<CString> items;
    for (const auto& item : menus[0].items)
        items.push_back(item.strText);
    EXPECT_EQ((std::vector<CString>{"修正/詳細...", "追加...", "削除"}), items);
    EXPECT_EQ(CString("配偶者"), m_cust.m_arrRoommates[1]->m_strRelation);
}

TEST_F(RoommatePageTest, TheListShowsFullYearsAndNoAgeUnderOne) {
    // Today is 2025-06-16.
    m_cust.m_arrRoommates.Add(Roommate("山田太郎", "本人", CDate(1985, 6, 17)));
    m_cust.m_arrRoommates.Add(Roommate("山田一郎", "息子", CDate(2015, 6, 16)));
    m_cust.m_arrRoommates.Add(Roommate("山田次郎", "息子", CDate(2025, 1, 5)));
    m_cust.m_arrRoommates.Add(Roommate("山田三郎", "息子", CDate(2024, 6, 17)));
    std::vector<CString> rows;
    RunTab(
        TAB_ROOMMATE, [&](CDlgMenu&, CMenuPage& page) { rows = Rows(page); }, IDCANCEL);
    // The first birthday is a day away, so 2025 - 1985 = 40 counts as 39; the second falls on
    // today and gives a full 10. The last child is one day short of a year and shows no age, like
    // the one born in January. The tenant's row uses the co-resident's own date here, not the
    // 1985-6-16 of the tenancy.
    EXPECT_EQ((std::vector<CString>{"山田太郎|本人|39|", "山田一郎|息子|10|", "山田次郎|息子||",
                                    "山田三郎|息子||", "|||"}),
              rows);
}

TEST_F(RoommatePageTest, TheClaimsBoxListsTheRoomsExchangesThenItsComplaints) {
    // Filled by the two helpers below, which pass their new objects on to its lists. It must
    // outlive the run that reads it through s_pBuilding.
    CBuilding building;
    auto change = [&](LPCSTR room, CDate date, LPCSTR item) {
        CChange* p = new CChange;
        p->m_strRoomNo = room;
        p->m_dateChanged = date;
        p->m_strItem = item;
        building.m_maintenance.m_arrChange.Add(p);
    };
    auto complaint = [&](LPCSTR room, CDate date, LPCSTR subject) {
        CCleme* p = new CCleme;
        p->m_strRoomNo = room;
        p->m_dateReceived = date;
        p->m_strSubject = subject;
        building.m_maintenance.m_arrCleme.Add(p);
    };
    change("101", CDate(2024, 4, 1), "給湯器");
    // Belongs to another room and stands between two entries of room 101. It must be left out
    // without disturbing the order of the others.
    change("102", CDate(2024, 5, 1), "エアコン");
    change("101", CDate(2025, 1, 10), "換気扇");
    complaint("101", CDate(2025, 2, 3), "上階の騒音");
    complaint("201", CDate(2025, 2, 4), "ゴミ出し");
    CString history, claims, noBuilding;
    RunTab(
        TAB_ROOMMATE,
        [&](CDlgMenu&, CMenuPage& page) { noBuilding = Text(page, IDC_ROOMMATE_CLAIMS); },
        IDCANCEL);
    // Set after the first run on purpose: until here the lookup returns null, which is the case of
    // a building that is not loaded.
    s_pBuilding = &building;
    RunTab(TAB_ROOMMATE, [&](CDlgMenu&, CMenuPage& page) {
        history = Text(page, IDC_ROOMMATE_HISTORY);
        claims = Text(page, IDC_ROOMMATE_CLAIMS);
        // What is typed into the histories is never stored.
        page.SetDlgItemText(IDC_ROOMMATE_HISTORY, "書き換え");
    });
    EXPECT_EQ(CString(), noBuilding) << "a building that is not loaded shows nothing";
    EXPECT_EQ(CString("2025年6月1日 入居申込"), history);
    // The text is exact: exchanges first, each entry on its own line behind a full-width space,
    // and no line break at the end. Years are given by era, so 2024 is 令和6 and 2025 is 令和7.
    EXPECT_EQ(CString("(交換)\r\n"
                      "　(令和6年4月1日)給湯器\r\n"
                      "　(令和7年1月10日)換気扇\r\n"
                      "（クレーム）\r\n"
                      "　(令和7年2月3日)上階の騒音"),
              claims);
    EXPECT_EQ(CString("2025年6月1日 入居申込"), m_cust.m_strHistory);

    // Only complaints: the group stands alone.
    EXPECT_EQ(CString("（クレーム）\r\n　(令和7年2月4日)ゴミ出し"),
              CMenuCustRoommate::BuildClaimsText(building, "201"));
    // A room with neither kind of entry gives an empty text, without the headings.
    EXPECT_EQ(CString(), CMenuCustRoommate::BuildClaimsText(building, "301"));
}

TEST_F(RoommatePageTest, TheDialogShowsTheAgeAndKeepsItsWorkplaceUntilItsOwnOk) {
    m_cust.m_arrRoommates.Add(Roommate("山田太郎", "本人"));
    // The pointer stays usable after Add, because the list keeps the object itself. The end of the
    // test reads the workplace through it.
    CRoommate* pChild = Roommate("山田一郎", "息子", CDate(2015, 6, 16));
    pChild->m_corp.m_strName = "北小学校";
    m_cust.m_arrRoommates.Add(pChild);
    AfxGetDialogDriver().OnDialog(IDD_ROOMMATE_INFO, [](CDialog& d) {
        EXPECT_EQ(CString("10"), Text(d, IDC_TENANT_AGE));
        EXPECT_EQ(CString("北小学校"), Text(d, IDC_TENANT_WORKPLACE));
        auto* pCombo = static_cast<CComboBox*>(d.GetDlgItem(IDC_ROOMMATE_RELATION));
        std::vector<CString> relations;
        for (int i = 0; i < pCombo->GetCount(); ++i) {
            CString s;
            pCombo->GetLBText(i, s);
            relations.push_back(s);
        }
        EXPECT_EQ((std::vector<CString>{"妻", "夫", "息子", "娘", "父親", "母親"}), relations);
        // The date picker and leaving the box both give the age.
        AfxGetDialogDriver().OnDialog(IDD_DATE_CHOICE, [](CDialog& picker) {
            // The birthday would be tomorrow, so the age is 2025 - 2016 - 1 = 8. This differs from
            // the 10 shown at first, which proves it was worked out again.
            static_cast<CDateChoice&>(picker).m_strDate = "2016年6月17日";
            picker.EndDialog(IDOK);
        });
        Click(d, IDC_TENANT_BIRTH_CHOICE);
        EXPECT_EQ(CString("8"), Text(d, IDC_TENANT_AGE));
        d.SetDlgItemText(IDC_TENANT_BIRTH, "いつか");
        // The check of the date hangs on leaving the box, not on setting its text, so the message
        // comes with this step.
        Leave(d, IDC_TENANT_BIRTH);
        EXPECT_EQ((std::vector<CString>{"日付の指定が不正です"}), Messages());
        EXPECT_EQ(CString("いつか"), Text(d, IDC_TENANT_BIRTH)) << "left as typed";
        AfxGetDialogDriver().OnDialog(IDD_CORP_INFO, [](CDialog& corp) {
            corp.SetDlgItemText(IDC_PERSON_NAME, "南中学校");
            Click(corp, IDOK);
        });
        Click(d, IDC_ROOMMATE_WORKPLACE_DETAIL);
        // The box already shows the new workplace although the dialog has not been confirmed. The
        // dialog therefore works on its own copy, which the WM_CLOSE that follows discards.
        EXPECT_EQ(CString("南中学校"), Text(d, IDC_TENANT_WORKPLACE));
        d.SendMessage(WM_CLOSE);
    });
    RunTab(
        TAB_ROOMMATE,
        [&](CDlgMenu&, CMenuPage& page) {
            ClickRow(page, 2);
            Click(page, IDC_ROOMMATE_EDIT);
        },
        IDCANCEL);
    EXPECT_EQ(CString("北小学校"), pChild->m_corp.m_strName) << "the dialog was cancelled";
    EXPECT_FALSE(m_cust.m_dwFlags & kModified);
}

} // namespace
