// Every box of the equipment pages and of the condition sheet against the record, both ways:
// each box sets exactly its own bit or flag, and each bit or flag ticks exactly its own box.
// The pages run in their real windows, so the dialogs' ids and the tables must agree too.
#include "tests/editors/EquipPageFixture.h"

#include <cstring>

namespace {

using EquipTest::Fixture;

// A room whose terms hold no equipment, no search attribute and no condition flag.
void ClearTerms(CRes& res) {
    // pFlag is a pointer to a member of CRes, so one loop reaches the equipment flags whatever
    // they are called; a row added to kEquipChecks is cleared here with no further work.
    for (int i = 0; i < kEquipCheckCount; ++i)
        res.*kEquipChecks[i].pFlag = 0;
    memset(res.m_arrAttrBits, 0, sizeof res.m_arrAttrBits);
    res.m_bParking = 0;
    res.m_nInstruments = 0;
    res.m_nWomenOnly = 0;
    res.m_nPets = 0;
}

// What the record holds of the sheet's and the page's values, as one comparable text.
std::string Snapshot(const CRes& res) {
    // The text has a fixed order: equipment ids in table order, then the nonzero attribute words,
    // then the named flags. Expected builds the same order by hand, so a change here must be made
    // there too. m_nPets is not part of the text; the sheet test checks it on its own.
    std::string s;
    for (int i = 0; i < kEquipCheckCount; ++i)
        if (res.*kEquipChecks[i].pFlag)
            s += std::to_string(kEquipChecks[i].nID) + " ";
    // Words are numbered from 1, as nWord is: bit 0x1 in m_arrAttrBits[3] reads "w4=1 ".
    for (int w = 0; w < 12; ++w)
        if (res.m_arrAttrBits[w])
            s += "w" + std::to_string(w + 1) + "=" + std::to_string(res.m_arrAttrBits[w]) + " ";
    if (res.m_bParking)
        s += "parking ";
    if (res.m_nInstruments)
        s += "instruments ";
    if (res.m_nWomenOnly)
        s += "women ";
    return s;
}

// What the box should leave in a cleared record (the radio always leaves 敷地内, word 4 0x1).
std::string Expected(const COND_BOX& box) {
    DWORD words[12] = {};
    // The radio's bit goes in first and the box's bit is ORed on. A box with word 4 and bit 0x4
    // would give "w4=5 ", while an equipment box gives its id followed by "w4=1 ".
    words[3] = 0x1;
    std::string s;
    switch (box.nKeep) {
    case COND_WORD:
        words[box.nWord - 1] |= box.dwBit;
        break;
    case COND_EQUIP:
        s += std::to_string(box.nEquipID) + " ";
        break;
    // The parking, instruments and women flags wait until after the words, to keep Snapshot's
    // order. A pet box adds nothing, so its text is just "w4=1 ".
    default:
        break;
    }
    for (int w = 0; w < 12; ++w)
        if (words[w])
            s += "w" + std::to_string(w + 1) + "=" + std::to_string(words[w]) + " ";
    if (box.nKeep == COND_PARKING)
        s += "parking ";
    if (box.nKeep == COND_INSTRUMENTS)
        s += "instruments ";
    if (box.nKeep == COND_WOMEN_ONLY)
        s += "women ";
    return s;
}

// Sets in a cleared record exactly what the box shows.
void SetOnly(CRes& res, const COND_BOX& box) {
    switch (box.nKeep) {
    case COND_WORD:
        res.m_arrAttrBits[box.nWord - 1] |= box.dwBit;
        break;
    case COND_EQUIP:
        // The result of FindEquipCheck is used as an index as it comes, so a COND_EQUIP row must
        // name an id that stands in kEquipChecks.
        res.*kEquipChecks[FindEquipCheck(box.nEquipID)].pFlag = 1;
        break;
    case COND_PARKING:
        res.m_bParking = 1;
        break;
    case COND_INSTRUMENTS:
        res.m_nInstruments = 1;
        break;
    case COND_WOMEN_ONLY:
        res.m_nWomenOnly = 1;
        break;
    case COND_PETS:
        res.m_nPets = 2;
        break;
    }
}

class EquipTablesTest : public Fixture {};

// A fresh record and a fresh window for each box keep one box's tick out of the next one's result.
// The tick goes through OK on the sheet to the page, and the record is compared once RunRoom has
// returned.
TEST_F(EquipTablesTest, EachBoxOfTheSheetSetsExactlyItsOwnBitOrFlag) {
    for (int nPage = 0; nPage < COND_PAGE_COUNT; ++nPage) {
        const COND_PAGE_TABLE& table = kCondPages[nPage];
        for (int i = 0; i < table.nBoxes; ++i) {
            const COND_BOX& box = table.pBoxes[i];
            SCOPED_TRACE(std::string(box.pszCaption) + " " + std::to_string(box.nID));
            CCust cust;
            ClearTerms(cust.m_res);
            // This kind is property class 0 in the class test below, so the boxes are all met
            // under the same class.
            cust.m_res.m_strPropertyKind = "マンション";
            // Kept outside the lambdas because the box can no longer be asked once the sheet has
            // closed.
            BOOL bEnabled = TRUE;
            RunRoom(cust, [&](CMenuResEquipment& page) {
                RunSheet(page, [&](CPropertySheet& sheet) {
                    CCondPage& cond = ShowPage(sheet, nPage);
                    CWnd* pBox = cond.GetDlgItem(static_cast<int>(box.nID));
                    ASSERT_NE(nullptr, pBox);
                    CString caption;
                    pBox->GetWindowText(caption);
                    EXPECT_EQ(CString(box.pszCaption), caption);
                    bEnabled = pBox->IsWindowEnabled();
                    // A box the class disables still takes what it is given; this is the
                    // user's tick on an enabled one.
                    if (box.nKeep != COND_PETS)
                        static_cast<CButton*>(pBox)->SetCheck(BST_CHECKED);
                    Click(sheet, IDOK);
                });
                // RunSheet has returned by now, so this sees what OK handed to the page while the
                // room window is still open.
                if (box.nKeep == COND_EQUIP) {
                    EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(box.nEquipID))
                        << "the page's own box follows the sheet";
                }
            });
            if (box.nKeep == COND_PETS) {
                EXPECT_FALSE(bEnabled) << "the pet choice is the rent page's";
                EXPECT_EQ(0, cust.m_res.m_nPets);
            }
            // Whole texts are compared, so a stray extra flag fails just as a missing one does.
            EXPECT_EQ(Expected(box), Snapshot(cust.m_res));
            // Both bits are wanted even for the pet box, since OK on the sheet still puts the
            // radio's bit into a record that had none. The mask keeps other flags out of the
            // comparison.
            EXPECT_EQ(CCust::EDIT | RECORD_MODIFIED, cust.m_dwFlags & (CCust::EDIT | RECORD_MODIFIED));
        }
    }
}

TEST_F(EquipTablesTest, EachBitOrFlagTicksExactlyItsOwnBoxOfTheSheet) {
    for (int nPage = 0; nPage < COND_PAGE_COUNT; ++nPage) {
        const COND_PAGE_TABLE& table = kCondPages[nPage];
        for (int i = 0; i < table.nBoxes; ++i) {
            const COND_BOX& box = table.pBoxes[i];
            SCOPED_TRACE(std::string(box.pszCaption) + " " + std::to_string(box.nID));
            CCust cust;
            ClearTerms(cust.m_res);
            SetOnly(cust.m_res, box);
            cust.m_res.m_strPropertyKind = "マンション";
            std::vector<UINT> ticked;
            RunRoom(
                cust,
                [&](CMenuResEquipment& page) {
                    RunSheet(page, [&](CPropertySheet& sheet) {
                        // The boxes of all pages are read, not just those of nPage, so a bit that
                        // also ticks a box on another page is caught.
                        for (int p = 0; p < COND_PAGE_COUNT; ++p) {
                            CCondPage& cond = ShowPage(sheet, p);
                            const COND_PAGE_TABLE& t = kCondPages[p];
                            for (int k = 0; k < t.nBoxes; ++k)
                                if (cond.IsDlgButtonChecked(t.pBoxes[k].nID) == BST_CHECKED)
                                    ticked.push_back(t.pBoxes[k].nID);
                        }
                        Click(sheet, IDCANCEL);
                    });
                },
                true);
            // The braces make a list holding this one id; round brackets would make a vector of
            // that many zeros.
            EXPECT_EQ(std::vector<UINT>{box.nID}, ticked);
        }
    }
}

TEST_F(EquipTablesTest, EachEquipmentBoxOfBothPagesEditsExactlyItsOwnFlag) {
    for (int i = 0; i < kEquipCheckCount; ++i) {
        const EQUIP_CHECK& check = kEquipChecks[i];
        SCOPED_TRACE(std::string(check.pszCaption) + " " + std::to_string(check.nID));
        // The record's flag ticks the box, and only it.
        CCust shown;
        ClearTerms(shown.m_res);
        shown.m_res.*check.pFlag = 1;
        std::vector<UINT> ticked;
        RunRoom(
            shown,
            [&](CMenuResEquipment& page) {
                for (int k = 0; k < kEquipCheckCount; ++k)
                    if (page.IsDlgButtonChecked(kEquipChecks[k].nID) == BST_CHECKED)
                        ticked.push_back(kEquipChecks[k].nID);
            },
            true);
        EXPECT_EQ(std::vector<UINT>{check.nID}, ticked);

        // The box sets the flag, and only it.
        CCust cust;
        ClearTerms(cust.m_res);
        RunRoom(cust, [&](CMenuResEquipment& page) {
            CString caption;
            page.GetDlgItem(static_cast<int>(check.nID))->GetWindowText(caption);
            EXPECT_EQ(CString(check.pszCaption), caption);
            Click(page, check.nID);
        });
        // There is no "w4=1 " here, unlike in Expected: the sheet was not opened, so its radio
        // wrote nothing.
        EXPECT_EQ(std::to_string(check.nID) + " ", Snapshot(cust.m_res));

        // The building's page: the same, but no water purifier.
        CBuilding building;
        ClearTerms(building.m_res);
        RunBuilding(building, [&](CMenuBldEquipment& page) {
            CWnd* pBox = page.GetDlgItem(static_cast<int>(check.nID));
            // One comparison covers both cases: a room-only box must be missing from the
            // building's page, and any other must be there.
            ASSERT_EQ(!check.bRoomOnly, pBox != nullptr);
            if (pBox)
                Click(page, check.nID);
        });
        EXPECT_EQ(check.bRoomOnly ? std::string() : std::to_string(check.nID) + " ",
                  Snapshot(building.m_res));
    }
}

// Kinds that contain two known words pin the order of the tests: マンション駐車場 stays 0 although it
// names a car park, and 倉庫付き店舗 is 3, shop before warehouse. An empty kind ends in 5. 貸地 is the one
// row where room (2) and building (5) differ.
TEST_F(EquipTablesTest, TheClassOfAPropertyComesFromItsKindByTheFirstMatchingTest) {
    struct Case {
        const char* kind;
        int nRoom;
        int nBuilding;
    } const cases[] = {
        {"アパート", 0, 0},     {"マンション", 0, 0},       {"一戸建", 1, 1},
        {"貸家", 1, 1},         {"借家", 1, 1},             {"駐車場", 2, 2},
        {"土地", 2, 2},         {"貸地", 2, 5},             {"事務所", 3, 3},
        {"店舗", 3, 3},         {"店舗事務所", 3, 3},       {"スナック", 3, 3},
        {"居酒屋", 3, 3},       {"倉庫", 4, 4},             {"工場", 4, 4},
        {"貸間", 5, 5},         {"", 5, 5},                 {"マンション駐車場", 0, 0},
        {"倉庫付き店舗", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.nRoom, PropertyClassOfRoom(c.kind));
        EXPECT_EQ(c.nBuilding, PropertyClassOfBuilding(c.kind));
    }
}

} // namespace
