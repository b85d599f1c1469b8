// The building page's delete of a building row that rooms' own rows point at: the rooms'
// rows are retargeted, each tenancy written on its own, to what the building row replaced.
#include <gtest/gtest.h>

#include <functional>

#include "documents/DocAssignEdit.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "tests/model/BuildingStoreFixture.h"

namespace {

// Builds one building with two rooms, gives each room a document row of its own, then deletes the
// building's row and reads the rooms back from disk. The rooms' rows are saved to their files
// before the store loads anything, so the delete has to reach records that exist as files. Room
// 101 points at the deleted row and must change; room 102 points elsewhere and must not.
const DWORD kAoba = 0x5E000010, kAoba101 = 0x5E000011, kAoba102 = 0x5E000012;

// The template name is the definition file with its last four characters cut and ".rtf" added:
// "部屋版.txt" gives "部屋版.rtf". So def must end in a dot and a three-letter extension. The row is
// allocated here and handed to the array it is added to.
CGenItem* ModifyRow(BYTE nLevel, const char* doc, const char* def, const char* targetDoc,
                    const char* targetDef) {
    auto* p = new CGenItem;
    p->m_nLevel = nLevel;
    p->m_nOperation = CGenItem::opModify;
    p->m_strScreen = "処理/入居者情報/基本情報";
    p->m_strButton = "書類作成";
    p->m_strDocName = doc;
    p->m_strDefFile = def;
    p->m_strTemplate = CString(def).Left(CString(def).GetLength() - 4) + ".rtf";
    p->m_strTargetDoc = targetDoc;
    p->m_strTargetDef = targetDef;
    return p;
}

class MenuEtcDocTest : public StoreTest::Fixture {
protected:
    // Loads the record, changes it and saves it again. A failed ASSERT leaves only this helper,
    // not the test that called it.
    void Edit(DWORD nId, const std::function<void(CCust&)>& edit) {
        CCust cust;
        cust.m_nCustId = nId;
        ASSERT_TRUE(cust.LoadFromFile());
        edit(cust);
        ASSERT_TRUE(cust.SaveToFile());
    }
    static void OnDisk(DWORD nId, CCust& cust) {
        cust.m_nCustId = nId;
        EXPECT_TRUE(cust.LoadFromFile());
    }
    CBuildingStore m_store;
};

} // namespace

TEST_F(MenuEtcDocTest, DeletingABuildingRowRetargetsTheRoomsRowsThatPointedAtIt) {
    MakeBuilding(kAoba, "メゾン青葉", "1", {{kAoba101, "101", "山田太郎"}, {kAoba102, "102", ""}});
    // Room 101 modifies the building's version; room 102 modifies another document.
    Edit(kAoba101, [](CCust& c) {
        // The target pair equals the name and definition file of the building row added below;
        // this is what links the two rows.
        c.m_res.m_arrDocAssigns.Add(
            ModifyRow(CGenItem::levelRoom, "部屋版", "部屋版.txt", "建物版", "建物版.txt"));
    });
    Edit(kAoba102, [](CCust& c) {
        c.m_res.m_arrDocAssigns.Add(ModifyRow(CGenItem::levelRoom, "別の部屋版", "別.txt",
                                              "保証人承諾書", "保証人承諾書.txt"));
    });
    m_store.LoadAll();
    CBuilding* pBuilding = m_store.LockBuilding(0, TRUE, FALSE);
    ASSERT_NE(nullptr, pBuilding);
    pBuilding->LoadTenants();
    pBuilding->m_res.m_arrDocAssigns.Add(
        ModifyRow(CGenItem::levelBuilding, "建物版", "建物版.txt", "入居申込書", "入居申込書.txt"));
    // The catalogue entry the building row made is a copy of it.
    CGenItem entry;
    entry = *pBuilding->m_res.m_arrDocAssigns[0];

    EXPECT_TRUE(DeleteFromOwnList(pBuilding->m_res.m_arrDocAssigns, CGenItem::levelBuilding, entry,
                                  pBuilding));
    EXPECT_EQ(0, pBuilding->m_res.m_arrDocAssigns.GetSize());
    m_store.UnlockBuilding(pBuilding);

    // Fresh records filled from the files, so the checks see what the delete wrote and not what
    // the store holds in memory.
    CCust room101, room102;
    OnDisk(kAoba101, room101);
    OnDisk(kAoba102, room102);
    ASSERT_EQ(1, room101.m_res.m_arrDocAssigns.GetSize());
    EXPECT_EQ(CString("入居申込書"), room101.m_res.m_arrDocAssigns[0]->m_strTargetDoc);
    EXPECT_EQ(CString("入居申込書.txt"), room101.m_res.m_arrDocAssigns[0]->m_strTargetDef);
    ASSERT_EQ(1, room102.m_res.m_arrDocAssigns.GetSize());
    EXPECT_EQ(CString("保証人承諾書"), room102.m_res.m_arrDocAssigns[0]->m_strTargetDoc);
}
