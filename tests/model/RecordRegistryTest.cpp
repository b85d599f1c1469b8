#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Object.h"

// Every record class is found and created by its name, with schema 1, as dynamic creation
// and the class registry need; the name alone is used, as a reader of class names would.
TEST(RecordRegistryTest, EveryRecordClassIsRegisteredBySchema1) {
    const char* names[] = {
        "CItem",        "CPenaltyFee",   "CBill",     "CBillMonth",  "CObvention", "CCorp",
        "CComaker",     "CRoommate",     "CUpdating", "CSettlement", "CGenItem",   "COldGenRule",
        "CMaintenance", "CCleaning",     "CCleme",    "CChange",     "CDemand",    "CDemandItem",
        "COutSource",   "CPayOutSource", "CLifeLine", "CLifeCorp",   "CRule",      "CReplace",
        "CReplaceItem", "CFurikomiData"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        CRuntimeClass* pClass = CRuntimeClass::FromName(name);
        ASSERT_NE(nullptr, pClass);
        EXPECT_STREQ(name, pClass->m_lpszClassName);
        EXPECT_EQ(1u, pClass->m_wSchema);
        EXPECT_TRUE(pClass->IsDerivedFrom(RUNTIME_CLASS(CObject)));
        std::unique_ptr<CObject> pObject(pClass->CreateObject());
        ASSERT_NE(nullptr, pObject);
        EXPECT_EQ(pClass, pObject->GetRuntimeClass());
    }
}
