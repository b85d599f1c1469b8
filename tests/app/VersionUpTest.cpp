// The version-up against the fake maker server (tests/net/maker_server.py) with files signed
// by a key of the test's own: the safe road of a fetched file (bare names, a temporary file
// beside the target, the signature checked, then the rename), the list read per process,
// the update query and its dialog, the declined build and the start-up check.
#include <gtest/gtest.h>

#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <openssl/evp.h>

#include "app/TavelinApp.h"
#include "app/VersionCheck.h"
#include "app/VersionUp.h"
#include "app/VersionUpDlg.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/FileSystem.h"
#include "platform/io/File.h"
#include "platform/io/Profile.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/versionup_ids.h"
#include "tests/platform/net/LocalHttpServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramResources.h"

// The one application object of the program. The fixture below sets its folder, settings and build
// number directly before each test and puts them back afterwards, because it outlives the test.
extern CTavelinApp theApp;

namespace {

using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

// Cuts the path of this source at the last "/tests/", so "/src/tests/app/VersionUpTest.cpp" gives
// "/src". The compiler has to be given a path with a folder before "tests"; without one nothing
// matches and the whole string comes back.
std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// EVP_EncodeBlock writes four characters for every three bytes begun and then a NUL, which is what
// the + 1 makes room for. A 32-byte key gives 4 * (34 / 3) = 44 characters, a 64-byte signature
// 88. The returned length leaves the NUL out.
std::string Base64(const unsigned char* data, size_t n) {
    std::vector<unsigned char> out(4 * ((n + 2) / 3) + 1);
    int len = EVP_EncodeBlock(out.data(), data, static_cast<int>(n));
    return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(len));
}

// A release key pair of the test's own, signing as the release tool does.
class TestKey {
public:
    // Every object generates a fresh pair, so a second TestKey stands for a signer the program
    // does not know.
    TestKey() : m_pkey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
    ~TestKey() { EVP_PKEY_free(m_pkey); }
    // The destructor frees m_pkey, so a copy would free the same key twice.
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;

    // The raw 32 bytes in Base64, the form SetUp writes to the UpdateKey setting.
    std::string Public() const {
        unsigned char pub[32];
        size_t n = sizeof pub;
        EVP_PKEY_get_raw_public_key(m_pkey, pub, &n);
        return Base64(pub, n);
    }
    // Builds the text of a .sig file for the given data: a header, the version, the size in bytes
    // and the SHA-256 in lower-case hex, then a signature line. The signature covers exactly the
    // lines before it, their last line end included, so changing the size or the digest breaks it.
    std::string Statement(const std::string& data) const {
        unsigned char d[32];
        unsigned int n = 0;
        EVP_Digest(data.data(), data.size(), d, &n, EVP_sha256(), nullptr);
        std::string hex;
        // Two hex digits and the NUL that snprintf adds.
        char two[3];
        for (unsigned i = 0; i < n; ++i) {
            snprintf(two, sizeof two, "%02x", d[i]);
            hex += two;
        }
        std::string text = "tavelin-release 1\nversion 2.1.0\nsize " + std::to_string(data.size()) +
                           "\nsha256 " + hex + "\n";
        unsigned char sig[64];
        size_t nSig = sizeof sig;
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // Ed25519 hashes inside the algorithm, so no digest is named here and the text goes
        // through in one EVP_DigestSign call; the separate update and final calls do not work with
        // this key type.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_pkey);
        EVP_DigestSign(ctx, sig, &nSig, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size());
        EVP_MD_CTX_free(ctx);
        return text + "signature " + Base64(sig, nSig) + "\n";
    }

private:
    EVP_PKEY* m_pkey;
};

// Opens the settings file that the program's own code reads. mkdir makes only the last folder of
// the path, and its failing because the folder is there already does no harm.
CProfile Profile() {
    const std::string path = CProfile::PathFor("VOR", "Tavelin");
    mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
    return CProfile(path);
}

// lstat does not follow links, so a dangling link left in a folder counts as existing too.
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A missing file gives 0, which matches none of the times the tests expect.
time_t ModTime(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

// Lists hidden files as well, so a temporary file left behind shows up in a comparison. readdir
// promises no order, hence the sort. A folder that cannot be opened gives the same empty list as
// an empty one.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Gives each test its own key, server, web folder and program folder. The program is led to them
// through the [Server] settings and the fields of theApp; Publish fills the web folder, RunUpdate
// runs the update over m_bin, and the tests then look at the files, m_log and the server's request
// log.
class VersionUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        AfxGetScriptedMessageBox().ClearShown();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        m_folder = TestSupport::MakeTempSubdir("maker");
        m_www = m_folder + "/www/tavelin_kv";
        ASSERT_EQ(0, system(("mkdir -p '" + m_www + "'").c_str()));
        // The program folder lies one level inside a folder of the test's own, so a name such as
        // "../evil.dat" that got through would land there and could be found.
        m_bin = TestSupport::MakeTempSubdir("program") + "/bin";
        mkdir(m_bin.c_str(), 0700);
        m_server =
            std::make_unique<CLocalHttpServer>(m_folder, RepoRoot() + "/tests/net/maker_server.py");
        // The port is known only once the server has been built, so the addresses are written to
        // the settings after that.
        std::string base = "http://127.0.0.1:" + std::to_string(m_server->Port());
        CProfile profile = Profile();
        profile.WriteString("Server", "AllowLocalHttp", "1");
        profile.WriteString("Server", "WebServer", base.c_str());
        profile.WriteString("Server", "VersionServer", base.c_str());
        profile.WriteString("Server", "UpdateKey", m_key.Public().c_str());
        m_savedOther = theApp.m_strOtherDir;
        theApp.m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
        // The whole settings object is kept, since the dialog and the start-up check work on the
        // one in theApp.
        m_savedEnv = theApp.m_env;
        // Every test starts with no build declined and with 2026121501 as the running one; the
        // builds in the lists are chosen around that number.
        theApp.m_env.m_nSkipBuild = 0;
        theApp.m_nBuildNumber = 2026121501;
    }
    void TearDown() override {
        // The settings are in a file and not in the fixture, so they have to be undone by hand
        // like the fields of theApp.
        Profile().WriteString("Server", nullptr, nullptr);
        theApp.m_strOtherDir = m_savedOther;
        theApp.m_env = m_savedEnv;
        theApp.m_nBuildNumber = 0;
        AfxGetResources().Clear();
        AfxResetUiState();
    }

    // A file on the server with its statement; bSigned FALSE leaves the statement out.
    void Publish(const std::string& name, const std::string& data, bool bSigned = true) {
        WriteFileBytes(m_www + "/" + name, data);
        // The unsigned way also deletes a statement left from before, because a test may publish
        // the same name several times in a loop.
        if (bSigned)
            WriteFileBytes(m_www + "/" + name + ".sig", m_key.Statement(data));
        else
            unlink((m_www + "/" + name + ".sig").c_str());
    }
    // What the server has been asked for so far. The log may not exist yet, and that reads as no
    // requests.
    std::string Requests() const {
        return Exists(m_folder + "/requests.log") ? ReadFileBytes(m_folder + "/requests.log")
                                                  : std::string();
    }
    // Lets a second run be judged by its own requests alone.
    void ForgetRequests() const { unlink((m_folder + "/requests.log").c_str()); }

    // One version-up over the program folder; its progress lines go to m_log.
    CProgramUpdate::EResult RunUpdate(int nBuild) {
        CProgramUpdate update;
        update.m_strProgramFolder = ProgramPath(m_bin);
        update.m_nBuildNumber = nBuild;
        update.m_strKey = ProgramReleaseKey();
        update.m_pfnShow = [this](LPCSTR lpszText) { m_log += lpszText; };
        // Waits are answered at once, so a run that pauses does not slow the tests down.
        update.m_pfnWait = [](DWORD) {};
        // Each question counts m_nCancelAt down and only the one that finds 0 is answered yes.
        // With 1 the first question gets no and the second yes; from -1 the counter only moves
        // further from 0, so the run is never stopped.
        update.m_pfnCancelled = [this]() -> BOOL { return m_nCancelAt-- == 0; };
        // Starts whatever updater lies in the test's program folder, which is the script from
        // InstallUpdater if the test put it there.
        update.m_pfnStartUpdater = [this]() { return StartProgramUpdater(ProgramPath(m_bin)); };
        // Cleared before the run, so m_log holds the lines of the latest run only.
        m_log.clear();
        return update.Run();
    }

    // A stand-in updater that notes its arguments.
    void InstallUpdater() {
        m_marker = m_folder + "/updater-args";
        // The script writes to a ".new" file and then renames it, so UpdaterArgs, which polls for
        // the marker, cannot read it half written.
        WriteFileBytes(m_bin + "/quillet", "#!/bin/sh\necho \"$@\" > '" + m_marker +
                                               ".new' && mv '" + m_marker + ".new' '" + m_marker +
                                               "'\n");
        // The system starts a script directly only if its execute bits are set.
        chmod((m_bin + "/quillet").c_str(), 0755);
    }
    std::string UpdaterArgs() const {
        // The updater is a process of its own and may still be running when Run has returned, so
        // this waits up to 100 times 50 ms, five seconds in all. An empty result means that it
        // never wrote its marker.
        for (int i = 0; i < 100 && !Exists(m_marker); ++i)
            usleep(50000);
        return Exists(m_marker) ? ReadFileBytes(m_marker) : std::string();
    }

    // A modification time before every listed one.
    static void SetOld(const std::string& path) {
        // Sets the access and the modification time alike. The date lies before the 2026 minutes
        // in the lists, so a file treated this way counts as out of date there.
        struct timespec old[2] = {{1577836800, 0}, {1577836800, 0}}; // 2020
        utimensat(AT_FDCWD, path.c_str(), old, 0);
    }
    static CString ProgramPath(const std::string& os) { return Utf8ToCString(os); }

    TestKey m_key;
    std::string m_folder, m_www, m_bin, m_marker;
    std::string m_log; // the progress lines as the program's own text
    std::unique_ptr<CLocalHttpServer> m_server;
    CString m_savedOther;
    CEnv m_savedEnv;
    // How many stop questions are answered no before one is answered yes; a negative value never
    // stops. It counts down during a run, so a test sets it again before each run that is to be
    // stopped.
    int m_nCancelAt = -1;
};

} // namespace

// The names are bytes in the program's code page, where 0x81 begins a two-byte character. Neither
// "/" (0x2F) nor "." (0x2E) can be the second byte of one, so both keep their meaning after a
// stray 0x81. A lead byte at the very end has no second half and is refused as well.
TEST_F(VersionUpTest, OnlyBareFileNamesArePaths) {
    struct Case {
        const char* name;
        BOOL bBare;
    } const cases[] = {
        {"quillet", TRUE},
        {"libpng16.so.16", TRUE},
        {"テンプレート.dat", TRUE},
        {"表.dat", TRUE}, // 表 ends in 0x5C, which is no separator inside the character
        {"", FALSE},
        {".", FALSE},
        {"..", FALSE},
        {"../evil.dat", FALSE},
        {"..\\evil.dat", FALSE},
        {"sub/x.dat", FALSE},
        {"/etc/passwd", FALSE},
        {"C:x.dat", FALSE},
        {"a\tb", FALSE},
        {"\x81/evil.dat", FALSE}, // a lead byte does not take "/" as its second half
        {"\x81..", FALSE},
        {"evil.dat\x81", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bBare, IsBareFileName(c.name)) << c.name;
}

TEST_F(VersionUpTest, NewerFilesAreReplacedWithTheListedMinuteAndTheUpdaterStarts) {
    InstallUpdater();
    WriteFileBytes(m_bin + "/a.dat", "old a");
    WriteFileBytes(m_bin + "/c.dat", "current c");
    SetOld(m_bin + "/a.dat");
    Publish("a.dat", "new a");
    Publish("b.dat", "new b");
    // Its statement is good, so only the listed minute can be what keeps it from being fetched.
    Publish("c.dat", "changed c"); // listed at a minute the local copy is not older than
    Publish("files.csv", "a.dat,,2026/12/10 10:30\n"
                         "b.dat,,2026/12/10 10:31\n"
                         "c.dat,,2019/01/01 00:00\n"
                         "TAVELIN.EXE,2026121599,\n");
    EXPECT_EQ(CProgramUpdate::resultRestart, RunUpdate(2026121501));

    EXPECT_EQ("new a", ReadFileBytes(m_bin + "/a.dat"));
    EXPECT_EQ("new b", ReadFileBytes(m_bin + "/b.dat"));
    EXPECT_EQ("current c", ReadFileBytes(m_bin + "/c.dat"));
    // The list knows minutes only; the file gets second 58 of its minute, so 10:30 becomes
    // 10:30:58 and the next run does not take the file for older than the list.
    EXPECT_EQ(CTime(2026, 12, 10, 10, 30, 58).GetTime(), ModTime(m_bin + "/a.dat"));
    EXPECT_EQ(CTime(2026, 12, 10, 10, 31, 58).GetTime(), ModTime(m_bin + "/b.dat"));
    EXPECT_EQ("-S\n", UpdaterArgs());
    EXPECT_TRUE(Contains(m_log, "現在動作中のVelquistのビルド情報は，2026121501です。"));
    EXPECT_TRUE(Contains(m_log, "a.datをダウンロードします・・・成功\r\n"));
    EXPECT_TRUE(Contains(m_log, "プログラム本体をダウンロードするために"));
    // A file that is current is not even asked for, rather than fetched and thrown away.
    EXPECT_FALSE(Contains(Requests(), "c.dat"));
    // Nothing but the files themselves is left in the folder.
    EXPECT_EQ((std::vector<std::string>{"a.dat", "b.dat", "c.dat", "quillet"}), Names(m_bin));

    // The next run finds every file up to date and the program as new as the list.
    ForgetRequests();
    // The marker of the first run has to go, or the last check would find it and take it for a
    // second start.
    unlink(m_marker.c_str());
    // The running build now equals the listed one, and equal is not newer, so the updater is left
    // alone.
    EXPECT_EQ(CProgramUpdate::resultNothing, RunUpdate(2026121599));
    EXPECT_TRUE(Contains(m_log, "更新されたファイルはありません\r\n"));
    // The list itself is still fetched, so only the data files are looked for here.
    EXPECT_FALSE(Contains(Requests(), ".dat"));
    EXPECT_FALSE(Exists(m_marker));
}

// Three ways for a statement to be wrong, with one outcome: resultFailed, the old bytes still in
// place and no temporary file in the folder.
TEST_F(VersionUpTest, AFileThatFailsItsCheckReplacesNothing) {
    TestKey other;
    struct Case {
        const char* what;
        std::string sig; // "" = no statement on the server
    } const cases[] = {
        {"unsigned", ""},
        {"tampered", m_key.Statement("NEW A")}, // the same size, another digest
        {"signed by another key", other.Statement("new a")},
    };
    for (const Case& c : cases) {
        // Written afresh for each case and dated back again, since writing gives the file the
        // present time.
        WriteFileBytes(m_bin + "/a.dat", "old a");
        SetOld(m_bin + "/a.dat");
        // Also removes the statement of the case before, so the first case really has none and the
        // others get exactly the one they name.
        Publish("a.dat", "new a", false);
        if (!c.sig.empty())
            WriteFileBytes(m_www + "/a.dat.sig", c.sig);
        // Signed correctly and listed second, so its absence afterwards shows that the walk
        // stopped at a.dat.
        Publish("b.dat", "new b");
        Publish("files.csv", "a.dat,,2026/12/10 10:30\nb.dat,,2026/12/10 10:31\n");
        EXPECT_EQ(CProgramUpdate::resultFailed, RunUpdate(2026121501)) << c.what;
        EXPECT_EQ("old a", ReadFileBytes(m_bin + "/a.dat")) << c.what;
        EXPECT_TRUE(Contains(m_log, "a.datをダウンロードします・・・失敗しました。\r\n")) << c.what;
        // A failure ends the walk: the next file is left for another run.
        EXPECT_EQ((std::vector<std::string>{"a.dat"}), Names(m_bin)) << c.what;
    }
}

// Keeps apart a list that is there but does not match its statement, resultBadList, and one that
// is not there at all, resultNoList. Each has its own message, and neither touches a file.
TEST_F(VersionUpTest, AListThatCannotBeTrustedIsNotActedOn) {
    WriteFileBytes(m_bin + "/a.dat", "old a");
    SetOld(m_bin + "/a.dat");
    Publish("a.dat", "new a");
    Publish("files.csv", "a.dat,,2026/12/10 10:30\n");
    // Replaces the list after it was signed, with a row added; the .sig still belongs to the
    // shorter text.
    WriteFileBytes(m_www + "/files.csv", "a.dat,,2026/12/10 10:30\nquillet,,2026/12/10 10:30\n");
    EXPECT_EQ(CProgramUpdate::resultBadList, RunUpdate(2026121501));
    EXPECT_TRUE(Contains(m_log, "ファイルの更新情報を正しく取得できませんでした。"));
    // The row for a.dat is in the signed text too, yet nothing of a changed list is used, not even
    // the rows that did not change.
    EXPECT_FALSE(Contains(Requests(), "a.dat"));

    unlink((m_www + "/files.csv").c_str());
    unlink((m_www + "/files.csv.sig").c_str());
    EXPECT_EQ(CProgramUpdate::resultNoList, RunUpdate(2026121501));
    EXPECT_TRUE(Contains(m_log, "ファイルの更新情報を取得できませんでした。"));
    EXPECT_EQ("old a", ReadFileBytes(m_bin + "/a.dat"));
}

// A refused name costs only its own row. Unlike a failed download it does not end the walk, so
// b.dat in the last row still arrives and the result is resultUpdated.
TEST_F(VersionUpTest, NamesThatLeadOutOfTheProgramFolderAreRefused) {
    Publish("b.dat", "new b");
    Publish("files.csv", "../evil.dat,,2026/12/10 10:30\n"
                         "..\\evil.dat,,2026/12/10 10:30\n"
                         "sub/x.dat,,2026/12/10 10:30\n"
                         "\x81/evil.dat,,2026/12/10 10:30\n"
                         "b.dat,,2026/12/10 10:31\n");
    EXPECT_EQ(CProgramUpdate::resultUpdated, RunUpdate(2026121501));
    EXPECT_TRUE(Contains(m_log, "「../evil.dat」はファイル名として使えないため，更新しません。"));
    EXPECT_TRUE(Contains(m_log, "「\x81/evil.dat」はファイル名として使えないため，更新しません。"));
    EXPECT_FALSE(Exists(m_bin + "/../evil.dat"));
    EXPECT_EQ((std::vector<std::string>{"b.dat"}), Names(m_bin));
    // The refusal comes before any download: the server never hears of these names.
    EXPECT_FALSE(Contains(Requests(), "evil"));
    EXPECT_FALSE(Contains(Requests(), "sub"));
}

// The result tells whether anything was changed before the stop: none replaced is resultCancelled,
// one replaced is resultUpdated, and the file already in place stays.
TEST_F(VersionUpTest, TheUserStopsBetweenFiles) {
    Publish("a.dat", "new a");
    Publish("b.dat", "new b");
    Publish("files.csv", "a.dat,,2026/12/10 10:30\nb.dat,,2026/12/10 10:31\n");
    m_nCancelAt = 0; // before the first file
    EXPECT_EQ(CProgramUpdate::resultCancelled, RunUpdate(2026121501));
    EXPECT_TRUE(Names(m_bin).empty());
    m_nCancelAt = 1; // after the first
    EXPECT_EQ(CProgramUpdate::resultUpdated, RunUpdate(2026121501));
    EXPECT_EQ((std::vector<std::string>{"a.dat"}), Names(m_bin));
}

// Both children are started before either is waited for, so their fetches overlap. With a shared
// file name for the fetched list, one could read or delete the copy of the other.
TEST_F(VersionUpTest, TwoProcessesCheckAtOnceWithoutMeeting) {
    Publish("files.csv", "tavelin.exe,2026121599,\nquillet,,2026/12/10 10:30\n");
    pid_t pids[2];
    for (pid_t& pid : pids) {
        pid = fork();
        if (pid == 0) {
            // A failed expectation in a child would not reach the test in the parent, so the child
            // counts its bad rounds and hands the number back as its exit status; at most 20, it
            // fits.
            int bad = 0;
            for (int i = 0; i < 20; ++i) {
                CArray<CProgramFileRow> rows;
                CString why;
                // A round is good only if the list was fetched with both its rows and the
                // program's row still gives the newer build.
                if (!FetchProgramFileList(serverVersionCheck, ProgramReleaseKey(), CHttpOptions(),
                                          rows, why) ||
                    rows.GetSize() != 2 || NewerListedBuild(rows, 2026121501) != 2026121599)
                    ++bad;
            }
            // _exit skips the destructors and exit handlers of the copied process, which would
            // otherwise tidy up things the parent still uses.
            _exit(bad);
        }
    }
    for (pid_t pid : pids) {
        int status = -1;
        waitpid(pid, &status, 0);
        // A child killed by a signal has no exit status, so WIFEXITED is asked first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Each kept its copy to itself and took it away; the shared folder never saw one.
    char temp[1024];
    GetTempPath(sizeof temp, temp);
    for (const std::string& n : Names(OsPath(temp)))
        EXPECT_FALSE(Contains(n, "files.csv")) << n;
    EXPECT_FALSE(Exists(OsPath(theApp.m_strOtherDir + "\\files.csv")));
}

// Works on rows made by hand, without the server. The higher build on other.dat must be passed
// over, the program's name is matched whatever its case, and a build equal to the bound gives 0
// because only a greater one counts.
TEST_F(VersionUpTest, TheListNamesANewerBuildAboveTheOwnAndTheDeclined) {
    CArray<CProgramFileRow> rows;
    CProgramFileRow row;
    row.m_strName = "other.dat";
    row.m_strBuild = "2026121599";
    rows.Add(row);
    row.m_strName = "Tavelin.EXE";
    row.m_strBuild = "2026121510";
    rows.Add(row);
    struct Case {
        int nAbove, nExpected;
    } const cases[] = {{2026121501, 2026121510}, {2026121510, 0}, {2026121511, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.nExpected, NewerListedBuild(rows, c.nAbove)) << c.nAbove;
}

// The listed build is 2026121510. Declining exactly that one keeps the check quiet, from the menu
// too, while declining 2026121509 does not, since the listed build is above it.
TEST_F(VersionUpTest, TheStartUpCheckSpeaksOnlyOfABuildNotDeclined) {
    Publish("files.csv", "tavelin.exe,2026121510,\n");
    struct Case {
        int nSkip;
        BOOL bFromMenu;
        size_t nShown;
    } const cases[] = {
        {0, FALSE, 1}, {2026121510, FALSE, 0}, {2026121509, FALSE, 1}, {2026121510, TRUE, 0}};
    for (const Case& c : cases) {
        theApp.m_env.m_nSkipBuild = c.nSkip;
        AfxGetScriptedMessageBox().ClearShown();
        CheckLatestVersion(c.bFromMenu);
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        // Stops the test if the count is wrong, as the next lines read the first message.
        ASSERT_EQ(c.nShown, shown.size()) << c.nSkip;
        if (c.nShown) {
            EXPECT_EQ(0, shown[0].text.Find("最新版のVelquistが公開されています。"));
        }
    }
}

// The same two failures, no address set and no server answering, are run both ways. At start-up
// nothing may appear; from the menu exactly one message has to name the cause.
TEST_F(VersionUpTest, FailuresAreSilentAtStartUpAndToldFromTheMenu) {
    struct Case {
        const char* server; // "" = not set; else a value for VersionServer
        BOOL bFromMenu;
        const char* said; // nullptr = nothing shown
    } const cases[] = {
        {"", FALSE, nullptr},
        {"", TRUE, "[Server] VersionServer"},
        {"http://127.0.0.1:1", FALSE, nullptr},
        {"http://127.0.0.1:1", TRUE, "最新版を確認できませんでした。"},
    };
    for (const Case& c : cases) {
        // An empty text in the table becomes a null value, which takes the setting away instead of
        // storing an empty one.
        Profile().WriteString("Server", "VersionServer", *c.server ? c.server : nullptr);
        AfxGetScriptedMessageBox().ClearShown();
        CheckLatestVersion(c.bFromMenu);
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        if (!c.said) {
            EXPECT_TRUE(shown.empty()) << c.server;
        } else {
            ASSERT_EQ(1u, shown.size()) << c.server;
            EXPECT_GE(shown[0].text.Find(c.said), 0) << CStringToUtf8(shown[0].text);
        }
    }
}

// Walks one reply through the parser's rules: tags in any case, a value over several lines with
// its breaks turned into CR LF, text after a closing tag dropped, and a new item at each BuildNum.
TEST_F(VersionUpTest, TheUpdateReplyIsReadLineByLine) {
    const char* reply = "<result>5</result>\r\n"
                        "<BuildNum>2026121599</BuildNum>\n"
                        "<VersionNum>2.1.0</VersionNum>\n"
                        "<UpdateDate>2026/12/10 10:30</UpdateDate>\n"
                        "<Content>家賃の一括入力を追加\n"
                        "二行目</Content>末尾は捨てる\n"
                        "<buildnum>2026121550\n"
                        "<Content>解約の修正</Content>\n"
                        "\n"
                        "<BuildNum>1</BuildNum>\n";
    CVerupItemArray items;
    EXPECT_EQ(5, ParseUpdateInfo(reply, items));
    // Two, not three: the last BuildNum comes after the empty line and is no longer read.
    ASSERT_EQ(2, items.GetSize());
    EXPECT_EQ(2026121599, items[0]->m_nBuild);
    EXPECT_EQ(CString("2.1.0"), items[0]->m_strVersion);
    EXPECT_EQ(CTime(2026, 12, 10, 10, 30, 0).GetTime(), items[0]->m_timeUpdate.GetTime());
    EXPECT_EQ(CString("家賃の一括入力を追加\r\n二行目"), items[0]->m_strContent);
    // A closing tag missing leaves the value empty; the empty line ends the reply.
    EXPECT_EQ(0, items[1]->m_nBuild);
    EXPECT_EQ(CString("解約の修正"), items[1]->m_strContent);
    // The array holds plain pointers and the caller owns the items, so they are deleted before the
    // array is emptied.
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        delete items[i];
    items.RemoveAll();

    // Without a result line the answer is -1, but the items are still collected and still have to
    // be deleted.
    EXPECT_EQ(-1, ParseUpdateInfo("<BuildNum>3</BuildNum>\n", items));
    EXPECT_EQ(1, items.GetSize());
    delete items[0];
    items.RemoveAll();
    EXPECT_EQ(-1, ParseUpdateInfo("<result>2</result>", items)); // no line end: not read
}

namespace {

// Writes a reply with builds counting up from 2026121601, each with its own text. A negative
// result leaves the result line out, which the dialog has to treat as a failed query.
std::string Blocks(int nResult, int nBlocks) {
    std::string reply = nResult >= 0 ? "<result>" + std::to_string(nResult) + "</result>\n" : "";
    for (int i = 1; i <= nBlocks; ++i)
        reply += "<BuildNum>" + std::to_string(2026121600 + i) + "</BuildNum>\n<Content>変更" +
                 std::to_string(i) + "</Content>\n";
    return reply;
}

} // namespace

// The window opens with at most three texts, and the "more" button is enabled only when others
// remain: five blocks enable it, three do not. Cancelling an offered update stores the build of
// the first block, 2026121601; OK stores nothing, and neither does closing a window that had
// nothing to offer.
TEST_F(VersionUpTest, TheDialogShowsWhatTheServerSaysAndKeepsADeclinedBuild) {
    struct Case {
        int nResult, nBlocks; // nResult -1: no result line
        int nEnd;
        const char* info;
        BOOL bOk, bMore;
        int nSkipAfter;
    } const cases[] = {
        {5, 5, IDCANCEL, "変更1\r\n\r\n変更2\r\n\r\n変更3\r\n\r\n", TRUE, TRUE, 2026121601},
        {3, 3, IDOK, "変更1\r\n\r\n変更2\r\n\r\n変更3\r\n\r\n", TRUE, FALSE, 0},
        {0, 0, IDCANCEL, "現在お使いのバージョンは最新バージョンです。", FALSE, FALSE, 0},
        {-1, 0, IDCANCEL, "更新情報の取得に失敗しました。", FALSE, FALSE, 0},
    };
    for (const Case& c : cases) {
        WriteFileBytes(m_folder + "/update_info.txt", Blocks(c.nResult, c.nBlocks));
        theApp.m_env.m_nSkipBuild = 0;
        ForgetRequests();
        // The script has to be registered before DoModal, which runs it while the window is open.
        AfxGetDialogDriver().OnDialog(IDD_VERSION_UP, [&c](CDialog& d) {
            CString info;
            d.GetDlgItem(IDC_VERSIONUP_INFO)->GetWindowText(info);
            EXPECT_EQ(0, info.Find(c.info)) << CStringToUtf8(info);
            EXPECT_EQ(c.bOk, d.GetDlgItem(IDOK)->IsWindowEnabled());
            EXPECT_EQ(c.bMore, d.GetDlgItem(IDC_VERSIONUP_MORE)->IsWindowEnabled());
            if (c.bMore) {
                // One press brings all that is left, here texts 4 and 5, and the button is then
                // spent.
                d.SendMessage(WM_COMMAND, IDC_VERSIONUP_MORE);
                d.GetDlgItem(IDC_VERSIONUP_INFO)->GetWindowText(info);
                EXPECT_GE(info.Find("変更5\r\n\r\n"), 0);
                EXPECT_FALSE(d.GetDlgItem(IDC_VERSIONUP_MORE)->IsWindowEnabled());
            }
            d.SendMessage(WM_COMMAND, c.nEnd);
        });
        CVersionUpDlg dlg;
        EXPECT_EQ(c.nEnd, dlg.DoModal());
        EXPECT_EQ(c.nSkipAfter, theApp.m_env.m_nSkipBuild) << c.nResult;
        EXPECT_TRUE(Contains(Requests(), "/admin/update_info.php"));
    }
    // The declined build is in the shared settings file for every PC.
    CEnv stored;
    // The later cases set the field in memory back to 0, so this number can only have come from
    // the file, where the first case put it.
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(2026121601, stored.m_nSkipBuild);
}

// ヘルプ → 自動バージョンアップ without a server: the message names the setting, and then
// no window opens that would offer a version-up it cannot make.
TEST_F(VersionUpTest, WithoutAServerTheMessageIsAllAndNoWindowOpens) {
    // Only WebServer is taken away; VersionServer stays set, so the message has to come from the
    // one setting this dialog needs.
    Profile().WriteString("Server", "WebServer", nullptr);
    AfxGetScriptedMessageBox().ClearShown();
    CVersionUpDlg dlg;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(AfxGetDialogDriver().GetOpened().empty());
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_GE(shown[0].text.Find("[Server] WebServer"), 0) << CStringToUtf8(shown[0].text);
    EXPECT_EQ(0u, theApp.m_env.m_nSkipBuild); // a window never shown declines nothing
}
