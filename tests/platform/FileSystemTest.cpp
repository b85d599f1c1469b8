/*
 * Checks the file functions that take the program's paths: copying, moving, deleting, making
 * folders, replacing one file by another, and moving to the trash. The tests act mostly through P,
 * which gives backslash paths in the program's code page, and look at the result through Os, which
 * gives the exact UTF-8 name on disk, so a name written in the wrong case or encoding shows up.
 * Many of them also hold a file open through a CFile, whose share mode decides whether an
 * operation is refused. After a refusal they check that the old content is still there, and
 * CountEntries shows whether a temporary file was left.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <utime.h>

#include "platform/core/Codepage.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "tests/support/TestEnvironment.h"

using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

namespace {

// SetUp gives each test a folder of its own with an empty BACKUP in it, so counts of entries in
// BACKUP start at 0.
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = TestSupport::MakeTempSubdir("fs");
        mkdir(Os("BACKUP").c_str(), 0700);
    }
    CString P(const char* name) const { return ProgramPath(m_dir) + "\\" + name; }
    std::string Os(const char* name) const { return m_dir + "/" + Cp932ToUtf8(name, strlen(name)); }
    bool Exists(const std::string& os) const {
        // lstat does not follow links, so a dangling link counts as existing. The name must match
        // in case, unlike a name looked up by DeleteFile.
        struct stat st;
        return lstat(os.c_str(), &st) == 0;
    }
    // Entries of a folder besides "." and "..".
    int CountEntries(const std::string& os) const {
        // A folder that cannot be opened also gives 0, so a count of 0 would not prove that the
        // folder is there.
        int n = 0;
        if (DIR* d = opendir(os.c_str())) {
            while (struct dirent* e = readdir(d))
                n += strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0;
            closedir(d);
        }
        return n;
    }
    std::string m_dir;
};

TEST_F(FileSystemTest, CopyKeepsContentAndTimeAndReplacesOnlyWhenAllowed) {
    WriteFileBytes(Os("1A.TVL"), "new record");
    // The access time comes first and the modification time second; they differ so that a copy
    // taking the wrong one fails the check of st_mtime.
    struct utimbuf times = {1700000000, 1750000000};
    utime(Os("1A.TVL").c_str(), &times);
    ASSERT_TRUE(CopyFile(P("1A.TVL"), P("BACKUP\\1A.TVL"), FALSE));
    EXPECT_EQ(ReadFileBytes(Os("BACKUP/1A.TVL")), "new record");
    struct stat st;
    ASSERT_EQ(stat(Os("BACKUP/1A.TVL").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1750000000);

    WriteFileBytes(Os("1A.TVL"), "newer");
    // With TRUE as the last argument an existing destination makes the copy fail; with FALSE it is
    // replaced.
    EXPECT_FALSE(CopyFile(P("1A.TVL"), P("BACKUP\\1A.TVL"), TRUE));
    EXPECT_EQ(ReadFileBytes(Os("BACKUP/1A.TVL")), "new record");
    EXPECT_TRUE(CopyFile(P("1A.TVL"), P("BACKUP\\1A.TVL"), FALSE));
    EXPECT_EQ(ReadFileBytes(Os("BACKUP/1A.TVL")), "newer");
    EXPECT_EQ(CountEntries(Os("BACKUP")), 1); // no temporary copy left behind

    EXPECT_FALSE(CopyFile(P("missing.TVL"), P("BACKUP\\missing.TVL"), FALSE));
    // The copy does not make the missing destination folder.
    EXPECT_FALSE(CopyFile(P("1A.TVL"), P("nofolder\\1A.TVL"), FALSE));
}

TEST_F(FileSystemTest, CopyRefusesAFileBeingWrittenOrADestinationInUse) {
    WriteFileBytes(Os("1A.TVL"), "record");
    WriteFileBytes(Os("BACKUP/1A.TVL"), "good old copy");
    {
        // Another editor holds the record: its half-written state is never copied.
        CFile editor(P("1A.TVL"), CFile::modeWrite | CFile::shareDenyWrite);
        EXPECT_FALSE(CopyFile(P("1A.TVL"), P("BACKUP\\1A.TVL"), FALSE));
        EXPECT_EQ(errno, EBUSY);
    }
    {
        CFile reader(P("1A.TVL"), CFile::modeRead | CFile::shareDenyNone);
        EXPECT_TRUE(CopyFile(P("1A.TVL"), P("BACKUP\\1B.TVL"), FALSE)); // readers are fine
        CFile backupReader(P("BACKUP\\1A.TVL"), CFile::modeRead | CFile::shareDenyNone);
        // Even a reader that denies nothing blocks a copy onto the file it has open.
        // ReplaceFileWith differs: it lets such a reader keep the old file.
        EXPECT_FALSE(CopyFile(P("1A.TVL"), P("BACKUP\\1A.TVL"), FALSE));
    }
    EXPECT_EQ(ReadFileBytes(Os("BACKUP/1A.TVL")), "good old copy");
}

TEST_F(FileSystemTest, CopyToAnExactNameNeverTakesAnotherCaseOfIt) {
    WriteFileBytes(Os("1A.TVL"), "record");
    // This name differs from the destination only in case, so the test needs a file system that
    // keeps 1a.tvl and 1A.TVL apart.
    WriteFileBytes(Os("BACKUP/1a.tvl"), "someone else's copy");
    WriteFileBytes(Os("BACKUP/2b.tvl"), "old");
    // The exact form writes the name it was given, without reading the folder, and leaves
    // the other spelling alone.
    const ULONGLONG nListings = FolderListingsRead();
    // The counter is compared with its value from just before, since reads made earlier in the
    // process may already be in it.
    ASSERT_TRUE(CopyFileToExactName(P("1A.TVL"), P("BACKUP\\1A.TVL"), FALSE));
    EXPECT_EQ(FolderListingsRead(), nListings);
    EXPECT_EQ(ReadFileBytes(Os("BACKUP/1A.TVL")), "record");
    EXPECT_EQ(ReadFileBytes(Os("BACKUP/1a.tvl")), "someone else's copy");

    WriteFileBytes(Os("1A.TVL"), "newer");
    EXPECT_FALSE(CopyFileToExactName(P("1A.TVL"), P("BACKUP\\1A.TVL"), TRUE));
    EXPECT_EQ(errno, EEXIST);
    {
        CFile backupReader(P("BACKUP\\1A.TVL"), CFile::modeRead | CFile::shareDenyNone);
        EXPECT_FALSE(CopyFileToExactName(P("1A.TVL"), P("BACKUP\\1A.TVL"), FALSE));
    }
    ASSERT_TRUE(CopyFileToExactName(P("1A.TVL"), P("BACKUP\\1A.TVL"), FALSE));
    EXPECT_EQ(ReadFileBytes(Os("BACKUP/1A.TVL")), "newer");
    // The three are 1A.TVL, 1a.tvl and 2b.tvl; a leftover temporary file would make four.
    EXPECT_EQ(CountEntries(Os("BACKUP")), 3);
    EXPECT_EQ(FolderListingsRead(), nListings);

    // The plain copy still finds an existing name in another case, by reading the folder.
    ASSERT_TRUE(CopyFile(P("1A.TVL"), P("BACKUP\\2B.TVL"), FALSE));
    EXPECT_EQ(ReadFileBytes(Os("BACKUP/2b.tvl")), "newer");
    EXPECT_FALSE(Exists(Os("BACKUP/2B.TVL")));
    // BACKUP has to be read once to find 2b.tvl for 2B.TVL; the source is spelled as it stands on
    // disk and adds no reading.
    EXPECT_EQ(FolderListingsRead(), nListings + 1);
}

TEST_F(FileSystemTest, MoveDeleteAndFolders) {
    WriteFileBytes(Os("a.txt"), "a");
    WriteFileBytes(Os("b.txt"), "b");
    // A move never replaces an existing file, and the refused one leaves a.txt in place for the
    // next move.
    EXPECT_FALSE(MoveFile(P("a.txt"), P("b.txt")));
    EXPECT_EQ(ReadFileBytes(Os("b.txt")), "b");
    EXPECT_TRUE(MoveFile(P("a.txt"), P("BACKUP\\c.txt")));
    EXPECT_EQ(ReadFileBytes(Os("BACKUP/c.txt")), "a");
    EXPECT_FALSE(Exists(Os("a.txt")));

    EXPECT_TRUE(DeleteFile(P("B.TXT"))); // found without regard to case
    EXPECT_FALSE(Exists(Os("b.txt")));
    EXPECT_FALSE(DeleteFile(P("b.txt")));
    EXPECT_FALSE(DeleteFile(P("BACKUP"))); // not a file

    EXPECT_TRUE(CreateDirectory(P("新しい")));
    EXPECT_FALSE(CreateDirectory(P("新しい")));
    // Only the last level is made, so a missing parent is a failure; CreateFolderPath is the call
    // that makes the levels between.
    EXPECT_FALSE(CreateDirectory(P("no\\deeper")));
    // The archive bit is expected on folders as well as on files, so comparing the whole value
    // with FILE_ATTRIBUTE_DIRECTORY would fail; callers have to test the bit.
    EXPECT_EQ(GetFileAttributes(P("新しい")),
              DWORD(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_TRUE(RemoveDirectory(P("新しい")));
    EXPECT_EQ(GetFileAttributes(P("新しい")), INVALID_FILE_ATTRIBUTES);
    // c.txt, moved here above, keeps the folder from being removed.
    EXPECT_FALSE(RemoveDirectory(P("BACKUP"))); // not empty

    WriteFileBytes(Os("ro.txt"), "x");
    // Mode 0444 has no write bit, which is what the read-only attribute reports.
    chmod(Os("ro.txt").c_str(), 0444);
    EXPECT_EQ(GetFileAttributes(P("ro.txt")),
              DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
}

TEST_F(FileSystemTest, AFolderPathIsMadeLevelByLevelAndAFileInTheWayIsRefused) {
    EXPECT_TRUE(CreateFolderPath(P("店舗\\2024\\DATA")));
    EXPECT_EQ(GetFileAttributes(P("店舗\\2024\\DATA")) & FILE_ATTRIBUTE_DIRECTORY,
              DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_TRUE(CreateFolderPath(P("店舗\\2024\\DATA\\"))); // there already

    WriteFileBytes(Os("ふさがり"), "x");
    // Cleared first, so that an error left by an earlier call cannot pass for the one expected
    // here.
    errno = 0;
    EXPECT_FALSE(CreateFolderPath(P("ふさがり")));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(CreateFolderPath(P("ふさがり\\DATA")));
    EXPECT_EQ(ReadFileBytes(Os("ふさがり")), "x");

    // What failed, in Japanese, after the path as the user knows it.
    CString text = CFileException::ErrnoMessage(EACCES, "\\srv\\共有\\DATA");
    // The backslashes of the path come out as slashes, and a line break parts the path from the
    // reason.
    EXPECT_EQ(text, "/srv/共有/DATA\nファイルへのアクセスが拒否されました。");
}

TEST_F(FileSystemTest, ReplaceFileWithPutsTheNewCopyOverTheOldOne) {
    WriteFileBytes(Os("OOYA.LST"), "old list");
    WriteFileBytes(Os("OOYA.LST.tmp"), "new list");
    // The new file is moved, not copied: its temporary name is gone afterwards.
    EXPECT_TRUE(ReplaceFileWith(P("OOYA.LST.tmp"), P("OOYA.LST")));
    EXPECT_EQ(ReadFileBytes(Os("OOYA.LST")), "new list");
    EXPECT_FALSE(Exists(Os("OOYA.LST.tmp")));

    // A missing target is made; an existing name in another case is the one replaced.
    WriteFileBytes(Os("BACKUP/new.tmp"), "first");
    EXPECT_TRUE(ReplaceFileWith(P("BACKUP\\new.tmp"), P("BACKUP\\user.env")));
    EXPECT_EQ(ReadFileBytes(Os("BACKUP/user.env")), "first");
    WriteFileBytes(Os("BACKUP/new.tmp"), "second");
    EXPECT_TRUE(ReplaceFileWith(P("BACKUP\\new.tmp"), P("BACKUP\\USER.ENV")));
    EXPECT_EQ(ReadFileBytes(Os("BACKUP/user.env")), "second");
    // Only user.env is left: new.tmp was moved away both times and no second file USER.ENV was
    // made.
    EXPECT_EQ(CountEntries(Os("BACKUP")), 1);

    // The writer may still hold its own temporary file.
    WriteFileBytes(Os("held.tmp"), "held");
    {
        CFile writer(P("held.tmp"), CFile::modeWrite | CFile::shareExclusive);
        EXPECT_TRUE(ReplaceFileWith(P("held.tmp"), P("OOYA.LST")));
    }
    EXPECT_EQ(ReadFileBytes(Os("OOYA.LST")), "held");
}

TEST_F(FileSystemTest, ReplaceFileWithRefusesATargetInUseAndLosesNothing) {
    WriteFileBytes(Os("OOYA.LST"), "old list");
    WriteFileBytes(Os("OOYA.LST.tmp"), "new list");
    // Each of these share modes denies writing to others, so the replacement must fail with EBUSY
    // whether the holder itself reads or writes.
    const UINT holders[] = {CFile::modeRead | CFile::shareExclusive,
                            CFile::modeReadWrite | CFile::shareExclusive,
                            CFile::modeWrite | CFile::shareDenyWrite};
    for (UINT nFlags : holders) {
        CFile other(P("OOYA.LST"), nFlags);
        EXPECT_FALSE(ReplaceFileWith(P("OOYA.LST.tmp"), P("OOYA.LST"))) << nFlags;
        EXPECT_EQ(errno, EBUSY) << nFlags;
    }
    EXPECT_EQ(ReadFileBytes(Os("OOYA.LST")), "old list");
    EXPECT_EQ(ReadFileBytes(Os("OOYA.LST.tmp")), "new list");

    EXPECT_FALSE(ReplaceFileWith(P("missing.tmp"), P("OOYA.LST")));
    // A folder is no valid target. The temporary file survives this refusal too, and the
    // replacement below uses it.
    EXPECT_FALSE(ReplaceFileWith(P("OOYA.LST.tmp"), P("BACKUP")));
    EXPECT_EQ(ReadFileBytes(Os("OOYA.LST")), "old list");
    {
        // A reader that denies nothing keeps the old list it opened.
        CFile reader(P("OOYA.LST"), CFile::modeRead | CFile::shareDenyNone);
        EXPECT_TRUE(ReplaceFileWith(P("OOYA.LST.tmp"), P("OOYA.LST")));
    }
    EXPECT_EQ(ReadFileBytes(Os("OOYA.LST")), "new list");
}

// A copy put in place of another: readers find one whole file under the name at every
// moment; the old file is left under another name for the caller to remove, or removed at
// once when there is no old regular file to swap out.
TEST_F(FileSystemTest, BytesReplaceAFileAndLeaveTheOldOneAsideForItsRemoval) {
    // The stat starts as that of the test folder, so the fields not set here hold real values. The
    // type must then be changed to a regular file; mode 0640 and the modification time are what
    // the new file is checked for.
    struct stat like = {};
    ASSERT_EQ(0, stat(m_dir.c_str(), &like));
    like.st_mode = S_IFREG | 0640;
    like.st_mtim.tv_sec = 1700000000;
    like.st_mtim.tv_nsec = 0;
    like.st_atim = like.st_mtim;
    WriteFileBytes(Os("elsewhere"), "他のファイル");
    struct Case {
        const char* name;
        const char* existing; // nullptr: none; "link": a link to "elsewhere"
        bool bOldAside;
    } cases[] = {
        {"no file yet", nullptr, false},
        {"an older copy", "古いコピー", true},
        {"a link under the name", "link", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = Os("BACKUP") + "/5F3A1C2B.TVL";
        // Removes the copy the previous case left; in the first case there is none and the failure
        // does not matter.
        unlink(target.c_str());
        if (c.existing && std::string(c.existing) == "link")
            ASSERT_EQ(0, symlink(Os("elsewhere").c_str(), target.c_str()));
        else if (c.existing)
            WriteFileBytes(target, c.existing);
        // The call has to set this string in each case: to a path when an old file was put aside,
        // to empty when not. Left at "unset", it would fail the checks below.
        std::string old = "unset";
        const std::string bytes = "新しいコピー";
        ASSERT_TRUE(
            ReplaceFileWithBytesLeavingOld(target, bytes.data(), bytes.size(), like, &old));
        struct stat st;
        // lstat looks at the name itself; stat would follow a link still standing there and report
        // on its target.
        ASSERT_EQ(0, lstat(target.c_str(), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(0640u, st.st_mode & 0777);
        EXPECT_EQ(1700000000, st.st_mtim.tv_sec);
        EXPECT_EQ(bytes, ReadFileBytes(target));
        EXPECT_EQ(c.bOldAside, !old.empty());
        if (!old.empty()) {
            // The old file is put aside in the same folder as the target, not in a temporary
            // folder elsewhere.
            EXPECT_EQ(Os("BACKUP"), old.substr(0, old.rfind('/')));
            EXPECT_EQ(c.existing, ReadFileBytes(old));
            // Removing the old file falls to the caller; without this step BACKUP would hold two
            // entries and the count below would fail.
            ASSERT_EQ(0, unlink(old.c_str()));
        }
        EXPECT_EQ(1, CountEntries(Os("BACKUP"))) << "nothing else is left behind";
        EXPECT_EQ("他のファイル", ReadFileBytes(Os("elsewhere"))) << "the link is not followed";
    }
    // Without a caller to remove it, the old file goes at once, as a plain replacement.
    const std::string bytes = "三つ目";
    ASSERT_TRUE(ReplaceFileWithBytes(Os("BACKUP") + "/5F3A1C2B.TVL", bytes.data(), bytes.size(),
                                     like));
    EXPECT_EQ(1, CountEntries(Os("BACKUP")));
}

TEST_F(FileSystemTest, SyncFolderOfNeedsAnExistingFolder) {
    // The file itself need not exist, only the folder it would be in.
    EXPECT_TRUE(SyncFolderOf(P("BACKUP\\not-yet.txt")));
    EXPECT_TRUE(SyncFolderOf(P("anything")));
    EXPECT_FALSE(SyncFolderOf(P("nofolder\\file.txt")));
}

TEST_F(FileSystemTest, TempAndProgramPaths) {
    char buf[MAX_PATH];
    DWORD n = GetTempPath(sizeof buf, buf);
    // Also guards the index n - 1 below.
    ASSERT_GT(n, 1u);
    EXPECT_EQ(n, strlen(buf));
    EXPECT_EQ(buf[n - 1], '\\');
    struct stat st;
    ASSERT_EQ(stat(OsPath(buf).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // A folder named by TMPDIR is the user's own choice, so its mode is checked only when the
    // variable is not set.
    if (!getenv("TMPDIR")) {
        EXPECT_EQ(st.st_mode & 0777, 0700u); // nobody else can plant files there
    }
    // On success the length leaves out the terminating zero, but the size asked for includes it: a
    // path of 10 characters returns 10 when it fits and 11 when it does not.
    EXPECT_EQ(GetTempPath(2, buf), n + 1);   // too short: the size needed

    n = GetModuleFileName(nullptr, buf, sizeof buf);
    ASSERT_GT(n, 0u);
    CString self(buf);
    // The 15 characters are the backslash and the name of the test program, so renaming that
    // program breaks this check.
    EXPECT_EQ(self.Right(15), CString("\\tests_platform"));
    // Unlike GetTempPath, a short buffer gets a cut-off path: 4 characters and the terminating
    // zero, with the buffer size 5 returned.
    EXPECT_EQ(GetModuleFileName(nullptr, buf, 5), 5u);
    EXPECT_EQ(strlen(buf), 4u);
}

TEST_F(FileSystemTest, TrashKeepsWhatTheDesktopNeedsToRestore) {
    WriteFileBytes(Os("古い 書類.rtf"), "first");
    ASSERT_TRUE(MoveToTrash(P("古い 書類.rtf")));
    EXPECT_FALSE(Exists(Os("古い 書類.rtf")));
    // XDG_DATA_HOME must be set before this test runs, since a std::string cannot be built from a
    // null pointer.
    std::string trash = std::string(getenv("XDG_DATA_HOME")) + "/Trash";
    std::string name = Cp932ToUtf8("古い 書類.rtf", strlen("古い 書類.rtf"));
    EXPECT_EQ(ReadFileBytes(trash + "/files/" + name), "first");
    std::string escaped;
    // The byte must be unsigned: isalnum does not accept negative values other than EOF, and a
    // sign-extended byte would print more than two hex digits. A space becomes %20, and a Japanese
    // character one such group for each of its UTF-8 bytes.
    for (unsigned char c : Os("古い 書類.rtf")) {
        char hex[4];
        snprintf(hex, sizeof hex, "%%%02X", c);
        escaped += (isalnum(c) || strchr("/-_.", c)) ? std::string(1, static_cast<char>(c)) : hex;
    }
    // The deletion time is a fixed text, so the test passes only while the program's clock stands
    // at that moment.
    EXPECT_EQ(ReadFileBytes(trash + "/info/" + name + ".trashinfo"),
              "[Trash Info]\nPath=" + escaped + "\nDeletionDate=2025-06-16T10:00:00\n");

    // A second file of the same name gets a name of its own in the trash.
    WriteFileBytes(Os("古い 書類.rtf"), "second");
    ASSERT_TRUE(MoveToTrash(P("古い 書類.rtf")));
    EXPECT_EQ(ReadFileBytes(trash + "/files/" + name), "first");
    // The number goes after the extension, and the record takes the same numbered name, which is
    // what ties the two together.
    EXPECT_EQ(ReadFileBytes(trash + "/files/" + name + ".2"), "second");
    EXPECT_TRUE(Exists(trash + "/info/" + name + ".2.trashinfo"));

    // A file in use stays where it is, and no record is left for it.
    WriteFileBytes(Os("held.UDC"), "held");
    {
        CFile user(P("held.UDC"), CFile::modeRead | CFile::shareDenyNone);
        // Sharing does not help here: a file open with shareDenyNone is refused as well.
        EXPECT_FALSE(MoveToTrash(P("held.UDC")));
    }
    EXPECT_EQ(ReadFileBytes(Os("held.UDC")), "held");
    EXPECT_FALSE(Exists(trash + "/info/held.UDC.trashinfo"));
    EXPECT_FALSE(MoveToTrash(P("missing.UDC")));
}

} // namespace
