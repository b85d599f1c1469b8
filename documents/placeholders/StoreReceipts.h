#pragma once
// What the tables over every building of the store share: the store, the period (asked when
// the definition set none) and the receipts of the period as the tenancies hold them. The
// walk reads the records as the program has them in memory (a cache given back is read
// again from its files, and given back again once passed): no edit lock is taken and no copy
// goes into "BACKUP", since none of these tables changes a record. Rows are collected in one
// pass and the table sized after.
#include <functional>

#include "model/Date.h"
#include "platform/core/String.h"

class CBuilding;
class CBuildingStore;
class CCust;
class CObvention;
class CReplaceDoc;

// The definition's store, else the program's; NULL when there is none.
CBuildingStore* StatementStore(CReplaceDoc& doc);

// Asks for the period when the definition set none. A cancelled question ends the document
// (CDocumentCancelled): a list of no period would be a list of nothing.
void RequirePeriod(CReplaceDoc& doc);

// Both ends included.
bool InPeriod(const CReplaceDoc& doc, const CDate& date);

// Every tenancy of every building, in store and room order, read through a walk that gives
// back what it read building by building: fn copies what it keeps.
void ForEachStoredTenancy(CBuildingStore* pStore,
                          const std::function<void(CBuilding&, CCust&)>& fn);
// Every receipt of the period, in store, room and list order.
void ForEachReceiptInPeriod(CReplaceDoc& doc,
                            const std::function<void(CBuilding&, CCust&, const CObvention&)>& fn);

// The table model holds at most 32,767 rows: a list longer than that shows its first rows and
// one row "他n件" for the rest, whose amounts still count in every total. The rows shown of n,
// beside nFixed rows of heading and totals.
int ShownListRows(int n, int nFixed);
// "他n件".
CString MoreRowsCaption(int nMore);
