#pragma once
// The agency of the tests of the placeholder values: the generator with the program's
// values on it, the toolkit's lists and the bank master.
#include "bank/BankInfo.h"
#include "bank/ManagePayOutSource.h"
#include "documents/placeholders/PlaceholderValues.h"
#include "tests/support/agency/DocumentsAgency.h"

namespace TestSupport {

class CPlaceholdersAgency : public CDocumentsAgency {
public:
    CPlaceholdersAgency() { m_replaceDoc.SetPlaceholderSource(&m_values); }

    CBankInfo& GetBankInfo() override { return m_bankInfo; }
    CManagePayOutSource& GetPayOutSource() override { return m_payOutSource; }

    CPlaceholderValues m_values;
    CBankInfo m_bankInfo;
    CManagePayOutSource m_payOutSource;
};

} // namespace TestSupport
