// Posting a bank's result file of 5,000 successful debits over the data fixture of 1,000
// buildings and 20,000 rooms, beside the plain load of the same folder and the debit run
// that builds the request; and the second reading of a file whose receipts all stand. The folder is written afresh for each run of the program (the
// posting changes it), on the memory file system where there is one, and removed at exit.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/KeshikomiDlg.h"
#include "app/TavelinApp.h"
#include "bank/DebitRun.h"
#include "bank/ResultPoster.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/debit_ids.h"
#include "tests/bank/DebitRunFixtureFolder.h"
#include "tools/fixture/DataFixture.h"

namespace {

const int kRecords = 5000;

struct PostFolder {
    PostFolder() {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        const char* tmp = getenv("TMPDIR");
        if (base == "/tmp" && tmp && *tmp)
            base = tmp;
        root = base + "/tavelin-resultbench-" + std::to_string(getpid());
        const std::string data = root + "/DATA";
        mkdir(root.c_str(), 0700);
        mkdir(data.c_str(), 0700);
        DataFixtureSize size;
        size.nBuildings = 1000;
        size.nTenancies = 20000;
        CString strError;
        if (!WriteDataFixture(ProgramPath(data), size, &strError))
            return;
        theApp.m_strDataDir = ProgramPath(data);
        store.LoadAll();
        for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b)
            store.LockBuilding(b, FALSE, FALSE);
        pFinder.reset(new DebitFolder::CStoreFinder(store));
        nDebtors = DebitFolder::GiveDebitAccounts(store);
        for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b) {
            CBuilding* pBuilding = store.m_arrBuildings[b];
            for (INT_PTR t = 0; t < pBuilding->m_arrTenants.GetSize(); ++t)
                if (pBuilding->m_arrTenants[t] && pBuilding->m_arrTenants[t]->m_res.m_bAutoDebit)
                    debtors.push_back(pBuilding->m_arrTenants[t]);
        }
        account.m_strBankCode = "0005";
        account.m_strBankKana = "ﾐﾂﾋﾞｼ";
        account.m_strBranchCode = "001";
        account.m_strBranchKana = "ﾎﾝﾃﾝ";
        account.m_strAccountType = "普通";
        account.m_strAccountNo = "7654321";
        account.m_strHolderKana = "ﾀﾍﾞﾘﾝﾌﾄﾞｳｻﾝ";
        account.m_strCustomerNo = "1234567890"; // the debit code
        theApp.m_env.m_arrAccounts.Add(new CAccount(account));
        bReady = nDebtors > 0;
    }
    ~PostFolder() {
        pFinder.reset();
        store.RemoveAll();
        std::filesystem::remove_all(root);
    }

    std::string root;
    CBuildingStore store;
    std::unique_ptr<DebitFolder::CStoreFinder> pFinder;
    std::vector<CCust*> debtors;
    CAccount account;
    int nDebtors = 0;
    bool bReady = false;
    int nNextDebtor = 0;
};

PostFolder& Folder() {
    static PostFolder folder;
    return folder;
}

// A result file of the next kRecords debtors, every debit successful.
CString WriteResult(PostFolder& f, int nPart) {
    CFbFile file;
    file.m_bRead = TRUE;
    file.m_header.m_nTypeCode = CFbHeaderRecord::kDirectDebit;
    file.m_header.m_strRequesterCode = f.account.m_strCustomerNo;
    file.m_header.m_strRequesterName = f.account.m_strHolderKana;
    file.m_header.m_strBankCode = "0005";
    file.m_header.m_strBankName = "ﾐﾂﾋﾞｼ";
    file.m_header.m_strBranchCode = "001";
    file.m_header.m_strBranchName = "ﾎﾝﾃﾝ";
    file.m_header.m_nAccountType = 1;
    file.m_header.m_strAccountNumber = "7654321";
    file.m_header.m_date = CDate(2025, 5, 27);
    for (int i = 0; i < kRecords && f.nNextDebtor < static_cast<int>(f.debtors.size()); ++i) {
        const CCust& cust = *f.debtors[static_cast<size_t>(f.nNextDebtor++)];
        CFbDataRecord* p = new CFbDataRecord;
        p->m_strBankCode = "0005";
        p->m_strBankName = "ﾐﾂﾋﾞｼ";
        p->m_strBranchCode = "001";
        p->m_strBranchName = "ﾎﾝﾃﾝ";
        p->m_nAccountType = 1;
        p->m_strAccountNumber = cust.m_account.m_strAccountNo;
        p->m_strName = cust.m_account.m_strHolderKana;
        p->m_nAmount = 50000;
        p->m_strCustomerCode1 = "0000000000";
        p->m_strCustomerCode2 = cust.m_account.m_strCustomerNo;
        file.m_arrRecords.Add(p);
    }
    file.m_trailer.m_nSuccessCount = static_cast<int>(file.m_arrRecords.GetSize());
    CString strPath;
    strPath.Format("%s\\RESULT%d.TXT", (LPCSTR)ProgramPath(f.root), nPart);
    file.Write(strPath, FALSE, 0, kRecords);
    return strPath;
}

void BM_PlainLoad(benchmark::State& state) {
    PostFolder& f = Folder();
    if (!f.bReady) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    int64_t nTenancies = 0;
    for (auto _ : state) {
        CBuildingStore store;
        store.LoadAll();
        nTenancies = 0;
        for (INT_PTR b = 0; b < store.m_arrBuildings.GetSize(); ++b) {
            CBuilding* pBuilding = store.LockBuilding(b, FALSE, FALSE);
            for (INT_PTR t = 0; pBuilding && t < pBuilding->m_arrTenants.GetSize(); ++t)
                nTenancies += pBuilding->m_arrTenants[t] != nullptr;
        }
        benchmark::DoNotOptimize(nTenancies);
    }
    state.counters["tenancies"] = static_cast<double>(nTenancies);
}
BENCHMARK(BM_PlainLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DebitRunBuild(benchmark::State& state) {
    PostFolder& f = Folder();
    if (!f.bReady) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    int64_t nRecords = 0;
    for (auto _ : state) {
        CDebitRun run(f.store, CDate(2025, 5, 1), f.account, theApp.m_env);
        CFbFile file;
        run.Build(file);
        nRecords = file.m_arrRecords.GetSize();
    }
    state.counters["records"] = static_cast<double>(nRecords);
}
BENCHMARK(BM_DebitRunBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each round posts 5,000 debtors not posted before: the reload of every building, the
// match, and per building the lock, each tenancy's lock, receipt and write, the settlement
// and the building's write; then the result file written back.
void BM_Post5000Results(benchmark::State& state) {
    PostFolder& f = Folder();
    if (!f.bReady) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    int nPart = 0;
    int64_t nPosted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CBankResult result;
        const CString strPath = WriteResult(f, ++nPart);
        state.ResumeTiming();
        result.Load(strPath, nullptr);
        CResultPoster poster(f.store, result, FALSE);
        poster.Post();
        nPosted = poster.m_nPosted;
        if (nPosted != kRecords) {
            state.SkipWithError("not every record was posted");
            return;
        }
    }
    state.counters["posted"] = static_cast<double>(nPosted);
}
// One round: each takes minutes while every record lock looks its file names up in the
// whole folder.
BENCHMARK(BM_Post5000Results)->Unit(benchmark::kMillisecond)->Iterations(1);

// 消込実行 again on 5,000 records whose receipts a stopped run entered without writing their
// flags: each is recognised in its tenancy and only flagged, no receipt added.
void BM_PostAgainAfterAStop(benchmark::State& state) {
    PostFolder& f = Folder();
    if (!f.bReady) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    int nPart = 200;
    int64_t nFlagged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const CString strPath = WriteResult(f, ++nPart);
        CBankResult first;
        first.Load(strPath, nullptr);
        std::string unflagged = first.m_bytes;
        CResultPoster(f.store, first, FALSE).Post();
        CFile file;
        if (file.Open(strPath, CFile::modeCreate | CFile::modeWrite)) {
            file.Write(unflagged.data(), static_cast<UINT>(unflagged.size()));
            file.Close();
        }
        state.ResumeTiming();
        CBankResult result;
        result.Load(strPath, nullptr);
        CResultPoster poster(f.store, result, FALSE);
        poster.Post();
        state.PauseTiming();
        nFlagged = 0;
        for (INT_PTR i = 0; i < result.m_pFile->m_arrRecords.GetSize(); ++i)
            nFlagged += result.m_pFile->m_arrRecords[i]->m_strPosted == "D";
        if (poster.m_nPosted != 0 || nFlagged != kRecords) {
            state.SkipWithError("a record was posted twice or left unflagged");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["flagged"] = static_cast<double>(nFlagged);
}
BENCHMARK(BM_PostAgainAfterAStop)->Unit(benchmark::kMillisecond)->Iterations(1);

// A deposit notice of the next kRecords debtors, 50,000 each on 2025-05-27 (令和7), its
// remitters the debtors' holder readings.
CString WriteNotice(PostFolder& f, int nPart) {
    auto sp = [](size_t n) { return std::string(n, ' '); };
    std::string bytes = "1010070501070501070531" + std::string("0005") + "ﾐﾂﾋﾞｼ" + sp(10) + "001" +
                        "ﾎﾝﾃﾝ" + sp(11) + "1" + "7654321" + "ﾀﾍﾞﾘﾝﾌﾄﾞｳｻﾝ" + sp(29) + sp(93) +
                        "\r\n";
    int n = 0;
    for (; n < kRecords && f.nNextDebtor < static_cast<int>(f.debtors.size()); ++n) {
        const CCust& cust = *f.debtors[static_cast<size_t>(f.nNextDebtor++)];
        std::string remitter(cust.m_account.m_strHolderKana);
        remitter.resize(48, ' ');
        char head[30];
        snprintf(head, sizeof head, "2%06d070527070527%010d", n + 1, 50000);
        bytes += head + std::string(20, '0') + remitter + "ﾐｽﾞﾎ" + sp(11) + "ｼﾌﾞﾔ" + sp(11) + " " +
                 sp(20) + sp(52) + "\r\n";
    }
    char trailer[21];
    snprintf(trailer, sizeof trailer, "8%06d%013lld", n, 50000LL * n);
    bytes += trailer + sp(180) + "\r\n9" + sp(199) + "\r\n";
    CString strPath;
    strPath.Format("%s\\NOTICE%d.TXT", (LPCSTR)ProgramPath(f.root), nPart);
    CFile file;
    if (file.Open(strPath, CFile::modeCreate | CFile::modeWrite)) {
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Close();
    }
    return strPath;
}

// A deposit notice of 5,000 transfers read a second time (it keeps no flags on the disk):
// every record's receipt is looked for among the tenancies of its reading, found, and none
// entered again.
void BM_ReadNoticeAgain(benchmark::State& state) {
    PostFolder& f = Folder();
    if (!f.bReady) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    int nPart = 300;
    int64_t nEntered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const CString strPath = WriteNotice(f, ++nPart);
        CBankResult first;
        first.Load(strPath, nullptr);
        CResultPoster once(f.store, first, FALSE);
        once.Post();
        state.ResumeTiming();
        CBankResult result;
        result.Load(strPath, nullptr);
        CResultPoster poster(f.store, result, FALSE);
        poster.Post();
        state.PauseTiming();
        nEntered = poster.m_arrEntered.GetSize();
        if (once.m_nPosted != kRecords || poster.m_nPosted != 0 || nEntered != kRecords) {
            state.SkipWithError("a transfer was entered twice or not found entered");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["entered"] = static_cast<double>(nEntered);
}
BENCHMARK(BM_ReadNoticeAgain)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same posting through the reconciliation window, as the user runs it: the file read
// into its list, 消込実行, both lists filled again and the closing message; it should cost
// little beside the posting itself.
void BM_Post5000ThroughDialog(benchmark::State& state) {
    PostFolder& f = Folder();
    if (!f.bReady) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    std::string file = __FILE__;
    const std::string root = file[0] == '/' ? file.substr(0, file.rfind("/bench/")) : ".";
    AfxGetResources().Clear();
    CString error;
    if (!AfxGetResources().ParseFile(root + "/resources/tavelin/tavelin.rc", &error)) {
        state.SkipWithError("the resources do not parse");
        return;
    }
    int nPart = 100;
    int64_t nRows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const CString strPath = WriteResult(f, ++nPart);
        // Timed from the open window: the file read, posted, the lists filled again.
        AfxGetDialogDriver().OnDialog(IDD_KESHIKOMI, [&](CDialog& dlg) {
            auto& d = static_cast<CKeshikomiDlg&>(dlg);
            state.ResumeTiming();
            d.LoadFile(strPath);
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KESHI_POST, BN_CLICKED),
                          reinterpret_cast<LPARAM>(d.GetDlgItem(IDC_KESHI_POST)->GetSafeHwnd()));
            state.PauseTiming();
            nRows = d.m_listRecords.m_nRows - 1;
            d.EndDialog(IDOK);
        });
        CKeshikomiDlg dlg(&f.store);
        dlg.DoModal();
        state.ResumeTiming();
    }
    if (nRows != kRecords)
        state.SkipWithError("the window did not list every record");
    state.counters["records"] = static_cast<double>(nRows);
    AfxGetResources().Clear();
}
BENCHMARK(BM_Post5000ThroughDialog)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
