#pragma once
// What the invoice run asks of the document generator: the invoice documents of one tenancy
// generated and printed, the user's choice of documents made once for a whole run. The
// application hands in the generator; tests hand in a script.
#include "platform/core/Types.h"

class CBuilding;
class CCust;

class CBillDocuments {
public:
    virtual ~CBillDocuments() = default;
    // Before the first tenancy: the documents chosen for it serve every later one, and the
    // month question is asked anew.
    virtual void BeginRun() {}
    // The invoices of the tenancy, whose m_dateBillMonth is the billing month, generated and
    // printed (the documents are recorded in its history). 1 when every chosen document was
    // printed; 0 when the choice was cancelled or a document failed.
    virtual int PrintInvoices(CBuilding& building, CCust& cust) = 0;
    // After the last tenancy, also when the run stopped early.
    virtual void EndRun() {}
};
