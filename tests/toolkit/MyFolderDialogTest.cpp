/*
 * Runs CMyFolderDialog modally against temporary directories and checks when OK is enabled, what
 * the status line shows and which folder the caller gets back. A test registers a callback with
 * the dialog driver before DoModal; the callback plays the user and stores what it sees in locals,
 * which are compared once the dialog has closed. The shortening of the status text is tested
 * directly, without a dialog.
 */
#include <gtest/gtest.h>

#include "platform/io/File.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiState.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/MyFolderDialog.h"

namespace {

class MyFolderDialogTest : public ::testing::Test {
protected:
    void SetUp() override { AfxResetUiState(); }
    void TearDown() override { AfxResetUiState(); }

    struct Seen {
        BOOL bEnabled;
        CString strStatus;
    };
    // What OK and the status line say for a folder the user comes to.
    static Seen Visit(CDialog& d, const CString& strFolder)
    {
        // The button and the status line are read straight after this call, so the dialog has to
        // react to the changed name at once, not on a later message.
        d.SetDlgItemText(IDC_FOLDER_NAME, strFolder);
        Seen seen;
        seen.bEnabled = d.GetDlgItem(IDOK)->IsWindowEnabled();
        d.GetDlgItemText(IDC_FOLDER_STATUS, seen.strStatus);
        return seen;
    }
};

TEST_F(MyFolderDialogTest, OkTakesOnlyAFolderWithAFileOfThePattern)
{
    std::string data = TestSupport::MakeTempSubdir("data");
    std::string other = TestSupport::MakeTempSubdir("other");
    TestSupport::WriteFileBytes(data + "/1A.BLD", "x");
    TestSupport::WriteFileBytes(other + "/user.env", "x");
    CString dataPath = ProgramPath(data), otherPath = ProgramPath(other);

    Seen atStart{}, atOther{}, atData{};
    AfxGetDialogDriver().OnDialog("CMyFolderDialog", [&](CDialog& d) {
        CString status;
        d.GetDlgItemText(IDC_FOLDER_STATUS, status);
        // Read before the name is touched, so this is what the dialog worked out for its start
        // folder, which holds no *.BLD file.
        atStart = {d.GetDlgItem(IDOK)->IsWindowEnabled(), status};
        atOther = Visit(d, otherPath);
        atData = Visit(d, dataPath);
        // Inside the lambda a failed ASSERT_TRUE leaves only the lambda, so the DoModal result is
        // asserted separately below.
        ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(IDOK))->Click());
    });
    CMyFolderDialog dlg(otherPath, 0, nullptr, "*.BLD");
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_FALSE(atStart.bEnabled);
    EXPECT_EQ(CMyFolderDialog::StatusText(otherPath), atStart.strStatus);
    EXPECT_FALSE(atOther.bEnabled);
    EXPECT_TRUE(atData.bEnabled);
    EXPECT_EQ(CMyFolderDialog::StatusText(dataPath), atData.strStatus);
    EXPECT_EQ(dataPath, dlg.m_strFolder);
}

TEST_F(MyFolderDialogTest, AnyFolderFitsTheDefaultPatternAndCancelKeepsTheStart)
{
    std::string empty = TestSupport::MakeTempSubdir("empty");
    CString emptyPath = ProgramPath(empty);
    BOOL bEnabled = FALSE;
    AfxGetDialogDriver().OnDialog("CMyFolderDialog", [&](CDialog& d) {
        bEnabled = Visit(d, emptyPath).bEnabled;
        d.EndDialog(IDCANCEL);
    });
    CMyFolderDialog dlg(emptyPath);
    EXPECT_EQ(CString("*.*"), dlg.m_strFilter);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(bEnabled) << "the folder's own entries fit *.*";
    EXPECT_EQ(emptyPath, dlg.m_strFolder);

    // A null start folder counts as an empty one, and cancelling leaves it empty.
    CMyFolderDialog none(nullptr);
    EXPECT_EQ(IDCANCEL, none.DoModal());
    EXPECT_TRUE(none.m_strFolder.IsEmpty());
}

TEST_F(MyFolderDialogTest, StatusTextIsShortened)
{
    // The limit is 35 bytes before the dots. After 34 digits a double-byte character would need
    // bytes 35 and 36 and is dropped whole; after 33 digits it just fits, giving 33 + 2 = 35.
    struct {
        const char* folder;
        const char* status;
    } cases[] = {
        {"", ""},
        {"C:\\DATA", "C:\\DATA"},
        {"12345678901234567890123456789012345", "12345678901234567890123456789012345"},
        {"123456789012345678901234567890123456", "12345678901234567890123456789012345..."},
        // A double-byte character is never cut in half.
        {"1234567890123456789012345678901234データ", "1234567890123456789012345678901234..."},
        {"123456789012345678901234567890123データ", "123456789012345678901234567890123デ..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.status), CMyFolderDialog::StatusText(c.folder)) << CString(c.folder);
}

} // namespace
