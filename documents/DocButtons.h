#pragma once
// Whether a document button can make its documents now. A button is switched on once every
// value its built-in documents are filled with is built: a document made with empty fields
// and reported as made would pretend. Each kind of value below is completed by its own piece
// of work; when it lands, its bit joins GetBuiltDocValues() and its buttons come on without
// a change of theirs.
#include "platform/core/Types.h"

class CWnd;

enum : DWORD {
    // The agency, owners, guarantors, the tenant, the property, its money and contract, and
    // the property's pictures.
    docValuesCore = 0x01,
    // Remittance totals, owner statements and a building's billing tables.
    docValuesStatements = 0x02,
    // Tables over all buildings: payment summary, receipt and payment lists, yearly income.
    docValuesAllBuildings = 0x04,
    // The arrears ledger and the direct-debit values.
    docValuesArrears = 0x08,
    // The management reports (管理 and 収支).
    docValuesReports = 0x10,
    // Complaint, estimate, vendor-payment and bank-transfer values.
    docValuesMaintenance = 0x20,
    // Water readings and charges over a building.
    docValuesWater = 0x40,
};

// The values this build fills documents with.
DWORD GetBuiltDocValues();
// TRUE when every value of dwNeeded is built.
BOOL DocValuesBuilt(DWORD dwNeeded);
// Enables the control of the window exactly when the values it needs are built.
void EnableDocButton(CWnd* pParent, int nID, DWORD dwNeeded);
