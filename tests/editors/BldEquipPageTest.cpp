// The building's equipment page: the building's terms, its change bit for the rooms, its
// refusal without the right, and the class its condition sheet takes from the building kind.
#include "tests/editors/EquipPageFixture.h"

namespace {

using EquipTest::Fixture;

// Runs the equipment page over one building and compares the change bits that RunBuilding returns
// with what is left in the building. The tests keep three things apart: fields that are stored,
// the bit 0x4 that tells of a change, and the RECORD_MODIFIED mark. A field may be rewritten
// without the other two.
class BldEquipPageTest : public Fixture {
protected:
    // The base fixture is set up first, then the building gets its terms. Its flags are cleared
    // last, so that whatever mark a test finds comes from the page.
    void SetUp() override {
        Fixture::SetUp();
        CRes& res = m_building.m_res;
        res.m_strBuildingName = "メゾン青葉";
        res.m_strPropertyKind = "マンション";
        res.m_nWaterMode = 1;
        res.m_bWaterItem = 0;
        res.m_strWaterFormula = "旧水道料金";
        m_building.m_dwFlags = 0;
    }
    CBuilding m_building;
};

TEST_F(BldEquipPageTest, StoresIntoTheBuildingAndSetsTheEquipmentChangeBit) {
    // The store knows one formula and the building uses another. The list must offer both, the
    // building's own one last, and showing the extra entry must not count as an edit.
    SetFormulas({"水道料金"});
    struct Case {
        const char* name;
        std::function<void(CMenuBldEquipment&)> edit;
        DWORD dwBits;
    } const cases[] = {
        {"nothing edited", [](CMenuBldEquipment&) {}, 0},
        {"the free text only",
         [](CMenuBldEquipment& p) { p.SetDlgItemText(IDC_EQUIP_OTHER, "共用倉庫あり"); }, 0x4},
        {"the CS antenna", [](CMenuBldEquipment& p) { Click(p, IDC_EQUIP_CS_ANTENNA); }, 0x4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_building.m_dwFlags = 0;
        // The click toggles the box, so the antenna starts from 0 in each case. The free text of
        // the second case stays in the building, which does no harm, as the third does not edit
        // it.
        m_building.m_res.m_bCsAntenna = 0;
        const DWORD dwBits = RunBuilding(m_building, [&](CMenuBldEquipment& page) {
            EXPECT_EQ((std::vector<CString>{"水道料金", "旧水道料金"}),
                      Items(page, IDC_EQUIP_WATER_FORMULA))
                << "the building's formula the store lacks stays";
            c.edit(page);
        });
        EXPECT_EQ(c.dwBits, dwBits);
        EXPECT_EQ(c.dwBits ? 1 : 0, m_bChanged);
        EXPECT_EQ(c.dwBits ? RECORD_MODIFIED : 0u, m_building.m_dwFlags);
        EXPECT_EQ(CString("旧水道料金"), m_building.m_res.m_strWaterFormula);
    }
    EXPECT_EQ(CString("物件の設備等の情報を入力してください"), m_strGuide);
}

TEST_F(BldEquipPageTest, AMeterAloneRewritesTheBilledFlagWithoutAChange) {
    // The kind itself changes: that is a change; the billed flag follows it.
    DWORD dwBits = RunBuilding(m_building, [&](CMenuBldEquipment& page) {
        List(page, IDC_EQUIP_WATER_METER)->SelectByUser(3);
    });
    EXPECT_EQ(0x4u, dwBits);
    EXPECT_EQ(1, m_building.m_res.m_bWaterItem);
    // The billed flag alone differs from the kind: rewritten, no change.
    m_building.m_res.m_bWaterItem = 0;
    m_building.m_dwFlags = 0;
    dwBits = RunBuilding(m_building, [](CMenuBldEquipment&) {});
    EXPECT_EQ(0u, dwBits);
    EXPECT_EQ(1, m_building.m_res.m_bWaterItem);
    EXPECT_EQ(0u, m_building.m_dwFlags);
}

TEST_F(BldEquipPageTest, WithoutTheRightItSaysSoAndKeepsNothing) {
    // 1023 & ~0x1 is 1022: the ten lowest bits without 0x1, which shows that the other nine do not
    // stand in for it.
    theApp.m_nRights = 1023 & ~0x1;
    const DWORD dwBits = RunBuilding(m_building, [&](CMenuBldEquipment& page) {
        Click(page, IDC_EQUIP_LOFT);
    });
    EXPECT_EQ(0u, dwBits);
    EXPECT_EQ(0, m_building.m_res.m_bLoft);
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ("操作許可がありません", Shown()[0].text);
}

TEST_F(BldEquipPageTest, TheSheetTakesItsClassFromTheBuildingKindAndClearsAnUntickedBit) {
    struct Case {
        const char* kind;
        int nClass;
    } const cases[] = {{"マンション", 0}, {"倉庫", 4}, {"貸地", 5}, {"", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        m_building.m_res.m_strPropertyKind = c.kind;
        // Set again for each kind, because OK in the sheet takes 0x2 away: 0x3 becomes 0x1. The
        // bit left ticked must survive.
        m_building.m_res.m_arrAttrBits[4] = 0x1 | 0x2; // 都市ガス, ガスコンロ
        // -1 is no expected class, so the comparison fails if the sheet's script does not get as
        // far as reading it.
        int nClass = -1;
        RunBuilding(m_building, [&](CMenuBldEquipment& page) {
            RunSheet(page, [&](CPropertySheet& sheet) {
                CCondPage& p3 = ShowPage(sheet, 2);
                nClass = p3.m_nPropertyClass;
                p3.CheckDlgButton(IDC_COND_GAS_STOVE, BST_UNCHECKED);
                Click(sheet, IDOK);
            });
        });
        EXPECT_EQ(c.nClass, nClass);
        EXPECT_EQ(DWORD(0x1), m_building.m_res.m_arrAttrBits[4]);
    }
}

} // namespace
