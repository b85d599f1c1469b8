// Feeds arbitrary bytes to the loaders of the data model's leaf records and of their lists.
// A damaged stream may only raise CArchiveException; nothing may read out of bounds,
// allocate beyond the input, leak or keep an empty slot in a list. A record that loads
// stores an image that loads and stores again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/BillMonth.h"
#include "model/Comaker.h"
#include "model/Demand.h"
#include "model/FurikomiData.h"
#include "model/GenItem.h"
#include "model/Item.h"
#include "model/LifeCorp.h"
#include "model/Maintenance.h"
#include "model/Obvention.h"
#include "model/OutSource.h"
#include "model/OldGenRule.h"
#include "model/PayOutSource.h"
#include "model/PenaltyFee.h"
#include "model/Res.h"
#include "model/RecordList.h"
#include "model/Roommate.h"
#include "model/Rule.h"
#include "model/Settlement.h"
#include "model/Updating.h"
#include "fuzz/driver/RecordImage.h"

namespace {

using namespace FuzzRecord;

// A list of records as the owners keep them: count, then the elements.
template <class TRecord> class CListOf : public CObject {
public:
    ~CListOf() override { DeleteRecords(m_arr); }
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            StoreRecords(ar, m_arr);
        else
            LoadRecords(ar, m_arr);
    }
    CTypedPtrArray<CObArray, TRecord*> m_arr;
};

template <class TRecord> void Run(const std::string& bytes) {
    for (int nBufSize : {16, 4096}) {
        TRecord record;
        if (!LoadFrom(record, bytes, nBufSize))
            continue;
        std::string first = StoreOf(record);
        TRecord again;
        Check(LoadFrom(again, first, nBufSize));
        Check(StoreOf(again) == first);
    }
}

template <class TRecord> void RunList(const std::string& bytes) {
    CListOf<TRecord> list;
    bool bLoaded = LoadFrom(list, bytes, 4096);
    CheckNoEmptySlot(list.m_arr);
    if (bLoaded)
        Run<CListOf<TRecord>>(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Run<CItem>(bytes);
    Run<CPenaltyFee>(bytes);
    Run<CBill>(bytes);
    Run<CBillMonth>(bytes);
    Run<CObvention>(bytes);
    Run<CCorp>(bytes);
    Run<CComaker>(bytes);
    Run<CRoommate>(bytes);
    Run<CUpdating>(bytes);
    Run<CSettlement>(bytes);
    Run<CGenItem>(bytes);
    Run<COldGenRule>(bytes);
    Run<CCleaning>(bytes);
    Run<CCleme>(bytes);
    Run<CChange>(bytes);
    Run<CMaintenance>(bytes);
    Run<CDemandItem>(bytes);
    Run<CDemand>(bytes);
    Run<COutSource>(bytes);
    Run<CPayOutSource>(bytes);
    Run<CFurikomiData>(bytes);
    Run<CRule>(bytes);
    Run<CLifeCorp>(bytes);
    Run<CRes>(bytes);
    RunList<CBillMonth>(bytes);
    RunList<CObvention>(bytes);
    RunList<CFurikomiData>(bytes);
    RunList<CPayOutSource>(bytes);
    RunList<COutSource>(bytes);
    return 0;
}
