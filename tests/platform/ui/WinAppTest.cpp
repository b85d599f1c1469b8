/*
 * Builds a small application from test document, view, frame and application classes, starts it as
 * a program would and follows it to its exit. Most command handlers append a word to one shared
 * trace, so a test sends a command to the frame and reads there which object took it.
 * SetCommandLine comes before InitInstance, which parses the arguments and makes or opens a
 * document; Run then pumps until the main window is gone. The trace and the document's refusal
 * switch are static and outlive a test, so the fixture resets both before each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ScreenPump.h"
#include "platform/ui/SingleDocTemplate.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/platform/ui/resources/resource.h"

namespace {

// Which object took each command, in order.
std::vector<std::string>& Trace()
{
    // One vector for the whole program, built at first use. Tests compare its exact contents, so
    // they clear it before each command they measure.
    static std::vector<std::string> trace;
    return trace;
}

// The values run from 33001 to 33007, below the 34000 to 34009 that the application takes as a
// range, so ID_NOBODY really has no handler.
enum { ID_VIEW_CMD = 33001, ID_DOC_CMD, ID_FRAME_CMD, ID_APP_CMD, ID_NOBODY, ID_SHARED,
       ID_DISABLED_CMD };

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    // Counts a document once the base class has accepted it, and before the refusal is applied, so
    // a refused document has been counted too.
    BOOL OnNewDocument() override
    {
        if (!CDocument::OnNewDocument())
            return FALSE;
        ++m_nNew;
        return !m_bRefuse;
    }
    int m_nNew = 0;
    // Static because the template creates the document from its runtime class: a test has no
    // object to set before start-up.
    static BOOL m_bRefuse;

protected:
    afx_msg void OnDocCmd() { Trace().push_back("doc"); }
    // The frame handles ID_SHARED as well. The different words show which of the two was asked
    // first.
    afx_msg void OnShared() { Trace().push_back("doc-shared"); }
    DECLARE_MESSAGE_MAP()
};
BOOL CTestDoc::m_bRefuse = FALSE;

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(ID_DOC_CMD, OnDocCmd)
    ON_COMMAND(ID_SHARED, OnShared)
END_MESSAGE_MAP()

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    int m_nInitialUpdates = 0;
    void OnInitialUpdate() override
    {
        ++m_nInitialUpdates;
        CView::OnInitialUpdate();
    }

protected:
    afx_msg void OnViewCmd() { Trace().push_back("view"); }
    // Turns the command off. The framework asks this handler before it runs the command, so
    // OnDisabled must leave nothing in the trace.
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnDisabled() { Trace().push_back("disabled ran"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND(ID_VIEW_CMD, OnViewCmd)
    ON_UPDATE_COMMAND_UI(ID_DISABLED_CMD, OnUpdateDisabled)
    ON_COMMAND(ID_DISABLED_CMD, OnDisabled)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd {
    // Run-time creation lets the template make the frame from RUNTIME_CLASS alone, as it does the
    // document and the view.
    DECLARE_DYNCREATE(CTestFrame)
protected:
    afx_msg void OnFrameCmd() { Trace().push_back("frame"); }
    afx_msg void OnShared() { Trace().push_back("frame-shared"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_COMMAND(ID_FRAME_CMD, OnFrameCmd)
    ON_COMMAND(ID_SHARED, OnShared)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("TestApp") {}
    BOOL InitInstance() override
    {
        // The template must be registered before ProcessShellCommand runs, since it says which
        // classes make up a new or opened document.
        AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CTestDoc),
                                              RUNTIME_CLASS(CTestFrame), RUNTIME_CLASS(CTestView)));
        CCommandLineInfo cmdInfo;
        ParseCommandLine(cmdInfo);
        // FALSE when the named file is missing or the document refuses to be new; start-up then
        // fails and leaves no window.
        return ProcessShellCommand(cmdInfo);
    }
    // Asks for more idle time at counts 0 and 1 and stops at 2, so one idle round makes three
    // calls. The base class's answer is dropped, so it cannot lengthen the round.
    BOOL OnIdle(LONG lCount) override
    {
        m_idleCounts.push_back(lCount);
        CWinApp::OnIdle(lCount);
        return lCount < 2;
    }
    int ExitInstance() override
    {
        ++m_nExits;
        return CWinApp::ExitInstance();
    }
    std::vector<LONG> m_idleCounts;
    int m_nExits = 0;

protected:
    afx_msg void OnAppCmd() { Trace().push_back("app"); }
    // One handler serves ten ids and logs the one it was given: 34003 becomes "range 34003".
    afx_msg void OnRange(UINT nID) { Trace().push_back("range " + std::to_string(nID)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_APP_CMD, OnAppCmd)
    ON_COMMAND_RANGE(34000, 34009, OnRange)
END_MESSAGE_MAP()

class WinAppTest : public UiTest::UiFixture {
protected:
    void SetUp() override
    {
        UiTest::UiFixture::SetUp();
        Trace().clear();
        CTestDoc::m_bRefuse = FALSE;
    }
};

// The inner block ends the application's life before the last check, which shows that the
// destructor clears the current application.
TEST_F(WinAppTest, TheOneApplicationObjectIsTheCurrentOne)
{
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        CTestApp app;
        EXPECT_EQ(AfxGetApp(), &app);
        CWinApp second("second"); // a mistake: the first stays the application
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_STREQ(AfxGetAppName(), "TestApp");
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST_F(WinAppTest, StartUpMakesDocumentFrameAndViewAndRoutesEachCommandToItsOwner)
{
    CTestApp app;
    const char* argv[] = {"/opt/tavelin/bin/tavelin"};
    app.SetCommandLine(1, argv);
    ASSERT_TRUE(app.InitApplication());
    ASSERT_TRUE(app.InitInstance());
    // The executable name is the part of the first argument after the last slash.
    EXPECT_STREQ(app.m_pszExeName, "tavelin");
    CFrameWnd* frame = static_cast<CFrameWnd*>(AfxGetMainWnd());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CTestFrame)));
    CTestView* view = static_cast<CTestView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    CTestDoc* doc = static_cast<CTestDoc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_nNew, 1);
    EXPECT_EQ(view->m_nInitialUpdates, 1);
    EXPECT_EQ(view->GetDocument(), doc);
    EXPECT_TRUE(frame->IsWindowVisible());
    CString title;
    frame->GetWindowText(title);
    // The document name field is empty: a new document is untitled.
    EXPECT_EQ(title, "無題 - Velquist");

    // The template's resource string holds several fields. GetDocString returns FALSE for an empty
    // one, which is how docName answers here.
    CString s;
    CDocTemplate* tmpl = doc->GetDocTemplate();
    ASSERT_TRUE(tmpl->GetDocString(s, CDocTemplate::filterName));
    EXPECT_EQ(s, "物件ファイル (*.tvl)");
    ASSERT_TRUE(tmpl->GetDocString(s, CDocTemplate::filterExt));
    EXPECT_EQ(s, ".tvl");
    ASSERT_TRUE(tmpl->GetDocString(s, CDocTemplate::fileNewName));
    EXPECT_EQ(s, "Tavelin");
    EXPECT_FALSE(tmpl->GetDocString(s, CDocTemplate::docName));

    struct Case {
        UINT id;
        const char* taker;
    };
    const Case cases[] = {
        {ID_VIEW_CMD, "view"},       {ID_DOC_CMD, "doc"},   {ID_FRAME_CMD, "frame"},
        {ID_APP_CMD, "app"},         {34003, "range 34003"},
        {ID_SHARED, "doc-shared"}, // the document comes before the frame
    };
    for (const Case& c : cases) {
        Trace().clear();
        // Every command goes to the frame, whoever owns it. The frame passes it on to the view,
        // the document and the application, and exactly one entry in the trace shows that the
        // search stops at the first taker.
        frame->SendMessage(WM_COMMAND, c.id);
        ASSERT_EQ(Trace().size(), 1u) << c.taker;
        EXPECT_EQ(Trace()[0], c.taker);
    }
    Trace().clear();
    frame->SendMessage(WM_COMMAND, ID_NOBODY);
    frame->SendMessage(WM_COMMAND, ID_DISABLED_CMD); // disabled by its update handler
    EXPECT_TRUE(Trace().empty());

    CCmdUI ui;
    ui.m_nID = ID_NOBODY;
    ui.DoUpdate(frame, TRUE);
    EXPECT_FALSE(ui.m_bEnabled); // nobody handles it: a menu shows it disabled
    // The frame has a command handler for this id but no update handler. That alone is enough to
    // keep the item enabled.
    CCmdUI handled;
    handled.m_nID = ID_FRAME_CMD;
    handled.DoUpdate(frame, TRUE);
    EXPECT_TRUE(handled.m_bEnabled);

    // Posted commands wait for the loop; closing the main window ends it.
    frame->PostMessage(WM_COMMAND, ID_VIEW_CMD);
    EXPECT_TRUE(Trace().empty());
    // Queued behind the view's command, so the view still exists when that command runs. In the
    // other order the trace could stay empty.
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(Trace(), std::vector<std::string>{"view"});
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(app.m_nExits, 1);
    EXPECT_TRUE(AfxGetUiState().topLevel.empty());
}

// A screen whose loop stands for the user: it chooses the exit command, as the menu does.
class CExitingScreen : public CScreenPump {
public:
    void PumpScreen() override {}
    // Sends the exit command to the main window, then pumps whatever that left in the queue, so
    // the shutdown is finished before control goes back to Run.
    BOOL RunScreenLoop() override
    {
        ++m_nLoops;
        AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_APP_EXIT);
        AfxPumpPostedMessages();
        return TRUE;
    }
    // The test expects 1: once the exit command has been carried out, Run must not enter the loop
    // again.
    int m_nLoops = 0;
};

TEST_F(WinAppTest, TheScreensLoopRunsUntilTheExitCommandEndsTheProgram)
{
    CTestApp app;
    const char* argv[] = {"/opt/tavelin/bin/tavelin"};
    app.SetCommandLine(1, argv);
    ASSERT_TRUE(app.InitApplication());
    ASSERT_TRUE(app.InitInstance());
    CFrameWnd* frame = static_cast<CFrameWnd*>(AfxGetMainWnd());
    ASSERT_NE(frame, nullptr);
    // The framework's exit command is offered wherever the frame is.
    CCmdUI exit;
    exit.m_nID = ID_APP_EXIT;
    exit.DoUpdate(frame, TRUE);
    EXPECT_TRUE(exit.m_bEnabled);

    CExitingScreen screen;
    AfxSetScreenPump(&screen);
    EXPECT_EQ(app.Run(), 0);
    // The pump is a global pointer to a local object, so it is taken out before the screen goes
    // out of scope.
    AfxSetScreenPump(nullptr);
    EXPECT_EQ(screen.m_nLoops, 1);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(app.m_nExits, 1);
    EXPECT_TRUE(AfxGetUiState().topLevel.empty());
}

// With no messages waiting, PumpPending goes straight to idle work. The call with count 2 returns
// FALSE and is the last.
TEST_F(WinAppTest, IdleWorkRunsUntilItSaysItIsDone)
{
    CTestApp app;
    EXPECT_TRUE(app.PumpPending());
    EXPECT_EQ(app.m_idleCounts, (std::vector<LONG>{0, 1, 2}));
}

TEST_F(WinAppTest, CommandLineChoosesTheShellCommand)
{
    struct Case {
        std::vector<const char*> args;
        int command;
        const char* file;
    };
    // A leading slash does not make an argument a switch: "/p" chooses printing, while
    // "/home/user/a.tvl" is a file to open. Switches may also start with a dash, and a switch with
    // no file leaves the name empty.
    const std::vector<Case> cases = {
        {{"prog"}, CCommandLineInfo::FileNew, ""},
        // Arguments come from the system in UTF-8.
        {{"prog", "\xe7\x89\xa9\xe4\xbb\xb6.tvl"}, CCommandLineInfo::FileOpen, "物件.tvl"},
        {{"prog", "/home/user/a.tvl"}, CCommandLineInfo::FileOpen, "/home/user/a.tvl"},
        {{"prog", "/p", "a.tvl"}, CCommandLineInfo::FilePrint, "a.tvl"},
        {{"prog", "-dde"}, CCommandLineInfo::FileDDE, ""},
        {{"prog", "/Register"}, CCommandLineInfo::AppRegister, ""},
    };
    for (const Case& c : cases) {
        // A new application for each case, so no arguments carry over from the one before.
        CTestApp app;
        app.SetCommandLine(static_cast<int>(c.args.size()), c.args.data());
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command) << c.args.back();
        EXPECT_EQ(info.m_strFileName, c.file);
    }
}

TEST_F(WinAppTest, OpeningAMissingFileOrARefusedDocumentFailsStartUp)
{
    {
        CTestApp app;
        const char* argv[] = {"prog", "/nonexistent/x.tvl"};
        app.SetCommandLine(2, argv);
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
        EXPECT_TRUE(AfxGetUiState().topLevel.empty());
    }
    {
        // No command line is set here, so start-up takes the new-document path and meets the
        // refusal. The switch stays on until the next SetUp.
        CTestDoc::m_bRefuse = TRUE;
        CTestApp app;
        EXPECT_FALSE(app.InitInstance());
        EXPECT_TRUE(AfxGetUiState().topLevel.empty());
    }
}

} // namespace

namespace {

TEST_F(WinAppTest, ProfileValuesLiveInTheRegistryKeysIniFile)
{
    CTestApp app;
    // Set before SetRegistryKey, which takes the profile name from it; otherwise the name would
    // come from "TestApp".
    app.m_pszAppName = "Tavelin";
    app.SetRegistryKey("VOR");
    EXPECT_STREQ(app.m_pszRegistryKey, "VOR");
    EXPECT_STREQ(app.m_pszProfileName, "Tavelin");
    const std::string path = app.GetProfilePath();
    // The expected ending is 16 characters long. The folders before it depend on the environment
    // and are not compared.
    EXPECT_EQ(path.substr(path.size() - 16), "/VOR/Tavelin.ini");

    // This test writes neither of these two entries, so the defaults passed in come back.
    EXPECT_EQ(app.GetProfileInt("env", "ENABLE", 1023), 1023u);
    EXPECT_EQ(app.GetProfileString("env", "IMAGE", "VQ"), "VQ");
    EXPECT_TRUE(app.WriteProfileInt("env", "VERSION", 2));
    EXPECT_TRUE(app.WriteProfileString("env", "USER", "管理者"));
    EXPECT_EQ(app.GetProfileInt("env", "VERSION", 0), 2u);
    EXPECT_EQ(app.GetProfileString("env", "USER"), "管理者");
    // Reads the file itself, to show that the values reached the disk and not just the application
    // object.
    EXPECT_FALSE(TestSupport::ReadFileBytes(path).empty());
}

} // namespace
