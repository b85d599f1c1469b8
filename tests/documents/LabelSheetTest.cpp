// Address labels: the sheet layout of a paper in hundredths of an inch, the labels' places and
// texts on the recording context, "PAPER.LST" byte for byte, and the label dialog's papers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "documents/Atena.h"
#include "documents/PaperDefine.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "print/Address.h"
#include "print/Label.h"
#include "print/LabelSheet.h"
#include "resources/tavelin/printout_ids.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/ProgramResources.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// A printer page of 800 x 1100 hundredths of an inch at 100 dots per inch.
CDeviceCaps Page() {
    CDeviceCaps caps;
    caps.nTechnology = DT_RASPRINTER;
    caps.nLogPixelsX = caps.nLogPixelsY = 100;
    caps.nHorzRes = caps.nPhysicalWidth = 800;
    caps.nVertRes = caps.nPhysicalHeight = 1100;
    return caps;
}

CAddress* Row(const char* post, const char* address, const char* building, const char* name,
              BYTE type = 0) {
    CAddress* p = new CAddress;
    p->m_strPostCode = post;
    p->m_strAddress1 = address;
    p->m_strAddress2 = building;
    p->m_strName = name;
    p->m_byType = type;
    return p;
}

// What a label shows: its strings in drawing order with their places.
struct Drawn {
    CString text;
    CPoint at;
};
std::vector<Drawn> Strings(const CRecordingDC& dc) {
    std::vector<Drawn> out;
    for (const CGdiCall& call : dc.GetCalls("TextOut"))
        out.push_back({call.m_strText, call.m_logical[0]});
    return out;
}

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        m_savedOther = TestSupport::Agency().m_strOtherDir;
        m_osOther = TestSupport::MakeTempSubdir("other");
        TestSupport::Agency().m_strOtherDir = ProgramPath(m_osOther);
    }
    void TearDown() override {
        chmod(m_osOther.c_str(), 0700);
        TestSupport::Agency().m_strOtherDir = m_savedOther;
        AfxGetResources().Clear();
        m_rows.RemoveAll();
    }
    static std::vector<CString> Messages() {
        std::vector<CString> texts;
        for (const auto& shown : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(shown.text);
        return texts;
    }
    std::string PaperFile() { return m_osOther + "/PAPER.LST"; }

    CString m_savedOther;
    std::string m_osOther;
    CAddressArray m_rows;
    std::vector<std::unique_ptr<CAddress>> m_owned;
    void Add(CAddress* p) {
        m_owned.emplace_back(p);
        m_rows.Add(p);
    }
};

// The default paper on 800 x 1100 units, and papers that cannot be laid out.
TEST_F(LabelTest, SheetLayoutOfAPaper) {
    CLabel paper;
    CLabelSheet sheet;
    CString error;
    ASSERT_TRUE(sheet.Layout(paper, 800, 1100, error));
    EXPECT_EQ(329, sheet.m_nWidth);
    EXPECT_EQ(166, sheet.m_nHeight);
    EXPECT_EQ(14, sheet.m_nGap);
    EXPECT_EQ(84, sheet.m_nTop);
    EXPECT_EQ(75, sheet.m_nSide);
    EXPECT_EQ(2, sheet.m_nAcross);
    EXPECT_EQ(6, sheet.m_nRows);

    struct Case {
        double dWidth, dHeight;
        const char* error; // part of the message
    } cases[] = {
        {0.2, 42.3, "幅と高さ"}, // below one unit
        {83.8, 0, "幅と高さ"},
        {900, 42.3, "1枚も"}, // wider than the page
        {-5, 42.3, "寸法"},
    };
    for (const Case& c : cases) {
        paper.m_dWidth = c.dWidth;
        paper.m_dHeight = c.dHeight;
        EXPECT_FALSE(sheet.Layout(paper, 800, 1100, error)) << c.dWidth << "x" << c.dHeight;
        EXPECT_NE(-1, error.Find(c.error)) << error;
    }
    paper = CLabel();
    ASSERT_TRUE(sheet.Layout(paper, 800, 1100, error));
    EXPECT_FALSE(sheet.CheckStart(7, 1, error)) << "the page has six rows";
    EXPECT_NE(-1, error.Find("1から6まで"));
    EXPECT_FALSE(sheet.CheckStart(0, 1, error));
    EXPECT_FALSE(sheet.CheckStart(1, 0, error));
    EXPECT_TRUE(sheet.CheckStart(6, 1, error));
}

// Labels fill a row, then the next; the start row moves the first label down; copies of
// the last address that do not fit open one new page, and no empty page follows.
TEST_F(LabelTest, LabelsGoAcrossThenDownFromTheStartRowOntoNewPages) {
    CLabel paper;
    CLabelSheet sheet;
    CString error;
    ASSERT_TRUE(sheet.Layout(paper, 800, 1100, error));
    Add(Row("980-0811", "宮城県仙台市青葉区一番町1-1", "", "山田太郎"));
    Add(Row("100-0001", "東京都千代田区千代田1-1", "", "鈴木花子"));
    struct Case {
        int nStartRow, nCopies;
        std::vector<CPoint> corners; // top left of every label, y downwards
        size_t nPages;
    } cases[] = {
        {1, 1, {{75, 84}, {418, 84}}, 1},
        {3, 1, {{75, 2 * 166 + 84}, {418, 2 * 166 + 84}}, 1},
        // Rows 5 and 6 hold four: the first address takes three, the second's first copy
        // the last place, and its two further copies open a new page at row 1.
        {5, 3, {{75, 748}, {418, 748}, {75, 914}, {418, 914}, {75, 84}, {418, 84}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nStartRow);
        CRecordingDC dc(Page());
        std::vector<const CAddress*> rows;
        for (INT_PTR i = 0; i < m_rows.GetSize(); ++i)
            rows.push_back(m_rows[i]);
        ASSERT_TRUE(sheet.Print(&dc, paper, rows, c.nStartRow, c.nCopies));
        // A label's first string is its postal code, 19 in from the left.
        std::vector<CPoint> corners;
        int nOffset = -1;
        for (const Drawn& d : Strings(dc)) {
            if (d.text != "980-0811" && d.text != "100-0001")
                continue;
            if (nOffset < 0)
                nOffset = -d.at.y - c.corners[0].y;
            corners.push_back(CPoint(d.at.x - 19, -d.at.y - nOffset));
        }
        EXPECT_EQ(c.corners, corners);
        EXPECT_EQ(c.nPages, dc.GetCalls("StartPage").size());
        EXPECT_EQ(c.nPages, dc.GetCalls("EndPage").size());
        EXPECT_EQ(1u, dc.GetCalls("EndDoc").size());
    }
}

// The texts of one label: prefecture dropped from a long address and the rest split, a long
// company name shortened to "(株)" with " 御中", no second "様", the honorific on a line of
// its own when the name alone fills the label, and the bottom text at the foot.
TEST_F(LabelTest, LabelTextsFitTheLabel) {
    struct Case {
        CAddress* row;
        const char* bottom;
        std::vector<const char*> lines;
    } cases[] = {
        {Row("100-0001", "東京都千代田区千代田一丁目一番一号皇居前広場東側公園", "", "山田太郎"),
         "",
         {"100-0001", "千代田区千代田一丁目一番一号皇居前広場東側公園", "山田太郎 様"}},
        {Row("530-0001", "大阪府大阪市北区梅田1-1", "梅田ビル3F",
             "株式会社大阪中央商事販売流通部門関西営業本部"),
         "",
         {"530-0001", "大阪府大阪市北区梅田1-1", "梅田ビル3F",
          "(株)大阪中央商事販売流通部門関西営業本部 御中"}},
        {Row("980-0811", "宮城県仙台市", "", "佐藤一郎様"),
         "管理番号 0001\n担当 鈴木",
         {"980-0811", "宮城県仙台市", "佐藤一郎様", "管理番号 0001", "担当 鈴木"}},
        {Row("060-0001", "北海道札幌市中央区北一条西一丁目一番地一号一番街南側", "",
             "北海道札幌市中央区役所市民課窓口担当係長補佐官"),
         "",
         {"060-0001", "札幌市中央区北一条西一丁目一番地一号一番街南側",
          "北海道札幌市中央区役所市民課窓口担当係長補佐官", "御中"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CAddress> row(c.row);
        SCOPED_TRACE(c.row->m_strName);
        CRecordingDC dc(Page());
        dc.SetMapMode(MM_LOENGLISH);
        DrawAddressLabel(&dc, 75, 84, 329, 166, *c.row, c.bottom);
        std::vector<CString> texts;
        for (const Drawn& d : Strings(dc))
            texts.push_back(d.text);
        std::vector<CString> expected(c.lines.begin(), c.lines.end());
        EXPECT_EQ(expected, texts);
        CFont font;
        font.CreatePointFont(100, "ＭＳ 明朝", &dc);
        dc.SelectObject(&font);
        for (const Drawn& d : Strings(dc)) {
            // Inside the label, 19 from either side.
            EXPECT_GE(d.at.x, 75 + 19) << d.text;
            EXPECT_LE(d.at.x + dc.GetTextExtent(d.text).cx, 75 + 329 - 19) << d.text;
        }
    }
}

TEST_F(LabelTest, HonorificsAndPrefectures) {
    struct Case {
        const char* name;
        const char* addressed;
    } names[] = {
        {"山田太郎", "山田太郎 様"},           {"山田太郎様", "山田太郎様"},
        {"青葉信用金庫", "青葉信用金庫 御中"}, {"ヤマダ(株)", "ヤマダ(株) 御中"},
        {"仙台ショップ", "仙台ショップ 御中"}, {"ＡＢＣ　ＩＮＣ", "ＡＢＣ　ＩＮＣ 御中"},
    };
    for (const Case& c : names)
        EXPECT_EQ(CString(c.addressed), AddresseeWithHonorific(c.name));
    EXPECT_EQ(CString("千代田区1"), DropPrefecture("東京都千代田区1"));
    EXPECT_EQ(CString("仙台市"), DropPrefecture("宮城県仙台市"));
    EXPECT_EQ(CString("京都市"), DropPrefecture("京都府京都市"));
    EXPECT_EQ(CString("札幌市"), DropPrefecture("札幌市"));
    CString first, rest;
    SplitLeadingDoubleByte("一番町1-1青葉", first, rest);
    EXPECT_EQ(CString("一番町"), first);
    EXPECT_EQ(CString("1-1青葉"), rest);
    // A run longer than a line holds is cut at 254 bytes.
    CString strLong;
    for (int i = 0; i < 200; ++i)
        strLong += "あ";
    SplitLeadingDoubleByte(strLong, first, rest);
    EXPECT_EQ(254, first.GetLength());
    EXPECT_EQ(400 - 254, rest.GetLength());
}

// "PAPER.LST" written per version: 2 plain, 3 with the first reserved value, 4 with a bottom
// text; an old version-1 record reads with the later fields at their defaults.
TEST_F(LabelTest, PaperListBytesPerVersion) {
    auto head = [](ArchiveBytes& b, BYTE v, const char* name) {
        b.Byte(v).Str(name).Double(83.8).Double(42.3).Double(3.8).Double(21.5).Double(19.3);
    };
    CPaperList list;
    CLabel* p2 = new CLabel;
    p2->m_strName = "A4 12面";
    CLabel* p3 = new CLabel;
    p3->m_strName = "予備付き";
    p3->m_nReserved1 = 7;
    p3->m_nWaitSeconds = 5;
    CLabel* p4 = new CLabel;
    p4->m_strName = "下部あり";
    p4->m_strBottomText = "管理会社\r\n022-000-0000";
    list.m_arrPapers.Add(p2);
    list.m_arrPapers.Add(p3);
    list.m_arrPapers.Add(p4);
    ASSERT_TRUE(list.Save()) << "made when missing";
    ArchiveBytes b;
    b.Dword(3);
    head(b, 2, "A4 12面");
    b.Long(0).Str("").Long(0);
    head(b, 3, "予備付き");
    b.Long(0).Str("").Long(5).Short(7).Short(0);
    head(b, 4, "下部あり");
    b.Long(0).Str("").Long(0).Short(0).Short(0).Str("管理会社\r\n022-000-0000").Str("");
    EXPECT_EQ(ToHex(b.bytes()), ToHex(TestSupport::ReadFileBytes(PaperFile())));
    TestSupport::SaveArtifact(PaperFile(), "paperlist");

    CPaperList read;
    read.Load();
    ASSERT_EQ(3, read.m_arrPapers.GetSize());
    EXPECT_EQ(CString("管理会社\r\n022-000-0000"), read.m_arrPapers[2]->m_strBottomText);
    EXPECT_EQ(7, read.m_arrPapers[1]->m_nReserved1);

    ArchiveBytes v1;
    v1.Dword(1);
    head(v1, 1, "旧用紙");
    TestSupport::WriteFileBytes(PaperFile(), v1.bytes() + "trailing bytes are ignored");
    read.Load();
    ASSERT_EQ(1, read.m_arrPapers.GetSize());
    EXPECT_EQ(CString("旧用紙"), read.m_arrPapers[0]->m_strName);
    EXPECT_EQ(0, read.m_arrPapers[0]->m_nMethod);
    ASSERT_TRUE(read.Save());
    ArchiveBytes v2;
    v2.Dword(1);
    head(v2, 2, "旧用紙");
    v2.Long(0).Str("").Long(0);
    EXPECT_EQ(ToHex(v2.bytes()), ToHex(TestSupport::ReadFileBytes(PaperFile())))
        << "written back as version 2 at least, without the old tail";
}

// A damaged or missing list reads as empty without a word; a list that cannot be written
// is said, and the old file stays.
TEST_F(LabelTest, PaperListFailures) {
    CPaperList list;
    list.Load();
    EXPECT_EQ(0, list.m_arrPapers.GetSize());
    TestSupport::WriteFileBytes(PaperFile(), HexBytes("05000000 02"));
    list.Load();
    EXPECT_EQ(0, list.m_arrPapers.GetSize());
    EXPECT_TRUE(Messages().empty());

    // A list that is a folder cannot be replaced; a settings folder that is gone cannot
    // take the new file.
    list.m_arrPapers.Add(new CLabel);
    TestSupport::WriteFileBytes(PaperFile(), "");
    unlink(PaperFile().c_str());
    mkdir(PaperFile().c_str(), 0700);
    EXPECT_FALSE(list.Save());
    rmdir(PaperFile().c_str());
    TestSupport::Agency().m_strOtherDir = ProgramPath(m_osOther + "/gone");
    EXPECT_FALSE(list.Save());
    ASSERT_EQ(2u, Messages().size());
    for (const CString& text : Messages())
        EXPECT_NE(-1, text.Find("PAPER.LST")) << text;
}

// The dialog: a paper defined through 544 (bad numbers refused with the typed text kept),
// every one of 1,005 selected rows printed, no paper chosen refused, a paper deleted after
// the question.
TEST_F(LabelTest, LabelDialogDefinesPapersAndPrintsEverySelectedRow) {
    for (int i = 0; i < 1005; ++i) {
        CString name;
        name.Format("入居者%04d", i);
        Add(Row("980-0811", "宮城県仙台市青葉区一番町1-1", "", name, i % 2 ? 2 : 1));
    }
    CString kept;
    AfxGetDialogDriver().OnDialog(IDD_PAPER_DEFINE, [&](CDialog& d) {
        EXPECT_TRUE(d.GetDlgItem(IDC_PAPER_TEMPLATE_ROUTE)->IsWindowEnabled());
        d.SetDlgItemText(IDC_PAPER_NAME, "タックシール12面");
        d.SetDlgItemText(IDC_PAPER_WIDTH, "８３．８");
        d.SetDlgItemText(IDC_PAPER_HEIGHT, "四十二");
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        EXPECT_FALSE(d.IsEnded());
        d.GetDlgItemText(IDC_PAPER_HEIGHT, kept);
        d.SetDlgItemText(IDC_PAPER_HEIGHT, "42.3");
        d.SetDlgItemText(IDC_PAPER_GAP, "3.8");
        d.SetDlgItemText(IDC_PAPER_TOP, "21.5");
        d.SetDlgItemText(IDC_PAPER_SIDE, "19.3");
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    size_t nLabels = 0;
    std::vector<CString> firstSelected;
    AfxGetDialogDriver().OnDialog(IDD_ATENA, [&](CDialog& d) {
        CAtena& a = static_cast<CAtena&>(d);
        EXPECT_EQ(CString("選択"), [&] {
            CString s;
            d.GetDlgItemText(IDC_ATENA_TYPE1, s);
            return s;
        }());
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        EXPECT_FALSE(d.IsEnded()) << "no paper yet";
        static_cast<CButton*>(d.GetDlgItem(IDC_ATENA_NEW_PAPER))->Click();
        CComboBox* pCombo = static_cast<CComboBox*>(d.GetDlgItem(IDC_ATENA_PAPER));
        EXPECT_EQ(1, pCombo->GetCount());
        EXPECT_EQ(0, pCombo->GetCurSel());
        static_cast<CButton*>(d.GetDlgItem(IDC_ATENA_TYPE2))->Click();
        EXPECT_EQ(502u, a.GetSelectedRows().size()) << "the rows of type 2";
        static_cast<CButton*>(d.GetDlgItem(IDC_ATENA_SELECT_ALL))->Click();
        ASSERT_EQ(1005u, a.GetSelectedRows().size());
        a.UpdateData(TRUE);
        CRecordingDC dc(Page());
        ASSERT_TRUE(a.PrintLabelsDirect(&dc, *a.m_papers.m_arrPapers[0], 1, 1));
        for (const Drawn& s : Strings(dc))
            nLabels += s.text == "980-0811";
        EXPECT_EQ(84u, dc.GetCalls("StartPage").size()) << "12 labels a page";
        static_cast<CButton*>(d.GetDlgItem(IDC_ATENA_DELETE_PAPER))->Click();
        EXPECT_EQ(0, pCombo->GetCount());
        static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
    });
    CAtena dlg(&m_rows, "選択", "未利用", "未利用", TRUE);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(CString("四十二"), kept);
    EXPECT_EQ(1005u, nLabels);
    const std::vector<CString> expected = {"使用する用紙を選んでください",
                                           "高さには0以上の数（mm）を入力してください",
                                           "タックシール12面を削除してもよろしいですか"};
    EXPECT_EQ(expected, Messages());
    CPaperList list;
    list.Load();
    EXPECT_EQ(0, list.m_arrPapers.GetSize()) << "the deletion is saved";
    EXPECT_EQ(4u, TestSupport::ReadFileBytes(PaperFile()).size());
}

} // namespace
