// Archives that try to get more out of a restore than building and tenancy files: names
// longer than any buffer, entries that unpack far beyond their size, and names of another
// spelling that the program would never read.
#include "tests/app/BackupFixture.h"

#include <sys/resource.h>

namespace {

using namespace BackupTesting;

// Writes an archive of one deflated entry of zeros by hand: nActual bytes behind it, and
// nDeclared in both of its headers. Compressing a gigabyte takes long, so one megabyte of
// zeros is deflated once (ending on a full flush, so that the pieces join) and repeated.
void WriteZeroBomb(const std::string& osPath, const char* name, unsigned long long nActual,
                   unsigned long long nDeclared) {
    const std::string script =
        "import zlib,struct,sys\n"
        "name=sys.argv[2].encode(); actual=int(sys.argv[3]); declared=int(sys.argv[4])\n"
        "mb=bytes(1<<20); c=zlib.compressobj(9,zlib.DEFLATED,-15)\n"
        "piece=c.compress(mb)+c.flush(zlib.Z_FULL_FLUSH)\n"
        "n=actual>>20; data=piece*n+b'\\x03\\x00'\n"
        "crc=0\n"
        "for k in range(n): crc=zlib.crc32(mb,crc)\n"
        "local=struct.pack('<IHHHHHIIIHH',0x04034b50,20,0,8,0,0,crc,len(data),declared,"
        "len(name),0)+name\n"
        "central=struct.pack('<IHHHHHHIIIHHHHHII',0x02014b50,20,20,0,8,0,0,crc,len(data),"
        "declared,len(name),0,0,0,0,0,0)+name\n"
        "end=struct.pack('<IHHHHIIH',0x06054b50,0,0,1,1,len(central),len(local)+len(data),0)\n"
        "open(sys.argv[1],'wb').write(local+data+central+end)\n";
    const std::string osScript = osPath + ".py";
    std::ofstream(osScript) << script;
    ASSERT_EQ(0, Shell("/usr/bin/python3 '" + osScript + "' '" + osPath + "' '" + name + "' " +
                       std::to_string(nActual) + " " + std::to_string(nDeclared)));
}

class HostileArchiveTest : public BackupTest {};

// Names of 1,024 bytes and more once ran past the end of the buffer they were read into
// (the sanitizer stops the test there). They are refused, shown shortened, and nothing is
// written.
TEST_F(HostileArchiveTest, OverlongNamesAreRefusedShortenedWithNothingWritten) {
    const std::string good = OsFile("5E000011.TVL");
    const struct {
        const char* label;
        std::string name;
    } cases[] = {
        {"1,023 bytes", std::string(1019, 'A') + ".TVL"},
        {"1,024 bytes", std::string(1020, 'A') + ".TVL"},
        {"1,025 bytes", std::string(1021, '0') + ".TVL"},
        {"8,000 bytes", std::string(7996, 'B') + ".BLD"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string archive = m_osDrive + "/long" + std::to_string(++n) + ".zip";
        WriteZip(archive, {{"5E000012.TVL", good}, {c.name, good}});
        const std::map<std::string, std::string> before = Snapshot(m_osData);
        Box().ClearShown();
        Restore(archive);
        ASSERT_FALSE(Messages().empty());
        const CString text = Messages().back();
        EXPECT_NE(-1, text.Find("何も戻しませんでした")) << text;
        EXPECT_NE(-1, text.Find(c.name.substr(0, 40).c_str())) << "the name is shown";
        EXPECT_LT(text.GetLength(), 400) << "but not whole";
        EXPECT_EQ(before, Snapshot(m_osData));
    }
    // The single-record restore meets the same entries and finds its own.
    const std::string archive = m_osDrive + "/long-one.zip";
    WriteZip(archive, {{std::string(3000, 'C') + ".TVL", good}, {"5E000011.TVL", good}});
    Restore(archive, "5E000011.TVL");
    EXPECT_EQ(CString("指定したファイルを書庫から戻しました"), Messages().back());
}

// A gigabyte of zeros deflates to one megabyte. Whether its headers tell the truth or
// claim a few kilobytes, it is refused before more than its stated size is written, and
// nothing of it stays in the data folder. Writes past 8 MB fail while the test runs, so an
// entry written whole would end in a write error, not in the size refusal.
TEST_F(HostileArchiveTest, AZipBombIsStoppedAtItsStatedSizeAndLeavesNothing) {
    const unsigned long long kGigabyte = 1ull << 30;
    const struct {
        const char* label;
        unsigned long long nDeclared;
        const char* error; // the first message; NULL: any error but a failed write
    } cases[] = {
        // Refused by its ratio before a byte is written.
        {"honest headers", kGigabyte, "ZIPファイルの解凍でエラー（原因50000)"},
        // Stopped where it runs past what it claims (by the reader or by the size check).
        {"headers that claim 4 KB", 4096, nullptr},
        {"headers that claim 2 MB", 2u << 20, nullptr},
    };
    auto expectError = [](const char* error, const CString& shown) {
        if (error) {
            EXPECT_EQ(CString(error), shown);
        } else {
            EXPECT_EQ(0, shown.Find("ZIPファイルの解凍でエラー（原因")) << shown;
            EXPECT_EQ(-1, shown.Find("原因20000")) << "written until the disk refused";
        }
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string archive = m_osDrive + "/bomb" + std::to_string(++n) + ".zip";
        WriteZeroBomb(archive, "5E000011.TVL", kGigabyte, c.nDeclared);
        struct stat st;
        ASSERT_EQ(0, stat(archive.c_str(), &st));
        EXPECT_LT(st.st_size, 1100 * 1024);
        const std::map<std::string, std::string> before = Snapshot(m_osData);
        Box().ClearShown();
        {
            StoreTest::CWriteLimit limit(8u << 20);
            Restore(archive);
        }
        const std::vector<CString> shown = Messages();
        ASSERT_GE(shown.size(), 2u);
        expectError(c.error, shown[shown.size() - 2]);
        EXPECT_EQ(CString("解凍を中止しました"), shown.back());
        EXPECT_EQ(before, Snapshot(m_osData));

        Box().ClearShown();
        {
            StoreTest::CWriteLimit limit(8u << 20);
            Restore(archive, "5E000011.TVL");
        }
        ASSERT_GE(Messages().size(), 1u);
        ASSERT_GE(Messages().size(), 2u);
        expectError(c.error, Messages()[Messages().size() - 2]);
        EXPECT_EQ(before, Snapshot(m_osData));
    }
}

// Archives of other makes name every record with eight digits ("0000001A.BLD"); the data
// folder knows them without leading zeros. A full restore puts them where the program
// reads them, not beside them.
TEST_F(HostileArchiveTest, EightDigitNamesAreRestoredUnderTheNamesTheProgramReads) {
    MakeBuilding(0x1A, "コーポ一番", "3", {{0x1B, "101", "佐藤花子"}});
    const std::string drive = m_osDrive + "/saved";
    mkdir(drive.c_str(), 0700);
    PutBytes(drive + "/1A.BLD", Bytes(OsFile("1A.BLD")));
    PutBytes(drive + "/1B.TVL", Bytes(OsFile("1B.TVL")));
    PutBytes(drive + "/5E000011.TVL", Bytes(OsFile("5E000011.TVL")));
    const std::string archive = m_osDrive + "/eight.zip";
    WriteZip(archive, {{"0000001A.BLD", drive + "/1A.BLD"},
                       {"0000001b.tvl", drive + "/1B.TVL"},
                       {"5E000011.TVL", drive + "/5E000011.TVL"}});
    // Changed after the archive was made.
    MakeBuilding(0x1A, "改名後", "3", {{0x1B, "101", "入居者変更"}});
    Doc()->ReloadAfterRestore();

    Restore(archive);
    EXPECT_EQ(CString("書庫からデータを全て戻しました。"), Messages().back());
    EXPECT_EQ(Bytes(drive + "/1A.BLD"), Bytes(OsFile("1A.BLD")));
    EXPECT_EQ(Bytes(drive + "/1B.TVL"), Bytes(OsFile("1B.TVL")));
    EXPECT_FALSE(Exists(OsFile("0000001A.BLD")));
    EXPECT_FALSE(Exists(OsFile("0000001b.tvl")));
    int nCorp = 0;
    for (INT_PTR i = 0; i < Doc()->m_buildingStore.m_arrBuildings.GetSize(); ++i) {
        const CBuilding* pBuilding = Building(static_cast<int>(i));
        EXPECT_NE(CString("改名後"), pBuilding->m_res.m_strBuildingName);
        nCorp += pBuilding->m_res.m_strBuildingName == "コーポ一番";
    }
    EXPECT_EQ(1, nCorp) << "the building is shown once";
    EXPECT_EQ(3, Doc()->m_buildingStore.m_arrBuildings.GetSize());

    // Two spellings of one record in one archive: the later entry is the one restored,
    // as extracting them in order would leave it.
    PutBytes(drive + "/other.TVL", Bytes(OsFile("5E000012.TVL")));
    const std::string twice = m_osDrive + "/twice.zip";
    WriteZip(twice, {{"1B.TVL", drive + "/1B.TVL"}, {"0000001B.TVL", drive + "/other.TVL"}});
    Restore(twice);
    EXPECT_EQ(CString("書庫からデータを全て戻しました。"), Messages().back());
    EXPECT_EQ(Bytes(drive + "/other.TVL"), Bytes(OsFile("1B.TVL")));
    EXPECT_FALSE(Exists(OsFile("0000001B.TVL")));
}

// Entries that differ only in case are one data file: the last of them is restored, into
// the file as the data folder spells it, and no second spelling is made.
TEST_F(HostileArchiveTest, NamesDifferingOnlyInCaseRestoreOneFileFromTheLastEntry) {
    MakeBuilding(0x1A, "コーポ一番", "3", {{0x1B, "101", "佐藤花子"}});
    const std::string drive = m_osDrive + "/cases";
    mkdir(drive.c_str(), 0700);
    PutBytes(drive + "/a.TVL", Bytes(OsFile("1B.TVL")));
    PutBytes(drive + "/b.TVL", Bytes(OsFile("5E000011.TVL")));
    PutBytes(drive + "/c.TVL", Bytes(OsFile("5E000012.TVL")));
    const std::string archive = m_osDrive + "/cases.zip";
    WriteZip(archive, {{"1b.tvl", drive + "/a.TVL"},
                       {"1B.TVL", drive + "/b.TVL"},
                       {"5E000011.TVL", drive + "/b.TVL"},
                       {"1b.TVL", drive + "/c.TVL"}});
    // The folder holds the record under another spelling than the one the program writes.
    ASSERT_EQ(0, rename(OsFile("1B.TVL").c_str(), OsFile("1b.tvl").c_str()));

    Restore(archive);
    EXPECT_EQ(CString("書庫からデータを全て戻しました。"), Messages().back());
    EXPECT_EQ(Bytes(drive + "/c.TVL"), Bytes(OsFile("1b.tvl")));
    EXPECT_FALSE(Exists(OsFile("1B.TVL")));
    EXPECT_FALSE(Exists(OsFile("1b.TVL")));
    EXPECT_EQ(Bytes(drive + "/b.TVL"), Bytes(OsFile("5E000011.TVL")));
}

// The archive is read through windows of it kept in memory, not straight from the file. An
// archive cut short after it was opened (a drive pulled, another program writing it) fails
// for the entries the cut reaches and leaves no file of them; an entry before the cut still
// comes out whole, in the file and in the image the restore test-reads.
TEST_F(HostileArchiveTest, AnArchiveCutShortAfterItWasOpenedFailsPastTheCutAndLeavesNoFile) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<std::string> contents;
    unsigned nSeed = 12345;
    for (int k = 0; k < 3; ++k) {
        // Noise does not compress, so each entry spans more than one window.
        std::string noise(300000, '\0');
        for (char& c : noise) {
            nSeed = nSeed * 1103515245u + 12345u;
            c = static_cast<char>(nSeed >> 24);
        }
        const std::string osFile = m_osDrive + "/noise" + std::to_string(k);
        PutBytes(osFile, noise);
        contents.push_back(noise);
        entries.push_back({std::to_string(k + 1) + ".TVL", osFile});
    }
    const std::string archive = m_osDrive + "/cut.zip";
    WriteZip(archive, entries);
    CBackupArchive zip;
    ASSERT_EQ(0u, zip.Open(ProgramPath(archive)));
    ASSERT_EQ(3, zip.GetCount());
    ASSERT_EQ(0, truncate(archive.c_str(), 450000));

    const std::string out = m_osDrive + "/out";
    std::string image;
    EXPECT_EQ(0u, zip.Extract(0, (out + "1").c_str(), &image));
    EXPECT_EQ(contents[0], Bytes(out + "1"));
    EXPECT_EQ(contents[0], image);
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        const std::string osOut = out + std::to_string(i + 1);
        EXPECT_NE(0u, zip.Extract(i, osOut.c_str(), &image));
        EXPECT_FALSE(Exists(osOut));
        EXPECT_TRUE(image.empty());
    }
}

// A large restore writes its staged files on a thread of its own while it unpacks the next
// entries. A file that cannot be written there (the disk full, here a size limit that only
// the last, largest record passes over) stops the restore with the error of a failed write,
// as an entry extracted straight to its file does: nothing is put in place and no staging
// folder stays behind.
TEST_F(HostileArchiveTest, AStagedFileThatCannotBeWrittenStopsALargeRestoreWithNothingChanged) {
    MakeTenancy(0x5E000099, "メゾン青葉", "999", std::string(40000, 'A').c_str());
    const std::string small = m_osDrive + "/small.TVL", large = m_osDrive + "/large.TVL";
    PutBytes(small, Bytes(OsFile("5E000011.TVL")));
    PutBytes(large, Bytes(OsFile("5E000099.TVL")));
    ASSERT_GT(Bytes(large).size(), 4 * Bytes(small).size());
    std::vector<std::pair<std::string, std::string>> entries;
    for (int k = 1; k <= 200; ++k)
        entries.push_back({std::to_string(k) + ".TVL", small});
    entries.push_back({"5E000099.TVL", large});
    const std::string archive = m_osDrive + "/large.zip";
    WriteZip(archive, entries);
    const std::map<std::string, std::string> before = Snapshot(m_osData);

    {
        StoreTest::CWriteLimit limit(2 * Bytes(small).size());
        Restore(archive);
    }
    const std::vector<CString> shown = Messages();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(CString("ZIPファイルの解凍でエラー（原因20000)"), shown[shown.size() - 2]);
    EXPECT_EQ(CString("解凍を中止しました"), shown.back());
    EXPECT_EQ(before, Snapshot(m_osData));

    // Without the limit the same archive is restored whole.
    Restore(archive);
    EXPECT_EQ(CString("書庫からデータを全て戻しました。"), Messages().back());
    EXPECT_EQ(Bytes(large), Bytes(OsFile("5E000099.TVL")));
    EXPECT_EQ(Bytes(small), Bytes(OsFile("200.TVL")));
}

} // namespace
