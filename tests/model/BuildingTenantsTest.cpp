#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "model/Building.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/RecordWrite.h"
#include "platform/io/UserPath.h"
#include "tests/model/RecordTestUtil.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

namespace {

const DWORD kBuildingId = 0x684F7E00;
const DWORD kFirstCustId = 0x684F7E01;

int CountOf(const CString& text, const char* what) {
    int n = 0;
    for (int i = text.Find(what); i >= 0; i = text.Find(what, i + 1))
        ++n;
    return n;
}

class BuildingTenantsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedDataDir = TestSupport::Agency().m_strDataDir;
        TestSupport::Agency().m_env = CEnv();
        NewFolder();
    }
    // A fresh data folder, for each case of a table.
    void NewFolder() {
        m_osDir = TestSupport::MakeTempSubdir("DATA");
        TestSupport::Agency().m_strDataDir = ProgramPath(m_osDir);
        AfxGetScriptedMessageBox().ClearShown();
    }
    void TearDown() override {
        TestSupport::Agency().m_strDataDir = m_savedDataDir;
        TestSupport::Agency().m_env = CEnv();
    }

    static DWORD CustId(int nRoom) { return kFirstCustId + static_cast<DWORD>(nRoom); }

    std::string OsTenancy(DWORD nCustId, bool bBackup = false) const {
        return m_osDir + (bBackup ? "/BACKUP/" : "/") + (LPCSTR)TenancyFileName(nCustId);
    }
    // The record's path as the load log shows it.
    CString Path(DWORD nCustId) const { return UserPath(TenancyFilePath(nCustId)); }

    // A building of nRooms rooms "101", "102" ... with tenants, not yet written.
    std::unique_ptr<CBuilding> MakeBuilding(int nRooms) const {
        std::unique_ptr<CBuilding> building(new CBuilding);
        building->m_nBuildingId = kBuildingId;
        building->m_res.m_strBuildingName = "東和ハイツ";
        building->m_res.m_strAddress = "大阪市北区";
        for (int i = 0; i < nRooms; ++i) {
            CRoom* pRoom = new CRoom;
            pRoom->m_nCustId = CustId(i);
            pRoom->m_dwFlags = 0x03000000;
            pRoom->m_strRoomNo.Format("%d", 101 + i);
            pRoom->m_strName.Format("入居者%d", i);
            pRoom->m_strMgmtNo.Format("0001-%03d", 101 + i);
            building->m_arrRooms.Add(pRoom);
        }
        return building;
    }

    // The tenancy of a room with one bill, so that a record read from it shows its bills.
    static std::unique_ptr<CCust> MakeCust(const CRoom& room, const char* name = nullptr) {
        std::unique_ptr<CCust> cust(new CCust);
        cust->m_nCustId = room.m_nCustId;
        cust->m_dwFlags = room.m_dwFlags;
        cust->m_strName = name ? CString(name) : room.m_strName;
        cust->m_strMgmtNo = room.m_strMgmtNo;
        cust->m_res.m_strBuildingName = "東和ハイツ";
        cust->m_res.m_strRoomNo = room.m_strRoomNo;
        CBillMonth* pBill = new CBillMonth;
        pBill->m_strNumber = "00000123";
        pBill->m_nTotal = 55000;
        cust->m_arrBills.Add(pBill);
        return cust;
    }

    static std::string CustBytes(CCust& cust) { return Store(cust); }

    void Put(const std::string& osPath, const std::string& bytes) const {
        mkdir((m_osDir + "/BACKUP").c_str(), 0700);
        WriteFileBytes(osPath, bytes);
    }

    // Writes every room's tenancy file.
    void PutTenancies(const CBuilding& building) const {
        for (INT_PTR i = 0; i < building.m_arrRooms.GetSize(); ++i) {
            std::unique_ptr<CCust> cust = MakeCust(*building.m_arrRooms[i]);
            Put(OsTenancy(cust->m_nCustId), CustBytes(*cust));
        }
    }

    // A tenancy image that reads as damage other than a cut: its terms claim a version no
    // program wrote.
    static std::string DamagedBytes(CCust& cust) {
        std::string image = CustBytes(cust);
        std::string terms = Store(cust.m_res);
        size_t at = image.find(terms);
        EXPECT_NE(std::string::npos, at);
        image[at] = 0x63;
        return image;
    }

    static const std::vector<CScriptedMessageBox::Shown>& Shown() {
        return AfxGetScriptedMessageBox().GetShown();
    }

    std::string m_osDir;
    CString m_savedDataDir;
};

} // namespace

TEST_F(BuildingTenantsTest, LoadTenantsReadsEveryRoomOfALargeBuilding) {
    std::unique_ptr<CBuilding> building = MakeBuilding(200);
    PutTenancies(*building);
    building->LoadTenants();
    ASSERT_EQ(200, building->m_arrTenants.GetSize());
    for (int i = 0; i < 200; ++i) {
        CCust* pCust = building->m_arrTenants[i];
        ASSERT_NE(nullptr, pCust) << i;
        EXPECT_EQ(CustId(i), pCust->m_nCustId);
        EXPECT_EQ(building->m_arrRooms[i]->m_strName, pCust->m_strName);
        EXPECT_EQ(1, pCust->m_arrBills.GetSize());
        EXPECT_EQ(0u, pCust->m_dwFlags & RECORD_MODIFIED);
    }
    EXPECT_TRUE(building->m_strLoadLog.IsEmpty());
    EXPECT_TRUE(Shown().empty());

    // A second load keeps the records it has and reads nothing again.
    CCust* pFirst = building->m_arrTenants[0];
    ::remove(OsTenancy(CustId(0)).c_str());
    building->LoadTenants();
    EXPECT_EQ(pFirst, building->m_arrTenants[0]);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(BuildingTenantsTest, LoadTenantsFallsBackToTheBackupCopyAndNeverKeepsAHalfRead) {
    enum State { missing, damaged, cut };
    enum Copy { noCopy, goodCopy, damagedCopy };
    enum Slot { fromCopy, emptyRecord, noRecord };
    struct Case {
        const char* what;
        State state;
        Copy copy;
        Slot slot;
        const char* log; // a text the log holds, or "" for an empty log
    } cases[] = {
        {"missing file, good copy", missing, goodCopy, fromCopy, ""},
        {"missing file, no copy", missing, noCopy, emptyRecord, "ファイルが見つかりません。"},
        {"damaged file, good copy", damaged, goodCopy, fromCopy,
         "東和ハイツ102 控えの入居者はファイル破損のため、バックアップに自動切替しました。"
         "データを確認してください"},
        {"damaged file, no copy", damaged, noCopy, noRecord,
         "ファイル破損ですが、バックアップへの自動切替に失敗しました。"},
        {"damaged file, damaged copy", damaged, damagedCopy, noRecord,
         "ファイル破損ですが、バックアップへの自動切替に失敗しました。"},
        {"cut file, good copy", cut, goodCopy, fromCopy, "はファイル破損のため"},
        {"cut file, no copy", cut, noCopy, noRecord,
         "ファイルの終わりを越えて読み込もうとしました。"},
    };
    // Each case as a load given nothing (which reads its three files through a read-ahead of
    // its own), as one whose files were read ahead with other buildings', and as one whose
    // records were made ahead (the program's walks over every building).
    enum Road { byTheLoad, readAhead, madeAhead };
    for (const Case& c : cases)
    for (Road road : {byTheLoad, readAhead, madeAhead}) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(road == byTheLoad ? "the load's own read-ahead"
                     : road == readAhead ? "read ahead"
                                         : "made ahead");
        const bool bAhead = road != byTheLoad;
        NewFolder();
        std::unique_ptr<CBuilding> building = MakeBuilding(3);
        PutTenancies(*building);
        const CRoom& room = *building->m_arrRooms[1];
        std::unique_ptr<CCust> cust = MakeCust(room);
        std::string image = CustBytes(*cust);
        std::string bad =
            c.state == damaged ? DamagedBytes(*cust) : image.substr(0, image.size() / 2);
        if (c.state == missing)
            ::remove(OsTenancy(room.m_nCustId).c_str());
        else
            Put(OsTenancy(room.m_nCustId), bad);
        std::unique_ptr<CCust> copy = MakeCust(room, "控えの入居者");
        if (c.copy == goodCopy)
            Put(OsTenancy(room.m_nCustId, true), CustBytes(*copy));
        else if (c.copy == damagedCopy)
            Put(OsTenancy(room.m_nCustId, true), DamagedBytes(*copy));

        if (bAhead) {
            std::vector<CString> paths = {TenancyFilePath(CustId(7))};
            building->AddTenancyFilesToRead(paths);
            ASSERT_EQ(4u, paths.size());
            CRecordReadAhead ahead(paths,
                                   road == madeAhead ? CBuilding::ParseTenancyAhead : nullptr);
            EXPECT_EQ(nullptr, ahead.Take(paths[0])); // another building's, not there
            building->LoadTenants(&ahead);
        } else {
            building->LoadTenants();
        }

        ASSERT_EQ(3, building->m_arrTenants.GetSize());
        for (int i : {0, 2}) {
            ASSERT_NE(nullptr, building->m_arrTenants[i]);
            EXPECT_EQ(CustId(i), building->m_arrTenants[i]->m_nCustId);
        }
        CCust* pSlot = building->m_arrTenants[1];
        switch (c.slot) {
        case fromCopy:
            ASSERT_NE(nullptr, pSlot);
            EXPECT_EQ(CString("控えの入居者"), pSlot->m_strName);
            EXPECT_EQ(1, pSlot->m_arrBills.GetSize());
            EXPECT_NE(0u, pSlot->m_dwFlags & RECORD_MODIFIED);
            break;
        case emptyRecord:
            ASSERT_NE(nullptr, pSlot);
            EXPECT_EQ(0u, pSlot->m_nCustId);
            EXPECT_TRUE(pSlot->m_strName.IsEmpty());
            EXPECT_EQ(0, pSlot->m_arrBills.GetSize());
            break;
        case noRecord:
            EXPECT_EQ(nullptr, pSlot);
            break;
        }
        if (*c.log == 0) {
            EXPECT_TRUE(building->m_strLoadLog.IsEmpty()) << building->m_strLoadLog;
            EXPECT_TRUE(Shown().empty());
        } else {
            EXPECT_GE(building->m_strLoadLog.Find(c.log), 0) << building->m_strLoadLog;
            if (c.slot != fromCopy) {
                EXPECT_EQ(0, building->m_strLoadLog.Find(Path(room.m_nCustId) + ":"))
                    << building->m_strLoadLog;
            }
            ASSERT_EQ(1u, Shown().size());
            EXPECT_EQ(building->m_strLoadLog, Shown()[0].text);
            EXPECT_EQ(MB_OK, Shown()[0].type & MB_TYPEMASK);
        }
        // The files themselves are left as they were.
        if (c.state != missing) {
            EXPECT_EQ(bad, ReadFileBytes(OsTenancy(room.m_nCustId)));
        }
    }
}

TEST_F(BuildingTenantsTest, NoticesOfOldTenanciesGatherInTheLoadLog) {
    std::unique_ptr<CBuilding> building = MakeBuilding(3);
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<CCust> cust = MakeCust(*building->m_arrRooms[i]);
        cust->m_strContractDate = "未定";
        cust->m_bInsurance = 0x5A5A5A5A;
        cust->m_strInsurer = "保険の目印";
        // A file of version 7 ends where the insurance group of version 8 begins.
        std::string image = CustBytes(*cust);
        size_t at = image.find(ArchiveBytes().Long(0x5A5A5A5A).Str("保険の目印").bytes());
        ASSERT_NE(std::string::npos, at);
        image.resize(at);
        image[0] = 7;
        Put(OsTenancy(cust->m_nCustId), image);
    }
    building->LoadTenants();
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(nullptr, building->m_arrTenants[i]) << i;
        EXPECT_EQ(7, building->m_arrTenants[i]->m_nVersion);
    }
    ASSERT_EQ(1u, Shown().size()) << "one box for the whole load";
    EXPECT_EQ(3, CountOf(building->m_strLoadLog, "未定")) << building->m_strLoadLog;
    EXPECT_EQ(building->m_strLoadLog, Shown()[0].text);
}

TEST_F(BuildingTenantsTest, ListingLoadRewritesAFileThatHoldsAnotherTenancy) {
    std::unique_ptr<CBuilding> building = MakeBuilding(3);
    PutTenancies(*building);
    const CRoom& room = *building->m_arrRooms[1];
    std::unique_ptr<CCust> stranger = MakeCust(room, "別の入居者");
    stranger->m_nCustId = 0x12345678;
    stranger->m_res.m_strBuildingName = "別の物件";
    Put(OsTenancy(room.m_nCustId), CustBytes(*stranger));

    EXPECT_EQ(1, building->LoadTenantsAndRepair());
    CCust* pCust = building->m_arrTenants[1];
    ASSERT_NE(nullptr, pCust);
    EXPECT_EQ(room.m_nCustId, pCust->m_nCustId);
    EXPECT_EQ(CString("東和ハイツ"), pCust->m_res.m_strBuildingName);
    EXPECT_EQ(CString("大阪市北区"), pCust->m_res.m_strAddress);
    EXPECT_EQ(CString("102"), pCust->m_res.m_strRoomNo);
    EXPECT_EQ(room.m_strName, pCust->m_strName);
    EXPECT_EQ(room.m_strMgmtNo, pCust->m_strMgmtNo);
    EXPECT_EQ(room.m_dwFlags, pCust->m_dwFlags);

    CCust onDisk;
    Load(onDisk, ReadFileBytes(OsTenancy(room.m_nCustId)));
    EXPECT_EQ(room.m_nCustId, onDisk.m_nCustId);
    EXPECT_EQ(room.m_strName, onDisk.m_strName);

    EXPECT_EQ(
        CString(
            "とりあえず東和ハイツ:102を強制的に修正しました。後でバックアップから戻してください。"),
        building->m_strLoadLog);
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(building->m_strLoadLog, Shown()[0].text);
}

TEST_F(BuildingTenantsTest, ListingLoadTakesTheBackupCopyOfADamagedFile) {
    for (bool bCut : {false, true}) {
        SCOPED_TRACE(bCut ? "cut" : "damaged");
        NewFolder();
        std::unique_ptr<CBuilding> building = MakeBuilding(3);
        PutTenancies(*building);
        const CRoom& room = *building->m_arrRooms[1];
        std::unique_ptr<CCust> cust = MakeCust(room);
        std::string bad = DamagedBytes(*cust);
        if (bCut)
            bad = CustBytes(*cust).substr(0, 40);
        Put(OsTenancy(room.m_nCustId), bad);
        std::unique_ptr<CCust> copy = MakeCust(room, "控えの入居者");
        Put(OsTenancy(room.m_nCustId, true), CustBytes(*copy));

        building->LoadTenantsAndRepair();
        CCust* pCust = building->m_arrTenants[1];
        ASSERT_NE(nullptr, pCust);
        EXPECT_EQ(CString("控えの入居者"), pCust->m_strName);
        EXPECT_EQ(1, pCust->m_arrBills.GetSize()) << "the bills of the copy are kept";
        EXPECT_NE(0u, pCust->m_dwFlags & RECORD_MODIFIED);
        // Nothing is written over the damaged file, nothing put aside.
        EXPECT_EQ(bad, ReadFileBytes(OsTenancy(room.m_nCustId)));
        EXPECT_NE(0, access((OsTenancy(room.m_nCustId, true) + ".damaged").c_str(), F_OK));
        EXPECT_EQ(0, building->m_strLoadLog.Find(Path(room.m_nCustId) + ":"));
        EXPECT_GE(building->m_strLoadLog.Find(
                      "\n東和ハイツ102 "
                      "控えの入居者はファイル破損のため、バックアップに自動切替しました。"),
                  0)
            << building->m_strLoadLog;
        EXPECT_LT(building->m_strLoadLog.Find("強制的に修正"), 0);
        ASSERT_EQ(1u, Shown().size());
    }
}

// Two rooms name one damaged file: the first rebuilds it, and the second, with the
// building's files read ahead, reads the rebuilt file, not the damaged image read before
// the repair (which would set the rebuilt file aside over the damaged one).
TEST_F(BuildingTenantsTest, ARoomReadsTheFileAnEarlierRoomRepairedThoughReadAhead) {
    std::unique_ptr<CBuilding> building = MakeBuilding(4);
    PutTenancies(*building);
    const CRoom& room = *building->m_arrRooms[1];
    building->m_arrRooms[2]->m_nCustId = room.m_nCustId;
    std::unique_ptr<CCust> cust = MakeCust(room);
    const std::string bad = DamagedBytes(*cust);
    Put(OsTenancy(room.m_nCustId), bad);

    std::vector<CString> paths;
    building->AddTenancyFilesToRead(paths);
    ASSERT_EQ(4u, paths.size());
    CRecordReadAhead ahead(paths, CBuilding::ParseTenancyAhead);
    building->LoadTenantsAndRepair(&ahead);

    EXPECT_EQ(bad, ReadFileBytes(OsTenancy(room.m_nCustId, true) + ".damaged"));
    EXPECT_EQ(1, CountOf(building->m_strLoadLog, "強制的に修正")) << building->m_strLoadLog;
    for (int i : {1, 2}) {
        CCust* pCust = building->m_arrTenants[i];
        ASSERT_NE(nullptr, pCust) << i;
        EXPECT_EQ(room.m_nCustId, pCust->m_nCustId);
        EXPECT_EQ(room.m_strName, pCust->m_strName);
    }
}

// Far more tenancies than are made ahead at a time, made on several threads at once: every
// record is the one the load reads by itself, byte for byte, in its room's slot.
TEST_F(BuildingTenantsTest, RecordsMadeAheadAreTheRecordsTheLoadReads) {
    std::unique_ptr<CBuilding> building = MakeBuilding(600);
    PutTenancies(*building);
    std::unique_ptr<CBuilding> alone = MakeBuilding(600);
    alone->LoadTenants();
    std::vector<CString> paths;
    building->AddTenancyFilesToRead(paths);
    CRecordReadAhead ahead(paths, CBuilding::ParseTenancyAhead);
    building->LoadTenants(&ahead);
    ASSERT_EQ(600, building->m_arrTenants.GetSize());
    for (int i = 0; i < 600; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(nullptr, building->m_arrTenants[i]);
        EXPECT_EQ(CustId(i), building->m_arrTenants[i]->m_nCustId);
        EXPECT_EQ(CustBytes(*alone->m_arrTenants[i]), CustBytes(*building->m_arrTenants[i]));
    }
    EXPECT_TRUE(building->m_strLoadLog.IsEmpty()) << building->m_strLoadLog;
}

// A tenancy file of an older layout, whose load makes its insurance from the contract date
// and says so when that date does not read, is read by the load itself and not beside it:
// its notice reaches the building's log as in a load without a read-ahead.
TEST_F(BuildingTenantsTest, AnOlderLayoutIsReadByTheLoadItselfWithItsNotice) {
    for (bool bAhead : {false, true}) {
        SCOPED_TRACE(bAhead ? "made ahead" : "read by the load");
        NewFolder();
        std::unique_ptr<CBuilding> building = MakeBuilding(3);
        PutTenancies(*building);
        const CRoom& room = *building->m_arrRooms[1];
        std::unique_ptr<CCust> cust = MakeCust(room);
        cust->m_strContractDate = "三月吉日";
        cust->m_dGasUsage = 12345.678;
        // A version 7 record: the image up to its last field, the gas usage.
        std::string image = CustBytes(*cust);
        const std::string usage = ArchiveBytes().Double(12345.678).bytes();
        image = image.substr(0, image.find(usage) + usage.size());
        image[0] = 7;
        Put(OsTenancy(room.m_nCustId), image);

        if (bAhead) {
            std::vector<CString> paths;
            building->AddTenancyFilesToRead(paths);
            CRecordReadAhead ahead(paths, CBuilding::ParseTenancyAhead);
            building->LoadTenants(&ahead);
        } else {
            building->LoadTenants();
        }
        CCust* pSlot = building->m_arrTenants[1];
        ASSERT_NE(nullptr, pSlot);
        EXPECT_EQ(7, pSlot->m_nVersion);
        EXPECT_EQ(room.m_strName, pSlot->m_strName);
        EXPECT_EQ(1, CountOf(building->m_strLoadLog, "の契約日「三月吉日」: 日付の指定が不正です"))
            << building->m_strLoadLog;
        for (int i : {0, 2})
            EXPECT_NE(nullptr, building->m_arrTenants[i]);
    }
}

TEST_F(BuildingTenantsTest, ListingLoadKeepsADamagedFileAsideBeforeRebuildingIt) {
    for (bool bCut : {false, true}) {
        SCOPED_TRACE(bCut ? "cut" : "damaged");
        NewFolder();
        std::unique_ptr<CBuilding> building = MakeBuilding(3);
        PutTenancies(*building);
        const CRoom& room = *building->m_arrRooms[1];
        std::unique_ptr<CCust> cust = MakeCust(room);
        // So damaged that not even the number reads.
        std::string bad = bCut ? CustBytes(*cust).substr(0, 3) : DamagedBytes(*cust);
        Put(OsTenancy(room.m_nCustId), bad);

        building->LoadTenantsAndRepair();
        std::string aside = OsTenancy(room.m_nCustId, true) + ".damaged";
        EXPECT_EQ(bad, ReadFileBytes(aside));
        CCust* pCust = building->m_arrTenants[1];
        ASSERT_NE(nullptr, pCust);
        EXPECT_EQ(room.m_nCustId, pCust->m_nCustId);
        EXPECT_EQ(room.m_strName, pCust->m_strName);
        EXPECT_EQ(CString("102"), pCust->m_res.m_strRoomNo);
        CCust onDisk;
        Load(onDisk, ReadFileBytes(OsTenancy(room.m_nCustId)));
        EXPECT_EQ(room.m_nCustId, onDisk.m_nCustId);
        EXPECT_EQ(CString("東和ハイツ"), onDisk.m_res.m_strBuildingName);

        const CString& log = building->m_strLoadLog;
        EXPECT_EQ(0, log.Find(Path(room.m_nCustId) + ":")) << log;
        EXPECT_GE(log.Find(UserPath(ProgramPath(aside))), 0) << log;
        EXPECT_EQ(-1, log.Find('\\')) << log;
        EXPECT_GE(log.Find("とりあえず東和ハイツ:102を強制的に修正しました。"), 0) << log;
        ASSERT_EQ(1u, Shown().size());
    }
}

TEST_F(BuildingTenantsTest, ListingLoadLeavesADamagedFileAloneWhenItCannotBeKeptAside) {
    std::unique_ptr<CBuilding> building = MakeBuilding(2);
    PutTenancies(*building);
    const CRoom& room = *building->m_arrRooms[0];
    std::unique_ptr<CCust> cust = MakeCust(room);
    std::string bad = DamagedBytes(*cust);
    WriteFileBytes(OsTenancy(room.m_nCustId), bad);
    // "BACKUP" is a file here, so no folder can hold the damaged file.
    ASSERT_EQ(0, rmdir((m_osDir + "/BACKUP").c_str()));
    WriteFileBytes(m_osDir + "/BACKUP", "x");

    building->LoadTenantsAndRepair();
    EXPECT_EQ(nullptr, building->m_arrTenants[0]);
    ASSERT_NE(nullptr, building->m_arrTenants[1]);
    EXPECT_EQ(bad, ReadFileBytes(OsTenancy(room.m_nCustId)));
    EXPECT_LT(building->m_strLoadLog.Find("強制的に修正"), 0);
    EXPECT_GE(building->m_strLoadLog.Find("修正しませんでした"), 0) << building->m_strLoadLog;
}

TEST_F(BuildingTenantsTest, ListingLoadReportsMissingFilesAndListsTheOtherRooms) {
    std::unique_ptr<CBuilding> building = MakeBuilding(3);
    PutTenancies(*building);
    ::remove(OsTenancy(CustId(1)).c_str());
    building->LoadTenantsAndRepair();
    EXPECT_EQ(nullptr, building->m_arrTenants[1]);
    EXPECT_EQ(CustId(0), building->m_arrTenants[0]->m_nCustId);
    EXPECT_EQ(CustId(2), building->m_arrTenants[2]->m_nCustId);
    EXPECT_EQ(Path(CustId(1)) + "ファイルが存在しません", building->m_strLoadLog);
    EXPECT_EQ(3, building->m_arrRooms.GetSize());
    // Nothing was made in its place.
    EXPECT_NE(0, access(OsTenancy(CustId(1)).c_str(), F_OK));
}

TEST_F(BuildingTenantsTest, ListingLoadPurgesRoomsWhoseTenancyIsDeleted) {
    std::unique_ptr<CBuilding> building = MakeBuilding(4);
    PutTenancies(*building);
    for (int i : {1, 3}) {
        std::unique_ptr<CCust> cust = MakeCust(*building->m_arrRooms[i]);
        cust->m_dwFlags = 0x83000000;
        Put(OsTenancy(cust->m_nCustId), CustBytes(*cust));
    }
    ASSERT_EQ(1, building->SaveToFile());

    building->LoadTenantsAndRepair();
    ASSERT_EQ(2, building->m_arrRooms.GetSize());
    ASSERT_EQ(2, building->m_arrTenants.GetSize());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(CustId(i * 2), building->m_arrRooms[i]->m_nCustId);
        EXPECT_EQ(CustId(i * 2), building->m_arrTenants[i]->m_nCustId);
    }
    EXPECT_TRUE(Shown().empty());

    CBuilding onDisk;
    Load(onDisk, ReadFileBytes(m_osDir + "/" + (LPCSTR)BuildingFileName(kBuildingId)));
    ASSERT_EQ(2, onDisk.m_arrRooms.GetSize());
    EXPECT_EQ(CustId(2), onDisk.m_arrRooms[1]->m_nCustId);
}

TEST_F(BuildingTenantsTest, ReloadReattachesTheCachedTenanciesAndReadsTheRest) {
    std::unique_ptr<CBuilding> building = MakeBuilding(3);
    PutTenancies(*building);
    ASSERT_EQ(1, building->SaveToFile());
    building->LoadTenants();
    CCust* pFirst = building->m_arrTenants[0];
    CCust* pThird = building->m_arrTenants[2];

    // Another PC removed the second room and added a fourth, listed first by number.
    std::unique_ptr<CBuilding> other = MakeBuilding(4);
    delete other->m_arrRooms[1];
    other->m_arrRooms.RemoveAt(1);
    other->m_arrRooms[2]->m_strMgmtNo = "0001-000";
    other->m_strMgmtNo = "0001";
    std::unique_ptr<CCust> fourth = MakeCust(*other->m_arrRooms[2]);
    Put(OsTenancy(fourth->m_nCustId), CustBytes(*fourth));
    ASSERT_EQ(1, other->SaveToFile());

    ASSERT_EQ(1, building->Reload());
    EXPECT_EQ(CString("0001"), building->m_strMgmtNo);
    ASSERT_EQ(3, building->m_arrRooms.GetSize());
    ASSERT_EQ(3, building->m_arrTenants.GetSize());
    const DWORD order[] = {CustId(3), CustId(0), CustId(2)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(order[i], building->m_arrRooms[i]->m_nCustId) << i;
        ASSERT_NE(nullptr, building->m_arrTenants[i]) << i;
        EXPECT_EQ(order[i], building->m_arrTenants[i]->m_nCustId) << i;
    }
    EXPECT_EQ(pFirst, building->m_arrTenants[1]);
    EXPECT_EQ(pThird, building->m_arrTenants[2]);
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(BuildingFilePath(kBuildingId), status));
    EXPECT_EQ(static_cast<DWORD>(status.m_mtime.GetTime()), building->m_timeStamp);
    EXPECT_TRUE(Shown().empty());

    // With rooms listed by number the new room "104" comes last.
    TestSupport::Agency().m_env.m_dwOptions2 = 0x40;
    ASSERT_EQ(1, building->Reload());
    EXPECT_EQ(CustId(3), building->m_arrRooms[2]->m_nCustId);
    EXPECT_EQ(CustId(3), building->m_arrTenants[2]->m_nCustId);
}

TEST_F(BuildingTenantsTest, ReloadTakesTheBackupCopyOfADamagedTenancy) {
    std::unique_ptr<CBuilding> building = MakeBuilding(2);
    PutTenancies(*building);
    ASSERT_EQ(1, building->SaveToFile());
    // The reload replaces the room entries: keep the number, not the entry.
    const DWORD nCustId = building->m_arrRooms[1]->m_nCustId;
    std::unique_ptr<CCust> cust = MakeCust(*building->m_arrRooms[1]);
    Put(OsTenancy(nCustId), CustBytes(*cust).substr(0, 50));
    std::unique_ptr<CCust> copy = MakeCust(*building->m_arrRooms[1], "控えの入居者");
    Put(OsTenancy(nCustId, true), CustBytes(*copy));

    ASSERT_EQ(1, building->Reload());
    CCust* pCust = building->m_arrTenants[1];
    ASSERT_NE(nullptr, pCust);
    EXPECT_EQ(CString("控えの入居者"), pCust->m_strName);
    EXPECT_NE(0u, pCust->m_dwFlags & RECORD_MODIFIED);
    ASSERT_EQ(1u, Shown().size());
    EXPECT_EQ(
        CString("東和ハイツ102 控えの入居者はファイル破損のため、バックアップに自動切替しました。"
                "データを確認してください"),
        Shown()[0].text);

    // Without a copy the slot stays empty: nothing half read is kept.
    ::remove(OsTenancy(nCustId, true).c_str());
    building->m_arrTenants.SetAt(1, nullptr);
    delete pCust;
    ASSERT_EQ(1, building->Reload());
    EXPECT_EQ(nullptr, building->m_arrTenants[1]);
    EXPECT_NE(nullptr, building->m_arrTenants[0]);
}

TEST_F(BuildingTenantsTest, ReloadOfADamagedBuildingFileChangesNothing) {
    std::unique_ptr<CBuilding> building = MakeBuilding(2);
    PutTenancies(*building);
    ASSERT_EQ(1, building->SaveToFile());
    building->LoadTenants();
    CCust* pFirst = building->m_arrTenants[0];
    std::string osPath = m_osDir + "/" + (LPCSTR)BuildingFileName(kBuildingId);
    std::string image = ReadFileBytes(osPath);
    WriteFileBytes(osPath, image.substr(0, image.size() - 5));
    building->m_strMgmtNo = "変更中";

    EXPECT_EQ(0, building->Reload());
    EXPECT_EQ(CString("変更中"), building->m_strMgmtNo);
    ASSERT_EQ(2, building->m_arrRooms.GetSize());
    EXPECT_EQ(pFirst, building->m_arrTenants[0]);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(BuildingTenantsTest, ReloadAsksWhileTheBuildingFileIsMissing) {
    std::unique_ptr<CBuilding> building = MakeBuilding(1);
    AfxGetScriptedMessageBox().Answer(IDRETRY);
    AfxGetScriptedMessageBox().Answer(IDCANCEL);
    EXPECT_EQ(0, building->Reload());
    ASSERT_EQ(2u, Shown().size());
    for (const auto& shown : Shown()) {
        EXPECT_EQ(CString("データの保存先が切り離されているようです"), shown.text);
        EXPECT_EQ(MB_RETRYCANCEL, shown.type & MB_TYPEMASK);
    }
    EXPECT_EQ(1, building->m_arrRooms.GetSize());
}

// A tenancy that reads damaged while another PC holds it for writing is that PC's save in
// progress on a share without byte-range locks: neither its older BACKUP copy nor a rebuild
// may take its place, in either load.
TEST_F(BuildingTenantsTest, ATenancyBeingWrittenElsewhereIsNeitherReplacedNorRebuilt) {
    for (bool bRepair : {false, true}) {
        SCOPED_TRACE(bRepair ? "listing load" : "plain load");
        NewFolder();
        std::unique_ptr<CBuilding> building = MakeBuilding(2);
        PutTenancies(*building);
        const CRoom& room = *building->m_arrRooms[1];
        std::unique_ptr<CCust> cust = MakeCust(room);
        const std::string bad = DamagedBytes(*cust);
        Put(OsTenancy(room.m_nCustId), bad);
        std::unique_ptr<CCust> copy = MakeCust(room, "控えの入居者");
        Put(OsTenancy(room.m_nCustId, true), CustBytes(*copy));

        CFile writer; // the other PC, in the middle of its save
        ASSERT_TRUE(writer.Open(TenancyFilePath(room.m_nCustId),
                                CFile::modeReadWrite | CFile::shareDenyWrite));
        if (bRepair)
            building->LoadTenantsAndRepair();
        else
            building->LoadTenants();
        writer.Close();

        EXPECT_NE(nullptr, building->m_arrTenants[0]);
        EXPECT_EQ(nullptr, building->m_arrTenants[1]) << "left for the next load";
        EXPECT_GE(building->m_strLoadLog.Find("他のパソコンで書き込み中"), 0)
            << building->m_strLoadLog;
        EXPECT_LT(building->m_strLoadLog.Find("バックアップに自動切替"), 0);
        EXPECT_EQ(bad, ReadFileBytes(OsTenancy(room.m_nCustId)));
        EXPECT_NE(0, access((OsTenancy(room.m_nCustId, true) + ".damaged").c_str(), F_OK));

        // Once the other PC is done, the next load reads the room as usual.
        Put(OsTenancy(room.m_nCustId), CustBytes(*cust));
        building->LoadTenants();
        ASSERT_NE(nullptr, building->m_arrTenants[1]);
        EXPECT_EQ(room.m_strName, building->m_arrTenants[1]->m_strName);
    }
}

// After the start-up refresh a building nobody looks at gives its tenancies back; any use
// of its cache reads them again, as their files hold them now, and the walk that reads
// them sees every room as before.
TEST_F(BuildingTenantsTest, GivenBackTenanciesAreReadAgainOnTheirNextUse) {
    std::unique_ptr<CBuilding> building = MakeBuilding(3);
    PutTenancies(*building);
    building->LoadTenantsAndRepair();
    ASSERT_TRUE(building->ReleaseTenants());
    EXPECT_TRUE(building->m_arrTenants.IsReleased());
    ASSERT_EQ(3, building->m_arrTenants.Raw().GetSize()) << "one slot per room stays";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(nullptr, building->m_arrTenants.Raw()[i]);

    // Another PC changed one of them meanwhile: the next use sees its change.
    std::unique_ptr<CCust> changed = MakeCust(*building->m_arrRooms[1], "新しい入居者");
    Put(OsTenancy(CustId(1)), CustBytes(*changed));
    const CBuilding& walked = *building;
    ASSERT_EQ(3, walked.m_arrTenants.GetSize());
    EXPECT_FALSE(building->m_arrTenants.IsReleased());
    for (int i = 0; i < 3; ++i) {
        const CCust* pCust = walked.m_arrTenants[i];
        ASSERT_NE(nullptr, pCust) << i;
        EXPECT_EQ(CustId(i), pCust->m_nCustId);
        EXPECT_EQ(1, pCust->m_arrBills.GetSize());
        EXPECT_EQ(0u, pCust->m_dwFlags & RECORD_MODIFIED);
    }
    EXPECT_EQ(CString("新しい入居者"), building->m_arrTenants[1]->m_strName);
    EXPECT_TRUE(Shown().empty());

    // Read again, the records stay where they are for the next user of the cache.
    CCust* pFirst = building->m_arrTenants[0];
    building->LoadTenantsAndRepair();
    EXPECT_EQ(pFirst, building->m_arrTenants[0]);
}

// Each kind of use reads the given-back slots first, so a change through the cache or a
// walk by room index never meets an empty slot that was only given back.
TEST_F(BuildingTenantsTest, EveryUseOfAGivenBackCacheReadsItFirst) {
    struct Case {
        const char* what;
        std::function<void(CBuilding&)> use;
    };
    const Case cases[] = {
        {"count", [](CBuilding& b) { EXPECT_EQ(2, b.m_arrTenants.GetSize()); }},
        {"element", [](CBuilding& b) { EXPECT_NE(nullptr, b.m_arrTenants.GetAt(1)); }},
        {"slot", [](CBuilding& b) { EXPECT_NE(nullptr, b.m_arrTenants[0]); }},
        {"sort", [](CBuilding& b) { b.SortRoomsByNumber(); }},
        {"lock", [](CBuilding& b) {
             CCust* pCust = b.LockTenant(1);
             ASSERT_NE(nullptr, pCust);
             b.UnlockTenant(pCust);
         }},
        {"reload", [](CBuilding& b) { EXPECT_EQ(1, b.Reload()); }},
        {"listing load", [](CBuilding& b) { b.LoadTenantsAndRepair(); }},
        {"add", [](CBuilding& b) {
             CCust* pNew = new CCust;
             b.m_arrRooms.Add(new CRoom);
             b.m_arrTenants.Add(pNew);
             EXPECT_EQ(pNew, b.m_arrTenants[2]);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewFolder();
        std::unique_ptr<CBuilding> building = MakeBuilding(2);
        PutTenancies(*building);
        ASSERT_EQ(1, building->SaveToFile());
        building->LoadTenantsAndRepair();
        ASSERT_TRUE(building->ReleaseTenants());
        c.use(*building);
        EXPECT_FALSE(building->m_arrTenants.IsReleased());
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(nullptr, building->m_arrTenants.Raw()[i]) << i;
            EXPECT_EQ(building->m_arrRooms[i]->m_nCustId,
                      building->m_arrTenants.Raw()[i]->m_nCustId);
        }
        EXPECT_TRUE(Shown().empty());
    }
}

// Nothing held or unwritten is given back: a locked tenancy is in an editor's hands, and
// a changed one would lose its change.
TEST_F(BuildingTenantsTest, ABuildingKeepsItsTenanciesWhileOneIsLockedOrChanged) {
    std::unique_ptr<CBuilding> building = MakeBuilding(2);
    PutTenancies(*building);
    ASSERT_EQ(1, building->SaveToFile());
    building->LoadTenantsAndRepair();
    CCust* pFirst = building->m_arrTenants[0];

    CCust* pLocked = building->LockTenant(1);
    ASSERT_NE(nullptr, pLocked);
    EXPECT_FALSE(building->ReleaseTenants());
    building->UnlockTenant(pLocked);

    pFirst->m_dwFlags |= RECORD_MODIFIED;
    EXPECT_FALSE(building->ReleaseTenants());
    EXPECT_EQ(pFirst, building->m_arrTenants.Raw()[0]);
    pFirst->m_dwFlags &= ~static_cast<DWORD>(RECORD_MODIFIED);

    pFirst->m_bReadOnly = TRUE;
    EXPECT_FALSE(building->ReleaseTenants());
    pFirst->m_bReadOnly = FALSE;

    EXPECT_TRUE(building->ReleaseTenants());
    EXPECT_EQ(nullptr, building->m_arrTenants.Raw()[0]);
}

// A file that cannot be read whole when the slot is read again leaves the slot empty and
// says so once; the repair of the listing load is left to the listing load, which writes.
// A building of two rooms reads them one after the other, one of six through a read-ahead
// of its own: the same records and the same one message either way.
TEST_F(BuildingTenantsTest, AGivenBackSlotWhoseFileWentBadStaysEmptyAndIsReportedOnce) {
    enum Trouble { missing, damagedWithCopy, damagedWithoutCopy };
    struct Case {
        const char* what;
        Trouble trouble;
        bool bRecord;      // the slot holds a record after the read
        const char* log;   // part of the one message shown
    };
    const Case cases[] = {
        {"missing", missing, false, "ファイルが見つかりません"},
        {"damaged, copy in BACKUP", damagedWithCopy, true, "バックアップに自動切替"},
        {"damaged, no copy", damagedWithoutCopy, false, "バックアップへの自動切替に失敗"},
    };
    for (const Case& c : cases)
    for (int nRooms : {2, 6}) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(nRooms);
        NewFolder();
        std::unique_ptr<CBuilding> building = MakeBuilding(nRooms);
        PutTenancies(*building);
        building->LoadTenantsAndRepair();
        ASSERT_TRUE(building->ReleaseTenants());
        // Another PC's save meanwhile is what the read shows.
        std::unique_ptr<CCust> changed = MakeCust(*building->m_arrRooms[0], "新しい入居者");
        Put(OsTenancy(CustId(0)), CustBytes(*changed));
        const CRoom& room = *building->m_arrRooms[1];
        std::unique_ptr<CCust> cust = MakeCust(room);
        std::string bad;
        if (c.trouble == missing) {
            ::remove(OsTenancy(room.m_nCustId).c_str());
        } else {
            bad = DamagedBytes(*cust);
            Put(OsTenancy(room.m_nCustId), bad);
            if (c.trouble == damagedWithCopy)
                Put(OsTenancy(room.m_nCustId, true), CustBytes(*cust));
        }

        ASSERT_NE(nullptr, building->m_arrTenants[0]);
        EXPECT_EQ(CString("新しい入居者"), building->m_arrTenants[0]->m_strName);
        EXPECT_EQ(c.bRecord, building->m_arrTenants[1] != nullptr);
        for (int i = 2; i < nRooms; ++i) {
            ASSERT_NE(nullptr, building->m_arrTenants[i]) << i;
            EXPECT_EQ(CustId(i), building->m_arrTenants[i]->m_nCustId);
            EXPECT_EQ(1, building->m_arrTenants[i]->m_arrBills.GetSize());
        }
        ASSERT_EQ(1u, Shown().size());
        EXPECT_GE(Shown()[0].text.Find(c.log), 0) << CStringToUtf8(Shown()[0].text);
        if (c.trouble != missing) {
            EXPECT_EQ(bad, ReadFileBytes(OsTenancy(room.m_nCustId))) << "nothing written";
        }
        EXPECT_EQ(nRooms, building->m_arrRooms.GetSize());
        // Used again, the cache reads nothing more and says nothing more.
        building->m_arrTenants.GetSize();
        EXPECT_EQ(1u, Shown().size());
    }
}

// The listing load of a building that gave its tenancies back reads and repairs them as a
// first load does, with one message per room, not one from each read.
TEST_F(BuildingTenantsTest, AListingLoadAfterAReleaseReportsAMissingFileOnce) {
    std::unique_ptr<CBuilding> building = MakeBuilding(3);
    PutTenancies(*building);
    building->LoadTenantsAndRepair();
    ASSERT_TRUE(building->ReleaseTenants());
    ::remove(OsTenancy(CustId(1)).c_str());
    building->LoadTenantsAndRepair();
    EXPECT_EQ(nullptr, building->m_arrTenants[1]);
    EXPECT_EQ(Path(CustId(1)) + "ファイルが存在しません", building->m_strLoadLog);
    EXPECT_EQ(1u, Shown().size());
}
