/*
 * Tests how CCalcData saves, loads and reloads its rules in CALC.DAT, and how a rule is copied.
 * The fixture gives each store test a fresh folder and a store that works in it. Expected files
 * are built byte by byte with a small writer and compared with what the store wrote, or put on
 * disk for the store to read. Since reloading goes by the file's time, tests that depend on it set
 * that time themselves instead of waiting for the clock. The scripted message box shows whether
 * the store asked the user anything.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/CalcData.h"

namespace {

// The file's bytes as the archive conventions lay them out, written by hand.
class Image {
public:
    Image& Byte(BYTE b) {
        m_s += static_cast<char>(b);
        return *this;
    }
    // Lowest byte first: 17 becomes 11 00 00 00.
    Image& Dword(DWORD d) {
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<BYTE>(d >> (8 * i)));
        return *this;
    }
    // A time takes twelve bytes: a fixed leading dword, then the 64-bit value, lowest byte first.
    // Older files hold a bare dword instead, which the tests write with Dword.
    Image& Time(LONGLONG t) {
        Dword(0x8000000A);
        for (int i = 0; i < 8; ++i)
            Byte(static_cast<BYTE>(static_cast<ULONGLONG>(t) >> (8 * i)));
        return *this;
    }
    Image& String(const CString& s) // short strings: one length byte
    {
        // The length counts bytes, not characters. Keep texts below 255 bytes: the cast would turn
        // a length of 256 into 0.
        Byte(static_cast<BYTE>(s.GetLength()));
        m_s += s.str();
        return *this;
    }
    const std::string& Bytes() const { return m_s; }

private:
    std::string m_s;
};

// Members not passed in keep the defaults of a new rule: version 3, no table, zeros. The rule is
// on the heap because m_arrRules holds pointers.
CCalcRule* NewRule(const char* pszName, const char* pszDescription, const char* pszSource) {
    CCalcRule* pRule = new CCalcRule;
    pRule->m_strFuncName = pszName;
    pRule->m_strDescription = pszDescription;
    pRule->m_strSource = pszSource;
    return pRule;
}

class CalcDataTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = TestSupport::MakeTempSubdir("calc");
        // The same file the store reaches through its folder, as an OS path for the raw reads and
        // writes.
        m_osFile = m_dir + "/CALC.DAT";
        m_store.SetFolder(ProgramPath(m_dir));
    }

    // Another PC's save: its file time is later than anything this store has seen.
    void WriteFileAt(const std::string& bytes, time_t mtime) {
        TestSupport::WriteFileBytes(m_osFile, bytes);
        SetFileTime(mtime);
    }
    void SetFileTime(time_t mtime) {
        // Access and modification time both get whole seconds, so the file's time compares equal
        // to a CTime made from the same number.
        struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(0, utimensat(AT_FDCWD, m_osFile.c_str(), times, 0));
    }

    std::string m_dir;
    std::string m_osFile;
    CCalcData m_store;
};

// The CRLF line ends must reach the file unchanged, since the images compare every byte.
const char kWaterSource[] = "int water(int u)\r\n{\r\n    return u * 100;\r\n}\r\n";

TEST_F(CalcDataTest, SavedFileHoldsTheRulesByteForByte) {
    CCalcRule* pFormula = NewRule("water", "上水道 13mm", kWaterSource);
    // A rule in formula form writes no table, whatever its table holds.
    pFormula->m_arrQuickTable.Add(1);
    pFormula->m_arrQuickTable.Add(2);
    CCalcRule* pTable = NewRule("hayami", "早見表", "");
    // A non-zero value here is what makes the rule write its table.
    pTable->m_dwQuickTable = 1;
    for (DWORD dw : {0u, 150u, 300u})
        pTable->m_arrQuickTable.Add(dw);
    pTable->m_dwServerNo = 17;
    pTable->m_timeAdded = CTime(2025, 6, 1, 9, 0, 0);
    pTable->m_dwPrice = 500;
    m_store.m_arrRules.Add(pFormula);
    m_store.m_arrRules.Add(pTable);

    ASSERT_TRUE(m_store.Save());
    TestSupport::SaveArtifact(m_osFile, "calc");

    Image expected;
    // The file starts with a byte 1 and the number of rules.
    expected.Byte(1).Dword(2);
    expected.Byte(3).String("water").String("上水道 13mm").String(kWaterSource);
    // The first 0 says there is no table, and no entry count follows it, although two entries were
    // added above. Then come server number, time and price.
    expected.Dword(0).Dword(0).Time(0).Dword(0);
    expected.Byte(3).String("hayami").String("早見表").String("");
    // With a table the entry count comes next: 1 for the table, 3 entries, then 0, 150 and 300.
    expected.Dword(1).Dword(3).Dword(0).Dword(150).Dword(300);
    expected.Dword(17).Time(CTime(2025, 6, 1, 9, 0, 0).GetTime()).Dword(500);
    EXPECT_EQ(expected.Bytes(), TestSupport::ReadFileBytes(m_osFile));

    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(m_store.GetFilePath(), status));
    // Save has to remember the time of the file it wrote, or the next ReloadIfChanged would take
    // the store's own save for someone else's.
    EXPECT_EQ(status.m_mtime, m_store.m_timeFile);
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

TEST_F(CalcDataTest, LoadReadsEveryRuleInOrder) {
    m_store.m_arrRules.Add(NewRule("water", "上水道", kWaterSource));
    CCalcRule* pTable = NewRule("water", "同名の二つ目", "");
    // 5 rather than 1, to show that the value itself is kept and not just whether it is zero.
    pTable->m_dwQuickTable = 5;
    // The largest DWORD shows that all 32 bits of an entry survive.
    pTable->m_arrQuickTable.Add(0xFFFFFFFF);
    pTable->m_dwServerNo = 3;
    pTable->m_timeAdded = CTime(2024, 12, 31, 23, 59, 59);
    pTable->m_dwPrice = 1200;
    m_store.m_arrRules.Add(pTable);
    ASSERT_TRUE(m_store.Save());

    // A second store has nothing in memory, so what it holds can only have come from the file.
    CCalcData other;
    other.SetFolder(ProgramPath(m_dir));
    ASSERT_TRUE(other.Load());
    ASSERT_EQ(2, other.m_arrRules.GetSize());
    // Two rules of one name stay in file order, so the first one keeps winning.
    EXPECT_EQ(CString("上水道"), other.m_arrRules[0]->m_strDescription);
    EXPECT_EQ(CString(kWaterSource), other.m_arrRules[0]->m_strSource);
    const CCalcRule* pRead = other.m_arrRules[1];
    EXPECT_EQ(CString("water"), pRead->m_strFuncName);
    EXPECT_EQ(5u, pRead->m_dwQuickTable);
    ASSERT_EQ(1, pRead->m_arrQuickTable.GetSize());
    EXPECT_EQ(0xFFFFFFFFu, pRead->m_arrQuickTable[0]);
    EXPECT_EQ(3u, pRead->m_dwServerNo);
    EXPECT_EQ(CTime(2024, 12, 31, 23, 59, 59), pRead->m_timeAdded);
    EXPECT_EQ(1200u, pRead->m_dwPrice);
    EXPECT_EQ(3, pRead->m_byVersion);
}

TEST_F(CalcDataTest, OlderRuleVersionsAreReadAndWrittenBackAsTheCurrentOne) {
    Image old;
    old.Byte(1).Dword(3);
    // Version 1 ends after the three texts.
    old.Byte(1).String("v1").String("一").String("int v1() { return 1; }");
    // Version 2 adds the table, here two entries of 10 and 20, and ends there. Server number, time
    // and price came with version 3.
    old.Byte(2).String("v2").String("二").String("").Dword(1).Dword(2).Dword(10).Dword(20);
    // A version 3 rule whose time is the bare 32-bit form of older files.
    old.Byte(3).String("v3").String("三").String("").Dword(0).Dword(9).Dword(1700000000).Dword(80);
    WriteFileAt(old.Bytes(), 1750000000);

    ASSERT_TRUE(m_store.Load());
    ASSERT_EQ(3, m_store.m_arrRules.GetSize());
    const CCalcRule* pV1 = m_store.m_arrRules[0];
    // A rule takes the current version as it is read, and members its old form lacks come out as
    // zero or empty.
    EXPECT_EQ(3, pV1->m_byVersion);
    EXPECT_EQ(0u, pV1->m_dwQuickTable);
    EXPECT_EQ(0, pV1->m_arrQuickTable.GetSize());
    EXPECT_EQ(0u, pV1->m_dwServerNo);
    EXPECT_EQ(CTime(0), pV1->m_timeAdded);
    EXPECT_EQ(0u, pV1->m_dwPrice);
    const CCalcRule* pV2 = m_store.m_arrRules[1];
    EXPECT_EQ(1u, pV2->m_dwQuickTable);
    ASSERT_EQ(2, pV2->m_arrQuickTable.GetSize());
    EXPECT_EQ(20u, pV2->m_arrQuickTable[1]);
    const CCalcRule* pV3 = m_store.m_arrRules[2];
    EXPECT_EQ(9u, pV3->m_dwServerNo);
    EXPECT_EQ(CTime(1700000000), pV3->m_timeAdded);
    EXPECT_EQ(80u, pV3->m_dwPrice);
    EXPECT_EQ(CTime(1750000000), m_store.m_timeFile);

    // Written back whole as version 3: the new image is longer, so nothing old remains.
    ASSERT_TRUE(m_store.Save());
    Image current;
    current.Byte(1).Dword(3);
    current.Byte(3).String("v1").String("一").String("int v1() { return 1; }");
    // The first rule gains 24 bytes: table value, server number and price at four each and the
    // time at twelve.
    current.Dword(0).Dword(0).Time(0).Dword(0);
    current.Byte(3).String("v2").String("二").String("").Dword(1).Dword(2).Dword(10).Dword(20);
    // The second rule already had its table and gains only the last three members.
    current.Dword(0).Time(0).Dword(0);
    current.Byte(3)
        .String("v3")
        .String("三")
        .String("")
        .Dword(0)
        .Dword(9)
        .Time(1700000000)
        .Dword(80);
    EXPECT_EQ(current.Bytes(), TestSupport::ReadFileBytes(m_osFile));
}

TEST_F(CalcDataTest, ASaveShorterThanTheFileLeavesNothingOfTheOldBehindIt) {
    // The filler byte appears nowhere the new image would put it at the end, so a leftover tail
    // would show.
    const std::string old(1000, '\xEE');
    TestSupport::WriteFileBytes(m_osFile, old);
    m_store.m_arrRules.Add(NewRule("f", "短い", "int f() { return 1; }"));
    ASSERT_TRUE(m_store.Save());

    Image image;
    image.Byte(1).Dword(1).Byte(3).String("f").String("短い").String("int f() { return 1; }");
    image.Dword(0).Dword(0).Time(0).Dword(0);
    const std::string bytes = TestSupport::ReadFileBytes(m_osFile);
    // Guards the premise: were the new image not shorter, the test would prove nothing about the
    // tail.
    ASSERT_LT(image.Bytes().size(), old.size());
    EXPECT_EQ(image.Bytes(), bytes);

    CCalcData other;
    other.SetFolder(ProgramPath(m_dir));
    ASSERT_TRUE(other.Load());
    ASSERT_EQ(1, other.m_arrRules.GetSize());
    EXPECT_EQ(CString("短い"), other.m_arrRules[0]->m_strDescription);
}

TEST_F(CalcDataTest, ReloadsOnlyAFileNewerThanItsLastReadOrWrite) {
    // No file yet: nothing to load, and callers find no rule.
    EXPECT_FALSE(m_store.ReloadIfChanged());
    EXPECT_EQ(0, m_store.m_arrRules.GetSize());

    Image one;
    one.Byte(1).Dword(1).Byte(3).String("a").String("").String("");
    one.Dword(0).Dword(0).Time(0).Dword(0);
    WriteFileAt(one.Bytes(), 1750000000);
    EXPECT_TRUE(m_store.ReloadIfChanged());
    ASSERT_EQ(1, m_store.m_arrRules.GetSize());
    // The file's time equals the one remembered from the load, so nothing is read.
    EXPECT_FALSE(m_store.ReloadIfChanged());

    // Another PC saves a second rule; the same file time is not taken as a change.
    Image two;
    two.Byte(1).Dword(2).Byte(3).String("a").String("").String("");
    two.Dword(0).Dword(0).Time(0).Dword(0);
    two.Byte(3).String("b").String("").String("").Dword(0).Dword(0).Time(0).Dword(0);
    // The content differs but the time does not, and the store looks only at the time. One second
    // more is enough below.
    WriteFileAt(two.Bytes(), 1750000000);
    EXPECT_FALSE(m_store.ReloadIfChanged());
    EXPECT_EQ(1, m_store.m_arrRules.GetSize());
    SetFileTime(1750000001);
    EXPECT_TRUE(m_store.ReloadIfChanged());
    EXPECT_EQ(2, m_store.m_arrRules.GetSize());

    // This store's own save counts as seen.
    ASSERT_TRUE(m_store.Save());
    EXPECT_FALSE(m_store.ReloadIfChanged());
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

TEST_F(CalcDataTest, DamagedFileKeepsTheRulesInMemoryAndIsTriedAgain) {
    m_store.m_arrRules.Add(NewRule("a", "一", "int a() { return 1; }"));
    m_store.m_arrRules.Add(NewRule("b", "二", "int b() { return 2; }"));
    ASSERT_TRUE(m_store.Save());
    const std::string good = TestSupport::ReadFileBytes(m_osFile);
    // Taken after Save, so it is the time of the good file and the base for the later ones.
    const CTime timeSeen = m_store.m_timeFile;

    Image huge;
    // Claims 4294967295 rules and then ends after one version byte, so the load must fail on the
    // missing data whatever the count says.
    huge.Byte(1).Dword(0xFFFFFFFF).Byte(3);
    // The first case loses three of the four bytes of the last price. Everything before that reads
    // well, so it shows that rules are replaced only after a complete load. The other cases are
    // the false count, a file of one byte and an empty one.
    for (const std::string& damaged :
         {good.substr(0, good.size() - 3), huge.Bytes(), std::string("\x01", 1), std::string()}) {
        // Ten seconds later than the good file, so the store does try to read it.
        WriteFileAt(damaged, timeSeen.GetTime() + 10);
        EXPECT_FALSE(m_store.ReloadIfChanged());
        ASSERT_EQ(2, m_store.m_arrRules.GetSize());
        EXPECT_EQ(CString("二"), m_store.m_arrRules[1]->m_strDescription);
        // The remembered time must not move on a failed load; that is why the file still counts as
        // newer and is tried again at the next use.
        EXPECT_EQ(timeSeen, m_store.m_timeFile);
    }
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());

    // Once the file is whole again the next use reads it.
    WriteFileAt(good, timeSeen.GetTime() + 20);
    EXPECT_TRUE(m_store.ReloadIfChanged());
    EXPECT_EQ(CTime(timeSeen.GetTime() + 20), m_store.m_timeFile);
}

TEST_F(CalcDataTest, FileInUseAsksRetryOrCancel) {
    m_store.m_arrRules.Add(NewRule("a", "一", ""));
    TestSupport::WriteFileBytes(m_osFile, "old");
    CFile holder;
    // A reader that denies nothing to others is still enough to keep Save from opening the file.
    ASSERT_TRUE(holder.Open(m_store.GetFilePath(), CFile::modeRead | CFile::shareDenyNone));

    // The answer is queued before Save, which shows the box from inside the call.
    AfxGetScriptedMessageBox().Answer(IDCANCEL);
    EXPECT_FALSE(m_store.Save());
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    const CScriptedMessageBox::Shown& shown = AfxGetScriptedMessageBox().GetShown()[0];
    // The mask drops the icon and default-button bits and leaves the set of buttons.
    EXPECT_EQ(UINT(MB_RETRYCANCEL), shown.type & MB_TYPEMASK);
    EXPECT_NE(-1, shown.text.Find("使用中")) << shown.text;
    // A cancelled save must leave the file as it was, so it may not be emptied before the store
    // has it to itself.
    EXPECT_EQ("old", TestSupport::ReadFileBytes(m_osFile));

    // Retry after the other PC let go of the file saves it.
    class CReleaseOnRetry : public CMessageBoxHandler {
    public:
        explicit CReleaseOnRetry(CFile& file) : m_file(file) {}
        // Closing the file while the box is up means the retry finds it free. A second box would
        // raise the count above 1.
        int Show(LPCSTR, LPCSTR, UINT) override {
            ++m_nShown;
            m_file.Close();
            return IDRETRY;
        }
        CFile& m_file;
        int m_nShown = 0;
    } handler(holder);
    AfxSetMessageBoxHandler(&handler);
    BOOL bSaved = m_store.Save();
    // The handler is a local object, so it is taken out before the test can end and leave a
    // dangling pointer.
    AfxSetMessageBoxHandler(nullptr);
    EXPECT_TRUE(bSaved);
    EXPECT_EQ(1, handler.m_nShown);
    // File byte 1, one rule, rule version 3. The length is given because the text holds zero
    // bytes.
    EXPECT_EQ(std::string("\x01\x01\x00\x00\x00\x03", 6),
              TestSupport::ReadFileBytes(m_osFile).substr(0, 6));
}

TEST_F(CalcDataTest, MissingFolderIsReportedOnSave) {
    // Only m_dir was created, so the store's folder does not exist.
    m_store.SetFolder(ProgramPath(m_dir + "/no such folder"));
    // Without a cancel the store could go on asking.
    AfxGetScriptedMessageBox().Answer(IDCANCEL);
    EXPECT_FALSE(m_store.Save());
    // Counted before the two reads below, so the one box belongs to Save.
    EXPECT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_FALSE(m_store.Load());
    EXPECT_FALSE(m_store.ReloadIfChanged());
}

TEST(CalcRuleTest, CopyTakesEveryMember) {
    CCalcRule source;
    source.m_strFuncName = "gas";
    source.m_strDescription = "ガス";
    source.m_strSource = "int gas(int u) { return u; }";
    source.m_dwQuickTable = 1;
    source.m_arrQuickTable.Add(7);
    source.m_arrQuickTable.Add(8);
    source.m_dwServerNo = 4;
    source.m_timeAdded = CTime(1000);
    source.m_dwPrice = 300;
    CCalcRule copy;
    // An entry already in the target shows that Copy replaces the table: appending would give
    // three entries, with 99 first.
    copy.m_arrQuickTable.Add(99);
    copy.Copy(source);
    EXPECT_EQ(source.m_strFuncName, copy.m_strFuncName);
    EXPECT_EQ(source.m_strDescription, copy.m_strDescription);
    EXPECT_EQ(source.m_strSource, copy.m_strSource);
    EXPECT_EQ(1u, copy.m_dwQuickTable);
    ASSERT_EQ(2, copy.m_arrQuickTable.GetSize());
    EXPECT_EQ(8u, copy.m_arrQuickTable[1]);
    EXPECT_EQ(4u, copy.m_dwServerNo);
    EXPECT_EQ(CTime(1000), copy.m_timeAdded);
    EXPECT_EQ(300u, copy.m_dwPrice);
    // A new rule: version 3, empty texts and table, zeros.
    CCalcRule fresh;
    EXPECT_EQ(3, fresh.m_byVersion);
    EXPECT_TRUE(fresh.m_strFuncName.IsEmpty() && fresh.m_strSource.IsEmpty());
    EXPECT_EQ(0u, fresh.m_dwQuickTable);
    EXPECT_EQ(0, fresh.m_arrQuickTable.GetSize());
    EXPECT_EQ(CTime(0), fresh.m_timeAdded);
}

} // namespace
