#include "tests/support/agency/FakeAgency.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Room.h"

namespace TestSupport {

namespace {

[[noreturn]] void NoList(const char* pszList) {
    // A reference cannot be handed out empty: say which list is missing and stop the binary,
    // rather than let the test read through a null one.
    ADD_FAILURE() << "this test's agency holds no " << pszList;
    std::fprintf(stderr,
                 "the test's agency holds no %s: name an agency that does in the "
                 "folder's TestAgency.cpp\n",
                 pszList);
    std::abort();
}

std::function<CFakeAgency*()>& Factory() {
    static std::function<CFakeAgency*()> make;
    return make;
}

// Installs the binary's agency before each test's fixture is made and removes it after the
// fixture is gone; one more lives from the start of the run for the suites' own set-up.
class AgencyPerTest : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override { m_pRun.reset(Factory()()); }
    void OnTestStart(const ::testing::TestInfo&) override { m_pTest.reset(Factory()()); }
    void OnTestEnd(const ::testing::TestInfo&) override { m_pTest.reset(); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { m_pRun.reset(); }

    std::unique_ptr<CFakeAgency> m_pRun, m_pTest;
};

} // namespace

CFakeAgency::CFakeAgency() : m_pBefore(SetAgency(this)) {}

CFakeAgency::~CFakeAgency() {
    if (GetAgency() == this)
        SetAgency(m_pBefore);
}

CBuilding* CFakeAgency::FindBuildingOfCust(const CCust* pCust, BOOL bLock) {
    if (!m_pStore || !pCust)
        return nullptr;
    for (INT_PTR b = 0; b < m_pStore->m_arrBuildings.GetSize(); ++b) {
        CBuilding* pBuilding = m_pStore->m_arrBuildings[b];
        for (INT_PTR r = 0; r < pBuilding->m_arrRooms.GetSize(); ++r) {
            if (pBuilding->m_arrRooms[r]->m_nCustId == pCust->m_nCustId)
                return bLock ? m_pStore->LockBuilding(b, TRUE, TRUE) : pBuilding;
        }
    }
    return nullptr;
}

void CFakeAgency::CloseBuildingInAllDocs(CBuilding* pBuilding) {
    if (m_pStore)
        m_pStore->UnlockBuilding(pBuilding);
}

CBankInfo& CFakeAgency::GetBankInfo() {
    NoList("bank master (CBankInfo)");
}

CCalcData& CFakeAgency::GetCalcData() {
    NoList("formula store (CCalcData)");
}

CManagePayOutSource& CFakeAgency::GetPayOutSource() {
    NoList("vendor payment book (CManagePayOutSource)");
}

CPostCodeBook& CFakeAgency::GetPostCodeBook() {
    NoList("postal-code dictionary (CPostCodeBook)");
}

CReplaceDoc& CFakeAgency::GetReplaceDoc() {
    NoList("document generator (CReplaceDoc)");
}

void CFakeAgency::LoadDocCatalog(CBuilding*, CCust*) {
    NoList("document assignment list (CDocAssignList)");
}

CDocAssignList& CFakeAgency::GetDocAssignList() {
    NoList("document assignment list (CDocAssignList)");
}

bool SetTestAgencyFactory(std::function<CFakeAgency*()> pfnMake) {
    const bool bFirst = !Factory();
    Factory() = std::move(pfnMake);
    if (bFirst)
        ::testing::UnitTest::GetInstance()->listeners().Append(new AgencyPerTest);
    return true;
}

} // namespace TestSupport
