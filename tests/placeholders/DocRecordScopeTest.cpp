// The record a caller's documents are made for is theirs only: once the caller's scope has
// ended (and its dialog deleted the record), a later document with the names of that record
// gets empty values and reads nothing of it. Run under the sanitizers, a read of the dead
// record would end the test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "documents/ReplaceDoc.h"
#include "model/Agency.h"
#include "model/Cleme.h"
#include "model/Demand.h"
#include "tests/placeholders/AgencyPersonFixture.h"
#include "tests/support/TestPrinters.h"

namespace {

using TestSupport::Agency;

TEST(DocRecordScopeTest, NamesOfADeadRecordGiveEmptyValues) {
    struct Case {
        BYTE nKind;
        std::function<CObject*()> make;
        const char* names[2];
    };
    const Case cases[] = {
        {docRecordComplaint, [] { return new CCleme; }, {"クレームの受付日", "クレームの内容"}},
        {docRecordEstimate, [] { return new CDemand; }, {"見積の番号", "見積の宛名"}},
        {docRecordDebitFile, [] { return new CCleme; }, {"振替の銀行名", "振替の支店名"}},
    };
    CAgency& agency = Agency();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names[0]);
        CObject* pRecord = c.make();
        {
            CDocRecordScope scope(&agency, c.nKind, pRecord);
            EXPECT_EQ(pRecord, agency.DocRecordAs<CObject>(c.nKind));
            // Another kind's provider never takes it for its own.
            EXPECT_EQ(nullptr, agency.DocRecordAs<CObject>(docRecordTransferList));
        }
        delete pRecord; // the dialog that owned it is gone
        EXPECT_EQ(nullptr, agency.m_pDocRecord);
        EXPECT_EQ(docRecordNone, agency.m_nDocRecordKind);
        for (const char* name : c.names) {
            CString value = "stale";
            Agency().GetReplaceDoc().GetPlaceholderValue(name, value, nullptr, nullptr);
            EXPECT_EQ(CString(""), value) << name;
        }
    }
}

TEST(DocRecordScopeTest, AnInnerScopeGivesBackTheOuterRecordOnEveryWayOut) {
    CAgency& agency = Agency();
    CCleme outer;
    CDemand inner;
    CDocRecordScope first(&agency, docRecordComplaint, &outer);
    try {
        CDocRecordScope second(&agency, docRecordEstimate, &inner);
        EXPECT_EQ(&inner, agency.DocRecordAs<CDemand>(docRecordEstimate));
        EXPECT_EQ(nullptr, agency.DocRecordAs<CCleme>(docRecordComplaint));
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(&outer, agency.DocRecordAs<CCleme>(docRecordComplaint));
    EXPECT_EQ(nullptr, agency.DocRecordAs<CDemand>(docRecordEstimate));
}

} // namespace
