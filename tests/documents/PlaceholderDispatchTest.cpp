/*
 * Checks which provider a placeholder name is sent to, which record goes with it, and which names
 * are answered without a provider. The fixture plugs a recording source into the document, so a
 * call to GetPlaceholderValue leaves its trace in source.calls, and the tests compare that trace
 * with the routes written out in this file. The document's level flag chooses between the tenancy
 * and the building route. Vendor names also depend on a stored vendor list, so the fixture points
 * the shared agency object at a temporary directory and restores the old path afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/PlaceholderSource.h"
#include "documents/PlaceholderWord.h"
#include "documents/ReplaceDoc.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/MaintMaster.h"
#include "model/Room.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// Answers every name with "<provider>" and notes the call and the record it was given.
class RecordingSource : public CPlaceholderSource {
public:
    struct Call {
        std::string provider;
        CString name;
        // Untyped because the providers take different record types; the tests compare it by
        // address. It is null for the providers that take no record.
        const void* context;
    };
    std::vector<Call> calls;

    // Returning 1 marks the name as answered. Calls pile up across lookups, so a test that counts
    // them has to clear the vector first.
    int Note(const char* pszProvider, const CString& strName, CString& strValue,
             const void* pContext) {
        calls.push_back(Call{pszProvider, strName, pContext});
        strValue = pszProvider;
        return 1;
    }
// #Method makes the recorded string from the method's own name, so the texts in kRoutes must match
// that spelling exactly. With override, a signature that differs from the base class stops the
// build.
#define RECORD0(Method)                                                                            \
    int Method(CReplaceDoc&, const CString& n, CString& v) override {                              \
        return Note(#Method, n, v, nullptr);                                                       \
    }
#define RECORD1(Method, Type)                                                                      \
    int Method(CReplaceDoc&, const CString& n, CString& v, Type p) override {                      \
        return Note(#Method, n, v, p);                                                             \
    }
    RECORD0(GetUserValue)
    RECORD1(GetPropertyValue, CCust*)
    RECORD1(GetBuildingPropertyValue, CBuilding*)
    RECORD1(GetTenantValue, CCust*)
    RECORD1(GetRoommateValue, CCust*)
    RECORD1(GetOwnerValue, COwner*)
    RECORD1(GetGuarantorValue, CCust*)
    RECORD1(GetRentValue, CCust*)
    RECORD0(GetDateValue)
    RECORD1(GetUtilityValue, CCust*)
    RECORD1(GetBillValue, CCust*)
    RECORD1(GetDetailTable, CCust*)
    RECORD1(GetStatementTable, CBuilding*)
    RECORD1(GetArrearsValue, CCust*)
    RECORD1(GetMovedOutValue, CCust*)
    RECORD1(GetTotalsValue, CBuilding*)
    RECORD1(GetManagementValue, CBuilding*)
    RECORD1(GetIncomeValue, CBuilding*)
    RECORD0(GetTransferValue)
    RECORD0(GetComplaintValue)
    RECORD0(GetEstimateValue)
    RECORD1(GetVendorValue, COutSource*)
    RECORD1(GetRemittanceValue, void*)
#undef RECORD0
#undef RECORD1
};

// The category word a name begins with, the longest that fits.
CString CategoryOf(const CString& strName) {
    CString best;
    // Both 連帯保証人 and 連帯保証人１ fit a name that starts with 連帯保証人１, so the longer one wins, whatever
    // their order in the table. If no level 0 word fits, the result stays empty.
    for (const CPlaceholderWord* p = g_placeholderWords; p->pszWord; ++p)
        if (p->nLevel == 0 && strName.Find(p->pszWord) == 0 &&
            static_cast<int>(strlen(p->pszWord)) > best.GetLength())
            best = p->pszWord;
    return best;
}

class PlaceholderDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.SetPlaceholderSource(&source);
        m_savedOther = TestSupport::Agency().m_strOtherDir;
        // The agency object is shared beyond this fixture, so its directory is saved first and put
        // back in TearDown. Vendor lists written by a test then land in the temporary directory.
        TestSupport::Agency().m_strOtherDir = Utf8ToCString(TestSupport::MakeTempSubdir("other"));
        building.m_res.m_strFloor = "5";
        building.m_strSchoolDistrict = "第一小";
        building.m_strJuniorSchoolDistrict = "第二中";
        // 24 rooms are what the expected text "24戸" counts.
        for (int i = 0; i < 24; ++i)
            building.m_arrRooms.Add(new CRoom);
        cust.m_dateBillMonth = CDate(2025, 6, 1);
    }
    void TearDown() override {
        TestSupport::Agency().m_strOtherDir = m_savedOther;
        // The rooms were allocated in SetUp and are deleted here. Emptying the array afterwards
        // leaves no dangling pointers for the building's destructor. A test that has already
        // emptied it makes this loop run zero times.
        for (INT_PTR i = 0; i < building.m_arrRooms.GetSize(); ++i)
            delete building.m_arrRooms[i];
        building.m_arrRooms.RemoveAll();
    }
    // Writes a list holding just this one vendor to the fixture's directory, then frees the
    // in-memory copy. The document finds the vendor through its m_strVendorName, so a test sets
    // that field as well.
    void AddVendor(const char* pszName) {
        CTypedPtrArray<CObArray, COutSource*> arr;
        COutSource* p = new COutSource;
        p->m_strName = pszName;
        arr.Add(p);
        ASSERT_TRUE(CMaintMaster::WriteOutSources(TestSupport::Agency().m_strOtherDir, arr));
        CMaintMaster::DeleteOutSources(arr);
    }

    CReplaceDoc doc;
    RecordingSource source;
    CBuilding building;
    CCust cust;
    CString m_savedOther;
};

// The provider each category reaches, at tenancy level and at building level.
struct Route {
    const char* category;
    // An empty string means that no provider may be called at this level.
    const char* tenancy;
    const char* building;
};
// Only 物件, 明細表 and 集計 change provider with the level. The lookup compares whole category words, so
// the order of the rows does not matter.
const Route kRoutes[] = {
    {"利用者", "GetUserValue", "GetUserValue"},
    {"物件", "GetPropertyValue", "GetBuildingPropertyValue"},
    {"賃借人", "GetTenantValue", "GetTenantValue"},
    {"同居人", "GetRoommateValue", "GetRoommateValue"},
    {"家主", "GetOwnerValue", "GetOwnerValue"},
    {"連帯保証人", "GetGuarantorValue", "GetGuarantorValue"},
    {"連帯保証人１", "GetGuarantorValue", "GetGuarantorValue"},
    {"連帯保証人２", "GetGuarantorValue", "GetGuarantorValue"},
    {"賃料", "GetRentValue", "GetRentValue"},
    {"日付", "GetDateValue", "GetDateValue"},
    {"水道", "GetUtilityValue", "GetUtilityValue"},
    {"電気", "GetUtilityValue", "GetUtilityValue"},
    {"ガス", "GetUtilityValue", "GetUtilityValue"},
    {"請求", "GetBillValue", "GetBillValue"},
    {"明細表", "GetDetailTable", "GetStatementTable"},
    {"滞納", "GetArrearsValue", "GetArrearsValue"},
    {"集計", "", "GetTotalsValue"},
    {"退去者", "GetMovedOutValue", "GetMovedOutValue"},
    {"クレーム", "GetComplaintValue", "GetComplaintValue"},
    {"管理", "GetManagementValue", "GetManagementValue"},
    {"見積", "GetEstimateValue", "GetEstimateValue"},
    {"振替", "GetTransferValue", "GetTransferValue"},
    {"収支", "GetIncomeValue", "GetIncomeValue"},
    {"業者", "GetVendorValue", "GetVendorValue"},
    {"振込", "GetRemittanceValue", "GetRemittanceValue"},
};

// Gives the provider a name should reach, or "" when the document answers by itself. For example,
// 集計の年月 gives "" at tenancy level, but at building level it passes the inline list and gets
// "GetTotalsValue" from the table.
const char* ExpectedProvider(const CString& strName, BOOL bBuildingLevel) {
    static const char* const kInline[] = {"物件の階数", "物件の全戸数", "物件の小学校区",
                                          "物件の中学校区", "集計の年月"};
    for (const char* p : kInline)
        if (strName == p && !(bBuildingLevel && strName == "集計の年月"))
            return "";
    CString strCategory = CategoryOf(strName);
    for (const Route& r : kRoutes)
        if (strCategory == r.category)
            return bBuildingLevel ? r.building : r.tenancy;
    // No provider has this name, so a category without a route makes the comparison fail instead
    // of passing unnoticed.
    return "?";
}

TEST_F(PlaceholderDispatchTest, EveryNameReachesExactlyItsCategorysProvider) {
    // The vendor must be in the list, because an unlisted one brings up a message and no provider
    // call, which would break the 業者 names and the final check for an empty message box.
    AddVendor("山田設備");
    doc.m_strVendorName = "山田設備";
    for (BOOL bLevel : {FALSE, TRUE}) {
        doc.m_bBuildingLevel = static_cast<BYTE>(bLevel);
        for (const CString& strName : GetPlaceholderNames()) {
            source.calls.clear();
            CString strValue = "stale";
            doc.GetPlaceholderValue(strName, strValue, &cust, &building);
            EXPECT_EQ(strName, doc.m_strCurrentPlaceholder);
            std::string expected = ExpectedProvider(strName, bLevel);
            if (expected.empty()) {
                EXPECT_TRUE(source.calls.empty()) << strName;
                continue;
            }
            // Has to be an ASSERT, since the next lines index calls[0].
            ASSERT_EQ(1u, source.calls.size()) << strName << " level " << bLevel;
            EXPECT_EQ(expected, source.calls[0].provider) << strName << " level " << bLevel;
            EXPECT_EQ(strName, source.calls[0].name);
        }
    }
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

TEST_F(PlaceholderDispatchTest, ProvidersGetTheRecordOfTheirContext) {
    AddVendor("山田設備");
    doc.m_strVendorName = "山田設備";
    // Only the address of this variable matters: it must arrive at the remittance provider
    // unchanged.
    int transfer = 0;
    doc.m_pTransferData = &transfer;
    // The level decides which record is passed, even where the provider stays the same: 家主の氏名 gets
    // the customer's owner at level 0 and the building's owner at level 1. 管理の物件数 gets the
    // building even at level 0.
    struct Case {
        const char* name;
        BYTE level;
        const void* context;
    } cases[] = {
        {"賃借人の氏名", 0, &cust},           {"物件の名称", 0, &cust},
        {"物件の名称", 1, &building},         {"家主の氏名", 0, &cust.m_owner},
        {"家主の氏名", 1, &building.m_owner}, {"明細表の請求のタイプ１", 0, &cust},
        {"明細表の支払総括", 1, &building},   {"管理の物件数", 0, &building},
        {"振込の指定日", 0, &transfer},
    };
    for (const Case& c : cases) {
        source.calls.clear();
        doc.m_bBuildingLevel = c.level;
        CString strValue;
        doc.GetPlaceholderValue(c.name, strValue, &cust, &building);
        ASSERT_EQ(1u, source.calls.size()) << c.name;
        EXPECT_EQ(c.context, source.calls[0].context) << c.name;
    }
    source.calls.clear();
    CString strValue;
    // The vendor comes from the stored list, not from the customer or building, so both can be
    // null here.
    doc.GetPlaceholderValue("業者の名称", strValue, nullptr, nullptr);
    ASSERT_EQ(1u, source.calls.size());
    // The test has no address of its own to compare with, so it checks the vendor's name. It reads
    // the record after the lookup has returned, so the record must outlive that call.
    const COutSource* pVendor = static_cast<const COutSource*>(source.calls[0].context);
    ASSERT_NE(nullptr, pVendor);
    EXPECT_EQ(CString("山田設備"), pVendor->m_strName);
}

TEST_F(PlaceholderDispatchTest, InlineNamesComeFromTheBuildingAtEitherLevel) {
    struct Case {
        const char* name;
        const char* value;
        const char* withoutBuilding;
    } cases[] = {
        {"物件の階数", "5", ""},
        {"物件の全戸数", "24戸", ""},
        {"物件の小学校区", "第一小", ""},
        {"物件の中学校区", "第二中", ""},
    };
    for (BYTE level : {0, 1}) {
        doc.m_bBuildingLevel = level;
        for (const Case& c : cases) {
            CString strValue;
            EXPECT_EQ(1, doc.GetPlaceholderValue(c.name, strValue, &cust, &building));
            EXPECT_EQ(CString(c.value), strValue) << c.name;
            // strValue still holds the previous answer here, so an empty result shows that the
            // lookup clears it. Without a building the name still counts as answered.
            EXPECT_EQ(1, doc.GetPlaceholderValue(c.name, strValue, nullptr, nullptr));
            EXPECT_EQ(CString(c.withoutBuilding), strValue) << c.name;
        }
    }
    // With no rooms left the number is dropped and only the unit remains: "戸", not "0戸".
    for (INT_PTR i = 0; i < building.m_arrRooms.GetSize(); ++i)
        delete building.m_arrRooms[i];
    building.m_arrRooms.RemoveAll();
    CString strValue;
    doc.GetPlaceholderValue("物件の全戸数", strValue, &cust, &building);
    EXPECT_EQ(CString("戸"), strValue);
    EXPECT_TRUE(source.calls.empty());
}

TEST_F(PlaceholderDispatchTest, TotalsOutsideBuildingLevelGiveOnlyTheMonth) {
    doc.m_bBuildingLevel = 0;
    CString strValue;
    EXPECT_EQ(1, doc.GetPlaceholderValue("集計の年月", strValue, &cust, &building));
    // The bill month is June 2025. Neither the year 2025 nor the day 1 contains a 6, so a 6 in the
    // text can only stand for the month; the exact format is left open.
    EXPECT_NE(-1, strValue.Find("6"));
    // Without records the month is empty but still counts as answered, unlike the other total
    // below, which returns 0.
    EXPECT_EQ(1, doc.GetPlaceholderValue("集計の年月", strValue, nullptr, nullptr));
    EXPECT_EQ(CString(), strValue);
    strValue = "x";
    EXPECT_EQ(0, doc.GetPlaceholderValue("集計の管理手数料", strValue, &cust, &building));
    EXPECT_EQ(CString(), strValue);
    EXPECT_TRUE(source.calls.empty());
}

TEST_F(PlaceholderDispatchTest, UnknownNamesAndMissingProvidersGiveNothing) {
    // Starting from "x" shows that a failed lookup empties the value instead of leaving the old
    // text in place.
    CString strValue = "x";
    EXPECT_EQ(0, doc.GetPlaceholderValue("存在しない名前", strValue, &cust, &building));
    EXPECT_EQ(CString(), strValue);
    // The built-in providers know no name.
    doc.SetPlaceholderSource(nullptr);
    for (const char* name : {"賃借人の氏名", "明細表の支払総括", "利用者の商号"}) {
        strValue = "x";
        EXPECT_EQ(0, doc.GetPlaceholderValue(name, strValue, &cust, &building)) << name;
        EXPECT_EQ(CString(), strValue);
    }
}

TEST_F(PlaceholderDispatchTest, AVendorNotInTheListIsReportedForEachName) {
    AddVendor("山田設備");
    doc.m_strVendorName = "もう無い業者";
    for (const char* name : {"業者の名称", "業者の住所"}) {
        CString strValue = "x";
        // A missing vendor still returns 1, with an empty value; the message is what tells the
        // user.
        EXPECT_EQ(1, doc.GetPlaceholderValue(name, strValue, nullptr, nullptr));
        EXPECT_EQ(CString(), strValue);
    }
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    // Two names give two messages, so the report is not held back after the first one.
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(
        CString("業者が登録されていません。補助メニュー・オプション・クレーム処理・作業委託業者"
                "画面で登録してください。"),
        shown[0].text);
    EXPECT_TRUE(source.calls.empty());
}

} // namespace
