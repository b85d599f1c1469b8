// Every 物件 name in one template of each kind, filled for a room by the generator and read
// back by LibreOffice, python-docx and openpyxl.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "documents/PlaceholderWord.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "platform/core/Codepage.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/PropertyFixture.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace TestSupport::Office;

using TestSupport::SetItems;

// Fills templates of three formats with the property names and checks that outside programs read
// the same values back. SetUp fills the room and collects the names; each test asks the generator
// for the values, writes a template with a numbered label before each name, runs Generate and
// passes the readers' text to ExpectValues and ExpectTable. A name's index in m_names ties
// together its label, its place in the template and its expected value, so that list must not
// change during a test. This empty function is installed as the document pause hook, so the pauses
// take no time.
void NoPause(DWORD) {}

// The readers' output is searched as UTF-8, so the CP932 texts have to be converted before they
// are compared with it.
std::string U8(const CString& cp932) {
    return CStringToUtf8(cp932);
}

// A Python text literal of the CP932 text.
std::string PyText(const CString& cp932) {
    std::string out = "'";
    // Goes through the UTF-8 bytes, not the CP932 ones: in CP932 the second byte of a character
    // such as 表 is the backslash code and would be escaped by mistake.
    for (char ch : U8(cp932)) {
        if (ch == '\'' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + "'";
}

// Tells the names whose values are pictures, which have no text to look for. Find() == 0 means
// "starts with", so numbered variants of a name match as well.
bool IsPicturePhrase(const CString& name) {
    return name == "物件の画像" || name == "物件のセールスポイント" || name == "物件のキャッチ" ||
           name.Find("物件の間取図") == 0 || name.Find("物件の外観写真") == 0 ||
           name.Find("物件の地図") == 0 || name.Find("物件の写真") == 0;
}

// Kept out of m_names because it becomes a whole table; the templates put it last and ExpectTable
// checks it.
const char kTable[] = "物件の契約時計算書１";

class PropertyRoundTripTest : public TestSupport::PropertyFixture {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, but TearDown is still called and has
        // to make the same check.
        if (!HaveCommand("soffice"))
            GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
        m_oldHook = SetDocumentPauseHook(NoPause);
        // Templates and results need separate directories, since a result has the same file name
        // as its template.
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        TestSupport::Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        TestSupport::Agency().m_strDocDir = Utf8ToCString(m_osDoc);
        Doc().SetShell(&m_shell);
        FillRoom();
        // Takes the names from the program's own list, so a new property name joins the three
        // templates without a change here.
        for (const CString& name : GetPlaceholderNames())
            if (name.Find("物件の") == 0 && name != kTable)
                m_names.push_back(name);
        // Guards against an empty or shortened list, with which the loops over the names would
        // pass without checking much.
        ASSERT_GT(m_names.size(), 150u);
    }
    void TearDown() override {
        // SetUp left before it saved the old hook, so there is nothing to restore; going on would
        // install the null m_oldHook.
        if (!HaveCommand("soffice"))
            return;
        // The shell is a member of this test, so the generator, which outlives it, must let go of
        // the pointer first.
        Doc().SetShell(nullptr);
        SetDocumentPauseHook(m_oldHook);
    }

    // A room with something in nearly every field the values read.
    void FillRoom() {
        CRes& r = m_cust.m_res;
        r.m_strPostCode = "980-0811";
        r.m_strStructure = "鉄骨";
        r.m_strPropertyKind = "住居（アパート）";
        r.m_strAccess = "JR仙山線北山駅";
        r.m_strStation = "北山";
        r.m_strWalkMinutes = "5";
        r.m_strLayoutType = "2DK";
        r.m_strLayoutDetail = "和6 洋6 DK8";
        r.m_strArea = "45.5";
        r.m_strBuilt = "2014年6月";
        r.m_nPets = 3;
        r.m_bStudents = TRUE;
        r.m_strOtherConditions = "二人入居可";
        r.m_bReheat = r.m_bSeparateBath = r.m_bCatv = r.m_bParking = r.m_bFibre = TRUE;
        r.m_nParkingFee = 8000;
        r.m_strOtherEquipment = "照明付";
        r.m_nWaterSupply = 1;
        r.m_nGasType = 2;
        r.m_nSewerMethod = 1;
        r.m_nToilet = 1;
        r.m_nWaterMode = 1;
        r.m_nElecMode = 2;
        r.m_nGasMode = 3;
        r.m_nWaterBore = 13;
        r.m_nAmperes = 30;
        r.m_strDebitDay = "27日";
        // Only the parking is taxed, so it counts as 8,800. A full month on the contract bill is
        // 50,000 + 3,000 + 8,800 = 61,800; the 500 is flagged to stay off that bill.
        SetItems(r.m_arrMonthlyItems,
                 {{"賃貸料", 50000},
                  {"共益費", 3000},
                  {"駐車料", 8000, TRUE},
                  {"衛生費", 500, FALSE, CItem::natureToOwner | CItem::natureNotOnContractBill},
                  {"水道料", 0, FALSE, CItem::natureToOwner, CItem::kindWater}});
        // With tax on the agency's fee these come to 100,000 + 50,000 + 55,000 + 15,000 + 25,000 =
        // 245,000.
        SetItems(r.m_arrMoveInItems,
                 {{"敷金", 100000, FALSE, CItem::natureOwnerHeld, CItem::kindPlain, "退去時精算"},
                  {"礼金", 50000},
                  {"仲介手数料", 50000, TRUE, CItem::natureAgencySales},
                  {"火災保険", 15000},
                  {"家賃保証", 25000, FALSE, CItem::natureAgencyHeld}});
        SetItems(r.m_arrRenewalItems, {{"更新料", 50000}, {"火災保険", 15000, TRUE}});
        SetItems(m_cust.m_updating.m_arrItems, {{"賃貸料", 52000}, {"駐車料", 8000, TRUE}});
        m_cust.m_dateEnd = CDate(2027, 3, 31);
        m_cust.m_dateVacant = CDate(2025, 7, 10);
        // The base fixture turns this and the next flag off. With both on, a move-in on 20 May
        // gives the statement a part month for 20 to 31 May and a full June.
        m_cust.m_bProRata = TRUE;
        m_cust.m_bNextMonthRent = TRUE;
        // Both are taken off after the total, so the balance differs from the total and the two
        // cannot be mistaken for each other.
        m_cust.m_nEarnest = 10000;
        m_cust.m_nDiscount = 1000;
    }

    // The values the room gives in the kind, asked as the generator asks them.
    std::vector<CString> Expected(int nKind) {
        // These come from the same generator that fills the document, so comparing them tests the
        // writing and reading back, not the figures. The figures are pinned by the literal amounts
        // in the tests.
        std::vector<CString> values;
        for (const CString& name : m_names)
            values.push_back(Value(name, nKind));
        return values;
    }

    // The closing "=" ends the number, so a search for "#1=" does not stop at "#12=".
    CString Label(size_t i) {
        CString strLabel;
        strLabel.Format("#%d=", static_cast<int>(i));
        return strLabel;
    }

    // Each value follows its label, its lines and fields in order (readers lay out tabs and
    // line ends in their own ways); an empty value ends its line.
    void ExpectValues(const std::string& text, const std::vector<CString>& values,
                      const char* pszReader) {
        SCOPED_TRACE(pszReader);
        for (size_t i = 0; i < m_names.size(); ++i) {
            // The index still advances, so the labels of the names that follow stay in step.
            if (IsPicturePhrase(m_names[i]))
                continue; // the pictures' own values
            const std::string label = U8(Label(i));
            size_t p = text.find(label);
            if (p == std::string::npos) {
                ADD_FAILURE() << U8(m_names[i]) << ": no label " << label;
                // Goes on with the next name, so one run reports every missing label.
                continue;
            }
            p += label.size();
            const std::string value = U8(values[i]);
            if (value.empty()) {
                // Nothing but the end of the line or of the text may follow the label, so
                // leftovers of an unfilled name are caught.
                EXPECT_TRUE(p == text.size() || text[p] == '\n' || text[p] == '\r')
                    << U8(m_names[i]) << " is empty: " << text.substr(p, 40);
                continue;
            }
            size_t start = 0;
            bool first = true;
            // A last piece ends at value.size(), which sets start one past it and stops the loop.
            // For "a\tb" the pieces start at 0 and 2, and the next start, 4, is beyond the size of
            // 3.
            while (start <= value.size()) {
                size_t end = value.find_first_of("\t\r\n", start);
                if (end == std::string::npos)
                    end = value.size();
                std::string piece = value.substr(start, end - start);
                // Fields are padded to a width; readers may trim the padding.
                size_t a = piece.find_first_not_of(' ');
                // A piece of nothing but spaces becomes empty and is skipped below, as a reader
                // may have dropped it.
                piece = a == std::string::npos
                            ? ""
                            : piece.substr(a, piece.find_last_not_of(' ') - a + 1);
                if (!piece.empty()) {
                    // The first piece must stand right behind the label; later ones need only come
                    // after the piece before them.
                    size_t q = text.find(piece, p);
                    EXPECT_TRUE(first ? q == p : q != std::string::npos)
                        << U8(m_names[i]) << ": " << piece << " after its label in\n"
                        << text.substr(p - label.size(), 200);
                    // Moves on only after a match, so a missing piece does not spoil the search
                    // for those behind it.
                    if (q != std::string::npos)
                        p = q + piece.size();
                    first = false;
                }
                start = end + 1;
            }
        }
        // Every property name begins with this text, so finding it anywhere means that a name was
        // left in the document.
        EXPECT_EQ(std::string::npos, text.find(U8("物件の"))) << "every name filled";
    }

    // The statement's cells in reading order.
    void ExpectTable(const std::string& text, const char* pszReader) {
        SCOPED_TRACE(pszReader);
        size_t p = 0;
        for (const char* cell :
             {"項　目", "金　額", "備　考", "賃貸料", "5月分", "日割分〔20日～31日〕", "6月分",
              "小　計（Ａ）", "※当月及び翌月分の家賃等", "敷金", "退去時精算", "小　計（Ｂ）",
              "礼金", "仲介手数料", "小　計（Ｃ）", "合　計（Ａ＋Ｂ＋Ｃ）", "手付金・申込金",
              "残　金"}) {
            // Searches onward from the previous cell, so a cell that is present but out of order
            // fails too.
            size_t q = text.find(U8(cell), p);
            EXPECT_NE(std::string::npos, q) << U8(cell) << " after the cells before it";
            if (q != std::string::npos)
                p = q;
        }
    }

    ScriptedDocShell m_shell;
    DocumentPauseHook m_oldHook = nullptr;
    // UTF-8 paths for the shell and the scripts; the agency gets the same paths converted to
    // CString.
    std::string m_osTemplate, m_osDoc;
    std::vector<CString> m_names;
};

// Writes the template by hand, one paragraph to a name, so that an empty value is followed
// directly by a line end.
TEST_F(PropertyRoundTripTest, RtfTemplateWithEveryName) {
    const std::vector<CString> values = Expected(CReplaceDoc::kRtf);
    // Code page 932 and font charset 128 both declare Japanese text, so that the reader decodes
    // the escaped bytes as such.
    CString rtf = CString("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 ") +
                  EscapeRtfText("ＭＳ 明朝") + ";}}\r\n\\pard\\f0 ";
    for (size_t i = 0; i < m_names.size(); ++i)
        rtf += Label(i) + EscapeRtfText(m_names[i]) + "\\par\r\n";
    rtf += CString("\\pard ") + EscapeRtfText(kTable) + "\\par\r\n}";
    TestSupport::WriteFileBytes(m_osTemplate + "/p.rtf", rtf.str());

    Doc().m_strTemplate = "p.rtf";
    // An ASSERT, because without a result there is no file to read back.
    ASSERT_TRUE(Doc().Generate(m_pBuilding, &m_cust, 0));
    TestSupport::SaveArtifact(m_osDoc + "/p.rtf", "property-names");
    const std::string text = LibreOfficeReading(m_osDoc, "p.rtf", "txt:Text (encoded):UTF8", "txt");
    ExpectValues(text, values, "LibreOffice");
    ExpectTable(text, "LibreOffice");
    // The figures a reader sees.
    EXPECT_NE(std::string::npos, text.find(U8("貸アパート")));
    // The rent for 20 to 31 May is 12 of 31 days: 50,000 × 12 / 31 = 19,354.8, cut to whole yen.
    EXPECT_NE(std::string::npos, text.find(U8("19,354円")));
}

TEST_F(PropertyRoundTripTest, DocxTemplateWithEveryName) {
    // The module both builds the template and reads the result, so the test cannot start without
    // it. The RTF test does not need it.
    if (!HavePythonModule("docx"))
        GTEST_SKIP() << "python-docx is not installed (python3-docx)";
    const std::vector<CString> values = Expected(CReplaceDoc::kDocx);
    std::string script = "import docx\nd = docx.Document()\n";
    for (size_t i = 0; i < m_names.size(); ++i)
        script += "d.add_paragraph(" + PyText(Label(i) + m_names[i]) + ")\n";
    script += "d.add_paragraph(" + PyText(kTable) + ")\n";
    script += "d.save('" + m_osTemplate + "/p.docx')\n";
    RunPython(script);

    Doc().m_strTemplate = "p.docx";
    ASSERT_TRUE(Doc().Generate(m_pBuilding, &m_cust, 0));
    const std::string out = m_osDoc + "/p.docx";
    TestSupport::SaveArtifact(out, "property-names");

    // Two readers look at the same file, because one may accept or lay out what the other does
    // not.
    const std::string byPython = DocxBodyText(out);
    ExpectValues(byPython, values, "python-docx");
    ExpectTable(byPython, "python-docx");
    const std::string byOffice =
        LibreOfficeReading(m_osDoc, "p.docx", "txt:Text (encoded):UTF8", "txt");
    ExpectValues(byOffice, values, "LibreOffice");
    ExpectTable(byOffice, "LibreOffice");
}

TEST_F(PropertyRoundTripTest, XlsxTemplateWithEveryName) {
    if (!HavePythonModule("openpyxl"))
        GTEST_SKIP() << "openpyxl is not installed (python3-openpyxl)";
    const std::vector<CString> values = Expected(CReplaceDoc::kXlsx);
    // One name a row: its label in A, the name alone in B; the table below them all.
    std::string script = "import openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n";
    // Sheet rows count from 1 while the labels count from 0, so "#0=" stands in row 1. The name
    // has a cell of its own, which lets its value become a number.
    for (size_t i = 0; i < m_names.size(); ++i)
        script += "ws.cell(row=" + std::to_string(i + 1) + ", column=1, value=" + PyText(Label(i)) +
                  ")\nws.cell(row=" + std::to_string(i + 1) +
                  ", column=2, value=" + PyText(m_names[i]) + ")\n";
    // Leaves two blank rows under the last name, so the table does not touch the list.
    const size_t nTableRow = m_names.size() + 3;
    script +=
        "ws.cell(row=" + std::to_string(nTableRow) + ", column=1, value=" + PyText(kTable) + ")\n";
    // Saved again by LibreOffice, which keeps its texts as shared strings, as Excel does:
    // the table finds its cell among them.
    const std::string osSource = TestSupport::MakeTempSubdir("openpyxl");
    script += "wb.save('" + osSource + "/p.xlsx')\n";
    RunPython(script);
    int code = 0;
    // The profile under the temporary directory keeps this run apart from a user's own
    // LibreOffice. The output directory is the template directory, so the converted p.xlsx is the
    // template itself. After 240 seconds timeout ends the run with a nonzero code, which the
    // ASSERT below reports with the log.
    std::string log =
        RunCommand("cd '" + osSource + "' && timeout 240 soffice -env:UserInstallation=file://" +
                       TestSupport::TempDir() +
                       "/lo-profile --headless --norestore --convert-to "
                       "'xlsx:Calc MS Excel 2007 XML' --outdir '" +
                       m_osTemplate + "' p.xlsx",
                   &code);
    ASSERT_EQ(0, code) << log;

    Doc().m_strTemplate = "p.xlsx";
    ASSERT_TRUE(Doc().Generate(m_pBuilding, &m_cust, 0));
    const std::string out = m_osDoc + "/p.xlsx";
    TestSupport::SaveArtifact(out, "property-names");

    // Each row as the label and the value joined, numbers as their digits; then the table's
    // rows cell by cell.
    const std::string byPython =
        RunPython("import sys, openpyxl\n"
                  "sys.stdout.reconfigure(encoding='utf-8')\n"
                  "ws = openpyxl.load_workbook('" +
                  out +
                  "').active\n"
                  "for row in ws.iter_rows():\n"
                  "    cells = ['' if c.value is None else str(c.value) for c in row]\n"
                  "    print(''.join(cells))\n");
    ExpectValues(byPython, values, "openpyxl");
    ExpectTable(byPython, "openpyxl");
    // 330,720 less the discount 1,000 and the earnest 10,000: the contract money's total.
    EXPECT_NE(std::string::npos, byPython.find(U8("残　金319720"))) << byPython;

    // The filter's numbers choose a tab (9) between fields, double quotes (34) around texts and
    // UTF-8 (76).
    const std::string byOffice =
        LibreOfficeReading(m_osDoc, "p.xlsx", "csv:Text - txt - csv (StarCalc):9,34,76", "csv");
    // Dropping the tabs and quotes puts each value right behind its label again. Going byte by
    // byte is sound, as neither code occurs inside a multi-byte UTF-8 character.
    std::string joined;
    for (char ch : byOffice)
        if (ch != '\t' && ch != '"')
            joined += ch;
    ExpectValues(joined, values, "LibreOffice");
    ExpectTable(joined, "LibreOffice");
}

} // namespace
