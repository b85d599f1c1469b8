// An estimate in an RTF template, a complaint with its vendor's statement in a DOCX template
// and a transfer request in an XLSX template, each filled by the generator with the record
// its window hands over and read back by LibreOffice, python-docx and openpyxl. A reader that
// is not installed skips its test, saying which.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "model/MaintMaster.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/ComplaintFixture.h"
#include "tests/support/OfficeReaders.h"

namespace {

using namespace TestSupport::Office;

using Parts = PackageParts;

using namespace ComplaintFixture;

// Builds each template in code, lets the agency's generator fill it while a scope object hands the
// record over, and turns the output into plain text with an outside reader. Key() ties the steps
// together: a template line pairs a key with a placeholder name, and CheckKeyed looks the value up
// under that key, so both loops must run over the same Expected list. Detail tables have no key
// and are checked by searching the text for cells or whole rows. The fixture points the agency at
// fresh folders and puts the pause hook and shell back afterwards.
void NoPause(DWORD) {}

// Expected literals and reader output meet as UTF-8, so every Japanese literal compared with that
// output, or put into package XML, passes through here first.
std::string U8(const char* cp932) {
    return CStringToUtf8(CString(cp932));
}

// Each name of a template with the value its reader must show ("K1nn=value" lines).
using Expected = std::vector<std::pair<const char*, const char*>>;

// Index 0 gives K100 and index 8 gives K108. Counting from 100 keeps a key at four characters up
// to index 899, which the fixed offsets in ReadKeyed rely on.
std::string Key(size_t i) {
    return "K" + std::to_string(100 + i);
}

// Lines that do not have the key shape, such as table rows, are passed over, and when a key occurs
// twice the first value stays.
std::map<std::string, std::string> ReadKeyed(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // getline cuts at the line feed only, so text with CRLF ends would leave a carriage return
        // in the value and fail the exact comparison.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The length test must come first, as it guards the index 4. Five characters are enough:
        // "K103=" is a key with an empty value, since substr(5) at the very end gives an empty
        // string.
        if (line.size() >= 5 && line[0] == 'K' && line[4] == '=' &&
            !values.count(line.substr(0, 4)))
            values[line.substr(0, 4)] = line.substr(5);
    }
    return values;
}

// A value passes when the placeholder name is gone from the whole text and the key's line holds
// exactly the expected string. A missing key ends this function only; the calling test goes on.
void CheckKeyed(const Expected& expected, const std::string& got) {
    const std::map<std::string, std::string> values = ReadKeyed(got);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(U8(expected[i].first));
        EXPECT_EQ(std::string::npos, got.find(U8(expected[i].first))) << "name left";
        auto it = values.find(Key(i));
        ASSERT_NE(values.end(), it) << got;
        EXPECT_EQ(U8(expected[i].second), it->second);
    }
}

// The name stands whole in a single run, and xml:space keeps blanks at its ends. The text is not
// escaped here, so it must hold no XML markup characters.
std::string Paragraph(const std::string& text) {
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

class ComplaintRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook lives outside the fixture, so the former one is kept for TearDown to restore.
        m_oldHook = SetDocumentPauseHook(NoPause);
        Doc().SetShell(&shell);
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        Agency().m_strDocDir = Utf8ToCString(m_osDoc);
    }
    void TearDown() override {
        SetDocumentPauseHook(m_oldHook);
        // The generator outlives the fixture, whose shell member is about to be destroyed, so the
        // pointer must not stay behind.
        Doc().SetShell(nullptr);
    }
    static CReplaceDoc& Doc() { return Agency().m_replaceDoc; }
    // Relies on the output taking the template's file name in the document folder. The check is an
    // EXPECT because a fatal assertion cannot be used in a function that returns a value.
    std::string Generate(const char* pszTemplate) {
        Doc().m_strTemplate = pszTemplate;
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        EXPECT_TRUE(Doc().Generate(nullptr, nullptr, 0))
            << (shown.empty() ? CString() : shown.back().text);
        return m_osDoc + "/" + pszTemplate;
    }

    ScriptedDocShell shell;
    DocumentPauseHook m_oldHook = nullptr;
    std::string m_osTemplate, m_osDoc;
};

TEST_F(ComplaintRoundTripTest, EstimateInRtfReadByLibreOffice) {
    const Expected expected = {
        {"見積の番号", "00000042"},
        {"見積の宛名", "株式会社青葉管理 御中"},
        {"見積の納入期日", "令和7年7月末日"},
        {"見積の納入場所", "青葉荘201号室"},
        {"見積の有効期限", "発行後30日"},
        {"見積の取引条件", "工事完了後現金払い"},
        {"見積の担当者", "営業　次郎"},
        {"見積の税込額", "49,500"},
        {"見積の金額", "45,000"},
    };
    std::string body;
    for (size_t i = 0; i < expected.size(); ++i)
        body +=
            "\\pard " + Key(i) + "=" + std::string(EscapeRtfText(expected[i].first)) + "\\par\r\n";
    // This name is replaced by a table rather than a string, so it gets no key and is left out of
    // the expected list.
    body += "\\pard " + std::string(EscapeRtfText("見積の明細")) + "\\par\r\n";
    TestSupport::WriteFileBytes(
        m_osTemplate + "/estimate.rtf",
        "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 " +
            std::string(EscapeRtfText("ＭＳ 明朝")) + ";}}\r\n" + body + "}");
    CDemand demand;
    SetEstimate(demand, 2);
    std::string out;
    {
        // The scope gets a pointer to demand, so demand is declared before it and outlives it. The
        // block ends the handover right after generation, while the path in out remains usable.
        CDocRecordScope record(&Agency(), docRecordEstimate, &demand);
        out = Generate("estimate.rtf");
    }
    TestSupport::SaveArtifact(out, "estimate");
    // \trowd opens an RTF table row. Checking the raw bytes here proves that a table was written
    // even where the reader is missing and the test skips below.
    EXPECT_NE(std::string::npos, TestSupport::ReadFileBytes(out).find("\\trowd"));
    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    ASSERT_TRUE(ConvertWithLibreOffice(m_osDoc, "estimate.rtf", "txt:Text (encoded):UTF8"));
    std::string text = TestSupport::ReadFileBytes(m_osDoc + "/estimate.txt");
    // A byte order mark would stand before the first key, so that line would not begin with K and
    // K100 would be reported missing.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    CheckKeyed(expected, text);
    for (const char* pszCell : {"品名・仕様", "天井補修", "15,000", "小合計"})
        EXPECT_NE(std::string::npos, text.find(U8(pszCell))) << pszCell << "\n" << text;
}

TEST_F(ComplaintRoundTripTest, ComplaintAndVendorInDocxReadByPythonDocx) {
    // Two sources fill this template: the complaint names come from the record in scope, the
    // vendor names from the vendor whose name is set on the generator.
    const Expected expected = {
        {"クレームの受付日", "令和7年6月2日"},
        {"クレームの内容", "水漏れ"},
        {"クレームの詳細内容", "浴室の天井から水が落ちる"},
        {"クレームの作業委託業者", "山田設備"},
        {"クレームの建物名", "青葉荘"},
        {"クレームの部屋番号", "201"},
        {"クレームの処理状況", "配管交換済み"},
        {"業者の名称", "山田設備"},
        {"業者の住所", "仙台市青葉区一番町4-5-6"},
        {"業者の口座の銀行名", "七十七銀行"},
        {"業者の口座の名義", "ヤマダセツビ"},
        {"業者の領収額", "3,600"},
    };
    std::string body;
    for (size_t i = 0; i < expected.size(); ++i)
        body += Paragraph(Key(i) + "=" + U8(expected[i].first));
    body += Paragraph(U8("業者の支払明細"));
    const Parts parts = MinimalDocx(body);
    WritePackage(m_osTemplate + "/complaint.docx", parts);

    // The vendor is read from the vendor list of the settings folder, as the program keeps it.
    Agency().m_strOtherDir = Utf8ToCString(TestSupport::MakeTempSubdir("OTHER"));
    CMaintMaster& master = Agency().m_maintMaster;
    COutSource* pVendor = new COutSource;
    SetVendor(*pVendor);
    master.m_arrOutSources.Add(pVendor);
    ASSERT_TRUE(master.SaveOutSources(Agency().m_strOtherDir));
    VendorMonth month;
    // This is the key for finding the vendor, so it must match the name SetVendor gave. It is
    // emptied after generation because later tests share the generator.
    Doc().m_strVendorName = "山田設備";
    CCleme cleme;
    SetComplaint(cleme);
    std::string out;
    {
        CDocRecordScope record(&Agency(), docRecordComplaint, &cleme);
        out = Generate("complaint.docx");
    }
    Doc().m_strVendorName.Empty();
    TestSupport::SaveArtifact(out, "complaint");
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (Debian package python3-docx)";
    // Row 0 of the table holds the captions, so rows[1] is the first payment and rows[-1] the
    // totals. Joining with bars keeps empty cells visible.
    const std::string got =
        RunPython("import docx\n"
                  "d = docx.Document('" +
                  out +
                  "')\n"
                  "for p in d.paragraphs:\n"
                  "    print(p.text)\n"
                  "t = d.tables[0]\n"
                  "print('rows', len(t.rows), len(t.columns))\n"
                  "print('first', '|'.join(c.text for c in t.rows[1].cells))\n"
                  "print('total', '|'.join(c.text for c in t.rows[-1].cells))\n");
    CheckKeyed(expected, got);
    // 22 rows are the captions, twenty numbered rows and the totals.
    EXPECT_NE(std::string::npos, got.find("rows 22 8")) << got;
    EXPECT_NE(std::string::npos,
              got.find("first " + U8("1|6月3日|青葉荘|201|大家　一郎|30,000|3,000|33,000")))
        << got;
    EXPECT_NE(std::string::npos, got.find("total " + U8("||合　　計|||36,000|3,600|39,600")))
        << got;
}

TEST_F(ComplaintRoundTripTest, TransferRequestInXlsxReadByOpenpyxl) {
    const Expected expected = {
        {"振込の指定日", "令和7年6月25日"},   {"振込の口座の銀行名", "七十七銀行"},
        {"振込の口座の支店名", "本店"},       {"振込の口座の支店読み", "ﾎﾝﾃﾝ"},
        {"振込の口座の種別", "普通"},         {"振込の口座の番号", "7777777"},
        {"振込の口座の名義", "ｱｵﾊﾞﾌﾄﾞｳｻﾝ(ｶ"}, {"振込の口座の委託者コード", "0012345678"},
    };
    std::string strings, rows;
    // Running index into the shared strings, two for each name. Name 3 takes strings 6 and 7 for
    // A4 and B4; after eight names n is 16, the index of the list placeholder added last.
    int n = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::string r = std::to_string(i + 1);
        strings += "<si><t>" + Key(i) + "</t></si><si><t>" + U8(expected[i].first) + "</t></si>";
        rows += "<row r=\"" + r + "\">" + StringCell("A" + r, n) + StringCell("B" + r, n + 1) +
                "</row>";
        n += 2;
    }
    strings += "<si><t>" + U8("振込のデータ一覧") + "</t></si>";
    // The table grows downwards from its placeholder, so row 100 keeps it clear of the keyed rows.
    rows += "<row r=\"100\">" + StringCell("A100", n) + "</row>";
    const Parts parts = MinimalXlsx(strings, rows);
    WritePackage(m_osTemplate + "/transfer.xlsx", parts);
    TransferList transfers;
    std::string out;
    {
        CDocRecordScope record(&Agency(), docRecordTransferList, &transfers.m_file);
        out = Generate("transfer.xlsx");
    }
    TestSupport::SaveArtifact(out, "transfer");
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (Debian package python3-openpyxl)";
    // show() turns an empty cell into "" and a whole float such as 120000.0 into 120000, so the
    // comparison does not depend on how the number was stored.
    const std::string got = RunPython("import openpyxl\n"
                                      "ws = openpyxl.load_workbook('" +
                                      out +
                                      "').active\n"
                                      "def show(v):\n"
                                      "    if v is None: return ''\n"
                                      "    if isinstance(v, float) and v == int(v): v = int(v)\n"
                                      "    return str(v)\n"
                                      "for r in range(1, 100):\n"
                                      "    k = ws.cell(r, 1).value\n"
                                      "    if k: print(str(k) + '=' + show(ws.cell(r, 2).value))\n"
                                      "for r in range(100, 106):\n"
                                      "    print('row', r, '|'.join(show(ws.cell(r, c).value) "
                                      "for c in range(1, 9)))\n");
    CheckKeyed(expected, got);
    // Amounts are compared as bare cell values, without the thousands commas. The total is 120000
    // + 80500 + 1000 + 2 = 201502 over four transfers.
    const char* const rowsExpected[] = {
        "row 100 オーナー||銀　行|支　店|種別|口座番号|口座名義人|振込金額",
        "row 101 12|大家　一郎|七十七銀行|本店|普通|1234567|ｵｵﾔ ｲﾁﾛｳ|120000",
        "row 102 7|大家　二郎|仙台銀行|北支店|当座|7654321|ｵｵﾔ ｼﾞﾛｳ|80500",
        "row 105 |||** 合計件数 **||4|** 合計金額 **|201502",
    };
    for (const char* pszRow : rowsExpected)
        EXPECT_NE(std::string::npos, got.find(U8(pszRow))) << pszRow << "\n" << got;
}

} // namespace
