// The company information sheet and the mail account dialog on the screen: the command
// opens the sheet with the record's texts in its edits, its three tabs and the managers'
// grid painted with their names; the mail password shows masked.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "app/CompanyInfoPages.h"
#include "app/MailAccount.h"
#include "app/TavelinApp.h"
#include "platform/gdi/Bitmap.h"
#include "platform/io/File.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/company_ids.h"
#include "resources/tavelin/owner_ids.h"
#include "tests/support/TestEnvironment.h"
#include "tests/wx/WxFixture.h"

namespace {

// Dark pixels of a grabbed widget, and a fingerprint of where they are.
int DarkPixels(const CBitmap& shot, std::string* pPrint = nullptr) {
    int n = 0;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) {
            // The mask drops the top byte and leaves three 8-bit channels. A pixel is dark when
            // each channel is below 96: 0x404040 (64 each) counts, 0x808080 (128 each) does not.
            const uint32_t c = shot.GetPixel(x, y) & 0xFFFFFF;
            const bool dark = ((c >> 16) & 0xFF) < 96 && ((c >> 8) & 0xFF) < 96 && (c & 0xFF) < 96;
            n += dark;
            // One character per pixel, row after row without separators, appended to what the
            // string already holds. Callers pass an empty string and compare prints of equally
            // sized grabs.
            if (pPrint)
                pPrint->push_back(dark ? '#' : '.');
        }
    return n;
}

// The modal window on top: the last top-level window of the model that is a dialog.
CDialog* TopDialog() {
    // Walking from the end lets the newest dialog win. Windows that are no CDialog are skipped,
    // and so is a dialog that has ended but is still listed; null means none is left.
    const auto& windows = AfxGetUiState().topLevel;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto* p = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(*it)))
            if (!p->IsEnded())
                return p;
    return nullptr;
}

// Runs each test against the program's own resource script and a temporary folder. Both theApp's
// folder and its record are reset afterwards, because later tests in the process share that
// global.
class CompanyInfoScreenTest : public WxTest::WxFixture {
protected:
    void SetUp() override {
        WxTest::WxFixture::SetUp();
        AfxGetResources().Clear();
        std::string file = __FILE__;
        // The source path is cut at its last "/tests/", so /src/tests/wx/CompanyInfoScreenTest.cpp
        // leads to /src/resources/tavelin/tavelin.rc. The build has to pass a path with a
        // directory in front of tests.
        std::string rc = file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc";
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(rc, &error)) << error;
        Wx().InstallHandlers();
        m_savedOther = theApp.m_strOtherDir;
        theApp.m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("company-screen"));
        // The result is ignored on purpose: a password file that does not exist is the wanted
        // state too.
        unlink(CEnv::GetPasswordFilePath().c_str());
    }
    void TearDown() override {
        theApp.m_strOtherDir = m_savedOther;
        CEnv fresh;
        theApp.m_env = fresh;
        WxTest::WxFixture::TearDown();
    }
    // Ends whatever modal window a failing test left open, so the run does not hang.
    void Guard() {
        // The callback captures nothing and looks up the top dialog only when it fires. Its -2 is
        // neither IDOK nor IDCANCEL, so a check on DoModal's result fails instead of passing by
        // accident.
        Wx().After(30000, [] {
            if (CDialog* p = TopDialog())
                p->EndDialog(-2);
        });
    }

    CString m_savedOther;
};

TEST_F(CompanyInfoScreenTest, TheCommandShowsTheSheetWithTheRecordOnTheScreen) {
    CEnv& env = theApp.m_env;
    env.m_strCompany = "株式会社ヴェルクイスト不動産管理センター";
    env.m_strAddress = "東京都新宿区西新宿２丁目８番１号";
    env.m_strTel = "０３－５３２１－１１１１";
    CLeader* pLeader = new CLeader;
    pLeader->m_strName = "長谷川　美智子";
    pLeader->m_strLicenseNo = "東京都知事　第１２３４５６号";
    env.m_arrLeaders.Add(pLeader);
    // The counts start at -1 so that "never measured" differs from "nothing found": the check for
    // 0 dark pixels in the empty row fails if the grid was never grabbed.
    struct Seen {
        CString company, address, tel, tab0, tab1, tab2;
        int nTabs = -1, nDarkHeader = -1, nDarkName = -1, nDarkEmpty = -1;
    } seen;
    Guard();
    // Queued before the command, because OnCompanyInfo does not return until the sheet closes. The
    // callback runs inside that call, while the locals it captures by reference still exist, and
    // only records; the checks follow once the sheet is gone.
    Wx().After(300, [&] {
        Wx().Sync();
        auto* pSheet = dynamic_cast<CPropertySheet*>(TopDialog());
        if (!pSheet)
            return;
        CWnd* p1 = pSheet->GetActivePage();
        seen.company = Wx().GetWidgetText(p1->GetDlgItem(IDC_CO_NAME)->GetSafeHwnd());
        seen.address = Wx().GetWidgetText(p1->GetDlgItem(IDC_ADDR_ADDRESS)->GetSafeHwnd());
        seen.tel = Wx().GetWidgetText(p1->GetDlgItem(IDC_CO_TEL)->GetSafeHwnd());
        HWND hTab = pSheet->GetTabControl()->GetSafeHwnd();
        seen.nTabs = pSheet->GetTabControl()->GetItemCount();
        Wx().GetShownTab(hTab, &seen.tab0);
        // The last tab is visited before the middle one, so the sheet ends on the managers' page
        // that is measured next.
        Wx().SelectTab(hTab, 2);
        Wx().Sync();
        Wx().GetShownTab(hTab, &seen.tab2);
        Wx().SelectTab(hTab, 1);
        Wx().Sync();
        Wx().GetShownTab(hTab, &seen.tab1);
        auto* p2 = dynamic_cast<CUserPage2*>(pSheet->GetActivePage());
        if (p2) {
            HWND hGrid = p2->m_grid.GetSafeHwnd();
            CRect cell;
            p2->m_grid.GetCellRect(1, 0, &cell);
            // The header row stands above the first row, at the top of the list.
            CRect header(cell.left, 0, cell.right, cell.top);
            // Inside the cells only: the list's frame and the grid lines are no text.
            header.DeflateRect(2, 2);
            cell.DeflateRect(2, 2);
            CRect empty;
            // Row 0 is the header and row 1 the only manager added above, so row 2 is the blank
            // one for a new entry.
            p2->m_grid.GetCellRect(2, 0, &empty);
            empty.DeflateRect(2, 2);
            CBitmap shot;
            CRect whole;
            if (Wx().GrabWidget(hGrid, &shot) && Wx().GetWidgetRect(hGrid, hGrid, &whole) &&
                whole.Width() > 0 && whole.Height() > 0) {
                // Converts a rectangle from the grid's own pixels to those of the grab, which may
                // be scaled. With a widget 400 wide and a grab 600 wide, left 20 becomes 20 * 600
                // / 400 = 30. Multiplying first keeps the integer division from losing the ratio.
                auto part = [&](const CRect& r) {
                    const int x0 = r.left * shot.Width() / whole.Width();
                    const int y0 = r.top * shot.Height() / whole.Height();
                    const int x1 = r.right * shot.Width() / whole.Width();
                    const int y1 = r.bottom * shot.Height() / whole.Height();
                    int n = 0;
                    // The bounds are clamped to the grab, so a cell reaching past the visible list
                    // counts just its visible part.
                    for (int y = std::max(0, y0); y < std::min(shot.Height(), y1); ++y)
                        for (int x = std::max(0, x0); x < std::min(shot.Width(), x1); ++x) {
                            const uint32_t c = shot.GetPixel(x, y) & 0xFFFFFF;
                            n += ((c >> 16) & 0xFF) < 96 && ((c >> 8) & 0xFF) < 96 &&
                                 (c & 0xFF) < 96;
                        }
                    return n;
                };
                seen.nDarkHeader = part(header);
                seen.nDarkName = part(cell);
                seen.nDarkEmpty = part(empty);
            }
        }
        // Closing the sheet is what lets OnCompanyInfo return. Cancel is used, and the last check
        // confirms that the record still holds its company name.
        Wx().ClickButton(pSheet->GetDlgItem(IDCANCEL)->GetSafeHwnd());
    });
    theApp.OnCompanyInfo();
    EXPECT_EQ(CString("株式会社ヴェルクイスト不動産管理センター"), seen.company);
    EXPECT_EQ(CString("東京都新宿区西新宿２丁目８番１号"), seen.address);
    EXPECT_EQ(CString("０３－５３２１－１１１１"), seen.tel);
    EXPECT_EQ(3, seen.nTabs);
    EXPECT_EQ(CString("会社情報"), seen.tab0);
    EXPECT_EQ(CString("宅地建物取引主任者"), seen.tab1);
    EXPECT_EQ(CString("口座情報"), seen.tab2);
    EXPECT_GT(seen.nDarkHeader, 10) << "the header row shows its caption";
    EXPECT_GT(seen.nDarkName, 20) << "the manager's name is painted in its cell";
    EXPECT_EQ(0, seen.nDarkEmpty) << "the row for a new manager is empty";
    EXPECT_EQ(CString("株式会社ヴェルクイスト不動産管理センター"), theApp.m_env.m_strCompany);
}

// Compares each edit with itself across two texts. The account edit serves as the control: if its
// two prints did not differ, equal password prints would prove nothing.
TEST_F(CompanyInfoScreenTest, TheMailPasswordShowsMaskedWhereTheAccountShowsItsText) {
    CUserMailAccount dlg;
    dlg.m_strSmtpServer = "smtp.velquist-fudousan.example.jp";
    dlg.m_strAccount = "WWWWWWWW";
    dlg.m_strPassword = "WWWWWWWW";
    // Each edit grabbed with two texts of the same length but very different letters:
    // text in clear looks different, masked text looks the same.
    struct Seen {
        CString server;
        std::string account[2], password[2];
    } seen;
    Guard();
    Wx().After(300, [&] {
        Wx().Sync();
        seen.server = Wx().GetWidgetText(dlg.GetDlgItem(IDC_MAIL_SERVER)->GetSafeHwnd());
        // Round 0 grabs the wide letters set before the dialog opened, round 1 the narrow ones
        // typed over them. The sync in between lets the new text reach the screen before the grab.
        for (int i = 0; i < 2; ++i) {
            if (i == 1) {
                dlg.SetDlgItemText(IDC_MAIL_ACCOUNT, "iiiiiiii");
                dlg.SetDlgItemText(IDC_MAIL_PASSWORD, "iiiiiiii");
                Wx().Sync();
            }
            CBitmap account, password;
            if (Wx().GrabWidget(dlg.GetDlgItem(IDC_MAIL_ACCOUNT)->GetSafeHwnd(), &account))
                DarkPixels(account, &seen.account[i]);
            if (Wx().GrabWidget(dlg.GetDlgItem(IDC_MAIL_PASSWORD)->GetSafeHwnd(), &password))
                DarkPixels(password, &seen.password[i]);
        }
        // OK rather than Cancel, since the final check expects the replaced password to have been
        // carried back into the member.
        Wx().ClickButton(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString("smtp.velquist-fudousan.example.jp"), seen.server);
    // A failed grab leaves its print empty, and two empty prints would compare equal, so this has
    // to hold before the comparison below means anything.
    ASSERT_FALSE(seen.password[0].empty());
    EXPECT_NE(seen.account[0], seen.account[1]) << "the account shows its letters";
    EXPECT_NE(std::string::npos, seen.password[0].find('#')) << "the password shows marks";
    EXPECT_EQ(seen.password[0], seen.password[1]) << "the password is not shown in clear";
    EXPECT_EQ(CString("iiiiiiii"), dlg.m_strPassword);
}

} // namespace
