// The backup dialog and the next-job question on the screen, with long Japanese texts: what
// the widgets show is read back from the toolkit.
#include <gtest/gtest.h>

#include <string>

#include "app/BackupDir.h"
#include "app/NextJob.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ResourceSet.h"
#include "resources/tavelin/backup_ids.h"
#include "tests/wx/WxFixture.h"

namespace {

// Runs the dialogs modally in real windows. Each test queues a callback, opens the dialog with
// DoModal, and lets the callback read the widgets and press the button that closes it. The
// expectations follow once the dialog has gone.
class BackupScreenTest : public WxTest::WxFixture {
protected:
    void SetUp() override {
        WxTest::WxFixture::SetUp();
        AfxGetResources().Clear();
        std::string file = __FILE__;
        std::string rc = file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc";
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(rc, &error)) << error;
        Wx().InstallHandlers();
    }
    void TearDown() override {
        // The lister is shared by all backup dialogs, and a test's replacement refers to that
        // test's own locals, so it must not outlive the test.
        CBackupDir::Lister() = ListRemovableDrives;
        WxTest::WxFixture::TearDown();
    }
    // Ends a modal dialog a failing test left open.
    void Guard(CDialog& dlg) {
        Wx().After(30000, [&dlg] {
            // -2 is the answer of no button, so a dialog ended here also fails the test's check of
            // DoModal's result instead of passing unnoticed.
            if (dlg.GetSafeHwnd() && !dlg.IsEnded())
                dlg.EndDialog(-2);
        });
    }
};

TEST_F(BackupScreenTest, TheDialogShowsTheFoundDriveAndItsPrompts) {
    const CString kDrive = "\\media\\山田太郎\\ＵＳＢメモリ（会社用）";
    BOOL bFound = FALSE;
    // Looks at bFound on every call, so flipping that one variable plugs the drive in between two
    // ticks of the timer.
    CBackupDir::Lister() = [&bFound, kDrive](CStringArray& drives) {
        drives.RemoveAll();
        if (bFound)
            drives.Add(kDrive);
    };
    CBackupDir dlg;
    struct Shown {
        CString prompt, combo, save, restore, start;
        BOOL bStart = FALSE;
    } none, found;
    // Queued before DoModal, which does not return until the click at the end of this callback
    // closes the dialog.
    Wx().After(300, [&] {
        auto look = [&](Shown& s) {
            Wx().Sync();
            s.prompt = Wx().GetWidgetText(dlg.GetDlgItem(IDC_BACKUP_PROMPT)->GetSafeHwnd());
            s.combo = Wx().GetWidgetText(dlg.GetDlgItem(IDC_BACKUP_DRIVE)->GetSafeHwnd());
            s.save = Wx().GetWidgetText(dlg.GetDlgItem(IDC_BACKUP_MODE_SAVE)->GetSafeHwnd());
            s.restore = Wx().GetWidgetText(dlg.GetDlgItem(IDC_BACKUP_MODE_RESTORE)->GetSafeHwnd());
            s.start = Wx().GetWidgetText(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
            s.bStart = dlg.GetDlgItem(IDOK)->IsWindowEnabled();
        };
        // Fired by hand, so the test need not wait for the dialog's own timer before each look.
        dlg.FireTimer(1000);
        look(none);
        bFound = TRUE;
        dlg.FireTimer(1000);
        look(found);
        EXPECT_TRUE(Wx().ClickButton(dlg.GetDlgItem(IDCANCEL)->GetSafeHwnd()));
    });
    Guard(dlg);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(CString("※ USBメモリをPCに差し込んでください"), none.prompt);
    EXPECT_FALSE(none.bStart);
    EXPECT_EQ(CString("バックアップ：データをUSBメモリに保存する"), none.save);
    EXPECT_EQ(CString("リストア：データをUSBメモリから戻す"), none.restore);
    EXPECT_EQ(CString("開始"), none.start);
    // With a drive found the prompt is emptied and the start button enabled, the reverse of the
    // first look.
    EXPECT_EQ(CString(""), found.prompt);
    EXPECT_EQ(CString("/media/山田太郎/ＵＳＢメモリ（会社用）"), found.combo)
        << "the path in the platform's form, no yen signs";
    EXPECT_TRUE(found.bStart);
}

TEST_F(BackupScreenTest, TheNextJobQuestionShowsItsTextAndHidesTheSkipButton) {
    CShowNextJob dlg;
    dlg.m_strPrompt = "メゾン・ド・グランヴェルクイスト青葉台第二(１０１)の"
                      "引落用の口座情報が入力されていませんを行いますか？";
    CString shown;
    // Starts at the value the test must not find, so a callback that never ran fails the last
    // expectation.
    BOOL bSkipShown = TRUE;
    Wx().After(300, [&] {
        Wx().Sync();
        shown = Wx().GetWidgetText(dlg.GetDlgItem(IDC_NEXT_JOB_PROMPT)->GetSafeHwnd());
        bSkipShown = dlg.GetDlgItem(IDC_NEXT_JOB_SKIP_KIND)->IsWindowVisible();
        EXPECT_TRUE(Wx().ClickButton(dlg.GetDlgItem(IDNO)->GetSafeHwnd()));
    });
    Guard(dlg);
    EXPECT_EQ(IDNO, dlg.DoModal());
    // The label wraps the long question; every character of it is there.
    EXPECT_LE(shown.Replace("\n", ""), 2) << "fits in three lines";
    // Replace has just taken the line breaks out of the shown text and returned their number, at
    // most 2 for three lines. Only after that can the text equal the prompt, so this comparison
    // has to stay second.
    EXPECT_EQ(dlg.m_strPrompt, shown);
    EXPECT_FALSE(bSkipShown);
}

} // namespace
