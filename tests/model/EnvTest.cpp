/*
 * Tests the agency's settings record CEnv: its versioned binary form, the file it is saved to, and
 * the mail passwords, which are kept out of that file. Fill sets the fields that belong to a
 * version and Image lays the same fields out as bytes by hand, so what Serialize reads and writes
 * can be compared with an independent description of the format. The later tests go through Save,
 * Load and ReloadIfChanged on a file in a temporary folder, which the shared agency object points
 * to. A new field therefore needs its place in both Fill and Image, under the same version.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <sys/time.h>

#include "model/MailPasswords.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/FileFind.h"
#include "platform/io/Profile.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// Gives every field of the groups stored up to version v a value unlike its default.
void Fill(CEnv& e, int v) {
    e.m_strLicenseNo = "東京都知事（３）第12345号";
    e.m_strCompany = "表不動産株式会社";
    e.m_strRepresentative = "代表太郎";
    e.m_strPostCode = "150-0001";
    e.m_strAddress = "東京都渋谷区";
    e.m_strAddress2 = "表ビル";
    e.m_strTel = "03-0000-0001";
    e.m_strFax = "03-0000-0002";
    CLeader* leader = new CLeader;
    leader->m_strName = "主任一";
    e.m_arrLeaders.Add(leader);
    for (const char* bank : {"一銀行", "二銀行"}) {
        CAccount* a = new CAccount;
        a->m_strBankName = bank;
        e.m_arrAccounts.Add(a);
    }
    // Only the second account gets a code, so one list holds both stored forms of an account, with
    // and without that last string.
    e.m_arrAccounts.GetAt(1)->m_strConsignorCode = "777";
    // A negative value shows whether the sign survives storing.
    e.m_nSpare1 = -7;
    e.m_nSpare2 = 8;
    if (v >= 2)
        e.m_strLicenseDate = "平成1年1月8日";
    if (v >= 3)
        e.m_nCustomerNo = 4242;
    if (v >= 4)
        e.m_strWebAddress = "https://omote.example/";
    if (v >= 5) {
        e.m_nYubinCenterCode = 31;
        e.m_nYubinContractKind = 32;
        e.m_bYubinRetransfer = 1;
        e.m_strYubinFile = "Y.TXT";
        // Negative as well, because this field is stored in two bytes, not four.
        e.m_nYubinRetransferDays = -3;
    }
    if (v >= 6)
        e.m_strListingPrefix = "OM-";
    if (v >= 7) {
        e.m_strSupportSmtpServer = "smtp.omote.example";
        e.m_strSupportMailAddress = "info@omote.example";
        e.m_strSupportAccount = "info";
        e.m_strSupportPassword = "s3cret";
        e.m_strListingMailbox = "box@listing.example";
        e.m_bSupportAuth = 1;
        e.m_strSupportPort = "25";
        e.m_dwOptions = 0x80500101u;
        e.m_dwOptions2 = 0x2ABu;
        e.m_nTaxRate = 10;
        e.m_nBillNo = 501;
        e.m_nDemandNo = 601;
        e.m_nDebitOption = 1;
        e.m_nFbMaxRecords = 2000;
        e.m_nFbCodeSet = 3;
        e.m_bFbNamePattern = 1;
        e.m_nArrearsDays = 15;
        e.m_nSpare3 = 33;
        e.m_bAutoLevel = 0;
        e.m_nGammaX10 = 18;
        e.m_nJpegQuality = 75;
        e.m_bImageFlag = 0;
        e.m_bThumbFloorPlan = 1;
        // Each slot gets its own text, so two slots read in the wrong order would show up.
        for (int i = 0; i < 15; ++i)
            e.m_strSpare[i].Format("spare%d", i);
        for (int i = 0; i < 3; ++i)
            e.m_strInvoiceMsg[i].Format("通信欄%d", i);
        e.m_nBuildingDigits = 4;
    }
    if (v >= 8) {
        e.m_dateSpare1 = CDate(2001, 2, 3);
        e.m_dateSpare2 = CDate(2004, 5, 6);
    }
    if (v >= 9)
        for (int i = 0; i < 6; ++i)
            e.m_nReservedWords[i] = 90 + i;
    if (v >= 10) {
        e.m_strListingSmtpServer = "smtp.listing.example";
        e.m_strListingUser = "user@listing.example";
        e.m_strListingAccount = "acct@listing.example";
        e.m_strListingPassword = "l1st";
        e.m_bListingAuth = 0;
        e.m_strListingPort = "465";
    }
    if (v >= 11) {
        e.m_dwReserved11 = 0xDEADBEEF;
        e.m_nSkipBuild = 321;
        e.m_nSpare4 = 44;
        e.m_nSpare5 = 55;
    }
    if (v >= 12) {
        for (int i = 0; i < 4; ++i)
            e.m_strSpare12[i].Format("s12-%d", i);
        e.m_nSpare12 = 1212;
    }
    if (v >= 13) {
        e.m_strSupportMail = "support@omote.example";
        for (int i = 0; i < 3; ++i)
            e.m_strSpare13[i].Format("s13-%d", i);
    }
}

// The stored form of a record, written from the file's layout: the groups that version v
// holds, the password slots empty unless the file is an old one that kept them.
std::string Image(const CEnv& e, BYTE v, bool bPasswords = false) {
    // Each version adds its group behind those of the versions before, so the conditions below
    // only test for "at least". Version 14 passes all of them and thus has the same body as 13
    // under a different first byte.
    ArchiveBytes b;
    b.Byte(v)
        .Str(e.m_strLicenseNo)
        .Str(e.m_strCompany)
        .Str(e.m_strRepresentative)
        .Str(e.m_strPostCode)
        .Str(e.m_strAddress)
        .Str(e.m_strAddress2)
        .Str(e.m_strTel)
        .Str(e.m_strFax);
    // Both lists carry a four-byte count in front, and both belong to version 1, so they are
    // present in the oldest files too.
    b.Dword(static_cast<DWORD>(e.m_arrLeaders.GetSize()));
    for (INT_PTR i = 0; i < e.m_arrLeaders.GetSize(); ++i) {
        const CLeader* l = e.m_arrLeaders.GetAt(i);
        // Each leader begins with a version byte of its own, independent of the record's.
        b.Byte(l->m_nVersion).Str(l->m_strName).Str(l->m_strLicenseNo);
        b.Str(l->m_strText3).Str(l->m_strText4).Str(l->m_strText5);
    }
    b.Dword(static_cast<DWORD>(e.m_arrAccounts.GetSize()));
    for (INT_PTR i = 0; i < e.m_arrAccounts.GetSize(); ++i) {
        const CAccount* a = e.m_arrAccounts.GetAt(i);
        // An account without a consignor code is written as version 2 and ends before that string;
        // with one it is version 3. The strings between are empty because Fill sets only the bank
        // name and the code.
        b.Byte(a->m_strConsignorCode.IsEmpty() ? 2 : 3).Str(a->m_strBankName);
        for (int k = 0; k < 9; ++k)
            b.Str("");
        b.Byte(0).Str("");
        if (!a->m_strConsignorCode.IsEmpty())
            b.Str(a->m_strConsignorCode);
    }
    b.Long(e.m_nSpare1).Long(e.m_nSpare2);
    if (v >= 2)
        b.Str(e.m_strLicenseDate);
    if (v >= 3)
        b.Long(e.m_nCustomerNo);
    if (v >= 4)
        b.Str(e.m_strWebAddress);
    // The widths differ within this group: two single bytes, a four-byte flag, a string and a
    // two-byte number. A wrong width would shift all that follows.
    if (v >= 5)
        b.Byte(e.m_nYubinCenterCode)
            .Byte(e.m_nYubinContractKind)
            .Long(e.m_bYubinRetransfer)
            .Str(e.m_strYubinFile)
            .Short(e.m_nYubinRetransferDays);
    if (v >= 6)
        b.Str(e.m_strListingPrefix);
    if (v >= 7) {
        // The password's slot stays in place as an empty string. Leaving it out would make a
        // reader take the next field for the password.
        b.Str(e.m_strSupportSmtpServer)
            .Str(e.m_strSupportMailAddress)
            .Str(e.m_strSupportAccount)
            .Str(bPasswords ? e.m_strSupportPassword : CString())
            .Long(e.m_bSupportAuth)
            .Str(e.m_strSupportPort);
        b.Dword(e.m_dwOptions)
            .Dword(e.m_dwOptions2)
            .Long(e.m_nTaxRate)
            .Long(e.m_nBillNo)
            .Long(e.m_nDemandNo)
            .Long(e.m_nDebitOption)
            .Long(e.m_nFbMaxRecords)
            .Long(e.m_nFbCodeSet)
            .Long(e.m_bFbNamePattern);
        // The mailbox is set together with the support strings in Fill, but its place in the file
        // is here, behind the numbers.
        b.Str(e.m_strListingMailbox);
        b.Long(e.m_nArrearsDays)
            .Long(e.m_nSpare3)
            .Long(e.m_bAutoLevel)
            .Long(e.m_nGammaX10)
            .Long(e.m_nJpegQuality)
            .Long(e.m_bImageFlag)
            .Long(e.m_bThumbFloorPlan);
        for (const CString& s : e.m_strSpare)
            b.Str(s);
        for (const CString& s : e.m_strInvoiceMsg)
            b.Str(s);
        b.Long(e.m_nBuildingDigits);
    }
    if (v >= 8) {
        const CDate& d1 = e.m_dateSpare1;
        const CDate& d2 = e.m_dateSpare2;
        // A date is stored with its flag as a fourth part, not as year, month and day alone.
        b.Date(d1.m_nYear, d1.m_nMonth, d1.m_nDay, d1.m_bValid);
        b.Date(d2.m_nYear, d2.m_nMonth, d2.m_nDay, d2.m_bValid);
    }
    if (v >= 9)
        for (int n : e.m_nReservedWords)
            b.Long(n);
    if (v >= 10)
        b.Str(e.m_strListingSmtpServer)
            .Str(e.m_strListingUser)
            .Str(e.m_strListingAccount)
            .Str(bPasswords ? e.m_strListingPassword : CString())
            .Long(e.m_bListingAuth)
            .Str(e.m_strListingPort);
    if (v >= 11)
        b.Dword(e.m_dwReserved11).Long(e.m_nSkipBuild).Long(e.m_nSpare4).Long(e.m_nSpare5);
    if (v >= 12) {
        for (const CString& s : e.m_strSpare12)
            b.Str(s);
        b.Long(e.m_nSpare12);
    }
    if (v >= 13) {
        b.Str(e.m_strSupportMail);
        for (const CString& s : e.m_strSpare13)
            b.Str(s);
    }
    return b.bytes();
}

// Takes a non-const record because storing may raise its m_nVersion; tests read that field after
// this call to see which version was written.
std::string Stored(CEnv& e) {
    return StoreImage([&](CArchive& ar) { e.Serialize(ar); });
}

void Load(CEnv& e, const std::string& bytes) {
    EXPECT_EQ(0u, LoadImage(bytes, [&](CArchive& ar) { e.Serialize(ar); }));
}

// Gives each test its own folder and a reset settings record, so a file or value left by one test
// cannot reach another.
class EnvTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        m_dir = TestSupport::MakeTempSubdir("other");
        // Save and Load find the file through this folder setting of the agency; m_file is the
        // same place as the tests see it.
        app.m_strOtherDir = ProgramPath(m_dir);
        m_file = m_dir + "/user.env";
    }
    void TearDown() override { Reset(); }
    void Reset() {
        app.m_env = CEnv();
        // Assigning a record leaves the file time alone, so it has to be reset by hand. Otherwise
        // a stamp from an earlier test would decide whether ReloadIfChanged reads the file.
        app.m_env.m_timeFile = CEnv().m_timeFile;
    }
    void SetFileTime(time_t t) {
        // Sets the access and the modification time alike, in whole seconds.
        struct timeval tv[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(0, utimes(m_file.c_str(), tv));
    }
    std::string Shown() const {
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        return shown.empty() ? "" : std::string(shown.back().text);
    }

    CAgency& app = TestSupport::Agency();
    std::string m_dir;
    std::string m_file;
};

} // namespace

// A new record is written as 11, not as the highest known version, because nothing in it needs the
// later groups yet.
TEST_F(EnvTest, NewRecordIsWrittenAsVersion11) {
    CEnv e;
    EXPECT_EQ(11, e.m_nVersion);
    EXPECT_EQ(CString("　　知事（　）第　　　号"), e.m_strLicenseNo);
    EXPECT_EQ(10, e.m_nTaxRate); // the rate in force: an agency that never sets it bills right
    EXPECT_EQ(CString("587"), e.m_strListingPort);
    // With such an early start value, a file saved today counts as newer than a record that was
    // not loaded yet.
    EXPECT_EQ(CTime(1980, 1, 1, 0, 0, 0).GetTime(), e.m_timeFile.GetTime());
    EXPECT_EQ(ToHex(Image(CEnv(), 11)), ToHex(Stored(e)));
    EXPECT_EQ(11, e.m_nVersion);

    // With the support address set the record needs version 13, and reads back whole.
    e.m_strSupportMail = "support@omote.example";
    std::string image = Stored(e);
    EXPECT_EQ(13, e.m_nVersion);
    CEnv back;
    Load(back, image);
    EXPECT_EQ(13, back.m_nVersion);
    EXPECT_EQ(CString("support@omote.example"), back.m_strSupportMail);
    EXPECT_EQ(ToHex(image), ToHex(Stored(back)));
}

// Loads a file of each version and compares it with a fresh record filled up to the same version.
// This proves two things at once: the groups in the file arrive, and the fields of later versions
// keep their defaults. Version 14 stands for a file with a higher number than the known groups; it
// reads like 13 and keeps its number.
TEST_F(EnvTest, EveryStoredVersionReads) {
    CEnv full;
    Fill(full, 13);
    for (int v = 1; v <= 14; ++v) {
        SCOPED_TRACE(v);
        // A file of that version: only its groups, passwords in clear as they once were.
        CEnv loaded;
        Load(loaded, Image(full, static_cast<BYTE>(v), true));
        EXPECT_EQ(v, loaded.m_nVersion);

        CEnv expected;
        Fill(expected, v);
        // The passwords need a comparison of their own, since storing leaves their slots empty and
        // the images below would match whatever they hold.
        EXPECT_EQ(expected.m_strSupportPassword, loaded.m_strSupportPassword);
        EXPECT_EQ(expected.m_strListingPassword, loaded.m_strListingPassword);
        // Compare every other field through one full image of each.
        loaded.m_nVersion = expected.m_nVersion = 13;
        EXPECT_EQ(ToHex(Stored(expected)), ToHex(Stored(loaded)));
    }
}

// The version written is the highest of three: 8, the version read, and the version needed by the
// content. A file of version 5 with a reserved word set becomes 9, and one of version 9 with only
// a support address added becomes 13. A higher number read from a file, such as 14, is kept and
// not lowered.
TEST_F(EnvTest, WrittenVersionNeverFallsBelow8AndRisesWithContent) {
    struct Case {
        int stored;            // version of the file read
        void (*change)(CEnv&); // what is set in memory afterwards
        int written;
    } cases[] = {
        {1, nullptr, 8},
        {5, nullptr, 8}, // the groups of versions 6 to 8 must reach the next reader
        {7, nullptr, 8},
        {8, nullptr, 8},
        {9, nullptr, 9},
        {9, [](CEnv& e) { e.m_strListingSmtpServer = "smtp"; }, 10},
        {9, [](CEnv& e) { e.m_strSpare12[0] = "x"; }, 12},
        {9, [](CEnv& e) { e.m_strSupportMail = "m@x"; }, 13},
        {5, [](CEnv& e) { e.m_nReservedWords[5] = 1; }, 9},
        {12, nullptr, 12},
        {14, nullptr, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        CEnv source;
        Fill(source, c.stored);
        CEnv e;
        Load(e, Image(source, static_cast<BYTE>(c.stored)));
        if (c.change) {
            // The same change goes into the source record, so its hand-made image is what storing
            // must produce.
            c.change(e);
            c.change(source);
        }
        EXPECT_EQ(ToHex(Image(source, static_cast<BYTE>(c.written))), ToHex(Stored(e)));
        EXPECT_EQ(c.written, e.m_nVersion);
    }

    // A version-5 file written back as version 8 hands its newer groups to the next reader.
    CEnv old;
    Load(old, Image(CEnv(), 5));
    // Both fields belong to the version 7 group, so they would be lost if the record were written
    // back under the number it was read with.
    old.m_nTaxRate = 8;
    old.m_dwOptions = 0x100002;
    CEnv reader;
    Load(reader, Stored(old));
    EXPECT_EQ(8, reader.m_nTaxRate);
    EXPECT_EQ(0x100002u, reader.m_dwOptions);
}

// Loading writes only the fields that the file contains; it does not reset the record first. A
// caller that wants defaults for the rest has to start from a new record.
TEST_F(EnvTest, ReloadInPlaceKeepsGroupsTheFileLacks) {
    CEnv e;
    Fill(e, 13);
    // A version-5 file loads groups 1 to 15; fields of versions 6 to 8 keep their values.
    CEnv file5;
    file5.m_strCompany = "新社名";
    Load(e, Image(file5, 5));
    EXPECT_EQ(CString("新社名"), e.m_strCompany);
    // This group is part of version 5, so the file's default name replaces the one from Fill,
    // whereas the prefix of version 6 below stays.
    EXPECT_EQ(CString("YUBIN.TXT"), e.m_strYubinFile);
    EXPECT_EQ(CString("OM-"), e.m_strListingPrefix);
    EXPECT_EQ(10, e.m_nTaxRate);
    EXPECT_EQ(2001, e.m_dateSpare1.GetYear());
    // The lists belong to the first group: they come from the file.
    EXPECT_EQ(0, e.m_arrLeaders.GetSize());
    EXPECT_EQ(0, e.m_arrAccounts.GetSize());
}

// The target starts with entries of its own to show that assignment replaces the lists and does
// not append: 1 + 1 leaders and 2 + 1 accounts come from the source, none from before.
TEST_F(EnvTest, AssignmentMakesIndependentCopies) {
    CEnv a;
    Fill(a, 13);
    a.m_arrLeaders.Add(new CLeader);
    a.m_arrAccounts.Add(new CAccount);
    a.m_timeFile = CTime(5000);
    CEnv b;
    b.m_arrLeaders.Add(new CLeader);
    b.m_arrAccounts.Add(new CAccount);
    b = a;
    ASSERT_EQ(2, b.m_arrLeaders.GetSize());
    ASSERT_EQ(3, b.m_arrAccounts.GetSize());
    EXPECT_EQ(ToHex(Stored(a)), ToHex(Stored(b)));
    // Checked by itself because the stored images compared above do not contain passwords.
    EXPECT_EQ(CString("s3cret"), b.m_strSupportPassword);
    // The file time tells when this very record was last in step with the file, so it is not
    // copied along.
    EXPECT_NE(5000, b.m_timeFile.GetTime());
    // The lists hold pointers. Copying only those would let a change in one record show in the
    // other, as the next lines rule out.
    EXPECT_NE(a.m_arrAccounts.GetAt(0), b.m_arrAccounts.GetAt(0));
    b.m_arrAccounts.GetAt(0)->m_strBankName = "changed";
    EXPECT_EQ(CString("一銀行"), a.m_arrAccounts.GetAt(0)->m_strBankName);
}

// When the archive throws halfway, the list must hold complete accounts only, and the record must
// still be usable. In the first case the second account breaks off after its bank name and 1
// remains. In the second, the impossible count is refused before any account is read, so 0 remain
// although a whole one follows.
TEST_F(EnvTest, DamagedListsKeepOnlyWholeRecords) {
    struct Case {
        const char* name;
        DWORD accounts;
        bool cutInside;
        INT_PTR kept;
    } cases[] = {
        {"cut inside the second account", 2, true, 1},
        {"a count no file could hold", 0x7FFFFFFF, false, 0},
    };
    for (const Case& c : cases) {
        ArchiveBytes b;
        b.Byte(11);
        for (int i = 0; i < 8; ++i)
            b.Str("");
        b.Dword(0).Dword(c.accounts);
        b.Byte(2);
        // Ten strings, the bank name and nine more, complete the strings of a version 2 account;
        // the byte and the empty string below end it.
        for (int i = 0; i < 10; ++i)
            b.Str("x");
        b.Byte(0).Str("");
        if (c.cutInside)
            b.Byte(2).Str("cut");
        CEnv e;
        bool thrown = false;
        try {
            LoadImage(b.bytes(), [&](CArchive& ar) { e.Serialize(ar); });
        } catch (CArchiveException* ex) {
            // Archive exceptions are thrown as pointers, and the catcher has to release them with
            // Delete.
            ex->Delete();
            thrown = true;
        }
        EXPECT_TRUE(thrown) << c.name;
        ASSERT_EQ(c.kept, e.m_arrAccounts.GetSize()) << c.name;
        for (INT_PTR i = 0; i < e.m_arrAccounts.GetSize(); ++i)
            EXPECT_EQ(CString("x"), e.m_arrAccounts.GetAt(i)->m_strBankName) << c.name;
    }
}

// Follows the settings through a full round: Save writes the file, the passwords go elsewhere, and
// Load in a second record brings both together again.
TEST_F(EnvTest, SaveWritesTheFileWithoutPasswordsAndLoadReadsItBack) {
    CEnv& e = app.m_env;
    Fill(e, 13);
    ASSERT_TRUE(e.Save());
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty()) << Shown();
    std::string bytes = TestSupport::ReadFileBytes(m_file);
    EXPECT_EQ(ToHex(Image(e, 13)), ToHex(bytes));
    // Searching the raw bytes catches a password in any place of the file, not only in its slot.
    EXPECT_EQ(std::string::npos, bytes.find("s3cret"));
    EXPECT_EQ(std::string::npos, bytes.find("l1st"));
    TestSupport::SaveArtifact(m_file, "user-env");

    // The passwords go to no file at all: with no key ring here they last this run, and
    // whoever changed them tells the user so, once.
    struct stat st;
    EXPECT_NE(0, stat(CEnv::GetPasswordFilePath().c_str(), &st));
    EXPECT_FALSE(CMailPasswords::SessionOnlyNote().IsEmpty());
    // Asking for the note uses it up, so the second call comes back empty and the user is not told
    // twice.
    EXPECT_TRUE(CMailPasswords::SessionOnlyNote().IsEmpty());

    // Nothing but the file is left in the folder.
    CFileFind find;
    int n = 0;
    // FindNextFile has to come before the entry is looked at, and it returns FALSE while already
    // standing on the last one. That is why the loop tests the previous answer and still counts
    // the final entry.
    for (BOOL more = find.FindFile(ProgramPath(m_dir + "/*")); more;) {
        more = find.FindNextFile();
        if (!find.IsDots())
            ++n;
    }
    EXPECT_EQ(1, n);

    CEnv loaded;
    ASSERT_TRUE(loaded.Load());
    // The file holds no passwords, so these can only come from what the program keeps for the
    // current run.
    EXPECT_EQ(CString("s3cret"), loaded.m_strSupportPassword);
    EXPECT_EQ(CString("l1st"), loaded.m_strListingPassword);
    EXPECT_EQ(ToHex(bytes), ToHex(Stored(loaded)));
    // Save and Load both take over the file's time; ReloadIfChanged relies on this to recognise an
    // unchanged file.
    EXPECT_EQ(e.m_timeFile.GetTime(), loaded.m_timeFile.GetTime());
}

TEST_F(EnvTest, PasswordsOfAnOldFileMoveToThisPC) {
    CEnv old;
    // Version 10 is the first with a slot for the listing password, so this file can carry both in
    // clear.
    Fill(old, 10);
    TestSupport::WriteFileBytes(m_file, Image(old, 10, true));
    CEnv& e = app.m_env;
    ASSERT_TRUE(e.Load());
    EXPECT_EQ(CString("s3cret"), e.m_strSupportPassword);
    EXPECT_EQ(CString("l1st"), e.m_strListingPassword);
    // Saving once is enough to remove them from the file, since the slots are then written empty.
    ASSERT_TRUE(e.Save());
    EXPECT_EQ(std::string::npos, TestSupport::ReadFileBytes(m_file).find("s3cret"));

    // This PC's own password wins over whatever an earlier version left in the file.
    e.m_strSupportPassword = "newer";
    ASSERT_TRUE(e.Save());
    // Puts the old file back with its old password, so the file and the PC now disagree about it.
    TestSupport::WriteFileBytes(m_file, Image(old, 10, true));
    CEnv again;
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(CString("newer"), again.m_strSupportPassword);
    struct stat st;
    EXPECT_NE(0, stat(CEnv::GetPasswordFilePath().c_str(), &st)) << "no file holds them";
}

TEST_F(EnvTest, APasswordAnOlderVersionLeftBesideTheProfileIsStillUsedWithoutAKeyRing) {
    CEnv& e = app.m_env;
    Fill(e, 13);
    // Saving empty passwords first makes sure that nothing kept from this run can answer in place
    // of the older password file.
    e.m_strSupportPassword.Empty();
    e.m_strListingPassword.Empty();
    ASSERT_TRUE(e.Save());
    const std::string oldFile = CEnv::GetPasswordFilePath();
    // The folder may exist already, so the result is not checked; the write that follows needs it
    // in either case.
    mkdir(oldFile.substr(0, oldFile.rfind('/')).c_str(), 0700);
    TestSupport::WriteFileBytes(oldFile,
                                "[mail]\nSupportPassword=kept\nListingPassword=l1st\n");
    CEnv loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(CString("kept"), loaded.m_strSupportPassword);
    EXPECT_EQ(CString("l1st"), loaded.m_strListingPassword);
    // Taken away it would be lost at the end of the run: it stays until a key ring takes it.
    EXPECT_NE(std::string::npos,
              TestSupport::ReadFileBytes(CEnv::GetPasswordFilePath()).find("kept"));
}

// Load is all or nothing: a file that is missing or breaks off leaves the record in use untouched,
// and it returns FALSE without a message.
TEST_F(EnvTest, LoadFailuresChangeNothing) {
    CEnv& e = app.m_env;
    e.m_strCompany = "before";
    EXPECT_FALSE(e.Load()); // no file yet
    EXPECT_EQ(CString("before"), e.m_strCompany);
    EXPECT_EQ(CTime(1980, 1, 1, 0, 0, 0).GetTime(), e.m_timeFile.GetTime());

    CEnv source;
    Fill(source, 13);
    std::string image = Image(source, 13);
    // Cutting three bytes off the end breaks only the last string. The company and the accounts
    // were read well before that point, yet none of them may reach the record.
    TestSupport::WriteFileBytes(m_file, image.substr(0, image.size() - 3));
    EXPECT_FALSE(e.Load());
    EXPECT_EQ(CString("before"), e.m_strCompany);
    EXPECT_EQ(0, e.m_arrAccounts.GetSize());
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty()) << Shown();
}

// Both failures return FALSE and show the same message. The second one comes late, when the new
// copy is written and only the exchange with the old file fails.
TEST_F(EnvTest, SaveFailuresAreReportedAndKeepTheOldFile) {
    CEnv& e = app.m_env;
    e.m_strCompany = "new";

    // A folder that does not exist.
    app.m_strOtherDir = ProgramPath(m_dir + "/missing");
    EXPECT_FALSE(e.Save());
    EXPECT_EQ("利用者情報の保存に失敗しました", Shown());

    // The new copy cannot replace what is in place: the old stays, no copy is left over.
    app.m_strOtherDir = ProgramPath(m_dir);
    // A folder under the file's name is a simple way to make that exchange fail.
    ASSERT_EQ(0, mkdir(m_file.c_str(), 0700));
    AfxGetScriptedMessageBox().ClearShown();
    EXPECT_FALSE(e.Save());
    EXPECT_EQ("利用者情報の保存に失敗しました", Shown());
    CFileFind find;
    int n = 0;
    for (BOOL more = find.FindFile(ProgramPath(m_dir + "/*")); more;) {
        more = find.FindNextFile();
        if (!find.IsDots())
            ++n;
    }
    // The one entry is the folder made above; a leftover copy would make it two.
    EXPECT_EQ(1, n);
}

// Reloading depends on the file's time being later than the one the record remembers, not on the
// content. So unsaved changes in memory survive until somebody else writes the file.
TEST_F(EnvTest, ReloadIfChangedOnlyForANewerFile) {
    CEnv& e = app.m_env;
    e.ReloadIfChanged(); // no file: nothing happens
    EXPECT_EQ(11, e.m_nVersion);

    e.m_strCompany = "mine";
    ASSERT_TRUE(e.Save());
    e.m_strCompany = "in memory";
    // Save has remembered the time of the file it wrote, so the changed company name is not
    // replaced by the saved one.
    e.ReloadIfChanged(); // our own save is not newer
    EXPECT_EQ(CString("in memory"), e.m_strCompany);

    // Another PC saves later.
    CEnv other;
    other.m_strCompany = "theirs";
    other.m_nTaxRate = 10;
    // Writing the bytes directly leaves the remembered time as it is, just as a save from
    // elsewhere would.
    TestSupport::WriteFileBytes(m_file, Image(other, 11));
    // Both writes may fall within the same second, so the time is moved 5 seconds ahead to make
    // the file clearly newer.
    SetFileTime(static_cast<time_t>(e.m_timeFile.GetTime()) + 5);
    e.ReloadIfChanged();
    EXPECT_EQ(CString("theirs"), e.m_strCompany);
    EXPECT_EQ(10, e.m_nTaxRate);
    EXPECT_EQ(e.m_timeFile.GetTime(), CTime(e.m_timeFile).GetTime());
}
