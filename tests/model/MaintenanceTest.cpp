/*
 * Checks how cleaning, complaint and change records of each stored version are read, upgraded and
 * written back, and how the log that holds the three lists behaves. The image builders lay out a
 * record byte by byte for a chosen version; the tests load such an image, inspect the fields, and
 * compare what the record stores with the image of the version it should now have. Cleanings and
 * changes move to their newest version on loading, whereas a complaint's version depends on its
 * content. The keyword search and damaged input are covered as well.
 */
#include <gtest/gtest.h>

#include "model/Maintenance.h"
#include "tests/model/RecordTestUtil.h"

namespace {

// Later versions append their fields after those of the earlier ones, so the conditions build on
// each other: a version 3 image is the common part, the vendor and the invoiced flag.
ArchiveBytes CleaningImage(BYTE nVersion) {
    ArchiveBytes b;
    b.Byte(nVersion).Date(2025, 5, 10).Str("山田").Str("共用廊下").Str("定期清掃");
    if (nVersion >= 2)
        b.Str("美装社");
    if (nVersion >= 3)
        b.Long(1);
    if (nVersion >= 4)
        b.Long(1).Date(2025, 8, 10);
    if (nVersion >= 5)
        b.Str("00000012");
    return b;
}

// A complaint of the given version; spare texts only where they are stored.
ArchiveBytes ClemeImage(BYTE nVersion, const char* mobile, const char* spare = "",
                        const char* demandNo = "00000007") {
    ArchiveBytes b;
    b.Byte(nVersion)
        .Date(2025, 6, 1)
        .Byte(CCleme::stateVendorAsked)
        .Byte(1)
        .Str("メゾン緑")
        .Str("101")
        .Str("鈴木")
        .Str("03-0000-0000")
        .Str("田中")
        .Str("水漏れ")
        .Str("台所の排水が\r\n詰まる")
        .Str("配管詰まり")
        .Str("田中")
        .Str("業者手配")
        .Str("水道屋")
        .Date(2025, 6, 3);
    if (nVersion >= 2)
        b.Str(demandNo);
    // Version 3 brings five texts, the mobile and four spares. The spare value is put in the first
    // and the last of the four, so losing or shifting one of them changes the bytes.
    if (nVersion >= 3)
        b.Str(mobile).Str(spare).Str("").Str("").Str(spare);
    return b;
}

// As with cleanings, each version extends the one before: version 2 adds a date and five texts,
// version 3 the invoice number.
ArchiveBytes ChangeImage(BYTE nVersion) {
    ArchiveBytes b;
    b.Byte(nVersion)
        .Date(2025, 4, 1)
        .Str("給湯器")
        .Str("故障のため")
        .Str("佐々木")
        .Str("ガス屋")
        .Long(1)
        .Date(2035, 4, 1)
        .Long(0);
    if (nVersion >= 2)
        b.Date(2025, 4, 5)
            .Str("メゾン緑")
            .Str("202")
            .Str("高橋")
            .Str("03-9999-0000")
            .Str("受付太郎");
    if (nVersion >= 3)
        b.Str("00000009");
    return b;
}

} // namespace

TEST(CleaningTest, EveryVersionReadsAndIsStoredAsVersion5) {
    for (BYTE nVersion = 1; nVersion <= 5; ++nVersion) {
        SCOPED_TRACE(int(nVersion));
        CCleaning job;
        EXPECT_EQ(0u, Load(job, CleaningImage(nVersion).bytes()));
        EXPECT_EQ(5, job.m_nVersion);
        EXPECT_EQ(CString("定期清掃"), job.m_strDescription);
        EXPECT_EQ(CString(nVersion >= 2 ? "美装社" : ""), job.m_strVendor);
        EXPECT_EQ(nVersion >= 3, job.m_bInvoiced);
        // A date the image does not contain stays unset, which reads as month 0.
        EXPECT_EQ(nVersion >= 4 ? 8 : 0, job.m_dateNext.GetMonth());
        EXPECT_EQ(CString(nVersion >= 5 ? "00000012" : ""), job.m_strDemandNo);
        // Supply the fields an older image lacks, so that whichever version was loaded, the stored
        // bytes should equal one and the same version 5 image.
        job.m_strVendor = "美装社";
        job.m_bInvoiced = job.m_bNextPlanned = 1;
        job.m_dateNext = CDate(2025, 8, 10);
        job.m_strDemandNo = "00000012";
        EXPECT_EQ(CleaningImage(5).bytes(), Store(job));
        // The cuts are made in the image as loaded, not in the upgraded one, because the version
        // byte decides how many fields must follow.
        ExpectEveryCutFails<CCleaning>(CleaningImage(nVersion).bytes());
    }
}

TEST(ClemeTest, VersionFollowsTheTextsOfVersion3) {
    // Each case gives the bytes to load, the version the record should hold afterwards, and the
    // bytes it should store again. A version 1 image has no invoice number, so its rewritten form
    // carries an empty one.
    struct Case {
        const char* name;
        std::string stored;
        BYTE nHeld;
        std::string written;
    } cases[] = {
        {"version 1", ClemeImage(1, "").bytes(), 2, ClemeImage(2, "", "", "").bytes()},
        {"version 2", ClemeImage(2, "").bytes(), 2, ClemeImage(2, "").bytes()},
        {"version 3 with a mobile", ClemeImage(3, "090-1").bytes(), 3,
         ClemeImage(3, "090-1").bytes()},
        // Nothing of version 3 to keep: held and written as version 2.
        {"version 3, all empty", ClemeImage(3, "").bytes(), 2, ClemeImage(2, "").bytes()},
        // The spare texts are kept even without a mobile number.
        {"version 3, spare texts only", ClemeImage(3, "", "予備").bytes(), 3,
         ClemeImage(3, "", "予備").bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCleme job;
        EXPECT_EQ(0u, Load(job, c.stored));
        EXPECT_EQ(c.nHeld, job.m_nVersion);
        EXPECT_EQ(CString("台所の排水が\r\n詰まる"), job.m_strDetail);
        // The completion date is the last field of version 1, so a correct day shows that the
        // fields before it were read at their proper lengths.
        EXPECT_EQ(3, job.m_dateDone.GetDay());
        EXPECT_EQ(ToHex(c.written), ToHex(Store(job)));
        CCleme copy;
        copy = job;
        EXPECT_EQ(Store(job), Store(copy));
        ExpectEveryCutFails<CCleme>(c.stored);
    }
}

TEST(ClemeTest, SettingTheMobileRaisesTheVersion) {
    CCleme job;
    EXPECT_EQ(2, job.m_nVersion);
    Load(job, ClemeImage(2, "").bytes());
    job.m_strMobile = "090-1";
    // Assigning the mobile is a plain member assignment and raises nothing by itself. The record
    // was loaded as version 2; its version is looked at again after storing, when it has become 3.
    EXPECT_EQ(ClemeImage(3, "090-1").bytes(), Store(job));
    EXPECT_EQ(3, job.m_nVersion);
}

TEST(ChangeTest, VersionTwoFieldsFollowTheFirstOnes) {
    for (BYTE nVersion = 1; nVersion <= 3; ++nVersion) {
        SCOPED_TRACE(int(nVersion));
        CChange job;
        EXPECT_EQ(0u, Load(job, ChangeImage(nVersion).bytes()));
        EXPECT_EQ(3, job.m_nVersion);
        EXPECT_EQ(CString("給湯器"), job.m_strItem);
        EXPECT_EQ(2035, job.m_dateNext.GetYear());
        EXPECT_EQ(nVersion >= 2 ? 5 : 0, job.m_dateChanged.GetDay());
        EXPECT_EQ(CString(nVersion >= 2 ? "受付太郎" : ""), job.m_strReceivedBy);
        EXPECT_EQ(CString(nVersion >= 3 ? "00000009" : ""), job.m_strDemandNo);
        // Older images lack fields that are left empty here, so their stored bytes match no
        // prepared image; for them the check is that the first byte has become 3.
        if (nVersion == 3)
            EXPECT_EQ(ChangeImage(3).bytes(), Store(job));
        else
            EXPECT_EQ(3, static_cast<BYTE>(Store(job)[0]));
        ExpectEveryCutFails<CChange>(ChangeImage(nVersion).bytes());
    }
}

TEST(MaintenanceTest, KeywordFilter) {
    CCleme complaint;
    Load(complaint, ClemeImage(3, "090-1").bytes());
    CCleme other;
    Load(other, ClemeImage(2, "").bytes());
    // This takes away the one text containing 排水. The search for both words then fails on this
    // complaint, while 鈴木, the tenant's name, still matches.
    other.m_strDetail = "玄関";
    CChange change;
    Load(change, ChangeImage(3).bytes());
    CCleaning cleaning;
    Load(cleaning, CleaningImage(5).bytes());

    // The full-width space separates keywords just as the ordinary one does. Each keyword may be
    // found in a different field: here the tenant's name and the detail.
    EXPECT_TRUE(complaint.MatchesAllKeywords("鈴木　排水"));
    EXPECT_FALSE(other.MatchesAllKeywords("鈴木　排水"));
    EXPECT_TRUE(other.MatchesAllKeywords("鈴木"));
    for (const char* every : {"", " ", "　"}) {
        EXPECT_TRUE(complaint.MatchesAllKeywords(every)) << every;
        EXPECT_TRUE(change.MatchesAllKeywords(every)) << every;
        EXPECT_TRUE(cleaning.MatchesAllKeywords(every)) << every;
    }
    EXPECT_TRUE(complaint.MatchesAllKeywords("鈴木  ")); // empty keyword and a trailing space
    EXPECT_TRUE(change.MatchesAllKeywords("給湯器 "));
    // A null keyword is found nowhere, while an empty one is found everywhere; that is why stray
    // spaces in a filter hide no job.
    EXPECT_FALSE(complaint.ContainsKeyword(nullptr));
    EXPECT_TRUE(complaint.ContainsKeyword(""));

    // Invoice numbers and mobiles are searched; a change's receiver is not.
    EXPECT_TRUE(complaint.MatchesAllKeywords("00000007"));
    EXPECT_TRUE(complaint.MatchesAllKeywords("090-1"));
    EXPECT_TRUE(cleaning.MatchesAllKeywords("00000012 美装社"));
    EXPECT_TRUE(change.MatchesAllKeywords("00000009"));
    EXPECT_FALSE(change.MatchesAllKeywords("受付太郎"));
    // The same words are found once they stand in the description, so the miss above was due to
    // the field and not to the text.
    change.m_strDescription = "受付太郎から連絡";
    EXPECT_TRUE(change.MatchesAllKeywords("受付太郎"));
}

TEST(MaintenanceTest, ListsRoundTripAndCopyDeep) {
    // The log is a version byte followed by three lists, each led by its count: one cleaning, two
    // complaints of different versions, one change.
    ArchiveBytes b;
    b.Byte(1)
        .Dword(1)
        .Raw(CleaningImage(5).bytes())
        .Dword(2)
        .Raw(ClemeImage(3, "090-1").bytes())
        .Raw(ClemeImage(2, "").bytes())
        .Dword(1)
        .Raw(ChangeImage(3).bytes());
    CMaintenance log;
    // This job must disappear on loading. Were the lists appended to, there would be two cleanings
    // instead of one.
    log.m_arrCleaning.Add(new CCleaning);
    EXPECT_EQ(0u, Load(log, b.bytes()));
    EXPECT_EQ(1, log.m_arrCleaning.GetSize());
    EXPECT_EQ(2, log.m_arrCleme.GetSize());
    EXPECT_EQ(1, log.m_arrChange.GetSize());
    EXPECT_EQ(b.bytes(), Store(log));

    CMaintenance copy;
    copy = log;
    // Emptying the source before the copy is stored shows that the copy has jobs of its own and
    // does not share pointers.
    log.RemoveAll();
    EXPECT_EQ(b.bytes(), Store(copy));

    ArchiveBytes empty;
    empty.Byte(1).Dword(0).Dword(0).Dword(0);
    EXPECT_EQ(empty.bytes(), Store(log));
}

TEST(MaintenanceTest, ADamagedListFailsAndKeepsWholeJobsOnly) {
    // The second complaint's subject claims more bytes than the file holds: the building's
    // loader must hear of it rather than read on from the wrong place.
    std::string second = ClemeImage(2, "").bytes();
    ArchiveBytes b;
    b.Byte(1)
        .Dword(0)
        .Dword(2)
        .Raw(ClemeImage(2, "").bytes())
        .Raw(second.substr(0, 40))
        .StrPrefix(60000)
        .Fill(10, 'x');
    CMaintenance log;
    EXPECT_EQ(CArchiveException::endOfFile, ArchiveFailure([&] { Load(log, b.bytes()); }));
    // The exception leaves the load in the middle of the second complaint. The first had been read
    // whole and stays, the broken one is not added, and the list of changes, which would come
    // after it, is still empty.
    ASSERT_EQ(1, log.m_arrCleme.GetSize());
    EXPECT_EQ(CString("鈴木"), log.m_arrCleme[0]->m_strTenantName);
    EXPECT_EQ(0, log.m_arrChange.GetSize());
}
