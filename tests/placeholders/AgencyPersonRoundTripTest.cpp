// Every value of the agency, owner, guarantor, co-resident and moved-out tenant filled into
// one RTF, one Word and one Excel template by the generator with the program's values, and
// read back by real readers: LibreOffice for all three, python-docx and openpyxl.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "platform/core/Codepage.h"
#include "platform/ui/WinApp.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/AgencyPersonFixture.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"

namespace {

using TestSupport::Agency;
using namespace TestSupport::Office;

// One placeholder name and the text it must turn into. A row's index in kExpected is also its
// label number, used both when the template is written and when the result is checked, so rows can
// be added anywhere without renumbering.
struct Expected {
    const char* name;
    const char* value;
    // Amounts reach a workbook without their thousands separators: a rent of "80,000" in RTF and
    // Word is "80000" there. Names, dates and percentages read alike in the three kinds and leave
    // this null.
    const char* workbookValue; // NULL: as in the other kinds
};

// The fixture's document: the second manager and the third account chosen, the contact
// guarantor the second, the owner without a photo.
const Expected kExpected[] = {
    {"利用者の商号", "青葉不動産株式会社", nullptr},
    {"利用者の免許証番号", "東京都知事(3)第45678号", nullptr},
    {"利用者の免許年月日", "平成20年4月1日", nullptr},
    {"利用者の代表者", "青葉　一郎", nullptr},
    {"利用者の住所", "東京都新宿区西新宿1-2-3", nullptr},
    {"利用者の所在地", "新宿区西新宿1-2-3", nullptr},
    {"利用者のビル名", "青葉ビル5階", nullptr},
    {"利用者の郵便番号", "160-0023", nullptr},
    {"利用者の電話番号", "03-1234-5678", nullptr},
    {"利用者のファックス番号", "03-1234-5679", nullptr},
    {"利用者の主任者の氏名", "鈴木　次郎", nullptr},
    {"利用者の主任者の登録番号", "東京第023456号", nullptr},
    {"利用者の主任者の住所", "東京都練馬区石神井2-2", nullptr},
    {"利用者の主任者のビル名", "石神井ハイツ", nullptr},
    {"利用者の主任者の電話番号", "03-1111-0002", nullptr},
    {"利用者の口座の銀行名", "港銀行", nullptr},
    {"利用者の口座の支店名", "本店", nullptr},
    {"利用者の口座の種別", "普通", nullptr},
    {"利用者の口座の番号", "3333333", nullptr},
    {"利用者の口座の名義", "アオバフドウサン（カ　ダイヒョウ", nullptr},
    {"利用者の担当者", "管理　太郎", nullptr},
    {"利用者の消費税率", "10", nullptr},
    {"同居人の氏名", "山田　花子", nullptr},
    {"同居人の年齢", "34", nullptr},
    {"同居人の続柄", "妻", nullptr},
    {"同居人の勤務先", "花子音楽教室(03-5555-0009)", nullptr},
    {"同居人の備考", "ピアノ教室講師", nullptr},
    {"家主の氏名", "大家　三郎", nullptr},
    {"家主のよみ", "おおや　さぶろう", nullptr},
    {"家主の住所", "東京都三鷹市井の頭4-4-4", nullptr},
    {"家主のビル名", "井の頭レジデンス", nullptr},
    {"家主の郵便番号", "181-0001", nullptr},
    {"家主の電話番号", "0422-44-4444", nullptr},
    {"家主の口座の銀行名", "港銀行", nullptr},
    {"家主の口座の支店名", "吉祥寺支店", nullptr},
    {"家主の口座の種別", "普通", nullptr},
    {"家主の口座の番号", "2222222", nullptr},
    {"家主の口座の名義", "オオヤ　サブロウ", nullptr},
    {"家主の顔写真小", "", nullptr},
    {"家主の顔写真中", "", nullptr},
    {"家主の顔写真大", "", nullptr},
    {"家主の生年月日", "昭和25年5月5日", nullptr},
    {"家主の携帯電話", "090-4444-4444", nullptr},
    {"連帯保証人の氏名", "保証　二郎", nullptr},
    {"連帯保証人のよみ", "ほしょう　じろう", nullptr},
    {"連帯保証人の住所", "千葉県千葉市中央区2-2", nullptr},
    {"連帯保証人のビル名", "千葉コート202", nullptr},
    {"連帯保証人の郵便番号", "260-0002", nullptr},
    {"連帯保証人の電話番号", "043-222-2222", nullptr},
    {"連帯保証人の生年月日", "昭和40年2月20日", nullptr},
    {"連帯保証人の携帯電話", "080-2222-2222", nullptr},
    {"連帯保証人の勤務先", "千葉工業株式会社", nullptr},
    {"連帯保証人の職場電話", "043-999-2222", nullptr},
    {"連帯保証人１の氏名", "保証　一郎", nullptr},
    {"連帯保証人１のよみ", "ほしょう　いちろう", nullptr},
    {"連帯保証人１の住所", "埼玉県さいたま市浦和区1-1", nullptr},
    {"連帯保証人１のビル名", "浦和マンション101", nullptr},
    {"連帯保証人１の郵便番号", "330-0001", nullptr},
    {"連帯保証人１の電話番号", "048-111-1111", nullptr},
    {"連帯保証人１の生年月日", "昭和35年1月10日", nullptr},
    {"連帯保証人１の携帯電話", "080-1111-1111", nullptr},
    {"連帯保証人１の勤務先", "浦和商事株式会社", nullptr},
    {"連帯保証人１の職場電話", "048-999-1111", nullptr},
    {"連帯保証人２の氏名", "保証　二郎", nullptr},
    {"連帯保証人２のよみ", "ほしょう　じろう", nullptr},
    {"連帯保証人２の住所", "千葉県千葉市中央区2-2", nullptr},
    {"連帯保証人２のビル名", "千葉コート202", nullptr},
    {"連帯保証人２の郵便番号", "260-0002", nullptr},
    {"連帯保証人２の電話番号", "043-222-2222", nullptr},
    {"連帯保証人２の生年月日", "昭和40年2月20日", nullptr},
    {"連帯保証人２の携帯電話", "080-2222-2222", nullptr},
    {"連帯保証人２の勤務先", "千葉工業株式会社", nullptr},
    {"連帯保証人２の職場電話", "043-999-2222", nullptr},
    {"退去者の氏名", "山田　太郎", nullptr},
    {"退去者の住所", "大阪府大阪市北区梅田2-2-2", nullptr},
    {"退去者のビル名", "梅田コーポ303", nullptr},
    {"退去者の郵便番号", "530-0001", nullptr},
    {"退去者の電話番号", "06-6666-0002", nullptr},
    {"退去者の解約精算金合計", "65,500円（請求額）", "65500円（請求額）"},
    {"退去者の家賃", "80,000", "80000"},
    {"退去者の共益費", "5,000", "5000"},
    {"退去者の駐車料", "10,000", "10000"},
    {"退去者の敷金", "200,000", "200000"},
    {"退去者の退去予告日", "平成30年2月15日", nullptr},
    {"退去者の立会日", "3月31日 10時", nullptr},
    {"退去者の退去日", "平成30年3月31日", nullptr},
    {"退去者の利用年数", "3年", nullptr},
    {"退去者の入居日", "平成27年4月1日", nullptr},
    {"退去者の償却敷金率", "30%", nullptr},
    {"退去者の償却敷金額", "60,000", "60000"},
    {"退去者の返還敷金", "70%", nullptr},
    {"退去者の返還家賃", "8,000", "8000"},
    {"退去者の徴収家賃", "500", nullptr},
    {"退去者の払戻敷金額", "140,000", "140000"},
    {"退去者の車庫証明有無", "有", nullptr},
    {"退去者の携帯電話", "090-1111-2222", nullptr},
    {"退去者の職場電話", "06-7777-0003", nullptr},
    {"退去者の家主預り金", "150,000", "150000"},
    {"退去者の業者預り金", "53,000", "53000"},
    {"退去者の車庫保証金", "20,000", "20000"},
    {"退去者の最終請求日", "平成30年3月25日", nullptr},
    {"退去者の最終入金日", "平成30年3月28日", nullptr},
};

// The table's texts are taken as code page 932, while the readers and the Python scripts work in
// UTF-8, so names and values are converted before they are put into a script or compared.
std::string U8(const char* cp932) {
    return CStringToUtf8(CString(cp932));
}

// "K07:" and so on: a label no placeholder name contains.
std::string Label(size_t i) {
    // The width in %02zu is a minimum. The table runs past a hundred rows, so index 100 becomes
    // "K100:", and it is the colon that keeps "K10:" from matching there.
    char buf[16];
    snprintf(buf, sizeof buf, "K%02zu:", i);
    return buf;
}

// Installed as the document pause hook; it returns at once whatever wait it is given, so
// generating a document costs the test no idle time.
void NoPause(DWORD) {}

bool HavePythonModules() {
    return HavePythonModule("docx") && HavePythonModule("openpyxl");
}

// Each test writes a template with one labelled name per line or cell, lets Generate fill it, and
// hands a reader's text to ExpectEveryValue. The templates are built from kExpected itself, so a
// row added there is covered in the three file kinds.
class AgencyPersonRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tools are looked for before anything is changed, because a skip leaves SetUp at this
        // point and the steps below are then not run.
        if (!HaveCommand("soffice"))
            GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
        if (!HavePythonModules())
            GTEST_SKIP() << "python-docx or openpyxl is not installed (python3-docx, "
                            "python3-openpyxl)";
        m_oldHook = SetDocumentPauseHook(NoPause);
        // Tells TearDown that m_oldHook holds a hook really taken over, since a null m_oldHook
        // alone could mean either case.
        m_bHooked = true;
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        Agency().m_strDocDir = Utf8ToCString(m_osDoc);
        // Three managers and three accounts, so that both have to be chosen; with a single entry
        // in a list no question would be put and Generate's check of the questions would fail.
        TestSupport::SetAgencySettings(Agency().m_env, 3, 3);
        TestSupport::SetMovedOutTenancy(m_cust);
        m_program.SetRegistryKey("VOR");
        // The name printed for 利用者の担当者 comes from this profile entry, not from the agency
        // settings. With an empty entry the document shows full-width blanks, and that row would
        // fail.
        m_program.WriteProfileString("env", "USER", "管理　太郎");
        TestSupport::PlaceholdersAgency().m_values.SetUi(&m_ui);
        Doc().SetShell(&m_shell);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after SetUp has skipped. Without the flag a skipped test
        // would put the null m_oldHook in place of the hook that was installed.
        if (m_bHooked)
            SetDocumentPauseHook(m_oldHook);
        // The shell is a member of this fixture and is destroyed with it, so the document must let
        // go of the pointer first.
        Doc().SetShell(nullptr);
    }
    CReplaceDoc& Doc() { return Agency().GetReplaceDoc(); }

    // Generates the template of the TEMPLATE folder for the tenancy, with the second manager
    // and the third account chosen; the path of the document made.
    std::string Generate(const char* pszTemplate) {
        m_ui.answers = {1, 2};
        m_ui.asked.clear();
        Doc().m_strTemplate = pszTemplate;
        EXPECT_TRUE(Doc().Generate(nullptr, &m_cust, 0));
        // Five names use the manager and five the account, yet one question for each is expected:
        // the first name asks, and the later ones reuse the pick.
        EXPECT_EQ((std::vector<std::string>{"manager", "account"}), m_ui.asked);
        const std::string path = m_osDoc + "/" + pszTemplate;
        TestSupport::SaveArtifact(path, "agency-person-values");
        return path;
    }

    // Every label followed by its value, alone on its line.
    void ExpectEveryValue(const std::string& reader, std::string text, bool bWorkbook) {
        SCOPED_TRACE(reader);
        // The added newline lets a label on the very first line match the same pattern as the
        // others.
        text = "\n" + PlainLines(text);
        for (size_t i = 0; i < sizeof kExpected / sizeof kExpected[0]; ++i) {
            const Expected& e = kExpected[i];
            // For 退去者の家賃, at index 79, the line sought is "K79:80,000" in RTF and Word and
            // "K79:80000" in a workbook.
            const char* value = bWorkbook && e.workbookValue ? e.workbookValue : e.value;
            // The closing newline makes the match exact: text left behind a value fails. An owner
            // without a photo must give the bare "K38:", which shows that the name was removed and
            // not left standing.
            const std::string line = "\n" + Label(i) + U8(value) + "\n";
            // A failed row does not stop the loop, so one run reports every wrong value together
            // with the text the reader gave.
            EXPECT_NE(std::string::npos, text.find(line)) << e.name << " -> " << U8(value) << "\n"
                                                          << text;
        }
    }

    // Built with the fixture, so the application object exists before SetUp writes the operator's
    // name into its profile.
    CWinApp m_program{"Tavelin"};
    TestSupport::ScriptedValuesUi m_ui;
    ScriptedDocShell m_shell;
    CCust m_cust;
    DocumentPauseHook m_oldHook = nullptr;
    bool m_bHooked = false;
    std::string m_osTemplate, m_osDoc;
};

TEST_F(AgencyPersonRoundTripTest, RtfShowsEveryValue) {
    // The header declares code page 932 and gives the font the Japanese character set 128; a
    // reader needs both to decode the escaped bytes of the names as Japanese.
    CString rtf = CString("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 ") +
                  EscapeRtfText("ＭＳ 明朝") + ";}}\r\n\\pard\\f0 ";
    // A \par after each name puts every label at the start of its own line in the text export, as
    // ExpectEveryValue requires.
    for (size_t i = 0; i < sizeof kExpected / sizeof kExpected[0]; ++i)
        rtf += CString(Label(i).c_str()) + EscapeRtfText(kExpected[i].name) + "\\par\r\n";
    rtf += "}\r\n";
    TestSupport::WriteFileBytes(m_osTemplate + "/values.rtf", rtf.str());
    Generate("values.rtf");
    // The conversion leaves values.txt beside the document. A failure ends the test here, as there
    // would be no text to compare.
    ASSERT_TRUE(ConvertWithLibreOffice(m_osDoc, "values.rtf", "txt:Text (encoded):UTF8"));
    ExpectEveryValue("LibreOffice", TestSupport::ReadFileBytes(m_osDoc + "/values.txt"), false);
}

TEST_F(AgencyPersonRoundTripTest, WordDocumentShowsEveryValue) {
    std::string script = "# -*- coding: utf-8 -*-\nimport sys, docx\nd = docx.Document()\n";
    // The names go into single-quoted Python literals unescaped, so a name in kExpected must
    // contain neither a quote nor a backslash.
    for (size_t i = 0; i < sizeof kExpected / sizeof kExpected[0]; ++i)
        script += "d.add_paragraph('" + Label(i) + U8(kExpected[i].name) + "')\n";
    script += "d.save(sys.argv[1])\n";
    RunPython(script, m_osTemplate + "/values.docx");
    const std::string out = Generate("values.docx");
    ExpectEveryValue("python-docx",
                     RunPython("import sys, docx\n"
                               "sys.stdout.reconfigure(encoding='utf-8')\n"
                               "for p in docx.Document(sys.argv[1]).paragraphs: print(p.text)\n",
                               out),
                     false);
    // The same generated file goes through a second, independent reader, so a document that
    // python-docx accepts but LibreOffice shows differently still fails.
    ASSERT_TRUE(ConvertWithLibreOffice(m_osDoc, "values.docx", "txt:Text (encoded):UTF8"));
    ExpectEveryValue("LibreOffice", TestSupport::ReadFileBytes(m_osDoc + "/values.txt"), false);
}

TEST_F(AgencyPersonRoundTripTest, WorkbookShowsEveryValue) {
    std::string script = "# -*- coding: utf-8 -*-\nimport sys, openpyxl\n"
                         "wb = openpyxl.Workbook()\nws = wb.active\n";
    // Worksheet rows count from 1, so label K00 stands in A1 and index i in row i + 1.
    for (size_t i = 0; i < sizeof kExpected / sizeof kExpected[0]; ++i)
        script += "ws.cell(row=" + std::to_string(i + 1) + ", column=1, value='" + Label(i) +
                  U8(kExpected[i].name) + "')\n";
    script += "wb.save(sys.argv[1])\n";
    RunPython(script, m_osTemplate + "/values.xlsx");
    const std::string out = Generate("values.xlsx");
    ExpectEveryValue(
        "openpyxl",
        RunPython("import sys, openpyxl\n"
                  "sys.stdout.reconfigure(encoding='utf-8')\n"
                  "for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows():\n"
                  "    print(row[0].value)\n",
                  out),
        true);
    // A CSV field that holds a comma would come out in quotes and miss the pattern. The workbook
    // values contain none, so each exported line is the bare label and value.
    ASSERT_TRUE(
        ConvertWithLibreOffice(m_osDoc, "values.xlsx", "csv:Text - txt - csv (StarCalc):44,34,76"));
    ExpectEveryValue("LibreOffice", TestSupport::ReadFileBytes(m_osDoc + "/values.csv"), true);
}

} // namespace
