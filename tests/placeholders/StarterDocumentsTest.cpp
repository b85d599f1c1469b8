// Every document the program offers under its buttons, made from the starter set a new
// agency is given, for fixture records through the program's generator and values, and read
// back by LibreOffice: no name of the vocabulary is left in the text, and the record's own
// values are there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/DocCatalog.h"
#include "documents/GenUi.h"
#include "documents/PlaceholderWord.h"
#include "documents/ReplaceDoc.h"
#include "documents/StarterTemplates.h"
#include "documents/WholeFile.h"
#include "model/TextFile.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/AgencyPersonFixture.h"
#include "tests/placeholders/TakingUi.h"
#include "tests/placeholders/TenantFixture.h"
#include "tests/placeholders/TotalsFixture.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using namespace TestSupport::Office;

// Whose document a button makes: a tenancy's, a building's, or one of the whole agency
// (reports, and the lists whose record comes from their own window).
enum Context { kTenancy, kBuilding, kAgency };

Context ContextOf(const CString& strScreen) {
    if (strScreen.Find("一括/差引費用") == 0 || strScreen.Find("一括/収益計算") == 0 ||
        strScreen.Find("一括/水道料金") == 0 || strScreen.Find("建物/") == 0)
        return kBuilding;
    if (strScreen.Find("処理/") == 0 || strScreen.Find("一括/請求および入金処理") == 0)
        return kTenancy;
    return kAgency;
}

bool HasOwnRecord(const CString& strScreen) {
    for (const char* psz : {"クレームの詳細", "請求書または見積書作成", "業者支払予定表",
                            "振込データ一覧", "一括/口座引落"})
        if (strScreen == psz)
            return true;
    return false;
}

class StarterDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldHook = SetDocumentPauseHook([](DWORD) {});
        CAgency& agency = TestSupport::Agency();
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        agency.m_strTemplateDir = ProgramPath(m_osTemplate);
        agency.m_strDocDir = ProgramPath(m_osDoc);
        agency.m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
        ASSERT_EQ(g_nStarterFiles, InstallStarterTemplates(agency.m_strTemplateDir));
        TotalsFixture::SetToday(2026, 2, 3);
        TotalsFixture::MakeStore(m_store);
        TestSupport::FakeAgency().m_pStore = &m_store;
        m_pCust = TenantFixture::Make(TenantFixture::Current);
        Doc().SetShell(&m_shell);
        Doc().m_script.m_pUi = &m_ui;
        Agency().m_values.SetUi(&m_valuesUi);
        AfxGetScriptedMessageBox().ClearShown();
    }
    void TearDown() override {
        Agency().m_values.SetUi(nullptr);
        Doc().m_script.m_pUi = nullptr;
        Doc().SetShell(nullptr);
        Doc().m_bBuildingLevel = 0;
        TestSupport::FakeAgency().m_pStore = nullptr;
        SetDocumentPauseHook(m_oldHook);
    }
    static TestSupport::CPlaceholdersAgency& Agency() { return TestSupport::PlaceholdersAgency(); }
    static CReplaceDoc& Doc() { return Agency().m_replaceDoc; }

    // Makes the built-in document of row i; the file name it was written under.
    std::string Make(int i) {
        const CDefaultDocAssign& row = g_defaultDocAssigns[i];
        const Context context = ContextOf(row.pszScreen);
        CBuilding* pBuilding = context == kBuilding ? m_store.m_arrBuildings[0] : nullptr;
        CCust* pCust = context == kTenancy ? m_pCust.get() : nullptr;
        CReplaceDoc& doc = Doc();
        doc.m_bBuildingLevel = context == kBuilding ? 1 : 0;
        doc.m_script.m_dateFrom = CDate();
        EXPECT_TRUE(doc.LoadDefinition(row.pszDefFile, pBuilding, pCust)) << row.pszDefFile;
        EXPECT_TRUE(doc.Generate(pBuilding, pCust, 0)) << row.pszDefFile;
        // A list whose record its own window hands over says it has none here.
        if (!HasOwnRecord(row.pszScreen))
            for (const auto& shown : AfxGetScriptedMessageBox().GetShown())
                ADD_FAILURE() << row.pszDefFile << ": " << CStringToUtf8(shown.text);
        AfxGetScriptedMessageBox().ClearShown();
        return OsPath(MakeRtfPath(row.pszDefFile));
    }

    TestSupport::ScriptedValuesUi m_valuesUi;
    TakingUi m_ui{"令和7年12月1日", "令和8年1月31日", 2026, 1};
    ScriptedDocShell m_shell;
    DocumentPauseHook m_oldHook = nullptr;
    std::string m_osTemplate, m_osDoc;
    CBuildingStore m_store;
    std::unique_ptr<CCust> m_pCust;
};

} // namespace

TEST_F(StarterDocumentsTest, EveryBuiltInDocumentIsMadeWithEveryNameFilled) {
    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "LibreOffice (libreoffice-writer) is not installed";
    m_valuesUi.answers.assign(200, 0);
    std::vector<std::string> files;
    for (int i = 0; i < g_nDefaultDocAssigns; ++i)
        files.push_back(Make(i));
    // One run of LibreOffice reads them all.
    std::string list;
    for (const std::string& file : files)
        list += " '" + file + "'";
    RunCommand("cd '" + m_osDoc + "' && timeout 600 soffice -env:UserInstallation=file://" +
               TestSupport::TempDir() + "/lo-profile --headless --norestore --convert-to " +
               "'txt:Text (encoded):UTF8' --outdir '" + m_osDoc + "'" + list);
    // And printed: every document gives a PDF.
    RunCommand("cd '" + m_osDoc + "' && timeout 600 soffice -env:UserInstallation=file://" +
               TestSupport::TempDir() + "/lo-profile --headless --norestore --convert-to pdf " +
               "--outdir '" + m_osDoc + "'" + list);
    std::vector<std::string> names;
    for (const CString& name : GetPlaceholderNames())
        names.push_back(CStringToUtf8(name));
    for (int i = 0; i < g_nDefaultDocAssigns; ++i) {
        const CDefaultDocAssign& row = g_defaultDocAssigns[i];
        const std::string& file = files[i];
        const std::string text = PlainLines(
            TestSupport::ReadFileBytes(m_osDoc + "/" + file.substr(0, file.rfind('.')) + ".txt"));
        ASSERT_FALSE(text.empty()) << file;
        EXPECT_EQ(
            0u, TestSupport::ReadFileBytes(m_osDoc + "/" + file.substr(0, file.rfind('.')) + ".pdf")
                    .rfind("%PDF", 0))
            << file;
        for (const std::string& name : names)
            EXPECT_EQ(std::string::npos, text.find(name)) << file << " still says " << name;
        // The record's own values.
        switch (ContextOf(row.pszScreen)) {
        case kTenancy:
            // The flyer is the room's, not the tenant's.
            EXPECT_NE(std::string::npos,
                      text.find(CStringToUtf8(
                          CString(row.pszDocName) == "チラシ画像付" ? "青葉荘" : "山田　太郎")))
                << file << "\n"
                << text;
            break;
        case kBuilding:
            EXPECT_NE(std::string::npos, text.find(CStringToUtf8("グランドメゾン新宿御苑")))
                << file << "\n"
                << text;
            break;
        case kAgency:
            break;
        }
    }
}
