#pragma once
// The running agency of a test of the floors below the application, in place of the application
// object: the folders and settings of CAgency, the model's shared lists as members, and a
// store of buildings when a test offers one. A test binary whose floors hold the lists of
// higher floors uses one of the agencies built on this one (ToolkitAgency.h and the like),
// named once in its folder's TestAgency.cpp (TAVELIN_TEST_AGENCY): every test of the binary
// then gets a fresh agency of that kind, installed before its fixture is made and removed
// after the fixture is gone. Asking for a list the binary's agency does not hold fails the
// test at once.
#include <functional>

#include "model/Agency.h"
#include "model/BuildingArchive.h"
#include "model/CustArchive.h"
#include "model/FurikomiList.h"
#include "model/InsureList.h"
#include "model/MaintMaster.h"
#include "model/OwnerList.h"

namespace TestSupport {

class CFakeAgency : public CAgency {
public:
    CFakeAgency();
    ~CFakeAgency() override;

    // The store a test offers (NULL: none, as before the program's start-up). The building of
    // a tenancy is the store's building with a room of the tenancy's number; a lock goes
    // through the store as the program's does.
    CBuildingStore* GetBuildingStore() override { return m_pStore; }
    CBuilding* FindBuildingOfCust(const CCust* pCust, BOOL bLock) override;
    void CloseBuildingInAllDocs(CBuilding* pBuilding) override;

    COwnerList& GetOwnerList() override { return m_ownerList; }
    CMaintMaster& GetMaintMaster() override { return m_maintMaster; }
    CInsureList& GetInsureList() override { return m_insureList; }
    CBuildingArchive& GetBuildingArchive() override { return m_buildingArchive; }
    CCustArchive& GetCustArchive() override { return m_custArchive; }
    CFurikomiList& GetFurikomiList() override { return m_furikomiList; }
    CDocCatalog& GetDocCatalog() override { return m_docCatalog; }
    const CStringArray& GetMenuImages() override { return m_arrMenuImages; }

    // The lists of higher floors: a failure here, unless an agency built on this one holds
    // the list.
    CBankInfo& GetBankInfo() override;
    CCalcData& GetCalcData() override;
    CManagePayOutSource& GetPayOutSource() override;
    CPostCodeBook& GetPostCodeBook() override;
    CReplaceDoc& GetReplaceDoc() override;
    int GetDocOutputKind() const override { return m_nDocOutputKind; }
    void LoadDocCatalog(CBuilding* pBuilding, CCust* pCust) override;
    CDocAssignList& GetDocAssignList() override;

    CBuildingStore* m_pStore = nullptr;
    COwnerList m_ownerList;
    CMaintMaster m_maintMaster;
    CInsureList m_insureList;
    CBuildingArchive m_buildingArchive;
    CCustArchive m_custArchive;
    CFurikomiList m_furikomiList;
    CDocCatalog m_docCatalog;            // entries are the test's to delete
    int m_nDocOutputKind = docOutputRtf; // the generator's output kind, without a generator
    CStringArray m_arrMenuImages;        // none: the windows show no picture

private:
    CAgency* m_pBefore;
};

// The agency installed for the test that runs: the fake of a floor below the application,
// or in the tests of the application the application object.
inline CAgency& Agency() {
    return *GetAgency();
}

// The same in the tests of the floors below the application, as the fake it is.
inline CFakeAgency& FakeAgency() {
    return static_cast<CFakeAgency&>(*GetAgency());
}

// Makes every test of the binary run with a fresh agency made by pfnMake.
bool SetTestAgencyFactory(std::function<CFakeAgency*()> pfnMake);

} // namespace TestSupport

// In one source of a test folder: every test of the binary runs with its own TAgency.
#define TAVELIN_TEST_AGENCY(TAgency)                                                               \
    static const bool s_bTestAgencySet =                                                           \
        TestSupport::SetTestAgencyFactory([] { return new TAgency; })
