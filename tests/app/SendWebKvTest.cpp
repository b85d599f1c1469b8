// The listing upload command on a started program: the operator right, the dialog's room
// list and its 送信 button, the question before a run that removes every listed room, the
// summary, the records the upload changed saved afterwards under their locks, on top of what
// another PC saved meanwhile, and a failed full upload followed by a restart and 高速更新
// (two program runs over one data folder, against a local aiosmtpd).
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "app/MainFrame.h"
#include "app/SendWebKv.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "net/SendKorvane.h"
#include "platform/io/Profile.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "resources/tavelin/listing_ids.h"
#include "resources/tavelin/main_ids.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/net/MailServers.h"
#include "tests/support/TestEnvironment.h"

namespace {

const DWORD kKeyaki = 0x5F000010, k101 = 0x5F000011, k102 = 0x5F000012, k103 = 0x5F000013;

class SendWebKvTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        std::string profile = CProfile::PathFor("VOR", "Tavelin");
        unlink(profile.c_str());
        MakeBuilding(kKeyaki, "ケヤキ荘", "1",
                     {{k101, "101", ""}, {k102, "102", "山田太郎"}, {k103, "103", ""}});
        // 101 and 103 are vacant and listable; 102 is let.
        for (DWORD id : {k101, k102, k103})
            EditTenancy(id, [](CCust& c) {
                c.m_res.m_strPropertyKind = "アパート";
                c.m_res.m_arrMonthlyItems[0]->m_nAmount = 50000;
            });
        CProfile p(profile);
        p.WriteInt("env", "VERSION", 2);
        p.WriteString("env", "DATA", theApp.m_strDataDir);
        p.WriteString("env", "OTHER", theApp.m_strDataDir);
        ASSERT_TRUE(theApp.InitInstance());
        Box().ClearShown();
    }
    void TearDown() override {
        if (CTavelinDoc* pDoc = theApp.GetTavelinDoc())
            pDoc->OnCloseDocument();
        if (theApp.m_hMutex)
            theApp.ExitInstance();
        StoreTest::Fixture::TearDown();
    }
    void Command(UINT nID) { theApp.m_pMainWnd->SendMessage(WM_COMMAND, nID, 0); }
    // Ends the program and starts it again over the same data folder.
    void Restart() {
        if (CTavelinDoc* pDoc = theApp.GetTavelinDoc())
            pDoc->OnCloseDocument();
        theApp.ExitInstance();
        ASSERT_TRUE(theApp.InitInstance());
    }
    // The listing account of a started program, pointed at a local mail server.
    void UseMailServer(const MailTest::ServerProcess& server) {
        CEnv& env = theApp.m_env;
        env.m_strListingAccount = "kv4711@kv.example.jp";
        env.m_strListingUser = "kv4711@kv.example.jp";
        env.m_strListingSmtpServer = "127.0.0.1";
        env.m_strListingMailbox = "listing@example.jp";
        env.m_strListingPassword.Empty();
        env.m_bListingAuth = 0; // the local server asks no login
        env.m_strListingPort.Format("%u", server.Port());
    }
    // Opens the dialog, selects every room or none, picks the mode and presses 送信.
    void Upload(bool bSelectAll, int nModeId) {
        AfxGetDialogDriver().OnDialog(IDD_SEND_WEB_KV, [&](CDialog& d) {
            if (bSelectAll)
                d.SendMessage(WM_COMMAND, IDC_SENDWEB_SELECT_ALL, 0);
            d.CheckRadioButton(IDC_SENDWEB_MODE_FULL, IDC_SENDWEB_MODE_SELECTED, nModeId);
            d.SendMessage(WM_COMMAND, IDC_SENDWEB_SEND, 0);
            if (d.GetSafeHwnd() && d.IsWindowVisible())
                d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        Command(ID_LISTING_SEND);
    }
    // The text parts of a mail the local server took, as Python's email package reads them.
    static std::string MailText(const std::string& emlPath) {
        std::string text;
        for (const auto& kv : MailTest::ReadMail(emlPath))
            if (kv.first.size() > 5 && kv.first.compare(kv.first.size() - 5, 5, ".text") == 0)
                text += kv.second;
        return text;
    }
    static std::string RentLine(DWORD nId, const char* action) {
        return " <RENT ID=" + std::to_string(nId) + " ACTION=" + action + ">";
    }
    CBuildingStore& Store() { return theApp.GetTavelinDoc()->m_buildingStore; }
};

} // namespace

TEST_F(SendWebKvTest, TheDialogListsTheVacantRoomsAndSendsOnlyWithAnAccount) {
    for (const char* account : {"", "kv4711@kv.example.jp"}) {
        theApp.m_env.m_strListingAccount = account;
        theApp.m_env.m_strListingPassword = *account ? "l1st" : "";
        std::vector<CString> rows;
        BOOL bSend = TRUE;
        AfxGetDialogDriver().OnDialog(IDD_SEND_WEB_KV, [&](CDialog& d) {
            CListBox& list = *static_cast<CListBox*>(d.GetDlgItem(IDC_SENDWEB_ROOMS));
            for (int i = 0; i < list.GetCount(); ++i) {
                CString text;
                list.GetText(i, text);
                rows.push_back(text);
            }
            bSend = d.GetDlgItem(IDC_SENDWEB_SEND)->IsWindowEnabled();
            d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        Command(ID_LISTING_SEND);
        EXPECT_EQ((std::vector<CString>{"ケヤキ荘 101", "ケヤキ荘 103"}), rows);
        EXPECT_EQ(*account != 0, bSend != FALSE) << account;
    }
}

// An account whose password this PC does not have (no key ring kept it over a restart): the
// dialog says so on opening, 送信 stays off, and a press that reaches it sends nothing.
TEST_F(SendWebKvTest, WithoutThePasswordTheDialogAsksForTheSettingsAndSendsNothing) {
    MailTest::ServerProcess server;
    const std::string osMail = TestSupport::MakeTempSubdir("smtpd");
    ASSERT_TRUE(server.Start("listing_mail_server.py", {osMail}));
    UseMailServer(server);
    theApp.m_env.m_bListingAuth = 1; // as the fetched account says
    const CString strNoPassword = "物件情報を送信するメールのパスワードがこのPCにありません"
                                  "（キーリングが使えないときは保存されません）。"
                                  "「送信設定...」でもう一度設定してください。";
    BOOL bSend = TRUE;
    std::vector<CString> shownOnOpen;
    Box().ClearShown();
    AfxGetDialogDriver().OnDialog(IDD_SEND_WEB_KV, [&](CDialog& d) {
        for (const auto& shown : Box().GetShown())
            shownOnOpen.push_back(shown.text);
        bSend = d.GetDlgItem(IDC_SENDWEB_SEND)->IsWindowEnabled();
        d.SendMessage(WM_COMMAND, IDC_SENDWEB_SELECT_ALL, 0);
        d.CheckRadioButton(IDC_SENDWEB_MODE_FULL, IDC_SENDWEB_MODE_SELECTED,
                           IDC_SENDWEB_MODE_CHANGED);
        d.SendMessage(WM_COMMAND, IDC_SENDWEB_SEND, 0);
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    Command(ID_LISTING_SEND);
    EXPECT_EQ(std::vector<CString>{strNoPassword}, shownOnOpen);
    EXPECT_FALSE(bSend);
    ASSERT_EQ(2u, Box().GetShown().size());
    EXPECT_EQ(strNoPassword, Box().GetShown()[1].text);
    EXPECT_NE(0, access((osMail + "/1.eml").c_str(), F_OK)) << "a mail went out";

    // With the password the dialog opens without a word.
    theApp.m_env.m_strListingPassword = "l1st";
    Box().ClearShown();
    AfxGetDialogDriver().OnDialog(IDD_SEND_WEB_KV, [&](CDialog& d) {
        bSend = d.GetDlgItem(IDC_SENDWEB_SEND)->IsWindowEnabled();
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    Command(ID_LISTING_SEND);
    EXPECT_TRUE(bSend);
    EXPECT_TRUE(Box().GetShown().empty());
}

TEST_F(SendWebKvTest, WithoutTheRightNothingOpens) {
    theApp.m_nRights = 0x1FF;
    bool bOpened = false;
    AfxGetDialogDriver().OnDialog(IDD_SEND_WEB_KV, [&](CDialog& d) {
        bOpened = true;
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    Command(ID_LISTING_SEND);
    EXPECT_FALSE(bOpened);
    ASSERT_EQ(1u, Box().GetShown().size());
    EXPECT_EQ(CString("操作許可がありません"), Box().GetShown()[0].text);
    theApp.m_nRights = 1023;
}

TEST_F(SendWebKvTest, ChangedRecordsAreSavedUnderTheirLocksOverAnotherPcsSave) {
    CBuilding* pBuilding = Store().m_arrBuildings[0];
    pBuilding->LoadTenants();
    CCust* p101 = pBuilding->m_arrTenants[0];
    CCust* p103 = pBuilding->m_arrTenants[2];
    // As after an accepted mail for 101 and a refused one for 103.
    p101->m_dwFlags |= CCust::LISTED | RECORD_MODIFIED;
    p103->m_dwFlags |= CCust::ADD;
    pBuilding->m_res.m_strLatitude = "34.70";
    pBuilding->m_res.m_strLongitude = "135.49";
    pBuilding->m_dwFlags |= RECORD_MODIFIED;
    // Meanwhile another PC saved both records.
    EditTenancy(k101, [](CCust& c) { c.m_strNote = "他のPCの変更"; });
    EditBuilding(kKeyaki, [](CBuilding& b) { b.m_res.m_strAccess = "バス"; });

    SaveListingChanges(Store());

    auto saved101 = Tenancy(k101);
    EXPECT_EQ(CCust::LISTED, saved101->m_dwFlags & 0xF000);
    EXPECT_EQ(CString("他のPCの変更"), saved101->m_strNote);
    EXPECT_EQ(0u, Tenancy(k103)->m_dwFlags & 0xF000);
    auto building = Building(kKeyaki);
    EXPECT_EQ(CString("135.49"), building->m_res.m_strLongitude);
    EXPECT_EQ(CString("34.70"), building->m_res.m_strLatitude);
    EXPECT_EQ(CString("バス"), building->m_res.m_strAccess);
    EXPECT_TRUE(LockIsFree("5F000010.BLD"));
}

TEST_F(SendWebKvTest, ARunThatWouldRemoveEveryListedRoomAsksFirst) {
    MailTest::ServerProcess server;
    const std::string osMail = TestSupport::MakeTempSubdir("smtpd");
    ASSERT_TRUE(server.Start("listing_mail_server.py", {osMail}));
    UseMailServer(server);
    CSendKorvane::s_nSmtpTimeoutMs = 10000;
    const CString strAsk = "選択がないため、掲載中の物件をすべて削除します。よろしいですか？";
    struct Case {
        int nModeId;
        bool bAsked;
    } const cases[] = {
        {IDC_SENDWEB_MODE_FULL, true},
        {IDC_SENDWEB_MODE_CHANGED, true},
        {IDC_SENDWEB_MODE_SELECTED, false}, // sends nothing without a selection
    };
    for (const Case& c : cases) {
        Box().ClearShown();
        Box().Answer(IDNO);
        Upload(false, c.nModeId);
        ASSERT_FALSE(Box().GetShown().empty()) << c.nModeId;
        EXPECT_EQ(c.bAsked, Box().GetShown()[0].text == strAsk) << c.nModeId;
        if (c.bAsked) {
            EXPECT_EQ(static_cast<UINT>(MB_YESNO), Box().GetShown()[0].type & 0xF);
            EXPECT_EQ(1u, Box().GetShown().size()) << "a No sends nothing";
        } else {
            Box().ClearShown(); // the scripted No went to the summary instead
        }
    }
    EXPECT_NE(0, access((osMail + "/1.eml").c_str(), F_OK)) << "a mail went out";
    // Yes runs the clear.
    Box().ClearShown();
    Box().Answer(IDYES);
    Upload(false, IDC_SENDWEB_MODE_FULL);
    CSendKorvane::s_nSmtpTimeoutMs = 0;
    const std::string mail = MailText(osMail + "/1.eml");
    EXPECT_NE(std::string::npos, mail.find("<ACTION>Clear Rent</Action>")) << mail;
    ASSERT_EQ(2u, Box().GetShown().size());
    EXPECT_EQ(0, Box().GetShown()[1].text.Find("物件情報の送信が完了しました。"))
        << Box().GetShown()[1].text;
}

TEST_F(SendWebKvTest, RoomsAFailedFullUploadDroppedAreAddedAgainAfterARestart) {
    // Three listed rooms on disk.
    for (DWORD id : {k101, k102, k103})
        EditTenancy(id, [](CCust& c) {
            c.m_strName.Empty();
            c.m_dwFlags |= CCust::LISTED;
        });
    Restart();
    CSendKorvane::s_nSmtpTimeoutMs = 10000;
    {
        // The first run: the service takes the clear with 101 and refuses the rest.
        MailTest::ServerProcess server;
        const std::string osMail = TestSupport::MakeTempSubdir("smtpd-first");
        ASSERT_TRUE(server.Start("listing_mail_server.py", {osMail, "2", "3"}));
        UseMailServer(server);
        Box().ClearShown();
        Upload(true, IDC_SENDWEB_MODE_FULL);
        const std::string mail = MailText(osMail + "/1.eml");
        EXPECT_NE(std::string::npos, mail.find("Clear Rent")) << mail;
        ASSERT_EQ(1u, Box().GetShown().size());
        const CString strSummary = Box().GetShown()[0].text;
        EXPECT_EQ(0, strSummary.Find("3件中1件を送信しました。2件は送信できませんでした。"))
            << strSummary;
        EXPECT_NE(-1, strSummary.Find("\nケヤキ荘 102：送信できません。(")) << strSummary;
        EXPECT_NE(-1, strSummary.Find("\nケヤキ荘 103：送信できません。(")) << strSummary;
        EXPECT_NE(-1, strSummary.Find("554 5.7.1")) << strSummary;
    }
    EXPECT_EQ(CCust::LISTED, Tenancy(k101)->m_dwFlags & 0xF000);
    EXPECT_EQ(0u, Tenancy(k102)->m_dwFlags & 0xF000) << "dropped by the clear";
    EXPECT_EQ(0u, Tenancy(k103)->m_dwFlags & 0xF000) << "dropped by the clear";

    // The second run, started anew over the same data folder: 高速更新 adds the two again.
    Restart();
    MailTest::ServerProcess server;
    const std::string osMail = TestSupport::MakeTempSubdir("smtpd-second");
    ASSERT_TRUE(server.Start("listing_mail_server.py", {osMail}));
    UseMailServer(server);
    Box().ClearShown();
    Upload(true, IDC_SENDWEB_MODE_CHANGED);
    CSendKorvane::s_nSmtpTimeoutMs = 0;
    std::string mails;
    for (int n = 1; n <= 3; ++n)
        mails += MailText(osMail + "/" + std::to_string(n) + ".eml");
    EXPECT_NE(std::string::npos, mails.find(RentLine(k102, "ADD"))) << mails;
    EXPECT_NE(std::string::npos, mails.find(RentLine(k103, "ADD"))) << mails;
    EXPECT_NE(std::string::npos,
              mails.find("  <RENT ID=" + std::to_string(k101) + " ACTION=EXTEND></RENT>"))
        << mails;
    EXPECT_EQ(std::string::npos, mails.find(std::to_string(k102) + " ACTION=EXTEND")) << mails;
    ASSERT_EQ(1u, Box().GetShown().size());
    EXPECT_EQ(CString("物件情報の送信が完了しました。3件を送信しました。"),
              Box().GetShown()[0].text);
    for (DWORD id : {k101, k102, k103})
        EXPECT_EQ(CCust::LISTED, Tenancy(id)->m_dwFlags & 0xF000) << id;
}
