// One template of each kind holding every name of the vocabulary, each alone in its paragraph
// (or cell), filled by the generator with the program's values for a fixture tenancy and read
// back by real readers: LibreOffice for the RTF, python-docx and xmllint for the Word document,
// openpyxl and xmllint for the workbook. No name is left as the template had it, the markup the
// tables and pictures put in stays well formed, and the tenancy's own values are there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents/GenUi.h"
#include "documents/PlaceholderWord.h"
#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "platform/core/Codepage.h"
#include "platform/io/File.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/AgencyPersonFixture.h"
#include "tests/placeholders/TakingUi.h"
#include "tests/placeholders/TenantFixture.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using namespace TestSupport::Office;

class WholeVocabularyTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldHook = SetDocumentPauseHook([](DWORD) {});
        CAgency& agency = TestSupport::Agency();
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        agency.m_strTemplateDir = ProgramPath(m_osTemplate);
        agency.m_strDocDir = ProgramPath(m_osDoc);
        agency.m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
        m_pCust = TenantFixture::Make(TenantFixture::Current);
        Doc().SetShell(&m_shell);
        Doc().m_script.m_pUi = &m_ui;
        Doc().m_bBuildingLevel = 0;
        Agency().m_values.SetUi(&m_valuesUi);
        m_valuesUi.answers.assign(2000, 0);
        for (const CString& name : GetPlaceholderNames())
            m_names.push_back(CStringToUtf8(name));
    }
    void TearDown() override {
        Agency().m_values.SetUi(nullptr);
        Doc().m_script.m_pUi = nullptr;
        Doc().SetShell(nullptr);
        SetDocumentPauseHook(m_oldHook);
    }
    static TestSupport::CPlaceholdersAgency& Agency() { return TestSupport::PlaceholdersAgency(); }
    static CReplaceDoc& Doc() { return Agency().m_replaceDoc; }

    void Generate(const char* pszTemplate) {
        Doc().m_strTemplate = pszTemplate;
        Doc().m_script.m_dateFrom = CDate();
        EXPECT_TRUE(Doc().Generate(nullptr, m_pCust.get(), 0));
    }

    // Every name is gone from what the reader shows, the last marker and the tenant are there.
    void ExpectFilled(const std::string& text) {
        ASSERT_NE(std::string::npos, text.find("END")) << text.substr(0, 2000);
        for (const std::string& name : m_names)
            EXPECT_EQ(std::string::npos, text.find(name)) << name << " is left";
        EXPECT_NE(std::string::npos, text.find(CStringToUtf8("山田　太郎")));
    }

    // The XML parts of a package are well formed, as xmllint reads them.
    void ExpectWellFormed(const std::string& osPackage) {
        if (!HaveCommand("xmllint"))
            return;
        const std::string dir = TestSupport::MakeTempSubdir("parts");
        int code = 0;
        std::string log = RunCommand("cd '" + dir + "' && unzip -q -o '" + osPackage +
                                         "' && find . -name '*.xml' -o -name '*.rels' | xargs "
                                         "xmllint --noout",
                                     &code);
        EXPECT_EQ(0, code) << log;
    }

    TestSupport::ScriptedValuesUi m_valuesUi;
    TakingUi m_ui{"令和7年4月1日", "令和7年6月30日", 2025, 6};
    ScriptedDocShell m_shell;
    DocumentPauseHook m_oldHook = nullptr;
    std::string m_osTemplate, m_osDoc;
    std::unique_ptr<CCust> m_pCust;
    std::vector<std::string> m_names;
};

} // namespace

TEST_F(WholeVocabularyTest, RtfReadByLibreOffice) {
    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    CString rtf = CString("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 ") +
                  EscapeRtfText("ＭＳ 明朝") + ";}}\r\n\\pard\\f0 ";
    for (const CString& name : GetPlaceholderNames())
        rtf += CString("\\pard ") + EscapeRtfText(name) + "\\par\r\n";
    rtf += "\\pard END\\par\r\n}\r\n";
    TestSupport::WriteFileBytes(m_osTemplate + "/all.rtf", rtf.str());
    Generate("all.rtf");
    TestSupport::SaveArtifact(m_osDoc + "/all.rtf", "whole-vocabulary");
    ExpectFilled(
        PlainLines(LibreOfficeReading(m_osDoc, "all.rtf", "txt:Text (encoded):UTF8", "txt")));
}

TEST_F(WholeVocabularyTest, WordDocumentReadByPythonDocxAndXmllint) {
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (python3-docx)";
    std::string names;
    for (const std::string& name : m_names)
        names += name + "\n";
    names += "END\n";
    DocxOfLines(names, m_osTemplate + "/all.docx");
    if (HasFailure())
        return;
    Generate("all.docx");
    const std::string out = m_osDoc + "/all.docx";
    TestSupport::SaveArtifact(out, "whole-vocabulary");
    ExpectWellFormed(out);
    const std::string text = DocxBodyText(out);
    if (HasFailure())
        return;
    ExpectFilled(text);
}

TEST_F(WholeVocabularyTest, WorkbookReadByOpenpyxlAndXmllint) {
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (python3-openpyxl)";
    // Each name in column A, a table's name (明細表…) with room below it to grow into.
    std::string names;
    for (const std::string& name : m_names)
        names += name + "\n";
    TestSupport::WriteFileBytes(TestSupport::TempDir() + "/all-names.txt", names);
    TestSupport::WriteFileBytes(TestSupport::TempDir() + "/make-all.py",
                                "import sys, openpyxl\n"
                                "wb = openpyxl.Workbook()\n"
                                "ws = wb.active\n"
                                "r = 1\n"
                                "for line in open(sys.argv[1], encoding='utf-8'):\n"
                                "    ws.cell(row=r, column=1, value=line.rstrip('\\n'))\n"
                                "    r += 40 if line.startswith('\\u660e\\u7d30\\u8868') else 1\n"
                                "ws.cell(row=r + 40, column=1, value='END')\n"
                                "wb.save(sys.argv[2])\n");
    int code = 0;
    std::string log =
        RunCommand("/usr/bin/python3 '" + TestSupport::TempDir() + "/make-all.py' '" +
                       TestSupport::TempDir() + "/all-names.txt' '" + m_osTemplate + "/all.xlsx'",
                   &code);
    ASSERT_EQ(0, code) << log;
    Generate("all.xlsx");
    const std::string out = m_osDoc + "/all.xlsx";
    TestSupport::SaveArtifact(out, "whole-vocabulary");
    ExpectWellFormed(out);
    const std::string text = XlsxCellValues(out);
    if (HasFailure())
        return;
    ExpectFilled(text);
}
