#pragma once
// The agency of the tests of the toolkit and the floors that stand on it without the bank or
// the documents: the fake's lists and the formula store.
#include "tests/support/agency/FakeAgency.h"
#include "toolkit/CalcData.h"

namespace TestSupport {

class CToolkitAgency : public CFakeAgency {
public:
    CCalcData& GetCalcData() override { return m_calcData; }

    CCalcData m_calcData;
};

} // namespace TestSupport
