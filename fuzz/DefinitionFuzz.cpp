// Runs arbitrary bytes as a definition file, twice through one interpreter as two documents
// in a row, with every question answered by a scripted port (no dialogs): texts come back
// long and half-width, so that full-width conversion, #IN_DOC and the pairs grow too. After
// every line the texts the definition holds must keep within their bounds, so a definition
// that piles up text ends its document early instead of taking the memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "documents/GenUi.h"
#include "documents/MyScript.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "platform/core/MessageBox.h"

namespace {

class ScriptedUi : public IGenUi {
public:
    int m_nTurn = 0;
    // Every fifth question is cancelled.
    BOOL Turn() { return ++m_nTurn % 5 != 0; }
    BOOL AskText(const CString&, const CString&, CString& v) override {
        v = CString('a', 3000) + "[x]";
        return Turn();
    }
    BOOL AskNumber(const CString&, CString& v) override {
        v += "123";
        return Turn();
    }
    BOOL AskChoice(const CString&, const CStringArray& arr, int& n) override {
        n = m_nTurn % static_cast<int>(arr.GetSize() + 1);
        return Turn();
    }
    BOOL AskSeveral(const CString&, const CString& c, CString& v) override {
        v = c + c;
        return Turn();
    }
    BOOL AskTerm(CString& from, CString& to) override {
        to = from;
        return Turn();
    }
    BOOL AskDay(const std::vector<int>& days, BOOL, int& nDay) override {
        nDay = days.front();
        return Turn();
    }
    BOOL AskMonth(const CString&, const CString& c, CString& v) override {
        v = c;
        return Turn();
    }
};

// What the definition holds now, counted as the interpreter bounds it.
LONGLONG HeldBytes(const CMyScript& script) {
    LONGLONG held = script.m_strInDoc.GetLength();
    for (INT_PTR i = 0; i < script.m_arrVariables.GetSize(); ++i)
        held += script.m_arrVariables[i]->m_strValue.GetLength();
    for (INT_PTR i = 0; i < script.m_arrReplaces.GetSize(); ++i)
        held += script.m_arrReplaces[i]->m_strSearch.GetLength() +
                script.m_arrReplaces[i]->m_strReplace.GetLength();
    for (INT_PTR i = 0; i < script.m_arrColors.GetSize(); ++i)
        held += script.m_arrColors[i]->m_strText.GetLength();
    for (INT_PTR i = 0; i < script.m_arrIgnore.GetSize(); ++i)
        held += script.m_arrIgnore[i].GetLength();
    return held;
}

void CheckBounds(const CMyScript& script) {
    if (script.m_strValue.GetLength() > CMyScript::kMaxTextBytes ||
        HeldBytes(script) > CMyScript::kMaxHeldBytes) {
        std::fprintf(stderr, "line %d: a text passed its bound\n", script.m_nLine);
        std::abort();
    }
}

void RunDefinition(CMyScript& script, const std::string& bytes) {
    std::string copy = bytes;
    FILE* pFile = fmemopen(copy.empty() ? nullptr : &copy[0], copy.size(), "r");
    if (!pFile)
        return;
    script.Reset();
    // Each input is a run of its own.
    script.BeginRun();
    script.m_pFile = pFile;
    char* line = nullptr;
    size_t capacity = 0;
    // The first line names the template and is not run.
    ssize_t n = getline(&line, &capacity, pFile);
    while ((n = getline(&line, &capacity, pFile)) >= 0) {
        if (n > 0 && line[n - 1] == '\n')
            line[--n] = '\0';
        const int result = script.ExecuteLine(line);
        CheckBounds(script);
        if (!result)
            break;
    }
    std::free(line);
    std::fclose(pFile);
    script.m_pFile = nullptr;
    script.EndRun();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ScriptedUi ui;
    // Two settlement days, so #CLOSE_DATE and #SEND_DATE ask too.
    CBuildingStore store;
    for (const char* day : {"25", "10"}) {
        CBuilding* pBuilding = new CBuilding;
        pBuilding->m_res.m_strStatementDay = day;
        pBuilding->m_res.m_strRemitDay = day;
        store.m_arrBuildings.Add(pBuilding);
    }
    CMyScript script;
    script.m_pUi = &ui;
    script.m_pStore = &store;
    script.m_strDefFile = "FUZZ.TXT";
    // The second document converts its answers to full width, which may double them.
    for (int fullWidth : {0, 1}) {
        script.m_nFullWidth = fullWidth;
        RunDefinition(script, bytes);
    }
    AfxGetScriptedMessageBox().ClearShown();
    return 0;
}
