/*
 * Runs the file dialog without a user. A test first registers an answer, then DoModal plays it,
 * and the checks read the chosen path, the message boxes shown and the file on disk. The fixture
 * resets the shared UI state around each test and creates the two files that count as existing.
 */
#include <gtest/gtest.h>

#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiState.h"
#include "tests/support/TestEnvironment.h"

namespace {

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxResetUiState();
        m_dir = ProgramPath(TestSupport::MakeTempSubdir("files"));
        TestSupport::WriteFileBytes(OsPath(m_dir + "\\TavData1.ZIP"), "zip");
        TestSupport::WriteFileBytes(OsPath(m_dir + "\\result.csv"), "old");
    }
    void TearDown() override { AfxResetUiState(); }

    // Types a name and presses OK once, then gives up (Cancel) if the dialog stayed.
    static void Answer(LPCSTR lpszName)
    {
        // The callback runs later, inside DoModal, so it captures its own copy of the name instead
        // of the caller's pointer.
        CString name = lpszName;
        AfxGetDialogDriver().OnDialog("CFileDialog", [name](CDialog& d) {
            d.SetDlgItemText(IDC_FILE_NAME, name);
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
            // OK can be refused for a missing file or a declined overwrite; without the Cancel the
            // dialog would stay open.
            if (!d.IsEnded())
                static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
        });
    }

    CString m_dir;
};

TEST_F(FileDialogTest, NamesResolveAgainstTheStartingFolderWithTheDefaultExtension)
{
    // For example, "result" becomes result.csv, which exists, so one box asks and its default Yes
    // lets the dialog return IDOK.
    struct Case {
        BOOL bOpen;
        const char* typed;
        const char* expected; // below the folder; NULL: the dialog is cancelled
        int boxes;
    } cases[] = {
        {TRUE, "TavData1.ZIP", "TavData1.ZIP", 0},
        {TRUE, "TavData9.ZIP", nullptr, 1},      // missing: said so, nothing chosen
        {FALSE, "一覧", "一覧.csv", 0},           // the default extension is added
        {FALSE, "result", "result.csv", 1},      // exists: asked (default answer Yes)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Boxes from the previous row would otherwise be counted in this one.
        AfxGetScriptedMessageBox().ClearShown();
        Answer(c.typed);
        CFileDialog dlg(c.bOpen, "csv", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        "CSVファイル|*.csv||");
        dlg.m_ofn.lpstrInitialDir = m_dir;
        INT_PTR result = dlg.DoModal();
        if (c.expected) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(dlg.GetPathName(), m_dir + "\\" + c.expected);
            EXPECT_EQ(dlg.GetFolderPath(), m_dir);
        } else {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_TRUE(dlg.GetPathName().IsEmpty());
        }
        EXPECT_EQ(static_cast<int>(AfxGetScriptedMessageBox().GetShown().size()), c.boxes);
    }
}

TEST_F(FileDialogTest, RefusedOverwriteKeepsTheDialogOpen)
{
    // Replaces the default Yes, and must be set before DoModal brings up the question.
    AfxGetScriptedMessageBox().Answer(IDNO);
    Answer("result.csv");
    CFileDialog dlg(FALSE, "csv", "result.csv");
    dlg.m_ofn.lpstrInitialDir = m_dir;
    // The result comes from the Cancel click in Answer, made because the dialog was still open
    // after OK.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(TestSupport::ReadFileBytes(OsPath(m_dir + "\\result.csv")), "old");
    EXPECT_EQ(dlg.GetFilterText(), "");
}

TEST_F(FileDialogTest, FilterAndPartsOfTheName)
{
    Answer("TavData1.ZIP");
    CFileDialog dlg(TRUE, "ZIP", "TavData?.ZIP", OFN_HIDEREADONLY, "ZIPファイル|*.ZIP||");
    dlg.m_ofn.lpstrInitialDir = m_dir;
    // The closing "||" of the filter argument is not part of the text returned.
    EXPECT_EQ(dlg.GetFilterText(), "ZIPファイル|*.ZIP");
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetFileName(), "TavData1.ZIP");
    EXPECT_EQ(dlg.GetFileTitle(), "TavData1");
    // The extension comes without its dot, and the title above without either.
    EXPECT_EQ(dlg.GetFileExt(), "ZIP");
}

} // namespace
