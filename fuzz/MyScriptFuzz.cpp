// Feeds arbitrary bytes to the directive interpreter as a definition file: the first line
// names the template, every further line is run, "_" continuations read on from the same
// file. The questions are answered in turn with OK and a text, with an index past the
// candidates, and with cancel. Nothing may crash, hang or recurse without bound; every
// fault only shows a message box.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "documents/GenUi.h"
#include "documents/MyScript.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "platform/core/MessageBox.h"

namespace {

class TurnUi : public IGenUi {
public:
    int m_nTurn = 0;
    BOOL Turn() { return ++m_nTurn % 3 != 0; }
    BOOL AskText(const CString&, const CString&, CString& v) override {
        v += "|1,000円";
        return Turn();
    }
    BOOL AskNumber(const CString&, CString& v) override { return Turn(); }
    BOOL AskChoice(const CString&, const CStringArray& arr, int& n) override {
        n = m_nTurn % 2 ? static_cast<int>(arr.GetSize()) - 1 : static_cast<int>(arr.GetSize());
        return Turn();
    }
    BOOL AskSeveral(const CString&, const CString& c, CString& v) override {
        v = c;
        return Turn();
    }
    BOOL AskTerm(CString& from, CString& to) override {
        from = to;
        return Turn();
    }
    BOOL AskDay(const std::vector<int>& days, BOOL, int& nDay) override {
        nDay = days.back();
        return Turn();
    }
    BOOL AskMonth(const CString&, const CString& c, CString& v) override {
        v = c;
        return Turn();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    FILE* pFile = fmemopen(bytes.empty() ? nullptr : &bytes[0], bytes.size(), "r");
    if (!pFile)
        return 0;
    TurnUi ui;
    CBuildingStore store;
    for (const char* day : {"25", "10", "", "45"}) {
        CBuilding* pBuilding = new CBuilding;
        pBuilding->m_res.m_strStatementDay = day;
        pBuilding->m_res.m_strRemitDay = day;
        store.m_arrBuildings.Add(pBuilding);
    }
    CMyScript script;
    script.m_pUi = &ui;
    script.m_pStore = &store;
    script.m_strDefFile = "FUZZ.TXT";
    script.Reset();
    script.m_pFile = pFile;
    // The generator reads whole lines; the interpreter refuses those past its bound.
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t n = getline(&line, &capacity, pFile);
    while ((n = getline(&line, &capacity, pFile)) >= 0) {
        if (n > 0 && line[n - 1] == '\n')
            line[--n] = '\0';
        if (!script.ExecuteLine(line))
            break;
    }
    free(line);
    std::fclose(pFile);
    AfxGetScriptedMessageBox().ClearShown();
    return 0;
}
