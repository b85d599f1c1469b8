#pragma once
// The pieces of the management report (管理) and of the yearly income statement (収支) that
// stand in files of their own: the monthly rent summary over every building, the year table
// of one building, and the walks over the building store both share.
#include <functional>

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CBuilding;
class CBuildingStore;
class CCust;
class CDate;
class CReplaceDoc;

// The buildings the document is made over: the definition's store, else the program's.
CBuildingStore* ManagementStoreOf(CReplaceDoc& doc);
// Part / whole in per cent to one decimal place ("88.9"); empty with nothing to divide by.
CString ManagementRateText(long long nPart, long long nWhole);

// Every loaded building of the store in store order, its tenancies not read.
void ForEachReportBuilding(CReplaceDoc& doc, const std::function<void(CBuilding&)>& fn);
// The same with each building's tenancies in memory, read through a walk that gives back
// what it read as soon as fn is past the building: fn keeps copies, never the records.
void ForEachReportBuildingWithTenancies(CReplaceDoc& doc,
                                        const std::function<void(CBuilding&)>& fn);
// Every tenancy of a building; what had been given back is read for it and given back after.
void ForEachReportTenancy(CBuilding& building, const std::function<void(CCust&)>& fn);
// Not before the first day and not after the last.
BOOL IsWithinTerm(const CDate& date, const CDate& from, const CDate& to);

// "管理の家賃明細" (ManagementRentTable.cpp): the rendered table; 0.
int RenderMonthlyRentTable(CReplaceDoc& doc, CString& strValue);

// 収支 (IncomeValues.cpp): 1 for the period texts, 0 for the table.
int GetYearlyIncomeValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                         CBuilding* pBuilding);
