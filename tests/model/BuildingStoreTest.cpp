/*
 * Checks how a CBuildingStore loads, sorts, locks and saves building files, working on real files
 * in the fixture's temporary data folder. A typical test writes files with MakeBuilding, changes
 * or damages them on disk, calls LoadAll, then locks by index and unlocks by pointer. It then
 * compares file bytes, BACKUP bytes, message texts and the building in memory. LockBuilding takes
 * an index into the array that LoadAll fills, so a load must come first. File names are the
 * building id in hex, so id 0x10 is "10.BLD". Two tests fork a second process, and do so before
 * the store opens a record file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "model/BuildingStore.h"
#include "model/GenItem.h"
#include "platform/io/RecordWrite.h"
#include "platform/io/UserPath.h"
#include "platform/ui/Button.h"
#include "resources/tavelin/store_ids.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/model/RecordTestUtil.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using StoreTest::CAnswering;
using StoreTest::CWriteLimit;

class BuildingStoreTest : public StoreTest::Fixture {
protected:
    // Searches by id, so a test need not know the order in which LoadAll found the files. The
    // result is the store's own object, not a copy, or nullptr when the id is not listed.
    CBuilding* Find(CBuildingStore& store, DWORD nId) {
        for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i)
            if (store.m_arrBuildings[i]->m_nBuildingId == nId)
                return store.m_arrBuildings[i];
        return nullptr;
    }
    // A building file whose image is cut after nKeep bytes.
    void Cut(const char* name, size_t nKeep) {
        std::string bytes = Bytes(OsFile(name));
        // Keeping the full length would leave the file undamaged and the test would prove nothing.
        // A failed assertion here leaves only this helper, and the calling test goes on.
        ASSERT_LT(nKeep, bytes.size());
        PutBytes(OsFile(name), bytes.substr(0, nKeep));
    }
    // Copies the file as it is at this moment. A test that wants file and copy to differ must
    // change the file afterwards.
    void CopyToBackup(const char* name) {
        MakeBackupFolder();
        PutBytes(OsBackup(name), Bytes(OsFile(name)));
    }
    // Renames the building in its file only, so that a reader tells file from copy.
    void Rename(DWORD nId, const char* name) {
        // Works on a building of its own, so a store that has already loaded this id knows nothing
        // of the change, just as when another PC saves. The Reload comes first because SaveToFile
        // writes the whole building, and the rooms and other fields would otherwise be lost.
        CBuilding building;
        building.m_nBuildingId = nId;
        ASSERT_EQ(1, building.Reload());
        building.m_res.m_strBuildingName = name;
        ASSERT_EQ(1, building.SaveToFile());
    }
};

TEST_F(BuildingStoreTest, LoadAllReadsEveryBuildingAndLeavesOutDeletedOnesAndFolders) {
    MakeBuilding(0x10, "メゾン青葉", "2", {{0x100, "101", "山田"}});
    MakeBuilding(0x11, "コーポ桜", "1", {});
    MakeBuilding(0x12, "取壊し済", "3", {});
    {
        // Deletion is a flag saved inside the record. The file 12.BLD stays in the folder, so
        // LoadAll has to read it before it can leave it out.
        CBuilding deleted;
        deleted.m_nBuildingId = 0x12;
        ASSERT_EQ(1, deleted.Reload());
        deleted.m_dwFlags |= RECORD_DELETED;
        ASSERT_EQ(1, deleted.SaveToFile());
    }
    // A folder with the name of a building file must be passed over without a damage message, and
    // so must a file with another extension.
    mkdir(OsFile("99.BLD").c_str(), 0700);
    PutBytes(OsFile("NOTES.TXT"), "not a building");

    CBuildingStore store;
    // A load that has nothing to report must still clear the text of an earlier one.
    store.m_strLoadLog = "left over";
    EXPECT_EQ(1, store.LoadAll());
    ASSERT_EQ(2, store.m_arrBuildings.GetSize());
    ASSERT_NE(nullptr, Find(store, 0x10));
    EXPECT_EQ(CString("メゾン青葉"), Find(store, 0x10)->m_res.m_strBuildingName);
    EXPECT_EQ(1, Find(store, 0x10)->m_arrRooms.GetSize());
    // A building read from its own intact file has nothing to save. One taken from BACKUP does
    // carry this flag, as the damage test below shows.
    EXPECT_FALSE(Find(store, 0x10)->m_dwFlags & RECORD_MODIFIED);
    EXPECT_NE(nullptr, Find(store, 0x11));
    EXPECT_EQ(CString(""), store.m_strLoadLog);
    EXPECT_TRUE(Messages().empty());

    // A second load starts afresh.
    EXPECT_EQ(1, store.LoadAll());
    EXPECT_EQ(2, store.m_arrBuildings.GetSize());
}

TEST_F(BuildingStoreTest, SortsByManagementNumberInCodePageOrderAndFindsIndexes) {
    MakeBuilding(0x20, "a", "10", {});
    MakeBuilding(0x21, "b", "あ1", {});
    MakeBuilding(0x22, "c", "2", {});
    MakeBuilding(0x23, "d", "ｱ", {}); // half-width kana sorts before any double-byte text
    MakeBuilding(0x24, "e", "", {});
    CBuildingStore store;
    store.LoadAll();
    store.SortByNumber();
    // Numbers compare as text, not by value: the empty one comes first, and "10" comes before "2"
    // because '1' is less than '2'.
    std::vector<CString> order;
    for (INT_PTR i = 0; i < store.m_arrBuildings.GetSize(); ++i)
        order.push_back(store.m_arrBuildings[i]->m_strMgmtNo);
    EXPECT_EQ((std::vector<CString>{"", "10", "2", "ｱ", "あ1"}), order);

    // Building 0x23 has the number "ｱ", which stands at position 3 of the order above, counted
    // from 0.
    EXPECT_EQ(3, store.IndexOf(Find(store, 0x23)));
    CBuilding stranger;
    EXPECT_EQ(-1, store.IndexOf(&stranger));
    EXPECT_EQ(-1, store.IndexOf(nullptr));
    store.RemoveAll();
    EXPECT_EQ(0, store.m_arrBuildings.GetSize());
}

// Damaged and cut building files, with and without a good copy in "BACKUP".
TEST_F(BuildingStoreTest, DamagedFilesFallBackToTheirCopyOrAreLeftOutWithOneMessage) {
    // The copy is taken before the rename, so the name "コピーあり" in a loaded building can come only
    // from BACKUP and "ファイルの方" only from the file.
    MakeBuilding(0x30, "コピーあり", "1", {{0x300, "101", "山田"}});
    CopyToBackup("30.BLD");
    Rename(0x30, "ファイルの方");
    // Measured after the rename, since the new name may change the length and the cuts below are
    // made in the renamed image.
    const size_t nFull = Bytes(OsFile("30.BLD")).size();

    struct {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"empty", [&] { Cut("30.BLD", 0); }},
        {"version byte only", [&] { Cut("30.BLD", 1); }},
        {"cut in half", [&] { Cut("30.BLD", nFull / 2); }},
        {"last byte missing", [&] { Cut("30.BLD", nFull - 1); }},
        {"garbage", [&] { PutBytes(OsFile("30.BLD"), std::string(nFull, '\xFF')); }},
        {"string length past the end",
         [&] {
             // Keeps the first 9 bytes and puts 8 bytes of 0xFF after them, so the file ends at 17
             // bytes while a length read from the filler claims far more than that.
             std::string b = Bytes(OsFile("30.BLD"));
             PutBytes(OsFile("30.BLD"), b.substr(0, 9) + std::string(8, '\xFF'));
         }},
    };
    const std::string good = Bytes(OsFile("30.BLD"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the intact image, because Cut shortens whatever the file holds
        // now. Without this, "version byte only" would follow "empty" and its check that 1 is less
        // than 0 would fail.
        PutBytes(OsFile("30.BLD"), good);
        c.damage();
        // Taken after the damage and before the load, to show below that falling back to the copy
        // leaves the damaged file as it is.
        const std::string damaged = Bytes(OsFile("30.BLD"));
        Box().ClearShown();
        CBuildingStore store;
        store.LoadAll();
        ASSERT_EQ(1, store.m_arrBuildings.GetSize());
        CBuilding* pBuilding = store.m_arrBuildings[0];
        EXPECT_EQ(CString("コピーあり"), pBuilding->m_res.m_strBuildingName);
        EXPECT_EQ(1, pBuilding->m_arrRooms.GetSize());
        // What is in memory no longer matches the file, so the building counts as modified
        // although nobody has edited it.
        EXPECT_TRUE(pBuilding->m_dwFlags & RECORD_MODIFIED);
        EXPECT_EQ(
            std::vector<CString>{
                "建物[コピーあり]はデータ破損のため，自動バックアップファイルに切り替えました。"},
            Messages());
        EXPECT_EQ(damaged, Bytes(OsFile("30.BLD"))); // loading writes nothing back
    }
}

TEST_F(BuildingStoreTest, ADamagedFileWithoutAGoodCopyIsLeftOutAndNamed) {
    MakeBuilding(0x40, "コピーなし", "1", {});
    MakeBuilding(0x41, "コピー破損", "2", {});
    MakeBuilding(0x42, "無事", "3", {});
    // Three situations side by side: 40 has no copy at all, 41 has a copy that is itself cut to 5
    // bytes, and 42 is intact and must load in spite of its neighbours.
    CopyToBackup("41.BLD");
    PutBytes(OsBackup("41.BLD"), Bytes(OsBackup("41.BLD")).substr(0, 5));
    std::string b40 = Bytes(OsFile("40.BLD"));
    std::string b41 = Bytes(OsFile("41.BLD"));
    PutBytes(OsFile("40.BLD"), b40.substr(0, b40.size() - 3));
    PutBytes(OsFile("41.BLD"), b41.substr(0, b41.size() - 3));

    CBuildingStore store;
    store.LoadAll();
    ASSERT_EQ(1, store.m_arrBuildings.GetSize());
    EXPECT_EQ(0x42u, store.m_arrBuildings[0]->m_nBuildingId);
    // One box for the whole load; the texts in the order of the files, "\n\r" between them.
    ASSERT_EQ(1u, Messages().size());
    // The files are named as the user knows them, never with backslashes.
    EXPECT_EQ(-1, Messages()[0].Find('\\')) << Messages()[0];
    CString path40 = UserPath(TestSupport::Agency().m_strDataDir + "\\40.BLD"),
            path41 = UserPath(TestSupport::Agency().m_strDataDir + "\\41.BLD");
    // The name between the brackets is expected to be empty, as neither file nor copy gave a
    // building that could supply one. The path is then the user's one clue to which building is
    // meant.
    CString one, two;
    one.Format(
        "ファイル%s（建物[%s]）は破損していて，自動バックアップファイルに切り替えできませんでした",
        (LPCSTR)path40, "");
    two.Format(
        "ファイル%s（建物[%s]）は破損していて，自動バックアップファイルに切り替えできませんでした",
        (LPCSTR)path41, "");
    // A folder listing promises no order, so 40 may be reported before 41 or after it.
    EXPECT_TRUE(Messages()[0] == one + "\n\r" + two || Messages()[0] == two + "\n\r" + one)
        << Messages()[0];
    // The log keeps exactly the text that the box showed, both entries included.
    EXPECT_EQ(Messages()[0], store.m_strLoadLog);
}

// A save that was killed after its redo copy was complete: the store reads the new image; an
// incomplete copy is ignored and the old image read.
TEST_F(BuildingStoreTest, ReadsThroughTheRedoCopyOfAnInterruptedSave) {
    // Prepares two images of one building: the old one goes back into the file, and the new one is
    // what the interrupted save below tries to write.
    MakeBuilding(0x50, "旧名", "1", {});
    const std::string old = Bytes(OsFile("50.BLD"));
    Rename(0x50, "新しい名前の建物");
    const std::string fresh = Bytes(OsFile("50.BLD"));
    PutBytes(OsFile("50.BLD"), old);

    // The copy as a save leaves it when it dies before writing in place.
    StoreTest::CPeer peer([&](StoreTest::CPeer&) {
        // Ends the process at the first write to the record file itself. WriteRecordImage must
        // have finished the redo copy by then, and _exit skips destructors, so nothing tidies up
        // after the "crash".
        class CStopFile : public CFile {
        public:
            void Write(const void*, UINT) override { _exit(0); }
        };
        CStopFile file;
        if (!OpenRecordForWrite(file, TestSupport::Agency().m_strDataDir + "\\50.BLD",
                                RECORD_OPEN_LOCK))
            _exit(1);
        // Should not return, because the write inside it exits with 0. Exit code 1 means the file
        // could not be opened, and 2 means the image was handled without a write to this file.
        WriteRecordImage(file, fresh.data(), static_cast<UINT>(fresh.size()));
        _exit(2);
    });
    ASSERT_EQ(0, peer.Exit());
    const std::string complete = Bytes(OsFile("50.BLD.new"));
    // The copy holds more than the bare image. That lets a reader tell a complete copy from one
    // that lacks even its last byte, as the second case below requires.
    ASSERT_GT(complete.size(), fresh.size());
    ASSERT_EQ(old, Bytes(OsFile("50.BLD")));

    struct {
        const char* what;
        std::string copy;
        const char* expected;
    } cases[] = {
        {"complete copy", complete, "新しい名前の建物"},
        {"copy cut short", complete.substr(0, complete.size() - 1), "旧名"},
        {"copy of garbage", std::string(complete.size(), 'x'), "旧名"},
        {"empty copy", "", "旧名"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The building file keeps its old image in each case, so the name that is loaded depends
        // on this copy alone.
        PutBytes(OsFile("50.BLD.new"), c.copy);
        Box().ClearShown();
        CBuildingStore store;
        store.LoadAll();
        ASSERT_EQ(1, store.m_arrBuildings.GetSize()); // the copy is never taken for a building
        EXPECT_EQ(CString(c.expected), store.m_arrBuildings[0]->m_res.m_strBuildingName);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(old, Bytes(OsFile("50.BLD"))); // reading finishes nothing
    }
}

TEST_F(BuildingStoreTest, RepeatedDocumentAssignmentsAreRepairedAndWrittenBack) {
    // Adds without looking for repeats, so the arrays can hold names twice. The note records the
    // entry's original position, which later shows which of two equal names survived.
    auto assign = [](CBuilding& b, const char* doc, const char* note) {
        CGenItem* p = new CGenItem;
        p->m_strDocName = doc;
        p->m_strNote = note;
        b.m_res.m_arrDocAssigns.Add(p);
    };
    {
        // 150 entries, 90 names: every name keeps its first entry.
        CBuilding many;
        many.m_nBuildingId = 0x60;
        many.m_res.m_strBuildingName = "多い";
        for (int i = 0; i < 150; ++i) {
            CString doc, note;
            // Entries 0 to 89 have names of their own and the last 60 repeat some of them: i = 90
            // gives 630 % 90 = 0, and i = 91 gives 637 % 90 = 7.
            doc.Format("書類%d", i < 90 ? i : (i * 7) % 90);
            note.Format("%d", i);
            assign(many, doc, note);
        }
        ASSERT_EQ(1, many.SaveToFile());
        // 10 entries, one name twice: the earlier of the pair goes.
        CBuilding few;
        few.m_nBuildingId = 0x61;
        few.m_res.m_strBuildingName = "少ない";
        for (int i = 0; i < 10; ++i) {
            CString doc, note;
            // Entry 7 takes the name of entry 2, so "文書2" occurs twice and "文書7" not at all.
            doc.Format("文書%d", i == 7 ? 2 : i);
            note.Format("%d", i);
            assign(few, doc, note);
        }
        ASSERT_EQ(1, few.SaveToFile());
        // 101 distinct names: written back, nothing removed.
        CBuilding distinct;
        distinct.m_nBuildingId = 0x62;
        // 101 is the smallest count above 100, the point from which a list is written back even
        // when no entry is removed.
        for (int i = 0; i < 101; ++i) {
            CString doc;
            doc.Format("別%d", i);
            assign(distinct, doc, "");
        }
        ASSERT_EQ(1, distinct.SaveToFile());
    }
    // An old modification time shows whether a file was written again.
    for (const char* name : {"60.BLD", "61.BLD", "62.BLD"}) {
        // The files were created a moment ago, and a rewrite within the same second would not show
        // in st_mtime. Setting the time far back makes a later write visible.
        timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        utimensat(AT_FDCWD, OsFile(name).c_str(), old, 0);
    }
    auto written = [&](const char* name) {
        struct stat st;
        return stat(OsFile(name).c_str(), &st) == 0 && st.st_mtime != 1000000000;
    };

    CBuildingStore store;
    store.LoadAll();
    // The repair must reach both places: the list in memory and the list in the file have to be
    // equally long after the load.
    for (DWORD nId : {0x60u, 0x61u}) {
        SCOPED_TRACE(nId);
        CBuilding* pLoaded = Find(store, nId);
        ASSERT_NE(nullptr, pLoaded);
        CBuilding onDisk;
        onDisk.m_nBuildingId = nId;
        ASSERT_EQ(1, onDisk.Reload());
        ASSERT_EQ(pLoaded->m_res.m_arrDocAssigns.GetSize(), onDisk.m_res.m_arrDocAssigns.GetSize());
    }
    // With 150 entries the first of equal names stays, while the short list below keeps the last.
    // The two results differ in which note survives, so merging the two repairs would change
    // users' data.
    const CGenItemArray& many = Find(store, 0x60)->m_res.m_arrDocAssigns;
    ASSERT_EQ(90, many.GetSize());
    for (int i = 0; i < 90; ++i) {
        CString doc, note;
        doc.Format("書類%d", i);
        note.Format("%d", i);
        EXPECT_EQ(doc, many[i]->m_strDocName);
        EXPECT_EQ(note, many[i]->m_strNote);
    }
    const CGenItemArray& few = Find(store, 0x61)->m_res.m_arrDocAssigns;
    ASSERT_EQ(9, few.GetSize());
    // Entry 2 is gone and the later ones move up by one: "文書3" goes from index 3 to 2, and the
    // second "文書2" from 7 to 6.
    EXPECT_EQ(CString("文書3"), few[2]->m_strDocName);
    EXPECT_EQ(CString("7"), few[6]->m_strNote); // the later "文書2" stays
    EXPECT_EQ(CString("文書2"), few[6]->m_strDocName);
    EXPECT_EQ(101, Find(store, 0x62)->m_res.m_arrDocAssigns.GetSize());
    EXPECT_TRUE(written("60.BLD"));
    EXPECT_TRUE(written("61.BLD"));
    EXPECT_TRUE(written("62.BLD")); // more than 100 entries: written back even unchanged
}

TEST_F(BuildingStoreTest, IndexesOutsideTheListGiveNoBuilding) {
    MakeBuilding(0x70, "一棟", "1", {});
    CBuildingStore store;
    store.LoadAll();
    // With one building loaded, 0 is the only valid index. This checks the first index past the
    // end, and the next line one below the start.
    EXPECT_EQ(nullptr, store.LockBuilding(1, TRUE, TRUE));
    EXPECT_EQ(nullptr, store.LockBuilding(-1, FALSE, FALSE));
    EXPECT_FALSE(store.IsOpen());
}

TEST_F(BuildingStoreTest, ALockRefreshesHoldsAndWritesOnlyWhenModified) {
    // The first flag of LockBuilding takes the edit lock, and the second also renews the copy in
    // BACKUP from the file. The refresh from disk happens without either.
    MakeBuilding(0x80, "旧", "1", {{0x800, "101", "山田"}});
    CBuildingStore store;
    store.LoadAll();
    Rename(0x80, "他のPCが変更"); // the other PC saved after our load

    // Fresh data without a lock: nothing held.
    CBuilding* pBuilding = store.LockBuilding(0, FALSE, FALSE);
    ASSERT_NE(nullptr, pBuilding);
    EXPECT_EQ(CString("他のPCが変更"), pBuilding->m_res.m_strBuildingName);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(LockIsFree("80.BLD"));

    // Locked with verification: the copy in "BACKUP" is the file as it reads now.
    ASSERT_EQ(pBuilding, store.LockBuilding(0, TRUE, TRUE));
    EXPECT_TRUE(store.IsOpen());
    // The probe opens the file a second time from this same process, and even that must be refused
    // while the store holds the lock.
    EXPECT_FALSE(LockIsFree("80.BLD"));
    EXPECT_EQ(TestSupport::Agency().m_strDataDir + "\\80.BLD", store.m_strLockPath);
    EXPECT_EQ(Bytes(OsFile("80.BLD")), Bytes(OsBackup("80.BLD")));
    // Serves twice: to show that an unmodified unlock writes nothing, and further down that BACKUP
    // still holds this state after an edit has been saved.
    const std::string held = Bytes(OsFile("80.BLD"));

    // Not modified: released, nothing written.
    EXPECT_TRUE(store.UnlockBuilding(pBuilding));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(CString(""), store.m_strLockPath);
    EXPECT_EQ(held, Bytes(OsFile("80.BLD")));
    EXPECT_TRUE(LockIsFree("80.BLD"));

    // Modified: written, the bit cleared, the time stamp the file's.
    ASSERT_EQ(pBuilding, store.LockBuilding(0, TRUE, FALSE));
    // Edits belong after the lock, because locking may replace the building's fields with those in
    // the file. Without RECORD_MODIFIED the unlock would drop the edit from the file.
    pBuilding->m_strText1 = "編集";
    pBuilding->m_dwFlags |= RECORD_MODIFIED;
    EXPECT_TRUE(store.UnlockBuilding(pBuilding));
    EXPECT_FALSE(pBuilding->m_dwFlags & RECORD_MODIFIED);
    EXPECT_TRUE(LockIsFree("80.BLD"));
    CBuilding onDisk;
    onDisk.m_nBuildingId = 0x80;
    ASSERT_EQ(1, onDisk.Reload());
    EXPECT_EQ(CString("編集"), onDisk.m_strText1);
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(TestSupport::Agency().m_strDataDir + "\\80.BLD", status));
    // After its own save the building takes over the file's modification time.
    EXPECT_EQ(static_cast<DWORD>(status.m_mtime.GetTime()), pBuilding->m_timeStamp);
    EXPECT_EQ(held, Bytes(OsBackup("80.BLD"))); // an unlock never touches the copy
    EXPECT_TRUE(Messages().empty());

    // The file holds the building's image from its first byte, and a shorter image leaves
    // nothing of the longer one behind it.
    ASSERT_EQ(pBuilding, store.LockBuilding(0, TRUE, FALSE));
    // A text of 600 characters makes the image long. The one-character text saved next must then
    // shorten the file, not just overwrite its start.
    pBuilding->m_strText1 = CString('L', 600);
    pBuilding->m_dwFlags |= RECORD_MODIFIED;
    ASSERT_TRUE(store.UnlockBuilding(pBuilding));
    const std::string longer = Bytes(OsFile("80.BLD"));
    ASSERT_EQ(pBuilding, store.LockBuilding(0, TRUE, FALSE));
    pBuilding->m_strText1 = "短";
    pBuilding->m_dwFlags |= RECORD_MODIFIED;
    // The image carries the stamp the building had when written; the unlock then takes the
    // file's time, which may be a second later.
    const DWORD stampWritten = pBuilding->m_timeStamp;
    ASSERT_TRUE(store.UnlockBuilding(pBuilding));
    const DWORD stampNow = pBuilding->m_timeStamp;
    // The stamp is part of the image. If the building had 100 when written and took 101 from the
    // file afterwards, an image made now would differ from the file, so the old value is set for
    // the comparison and then put back.
    pBuilding->m_timeStamp = stampWritten;
    const std::string image = Store(*pBuilding);
    pBuilding->m_timeStamp = stampNow;
    const std::string shorter = Bytes(OsFile("80.BLD"));
    // Proves that the second save really was the shorter one; otherwise the next check could pass
    // without any leftover bytes to cut off.
    ASSERT_LT(image.size(), longer.size());
    EXPECT_EQ(image, shorter);
    // A finished save leaves no redo copy behind.
    EXPECT_FALSE(Exists(OsFile("80.BLD.new")));
    TestSupport::SaveArtifact(OsFile("80.BLD"), "building");
}

TEST_F(BuildingStoreTest, ADamagedFileIsNotCopiedOverItsBackupByAVerifiedLock) {
    MakeBuilding(0x90, "検証", "1", {});
    CopyToBackup("90.BLD");
    const std::string goodCopy = Bytes(OsBackup("90.BLD"));
    CBuilding building;
    building.m_nBuildingId = 0x90;
    // The building in memory is read while the file is intact. The check that follows must
    // therefore judge the file on disk, not this object.
    ASSERT_EQ(1, building.Reload());
    std::string b = Bytes(OsFile("90.BLD"));
    PutBytes(OsFile("90.BLD"), b.substr(0, b.size() / 2));
    VerifyAndBackupBuilding(&building);
    EXPECT_EQ(goodCopy, Bytes(OsBackup("90.BLD")));
    // The whole image has to be back before Rename, which reads the file first. The new name then
    // makes file and copy differ, so their being equal afterwards shows that the copy was renewed.
    PutBytes(OsFile("90.BLD"), b);
    Rename(0x90, "検証済み");
    VerifyAndBackupBuilding(&building);
    EXPECT_EQ(Bytes(OsFile("90.BLD")), Bytes(OsBackup("90.BLD")));
}

TEST_F(BuildingStoreTest, UnlockingAnotherBuildingThanTheLockedOneWritesNothing) {
    MakeBuilding(0xA0, "甲", "1", {});
    MakeBuilding(0xA1, "乙", "2", {});
    CBuildingStore store;
    store.LoadAll();
    // Sorting puts "甲", number 1, at index 0 and "乙" at index 1. The load order is not fixed, and
    // the checks on A0.BLD below need to know which building is locked.
    store.SortByNumber();
    const std::string a0 = Bytes(OsFile("A0.BLD")), a1 = Bytes(OsFile("A1.BLD"));
    CBuilding* pLocked = store.LockBuilding(0, TRUE, FALSE);
    ASSERT_NE(nullptr, pLocked);
    CBuilding* pOther = store.m_arrBuildings[1];
    pOther->m_strText1 = "迷子";
    // Marked as modified so that the unlock has something to save and must refuse it, instead of
    // merely finding nothing to do.
    pOther->m_dwFlags |= RECORD_MODIFIED;
    EXPECT_FALSE(store.UnlockBuilding(pOther));
    EXPECT_EQ(std::vector<CString>{"データ矛盾を検出したため建物ファイルは保存しません"},
              Messages());
    EXPECT_EQ(a0, Bytes(OsFile("A0.BLD")));
    EXPECT_EQ(a1, Bytes(OsFile("A1.BLD")));
    // The refusal still ends the lock on A0.BLD; the store is not left holding a file that nobody
    // will release.
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(LockIsFree("A0.BLD"));
}

TEST_F(BuildingStoreTest, AWriteErrorAtUnlockIsReportedAndCanBeRetried) {
    MakeBuilding(0xB0, "書込失敗", "1", {{0xB00, "101", "山田"}});
    CBuildingStore store;
    store.LoadAll();
    // The verified lock also creates the BACKUP copy that is compared after each of the two saves
    // below.
    CBuilding* pBuilding = store.LockBuilding(0, TRUE, TRUE);
    ASSERT_NE(nullptr, pBuilding);
    const std::string before = Bytes(OsFile("B0.BLD"));
    const std::string backup = Bytes(OsBackup("B0.BLD"));
    pBuilding->m_strText1 = CString('x', 5000); // larger than the limit below
    pBuilding->m_dwFlags |= RECORD_MODIFIED;

    {
        // Given up: the edit stays pending, the file and its copy as they were, the lock gone.
        CWriteLimit limit(1024);
        CAnswering box({{IDCANCEL, nullptr}});
        EXPECT_FALSE(store.UnlockBuilding(pBuilding));
        ASSERT_EQ(1u, box.m_shown.size());
        // A result of 0 means the message begins with this text; what follows it is left open.
        EXPECT_EQ(0, box.m_shown[0].first.Find("建物[書込失敗]のファイルに書き込めませんでした。"))
            << box.m_shown[0].first;
        // The mask leaves only the bits that choose the buttons, so the icon may change without
        // breaking the test.
        EXPECT_EQ(MB_RETRYCANCEL, box.m_shown[0].second & MB_TYPEMASK);
    }
    EXPECT_TRUE(pBuilding->m_dwFlags & RECORD_MODIFIED);
    EXPECT_EQ(before, Bytes(OsFile("B0.BLD")));
    EXPECT_EQ(backup, Bytes(OsBackup("B0.BLD")));
    EXPECT_FALSE(Exists(OsFile("B0.BLD.new")));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(CString(""), store.m_strLockPath);
    EXPECT_TRUE(LockIsFree("B0.BLD"));

    // Retried after the disk has room again: written.
    pBuilding = store.LockBuilding(0, TRUE, FALSE);
    ASSERT_NE(nullptr, pBuilding);
    // Another letter than in the failed attempt, so the file shows which of the two edits was
    // written.
    pBuilding->m_strText1 = CString('y', 5000);
    pBuilding->m_dwFlags |= RECORD_MODIFIED;
    {
        CWriteLimit limit(1024);
        // The first retry meets the limit again. The second lifts it before the answer is
        // returned, so the third attempt succeeds after exactly two boxes. The limit is declared
        // before the box because the action refers to it.
        CAnswering box({{IDRETRY, nullptr}, {IDRETRY, [&] { limit.Lift(); }}});
        EXPECT_TRUE(store.UnlockBuilding(pBuilding));
        EXPECT_EQ(2u, box.m_shown.size());
    }
    EXPECT_FALSE(pBuilding->m_dwFlags & RECORD_MODIFIED);
    EXPECT_FALSE(store.IsOpen());
    CBuilding onDisk;
    onDisk.m_nBuildingId = 0xB0;
    ASSERT_EQ(1, onDisk.Reload());
    EXPECT_EQ(CString('y', 5000), onDisk.m_strText1);
    // The second lock did not ask for verification, so the copy still dates from the first one.
    EXPECT_EQ(backup, Bytes(OsBackup("B0.BLD")));
}

// A building listed from its copy because its file is damaged: the lock offers the copy.
TEST_F(BuildingStoreTest, ALockOfADamagedBuildingOffersToRestoreItsCopy) {
    MakeBuilding(0xC0, "破損", "1", {{0xC00, "101", "山田"}});
    CopyToBackup("C0.BLD");
    const std::string good = Bytes(OsFile("C0.BLD"));
    const std::string damaged = good.substr(0, good.size() / 2);
    PutBytes(OsFile("C0.BLD"), damaged);
    CBuildingStore store;
    store.LoadAll();
    ASSERT_EQ(1, store.m_arrBuildings.GetSize());
    // The load has already reported that it switched to the copy. Clearing that leaves only the
    // boxes of the lock to be counted.
    Box().ClearShown();

    // Declined: no lock, nothing changed.
    Box().Answer(IDNO);
    // The list shows the building from its copy, but the lock looks at the file itself and so
    // finds the damage again.
    EXPECT_EQ(nullptr, store.LockBuilding(0, TRUE, TRUE));
    ASSERT_EQ(1u, Messages().size());
    EXPECT_EQ(
        CString("建物[破損]"
                "のファイルは破損しています。\n自動バックアップファイルから復元して開きますか？"),
        Messages()[0]);
    EXPECT_EQ(damaged, Bytes(OsFile("C0.BLD")));
    EXPECT_FALSE(store.IsOpen());

    // Accepted: the copy is put back and the lock taken.
    Box().ClearShown();
    Box().Answer(IDYES);
    CBuilding* pBuilding = store.LockBuilding(0, TRUE, TRUE);
    ASSERT_NE(nullptr, pBuilding);
    EXPECT_EQ(1u, Messages().size());
    EXPECT_TRUE(store.IsOpen());
    // The file is byte for byte the copy, not an image newly made from the building in memory.
    EXPECT_EQ(good, Bytes(OsFile("C0.BLD")));
    EXPECT_EQ(1, pBuilding->m_arrRooms.GetSize());
    pBuilding->m_strText1 = "復元後の編集";
    pBuilding->m_dwFlags |= RECORD_MODIFIED;
    EXPECT_TRUE(store.UnlockBuilding(pBuilding));
    // A fresh store has to read from disk, so the edit it finds was really saved, and the absence
    // of messages shows that the file is whole again.
    CBuildingStore again;
    Box().ClearShown();
    again.LoadAll();
    ASSERT_EQ(1, again.m_arrBuildings.GetSize());
    EXPECT_EQ(CString("復元後の編集"), again.m_arrBuildings[0]->m_strText1);
    EXPECT_TRUE(Messages().empty());
}

// Another PC saves the damaged building while this PC's restore question is up: Yes must
// not put the older copy over that save.
TEST_F(BuildingStoreTest, ARestoreQuestionAnsweredAfterAnotherPcSavedRestoresNothing) {
    MakeBuilding(0xC1, "競合", "1", {{0xC10, "101", "山田"}});
    CopyToBackup("C1.BLD");
    const std::string good = Bytes(OsFile("C1.BLD"));
    PutBytes(OsFile("C1.BLD"), good.substr(0, good.size() / 2));
    // The other PC: when told, locks the building, saves its own edit and lets go.
    StoreTest::CPeer other([](StoreTest::CPeer& self) {
        // Blocks until the question is on screen in the parent. If the parent goes away first,
        // Hear gives 0 and the process ends with 2.
        if (self.Hear() != 's')
            _exit(2);
        // Filled in by hand instead of reloaded, because the file is damaged at this point. It has
        // no rooms, unlike the copy.
        CBuilding building;
        building.m_nBuildingId = 0xC1;
        building.m_res.m_strBuildingName = "競合";
        building.m_strText1 = "他のパソコンの保存";
        // Reports only after SaveToFile has returned: 'd' for a finished save, 'f' for a failed
        // one.
        self.Tell(building.SaveToFile() == 1 ? 'd' : 'f');
    });
    CBuildingStore store;
    store.LoadAll();
    ASSERT_EQ(1, store.m_arrBuildings.GetSize());
    // The action runs inside Show, before IDYES is returned, and Hear waits for the peer's answer.
    // The peer's save therefore always falls between the question and the reply. The second step
    // answers the notice that nothing was restored.
    CAnswering box({{IDYES,
                     [&] {
                         other.Tell('s');
                         ASSERT_EQ('d', other.Hear());
                     }},
                    {IDOK, nullptr}});
    EXPECT_EQ(nullptr, store.LockBuilding(0, TRUE, TRUE));
    ASSERT_EQ(2u, box.m_shown.size());
    EXPECT_EQ(CString("建物[競合]のファイルは，確認の間に他のパソコンで保存されたため，"
                      "自動バックアップファイルからは復元しませんでした。\n"
                      "もう一度開いてください。"),
              box.m_shown[1].first);
    EXPECT_FALSE(store.IsOpen());
    // Closes the pipes and waits for the peer. The code 0 shows that it got the signal and ran to
    // its end.
    EXPECT_EQ(0, other.Exit());
    CBuilding onDisk;
    onDisk.m_nBuildingId = 0xC1;
    ASSERT_EQ(1, onDisk.Reload());
    EXPECT_EQ(CString("他のパソコンの保存"), onDisk.m_strText1);
    // The next lock opens what the other PC saved, without a question.
    CBuilding* pBuilding = store.LockBuilding(0, TRUE, TRUE);
    ASSERT_NE(nullptr, pBuilding);
    EXPECT_EQ(CString("他のパソコンの保存"), pBuilding->m_strText1);
    // Still the two boxes from before: the file is intact now, so there is nothing to ask.
    EXPECT_EQ(2u, box.m_shown.size());
    EXPECT_TRUE(store.UnlockBuilding(pBuilding));
}

TEST_F(BuildingStoreTest, ALockOfADamagedBuildingWithoutAGoodCopySaysSo) {
    MakeBuilding(0xD0, "破損", "1", {});
    CBuildingStore store;
    // Loaded while the file is intact, so that the building is in the list under its name. A file
    // damaged earlier and without a good copy would have been left out, and there would be no
    // index 0 to lock.
    store.LoadAll();
    ASSERT_EQ(1, store.m_arrBuildings.GetSize());
    const std::string good = Bytes(OsFile("D0.BLD"));
    const std::string damaged = good.substr(0, 7);
    PutBytes(OsFile("D0.BLD"), damaged);
    MakeBackupFolder();
    struct {
        const char* what;
        std::string copy; // empty: no copy
    } cases[] = {
        {"no copy", ""},
        {"copy cut short", good.substr(0, good.size() - 2)},
        {"copy of garbage", std::string(good.size(), '\x81')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the copy of the case before. In the first case there is none, and the failing
        // call does no harm.
        unlink(OsBackup("D0.BLD").c_str());
        if (!c.copy.empty())
            PutBytes(OsBackup("D0.BLD"), c.copy);
        Box().ClearShown();
        // With no copy to offer there is no question, just one message, and neither lock nor file
        // changes.
        EXPECT_EQ(nullptr, store.LockBuilding(0, TRUE, TRUE));
        EXPECT_EQ(
            std::vector<CString>{
                "建物[破損]"
                "のファイルは破損していて，自動バックアップファイルからも読み込めません。"},
            Messages());
        EXPECT_EQ(damaged, Bytes(OsFile("D0.BLD")));
        EXPECT_FALSE(store.IsOpen());
    }
}

TEST_F(BuildingStoreTest, AMissingBuildingFileGivesNoLockAndLeavesItsCopy) {
    MakeBuilding(0xE0, "消えた", "1", {});
    CopyToBackup("E0.BLD");
    const std::string copy = Bytes(OsBackup("E0.BLD"));
    CBuildingStore store;
    store.LoadAll();
    // Removed after the load, so the building is still listed although its file is gone.
    unlink(OsFile("E0.BLD").c_str());
    Box().Answer(IDCANCEL); // "データの保存先が切り離されているようです"
    EXPECT_EQ(nullptr, store.LockBuilding(0, TRUE, TRUE));
    EXPECT_EQ(1u, Messages().size());
    // A missing file is treated differently from a damaged one: no restore takes place, the copy
    // is kept as it was, and no new file appears in the data folder.
    EXPECT_EQ(copy, Bytes(OsBackup("E0.BLD")));
    EXPECT_FALSE(Exists(OsFile("E0.BLD")));
}

} // namespace
