/*
 * Checks dialog classes against resource scripts without opening a dialog window. Small dialogs
 * register under a program name through IMPLEMENT_DIALOG_RESOURCES, and AfxCheckDialogResources
 * compares the classes of one name with a CResourceSet and returns one text per fault. The name
 * "uitest" stands for a class that must pass and "uitest-faults" for classes that must fail, which
 * keeps the deliberate faults out of the passing check. The scripts of the two real programs are
 * parsed from the source tree, and their About boxes, icons and strings are read from the same
 * kind of set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ResourceSet.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/platform/ui/resources/resource.h"

namespace {

std::string RepositoryDir()
{
    // Cuts at the last "/tests/", so "/src/tests/platform/ui/X.cpp" gives "/src", also when the
    // checkout itself lies below some other tests directory. The compiler must be given a path
    // with a directory before "tests"; otherwise nothing is cut off.
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// A dialog of the test resources whose ids are all there.
class CGoodDialog : public CDialog {
public:
    CGoodDialog() : CDialog(IDD_TEST) {}
    CString m_strName;
    int m_nAge = 0;
    int m_nKind = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, m_strName);
        DDX_Text(pDX, IDC_AGE, m_nAge);
        DDX_Radio(pDX, IDC_KIND1, m_nKind);
    }
    afx_msg void OnClear() {}
    afx_msg void OnNameChange() {}
    afx_msg void OnNew() {}
    DECLARE_MESSAGE_MAP()
};

// The class must produce no fault although ID_FILE_NEW is no control of its template, so a command
// id need not belong to a control.
BEGIN_MESSAGE_MAP(CGoodDialog, CDialog)
    ON_BN_CLICKED(IDC_CLEAR, OnClear)
    ON_EN_CHANGE(IDC_NAME, OnNameChange)
    ON_COMMAND(ID_FILE_NEW, OnNew) // a command of the program's menu
END_MESSAGE_MAP()
IMPLEMENT_DIALOG_RESOURCES(CGoodDialog, "uitest")

// Ids the template does not have: exchanged, notified and commanded.
class CFaultyDialog : public CDialog {
public:
    CFaultyDialog() : CDialog(IDD_TEST) {}
    CString m_strName;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // This id exists in the template and must stay out of the fault list; only the next
        // exchange is a fault.
        DDX_Text(pDX, IDC_NAME, m_strName);
        DDX_Text(pDX, IDC_PAGE1_EDIT, m_strName); // a control of another dialog
    }
    afx_msg void OnChange() {}
    afx_msg void OnPopupCommand() {}
    afx_msg void OnStray() {}
    DECLARE_MESSAGE_MAP()
};

// Two of these three entries are faults: 1098 and 1097. The third, 1776, is passed to
// IMPLEMENT_DIALOG_RESOURCES as an extra argument, which exempts it.
BEGIN_MESSAGE_MAP(CFaultyDialog, CDialog)
    ON_EN_CHANGE(1098, OnChange)
    ON_COMMAND(1776, OnPopupCommand) // declared as the class's own command below
    ON_BN_CLICKED(1097, OnStray)
END_MESSAGE_MAP()
IMPLEMENT_DIALOG_RESOURCES(CFaultyDialog, "uitest-faults", 1776)

class CNoTemplateDialog : public CDialog {
public:
    // No template has this number, so the fault is the dialog itself and not one of its controls.
    CNoTemplateDialog() : CDialog(999) {}
};
IMPLEMENT_DIALOG_RESOURCES(CNoTemplateDialog, "uitest-faults")

class DialogRegistryTest : public UiTest::UiFixture {
protected:
    CResourceSet Program(const char* name)
    {
        CResourceSet set;
        CString error;
        std::string path = RepositoryDir() + "/resources/" + name + "/" + name + ".rc";
        // A parse failure is reported with path and reason but does not stop the test; the set is
        // returned as far as it was filled.
        EXPECT_TRUE(set.ParseFile(path, &error)) << path << ": " << error;
        return set;
    }
    static std::string Joined(const std::vector<CString>& faults)
    {
        std::string all;
        for (const CString& f : faults)
            all += std::string(static_cast<LPCSTR>(f)) + "\n";
        return all;
    }
};

// The test that keeps the program's dialogs and their resources in step: every dialog class
// registered for a program names a template and controls its resources have.
TEST_F(DialogRegistryTest, EveryRegisteredDialogOfBothProgramsFindsItsIds)
{
    for (const char* program : {"tavelin", "quillet"}) {
        CResourceSet set = Program(program);
        std::vector<CString> faults = AfxCheckDialogResources(set, program);
        EXPECT_TRUE(faults.empty()) << program << ":\n" << Joined(faults);
    }
    // The passing test class is checked against the global resource set, not against a script
    // parsed here.
    EXPECT_TRUE(AfxCheckDialogResources(AfxGetResources(), "uitest").empty());
}

TEST_F(DialogRegistryTest, MissingIdsAreNamedWithTheirClass)
{
    std::vector<CString> faults = AfxCheckDialogResources(AfxGetResources(), "uitest-faults");
    std::string all = Joined(faults);
    // Three faults come from CFaultyDialog (one exchange, one notification, one command) and one
    // from CNoTemplateDialog. The exact count also catches a fault reported twice.
    ASSERT_EQ(faults.size(), 4u) << all;
    // An id with a known name is shown as name and number; the ids without one below appear as
    // bare numbers.
    EXPECT_NE(all.find("CFaultyDialog: データ交換 の IDC_PAGE1_EDIT(1020) がダイアログ IDD_TEST(200)"),
              std::string::npos) << all;
    EXPECT_NE(all.find("CFaultyDialog: 通知 の 1098 "), std::string::npos) << all;
    // ON_BN_CLICKED is reported as a command and not as a notification, since BN_CLICKED is
    // notification code 0, the same as a menu command.
    EXPECT_NE(all.find("CFaultyDialog: コマンド の 1097 "), std::string::npos) << all;
    EXPECT_EQ(all.find("1776"), std::string::npos) << all;
    EXPECT_NE(all.find("CNoTemplateDialog: ダイアログ 999"), std::string::npos) << all;
    EXPECT_EQ(all.find("IDC_NAME"), std::string::npos) << all;
}

// The About boxes of the two programs, with the texts each one shows.
TEST_F(DialogRegistryTest, BothProgramsHaveTheirOwnAboutBox)
{
    struct Case {
        const char* program;
        const char* caption;
        std::vector<const char*> texts;
    } cases[] = {
        {"tavelin", "バージョン情報",
         {"Velquist２", "Version 2.0.0 (Linux)", "サポート情報", "OK"}},
        {"quillet", "Quilletのﾊﾞｰｼﾞｮﾝ情報", {"Velquist　ダウンローダー Version 1.0.4", "OK"}},
    };
    for (const Case& c : cases) {
        CResourceSet set = Program(c.program);
        const CResDialog* about = set.FindDialog(100);
        // ASSERT leaves the whole test, so a missing box in the first program also skips the
        // second one.
        ASSERT_NE(about, nullptr) << c.program;
        EXPECT_EQ(about->strCaption, c.caption);
        for (const char* text : c.texts) {
            bool found = false;
            // The order of the controls does not matter here, but a text must match a control's
            // whole text, full-width and half-width forms included.
            for (const CResControl& ctl : about->controls)
                found = found || ctl.strText == text;
            EXPECT_TRUE(found) << c.program << ": " << text;
        }
        // Position matters for these two: the OK button must be the last control of the template
        // and the icon the first.
        const CResControl& ok = about->controls.back();
        EXPECT_EQ(ok.nID, static_cast<UINT>(IDOK));
        EXPECT_EQ(about->controls.front().strKeyword, "ICON");
        std::string icon;
        // The raw image bytes of resource 128 go through the bitmap decoder, which must yield a
        // picture 32 pixels wide.
        ASSERT_TRUE(set.LoadImageData(128, icon)) << c.program;
        CBitmap bmp;
        EXPECT_TRUE(AfxDecodeBitmap(icon.data(), icon.size(), &bmp));
        EXPECT_EQ(bmp.Width(), 32);
    }
    CString text;
    EXPECT_TRUE(Program("tavelin").LoadString(0xE000, text));
    EXPECT_EQ(text, "Tavelin");
    // This string stays in text until the last check of the test; the download checks in between
    // must not overwrite it.
    EXPECT_TRUE(Program("quillet").LoadString(101, text));
    // The set is kept in a local because the pointer from FindDialog is used after the call, when
    // a temporary set would be gone.
    CResourceSet quillet = Program("quillet");
    const CResDialog* download = quillet.FindDialog(102);
    ASSERT_NE(download, nullptr) << "the main script holds the download window too";
    EXPECT_EQ(download->strCaption, "ダウンロード");
    EXPECT_EQ(text, "Quillet のﾊﾞｰｼﾞｮﾝ情報(&A)...");
}

TEST_F(DialogRegistryTest, MessageBoxTakesItsTextFromTheStringTable)
{
    // The answer has to be queued before the box is raised, because AfxMessageBox returns it at
    // once instead of waiting for a user.
    AfxGetScriptedMessageBox().Answer(IDNO);
    EXPECT_EQ(AfxMessageBox(IDS_GREETING, MB_YESNO), IDNO);
    ASSERT_FALSE(Shown().empty());
    // The expected text has plain quotation marks around the last word, so the script's own
    // quoting must be resolved by the time the box is shown.
    EXPECT_EQ(Shown().back().text, "こんにちは \"世界\"");
    EXPECT_EQ(Shown().back().type, MB_YESNO);
}

} // namespace
