// The Sorvik app's data file: value escaping, the password's substitution, and the whole file
// of a fixture with hostile texts read back by real JSON readers (python's json.tool, jq, and
// a key-order check through object_pairs_hook) after iconv has made it UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cleme.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "platform/core/Codepage.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "print/SorvikWriter.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Runs a command line through the shell and returns what it printed; *pStatus gets the wait
// status, 0 for success, or -1 when no process could be started. The added 2>&1 comes last, so
// error output goes wherever the command has already sent its standard output.
std::string Shell(const std::string& command, int* pStatus) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) {
        *pStatus = -1;
        return "popen failed";
    }
    char buffer[4096];
    size_t n;
    // Reads up to the end of the output before pclose, so the child can't be cut off while it is
    // still writing.
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    *pStatus = pclose(p);
    return out;
}

TEST(SorvikWriterTest, ValuesAreEscapedWholeCharacterByCharacter) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"青葉 101", "青葉 101"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\DATA", "C:\\\\DATA"},
        {"水漏れ\r\n台所", "水漏れ\\n台所"},
        {"a\tb", "a\\tb"},
        {"\x01\x1f\x7f", "\\u0001\\u001f\x7f"},
        // "表" and "ソ" end in 0x5C: the byte belongs to the character, it escapes nothing.
        {"表ソ\"", "表ソ\\\""},
        {"ｱｲｳ", "ｱｲｳ"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CString(test.out), EscapeJsonValue(test.in)) << test.in;
    // TRUE adds the comma that leads to the next pair. Only the real backslash after "表" is
    // doubled, not the second byte of that character.
    EXPECT_EQ(CString("\"name\":\"表\\\\\","), MakeJsonPair("name", "表\\", TRUE));
    // An empty value still gives its pair, so a reader finds the key in every case.
    EXPECT_EQ(CString("\"tel\":\"\""), MakeJsonPair("tel", "", FALSE));
}

TEST(SorvikWriterTest, ThePasswordGoesThroughTheAlphabetOrNotAtAll) {
    const char* const kPlain = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    EXPECT_TRUE(IsSorvikAlphabet(kSorvikDefaultAlphabet));
    // With the identity alphabet the text stays; with the built-in one each character moves.
    EXPECT_EQ(CString("Pass9z"), EncodeSorvikPassword("Pass9z", kPlain));
    // A character's place in kPlain is its index in the alphabet: digits start at 0, capitals at
    // 10 and small letters at 36, so 'z' is 36 + 25 = 61.
    CString expected;
    for (char c : std::string("0Az"))
        expected += kSorvikDefaultAlphabet[c == '0' ? 0 : c == 'A' ? 10 : 61];
    EXPECT_EQ(expected, EncodeSorvikPassword("0Az", kSorvikDefaultAlphabet));
    // One character outside 0-9, A-Z and a-z empties the whole result instead of being skipped;
    // full-width letters count as outside too.
    for (const char* bad : {"", "pass word", "pass-1", "ｐａｓｓ", "パス", "abc\t"})
        EXPECT_EQ(CString(), EncodeSorvikPassword(bad, kSorvikDefaultAlphabet)) << bad;

    // An alphabet must hold each of the 62 letters and digits once. The refused ones have 61
    // characters, 62 with "y" twice and no "z", 62 with a "-" in place of "z", and none.
    const struct {
        const char* alphabet;
        bool ok;
    } alphabets[] = {
        {kPlain, true},
        {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxy", false},
        {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyy", false},
        {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxy-", false},
        {"", false},
    };
    // Comparing with FALSE turns the BOOL into a bool, so any nonzero answer counts as yes.
    for (const auto& test : alphabets)
        EXPECT_EQ(test.ok, IsSorvikAlphabet(test.alphabet) != FALSE) << test.alphabet;
    // The password is fine here; the alphabet alone makes the result empty.
    EXPECT_EQ(CString(), EncodeSorvikPassword("abc", "short"));
}

CItem* Item(const char* name, int amount) {
    CItem* pItem = new CItem;
    pItem->m_strName = name;
    pItem->m_nAmount = amount;
    return pItem;
}

// A tenancy without the default items new terms start with.
CCust* Tenancy(const char* roomNo) {
    CCust* pCust = new CCust;
    pCust->m_res.m_strRoomNo = roomNo;
    // RemoveAll drops only the pointers, so the items are deleted first. Default items left in
    // place would mix with the charges a test adds and change the rent and parking it expects.
    for (INT_PTR i = 0; i < pCust->m_res.m_arrMonthlyItems.GetSize(); ++i)
        delete pCust->m_res.m_arrMonthlyItems[i];
    pCust->m_res.m_arrMonthlyItems.RemoveAll();
    return pCust;
}

// The state decides whether a complaint is written: 3 is finished and left out, while 0 and 2
// appear. The fixed texts carry a double quote and a backslash, so each complaint that is written
// also tests the escaping.
CCleme* Complaint(BYTE state, const char* subject, const char* detail, const char* process) {
    CCleme* pCleme = new CCleme;
    pCleme->m_nState = state;
    // All complaints share one date, so the order the check script expects cannot come from the
    // dates.
    pCleme->m_dateReceived = CDate(2025, 6, 1);
    pCleme->m_strTenantName = "山田\"ヤマ\"太郎";
    pCleme->m_strRoomNo = "101";
    pCleme->m_strTel = "03-1234-5678";
    pCleme->m_strSubject = subject;
    pCleme->m_strDetail = detail;
    pCleme->m_strSiteState = "床が濡れている\\床下";
    pCleme->m_strProgress = process;
    pCleme->m_strVendor = "ソフト設備";
    return pCleme;
}

// Four buildings: one whole, one without an address, one whose complaints are all finished,
// and last one with a double quote in its address (left out, so the array ends early).
void MakeStore(CBuildingStore& store) {
    CBuilding* pWhole = new CBuilding;
    pWhole->m_res.m_strBuildingName = "メゾン\"表\"";
    pWhole->m_strMgmtNo = "1";
    pWhole->m_res.m_strAddress = "東京都新宿区西新宿1-2-3";
    pWhole->m_res.m_strLongitude = "139.69";
    pWhole->m_res.m_strLatitude = "35.69";
    pWhole->m_owner.m_strName = "表 ソ太郎";
    pWhole->m_owner.m_strReading = "おもて そたろう";
    pWhole->m_owner.m_strTel = "03-0000-0000";
    pWhole->m_owner.m_strMobile = "090-0000-0000";
    CCust* pTenant = Tenancy("101");
    // The stored name has a backslash directly before a quote. Each needs its own escape, or a
    // reader would end the string too early.
    pTenant->m_strName = "山田\\\"表\"";
    pTenant->m_res.m_strPropertyKind = "アパート";
    pTenant->m_res.m_strLayoutType = "1K";
    pTenant->m_res.m_strArea = "25.5";
    // The tab must come back as a tab and the CR LF as a single line feed.
    pTenant->m_res.m_strParkingNote = "1台目\t込み\r\n2台目は別";
    // With parking set and a parking charge of 0, the check expects "込み" in the room's parking
    // field.
    pTenant->m_res.m_bParking = TRUE;
    pTenant->m_strReading = "やまだ";
    pTenant->m_strTel = "03-1111-2222";
    pTenant->m_strMobile = "080-1111-2222";
    pTenant->m_corp.m_strName = "能登商事";
    pTenant->m_corp.m_strTel = "03-3333-4444";
    // Two rent items: the later one is the rent.
    pTenant->m_res.m_arrMonthlyItems.Add(Item("家賃", 50000));
    pTenant->m_res.m_arrMonthlyItems.Add(Item("共益費", 3000));
    // The amount has seven digits so that both separators show: 1,052,000.
    pTenant->m_res.m_arrMonthlyItems.Add(Item("賃料", 1052000));
    pTenant->m_res.m_arrMonthlyItems.Add(Item("駐車場", 0));
    pWhole->m_arrTenants.Add(pTenant);
    pWhole->m_arrTenants.Add(nullptr); // not loaded: no room object
    // No rent and no common fee: both are expected as "0", while the 駐車場代 item gives "8,000" for
    // parking.
    CCust* pBare = Tenancy("103");
    pBare->m_res.m_arrMonthlyItems.Add(Item("駐車場代", 8000));
    pWhole->m_arrTenants.Add(pBare);
    CCust* pEmpty = Tenancy("104"); // no charge items at all
    pWhole->m_arrTenants.Add(pEmpty);
    pWhole->m_maintenance.m_arrCleme.Add(
        Complaint(0, "水漏れ\r\n台所", "床\t濡れ", "業者\x01手配"));
    // The finished complaint stands between two open ones, so leaving it out must not leave a
    // stray comma behind. The script expects the state 2 complaint before the state 0 one,
    // although it is added later.
    pWhole->m_maintenance.m_arrCleme.Add(Complaint(3, "済んだ件", "", ""));
    pWhole->m_maintenance.m_arrCleme.Add(Complaint(2, "新しい件", "ソ\\表", "連絡待ち"));
    store.m_arrBuildings.Add(pWhole);

    CBuilding* pNoAddress = new CBuilding;
    pNoAddress->m_res.m_strBuildingName = "住所なし";
    store.m_arrBuildings.Add(pNoAddress);

    // The building itself is still written, with empty claim and room arrays.
    CBuilding* pDone = new CBuilding;
    pDone->m_res.m_strBuildingName = "けやき荘";
    pDone->m_strMgmtNo = "3";
    pDone->m_res.m_strAddress = "大阪府大阪市北区1-1";
    pDone->m_maintenance.m_arrCleme.Add(Complaint(3, "済", "", ""));
    store.m_arrBuildings.Add(pDone);

    CBuilding* pQuoted = new CBuilding;
    pQuoted->m_res.m_strBuildingName = "引用";
    pQuoted->m_res.m_strAddress = "京都府\"京都市\"";
    store.m_arrBuildings.Add(pQuoted);
}

// Parses the UTF-8 file with every object's keys in order and checks them and the values
// that matter; prints "OK" or what differs.
const char kCheckScript[] = R"PY(
import json, sys
orders = []
def hook(pairs):
    orders.append([k for k, _ in pairs])
    return dict(pairs)
with open(sys.argv[1], encoding='utf-8') as f:
    data = json.load(f, object_pairs_hook=hook)
want = {
    'top': ['manage', 'buildings'],
    'manage': ['password', 'limit'],
    'building': ['name', 'number', 'address', 'longitude', 'latitude', 'owner', 'room', 'claim'],
    'owner': ['name', 'yomi', 'tel', 'cellular'],
    'room': ['number', 'name', 'kind', 'layout', 'area', 'yachin', 'kyoueki', 'parking',
             'parking_desc', 'yomi', 'tel', 'mobile', 'office_name', 'office_tel'],
    'claim': ['date', 'name', 'number', 'tel', 'title', 'comment', 'description', 'process',
              'outsource'],
}
known = {tuple(v) for v in want.values()}
bad = [o for o in orders if tuple(o) not in known]
errors = ['keys out of order: %r' % o for o in bad]
b = data['buildings']
def expect(what, got, value):
    if got != value:
        errors.append('%s: %r != %r' % (what, got, value))
expect('manage', data['manage'], {'password': 'Pw9', 'limit': '2025-07-16'})
expect('buildings', [x['name'] for x in b], ['メゾン"表"', 'けやき荘'])
expect('owner', b[0]['owner']['name'], '表 ソ太郎')
r = b[0]['room']
expect('rooms', [x['number'] for x in r], ['101', '103', '104'])
expect('tenant', r[0]['name'], '山田\\"表"')
expect('rent', (r[0]['yachin'], r[0]['kyoueki'], r[0]['parking']), ('1,052,000', '3,000', '込み'))
expect('parking note', r[0]['parking_desc'], '1台目\t込み\n2台目は別')
expect('office', r[0]['office_name'], '能登商事')
expect('bare', (r[1]['yachin'], r[1]['kyoueki'], r[1]['parking']), ('0', '0', '8,000'))
expect('empty', r[2]['parking'], 'なし')
c = b[0]['claim']
expect('claims', [x['title'] for x in c], ['新しい件', '水漏れ\n台所'])
expect('claim texts', (c[0]['comment'], c[1]['comment'], c[1]['process']),
       ('ソ\\表', '床\t濡れ', '業者\x01手配'))
expect('claim name', c[0]['name'], '山田"ヤマ"太郎')
expect('finished only', b[1]['claim'], [])
expect('no rooms', b[1]['room'], [])
print('\n'.join(errors) if errors else 'OK')
)PY";

TEST(SorvikWriterTest, TheFileOfAFixtureIsJsonThatRealReadersAccept) {
    CBuildingStore store;
    MakeStore(store);
    // Build puts the password in as it is given; EncodeSorvikPassword is a separate step that is
    // not part of this test.
    const std::string text = CSorvikWriter::Build(store, "Pw9", CDate(2025, 7, 16));
    // rfind with position 0 can match only at the start, so this tests how the text begins.
    EXPECT_EQ(0u, text.rfind("{\"manage\":{\"password\":\"Pw9\", \"limit\":\"2025-07-16\"},"
                             "\"buildings\":[{\"name\":",
                             0));
    // One separator between the two buildings written, none after the last.
    EXPECT_EQ(1, static_cast<int>(std::count(text.begin(), text.end(), '\n')));
    EXPECT_NE(std::string::npos, text.find("}]},\r\n{\"name\":\"けやき荘\""));
    // These four characters close the last building's claim array, the building, the buildings
    // array and the whole object.
    EXPECT_EQ("]}]}", text.substr(text.size() - 4));

    const std::string dir = TestSupport::MakeTempSubdir("sorvik");
    const std::string cp932 = dir + "/sorvik.tjx", utf8 = dir + "/sorvik.utf8.json";
    ASSERT_TRUE(CSorvikWriter::WriteFile(ProgramPath(cp932), text));
    // WriteFile must store the bytes as they are, without a byte order mark or changed line ends.
    EXPECT_EQ(text, TestSupport::ReadFileBytes(cp932));
    TestSupport::SaveArtifact(cp932, "sorvik");
    // The script's literals went through the program's code page like every literal here.
    TestSupport::WriteFileBytes(dir + "/check.py", CStringToUtf8(kCheckScript));

    int status = 0;
    // iconv fails on bytes that are not valid CP932, so success also shows that no character was
    // cut in half. It is an ASSERT because all the readers below need the converted file.
    std::string out = Shell("iconv -f CP932 -t UTF-8 '" + cp932 + "' > '" + utf8 + "'", &status);
    ASSERT_EQ(0, status) << out;
    out = Shell("/usr/bin/python3 -m json.tool '" + utf8 + "' > /dev/null", &status);
    EXPECT_EQ(0, status) << out;
    // With -e, jq exits with 0 only when its last result is neither false nor null, so the status
    // carries the answer.
    out = Shell("jq -e '.buildings | length == 2' '" + utf8 + "'", &status);
    EXPECT_EQ(0, status) << out;
    // The output is compared instead of the status: the script lists every difference it finds,
    // and a crash prints a traceback, which is not "OK" either.
    out = Shell("/usr/bin/python3 '" + dir + "/check.py' '" + utf8 + "'", &status);
    EXPECT_EQ("OK\n", out);
}

// A new building has no address and is left out, but the head of the file and the empty array must
// still be complete JSON.
TEST(SorvikWriterTest, AStoreWithoutAnyAddressGivesAnEmptyArray) {
    CBuildingStore store;
    store.m_arrBuildings.Add(new CBuilding);
    EXPECT_EQ("{\"manage\":{\"password\":\"a\", \"limit\":\"2026-01-31\"},\"buildings\":[]}",
              CSorvikWriter::Build(store, "a", CDate(2026, 1, 31)));
}

TEST(SorvikWriterTest, AFileThatCannotBeWrittenLeavesNothingAndTheOldFileWhole) {
    const std::string dir = TestSupport::MakeTempSubdir("sorvik-fail");
    // A folder stands where the file should go: the rename over it fails.
    ASSERT_TRUE(CreateDirectory(ProgramPath(dir + "/taken.tjx")));
    EXPECT_FALSE(CSorvikWriter::WriteFile(ProgramPath(dir + "/taken.tjx"), "{}"));
    // The folder of the target does not exist, and WriteFile must fail instead of creating it.
    EXPECT_FALSE(CSorvikWriter::WriteFile(ProgramPath(dir + "/missing/x.tjx"), "{}"));
    int status = 0;
    // ls -A also lists names that begin with a dot, so a leftover temporary file would show up
    // beside the folder made above.
    EXPECT_EQ("taken.tjx\n", Shell("ls -A '" + dir + "'", &status));
}

} // namespace
