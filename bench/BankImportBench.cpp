// The import of the full public bank-code list (about 1,200 banks and 30,000 branches,
// written by tests/bank/make_zengin_fixture.js --all into the file TAVELIN_ZENGIN_LIST
// names): the list read alone, and the whole import as the user runs it in the bank list
// (file chosen, question answered, master replaced, grid filled). The dialog is the headless
// model: what the screen adds is not counted.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/BankEntry.h"
#include "app/TavelinApp.h"
#include "platform/core/MessageBox.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/account_ids.h"

namespace {

std::string SourceRoot() {
    std::string file = __FILE__;
    if (!file.empty() && file[0] == '/')
        return file.substr(0, file.rfind("/bench/"));
    return ".";
}

CString ListPath(benchmark::State& state) {
    const char* path = getenv("TAVELIN_ZENGIN_LIST");
    if (!path || !*path || access(path, R_OK) != 0) {
        state.SkipWithError("TAVELIN_ZENGIN_LIST names no bank-code list");
        return CString();
    }
    return ProgramPath(path);
}

void BM_BankImportReadCodeListAlone(benchmark::State& state) {
    const CString path = ListPath(state);
    if (path.IsEmpty())
        return;
    for (auto _ : state) {
        CBankInfo info;
        if (info.ReadCodeList(path) < 1000)
            state.SkipWithError("the list holds too few banks");
    }
}
BENCHMARK(BM_BankImportReadCodeListAlone)->Unit(benchmark::kMillisecond);

void BM_BankImportThroughTheBankList(benchmark::State& state) {
    const CString path = ListPath(state);
    if (path.IsEmpty())
        return;
    AfxGetResources().Clear();
    CString error;
    if (!AfxGetResources().ParseFile(SourceRoot() + "/resources/tavelin/tavelin.rc", &error)) {
        state.SkipWithError("the resources do not parse");
        return;
    }
    char pattern[] = "/tmp/tavelin-bankbench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    theApp.m_strOtherDir = ProgramPath(pattern);
    for (auto _ : state) {
        AfxGetDialogDriver().OnDialog("CFileDialog", [path](CDialog& d) {
            d.SetDlgItemText(IDC_FILE_NAME, path);
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        AfxGetScriptedMessageBox().Answer(IDYES);
        AfxGetDialogDriver().OnDialog(IDD_BANK_ENTRY, [&state](CDialog& dlg) {
            auto& d = static_cast<CBankEntry&>(dlg);
            static_cast<CButton*>(d.GetDlgItem(IDC_BANKENTRY_IMPORT))->Click();
            if (d.m_grid.m_nRows < 1000)
                state.SkipWithError("the list shows too few banks");
            d.EndDialog(IDCANCEL);
        });
        // From the second round on, the master replaced is as large as the list.
        CBankEntry dlg;
        dlg.DoModal();
    }
    theApp.m_bankInfo.RemoveAll();
    AfxGetResources().Clear();
}
BENCHMARK(BM_BankImportThroughTheBankList)->Unit(benchmark::kMillisecond);

} // namespace
