#include "documents/placeholders/PlaceholderValues.h"

#include "documents/ReplaceDoc.h"

namespace {

// The program's answers until the choosers are built: nothing is chosen.
class CNoValuesUi : public IValuesUi {
public:
    BOOL ChooseManager(const CStringArray& /*arrNames*/, int& nIndex) override {
        nIndex = -1;
        return FALSE;
    }
    BOOL ChooseAccount(int& nIndex) override {
        nIndex = -1;
        return FALSE;
    }
};

} // namespace

IValuesUi& CPlaceholderValues::Ui() {
    static CNoValuesUi s_none;
    return m_pUi ? *m_pUi : s_none;
}

int CPlaceholderValues::PickManager(CReplaceDoc& /*doc*/) {
    return -1;
}

int CPlaceholderValues::PickAccount(CReplaceDoc& /*doc*/) {
    return -1;
}

void CPlaceholderValues::ForgetPicks(CReplaceDoc& doc) {
    doc.m_nChiefIndex = -1;
    doc.m_nAccountIndex = -1;
}

int CPlaceholderValues::GetUserValue(CReplaceDoc& doc, const CString& strName,
                                     CString& strValue) {
    return CPlaceholderSource::GetUserValue(doc, strName, strValue);
}
