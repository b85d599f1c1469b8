// 管理: the agency's management report — counts and rates over every building of the store,
// its complaints, exchanges and move-outs, the monthly rent summary table, and the upkeep of
// the building in context within the report period. 収支 is answered in IncomeValues.cpp.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "documents/ReplaceDoc.h"
#include "documents/placeholders/ManagementReport.h"
#include "documents/placeholders/PlaceholderValues.h"
#include "documents/placeholders/StatementTables.h"
#include "model/Agency.h"
#include "model/BillMonth.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Maintenance.h"
#include "model/Money.h"
#include "model/TenancyWalk.h"
#include "model/TextFile.h"

namespace {

// The search goes by multibyte characters. A plain byte search could find a match that begins at
// the second byte of a Japanese character.
BOOL Contains(const CString& strText, LPCSTR lpszPart) {
    return _mbsstr(reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(strText)),
                   reinterpret_cast<const unsigned char*>(lpszPart)) != nullptr;
}

// An empty list matches nothing, which is why countBuildings tests for that case itself.
BOOL ContainsAny(const CString& strText, std::initializer_list<LPCSTR> parts) {
    for (LPCSTR lpszPart : parts)
        if (Contains(strText, lpszPart))
            return TRUE;
    return FALSE;
}

CDate Today() {
    CDate today;
    today.SetToday();
    return today;
}

// Year 0 marks a date that was not entered. The default CDate that MovedOutOn and PlannedMoveOut
// return for "none" is recognised by this test.
BOOL IsEmptyDate(const CDate& date) {
    return date.GetYear() == 0;
}

// A count is written even when there is nothing to count: a blank reads as a gap in the form.
CString CountText(int n) {
    CString s;
    s.Format("%d", n);
    return s;
}

// The move-out entered on a tenancy: once its day has come the tenant has moved out, before
// it the move-out is planned. A tenancy without one has neither date.
BOOL HasMoveOut(const CCust& cust) {
    return cust.IsMoveOutConfirmed() && !IsEmptyDate(cust.m_settlement.m_dateMoveOut);
}

// Today's date already counts as moved out. A move-out dated today is returned here and not by
// PlannedMoveOut; one dated tomorrow is the other way round. An empty date stands for no answer.
CDate MovedOutOn(const CCust& cust) {
    if (HasMoveOut(cust) && !cust.m_settlement.m_dateMoveOut.IsAfter(Today()))
        return cust.m_settlement.m_dateMoveOut;
    return CDate();
}

CDate PlannedMoveOut(const CCust& cust) {
    if (HasMoveOut(cust) && cust.m_settlement.m_dateMoveOut.IsAfter(Today()))
        return cust.m_settlement.m_dateMoveOut;
    return CDate();
}

// Under contract and not gone yet: the move-out day itself still counts the room as let.
BOOL IsOccupied(const CCust& cust) {
    // On the move-out day the tenancy is therefore still occupied here, although MovedOutOn
    // already reports it as gone. The two counts overlap on that one day.
    return cust.m_bContracted &&
           !(HasMoveOut(cust) && cust.m_settlement.m_dateMoveOut.IsBefore(Today()));
}

// Looks for these words anywhere in the kind, so longer descriptions match too. A blank kind is
// not residential and stays out of the occupancy rate.
BOOL IsResidential(const CCust& cust) {
    return ContainsAny(cust.m_res.m_strPropertyKind,
                       {"アパート", "マンション", "貸家", "住居", "一軒"});
}

// The report period, asked for once when the definition set none.
struct CTerm {
    CDate from, to;
    // The empty test matters because callers pass the results of MovedOutOn and PlannedMoveOut
    // unchecked, and most tenancies may have neither date.
    BOOL Holds(const CDate& date) const {
        return !IsEmptyDate(date) && IsWithinTerm(date, from, to);
    }
    // Records entered without their date count whatever the period.
    BOOL HoldsOrUndated(const CDate& date) const { return IsEmptyDate(date) || Holds(date); }
};

// The period is read only after EnsureTermSelected has run; read earlier, it could still be unset.
// Values that need a period should get it here, once, before they start walking.
CTerm TermOf(CReplaceDoc& doc) {
    EnsureTermSelected(doc);
    return {doc.m_script.m_dateFrom, doc.m_script.m_dateTo};
}

CString YearMonth(const CDate& date) {
    CString s;
    s.Format("%d年%d月", date.GetYear(), date.GetMonth());
    return s;
}

// Complaints of every building received within the period or without a date.
std::vector<const CCleme*> ComplaintsOf(CReplaceDoc& doc, const CTerm& term) {
    std::vector<const CCleme*> list;
    ForEachReportBuilding(doc, [&](CBuilding& building) {
        const CClemeArray& arr = building.m_maintenance.m_arrCleme;
        for (INT_PTR i = 0; i < arr.GetSize(); ++i)
            if (arr[i] && term.HoldsOrUndated(arr[i]->m_dateReceived))
                list.push_back(arr[i]);
    });
    return list;
}

// Every complaint figure is counted from the same list, so the figures agree with one another. The
// condition is a plain function pointer: a lambda passed here cannot capture anything.
int CountComplaints(CReplaceDoc& doc, BOOL (*keep)(const CCleme&)) {
    const CTerm term = TermOf(doc);
    int n = 0;
    for (const CCleme* p : ComplaintsOf(doc, term))
        n += keep(*p) ? 1 : 0;
    return n;
}

// Exchanges of every building, each with the building it belongs to.
std::vector<std::pair<const CBuilding*, const CChange*>> ExchangesOf(CReplaceDoc& doc,
                                                                     const CTerm& term) {
    // The building is kept beside the job because ExchangeDetails takes the building name from it.
    std::vector<std::pair<const CBuilding*, const CChange*>> list;
    ForEachReportBuilding(doc, [&](CBuilding& building) {
        const CChangeArray& arr = building.m_maintenance.m_arrChange;
        for (INT_PTR i = 0; i < arr.GetSize(); ++i)
            if (arr[i] && term.HoldsOrUndated(arr[i]->m_dateChanged))
                list.emplace_back(&building, arr[i]);
    });
    return list;
}

// Collects over all buildings first and sorts afterwards, since the walk goes building by building
// and not by date.
CString MoveOutDetails(CReplaceDoc& doc) {
    const CTerm term = TermOf(doc);
    struct Entry {
        CDate date;
        CString text;
    };
    std::vector<Entry> entries;
    ForEachReportBuildingWithTenancies(doc, [&](CBuilding& building) {
        ForEachReportTenancy(building, [&](CCust& cust) {
            const CDate date = MovedOutOn(cust);
            // Parking spaces are left out of this list. The kind is searched for the shorter "駐車",
            // so other wordings than "駐車場" are caught as well.
            if (IsEmptyDate(date) || !term.Holds(date) ||
                Contains(cust.m_res.m_strPropertyKind, "駐車"))
                return;
            // The text is put together now, while the tenancy is in memory; a pointer to it would
            // not outlast the walk.
            entries.push_back({date, cust.m_res.m_strBuildingName + cust.m_res.m_strRoomNo + "(" +
                                         FormatMonthDay(date, FALSE) + ")"});
        });
    });
    // A stable sort keeps move-outs of the same day in the order of the store.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.date.IsBefore(b.date); });
    CString strValue;
    // Two entries share a line: the 1st, 3rd and so on are followed by a tab, the others by a line
    // break. Three entries give two on the first line and one on the second.
    for (size_t i = 0; i < entries.size(); ++i)
        strValue += entries[i].text + (i % 2 == 0 ? "\t" : "\r\n");
    return strValue;
}

// Takes the complaints without a vendor and gathers them under their subject, one line for each
// subject in the order in which it first turns up.
CString InHouseComplaintDetails(CReplaceDoc& doc) {
    const CTerm term = TermOf(doc);
    struct Group {
        CString content;
        int n = 0;
        CString details;
    };
    std::vector<Group> groups;
    for (const CCleme* p : ComplaintsOf(doc, term)) {
        if (!p->m_strVendor.IsEmpty())
            continue;
        // Subjects are compared in full, so two spellings of the same matter make two groups.
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const Group& g) { return g.content == p->m_strSubject; });
        if (it == groups.end()) {
            // Adding to the vector may move its elements and make the old iterator invalid, so it
            // is taken anew afterwards.
            groups.push_back(Group{p->m_strSubject, 0, ""});
            it = groups.end() - 1;
        }
        // The old count decides on the separator and is then raised. The first entry sees 0 and
        // gets none, the second sees 1 and gets one, and after the last entry n is the number
        // printed.
        if (it->n++ > 0)
            it->details += "，";
        it->details += p->m_strBuildingName + p->m_strRoomNo;
        if (!p->m_strTenantName.IsEmpty())
            it->details += ":" + p->m_strTenantName;
    }
    CString strValue, line;
    for (const Group& g : groups) {
        line.Format("%s：%d件（%s）\r\n", static_cast<LPCSTR>(g.content), g.n,
                    static_cast<LPCSTR>(g.details));
        strValue += line;
    }
    return strValue;
}

// The other half of the complaints, those with a vendor. They are not grouped: each has a line of
// its own ending in the vendor's name.
CString VendorComplaintDetails(CReplaceDoc& doc) {
    const CTerm term = TermOf(doc);
    CString strValue;
    for (const CCleme* p : ComplaintsOf(doc, term))
        if (!p->m_strVendor.IsEmpty())
            strValue += p->m_strBuildingName + "(" + p->m_strRoomNo + ")：" + p->m_strSubject +
                        p->m_strDetail + p->m_strProgress + "【" + p->m_strVendor + "】\r\n";
    return strValue;
}

// Exchanges of common-area lamps are only counted and appear as one line at the top; the other
// jobs follow with a line each.
CString ExchangeDetails(CReplaceDoc& doc) {
    const CTerm term = TermOf(doc);
    int nLamps = 0;
    CString strLines;
    for (const auto& entry : ExchangesOf(doc, term)) {
        const CChange& job = *entry.second;
        if (Contains(job.m_strItem, "共用灯")) {
            ++nLamps;
            continue;
        }
        strLines += entry.first->m_res.m_strBuildingName + job.m_strRoomNo + "：" + job.m_strItem +
                    "(" + YearMonth(job.m_dateReceived) + ")";
        if (!job.m_strVendor.IsEmpty())
            strLines += "【" + job.m_strVendor + "】";
        strLines += "\r\n";
    }
    // Without lamps this stays empty and the text begins with the first ordinary job.
    CString strValue;
    if (nLamps > 0)
        strValue.Format("共用灯取り替え　%d件\r\n", nLamps);
    return strValue + strLines;
}

// The context building's move-outs and planned move-outs of the period; empty when neither.
CString MoveOutsOf(CBuilding& building, const CTerm& term) {
    CString strGone, strPlanned;
    // One pass: the building's tenancies are read once when they were given back.
    ForEachReportTenancy(building, [&](CCust& cust) {
        // A tenancy can enter only one of the two lists, because today's date divides them.
        // Planned move-outs appear only when the period reaches beyond today.
        if (term.Holds(MovedOutOn(cust)))
            strGone += cust.m_res.m_strRoomNo + "号室 " + cust.m_strName + "\r\n　　　　";
        if (term.Holds(PlannedMoveOut(cust)))
            strPlanned += cust.m_res.m_strRoomNo + "号室 " + cust.m_strName + "\r\n　　　　　　　";
    });
    CString strValue;
    // The wide spaces added after each name are as many as the label has characters, four here and
    // seven for the planned ones, so that the next name stands under the first.
    if (!strGone.IsEmpty())
        strValue = "退去者：" + strGone;
    if (!strPlanned.IsEmpty())
        strValue += "退去者予定者：" + strPlanned;
    return strValue;
}

// Goes through the list twice: first the cleanings done in the period, then those coming up,
// whatever the period is.
CString CleaningOf(CBuilding& building, const CTerm& term) {
    const CCleaningArray& arr = building.m_maintenance.m_arrCleaning;
    CString strValue;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        const CCleaning& job = *arr[i];
        // A cleaning without a date is left out here, since Holds rejects empty dates.
        if (!term.Holds(job.m_dateCleaning))
            continue;
        strValue += CString(FormatDateText(job.m_dateCleaning, FALSE)) + " " + job.m_strPlace;
        if (!job.m_strDescription.IsEmpty())
            strValue += "：" + job.m_strDescription;
        if (!job.m_strCleaner.IsEmpty())
            strValue += "(" + job.m_strCleaner + ")";
        if (job.m_bNextPlanned)
            strValue += CString("次回清掃予定　") + FormatDateText(job.m_dateNext, FALSE) + "頃";
        strValue += "\r\n";
    }
    // The announcements look ahead from the day the document is made: the window runs from today
    // to the same point next month, both days included.
    const CDate today = Today();
    CDate monthOn = today;
    monthOn.NextMonth();
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        const CCleaning& job = *arr[i];
        // This pass does not ask whether the job was listed above, so one cleaning can give its
        // next date there and be announced again here.
        if (job.m_bNextPlanned && IsWithinTerm(job.m_dateNext, today, monthOn))
            strValue += CString(FormatDateText(job.m_dateNext, FALSE)) + "頃に" + job.m_strPlace +
                        "の清掃を予定しています。\r\n";
    }
    return strValue;
}

// The exchanges done within the period, then those planned within a month from today.
CString ExchangesOfBuilding(CBuilding& building, const CTerm& term) {
    const CChangeArray& arr = building.m_maintenance.m_arrChange;
    CString strValue;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        const CChange& job = *arr[i];
        // Stricter than ExchangesOf, which also takes jobs without an exchange date; here they are
        // passed over.
        if (!term.Holds(job.m_dateChanged))
            continue;
        strValue += CString(FormatDateText(job.m_dateReceived, FALSE)) + ", " + job.m_strItem +
                    " " + job.m_strDescription;
        if (!job.m_strInCharge.IsEmpty())
            strValue += "(" + job.m_strInCharge + ")";
        if (job.m_bNextPlanned)
            strValue += CString("次回交換予定　") + FormatDateText(job.m_dateNext, FALSE) + "頃";
        strValue += "\r\n";
    }
    const CDate today = Today();
    CDate monthOn = today;
    monthOn.NextMonth();
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        const CChange& job = *arr[i];
        // Tested on the next date alone: a job done long before the period is still announced when
        // its next exchange falls due within the window.
        if (job.m_bNextPlanned && IsWithinTerm(job.m_dateNext, today, monthOn))
            strValue += CString(FormatDateText(job.m_dateNext, FALSE)) + "頃に" + job.m_strItem +
                        "の交換を予定しています。\r\n";
    }
    return strValue;
}

// The complaints of the context building received within the period: the numbered list, and
// what was found on site and what was done, each led by the complaint's number.
struct CComplaintParts {
    CString list, site, handling;
};

// The three texts are built in one pass so that a complaint carries the same number in each. A
// caller that wants only one part still runs the whole pass, and its numbers match those of the
// other parts.
CComplaintParts ComplaintsOfBuilding(CBuilding& building, const CTerm& term) {
    CComplaintParts parts;
    const CClemeArray& arr = building.m_maintenance.m_arrCleme;
    int n = 1;
    for (INT_PTR i = 0; i < arr.GetSize(); ++i) {
        const CCleme& c = *arr[i];
        if (!term.Holds(c.m_dateReceived))
            continue;
        // The number advances only for complaints within the period, so the list runs on without
        // gaps.
        const CString strNo = GetCircledNumber(n++);
        parts.list += strNo + FormatDateText(c.m_dateReceived, FALSE) + "，" + c.m_strRoomNo +
                      "号室：" + c.m_strSubject + c.m_strDetail + "\r\n";
        CString strSite, strHandling;
        // The state decides where the progress text belongs. While a complaint is open it
        // describes the site; from the site check on, the site has a field of its own and the
        // progress tells of the handling.
        switch (c.m_nState) {
        case CCleme::stateOpen:
            strSite = c.m_strProgress;
            break;
        case CCleme::stateSiteChecked:
            strSite = c.m_strSiteState;
            strHandling = c.m_strProgress;
            break;
        case CCleme::stateVendorAsked:
            strSite = c.m_strSiteState;
            // The vendor is named only behind a progress text. With none entered, the complaint
            // has no line under handling, even if a vendor is known.
            if (!c.m_strProgress.IsEmpty()) {
                strHandling = c.m_strProgress;
                if (!c.m_strVendor.IsEmpty())
                    strHandling += c.m_strVendor + "に作業委託";
            }
            break;
        case CCleme::stateDone:
            strSite = c.m_strSiteState;
            // Never empty, because the closing words are added in any case; a finished complaint
            // thus always appears under handling.
            strHandling = c.m_strProgress + FormatDateText(c.m_dateDone, FALSE) + "に処理完了";
            if (!c.m_strVendor.IsEmpty())
                strHandling += "(" + c.m_strVendor + ")";
            break;
        }
        // Complaints with nothing to say are skipped but keep their number: if the second of three
        // has no site text, the site part shows the first and third numbers only.
        if (!strSite.IsEmpty())
            parts.site += strNo + strSite + "\r\n";
        if (!strHandling.IsEmpty())
            parts.handling += strNo + strHandling + "\r\n";
    }
    return parts;
}

// Answers the values that concern the building in context. The result says whether the name
// belongs here, not whether there was anything to write, and on FALSE the caller goes on to its
// own names.
BOOL BuildingValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                   CBuilding* pBuilding) {
    static const char* const kNames[] = {
        "管理の退去者",     "管理の清掃",           "管理のクレーム",       "管理の交換",
        "管理の文句の内容", "管理の文句の現場状況", "管理の文句の処理状況", "管理の文句のその他"};
    if (std::find_if(std::begin(kNames), std::end(kNames),
                     [&](const char* p) { return strName == p; }) == std::end(kNames))
        return FALSE;
    // The name is known but there is no building to report on, so the value stays empty. This
    // comes before TermOf, so that nobody is asked for a period in vain.
    if (!pBuilding)
        return TRUE;
    const CTerm term = TermOf(doc);
    CBuilding& b = *pBuilding;
    if (strName == "管理の退去者") {
        strValue = MoveOutsOf(b, term);
        // Move-outs and exchanges say so when there is nothing to report; a cleaning value with no
        // entries stays empty.
        if (strValue.IsEmpty())
            strValue = "特に無し";
    } else if (strName == "管理の清掃") {
        strValue = CleaningOf(b, term);
    } else if (strName == "管理のクレーム") {
        const CComplaintParts parts = ComplaintsOfBuilding(b, term);
        // Both headings are printed even when nothing stands under them.
        strValue = parts.list + "【現場状況】" + parts.site + "【処理状況】" + parts.handling;
    } else if (strName == "管理の交換") {
        strValue = ExchangesOfBuilding(b, term);
        if (strValue.IsEmpty())
            strValue = "特に無し";
    } else if (strName == "管理の文句の内容") {
        strValue = ComplaintsOfBuilding(b, term).list;
    } else if (strName == "管理の文句の現場状況") {
        strValue = ComplaintsOfBuilding(b, term).site;
    } else if (strName == "管理の文句の処理状況") {
        strValue = ComplaintsOfBuilding(b, term).handling;
    } else {
        // Reached by the one name in kNames that has no branch above. A name added to the table
        // without a branch would end up here too.
        strValue = ExchangesOfBuilding(b, term) + MoveOutsOf(b, term);
    }
    return TRUE;
}

} // namespace

// Part / whole in per cent to one decimal place, as a rate is read ("88.9"); empty when there
// is no whole to divide by. Worked in whole tenths so that halves round up alike everywhere.
CString ManagementRateText(long long nPart, long long nWhole) {
    CString s;
    // A part of 0 is not caught here and gives "0.0", which differs from the empty text for no
    // whole.
    if (nWhole <= 0 || nPart < 0)
        return s;
    // Adding nWhole before dividing by twice nWhole rounds halves up. For 8 of 9 this is 16009 /
    // 18 = 889, so "88.9"; for 1 of 16, exactly 6.25 per cent, it is 2016 / 32 = 63, so "6.3".
    const long long nTenths = (nPart * 2000 + nWhole) / (2 * nWhole);
    s.Format("%lld.%lld", nTenths / 10, nTenths % 10);
    return s;
}

// The result may be null when the definition names no store and there is no agency; callers must
// test it.
CBuildingStore* ManagementStoreOf(CReplaceDoc& doc) {
    if (doc.m_script.m_pStore)
        return doc.m_script.m_pStore;
    CAgency* pAgency = GetAgency();
    return pAgency ? pAgency->GetBuildingStore() : nullptr;
}

// Without a store fn is not called at all, so counts come out as 0 and lists as empty. Empty slots
// in the array are passed over.
void ForEachReportBuilding(CReplaceDoc& doc, const std::function<void(CBuilding&)>& fn) {
    CBuildingStore* pStore = ManagementStoreOf(doc);
    if (!pStore)
        return;
    for (INT_PTR b = 0; b < pStore->m_arrBuildings.GetSize(); ++b)
        if (CBuilding* pBuilding = pStore->m_arrBuildings[b])
            fn(*pBuilding);
}

// Use this one when fn goes through tenancies. ForEachReportTenancy inside it then works on what
// this walk has already read.
void ForEachReportBuildingWithTenancies(CReplaceDoc& doc,
                                        const std::function<void(CBuilding&)>& fn) {
    if (CBuildingStore* pStore = ManagementStoreOf(doc))
        ForEachBuildingThroughWalk(pStore->m_arrBuildings, CTenancyWalk::readGivenBack, fn);
}

void ForEachReportTenancy(CBuilding& building, const std::function<void(CCust&)>& fn) {
    // A building passed over by a walk of its own, or out of memory, reads what it gave back
    // and gives it back again once done; one held stays held.
    CTenancyWalk reads(building, CTenancyWalk::readGivenBack);
    // The walk covers this one building, hence index 0. The reads object has to stay alive until
    // the loop is over, as the records it read are only on loan.
    reads.Load(0);
    for (INT_PTR t = 0; t < building.m_arrTenants.GetSize(); ++t)
        if (CCust* pCust = building.m_arrTenants[t])
            fn(*pCust);
}

BOOL IsWithinTerm(const CDate& date, const CDate& from, const CDate& to) {
    return !date.IsBefore(from) && !date.IsAfter(to);
}

// Entry point for the 管理 names. They are tried in a fixed order: the rent table, the building
// values, then the figures over the whole store. The rent table passes on its renderer's return
// value; the other paths return 1.
int CPlaceholderValues::GetManagementValue(CReplaceDoc& doc, const CString& strName,
                                           CString& strValue, CBuilding* pBuilding) {
    strValue.Empty();
    if (strName == "管理の家賃明細") {
        // The renderer takes the period from the script without asking for it, so it has to be
        // chosen first.
        EnsureTermSelected(doc);
        return RenderMonthlyRentTable(doc, strValue);
    }
    if (BuildingValue(doc, strName, strValue, pBuilding))
        return 1;

    // An empty list of kinds counts every building. A building whose kind holds two of the words
    // is still counted once.
    auto countBuildings = [&](std::initializer_list<LPCSTR> kinds) {
        int n = 0;
        ForEachReportBuilding(doc, [&](CBuilding& building) {
            n += kinds.size() == 0 || ContainsAny(building.m_res.m_strPropertyKind, kinds) ? 1 : 0;
        });
        return n;
    };
    // Each call walks the whole store, so a value that needs two counts should make one walk of
    // its own, as the occupancy rate does.
    auto countTenancies = [&](const std::function<BOOL(const CCust&)>& keep) {
        int n = 0;
        ForEachReportBuildingWithTenancies(doc, [&](CBuilding& building) {
            ForEachReportTenancy(building, [&](CCust& cust) { n += keep(cust) ? 1 : 0; });
        });
        return n;
    };

    if (strName == "管理の物件数") {
        strValue = CountText(countBuildings({}));
    } else if (strName == "管理のアパート数") {
        strValue = CountText(countBuildings({"アパート", "マンション"}));
    } else if (strName == "管理の住居入居率") {
        // Both counts in one walk: each is a read of the whole register when it was given back.
        int nHomes = 0, nLet = 0;
        ForEachReportBuildingWithTenancies(doc, [&](CBuilding& building) {
            ForEachReportTenancy(building, [&](CCust& cust) {
                if (!IsResidential(cust))
                    return;
                ++nHomes;
                nLet += IsOccupied(cust) ? 1 : 0;
            });
        });
        // Without any residential tenancy the rate is left empty rather than written as 0.
        strValue = ManagementRateText(nLet, nHomes);
    } else if (strName == "管理の徴収率") {
        // The collection rate covers the last full calendar year, whatever the report period,
        // which is why no period is asked for.
        const int nYear = Today().GetYear() - 1;
        long long nBilled = 0, nCollected = 0;
        ForEachReportBuildingWithTenancies(doc, [&](CBuilding& building) {
            ForEachReportTenancy(building, [&](CCust& cust) {
                for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
                    const CBillMonth& bill = *cust.m_arrBills[i];
                    if (bill.m_dateMonth.GetYear() != nYear)
                        continue;
                    const int nAmount = bill.GetTotal(CBillMonth::totalWithoutArrearsAndFees);
                    nBilled += nAmount;
                    // A bill counts in full or not at all, by its paid flag. Of twelve bills of
                    // 50000 with eleven paid, 550000 of 600000 gives "91.7".
                    if (bill.m_nState & CBillMonth::statePaid)
                        nCollected += nAmount;
                }
            });
        });
        strValue = ManagementRateText(nCollected, nBilled);
    } else if (strName == "管理の事務所数") {
        strValue = CountText(countBuildings({"事務所", "店舗"}));
    } else if (strName == "管理の駐車場数") {
        strValue = CountText(countBuildings({"駐車場"}));
    } else if (strName == "管理の家主数") {
        // Owners are told apart by name alone: one with several buildings counts once, and so do
        // two of the same name. Buildings without an owner's name add nothing.
        std::set<std::string> owners;
        ForEachReportBuilding(doc, [&](CBuilding& building) {
            if (!building.m_owner.m_strName.IsEmpty())
                owners.insert(static_cast<LPCSTR>(building.m_owner.m_strName));
        });
        strValue = CountText(static_cast<int>(owners.size()));
    } else if (strName == "管理の入居者数") {
        // Counts the state of today; the report period plays no part.
        strValue = CountText(countTenancies(IsOccupied));
    } else if (strName == "管理の退去件数") {
        // Chosen before the walk begins, so the question for the period does not come up in the
        // middle of reading tenancies.
        const CTerm term = TermOf(doc);
        strValue =
            CountText(countTenancies([&](const CCust& c) { return term.Holds(MovedOutOn(c)); }));
    } else if (strName == "管理の苦情件数") {
        // The condition accepts everything, so this is the total that the in-house and vendor
        // counts below add up to.
        strValue = CountText(CountComplaints(doc, [](const CCleme&) { return TRUE; }));
    } else if (strName == "管理の苦情完了件数") {
        strValue = CountText(CountComplaints(
            doc, [](const CCleme& c) { return BOOL(c.m_nState == CCleme::stateDone); }));
    } else if (strName == "管理の苦情処理件数") {
        // In progress means the two states between open and done, so a complaint in one of the
        // four states falls under just one of these three figures.
        strValue = CountText(CountComplaints(doc, [](const CCleme& c) {
            return BOOL(c.m_nState == CCleme::stateSiteChecked ||
                        c.m_nState == CCleme::stateVendorAsked);
        }));
    } else if (strName == "管理の苦情未着手件数") {
        strValue = CountText(CountComplaints(
            doc, [](const CCleme& c) { return BOOL(c.m_nState == CCleme::stateOpen); }));
    } else if (strName == "管理の苦情社内件数") {
        strValue = CountText(
            CountComplaints(doc, [](const CCleme& c) { return BOOL(c.m_strVendor.IsEmpty()); }));
    } else if (strName == "管理の苦情社外件数") {
        strValue = CountText(
            CountComplaints(doc, [](const CCleme& c) { return BOOL(!c.m_strVendor.IsEmpty()); }));
    } else if (strName == "管理の取替件数") {
        const CTerm term = TermOf(doc);
        strValue = CountText(static_cast<int>(ExchangesOf(doc, term).size()));
    } else if (strName == "管理の締日") {
        // Day 0 is no day chosen, not a count.
        strValue = FormatIntOrEmpty(doc.m_script.m_nSummaryDay, FALSE);
    } else if (strName == "管理の退去明細") {
        strValue = MoveOutDetails(doc);
    } else if (strName == "管理の苦情社内明細") {
        strValue = InHouseComplaintDetails(doc);
    } else if (strName == "管理の苦情社外明細") {
        strValue = VendorComplaintDetails(doc);
    } else if (strName == "管理の取替明細") {
        strValue = ExchangeDetails(doc);
    }
    // A name that matched nothing also ends here, with the value still empty from the start.
    return 1;
}

int CPlaceholderValues::GetIncomeValue(CReplaceDoc& doc, const CString& strName, CString& strValue,
                                       CBuilding* pBuilding) {
    return GetYearlyIncomeValue(doc, strName, strValue, pBuilding);
}
