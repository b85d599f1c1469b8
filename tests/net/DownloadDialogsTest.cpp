// The template and formula download lists and the notices on the headless model: the
// filters, the selections returned, the previews opened or refused, "中止".
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "net/ConnectServer.h"
#include "net/ConnectShorui.h"
#include "net/DownloadCalcKv.h"
#include "net/Downloadable.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/ui/Button.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ScreenPump.h"
#include "resources/tavelin/download_ids.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestPrinters.h"
#include "tests/toolkit/ToolkitUiFixture.h"

namespace {

// Gives the texts in the order shown since the last ClearShown, so a test that opens several
// dialogs must clear between them.
std::vector<CString> Messages() {
    std::vector<CString> texts;
    for (const auto& shown : AfxGetScriptedMessageBox().GetShown())
        texts.push_back(shown.text);
    return texts;
}

// A failed ASSERT leaves only this helper, not the script that called it. Clicking a button that
// refuses the click is a failure too.
void Click(CDialog& d, UINT nID) {
    auto* pButton = static_cast<CButton*>(d.GetDlgItem(static_cast<int>(nID)));
    ASSERT_NE(nullptr, pButton) << nID;
    EXPECT_TRUE(pButton->Click()) << nID;
}

// Every row of a grid as "cell|cell|...|back colour", with "<" or ">" or "^" after a cell
// that is aligned left, right or centred.
std::vector<CString> Rows(CFlxGrid& grid) {
    std::vector<CString> rows;
    // Row 0 holds the headings and is left out, so the first entry returned is grid row 1, which
    // ClickItem and RowToCandidate count as 0.
    for (int r = 1; r < grid.m_nRows; ++r) {
        CString row;
        for (int c = 0; c < grid.m_nCols; ++c) {
            // GetCell reads the current cell, so the position must be set before each call. The
            // grid's current cell is left at the last one read.
            grid.m_nRow = r;
            grid.m_nCol = c;
            const CFlxCellItem* pCell = grid.GetCell();
            const BYTE a = pCell->m_nAlign;
            // Alignment codes come in groups of three: 3 to 5 are centred, 6 to 8 are right, and
            // the rest count as left.
            row += pCell->m_strText + (a >= 6 && a <= 8 ? ">" : a >= 3 && a <= 5 ? "^" : "<") + "|";
        }
        CString back;
        // Only the last column's colour is taken for the row. A COLORREF prints as blue, green,
        // red, so the light yellow RGB(255, 255, 128) appears as "80FFFF".
        back.Format("%06X", static_cast<unsigned>(grid.GetCell()->m_crBack));
        rows.push_back(row + back);
    }
    return rows;
}

std::vector<CString> Entries(CComboBox& combo) {
    std::vector<CString> entries;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString s;
        combo.GetLBText(i, s);
        entries.push_back(s);
    }
    return entries;
}

// Gives an empty string when nothing is selected, since GetCurSel is then negative and there is no
// entry to read.
CString Chosen(CComboBox& combo) {
    CString s;
    if (combo.GetCurSel() >= 0)
        combo.GetLBText(combo.GetCurSel(), s);
    return s;
}

// The dialogs keep the number of chosen offers apart from the array, so only the first nCount
// elements are read.
std::vector<UINT> Selected(const CUIntArray& arr, int nCount) {
    std::vector<UINT> v;
    for (int i = 0; i < nCount; ++i)
        v.push_back(arr[i]);
    return v;
}

// Returns a heap object. Open puts its offers into the dialog's array and does not delete them
// itself. The date is the same for all, which is why each expected row of the template list
// carries 2026/01/05.
CKouho* Offer(LPCSTR name, LPCSTR screen, LPCSTR button, int price, LPCSTR remark = "",
              BYTE flag = 0, LPCSTR preview = "") {
    CKouho* p = new CKouho;
    p->m_strName = name;
    p->m_strScreen = screen;
    p->m_strButton = button;
    p->m_nPrice = price;
    p->m_strDate = "2026/01/05";
    p->m_strRemark = remark;
    p->m_bFlag = flag;
    p->m_strPreview = preview;
    return p;
}

class DownloadableTest : public ToolkitTest::UiFixture {
protected:
    void SetUp() override {
        ToolkitTest::UiFixture::SetUp();
        // The shown messages are cleared after the base set-up, so that Messages() starts empty in
        // every test.
        AfxGetDialogDriver().SetStrict(TRUE);
        AfxGetScriptedMessageBox().ClearShown();
    }

    // Opens the template list over the offers below; the script is what the user does.
    INT_PTR Open(LPCSTR screen, LPCSTR button, std::function<void(CDownloadable&)> script,
                 LPCSTR preview = "", std::vector<UINT>* pSelected = nullptr) {
        // The script must be registered before DoModal, which returns only once the script has
        // closed the dialog. The cast holds because this template ID is opened here by
        // CDownloadable alone.
        AfxGetDialogDriver().OnDialog(
            IDD_DOWNLOADABLE, [script](CDialog& d) { script(static_cast<CDownloadable&>(d)); });
        CDownloadable dlg(&parent);
        // The order matters: the tests name offers by their index here, 0 to 4. Only offer 0
        // carries the preview given, so a double-click on the first row of the default list
        // reaches it.
        dlg.m_arrKouho.Add(Offer("賃貸借契約書", "入居者", "契約書", 0, "標準", 0, preview));
        dlg.m_arrKouho.Add(
            Offer("更新契約書", "入居者", "契約書", 3000, "特注", CKouho::kReserved));
        dlg.m_arrKouho.Add(Offer("重要事項説明書", "入居者", "重要事項", 1500));
        dlg.m_arrKouho.Add(Offer("管理委託契約書", "物件", "契約書", 800));
        dlg.m_arrKouho.Add(Offer("解約通知書", "入居者", "契約書", 1234567));
        dlg.m_strScreen = screen;
        dlg.m_strButton = button;
        const INT_PTR nResult = dlg.DoModal();
        // The selection is copied out here because the dialog is gone when Open returns.
        if (pSelected)
            *pSelected = Selected(dlg.m_arrSelected, dlg.m_nSelected);
        return nResult;
    }
};

TEST_F(DownloadableTest, ShowsTheOffersOfTheScreenAndButtonGiven) {
    Open("入居者", "契約書", [](CDownloadable& d) {
        // Two offers share screen and button names: each is listed, each name once chosen.
        EXPECT_EQ((std::vector<CString>{"入居者", "物件"}), Entries(d.m_cboScreen));
        EXPECT_EQ("入居者", Chosen(d.m_cboScreen));
        EXPECT_EQ((std::vector<CString>{"契約書", "重要事項"}), Entries(d.m_cboButton));
        EXPECT_EQ("契約書", Chosen(d.m_cboButton));
        // Offers 0, 1 and 4 match both names. A price of 0 becomes the centred word for free,
        // while other prices are right-aligned with thousands separators.
        EXPECT_EQ((std::vector<CString>{
                      "賃貸借契約書<|無料^|2026/01/05<|標準<|FFFFFF",
                      // Made for this customer: says so over its own note, on light yellow.
                      "更新契約書<|3,000>|2026/01/05<|お客様専用<|80FFFF",
                      "解約通知書<|1,234,567>|2026/01/05<|<|FFFFFF"}),
                  Rows(d.m_grid));
        EXPECT_EQ((std::vector<UINT>{3000, 1000, 1000, 1000}),
                  (std::vector<UINT>(d.m_grid.m_arrColWidth.GetData(),
                                     d.m_grid.m_arrColWidth.GetData() + 4)));
        EXPECT_EQ(RGB(192, 192, 192), d.m_grid.GetBkColor());
        // Maps a visible row, counted from 0 without the heading, to the offer's index in
        // m_arrKouho. Rows 0, 1 and 2 give 0, 1 and 4 because offers 2 and 3 are filtered out; a
        // row outside the list gives -1.
        EXPECT_EQ(0, d.RowToCandidate(0));
        EXPECT_EQ(1, d.RowToCandidate(1));
        EXPECT_EQ(4, d.RowToCandidate(2));
        EXPECT_EQ(-1, d.RowToCandidate(3));
        EXPECT_EQ(-1, d.RowToCandidate(-1));
        Click(d, IDCANCEL);
    });
}

TEST_F(DownloadableTest, AScreenNoOfferHasShowsNothingUntilOneIsChosen) {
    // No offer names this screen, so the dialog selects none, and without a screen there are no
    // buttons to list, although the button name given does exist.
    Open("管理", "契約書", [](CDownloadable& d) {
        EXPECT_EQ(-1, d.m_cboScreen.GetCurSel());
        EXPECT_EQ(0, d.m_cboButton.GetCount());
        EXPECT_TRUE(Rows(d.m_grid).empty());

        // Choosing a screen offers its buttons and shows the first one's templates.
        ASSERT_TRUE(d.m_cboScreen.SelectByUser(1));
        EXPECT_EQ("物件", d.m_strScreen);
        EXPECT_EQ((std::vector<CString>{"契約書"}), Entries(d.m_cboButton));
        EXPECT_EQ("契約書", d.m_strButton);
        EXPECT_EQ((std::vector<CString>{"管理委託契約書<|800>|2026/01/05<|<|FFFFFF"}),
                  Rows(d.m_grid));

        // Going back to the first screen fills the button list anew, so index 1 is the second
        // button of that screen and leaves only offer 2.
        ASSERT_TRUE(d.m_cboScreen.SelectByUser(0));
        EXPECT_EQ((std::vector<CString>{"契約書", "重要事項"}), Entries(d.m_cboButton));
        ASSERT_TRUE(d.m_cboButton.SelectByUser(1));
        EXPECT_EQ("重要事項", d.m_strButton);
        EXPECT_EQ((std::vector<CString>{"重要事項説明書<|1,500>|2026/01/05<|<|FFFFFF"}),
                  Rows(d.m_grid));
        EXPECT_EQ(2, d.RowToCandidate(0));
        Click(d, IDCANCEL);
    });
}

TEST_F(DownloadableTest, InstallNeedsARowAndReturnsTheChosenOffersInListOrder) {
    std::vector<UINT> selected;
    const INT_PTR nResult = Open(
        "入居者", "契約書",
        [](CDownloadable& d) {
            Click(d, IDOK);
            EXPECT_EQ((std::vector<CString>{"選択されていません"}), Messages());
            ASSERT_TRUE(::IsWindow(d.GetSafeHwnd())) << "the list stays open";
            // Chosen bottom first: the result still follows the list.
            d.m_grid.ClickItem(2);
            // The control key adds row 0 to the selection instead of replacing row 2. Rows 2 and 0
            // stand for offers 4 and 0, which come back as 0, 4.
            d.m_grid.ClickItem(0, 0, MK_CONTROL);
            Click(d, IDOK);
        },
        "", &selected);
    EXPECT_EQ(IDOK, nResult);
    EXPECT_EQ((std::vector<UINT>{0, 4}), selected);
}

// Stands in for xdg-open, first and alone on PATH: writes its arguments, one a line.
class PreviewTest : public DownloadableTest {
protected:
    void SetUp() override {
        DownloadableTest::SetUp();
        // The old PATH is kept for TearDown, as the variable belongs to the whole test process and
        // later tests need it.
        m_oldPath = getenv("PATH") ? getenv("PATH") : "";
        m_bin = TestSupport::MakeTempSubdir("bin");
        m_log = m_bin + "/xdg-open.args";
        // The arguments go to a temporary name first and are then moved, so that Opened, which
        // waits for the log to exist, cannot read it half written. The script calls /bin/mv by its
        // full path because PATH holds nothing but this folder.
        TestSupport::WriteFileBytes(
            m_bin + "/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                     m_log + ".tmp\"\n/bin/mv \"" + m_log + ".tmp\" \"" + m_log +
                                     "\"\n");
        chmod((m_bin + "/xdg-open").c_str(), 0755);
        setenv("PATH", m_bin.c_str(), 1);
        // The base address put before a preview that is a bare file name.
        setenv("TAVELIN_WEB_SERVER", "https://maker.example", 1);
    }
    void TearDown() override {
        setenv("PATH", m_oldPath.c_str(), 1);
        unsetenv("TAVELIN_WEB_SERVER");
        DownloadableTest::TearDown();
    }
    // What xdg-open was given, waiting a while for it; "" when it did not run.
    std::string Opened(bool bExpect) {
        // Polls every 10 ms, at most 500 times, so about five seconds, and stops as soon as the
        // log appears.
        for (int i = 0; bExpect && i < 500 && access(m_log.c_str(), F_OK) != 0; ++i)
            usleep(10000);
        // When nothing should run there is no event to wait for, so a fixed 200 ms gives a wrongly
        // started program time to leave its log.
        if (!bExpect)
            usleep(200000);
        return access(m_log.c_str(), F_OK) == 0 ? TestSupport::ReadFileBytes(m_log) : "";
    }
    std::string m_oldPath, m_bin, m_log;
};

TEST_F(PreviewTest, ADoubleClickOpensOnlyAWebAddressAndAsOneArgument) {
    struct Case {
        const char* preview;
        const char* opened;  // what xdg-open gets, one argument a line; "" refused
        const char* message; // part of the message shown; "" none
    };
    // A bare file name is joined to the server's template folder, and a full web address passes
    // unchanged, semicolon included. A scheme without a host, or an address with a quote in it,
    // gets the address message; other text that is no plain file name gets the file name message;
    // an empty preview has its own.
    const Case cases[] = {
        {"keiyaku.pdf", "https://maker.example/tavelin_kv/shorui/keiyaku.pdf\n", ""},
        {"https://host/x", "https://host/x\n", ""},
        {"http://host/a;b", "http://host/a;b\n", ""},
        {"http:", "", "http または https のアドレスではない"},
        {"httpx://", "", "http または https のアドレスではない"},
        {"http://", "", "http または https のアドレスではない"},
        {"https://host/x\";touch /tmp/p", "", "http または https のアドレスではない"},
        {"https://host/x'y", "", "http または https のアドレスではない"},
        {"file:///etc/passwd", "", "ファイル名として正しくない"},
        {"../secret.pdf", "", "ファイル名として正しくない"},
        {"a b.pdf", "", "ファイル名として正しくない"},
        {"", "", "プレビューは現在用意されていません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preview);
        // A log left by the case before would be taken for this one's, so it is removed before the
        // dialog opens.
        unlink(m_log.c_str());
        AfxGetScriptedMessageBox().ClearShown();
        Open(
            "入居者", "契約書",
            [](CDownloadable& d) {
                d.m_grid.DoubleClickItem(0);
                Click(d, IDCANCEL);
            },
            c.preview);
        // A non-empty expectation selects the long wait, an empty one the short fixed pause.
        EXPECT_EQ(c.opened, Opened(*c.opened != 0));
        const std::vector<CString> shown = Messages();
        if (*c.message) {
            ASSERT_EQ(1u, shown.size());
            EXPECT_GE(shown[0].Find(c.message), 0) << shown[0];
        } else {
            // The text after << is evaluated only when the check fails, so shown[0] is read only
            // if there is a message.
            EXPECT_TRUE(shown.empty()) << shown[0];
        }
    }
}

TEST_F(PreviewTest, ADoubleClickBelowTheRowsDoesNothing) {
    // Offer 0 has a valid preview here, so an opened page would mean that row -1 was taken for a
    // real row.
    Open(
        "入居者", "契約書",
        [](CDownloadable& d) {
            d.m_grid.DoubleClickItem(-1);
            Click(d, IDCANCEL);
        },
        "keiyaku.pdf");
    EXPECT_EQ("", Opened(false));
    EXPECT_TRUE(Messages().empty());
}

// ---- the formula list ---------------------------------------------------------------------

CKouhoCalc* Formula(int id, LPCSTR pref, BYTE kind, LPCSTR name, int price) {
    CKouhoCalc* p = new CKouhoCalc;
    p->m_nDocId = id;
    p->m_strPref = pref;
    p->m_nKind = kind;
    p->m_strFuncName = name;
    // The description repeats the prefecture and the kind, so that an expected row shows which
    // filters it passed. Any kind other than 0 gets the sewerage wording.
    p->m_strDescription = CString(pref) + (kind ? " 下水道" : " 上水道");
    p->m_nPrice = price;
    return p;
}

class DownloadCalcKvTest : public DownloadableTest {};

TEST_F(DownloadCalcKvTest, FiltersByKindAndPrefectureAndReturnsTheChosenOffers) {
    CTypedPtrArray<CObArray, CKouhoCalc*> offers;
    offers.Add(Formula(1, "東京都", 0, "tokyo_w", 0));
    offers.Add(Formula(2, "大阪府", 0, "osaka_w", 500));
    offers.Add(Formula(3, "東京都", 1, "tokyo_s", 1200));
    offers.Add(Formula(4, "東京都", 0, "tokyo_w2", 2500));
    AfxGetDialogDriver().OnDialog(IDD_DOWNLOAD_CALC, [](CDialog& dlg) {
        auto& d = static_cast<CDownloadCalcKv&>(dlg);
        const std::vector<CString> prefs = Entries(d.m_cboPref);
        // The positions of the prefectures are pinned here because the steps below choose them by
        // index, 13 and 28.
        ASSERT_EQ(47u, prefs.size());
        EXPECT_EQ("北海道", prefs[0]);
        EXPECT_EQ("東京都", prefs[13]);
        EXPECT_EQ("大阪府", prefs[28]);
        EXPECT_EQ("沖縄県", prefs[46]);
        EXPECT_EQ(0, d.m_cboKind.GetCurSel());
        EXPECT_EQ("東京都", Chosen(d.m_cboPref));
        EXPECT_EQ(RGB(128, 128, 128), d.m_grid.GetBkColor());
        // With kind 0 and the prefecture given before DoModal, offers 0 and 3 remain.
        EXPECT_EQ((std::vector<CString>{"tokyo_w<|東京都 上水道<|無料^|<|<|FFFFFF",
                                        "tokyo_w2<|東京都 上水道<|2,500>|<|<|FFFFFF"}),
                  Rows(d.m_grid));

        ASSERT_TRUE(d.m_cboPref.SelectByUser(28));
        EXPECT_EQ("大阪府", d.m_strPref);
        EXPECT_EQ((std::vector<CString>{"osaka_w<|大阪府 上水道<|500>|<|<|FFFFFF"}),
                  Rows(d.m_grid));
        // The prefecture stays when the kind changes. Its one offer is of kind 0, so the list
        // empties and OK is refused with the message.
        ASSERT_TRUE(d.m_cboKind.SelectByUser(1));
        EXPECT_TRUE(Rows(d.m_grid).empty());
        Click(d, IDOK);
        EXPECT_EQ((std::vector<CString>{"選択されていません"}), Messages());

        ASSERT_TRUE(d.m_cboPref.SelectByUser(13));
        EXPECT_EQ((std::vector<CString>{"tokyo_s<|東京都 下水道<|1,200>|<|<|FFFFFF"}),
                  Rows(d.m_grid));
        // The list again holds offers 0 and 3 as rows 0 and 1. They are clicked bottom first, and
        // the result must still be in list order.
        ASSERT_TRUE(d.m_cboKind.SelectByUser(0));
        d.m_grid.ClickItem(1);
        d.m_grid.ClickItem(0, 0, MK_CONTROL);
        Click(d, IDOK);
    });
    CDownloadCalcKv dlg(&parent);
    // Append copies the pointers, so both arrays name the same four objects. They are deleted
    // once, at the end of the test, after the dialog has finished with them.
    dlg.m_arrKouho.Append(offers);
    dlg.m_strPref = "東京都";
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ((std::vector<UINT>{0, 3}), Selected(dlg.m_arrSelected, dlg.m_nSelected));
    // The owner keeps the offers.
    EXPECT_EQ(4, offers.GetSize());
    for (INT_PTR i = 0; i < offers.GetSize(); ++i)
        delete offers[i];
}

// ---- the notices --------------------------------------------------------------------------

template <class TNotice>
void CheckNotice(CWnd& owner, UINT nTemplate, LPCSTR caption, std::vector<UINT>& commands) {
    // The notice must come from new, since it deletes itself when its window is destroyed. The
    // pointer must not be used after DestroyWindow below.
    TNotice* pNotice = new TNotice(&owner);
    EXPECT_EQ(nTemplate, pNotice->m_nTemplateID);
    ASSERT_TRUE(pNotice->Create(pNotice->m_nTemplateID, &owner));
    CString title;
    pNotice->GetWindowText(title);
    EXPECT_EQ(caption, title);
    EXPECT_FALSE(pNotice->IsStopped());
    // One click sets the stopped state and disables the button, so it cannot be pressed a second
    // time.
    Click(*pNotice, IDC_CONNECT_STOP);
    EXPECT_TRUE(pNotice->IsStopped());
    EXPECT_FALSE(pNotice->GetDlgItem(IDC_CONNECT_STOP)->IsWindowEnabled());
    // The command reaches the owner through the message queue, so the queue is run before the list
    // of commands is compared.
    AfxDispatchPostedUntilQuit();
    EXPECT_EQ((std::vector<UINT>{IDC_CONNECT_STOP}), commands);
    // The notice deletes itself: the sanitizer build sees a leak or a second delete.
    pNotice->DestroyWindow();
    // The list belongs to the fixture's parent window and is shared by both calls of this check;
    // without the clearing, the second would find the first one's command in it.
    commands.clear();
}

TEST_F(DownloadableTest, NoticesStopAndTellTheirOwner) {
    CheckNotice<CConnectShorui>(parent, IDD_CONNECT_SHORUI, "追加変更された書類の確認",
                                parent.commands);
    CheckNotice<CConnectServer>(parent, IDD_CONNECT_SERVER, "インターネットに接続中...",
                                parent.commands);
}

} // namespace
