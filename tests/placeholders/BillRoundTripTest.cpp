// Every rent, date, utility, bill and arrears value of one tenancy filled into an RTF, a
// DOCX and an XLSX template by the generator, and read back by LibreOffice, python-docx and
// openpyxl. A reader that is not installed skips its test, saying which.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "documents/placeholders/ValuesUi.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/BillFixture.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/PlaceholdersAgency.h"

namespace {

using namespace TestSupport::Office;

using namespace BillFixture;
using Parts = PackageParts;

// Installed as the pause hook for the length of each test, so that generating a document does not
// wait.
void NoPause(DWORD) {}

// The literals here are code page 932, while the XML parts, the converted text and the Python
// output are UTF-8. A literal has to pass through here before it is written into a package or
// looked up in a reader's output, or Japanese text would not match.
std::string U8(const char* cp932) {
    return CStringToUtf8(CString(cp932));
}

// The answers of the account chooser: the first account.
class FirstAccountUi : public IValuesUi {
public:
    // TRUE together with index 0 stands for a user who accepts the first manager, so a value that
    // needs one resolves without a dialog.
    BOOL ChooseManager(const CStringArray&, int& nIndex) override {
        nIndex = 0;
        return TRUE;
    }
    BOOL ChooseAccount(int& nIndex) override {
        nIndex = 0;
        return TRUE;
    }
};

// Each name with the first line of its value for kPlain (today 16 June 2025, three accounts,
// the building's ordinary account); NULL where only the name's being replaced is checked
// (values with tabs, or that depend on the account chosen).
// ("賃料" alone is no name of the vocabulary: templates cannot hold it.)
const std::pair<const char*, const char*> kValues[] = {
    {"賃料の科目", "家賃等"},
    {"賃料の支払期限", "令和7年5月31日"},
    {"賃料の合計", "68,120"},
    {"賃料の明細", nullptr},
    {"日付の今日", "令和7年6月16日"},
    {"日付の短縮", "6/16"},
    {"日付の時刻", "2025/06/16 10:00:00"},
    {"日付の明日", "令和7年6月17日"},
    {"日付の明後日", "令和7年6月18日"},
    {"日付の来週", "令和7年6月23日"},
    {"日付の来月", "令和7年7月16日"},
    {"日付の月末", "令和7年6月30日"},
    {"日付の吉日", "令和7年6月吉日"},
    {"日付の当月", "令和7年6月"},
    {"日付の請求月", "令和7年7月"},
    {"水道の検針日", "令和7年6月5日"},
    {"水道の前回検針日", "令和6年12月3日"},
    {"水道の今回指針", "1234"},
    {"水道の前回指針", "1134"},
    {"水道の使用量", "100"},
    {"水道の月平均使用量", "17"},
    {"水道の水道料", "3,300"},
    {"水道の下水料", "2,200"},
    {"水道の料金", "5,610"},
    {"水道の最終の検針日", "令和7年6月5日"},
    {"水道の最終の今回指針", "1234"},
    {"水道の最終の前回指針", "1134"},
    {"水道の最終の使用量", "100"},
    {"水道の最終の水道料", "3,300"},
    {"水道の最終の下水料", "2,200"},
    {"水道の最終の料金", "4,400"},
    {"水道の前回繰越金", "0"},
    {"水道の半年請求額", "8,800"},
    {"水道の半年計算額", "0"},
    {"水道の今回繰越額", "8,800"},
    {"水道の評価", "平均的（やや悪い）"},
    {"水道の偏差値", "45"},
    {"電気の検針日", "令和7年6月5日"},
    {"電気の今回指針", "1234.5"},
    {"電気の前回指針", "1200.25"},
    {"電気の使用量", "34.25"},
    {"電気の料金", "2,200"},
    {"ガスの検針日", "令和7年6月6日"},
    {"ガスの今回指針", "50"},
    {"ガスの前回指針", "40"},
    {"ガスの使用量", "10"},
    {"ガスの料金", "1,800"},
    {"請求の年月", "令和7年6月"},
    {"請求の月", "6"},
    {"請求の明細１の科目", "家賃"},
    {"請求の明細１の金額", "50,000"},
    {"請求の明細２の科目", "共益費"},
    {"請求の明細２の金額", "3,300"},
    {"請求の明細３の科目", "駐車料"},
    {"請求の明細３の金額", "5,500"},
    {"請求の明細４の科目", "水道代"},
    {"請求の明細４の金額", "4,400"},
    {"請求の明細５の科目", "電気代"},
    {"請求の明細５の金額", "2,200"},
    {"請求の明細６の科目", "振替手数料"},
    {"請求の明細６の金額", "220"},
    {"請求の明細７の科目", "衛生費"},
    {"請求の明細７の金額", "1,000"},
    {"請求の明細８の科目", "滞納分"},
    {"請求の明細８の金額", "1,500"},
    {"請求の明細９の科目", ""},
    {"請求の明細９の金額", ""},
    {"請求の明細Ａの科目", ""},
    {"請求の明細Ａの金額", ""},
    {"請求の明細Ｂの科目", ""},
    {"請求の明細Ｂの金額", ""},
    {"請求の合計", "68,120"},
    {"請求の通信欄１", nullptr},
    {"請求の通信欄２", ""},
    {"請求の通信欄３", "青葉銀行 本店 普通預金 1234567 アオバフドウサン"},
    {"請求の通信欄４", "北郵便 東支店 普通預金 1111111 ヤマダ"},
    {"請求の通信欄５", ""},
    {"請求の通信欄６", "前日までにお支払いご指定口座にご入金下さいますようお願い申し上げます。"},
    {"請求の通信欄７", ""},
    {"請求の通信欄Ａ", "管理物件の方へ"},
    {"請求の使用量合計", "134.25"},
    {"請求の使用金額", "5,500"},
    {"請求の支払期日", "令和7年5月31日"},
    {"請求の支払月", "5"},
    {"請求の支払日", "31"},
    {"請求の滞納額", "1,500"},
    {"請求の賃税額", "0"},
    {"請求の家賃", "50,000"},
    {"請求の共益費", "3,300"},
    {"請求の衛生費", "1,000"},
    {"請求の駐車料金", "5,500"},
    {"請求の自振", "220"},
    {"請求の水道代", "4,400"},
    {"請求の水道外", "63,720"},
    {"請求の管理口座", "みどり銀行 中央支店(普) 7777777"},
    {"滞納の明細", "令和7年6月分66,620円"},
    {"滞納の合計", "66,620円"},
};
const int kCount = static_cast<int>(sizeof kValues / sizeof kValues[0]);
const char kHistory[] = "請求の履歴";

// The key is V and three digits: entry 0 gives V100 and entry 12 gives V112. ReadKeyed accepts '='
// at offset 4 only, so the table may hold up to 900 entries; the next one would give V1000 and its
// line would be ignored.
std::string Key(int i) {
    return "V" + std::to_string(100 + i);
}

// A workbook writes money as plain digits, and yen amounts without their unit.
std::string XlsxExpected(int i) {
    // The value must not be null here, since a std::string cannot be built from a null pointer;
    // callers test it first.
    std::string s = kValues[i].second;
    // This value is an amount alone, so its cell is a number without 円. 滞納の明細 stays text:
    // 令和7年6月分66,620円 loses its comma but keeps 円.
    if (std::string(kValues[i].first) == "滞納の合計")
        return "66620";
    std::string out;
    // Going byte by byte works in code page 932 because a comma byte cannot be the second half of
    // a double-byte character. 68,120 becomes 68120.
    for (char ch : s)
        if (ch != ',')
            out += ch;
    return out;
}

// "V1nn=value" lines of a reader's output, by key.
std::map<std::string, std::string> ReadKeyed(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // getline cuts at the line feed only; a carriage return left behind would become part of
        // the value and break the comparison.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t eq = line.find('=');
        // A length of 5 is just "V1nn=", which is an empty value and must still be recorded.
        // Further lines of a multi-line value carry no key and are dropped, which is why kValues
        // holds first lines. The first line found for a key wins.
        if (line.size() >= 5 && line[0] == 'V' && eq == 4 && !values.count(line.substr(0, 4)))
            values[line.substr(0, 4)] = line.substr(5);
    }
    return values;
}

// Runs the real generator over a template that each test writes itself. SetUp lends the agency's
// document a scripted shell and a chooser, points it at temporary folders and builds the kPlain
// tenancy; Generate then fills the template, and CheckValues compares what a reader got out of it.
class BillRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook is global to the document code, so the former one is kept for TearDown to
        // restore.
        m_oldHook = SetDocumentPauseHook(NoPause);
        doc().SetShell(&shell);
        agency().m_values.SetUi(&ui);
        // Templates and results need separate folders, because a result keeps the file name of its
        // template.
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        agency().m_strDocDir = Utf8ToCString(m_osDoc);
        SetAgencyAccounts(3);
        m_pCust = Make(kPlain);
        // The building is made from the tenancy, so the tenancy has to exist first. Without the
        // building 請求の管理口座 would come out empty.
        m_pBuilding = std::make_unique<BuildingOf>(*m_pCust, "普通預金");
    }
    void TearDown() override {
        SetDocumentPauseHook(m_oldHook);
        // The agency is not owned by the fixture, while shell and ui are its members. Both
        // pointers must be cleared before the members are destroyed, or the agency would keep
        // dangling ones.
        doc().SetShell(nullptr);
        agency().m_values.SetUi(nullptr);
    }
    static TestSupport::CPlaceholdersAgency& agency() {
        // The cast is not checked at run time: it relies on the test environment having set up a
        // CPlaceholdersAgency.
        return static_cast<TestSupport::CPlaceholdersAgency&>(TestSupport::Agency());
    }
    static CReplaceDoc& doc() { return agency().m_replaceDoc; }

    std::string Generate(const char* pszTemplate) {
        doc().m_strTemplate = pszTemplate;
        // A failure is recorded with the text of the last message box, and the test goes on; the
        // path is returned either way.
        EXPECT_TRUE(doc().Generate(nullptr, m_pCust.get(), 0)) << LastMessage();
        return m_osDoc + "/" + pszTemplate;
    }
    CString LastMessage() {
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        // back() on an empty list is undefined, so a run that showed no message gives an empty
        // string.
        return shown.empty() ? CString() : shown.back().text;
    }
    // Every name is gone from the document and every value read back is the one expected.
    void CheckValues(const std::string& raw, const std::map<std::string, std::string>& got,
                     bool bXlsx) {
        for (int i = 0; i < kCount; ++i) {
            SCOPED_TRACE(U8(kValues[i].first));
            // Looks for the name itself, so a placeholder left unreplaced fails even where the
            // expected value is null and nothing is compared.
            EXPECT_EQ(std::string::npos, raw.find(U8(kValues[i].first))) << "name left";
            auto it = got.find(Key(i));
            // Fatal because the iterator is dereferenced below. It leaves only this function: the
            // calling test continues with its own checks.
            ASSERT_NE(got.end(), it) << "no line " << Key(i);
            if (kValues[i].second) {
                // The temporary string behind c_str() lives until the full expression ends, which
                // is after U8 has copied it.
                EXPECT_EQ(U8(bXlsx ? XlsxExpected(i).c_str() : kValues[i].second), it->second);
            }
        }
    }

    FirstAccountUi ui;
    ScriptedDocShell shell;
    DocumentPauseHook m_oldHook = nullptr;
    std::string m_osTemplate, m_osDoc;
    std::unique_ptr<CCust> m_pCust;
    std::unique_ptr<BuildingOf> m_pBuilding;
};

TEST_F(BillRoundTripTest, RtfReadByLibreOffice) {
    std::string body;
    // One paragraph per entry puts each key at the start of a line in the converted text, where
    // ReadKeyed looks for it.
    for (int i = 0; i < kCount; ++i)
        body +=
            "\\pard " + Key(i) + "=" + std::string(EscapeRtfText(kValues[i].first)) + "\\par\r\n";
    body += "\\pard " + std::string(EscapeRtfText(kHistory)) + "\\par\r\n";
    // The header declares code page 932 and a Japanese font, so that the reader decodes the names
    // and values as Japanese.
    TestSupport::WriteFileBytes(
        m_osTemplate + "/bill.rtf",
        "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 " +
            std::string(EscapeRtfText("ＭＳ 明朝")) + ";}}\r\n" + body + "}");
    const std::string out = Generate("bill.rtf");
    // Saved before any skip, so the document is kept even where no reader is installed.
    TestSupport::SaveArtifact(out, "bill");
    const std::string rtf = TestSupport::ReadFileBytes(out);
    // The history name was written in its escaped form, so that is the form to search for in the
    // raw RTF.
    EXPECT_EQ(std::string::npos, rtf.find(EscapeRtfText(kHistory)));
    EXPECT_NE(std::string::npos, rtf.find("\\trowd")) << "the history is a table";
    // The checks on the raw file come before this point and therefore run without LibreOffice too.
    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    ASSERT_TRUE(ConvertWithLibreOffice(m_osDoc, "bill.rtf", "txt:Text (encoded):UTF8"));
    std::string text = TestSupport::ReadFileBytes(m_osDoc + "/bill.txt");
    // With the byte order mark in place the first line would not begin with V, and the value of
    // V100 would be reported as missing.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    CheckValues(text, ReadKeyed(text), false);
    // The history table's caption and June's running balance.
    EXPECT_NE(std::string::npos, text.find(U8("入金合計"))) << text;
    EXPECT_NE(std::string::npos, text.find("66,620")) << text;
}

std::string Paragraph(const std::string& text) {
    // Key and name share one run, so the name is not split across text elements. The text goes in
    // unescaped and must hold no '&' or '<'.
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

TEST_F(BillRoundTripTest, DocxReadByPythonDocx) {
    std::string body;
    for (int i = 0; i < kCount; ++i)
        body += Paragraph(Key(i) + "=" + U8(kValues[i].first));
    body += Paragraph(U8(kHistory));
    const Parts parts = MinimalDocx(body);
    WritePackage(m_osTemplate + "/bill.docx", parts);
    const std::string out = Generate("bill.docx");
    TestSupport::SaveArtifact(out, "bill");
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    // The path is pasted into a quoted Python string, so it must contain no quote or backslash.
    // Only the first line of each paragraph is printed, to agree with kValues. d.paragraphs leaves
    // out table cells, so the history is read through d.tables: row 4 comes after the caption, the
    // opening balance, April and May, and is June.
    const std::string got = RunPython("import docx\n"
                                      "d = docx.Document('" +
                                      out +
                                      "')\n"
                                      "for p in d.paragraphs:\n"
                                      "    lines = p.text.splitlines()\n"
                                      "    print(lines[0] if lines else '')\n"
                                      "t = d.tables[0]\n"
                                      "print('rows', len(t.rows), len(t.columns))\n"
                                      "print('head', t.cell(0, 8).text)\n"
                                      "print('june', t.cell(4, 10).text)\n");
    CheckValues(got, ReadKeyed(got), false);
    // 15 rows are the caption, the opening balance, three bills and ten empty rows. The prefixes
    // head and june tie each text to its cell, since 66,620 also occurs among the values.
    EXPECT_NE(std::string::npos, got.find("rows 15 13")) << got;
    EXPECT_NE(std::string::npos, got.find("head " + U8("入金合計"))) << got;
    EXPECT_NE(std::string::npos, got.find("june 66,620")) << got;
}

TEST_F(BillRoundTripTest, XlsxReadByOpenpyxl) {
    // Column A the key, column B the name; the history table from row 200.
    std::string strings, rows;
    // Index of the next shared string. Entry i uses 2i for its key and 2i + 1 for its name: entry
    // 2 fills A3 with string 4 and B3 with string 5. Strings and cells must be added in the same
    // order or the cells point at the wrong text.
    int n = 0;
    for (int i = 0; i < kCount; ++i) {
        const std::string r = std::to_string(i + 1);
        strings += "<si><t>" + Key(i) + "</t></si><si><t>" + U8(kValues[i].first) + "</t></si>";
        rows += "<row r=\"" + r + "\">" + StringCell("A" + r, n) + StringCell("B" + r, n + 1) +
                "</row>";
        n += 2;
    }
    strings += "<si><t>" + U8(kHistory) + "</t></si>";
    // The history grows downwards from here, so it starts below the rows of the table. The script
    // reads keys from rows 1 to 199 and would miss an entry beyond them.
    rows += "<row r=\"200\">" + StringCell("A200", n) + "</row>";
    const Parts parts = MinimalXlsx(strings, rows);
    WritePackage(m_osTemplate + "/bill.xlsx", parts);
    const std::string out = Generate("bill.xlsx");
    TestSupport::SaveArtifact(out, "bill");
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (Debian package python3-openpyxl)";
    // show turns an empty cell into an empty string and a whole float into an integer, so 1234.0
    // reads as 1234 while 34.25 stays. openpyxl counts from 1: cell (200, 9) is the table's row 0,
    // column 8, and (204, 11) is row 4, column 10. The names list collects cells that still begin
    // with one of the categories.
    const std::string got = RunPython(
        "import openpyxl\n"
        "ws = openpyxl.load_workbook('" +
        out +
        "').active\n"
        "def show(v):\n"
        "    if v is None: return ''\n"
        "    if isinstance(v, float) and v == int(v): v = int(v)\n"
        "    lines = str(v).splitlines()\n"
        "    return lines[0] if lines else ''\n"
        "for r in range(1, 200):\n"
        "    k = ws.cell(r, 1).value\n"
        "    if k: print(str(k) + '=' + show(ws.cell(r, 2).value))\n"
        "print('head', show(ws.cell(200, 9).value))\n"
        "print('june', show(ws.cell(204, 11).value))\n"
        "print('names', [c.value for row in ws.iter_rows() for c in row if isinstance(c.value, "
        "str) and c.value.startswith(tuple('" +
        U8("賃料の 日付の 水道の 電気の ガスの 請求の 滞納の") + "'.split()))])\n");
    std::map<std::string, std::string> values = ReadKeyed(got);
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(U8(kValues[i].first));
        // Fatal, because operator[] below would otherwise add an empty value and hide the missing
        // line.
        ASSERT_TRUE(values.count(Key(i))) << got;
        if (kValues[i].second) {
            EXPECT_EQ(U8(XlsxExpected(i).c_str()), values[Key(i)]);
        }
    }
    EXPECT_NE(std::string::npos, got.find("head " + U8("入金合計"))) << got;
    EXPECT_NE(std::string::npos, got.find("june 66620")) << got;
    // An empty list means that no cell begins with a placeholder name any more, the history's
    // included.
    EXPECT_NE(std::string::npos, got.find("names []")) << got;
}

} // namespace
