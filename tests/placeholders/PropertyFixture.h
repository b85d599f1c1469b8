#pragma once
// A room of the tests of the 物件 values: building "青葉荘" (management number "B-7") in the
// agency's store with one room, "201", let to a tenancy with rent 50,000 and taxed parking
// 8,000 a month, a deposit of 100,000 at 10 percent tax, and the generator of the agency
// that carries the program's values.
#include <gtest/gtest.h>

#include <initializer_list>

#include "documents/ReplaceDoc.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "model/Room.h"
#include "tests/support/agency/FakeAgency.h"

namespace TestSupport {

struct ItemSpec {
    const char* name;
    int amount;
    BOOL taxed = FALSE;
    BYTE nature = CItem::natureToOwner;
    BYTE kind = CItem::kindPlain;
    const char* memo = "";
};

// Replaces the list's items by new ones made from the specs.
inline void SetItems(CItemArray& items, std::initializer_list<ItemSpec> specs) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        delete items[i];
    items.RemoveAll();
    for (const ItemSpec& s : specs) {
        CItem* pItem = new CItem(s.name);
        pItem->m_nAmount = s.amount;
        pItem->m_bAddTax = s.taxed;
        pItem->m_nNature = s.nature;
        pItem->m_nKind = s.kind;
        pItem->m_strMemo = s.memo;
        items.Add(pItem);
    }
}

class PropertyFixture : public ::testing::Test {
protected:
    PropertyFixture() {
        Agency().m_env.m_nTaxRate = 10;
        m_pBuilding = new CBuilding;
        m_store.m_arrBuildings.Add(m_pBuilding);
        FakeAgency().m_pStore = &m_store;
        CRoom* pRoom = new CRoom;
        pRoom->m_nCustId = 0x21;
        pRoom->m_strRoomNo = "201";
        m_pBuilding->m_arrRooms.Add(pRoom);
        m_pBuilding->m_strMgmtNo = "B-7";
        CRes& b = m_pBuilding->m_res;
        b.m_strBuildingName = "青葉荘";
        b.m_strAddress = "宮城県仙台市青葉区一番町1-2-3";
        b.m_strFloor = "3";
        b.m_strElecCompany = "東北電力仙台支店";
        b.m_strElecPhone = "022-111-1111";
        b.m_strElecNo = "E-BLD";
        b.m_strWaterOffice = "仙台市水道局";
        b.m_strWaterPhone = "022-222-2222";
        b.m_strWaterNo = "W-BLD";
        b.m_strGasCompany = "仙台ガス";
        b.m_strGasPhone = "022-333-3333";
        b.m_strGarbageBurnable = "月曜日・木曜日";
        b.m_strGarbageNonBurnable = "第２水曜日";
        b.m_strGarbageRecyclable = "金曜日";
        b.m_strGarbageOversized = "申込制";

        m_cust.m_nCustId = 0x21;
        m_cust.m_strMgmtNo = "R-201";
        m_cust.m_strName = "山田　太郎";
        CRes& r = m_cust.m_res;
        r.m_strBuildingName = "青葉荘";
        r.m_strAddress = "宮城県仙台市青葉区一番町1-2-3";
        r.m_strRoomNo = "201";
        r.m_strFloor = "2";
        r.m_strElecNo = "E-201";
        r.m_strWaterNo = "W-201";
        SetItems(r.m_arrMonthlyItems, {{"賃貸料", 50000}, {"駐車料", 8000, TRUE}});
        SetItems(r.m_arrMoveInItems,
                 {{"敷金", 100000, FALSE, CItem::natureOwnerHeld}, {"礼金", 50000}});
        SetItems(r.m_arrRenewalItems, {});
        m_cust.m_dateMoveIn = CDate(2025, 5, 20);
        m_cust.m_bProRata = FALSE;
        m_cust.m_bNextMonthRent = FALSE;
    }
    ~PropertyFixture() override { FakeAgency().m_pStore = nullptr; }

    CReplaceDoc& Doc() { return Agency().GetReplaceDoc(); }

    // The value as the generator gives it for the room, in the output kind.
    CString Value(const char* pszName, int nKind = CReplaceDoc::kRtf) {
        Doc().m_nOutputKind = nKind;
        CString strValue;
        Doc().GetPlaceholderValue(pszName, strValue, &m_cust, m_pBuilding);
        return strValue;
    }

    CBuildingStore m_store;
    CBuilding* m_pBuilding;
    CCust m_cust;
};

} // namespace TestSupport
