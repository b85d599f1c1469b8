#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/io/File.h"
#include "platform/io/FileFind.h"
#include "platform/shell/FolderDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiState.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A folder qualifies only when it holds a file that fits "*.BLD", and the status line says
// which folder is chosen, as the data-folder choice asks.
TEST(FolderDialogTest, CheckDecidesWhetherOkTakesTheFolder)
{
    AfxResetUiState();
    std::string data = TestSupport::MakeTempSubdir("data");
    std::string empty = TestSupport::MakeTempSubdir("empty");
    TestSupport::WriteFileBytes(data + "/1A.BLD", "x");
    CString dataPath = ProgramPath(data), emptyPath = ProgramPath(empty);

    BOOL bEnabledAtStart = TRUE, bEnabledEmpty = TRUE;
    CString statusEmpty;
    AfxGetDialogDriver().OnDialog("CFolderDialog", [&](CDialog& d) {
        bEnabledAtStart = d.GetDlgItem(IDOK)->IsWindowEnabled();
        d.SetDlgItemText(IDC_FOLDER_NAME, emptyPath);
        bEnabledEmpty = d.GetDlgItem(IDOK)->IsWindowEnabled();
        d.GetDlgItemText(IDC_FOLDER_STATUS, statusEmpty);
        d.SetDlgItemText(IDC_FOLDER_NAME, dataPath + "\\");
        static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    CFolderDialog dlg("データフォルダの選択", emptyPath + "\\missing");
    dlg.SetCheck([](const CString& folder, CString* pStatus) {
        CFileFind find;
        BOOL bFound = find.FindFile(folder + "\\*.BLD");
        if (!bFound)
            *pStatus = "物件ファイルがありません";
        return bFound;
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(bEnabledAtStart); // the start folder does not exist
    EXPECT_FALSE(bEnabledEmpty);
    EXPECT_EQ(statusEmpty, "物件ファイルがありません");
    EXPECT_EQ(dlg.GetFolderPath(), dataPath);
    AfxResetUiState();
}

} // namespace
