#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/Profile.h"
#include "platform/io/UserPath.h"
#include "platform/ui/ResourceSet.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

std::string ProfilePath() {
    return CProfile::PathFor("VOR", "Tavelin");
}

bool Exists(const std::string& osPath) {
    struct stat st;
    return stat(osPath.c_str(), &st) == 0;
}

// Every case starts from a PC that has never run the program, and ends the run it starts.
class TavelinAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        unlink(ProfilePath().c_str());
        // The main window's menu, tool bar and images are the program's resources.
        AfxGetResources().Clear();
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(
            StoreTest::RepoRoot() + "/resources/tavelin/tavelin.rc", &error))
            << error;
    }
    void TearDown() override {
        AfxGetResources().Clear();
        // The main window and the document go as the end of the loop takes them.
        if (CTavelinDoc* pDoc = theApp.GetTavelinDoc())
            pDoc->OnCloseDocument();
        if (theApp.m_hMutex)
            theApp.ExitInstance();
    }
};

} // namespace

TEST_F(TavelinAppTest, IsTheApplicationObjectWithItsConstructionState) {
    EXPECT_EQ(static_cast<CWinApp*>(&theApp), AfxGetApp());
    EXPECT_STREQ("Tavelin", theApp.m_pszAppName);
    EXPECT_STREQ("Halverd.Tavelin.Main.2", theApp.m_pszAppID);

    // A fresh object, as the one application object was before the program's entry.
    // (Constructed in place of nothing: the first object stays the application.)
    CTavelinApp fresh;
    EXPECT_EQ(static_cast<CWinApp*>(&theApp), AfxGetApp());
    EXPECT_EQ(CString(), fresh.m_strDataDir);
    EXPECT_EQ(CString(), fresh.m_strOtherDir);
    EXPECT_EQ(CString(), fresh.m_strImageError);
    EXPECT_EQ(CString("localhost"), fresh.m_strLocalAddress);
    EXPECT_EQ(0u, fresh.m_dwModified);
    EXPECT_EQ(1023, fresh.m_nRights);
    EXPECT_EQ(12, fresh.m_nGridPoint);
    EXPECT_EQ(16, fresh.m_nViewPoint);
    EXPECT_EQ(8, fresh.m_nGridSpace);
    EXPECT_EQ(0, fresh.m_nBuildNumber);
    EXPECT_EQ(nullptr, fresh.m_hMutex);
    EXPECT_EQ(nullptr, fresh.m_pDocRecord);
    EXPECT_FALSE(fresh.m_bSmtpLog);
    EXPECT_EQ(CString("VQ"), fresh.m_strImagePrefix);
    EXPECT_EQ(1, fresh.m_userMail.m_byVersion);
    // The first load of each shared list always reads its file.
    const CTime y1980(1980, 1, 1, 0, 0, 0);
    EXPECT_EQ(y1980.GetTime(), fresh.m_docAssignList.m_timeLoaded.GetTime());
    EXPECT_EQ(y1980.GetTime(), fresh.m_insureList.m_timeLoaded.GetTime());
    EXPECT_EQ(0, fresh.m_docCatalog.GetSize());
    EXPECT_EQ(0, fresh.m_arrDriveTypes.GetSize());
}

TEST_F(TavelinAppTest, FirstRunWritesTheDefaultFoldersAndTheNextStartReadsThem) {
    // The test main points TAVELIN_HOME into the test's own folder.
    const CString home = ProgramPath(getenv("TAVELIN_HOME"));
    ASSERT_TRUE(theApp.InitInstance());
    EXPECT_EQ(0, theApp.m_nEnvVersion);
    EXPECT_EQ(home + "\\DATA", theApp.m_strDataDir);
    EXPECT_EQ(home, theApp.m_strOtherDir);
    EXPECT_EQ(home + "\\TEMPLATE", theApp.m_strTemplateDir);
    ASSERT_FALSE(theApp.m_strDocDir.IsEmpty());
    EXPECT_EQ('\\', theApp.m_strDocDir[theApp.m_strDocDir.GetLength() - 1]);
    EXPECT_EQ(theApp.GetProfilePath(), ProfilePath());
    // The first run makes the folders it chose, so the first building has its place.
    EXPECT_TRUE(Exists(std::string(getenv("TAVELIN_HOME")) + "/DATA"));
    EXPECT_TRUE(Exists(std::string(getenv("TAVELIN_HOME")) + "/TEMPLATE"));

    CProfile profile(ProfilePath());
    EXPECT_EQ(2u, profile.GetInt("env", "VERSION", 0));
    EXPECT_EQ(home + "\\DATA", profile.GetString("env", "DATA"));
    EXPECT_EQ(home, profile.GetString("env", "OTHER"));
    EXPECT_EQ(home + "\\TEMPLATE", profile.GetString("env", "TEMPLATE"));
    EXPECT_EQ(theApp.m_strDocDir, profile.GetString("env", "DOC"));
    theApp.ExitInstance();

    // The next start takes the folders from the profile, whatever the defaults are now.
    profile.WriteString("env", "DATA", "\\\\server\\共有\\DATA");
    profile.WriteString("env", "OTHER", "\\\\server\\共有");
    ASSERT_TRUE(theApp.InitInstance());
    EXPECT_EQ(2, theApp.m_nEnvVersion);
    EXPECT_EQ(CString("\\\\server\\共有\\DATA"), theApp.m_strDataDir);
    EXPECT_EQ(CString("\\\\server\\共有"), theApp.m_strOtherDir);
    EXPECT_EQ(home + "\\TEMPLATE", theApp.m_strTemplateDir);
    // A folder of the user's elsewhere is never made: a share not mounted yet stays missing.
    EXPECT_FALSE(Exists("/server"));
}

// A program folder that already holds "data" and "template" (copied from elsewhere, made by
// hand): the program's own folders are still made under exactly their names, and the first
// record goes into DATA.
TEST_F(TavelinAppTest, FirstRunMakesItsFoldersBesideOnesNamedInAnotherCase) {
    const std::string savedHome = getenv("TAVELIN_HOME");
    const std::string osHome = TestSupport::MakeTempSubdir("home-with-data");
    setenv("TAVELIN_HOME", osHome.c_str(), 1);
    ASSERT_EQ(0, mkdir((osHome + "/data").c_str(), 0777));
    ASSERT_EQ(0, mkdir((osHome + "/template").c_str(), 0777));
    const BOOL bStarted = theApp.InitInstance();
    setenv("TAVELIN_HOME", savedHome.c_str(), 1);
    ASSERT_TRUE(bStarted);
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
    EXPECT_EQ(ProgramPath(osHome) + "\\DATA", theApp.m_strDataDir);
    EXPECT_TRUE(Exists(osHome + "/DATA"));
    EXPECT_TRUE(Exists(osHome + "/TEMPLATE"));

    CFile file;
    CFileException e;
    ASSERT_TRUE(
        file.Open(theApp.m_strDataDir + "\\1.BLD", CFile::modeCreate | CFile::modeWrite, &e))
        << e.m_cause;
    file.Close();
    EXPECT_TRUE(Exists(osHome + "/DATA/1.BLD"));
    EXPECT_FALSE(Exists(osHome + "/data/1.BLD"));
}

TEST_F(TavelinAppTest, ALaterStartMakesAMissingFolderOfTheProgramAndNamesOneItCannotMake) {
    const std::string osHome = getenv("TAVELIN_HOME");
    const CString home = ProgramPath(osHome);
    CProfile profile(ProfilePath());
    profile.WriteInt("env", "VERSION", 2);
    profile.WriteString("env", "DATA", home + "\\shop\\DATA");
    profile.WriteString("env", "OTHER", home);
    profile.WriteString("env", "TEMPLATE", home + "\\TEMPLATE");
    rmdir((osHome + "/TEMPLATE").c_str());
    ASSERT_TRUE(theApp.InitInstance());
    EXPECT_TRUE(Exists(osHome + "/shop/DATA"));
    EXPECT_TRUE(Exists(osHome + "/TEMPLATE"));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
    theApp.ExitInstance();
    if (CTavelinDoc* pDoc = theApp.GetTavelinDoc())
        pDoc->OnCloseDocument();

    // A file where the folder should be: the user is told which folder, in Japanese.
    profile.WriteString("env", "DATA", home + "\\blocked\\DATA");
    FILE* f = fopen((osHome + "/blocked").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    AfxGetScriptedMessageBox().Answer(IDOK);
    ASSERT_TRUE(theApp.InitInstance());
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown[0].text.Find("フォルダを作成できませんでした。"), -1) << shown[0].text;
    EXPECT_NE(shown[0].text.Find(UserPath(home + "\\blocked\\DATA")), -1) << shown[0].text;
    unlink((osHome + "/blocked").c_str());
}

TEST_F(TavelinAppTest, ProfileValuesTheirDefaultsAndWhatExitWritesBack) {
    CProfile profile(ProfilePath());
    profile.WriteInt("env", "VERSION", 2);
    profile.WriteInt("env", "GridPoint", 14);
    profile.WriteInt("env", "MyPrint", 7);
    profile.WriteString("env", "USER", "鈴木");
    profile.WriteInt("env", "StartMax", 1);
    ASSERT_TRUE(theApp.InitInstance());
    EXPECT_EQ(14, theApp.m_nGridPoint);
    EXPECT_EQ(16, theApp.m_nViewPoint);
    EXPECT_EQ(8, theApp.m_nGridSpace);
    EXPECT_EQ(1023, theApp.m_nRights); // every permission when "ENABLE" is missing
    EXPECT_EQ(0, theApp.m_nMySetting);
    EXPECT_EQ(CString("鈴木"), theApp.m_strUser);
    EXPECT_EQ(CString("VQ"), theApp.m_strImagePrefix);
    EXPECT_EQ(1, theApp.m_bMyPrint);
    EXPECT_EQ(5, theApp.m_nTimeWait);
    EXPECT_EQ(1, theApp.m_bStartMax);
    EXPECT_EQ(CString(), theApp.m_strDataDir); // a stored version reads folders, even empty
    EXPECT_EQ(TestSupport::DefaultNow(), theApp.m_timeStart);

    theApp.m_nTimeWait = 9;
    theApp.m_nGridSpace = 3; // written by its own command, not at exit
    theApp.ExitInstance();
    CProfile after(ProfilePath());
    EXPECT_EQ(1u, after.GetInt("env", "MyPrint", -1));
    EXPECT_EQ(CString("VQ"), after.GetString("env", "IMAGE"));
    EXPECT_EQ(0u, after.GetInt("env", "MySetting", -1));
    EXPECT_EQ(9u, after.GetInt("env", "TimeWait", -1));
    EXPECT_EQ(static_cast<UINT>(-1), after.GetInt("env", "GridSpace", -1));
}

TEST_F(TavelinAppTest, ASecondStartEndsAtOnceTouchingNoFile) {
    int ready[2], done[2];
    ASSERT_EQ(0, pipe(ready));
    ASSERT_EQ(0, pipe(done));
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // The running first instance.
        HANDLE h = CreateMutex(nullptr, FALSE, "Velquist Ver 2.0");
        char c;
        if (!h || write(ready[1], "r", 1) != 1 || read(done[0], &c, 1) != 1)
            _exit(1);
        _exit(0);
    }
    char c;
    ASSERT_EQ(1, read(ready[0], &c, 1));
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_EQ(nullptr, theApp.m_hMutex);
    theApp.ExitInstance(); // as the framework ends a start that failed
    EXPECT_FALSE(Exists(ProfilePath()));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
    ASSERT_EQ(1, write(done[1], "d", 1));
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);

    // Once it has ended, a start goes through and holds the name itself.
    ASSERT_TRUE(theApp.InitInstance());
    EXPECT_NE(nullptr, theApp.m_hMutex);
    EXPECT_TRUE(CSingleInstance::IsHeld("Velquist Ver 2.0"));
    theApp.ExitInstance();
    EXPECT_FALSE(CSingleInstance::IsHeld("Velquist Ver 2.0"));
}
