// Every tenant value of the vocabulary filled by the generator into an RTF, a Word and an
// Excel template for the current fixture tenancy, and read back by real readers: LibreOffice
// for the RTF, python-docx for the Word document and openpyxl for the workbook. Each line of
// a template is "Knnn:" and one name; the reader must show the value the fixture gives, and
// the three tables with their cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "documents/DocShell.h"
#include "documents/PlaceholderWord.h"
#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "model/MaintMaster.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "tests/placeholders/TenantFixture.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using namespace TestSupport::Office;

using namespace TenantFixture;

std::string U8(const char* pszCp932) {
    return CStringToUtf8(CString(pszCp932));
}

// The desktop: nothing is opened, there is room on the disk.
class QuietShell : public IDocShell {
public:
    int Execute(BOOL, LPCSTR, CString&) override { return 42; }
    int RunMyPrint(LPCSTR) override { return 0; }
    BOOL MoveToRecycleBin(LPCSTR) override { return FALSE; }
    BOOL GetFreeBytes(LPCSTR, ULONGLONG& nFree) override {
        nFree = 1ull << 40;
        return TRUE;
    }
    void Pause(DWORD) override {}
};

void NoPause(DWORD) {}

const char* const kTables[] = {"賃借人の同居人のタイプ１", "賃借人の同居人のタイプ２",
                               "賃借人の入金履歴"};

bool IsTable(const CString& name) {
    for (const char* p : kTables)
        if (name == p)
            return true;
    return false;
}

// The "Knnn:value" lines of a reader's output.
std::map<std::string, std::string> KeyedLines(const std::string& text) {
    std::map<std::string, std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // LibreOffice's text starts with a byte-order mark.
        if (line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // LibreOffice reads a run of blanks in RTF with a six-per-em space before each.
        for (size_t p; (p = line.find("\xE2\x80\x86")) != std::string::npos;)
            line.erase(p, 3);
        if (line.size() >= 5 && line[0] == 'K' && line[4] == ':')
            lines[line.substr(0, 4)] = line.substr(5);
    }
    return lines;
}

std::string Key(size_t i) {
    char sz[8];
    std::snprintf(sz, sizeof sz, "K%03zu", i + 1);
    return sz;
}

class TenantRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldHook = SetDocumentPauseHook(NoPause);
        CAgency& agency = TestSupport::Agency();
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        agency.m_strTemplateDir = Utf8ToCString(m_osTemplate);
        agency.m_strDocDir = Utf8ToCString(m_osDoc);
        agency.m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
        CTypedPtrArray<CObArray, COutSource*> vendors;
        COutSource* pVendor = new COutSource;
        pVendor->m_strName = "青葉保証";
        pVendor->m_strField = "家賃保証";
        pVendor->m_strAddress = "東京都新宿区西新宿1-1";
        vendors.Add(pVendor);
        ASSERT_TRUE(CMaintMaster::WriteOutSources(agency.m_strOtherDir, vendors));
        CMaintMaster::DeleteOutSources(vendors);
        Doc().SetShell(&m_shell);
        m_pCust = Make(Current);
        for (const CString& name : GetPlaceholderNames())
            if (name.Find("賃借人") == 0 && !IsTable(name))
                m_names.push_back(name);
    }
    void TearDown() override {
        Doc().SetShell(nullptr);
        SetDocumentPauseHook(m_oldHook);
    }

    CReplaceDoc& Doc() { return TestSupport::Agency().GetReplaceDoc(); }

    // The document is made without a word to the user.
    void Generate(const char* pszTemplate) {
        Doc().m_strTemplate = pszTemplate;
        EXPECT_TRUE(Doc().Generate(nullptr, m_pCust.get(), 0));
        for (const auto& shown : AfxGetScriptedMessageBox().GetShown())
            ADD_FAILURE() << CStringToUtf8(shown.text);
    }

    // What the fixture gives for each name in the output kind, asked apart from the
    // generation.
    std::vector<std::string> Expected(int nKind) {
        CReplaceDoc& doc = Doc();
        doc.m_nOutputKind = nKind;
        std::vector<std::string> values;
        for (const CString& name : m_names) {
            CString strValue;
            EXPECT_EQ(1, doc.GetPlaceholderValue(name, strValue, m_pCust.get(), nullptr));
            values.push_back(CStringToUtf8(strValue));
        }
        return values;
    }

    // Every name's line reads back as its value, and a few values as the fixture has them.
    void ExpectValues(const std::map<std::string, std::string>& lines, int nKind,
                      const std::string& text) {
        const std::vector<std::string> expected = Expected(nKind);
        ASSERT_EQ(m_names.size(), lines.size()) << text;
        for (size_t i = 0; i < m_names.size(); ++i) {
            auto it = lines.find(Key(i));
            ASSERT_NE(lines.end(), it) << Key(i);
            EXPECT_EQ(expected[i], it->second) << CStringToUtf8(m_names[i]);
        }
        const bool bXlsx = nKind == CReplaceDoc::kXlsx;
        const std::pair<const char*, const char*> spots[] = {
            {"賃借人の氏名", "山田　太郎"},
            {"賃借人の契約期間", "令和6年4月1日から令和8年3月31日まで（2年）"},
            {"賃借人の通知期間", "令和7年4月1日から令和7年9月30日まで"},
            {"賃借人の預り金", bXlsx ? "133000" : "133,000円"},
            {"賃借人の一括支払金", bXlsx ? "2137950" : "2,137,950円"},
            {"賃借人の契約時の月額の項目１の今月分の金額",
             bXlsx ? "25161" : "  25,161〔20日～31日分〕"},
            {"賃借人の保証会社の住所", "東京都新宿区西新宿1-1"},
        };
        for (const auto& [name, value] : spots) {
            size_t i = 0;
            while (i < m_names.size() && m_names[i] != name)
                ++i;
            ASSERT_LT(i, m_names.size()) << U8(name);
            EXPECT_EQ(U8(value), lines.at(Key(i))) << U8(name);
        }
    }

    // The tables' cells come out in this order in the reader's text.
    void ExpectTables(const std::string& text, const char* pszAmount) {
        size_t p = 0;
        for (const char* cell :
             {"氏　名",     "山田　太郎", "34",       "本人", "END1",     "続　柄",     "本人",
              "山田　太郎", "合　計",     "1名",      "END2", "伝票番号", "入金額(円)", "00000100",
              "敷金等",     "現金",       "00000123", "家賃", "振込",     pszAmount,    "END3"}) {
            size_t q = text.find(U8(cell), p);
            EXPECT_NE(std::string::npos, q) << U8(cell) << " after the cell before it\n" << text;
            if (q != std::string::npos)
                p = q;
        }
    }

    QuietShell m_shell;
    DocumentPauseHook m_oldHook = nullptr;
    std::string m_osTemplate, m_osDoc;
    std::unique_ptr<CCust> m_pCust;
    std::vector<CString> m_names;
};

TEST_F(TenantRoundTripTest, RtfReadByLibreOffice) {
    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    CString rtf = CString("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 ") +
                  EscapeRtfText("ＭＳ 明朝") + ";}}\r\n\\pard\\f0 ";
    for (size_t i = 0; i < m_names.size(); ++i)
        rtf += CString(Key(i).c_str()) + ":" + EscapeRtfText(m_names[i]) + "\\par\r\n";
    for (int t = 0; t < 3; ++t) {
        rtf += CString("\\pard ") + EscapeRtfText(kTables[t]) + "\\par\r\n";
        rtf += CString("\\pard END") + CString(std::to_string(t + 1).c_str()) + "\\par\r\n";
    }
    rtf += "}\r\n";
    TestSupport::WriteFileBytes(m_osTemplate + "/tenant.rtf", rtf.str());

    Generate("tenant.rtf");
    TestSupport::SaveArtifact(m_osDoc + "/tenant.rtf", "tenant-values");
    int code = 0;
    std::string log =
        RunCommand("cd '" + m_osDoc + "' && timeout 240 soffice -env:UserInstallation=file://" +
                       TestSupport::TempDir() +
                       "/lo-profile --headless --norestore --convert-to 'txt:Text (encoded):UTF8' "
                       "--outdir '" +
                       m_osDoc + "' tenant.rtf",
                   &code);
    ASSERT_EQ(0, code) << log;
    std::string text = TestSupport::ReadFileBytes(m_osDoc + "/tenant.txt");
    ExpectValues(KeyedLines(text), CReplaceDoc::kRtf, text);
    ExpectTables(text, "74,000");
}

TEST_F(TenantRoundTripTest, WordDocumentReadByPythonDocx) {
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (python3-docx)";
    // One paragraph a name, a table's name alone in its paragraph, then the end marker.
    std::string names;
    for (size_t i = 0; i < m_names.size(); ++i)
        names += Key(i) + ":" + CStringToUtf8(m_names[i]) + "\n";
    for (int t = 0; t < 3; ++t)
        names += U8(kTables[t]) + "\nEND" + std::to_string(t + 1) + "\n";
    DocxOfLines(names, m_osTemplate + "/tenant.docx");
    if (HasFailure())
        return;

    Generate("tenant.docx");
    const std::string out = m_osDoc + "/tenant.docx";
    TestSupport::SaveArtifact(out, "tenant-values");
    // The body in order: paragraphs, and each table cell by cell.
    const std::string text = DocxBodyText(out);
    if (HasFailure())
        return;
    ExpectValues(KeyedLines(text), CReplaceDoc::kDocx, text);
    ExpectTables(text, "74,000");
}

TEST_F(TenantRoundTripTest, WorkbookReadByOpenpyxl) {
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (python3-openpyxl)";
    // openpyxl writes its strings inline; the workbook is saved again by LibreOffice, as a
    // spreadsheet program saves it, with the shared strings that tables are placed by.
    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-calc-nogui)";
    // Key in column A, name in column B; the tables far below, each with room to grow.
    std::string names;
    for (size_t i = 0; i < m_names.size(); ++i)
        names += Key(i) + "\t" + CStringToUtf8(m_names[i]) + "\n";
    TestSupport::WriteFileBytes(TestSupport::TempDir() + "/names.txt", names);
    std::string tables;
    for (int t = 0; t < 3; ++t)
        tables += U8(kTables[t]) + "\n";
    TestSupport::WriteFileBytes(TestSupport::TempDir() + "/tables.txt", tables);
    TestSupport::WriteFileBytes(
        TestSupport::TempDir() + "/make.py",
        "import sys, openpyxl\n"
        "wb = openpyxl.Workbook()\n"
        "ws = wb.active\n"
        "for r, line in enumerate(open(sys.argv[1], encoding='utf-8'), 1):\n"
        "    k, n = line.rstrip('\\n').split('\\t')\n"
        "    ws.cell(row=r, column=1, value=k)\n"
        "    ws.cell(row=r, column=2, value=n)\n"
        "for t, line in enumerate(open(sys.argv[2], encoding='utf-8')):\n"
        "    ws.cell(row=200 + 20 * t, column=1, value=line.rstrip('\\n'))\n"
        "    ws.cell(row=215 + 20 * t, column=1, value='END%d' % (t + 1))\n"
        "wb.save(sys.argv[3])\n");
    const std::string osMade = TestSupport::MakeTempSubdir("made");
    int code = 0;
    std::string log = RunCommand(
        "/usr/bin/python3 '" + TestSupport::TempDir() + "/make.py' '" + TestSupport::TempDir() +
            "/names.txt' '" + TestSupport::TempDir() + "/tables.txt' '" + osMade + "/tenant.xlsx'",
        &code);
    ASSERT_EQ(0, code) << log;
    log = RunCommand("cd '" + osMade + "' && timeout 240 soffice -env:UserInstallation=file://" +
                         TestSupport::TempDir() +
                         "/lo-profile --headless --norestore --convert-to 'xlsx:Calc MS Excel "
                         "2007 XML' --outdir '" +
                         m_osTemplate + "' tenant.xlsx",
                     &code);
    ASSERT_EQ(0, code) << log;

    Generate("tenant.xlsx");
    const std::string out = m_osDoc + "/tenant.xlsx";
    TestSupport::SaveArtifact(out, "tenant-values");
    // Keyed rows as "Knnn:value", then every other cell row by row; whole numbers bare.
    TestSupport::WriteFileBytes(TestSupport::TempDir() + "/read.py",
                                "import sys, openpyxl\n"
                                "sys.stdout.reconfigure(encoding='utf-8')\n"
                                "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                "def text(v):\n"
                                "    if v is None: return ''\n"
                                "    if isinstance(v, float) and v.is_integer(): v = int(v)\n"
                                "    return str(v)\n"
                                "for row in ws.iter_rows():\n"
                                "    a = text(row[0].value)\n"
                                "    if a.startswith('K') and len(row) > 1:\n"
                                "        print(a + ':' + text(row[1].value))\n"
                                "    else:\n"
                                "        for c in row:\n"
                                "            if c.value is not None: print(text(c.value))\n");
    std::string text = RunCommand(
        "/usr/bin/python3 '" + TestSupport::TempDir() + "/read.py' '" + out + "'", &code);
    ASSERT_EQ(0, code) << text;
    ExpectValues(KeyedLines(text), CReplaceDoc::kXlsx, text);
    ExpectTables(text, "74000");
}

} // namespace
