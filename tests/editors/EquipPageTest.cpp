// The room's equipment page: what it shows of the tenancy's terms, the formula lists over the
// formula store (also when the store is missing or older than the record), the meters'
// rules, the condition sheet on the page, and what its store routine copies and flags.
#include "tests/editors/EquipPageFixture.h"

#include "platform/ui/Edit.h"

namespace {

using EquipTest::Fixture;

// Drives the room's equipment page inside the real room window and checks the record it leaves
// behind. A test sets up the formula store and a CCust, mostly through MeteredRoom, then calls
// RunRoom, which opens the window, runs the script on the page and closes with OK, which stores,
// or as Esc does. The condition sheet opens from within that script, so its result passes from
// sheet to page and from page to record. The record's flags show whether a visit counted as a
// change, so they must be cleared or preset before the window opens.
const DWORD kListingBits = CCust::ADD | CCust::EDIT | CCust::REMOVE;

class EquipPageTest : public Fixture {
protected:
    // A room with a sub-metered water supply and electricity, and its formulas.
    static void MeteredRoom(CCust& cust) {
        CRes& res = cust.m_res;
        res.m_strPropertyKind = "マンション";
        // A mode is the index of its entry in the meter list: 0 不明, 1 専用, 2 sub-meter, 3 割当. Water
        // therefore opens on the sub-meter, electricity on the shared meter and gas on its own.
        res.m_nWaterMode = 2;
        res.m_nWaterBore = 20;
        res.m_nSewerMethod = 1;
        res.m_nElecMode = 3;
        res.m_nAmperes = 30;
        res.m_nGasMode = 1;
        res.m_strWaterFormula = "水道料金";
        res.m_strSewerFormula = "下水道料金";
        res.m_strElecFormula = "電気料金";
        // These agree with the modes above, 1 for modes 2 and 3 and 0 for mode 1, which is also
        // how the page derives them when it stores.
        res.m_bWaterItem = 1;
        res.m_bElecItem = 1;
        res.m_bGasItem = 0;
        res.m_strOtherEquipment = "宅配ロッカー（共用）";
        res.m_bHeating = 0; // on by default
        // Cleared so that any flag or change bit a test finds after the window has closed was set
        // there.
        cust.m_dwFlags = 0;
        cust.m_dwChangeBits = 0;
    }
};

TEST_F(EquipPageTest, OpensWithTheRecordsMetersFormulasAndEquipment) {
    // SetFormulas writes the file and then empties the store in memory, so these names show up
    // only if the page reads the file itself.
    SetFormulas({"水道料金", "下水道料金", "電気料金", "ガス料金"});
    CCust cust;
    MeteredRoom(cust);
    cust.m_res.m_bCooling = 1;
    cust.m_res.m_bHeating = 0;
    // The true at the end of this call closes the window as Esc does, as the test only looks at
    // what is shown.
    RunRoom(
        cust,
        [&](CMenuResEquipment& page) {
            EXPECT_EQ((std::vector<CString>{"不明", "専用", "子メータ", "割当"}),
                      Items(page, IDC_EQUIP_WATER_METER));
            EXPECT_EQ((std::vector<CString>{"不明", "公共下水", "浄化槽", "汲取り"}),
                      Items(page, IDC_EQUIP_SEWER_KIND));
            EXPECT_EQ((std::vector<CString>{"不明", "専用", "子", "割当"}),
                      Items(page, IDC_EQUIP_ELECTRIC_METER));
            EXPECT_EQ(CString("子メータ"), Selected(page, IDC_EQUIP_WATER_METER));
            EXPECT_EQ(CString("公共下水"), Selected(page, IDC_EQUIP_SEWER_KIND));
            EXPECT_EQ(CString("割当"), Selected(page, IDC_EQUIP_ELECTRIC_METER));
            EXPECT_EQ(CString("専用"), Selected(page, IDC_EQUIP_GAS_METER));
            for (UINT nID : {IDC_EQUIP_WATER_FORMULA, IDC_EQUIP_SEWER_FORMULA,
                             IDC_EQUIP_ELECTRIC_FORMULA, IDC_EQUIP_GAS_FORMULA})
                EXPECT_EQ((std::vector<CString>{"水道料金", "下水道料金", "電気料金", "ガス料金"}),
                          Items(page, nID))
                    << "every formula of the store, in store order";
            EXPECT_EQ(CString("水道料金"), Selected(page, IDC_EQUIP_WATER_FORMULA));
            EXPECT_EQ(CString("下水道料金"), Selected(page, IDC_EQUIP_SEWER_FORMULA));
            EXPECT_EQ(CString("電気料金"), Selected(page, IDC_EQUIP_ELECTRIC_FORMULA));
            // MeteredRoom names no gas formula. The list holds four names, so a blank here means
            // that nothing is selected, not even the first entry.
            EXPECT_EQ(CString(""), Selected(page, IDC_EQUIP_GAS_FORMULA));
            CString text;
            page.GetDlgItemText(IDC_EQUIP_WATER_BORE, text);
            EXPECT_EQ(CString("20"), text);
            page.GetDlgItemText(IDC_EQUIP_AMPERE, text);
            EXPECT_EQ(CString("30"), text);
            page.GetDlgItemText(IDC_EQUIP_OTHER, text);
            EXPECT_EQ(CString("宅配ロッカー（共用）"), text);
            EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_EQUIP_COOLING));
            EXPECT_EQ(BST_UNCHECKED, page.IsDlgButtonChecked(IDC_EQUIP_HEATING));
            // Kinds 2 and 3 open with their fields enabled, below 2 disabled.
            EXPECT_TRUE(Enabled(page, IDC_EQUIP_WATER_FORMULA));
            // The sewer list has no meter of its own; its formula follows the water meter, which
            // is on 2.
            EXPECT_TRUE(Enabled(page, IDC_EQUIP_SEWER_FORMULA));
            EXPECT_TRUE(Enabled(page, IDC_EQUIP_WATER_BORE));
            EXPECT_TRUE(Enabled(page, IDC_EQUIP_ELECTRIC_FORMULA));
            EXPECT_TRUE(Enabled(page, IDC_EQUIP_AMPERE));
            EXPECT_FALSE(Enabled(page, IDC_EQUIP_GAS_FORMULA));
        },
        true);
    EXPECT_EQ(CString("物件の設備を指定してください"), m_strGuide);
}

// The formula store may lack the name a record carries. The list then shows the store's names
// first and the record's name after them, selected, so that storing an untouched page writes the
// same name back.
TEST_F(EquipPageTest, AStoredFormulaNameTheListLacksIsKeptUnlessTheUserChangesIt) {
    // The two look-alike cases rule out a prefix match, which is how a combo box's FindString
    // searches: 水道料金 would hit 水道料金（旧） or 水道料金２, and the page would store another formula.
    struct Case {
        const char* name;
        std::vector<const char*> store;
        bool bStoreFile;
        const char* pick; // the user's choice in the water formula list, or none
        std::vector<CString> items;
        const char* stored;
    } const cases[] = {
        {"no formula file", {}, false, nullptr, {"水道料金"}, "水道料金"},
        {"an empty store", {}, true, nullptr, {"水道料金"}, "水道料金"},
        {"an older store", {"電気料金"}, true, nullptr, {"電気料金", "水道料金"}, "水道料金"},
        {"a longer name first",
         {"水道料金（旧）", "水道料金"}, true, nullptr, {"水道料金（旧）", "水道料金"}, "水道料金"},
        {"a name the store only begins with",
         {"水道料金２"}, true, nullptr, {"水道料金２", "水道料金"}, "水道料金"},
        {"the user picks another", {"電気料金"}, true, "電気料金", {"電気料金", "水道料金"},
         "電気料金"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No file and a file without functions are different starting points, but both have to end
        // in the same list.
        SetFormulas(c.store, c.bStoreFile);
        CCust cust;
        MeteredRoom(cust);
        std::vector<CString> items;
        CString shown;
        RunRoom(cust, [&](CMenuResEquipment& page) {
            items = Items(page, IDC_EQUIP_WATER_FORMULA);
            // Read before the user's pick, so the record's own name is expected here even in the
            // case that stores another.
            shown = Selected(page, IDC_EQUIP_WATER_FORMULA);
            if (c.pick) {
                CComboBox* pList = List(page, IDC_EQUIP_WATER_FORMULA);
                ASSERT_TRUE(pList->SelectByUser(pList->FindStringExact(-1, c.pick)));
            }
        });
        EXPECT_EQ(c.items, items);
        EXPECT_EQ(CString("水道料金"), shown);
        EXPECT_EQ(CString(c.stored), cust.m_res.m_strWaterFormula);
        // The electricity formula is kept in the same way, also in the cases whose store does not
        // hold it.
        EXPECT_EQ(CString("電気料金"), cust.m_res.m_strElecFormula);
        // RunRoom closed with OK, so the page was stored; values equal to the record's do not
        // count as a change.
        EXPECT_EQ(c.pick ? CCust::EDIT | RECORD_MODIFIED : 0u, cust.m_dwFlags)
            << "opening and leaving the page changes nothing";
    }
}

TEST_F(EquipPageTest, TheMeterListsEnableTheirFieldsOnlyForASubMeter) {
    SetFormulas({"水道料金"});
    CCust cust;
    MeteredRoom(cust);
    RunRoom(
        cust,
        [&](CMenuResEquipment& page) {
            // The steps run in order on one open page, each from the state the last one left:
            // water goes off and on again, gas on and off again.
            struct Step {
                UINT nList;
                int nKind;
                std::vector<UINT> fields;
                bool bEnabled;
            } const steps[] = {
                {IDC_EQUIP_WATER_METER, 1,
                 {IDC_EQUIP_WATER_FORMULA, IDC_EQUIP_SEWER_FORMULA, IDC_EQUIP_WATER_BORE}, false},
                {IDC_EQUIP_WATER_METER, 2,
                 {IDC_EQUIP_WATER_FORMULA, IDC_EQUIP_SEWER_FORMULA, IDC_EQUIP_WATER_BORE}, true},
                // A shared meter opens enabled but the list's close-up takes exactly 2.
                {IDC_EQUIP_ELECTRIC_METER, 3, {IDC_EQUIP_ELECTRIC_FORMULA, IDC_EQUIP_AMPERE},
                 false},
                {IDC_EQUIP_GAS_METER, 2, {IDC_EQUIP_GAS_FORMULA}, true},
                {IDC_EQUIP_GAS_METER, 0, {IDC_EQUIP_GAS_FORMULA}, false},
            };
            for (const Step& s : steps) {
                SCOPED_TRACE(std::to_string(s.nList) + " kind " + std::to_string(s.nKind));
                // Electricity is already on 3, so its step picks the entry it has: closing the
                // list is enough to disable fields that were enabled on opening.
                ASSERT_TRUE(List(page, s.nList)->SelectByUser(s.nKind));
                // A BOOL may be nonzero without being 1, so the double negation below makes it
                // comparable to a bool.
                for (UINT nField : s.fields)
                    EXPECT_EQ(s.bEnabled, !!Enabled(page, nField)) << nField;
            }
        },
        true);
}

TEST_F(EquipPageTest, TheStoreCopiesWhatDiffersAndFlagsTheListing) {
    SetFormulas({"水道料金", "下水道料金", "電気料金"});
    // Each case edits the page, then checks the record once the window has stored it; bChange says
    // whether the edit has to show in the flags.
    struct Case {
        const char* name;
        std::function<void(CMenuResEquipment&)> edit;
        std::function<void(const CRes&)> check;
        bool bChange;
    } const cases[] = {
        {"nothing edited", [](CMenuResEquipment&) {},
         [](const CRes& res) {
             EXPECT_EQ(1, res.m_bWaterItem);
             EXPECT_EQ(1, res.m_bElecItem) << "a shared meter is billed";
         },
         false},
        {"the free text", [](CMenuResEquipment& p) { p.SetDlgItemText(IDC_EQUIP_OTHER, "物置"); },
         [](const CRes& res) { EXPECT_EQ(CString("物置"), res.m_strOtherEquipment); }, true},
        {"water from the own meter",
         [](CMenuResEquipment& p) { List(p, IDC_EQUIP_WATER_METER)->SelectByUser(1); },
         [](const CRes& res) {
             EXPECT_EQ(1, res.m_nWaterMode);
             // Only modes 2 and 3 are billed as an item: water moved from 2 to 1 loses it, and gas
             // moved from 1 to 3 gains it in the next case.
             EXPECT_EQ(0, res.m_bWaterItem);
             EXPECT_EQ(CString("水道料金"), res.m_strWaterFormula) << "a disabled list keeps it";
         },
         true},
        {"gas on a shared meter",
         [](CMenuResEquipment& p) { List(p, IDC_EQUIP_GAS_METER)->SelectByUser(3); },
         [](const CRes& res) {
             EXPECT_EQ(3, res.m_nGasMode);
             EXPECT_EQ(1, res.m_bGasItem);
         },
         true},
        {"the amperes and the bore",
         [](CMenuResEquipment& p) {
             p.SetDlgItemText(IDC_EQUIP_AMPERE, "40");
             p.SetDlgItemText(IDC_EQUIP_WATER_BORE, "13");
         },
         [](const CRes& res) {
             EXPECT_EQ(40, res.m_nAmperes);
             EXPECT_EQ(13, res.m_nWaterBore);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCust cust;
        MeteredRoom(cust);
        // Mode 3 makes the store write 1 here even if nothing is edited. The first case shows that
        // this correction alone does not mark the record as changed.
        cust.m_res.m_bElecItem = 0; // the rent page's box, overwritten from the meter
        // Preset to prove that the page adds its flag to those already there; a plain assignment
        // would lose it.
        cust.m_dwFlags = CCust::REMOVE;
        RunRoom(cust, c.edit);
        c.check(cust.m_res);
        if (c.bChange) {
            // ADD is part of the mask as well, so a store that marked the room as new would fail
            // here.
            EXPECT_EQ(CCust::EDIT | CCust::REMOVE, cust.m_dwFlags & kListingBits)
                << "EDIT joins, REMOVE stays";
            EXPECT_TRUE(cust.m_dwFlags & RECORD_MODIFIED);
            // The same bits are expected whichever field was edited.
            EXPECT_EQ(0x22222u, cust.m_dwChangeBits);
        } else {
            // The whole word is compared, not just the listing bits, so a stray RECORD_MODIFIED
            // would show too.
            EXPECT_EQ(DWORD(CCust::REMOVE), cust.m_dwFlags);
            EXPECT_EQ(0u, cust.m_dwChangeBits);
        }
    }
}

TEST_F(EquipPageTest, WithoutTheRightNothingIsStoredAndNothingSaid) {
    // 1023 & ~0x1 = 1022: every right SetUp grants except the lowest bit, so the outcome hangs on
    // that bit alone.
    theApp.m_nRights = 1023 & ~0x1;
    CCust cust;
    MeteredRoom(cust);
    RunRoom(cust, [&](CMenuResEquipment& page) {
        // The page is edited and RunRoom leaves with OK, so it is the storing itself that has to
        // hold back.
        Click(page, IDC_EQUIP_HEATING);
        page.SetDlgItemText(IDC_EQUIP_OTHER, "変更");
    });
    EXPECT_EQ(0, cust.m_res.m_bHeating);
    EXPECT_EQ(CString("宅配ロッカー（共用）"), cust.m_res.m_strOtherEquipment);
    EXPECT_EQ(0u, cust.m_dwFlags);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(EquipPageTest, ANumberThatIsNoIntegerIsRefusedWithAMessageAndTheRestIsStored) {
    CCust cust;
    MeteredRoom(cust);
    RunRoom(cust, [&](CMenuResEquipment& page) {
        // One refused field does not stop the others: this box is stored in the same pass in which
        // the amperes keep the record's 30.
        Click(page, IDC_EQUIP_LOFT);
        page.SetDlgItemText(IDC_EQUIP_AMPERE, "３０A");
    });
    // That a message came is what matters here; its wording is left open.
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(30, cust.m_res.m_nAmperes);
    EXPECT_EQ(1, cust.m_res.m_bLoft);
}

TEST_F(EquipPageTest, TheConditionSheetWorksOnThePageAndItsCancelChangesNothing) {
    CCust cust;
    MeteredRoom(cust);
    cust.m_res.m_arrAttrBits[0] = 0x1; // １階
    cust.m_res.m_arrAttrBits[3] = 0x2 | 0x8; // 付近, バイク置き場あり
    cust.m_res.m_nWomenOnly = 0;
    // There are two levels of OK. The sheet's own OK or Cancel decides what reaches the page, and
    // the window's OK, which RunRoom presses after the script, what reaches the record.
    RunRoom(cust, [&](CMenuResEquipment& page) {
        // Cancel: nothing of the sheet reaches the page.
        RunSheet(page, [&](CPropertySheet& sheet) {
            EXPECT_EQ(CString(kCondSheetCaption), [&] {
                CString s;
                sheet.GetWindowText(s);
                return s;
            }());
            // A property page has no window, and so no check boxes, until it is first activated;
            // ShowPage has to come before its boxes are touched.
            CCondPage& p3 = ShowPage(sheet, 2);
            p3.CheckDlgButton(IDC_COND_COOLING, BST_UNCHECKED);
            p3.CheckDlgButton(IDC_COND_HEATING, BST_CHECKED);
            Click(sheet, IDCANCEL);
        });
        EXPECT_EQ(BST_UNCHECKED, page.IsDlgButtonChecked(IDC_EQUIP_HEATING));
        // OK: the equipment boxes follow, the words are rebuilt from the boxes.
        RunSheet(page, [&](CPropertySheet& sheet) {
            CCondPage1& p1 = static_cast<CCondPage1&>(ShowPage(sheet, 0));
            EXPECT_EQ(BST_CHECKED, p1.IsDlgButtonChecked(IDC_COND_NEARBY));
            EXPECT_EQ(BST_CHECKED, p1.IsDlgButtonChecked(IDC_COND_FLOOR1));
            // Bit 0x1 is the only one set in word 0, so the word rebuilt from the boxes must come
            // out as 0.
            p1.CheckDlgButton(IDC_COND_FLOOR1, BST_UNCHECKED);
            CCondPage& p2 = ShowPage(sheet, 1);
            p2.CheckDlgButton(IDC_COND_WOMEN_ONLY, BST_CHECKED);
            CCondPage& p3 = ShowPage(sheet, 2);
            p3.CheckDlgButton(IDC_COND_HEATING, BST_CHECKED);
            Click(sheet, IDOK);
        });
        // The page follows the sheet at once, while the record changes only when the window
        // closes.
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_EQUIP_HEATING));
    });
    EXPECT_EQ(1, cust.m_res.m_bHeating);
    EXPECT_EQ(0u, cust.m_res.m_arrAttrBits[0]) << "the unticked １階";
    // Both bits come back, 0x2 | 0x8 = 0xA, so rebuilding a word does not lose boxes that nobody
    // touched.
    EXPECT_EQ(DWORD(0x2 | 0x8), cust.m_res.m_arrAttrBits[3]);
    EXPECT_EQ(1, cust.m_res.m_nWomenOnly) << "the page stores what its sheet shows";
    EXPECT_TRUE(cust.m_dwFlags & CCust::EDIT);
}

TEST_F(EquipPageTest, ARoomOfKindKashimaShowsEveryBoxDisabledWithItsValue) {
    CCust cust;
    MeteredRoom(cust);
    // This kind falls into property class 5, for which the sheet disables every box on its four
    // pages.
    cust.m_res.m_strPropertyKind = "貸間";
    cust.m_res.m_bCooling = 1;
    cust.m_res.m_arrAttrBits[8] = 0x100; // 地上デジタル放送
    RunRoom(
        cust,
        [&](CMenuResEquipment& page) {
            RunSheet(page, [&](CPropertySheet& sheet) {
                // Walks the kCondPages tables, so a box added to them is covered without a change
                // here.
                for (int p = 0; p < COND_PAGE_COUNT; ++p) {
                    CCondPage& cond = ShowPage(sheet, p);
                    EXPECT_EQ(5, cond.m_nPropertyClass);
                    for (int i = 0; i < kCondPages[p].nBoxes; ++i)
                        EXPECT_FALSE(Enabled(cond, kCondPages[p].pBoxes[i].nID));
                }
                EXPECT_EQ(BST_CHECKED, ShowPage(sheet, 2).IsDlgButtonChecked(IDC_COND_COOLING));
                EXPECT_EQ(BST_CHECKED,
                          ShowPage(sheet, 3).IsDlgButtonChecked(IDC_COND_DIGITAL_TV));
                // OK rather than Cancel, because only then are the boxes read back. A read that
                // skipped disabled boxes would lose both values set above.
                Click(sheet, IDOK);
            });
        });
    EXPECT_EQ(1, cust.m_res.m_bCooling) << "a disabled box returns its value";
    EXPECT_EQ(DWORD(0x100), cust.m_res.m_arrAttrBits[8]);
}

} // namespace
