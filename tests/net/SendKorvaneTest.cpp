// The listing feed: which rooms each upload mode sends and how, the message
// text byte for byte and as an XML reader sees it, the listing bits kept with their blocks
// until a mail is accepted (against a local aiosmtpd), and the coordinate query against a
// fake of the maker's server.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "model/RecordFile.h"
#include "model/Room.h"
#include "net/ListingTexts.h"
#include "net/SendKorvane.h"
#include "net/SendProcessKv.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/image/Metafile.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Profile.h"
#include "platform/io/UserPath.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ScreenPump.h"
#include "resources/tavelin/listing_ids.h"
#include "tests/support/ProgramResources.h"
#include "tests/net/MailServers.h"
#include "tests/platform/image/HangingConverter.h"
#include "tests/platform/image/MetafileBytes.h"
#include "tests/platform/net/LocalHttpServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// Short names for the listing bits of CCust, used for the flags a room starts with and for those
// expected afterwards. In the expectations they are joined with RECORD_MODIFIED, which shows that
// a room's record was touched.
const DWORD kListed = CCust::LISTED, kAdd = CCust::ADD, kEdit = CCust::EDIT,
            kRemove = CCust::REMOVE;

// Takes the folder from __FILE__, so read_listing.py and listing_server.py are found beside this
// source whatever the working directory is. The compiler has to be given a path with a slash in
// it: without one, rfind returns npos and the file name itself comes back.
std::string Here() {
    std::string s = __FILE__;
    return s.substr(0, s.rfind('/'));
}

// Returns a new item that the caller puts into one of the item lists of a CRes. The lists hold
// plain pointers, so the item has to stay alive as long as the list uses it.
CItem* Item(const char* name, int amount, BOOL bTax = FALSE) {
    CItem* p = new CItem;
    p->m_strName = name;
    p->m_nAmount = amount;
    p->m_bAddTax = bTax;
    return p;
}

// The terms start with a few comforts ticked; the fixtures name theirs.
void NoEquipment(CRes& res) {
    // The block compared byte for byte expects an empty Equipment element, and the label test
    // expects exactly the labels it ticks itself. Both rest on these six flags being off.
    res.m_bBathtub = res.m_bShower = res.m_bHotWater = res.m_bWasherSpace = FALSE;
    res.m_bHeating = res.m_bCooling = FALSE;
}

// A vacant, listable room of 50,000 yen.
CCust* Room(DWORD nId, DWORD dwFlags = 0) {
    // The room counts as vacant because m_strName stays empty; a test makes it occupied by filling
    // in a name. Flags of 0 mean a room with no listing bit. The caller owns the result until
    // AddBuilding puts it into the store.
    CCust* p = new CCust;
    p->m_nCustId = nId;
    p->m_dwFlags = dwFlags;
    p->m_res.m_strBuildingName = "ケヤキ荘";
    p->m_res.m_strRoomNo = "101";
    p->m_res.m_strPropertyKind = "アパート";
    // Writes into the first item, which a new CCust already has. The rent is read from this
    // position, so an amount of 0 here makes the room no candidate at all.
    p->m_res.m_arrMonthlyItems[0]->m_nAmount = 50000; // 賃貸料; 共益費 0 after it
    NoEquipment(p->m_res);
    return p;
}

// Feeds the input to the script through a file in a fresh temporary folder, redirected to its
// standard input. Error output is joined to the normal output, so a Python traceback lands in the
// returned text, where the assertions print it. If the command cannot be started, the result is
// empty.
std::string RunPython(const std::string& script, const std::string& input) {
    const std::string dir = TestSupport::MakeTempSubdir("py");
    TestSupport::WriteFileBytes(dir + "/in", input);
    const std::string command =
        "/usr/bin/python3 " + Here() + "/" + script + " < " + dir + "/in 2>&1";
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        // Appends exactly the number of bytes read, so a short last chunk is taken whole and zero
        // bytes do not cut the text.
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, n);
        pclose(f);
    }
    return out;
}

// Gives each test its own store, list box and sender, joined by plain pointers. A test adds rooms
// with AddBuilding, selects rows, sets m_nMode and calls PrepareData, which writes the data file
// and notes the flag changes per block. Rooms change only when a block is applied, either directly
// through ApplyBlockChanges or by RunMailing when its mail is accepted.
class SendKorvaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_osOther = TestSupport::MakeTempSubdir("OTHER");
        CAgency& agency = TestSupport::Agency();
        agency.m_strOtherDir = ProgramPath(m_osOther);
        agency.m_strDataDir = ProgramPath(TestSupport::MakeTempSubdir("DATA"));
        // The agency outlives a single test, so the settings are replaced whole before the few
        // needed ones are filled in. Otherwise a tax rate or a mail server set by an earlier test
        // would still be there.
        agency.m_env = CEnv();
        agency.m_env.m_strCompany = "ヴェル不動産";
        agency.m_env.m_nCustomerNo = 4711;
        agency.m_env.m_nTaxRate = 10;
        CSendKorvane::s_bTestUpload = 0;
        // The list needs the multiple selection style, since SetSel selects rows only in such a
        // list box. The window has to exist before any row is added.
        m_list.Create(LBS_MULTIPLESEL | WS_CHILD, CRect(0, 0, 100, 100), nullptr, 1013);
        m_sender.m_pDoc = &m_store;
        m_sender.m_pList = &m_list;
        m_sender.InitDataPath();
    }

    // A building with coordinates (no query) holding the rooms, in that order.
    CBuilding* AddBuilding(std::vector<CCust*> rooms, const char* longitude = "139.7") {
        CBuilding* b = new CBuilding;
        // Numbers the buildings by their place in the store: the first gets 0x100, the second
        // 0x101. The id has to be taken before the building is added, while GetSize is still its
        // index.
        b->m_nBuildingId = 0x100 + static_cast<DWORD>(m_store.m_arrBuildings.GetSize());
        b->m_res.m_strBuildingName = "ケヤキ荘";
        b->m_res.m_strAddress = "東京都港区芝公園４－２－８";
        b->m_res.m_strLatitude = "35.6";
        // An empty longitude is what makes PrepareData ask the server for coordinates. The geocode
        // test passes "" for this, while the default keeps the other tests off the network.
        b->m_res.m_strLongitude = longitude;
        // Each room is entered twice, as a CRoom that carries the id and as the CCust with that
        // same id, at the same index in both arrays. The tests keep their CCust pointers only to
        // check the flags and do not delete them.
        for (CCust* p : rooms) {
            CRoom* room = new CRoom;
            room->m_nCustId = p->m_nCustId;
            b->m_arrRooms.Add(room);
            b->m_arrTenants.Add(p);
        }
        m_store.m_arrBuildings.Add(b);
        return b;
    }
    // Starts from an empty list, so an earlier selection is gone, and adds 20 rows, more than any
    // test here has rooms. A row number counts the listing candidates in store order, so an
    // occupied room takes no row. The row text plays no part.
    void Select(std::initializer_list<int> rows) {
        m_list.ResetContent();
        for (int i = 0; i < 20; ++i)
            m_list.AddString("row");
        for (int r : rows)
            m_list.SetSel(r, TRUE);
    }
    std::string DataFile() const {
        return TestSupport::ReadFileBytes(OsPath(m_sender.m_strDataPath));
    }
    // The blocks of the data file, each without its closing empty line.
    std::vector<std::string> Blocks() const {
        // Cuts at each empty line but keeps the line end of the block's last line. With
        // "A\r\n\r\nB\r\n\r\n" the first separator is at 1, so substr(0, 3) gives "A\r\n" and the
        // search goes on at 5. A last block without its empty line runs to the end of the text,
        // where substr shortens the length by itself.
        const std::string text = DataFile();
        std::vector<std::string> blocks;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find("\r\n\r\n", at);
            if (end == std::string::npos)
                end = text.size();
            blocks.push_back(text.substr(at, end + 2 - at));
            at = end + 4;
        }
        return blocks;
    }
    // "ADD 5", "EDIT 5", "REMOVE 5", "EXTEND 5 6", "CLEAR" ... one word list per block.
    std::vector<std::string> Summary() const {
        // Each RENT element adds its own action word and id, so a block that extends rooms 5 and 6
        // reads "EXTEND 5 EXTEND 6". A clear that shares its block with a first room reads "CLEAR
        // ADD 1".
        std::vector<std::string> out;
        for (const std::string& block : Blocks()) {
            std::string s;
            // The start and end tags differ in case in the message itself, so the search text has
            // to be written the same way.
            if (block.find("<ACTION>Clear Rent</Action>") != std::string::npos)
                s += "CLEAR";
            // The step of one at the end of each turn moves past the element just read; without it
            // find would return the same position forever.
            for (size_t at = 0; (at = block.find("<RENT ID=", at)) != std::string::npos; ++at) {
                // The 9 is the length of "<RENT ID=" and the 8 below that of " ACTION=". In "<RENT
                // ID=42 ACTION=EDIT>" the space is at 11, so the id is the two characters from 9,
                // and the action is the 23 - 11 - 8 = 4 characters from 19.
                const size_t sp = block.find(' ', at + 9);
                const std::string id = block.substr(at + 9, sp - at - 9);
                const std::string action = block.substr(sp + 8, block.find('>', sp) - sp - 8);
                s += (s.empty() ? "" : " ") + action + " " + id;
            }
            out.push_back(s);
        }
        return out;
    }

    std::string m_osOther;
    CBuildingStore m_store;
    CListBox m_list;
    CSendKorvane m_sender;
};

} // namespace

// Each case changes one fresh vacant room and asks whether it may be listed. A name makes the room
// occupied; it is a candidate again if it is being recruited for, or if the contract is confirmed
// and a move-out is set.
TEST(ListingTextsTest, OnlyVacantOrFreeingRoomsWithRentKindAndAdvertisingAreCandidates) {
    struct Case {
        const char* what;
        std::function<void(CCust&)> change;
        bool bCandidate;
    } const cases[] = {
        {"vacant", [](CCust&) {}, true},
        {"no monthly items",
         [](CCust& c) {
             // The array holds plain pointers, so the items are freed before the array is emptied.
             // The case shows that a room without a first item is turned down and the missing rent
             // is not read.
             for (INT_PTR i = 0; i < c.m_res.m_arrMonthlyItems.GetSize(); ++i)
                 delete c.m_res.m_arrMonthlyItems[i];
             c.m_res.m_arrMonthlyItems.RemoveAll();
         },
         false},
        {"first amount 0", [](CCust& c) { c.m_res.m_arrMonthlyItems[0]->m_nAmount = 0; }, false},
        {"no internet advertising", [](CCust& c) { c.m_res.m_bNoInternetAd = TRUE; }, false},
        {"no kind", [](CCust& c) { c.m_res.m_strPropertyKind.Empty(); }, false},
        {"occupied", [](CCust& c) { c.m_strName = "山田太郎"; }, false},
        {"moving out, confirmed",
         [](CCust& c) {
             c.m_strName = c.m_settlement.m_strName = "山田太郎";
             c.m_bContracted = TRUE;
             c.m_nMoveOut = 1;
         },
         true},
        // The forwarding contact is only where the settlement goes: still moving out.
        {"moving out, another name in the settlement",
         [](CCust& c) {
             c.m_strName = "山田太郎";
             c.m_settlement.m_strName = "山田花子";
             c.m_bContracted = TRUE;
             c.m_nMoveOut = 1;
         },
         true},
        {"moving out, contract not confirmed",
         [](CCust& c) {
             // Differs from the confirmed move-out above only in that m_bContracted stays unset,
             // and this alone turns the room down.
             c.m_strName = c.m_settlement.m_strName = "山田太郎";
             c.m_nMoveOut = 1;
         },
         false},
        {"occupied, recruiting",
         [](CCust& c) {
             // Recruiting is enough by itself: neither a confirmed contract nor a move-out is set
             // here.
             c.m_strName = "山田太郎";
             c.m_bRecruiting = TRUE;
         },
         true},
    };
    for (const Case& c : cases) {
        // These rooms are not handed to a store, so the test frees them itself at the end of each
        // turn.
        std::unique_ptr<CCust> room(Room(1));
        c.change(*room);
        EXPECT_EQ(c.bCandidate, IsListingCandidate(*room) != FALSE) << c.what;
    }
}

// Checks the amounts twice on the same room: first as a vacant room, where the entered amounts are
// taken as they are, then as an occupied one with a renewal rent, where the deposit, key money and
// brokerage are worked out anew from the new rent.
TEST(ListingTextsTest, MoneyCountsParkingAndOtherChargesAndRepricesForTheNextTenant) {
    // The expected brokerage further down contains 8 percent tax, so the rate is set here. This
    // test does not use the fixture and would otherwise run with whatever rate was set last.
    TestSupport::Agency().m_env.m_nTaxRate = 8;
    std::unique_ptr<CCust> room(Room(1));
    CRes& res = room->m_res;
    res.m_arrMonthlyItems[1]->m_nAmount = 3000; // 共益費
    res.m_arrMonthlyItems.Add(Item("駐車場代", 5000));
    res.m_arrMonthlyItems.Add(Item("管理費", 150)); // too small to count
    res.m_arrMonthlyItems.Add(Item("町会費", 200)); // exactly 200: left out
    res.m_arrMonthlyItems.Add(Item("ゴミ代", 201));
    // Together with the 201 above this makes the expected other charges of 3201. The 150 and the
    // 200 are left out because an amount has to be over 200 to count, and the parking fee has a
    // field of its own.
    res.m_arrMonthlyItems.Add(Item("清掃費", 3000));
    res.m_arrMoveInItems[0]->m_nAmount = 100000; // 敷金
    res.m_arrMoveInItems[1]->m_nAmount = 50000;  // 礼金
    res.m_arrMoveInItems[2]->m_nAmount = 54000;  // 仲介手数料
    // Comes after the three items a new room already has for deposit, key money and brokerage, so
    // it is counted as another move-in cost.
    res.m_arrMoveInItems.Add(Item("鍵交換", 15000));
    CListingMoney money = ComputeListingMoney(*room);
    EXPECT_EQ(50000, money.nRent);
    EXPECT_EQ(3000, money.nCommon);
    EXPECT_TRUE(money.bParking);
    EXPECT_EQ(5000, money.nParking);
    EXPECT_EQ(3201, money.nOther);
    EXPECT_EQ(54000, money.nBrokerage);
    EXPECT_EQ(100000, money.nDeposit);
    EXPECT_EQ(50000, money.nKeyMoney);
    EXPECT_EQ(15000, money.nMoveInOther);
    res.m_strParkingNote = "屋根付き";
    // The note goes in parentheses behind the amount, which is written with a thousands comma.
    // Without a parking item the text is 無し, as the last check shows.
    EXPECT_EQ(CString("5,000円(屋根付き)"), (ListingParkingText(money, res)));

    // Listed while the tenant moves out: the months of rent stay, the rent is the renewed one.
    room->m_strName = "山田太郎";
    // The name above makes the room occupied, so this renewal rent replaces the 50000. The deposit
    // was 100000 / 50000 = 2 months and becomes 2 x 52000 = 104000, and the key money of one month
    // becomes 52000. The brokerage is one month plus tax: 52000 x 8% = 4160, together 56160.
    res.m_arrRenewalItems.Add(Item("家賃", 52000));
    money = ComputeListingMoney(*room);
    EXPECT_EQ(52000, money.nRent);
    EXPECT_EQ(52000 + 4160, money.nBrokerage);
    EXPECT_EQ(104000, money.nDeposit);
    EXPECT_EQ(52000, money.nKeyMoney);
    EXPECT_EQ(3201, money.nOther); // the renewal list holds no other charge

    CRes bare;
    EXPECT_EQ(CString("無し"), (ListingParkingText(CListingMoney(), bare)));
}

// A building finished six months before the fixed day still counts as new, one finished seven
// months before does not. An empty completion month gives FALSE.
TEST(ListingTextsTest, NewFollowsTheCompletionMonth) {
    // The day is passed in rather than taken from the clock, so the table keeps its meaning
    // however late the test runs.
    CDate today(2025, 6, 16);
    struct Case {
        const char* built;
        const char* expected;
    } const cases[] = {
        {"", "FALSE"},       {"2025/01", "TRUE"},  {"2024/12", "TRUE"}, {"2024/11", "FALSE"},
        {"2026/03", "TRUE"}, {"2025/09", "FALSE"}, {"2025/12", "TRUE"}, {"2020/06", "FALSE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.expected), ListingNewText(c.built, today)) << c.built;
}

// The spaces belong to the labels, and some labels have none after them. That is why 冷房 and 給湯 run
// together, as do 浴槽 and 追焚可, while 暖房 stands apart. The expected strings fix this spacing and the
// order, so a tidier separator would break the test.
TEST(ListingTextsTest, EquipmentAndWishLabelsRunTogetherAsTheServiceReadsThem) {
    CRes res;
    NoEquipment(res);
    res.m_bHeating = res.m_bCooling = res.m_bHotWater = TRUE;
    res.m_bBathtub = res.m_bReheat = TRUE;
    res.m_bCounterKitchen = res.m_bIhCooker = TRUE;
    // Three single bits from three different words of the array. They give the three labels 南向き,
    // 居抜き and ガス衣類乾燥機, which come after the kitchen labels and before 特典付. The free text is put
    // last.
    res.m_arrAttrBits[0] = 0x10;
    res.m_arrAttrBits[10] = 0x40;
    res.m_arrAttrBits[5] = 0x400;
    res.m_bSpecialOffer = TRUE;
    res.m_strOtherEquipment = "床暖房";
    EXPECT_EQ(
        CString("暖房 冷房給湯 浴槽追焚可 カウンターキッチンIHクッキングヒーター 南向き 居抜き "
                "ガス衣類乾燥機 特典付 床暖房"),
        (ListingEquipmentText(res)));

    // The same CRes now gets its wishes, which go into a text of their own. The main conditions
    // are put in parentheses behind the pet label, and the other conditions close the text.
    res.m_nInstruments = 1;
    res.m_nPets = 3;
    res.m_strMainConditions = "小型犬";
    res.m_bStudents = TRUE;
    res.m_nWomenOnly = 1;
    res.m_bMonthly = TRUE;
    res.m_strOtherConditions = "要相談";
    EXPECT_EQ(CString("楽器相談可 ペット相談可(小型犬) 学生希望 女性のみ "
                      "マンスリー（シングルタイプ）１ヶ月～ 要相談"),
              (ListingWishText(res)));
}

// Mode 0 clears the service's list and adds the selected rooms. Mode 1 brings the list in line
// with the selection: new and changed rooms are sent, listed ones that are not selected are
// removed, and unchanged ones are extended. Mode 2 sends only the selected rooms that are new or
// changed. Each case is checked after the preparation and again once its blocks are applied.
TEST_F(SendKorvaneTest, EachModeSendsWhatItsRulesSayAndChangesNoBitBeforeTheMail) {
    // Rooms, in order: new (ADD), changed (EDIT), to remove, still listed, occupied.
    struct Room5 {
        DWORD id;
        DWORD flags;
    } const rooms[] = {
        {1, kAdd}, {2, kListed | kEdit}, {3, kListed | kRemove}, {4, kListed}, {5, 0}};
    // Every room whose flags a block changes also gets this bit. Room 5 has no listing bit and is
    // not sent, so it stays 0 in every case.
    const DWORD M = RECORD_MODIFIED;
    struct Case {
        int nMode;
        std::vector<int> selected; // eligible rows: rooms 1, 2, 3, 4 are rows 0-3
        std::vector<std::string> blocks;
        std::vector<DWORD> after; // flags of rooms 1-5 once every block was applied
    } const cases[] = {
        {0, {}, {"CLEAR"}, {M, M, M, M, 0}},
        // The clear unlists every listed room for good; the rooms sent are listed again.
        {0,
         {0, 3},
         {"CLEAR ADD 1", "ADD 4"},
         {kListed | M, kEdit | M, kRemove | M, kListed | M, 0}},
        {1,
         {0, 1, 3},
         {"ADD 1", "EDIT 2", "REMOVE 3", "EXTEND 4"},
         {kListed | M, kListed | M, M, kListed | M, 0}},
        {1, {0}, {"ADD 1", "REMOVE 2", "REMOVE 3", "REMOVE 4"}, {kListed | M, M, M, M, 0}},
        // Selected rooms only: the removal bit is not looked at, a listed room is not resent.
        {2,
         {0, 1, 2, 3},
         {"ADD 1", "EDIT 2"},
         {kListed | M, kListed | M, kListed | kRemove, kListed, 0}},
        {2, {3}, {}, {kAdd, kListed | kEdit, kListed | kRemove, kListed, 0}},
    };
    // One sender serves all cases in turn, so each PrepareData has to build its blocks and its
    // count from the start and not add to those of the case before.
    for (const Case& c : cases) {
        m_store.RemoveAll();
        std::vector<CCust*> custs;
        for (const Room5& r : rooms)
            custs.push_back(Room(r.id, r.flags));
        // A name without a move-out or recruiting makes the fifth room no candidate. The list
        // therefore has four rows for five rooms.
        custs[4]->m_strName = "山田太郎";
        AddBuilding(custs);
        m_list.ResetContent();
        for (int i = 0; i < 4; ++i)
            m_list.AddString("row");
        for (int r : c.selected)
            m_list.SetSel(r, TRUE);
        // The sender clears the list only once in its life, so the flag is set again for each
        // case. Otherwise the second mode 0 case would come out without its CLEAR.
        m_sender.m_bClearFirst = 1;
        m_sender.m_nMode = c.nMode;
        ASSERT_TRUE(m_sender.PrepareData()) << c.nMode;
        EXPECT_EQ(c.blocks, Summary()) << "mode " << c.nMode;
        const bool bFullClear = c.nMode == 0 && c.selected.empty();
        // The count is one more than the blocks, for the extra step of the progress display. An
        // upload that only clears is the exception: it has one block and a count of 1.
        EXPECT_EQ(static_cast<int>(c.blocks.size()) + (bFullClear ? 0 : 1), m_sender.m_nCount);
        for (size_t i = 0; i < custs.size(); ++i)
            EXPECT_EQ(rooms[i].flags, custs[i]->m_dwFlags) << "prepared only, room " << i + 1;
        // The index is the block's place in the data file. Applying each of them stands for an
        // upload in which every mail was accepted.
        for (size_t b = 0; b < c.blocks.size(); ++b)
            m_sender.ApplyBlockChanges(static_cast<int>(b));
        for (size_t i = 0; i < custs.size(); ++i)
            EXPECT_EQ(c.after[i], custs[i]->m_dwFlags) << "mode " << c.nMode << " room " << i + 1;
    }
}

// The three rooms make three blocks, one room each. Block 1 is not applied, and its room has to
// keep LISTED and EDIT without RECORD_MODIFIED, so that the next upload sends it again. Applying
// block 2 after the gap must still reach the third room, so the changes are kept by index and not
// taken in turn.
TEST_F(SendKorvaneTest, ARefusedBlockLeavesItsRoomsAsTheyWere) {
    std::vector<CCust*> custs = {Room(1, kAdd), Room(2, kListed | kEdit), Room(3, kAdd)};
    AddBuilding(custs);
    Select({0, 1, 2});
    m_sender.m_nMode = 1;
    ASSERT_TRUE(m_sender.PrepareData());
    m_sender.ApplyBlockChanges(0);
    m_sender.ApplyBlockChanges(2); // the second mail was refused
    EXPECT_EQ(kListed | RECORD_MODIFIED, custs[0]->m_dwFlags);
    EXPECT_EQ(kListed | kEdit, custs[1]->m_dwFlags);
    EXPECT_EQ(kListed | RECORD_MODIFIED, custs[2]->m_dwFlags);
}

TEST_F(SendKorvaneTest, ARentBlockIsWrittenExactlyAsTheServiceExpects) {
    // These settings fill the Agent element. What is not set here, such as the fax number, still
    // has to appear as an empty element.
    CAgency& agency = TestSupport::Agency();
    agency.m_env.m_strPostCode = "105-0011";
    agency.m_env.m_strAddress = "東京都港区芝公園１－１";
    agency.m_env.m_strTel = "03-1234-5678";
    agency.m_env.m_strLicenseNo = "東京都知事(1)第12345号";
    agency.m_env.m_strListingPrefix = "VQ";
    // The id is written in decimal, so 0x2A appears as 42. With both bits set the action is EDIT.
    CCust* p = Room(0x2A, kEdit | kListed);
    // The listing prefix set above is put in front, which gives VQ0042 with the leading zeros
    // kept.
    p->m_strMgmtNo = "0042";
    // The tab has to disappear from the comment, and the ampersand and the angle brackets have to
    // come out as entities.
    p->m_res.m_strNote = "角部屋\t&日当たり<良好>";
    p->m_res.m_strLayoutType = "1K";
    // Joined with the building's own floor count of 3, set below, to "2/3" in the Order element.
    p->m_res.m_strFloor = "2";
    p->m_res.m_strArea = "25.5";
    p->m_res.m_strBuilt = "2025/03";
    p->m_res.m_arrMoveInItems[0]->m_nAmount = 50000; // 敷金
    p->m_strVideoUrl = "https://example.jp/v?a=1&b=2";
    CBuilding* b = AddBuilding({p});
    b->m_res.m_strFloor = "3";
    b->m_res.m_strWalkMinutes = "5";
    Select({0});
    m_sender.m_nMode = 2;
    ASSERT_TRUE(m_sender.PrepareData());
    // The first line marks the start of a block and the second becomes the mail's subject. The
    // attributes of RENT carry no quotes, elements without a value are still written, and the
    // empty line at the end closes the block. RegDate and New depend on the day the test
    // environment gives the program.
    const std::string expected = "XML\r\n"
                                 "Tavelin Data\r\n"
                                 "<?xml version=\"1.0\" encoding=\"shift_jis\"?>\r\n"
                                 "<Baibai>\r\n"
                                 " <Agent>\r\n"
                                 "  <Name>ヴェル不動産</Name>\r\n"
                                 "  <ID>4711</ID>\r\n"
                                 "  <PostCode>105-0011</PostCode>\r\n"
                                 "  <Address1>東京都港区芝公園１－１</Address1>\r\n"
                                 "  <Address2></Address2>\r\n"
                                 "  <Telephone>03-1234-5678</Telephone>\r\n"
                                 "  <Fax></Fax>\r\n"
                                 "  <LicenseNumber>東京都知事(1)第12345号</LicenseNumber>\r\n"
                                 "  <WebAddress></WebAddress>\r\n"
                                 " </Agent>\r\n"
                                 " <RENT ID=42 ACTION=EDIT>\r\n"
                                 "  <Flag>0</Flag>\r\n"
                                 "  <Number>VQ0042</Number>\r\n"
                                 "  <Name>ケヤキ荘</Name>\r\n"
                                 "  <Address>東京都港区芝公園４－２－８</Address>\r\n"
                                 "  <Access></Access>\r\n"
                                 "  <BusStop></BusStop>\r\n"
                                 "  <ByWalk>5</ByWalk>\r\n"
                                 "  <LatLng>35.6,139.7</LatLng>\r\n"
                                 "  <Comment>角部屋&amp;日当たり&lt;良好&gt;</Comment>\r\n"
                                 "  <Kind>アパート</Kind>\r\n"
                                 "  <Type>1K</Type>\r\n"
                                 "  <Madori></Madori>\r\n"
                                 "  <Struct></Struct>\r\n"
                                 "  <Order>2/3</Order>\r\n"
                                 "  <Area>25.5</Area>\r\n"
                                 "  <RoomNumber>101</RoomNumber>\r\n"
                                 "  <BuildDate>2025/03</BuildDate>\r\n"
                                 "  <New>TRUE</New>\r\n"
                                 "  <NoDispMap>0</NoDispMap>\r\n"
                                 "  <AvailableDate>即入居可</AvailableDate>\r\n"
                                 "  <Yachin>50,000</Yachin>\r\n"
                                 "  <Kyouekihi>0</Kyouekihi>\r\n"
                                 "  <Parking>無し</Parking>\r\n"
                                 "  <OtherCost>0</OtherCost>\r\n"
                                 "  <Shikikin>50,000</Shikikin>\r\n"
                                 "  <Reikin>0</Reikin>\r\n"
                                 "  <Chukai>0</Chukai>\r\n"
                                 "  <EtcCost>0</EtcCost>\r\n"
                                 "  <Equipment></Equipment>\r\n"
                                 "  <Wish></Wish>\r\n"
                                 "  <SalesPoint></SalesPoint>\r\n"
                                 "  <Shogaku></Shogaku>\r\n"
                                 "  <Chugaku></Chugaku>\r\n"
                                 "  <RegDate>2025/06/16</RegDate>\r\n"
                                 "  <URL>https://example.jp/v?a=1&amp;b=2</URL>\r\n"
                                 "  <EnableOtherSite>1</EnableOtherSite>\r\n"
                                 " </RENT>\r\n"
                                 "</Baibai>\r\n"
                                 "\r\n";
    const std::string file = DataFile();
    TestSupport::SaveArtifact(m_osOther + "/KORVANE.txt", "korvane");
    EXPECT_EQ(CString(expected.c_str()), CString(file.c_str()));
    EXPECT_EQ(2, m_sender.m_nCount);
}

// Two selected rooms in mode 0 make two blocks, and the clear and room 7 share the first. Its note
// holds closing tags and a complete removal of room 9, which exists and is listed. The reader has
// to return the note unchanged as the text of one Comment element.
TEST_F(SendKorvaneTest, AnXmlReaderSeesEveryValueAsTextEvenOneThatLooksLikeMarkup) {
    CCust* p = Room(7, kAdd);
    p->m_res.m_strNote = "</Comment></RENT> <RENT ID=9 ACTION=REMOVE></RENT><Comment>";
    p->m_res.m_strSalesPoint = "駅まで5分 & 南向き";
    CCust* other = Room(9, kListed);
    AddBuilding({p, other});
    Select({0, 1});
    m_sender.m_nMode = 0;
    ASSERT_TRUE(m_sender.PrepareData());
    std::vector<std::string> blocks = Blocks();
    ASSERT_EQ(2u, blocks.size());
    ASSERT_EQ(0u, blocks[0].find("XML\r\n"));
    // Skips the five bytes of the "XML" line, which is no part of the message. The data file is in
    // code page 932, so the text is turned into UTF-8 for the script and its answer is turned
    // back, to be comparable with the literals here.
    const std::string utf8 = Cp932ToUtf8(blocks[0].data() + 5, blocks[0].size() - 5);
    const std::string parsed =
        static_cast<LPCSTR>(Utf8ToCString(RunPython("read_listing.py", utf8)));
    EXPECT_NE(std::string::npos, parsed.find("/Baibai/ACTION=Clear Rent\n")) << parsed;
    EXPECT_NE(std::string::npos, parsed.find("/Baibai/RENT/Comment=</Comment></RENT> <RENT ID=9 "
                                             "ACTION=REMOVE></RENT><Comment>\n"))
        << parsed;
    EXPECT_NE(std::string::npos, parsed.find("/Baibai/RENT/SalesPoint=駅まで5分 & 南向き\n"))
        << parsed;
    // One RENT element only: the note forged none.
    int nRents = 0;
    // Counts the RENT elements by the lines the script prints for them. Room 9 is in the second
    // block, so a second one here could only have come from the note.
    for (size_t at = 0; (at = parsed.find("/Baibai/RENT[", at)) != std::string::npos; ++at)
        ++nRents;
    EXPECT_EQ(1, nRents) << parsed;
}

// The test does not set m_bClearFirst, so a new sender starts out ready to clear. With nothing
// selected, even the room waiting to be added is not sent and loses its ADD bit, since the clear
// leaves no listing bit on any room.
TEST_F(SendKorvaneTest, AFullUploadWithoutSelectionOnlyClearsAndOnlyOnce) {
    std::vector<CCust*> custs = {Room(1, kListed), Room(2, kAdd), Room(3, 0)};
    AddBuilding(custs);
    Select({});
    m_sender.m_nMode = 0;
    ASSERT_TRUE(m_sender.PrepareData());
    std::vector<std::string> blocks = Blocks();
    ASSERT_EQ(1u, blocks.size());
    EXPECT_NE(std::string::npos,
              blocks[0].find(" </Agent>\r\n <ACTION>Clear Rent</Action>\r\n</Baibai>\r\n"));
    EXPECT_EQ(2u, m_sender.BlockChanges(0).size()); // only the rooms with a bit
    // Only now do the bits go: rooms 1 and 2 keep nothing but RECORD_MODIFIED, and room 3, which
    // had no bit, is not marked as modified.
    m_sender.ApplyBlockChanges(0);
    EXPECT_EQ(RECORD_MODIFIED, custs[0]->m_dwFlags);
    EXPECT_EQ(RECORD_MODIFIED, custs[1]->m_dwFlags);
    EXPECT_EQ(0u, custs[2]->m_dwFlags);
    // The sender clears the service's list once in its life.
    ASSERT_TRUE(m_sender.PrepareData());
    EXPECT_EQ(std::string::npos, Blocks()[0].find("Clear Rent"));
}

TEST_F(SendKorvaneTest, ADataFileThatCannotBeCreatedSaysSoAndChangesNothing) {
    std::vector<CCust*> custs = {Room(1, kAdd)};
    AddBuilding(custs);
    Select({0});
    // The folder "missing" is not created, so opening the file fails. The path has to be replaced
    // after SetUp, where InitDataPath sets it.
    m_sender.m_strDataPath = ProgramPath(m_osOther + "/missing/KORVANE.txt");
    m_sender.m_nMode = 2;
    EXPECT_FALSE(m_sender.PrepareData());
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(CString("サーバーへの送信ファイルが作成できません"),
              (AfxGetScriptedMessageBox().GetShown()[0].text));
    EXPECT_EQ(kAdd, custs[0]->m_dwFlags);
}

// The coordinate query against the fake of the maker's server.
class SendKorvaneGeocodeTest : public SendKorvaneTest {
protected:
    // The base set-up comes first, because it builds the sender and the agency. The profile is
    // written last, since the port is known only once the server runs. The address in the profile
    // leads the coordinate query to the local server.
    void SetUp() override {
        SendKorvaneTest::SetUp();
        m_osServer = TestSupport::MakeTempSubdir("maker");
        m_server.reset(new CLocalHttpServer(m_osServer, Here() + "/listing_server.py"));
        const std::string path = CProfile::PathFor("VOR", "Tavelin");
        mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
        CProfile profile(path);
        profile.WriteString("Server", "AllowLocalHttp", "1");
        profile.WriteString("Server", "WebServer",
                            ("http://127.0.0.1:" + std::to_string(m_server->Port())).c_str());
        // A short limit, so that the stalled answer does not hold up the test. TearDown puts the
        // usual 30 back, as the value is static and shared by all senders.
        CSendKorvane::s_nGeocodeTimeout = 2;
    }
    void TearDown() override {
        CSendKorvane::s_nGeocodeTimeout = 30;
        // A null key removes the whole section, as the Windows profile functions do, so that no
        // later test is sent to a server that has ended.
        CProfile(CProfile::PathFor("VOR", "Tavelin")).WriteString("Server", nullptr, nullptr);
    }
    std::string m_osServer;
    std::unique_ptr<CLocalHttpServer> m_server;
};

// Whatever the server does, PrepareData succeeds and the room is sent; only the LatLng element and
// the building's modified bit depend on the answer. A single number is taken as the longitude with
// an empty latitude, which gives ",139.745". A 0, a text, an error status and a stall leave the
// element out.
TEST_F(SendKorvaneGeocodeTest, AnswerErrorAndStallOnlyDecideWhetherCoordinatesAreSent) {
    struct Case {
        const char* server;
        const char* latLng; // "" when the element is left out
        bool bModified;
    } const cases[] = {
        {"reply 35.658,139.745", "35.658,139.745", true},
        {"reply 139.745", ",139.745", true},
        {"reply 0", "", false},
        {"reply 住所が見つかりません", "", false},
        {"status 500", "", false},
        {"stall", "", false},
    };
    for (const Case& c : cases) {
        // The server was started once for all cases and takes its behaviour from this file, so the
        // file has to be written before PrepareData sends the query.
        TestSupport::WriteFileBytes(m_osServer + "/latlng", c.server);
        m_store.RemoveAll();
        CBuilding* b = AddBuilding({Room(0x31, kAdd)}, "");
        // The sender keeps its log from case to case. Emptying it makes entry 1 the query line of
        // this case; entry 0 is the line that announces the preparation.
        m_sender.m_arrLog.RemoveAll();
        Select({0});
        m_sender.m_nMode = 2;
        ASSERT_TRUE(m_sender.PrepareData()) << c.server;
        const std::string block = Blocks().at(0);
        if (*c.latLng)
            EXPECT_NE(std::string::npos,
                      block.find(std::string("  <LatLng>") + c.latLng + "</LatLng>\r\n"))
                << c.server;
        else
            EXPECT_EQ(std::string::npos, block.find("LatLng")) << c.server;
        EXPECT_EQ(c.bModified, (b->m_dwFlags & RECORD_MODIFIED) != 0) << c.server;
        ASSERT_GE(m_sender.m_arrLog.GetSize(), 2) << c.server;
        EXPECT_EQ(CString("ケヤキ荘の緯度経度をサーバーに問い合わせます"), (m_sender.m_arrLog[1]));
    }
    // The server has logged the form fields of the queries: 4711 is the customer number from the
    // set-up, and 49 is the room id 0x31 in decimal.
    const std::string requests = TestSupport::ReadFileBytes(m_osServer + "/requests.log");
    EXPECT_NE(std::string::npos, requests.find("name=\"A\"\r\n\r\n4711\r\n")) << requests;
    EXPECT_NE(std::string::npos, requests.find("name=\"C\"\r\n\r\n49\r\n")) << requests;
}

namespace {

// A 2 x 2 picture in 24-bit BMP: not sent as it is, so it is converted to a JPEG.
std::string TinyBmp() {
    // The pixels start at 54, after the 14-byte file header and the 40-byte info header. They take
    // 16 bytes, so the file size written is 70. The helpers write the low byte first, as the
    // format asks.
    std::string b = "BM";
    auto le32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto le16 = [&b](uint16_t v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
    };
    le32(54 + 16);
    le32(0);
    le32(54);
    le32(40);
    le32(2);
    le32(2);
    le16(1);
    le16(24);
    le32(0);
    le32(16);
    le32(2835);
    le32(2835);
    le32(0);
    le32(0);
    // Two pixels of three bytes make 6, and BMP rows are filled up to a multiple of four, so each
    // row takes 8. The length is given because the row ends in zero bytes, where a plain string
    // literal would stop.
    for (int row = 0; row < 2; ++row)
        b += std::string("\x20\x40\xC0\xFF\xFF\xFF\x00\x00", 8);
    return b;
}

// The upload's mailing against a local aiosmtpd that refuses the mails it is told to.
class SendKorvaneMailTest : public SendKorvaneTest {
protected:
    // Takes the numbers of the mails to refuse, counted from 1, and passes them to the script
    // behind the folder for the received mails. The port goes into the settings after the start,
    // when it is known. A test that needs other mail settings has to change them after this call,
    // which would overwrite them.
    void StartServer(std::vector<std::string> refused) {
        m_osMail = TestSupport::MakeTempSubdir("smtpd");
        refused.insert(refused.begin(), m_osMail);
        ASSERT_TRUE(m_mailServer.Start("listing_mail_server.py", refused));
        CEnv& env = TestSupport::Agency().m_env;
        env.m_strListingSmtpServer = "127.0.0.1";
        env.m_strListingUser = "kv4711@example.jp";
        env.m_strListingMailbox = "listing@example.jp";
        env.m_strListingPort.Format("%u", m_mailServer.Port());
        env.m_bListingAuth = 0; // a server that asks no login
        CSendKorvane::s_nSmtpTimeoutMs = 10000;
    }
    void TearDown() override { CSendKorvane::s_nSmtpTimeoutMs = 0; }
    // Reads the mail by its number at the server. A refused mail uses up its number too: with mail
    // 2 refused, the next one is 3. In a mail with a picture part0 is the multipart container and
    // part1 the text; in one without, part0 is the text itself.
    std::map<std::string, std::string> Mail(int n) {
        return MailTest::ReadMail(m_osMail + "/" + std::to_string(n) + ".eml");
    }
    MailTest::ServerProcess m_mailServer;
    std::string m_osMail;
};

} // namespace

TEST_F(SendKorvaneMailTest, ARefusedMailLeavesItsRoomAsItWasAndTheOthersAreApplied) {
    StartServer({"2"});
    const std::string osPictures = TestSupport::MakeTempSubdir("pictures");
    TestSupport::WriteFileBytes(osPictures + "/plan.bmp", TinyBmp());
    std::vector<CCust*> custs = {Room(1, kAdd), Room(2, kListed | kEdit), Room(3, kAdd)};
    custs[0]->m_res.m_strFloorPlanFile = ProgramPath(osPictures + "/plan.bmp");
    // A number other than the default 101, so that the failure summary checked below can be seen
    // to name this room and not one of its neighbours.
    custs[1]->m_res.m_strRoomNo = "102";
    AddBuilding(custs);
    Select({0, 1, 2});
    m_sender.m_nMode = 1;
    ASSERT_TRUE(m_sender.PrepareData());
    ASSERT_EQ(4, m_sender.m_nCount); // three blocks and the one the progress adds
    // The picture's line names it as this system does.
    const std::string data = DataFile();
    const size_t nAttach = data.find("ATTACHEMENT\r\n");
    ASSERT_NE(std::string::npos, nAttach);
    // "ATTACHEMENT" and its line end are 13 characters, so this is the first one of the picture's
    // path. A slash there shows an absolute path of this system, and the next check allows no
    // backslash anywhere in the file.
    EXPECT_EQ('/', data[nAttach + 13]) << data;
    EXPECT_EQ(std::string::npos, data.find('\\')) << data;
    m_sender.RunMailing();
    // The refused mail counts as sent as well as failed, so 2 accepted and 1 failed make 3 sent.
    // The run goes on after a refusal and still ends as done.
    EXPECT_EQ(2, m_sender.m_nAccepted);
    EXPECT_EQ(1, m_sender.m_nFailed);
    EXPECT_EQ(3, m_sender.m_nSent);
    EXPECT_EQ(1, m_sender.m_bDone);
    EXPECT_EQ(kListed | RECORD_MODIFIED, custs[0]->m_dwFlags);
    EXPECT_EQ(kListed | kEdit, custs[1]->m_dwFlags);
    EXPECT_EQ(kListed | RECORD_MODIFIED, custs[2]->m_dwFlags);
    // The refusal is in the log, not in a box of its own.
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
    bool bLogged = false;
    for (INT_PTR i = 0; i < m_sender.m_arrLog.GetSize(); ++i)
        bLogged |= m_sender.m_arrLog[i].Find("送信できません。(") == 0;
    EXPECT_TRUE(bLogged);
    // The summary names the room and the server's reason, once.
    ASSERT_EQ(1, m_sender.m_arrFailures.GetSize());
    EXPECT_EQ(0, m_sender.m_arrFailures[0].Find("ケヤキ荘 102：送信できません。("))
        << m_sender.m_arrFailures[0];
    EXPECT_NE(-1, m_sender.m_arrFailures[0].Find("554 5.7.1 Message refused"))
        << m_sender.m_arrFailures[0];

    // The first mail: the subject line, the Shift_JIS message and the converted floor plan.
    auto first = Mail(1);
    EXPECT_EQ("Tavelin Data", first["subject"]);
    EXPECT_EQ("kv4711@example.jp", first["from"]);
    EXPECT_EQ("listing@example.jp", first["to"]);
    EXPECT_EQ("multipart/mixed", first["part0.type"]);
    EXPECT_EQ("text/plain", first["part1.type"]);
    EXPECT_EQ("shift-jis", first["part1.charset"]);
    EXPECT_NE(std::string::npos, first["part1.text"].find("<RENT ID=1 ACTION=ADD>"))
        << first["part1.text"];
    EXPECT_EQ(0u, first["part2.filename"].find("TAVE04"));
    EXPECT_EQ("0", first["defects"]);
    auto third = Mail(3);
    EXPECT_NE(std::string::npos, third["part0.text"].find("<RENT ID=3 ACTION=ADD>"));
    EXPECT_EQ("text/plain", third["part0.type"]); // no picture: the text alone

    // The next upload from the same dialog sends the refused room again; the two accepted
    // ones are only extended.
    ASSERT_TRUE(m_sender.PrepareData());
    m_sender.RunMailing();
    EXPECT_EQ(2, m_sender.m_nAccepted);
    EXPECT_EQ(kListed | RECORD_MODIFIED, custs[1]->m_dwFlags);
    EXPECT_NE(std::string::npos, Mail(4)["part0.text"].find("<RENT ID=2 ACTION=EDIT>"));
    // The double backslash is meant: the text of the parsed mail shows a line break as a backslash
    // and an n.
    EXPECT_NE(std::string::npos, Mail(5)["part0.text"].find("  <RENT ID=1 ACTION=EXTEND></RENT>\\n"
                                                            "  <RENT ID=3 ACTION=EXTEND></RENT>"))
        << Mail(5)["part0.text"];
}

// A floor plan whose converter hangs: the conversion is ended at its limit with all it
// started, the room goes out without the plan, the run says so and goes on, and the room
// stays changed so that the next 高速更新 sends it again with its plan.
TEST_F(SendKorvaneMailTest, APlanTheConverterCannotFinishIsLeftOutNamedAndSentAgainNextTime) {
    StartServer({});
    const std::string osPictures = TestSupport::MakeTempSubdir("pictures");
    // The metafile needs the outside converter, which is made to hang below. The BMP of the second
    // room is converted without it, so one run shows a plan left out and a plan sent.
    TestSupport::WriteFileBytes(osPictures + "/plan.wmf", TestSupport::RedWmf());
    TestSupport::WriteFileBytes(osPictures + "/room.bmp", TinyBmp());
    std::vector<CCust*> custs = {Room(1, kAdd), Room(2, kAdd)};
    custs[0]->m_res.m_strFloorPlanFile = ProgramPath(osPictures + "/plan.wmf");
    custs[1]->m_res.m_strRoomNo = "102";
    custs[1]->m_res.m_strFloorPlanFile = ProgramPath(osPictures + "/room.bmp");
    AddBuilding(custs);
    Select({0, 1});
    m_sender.m_nMode = 1;
    const DWORD nOldLimit = g_nMetafileTimeoutMs;
    // The limit is a global, so it is put back after the preparation. With 300 ms the hanging
    // converter is given up quickly.
    g_nMetafileTimeoutMs = 300;
    {
        TestSupport::HangingConverter converter;
        ASSERT_TRUE(m_sender.PrepareData());
        // The first check proves that the converter was really started, without which the second
        // would mean nothing. The second looks at the whole process group, so a child left behind
        // by the converter would be noticed.
        EXPECT_GT(converter.Leader(), 0) << "the converter was not asked";
        EXPECT_FALSE(converter.GroupRuns());
    }
    g_nMetafileTimeoutMs = nOldLimit;
    ASSERT_EQ(1, m_sender.m_arrLeftOut.GetSize());
    const CString strLeftOut = m_sender.m_arrLeftOut[0];
    // The message has to name the room, the file and the reason, so that the user knows which plan
    // to look at.
    EXPECT_EQ(0, strLeftOut.Find("ケヤキ荘 101：間取図を添付せずに送信します。")) << strLeftOut;
    EXPECT_NE(-1, strLeftOut.Find((osPictures + "/plan.wmf").c_str())) << strLeftOut;
    EXPECT_NE(-1, strLeftOut.Find("時間内に終わりませんでした")) << strLeftOut;
    m_sender.RunMailing();
    EXPECT_EQ(2, m_sender.m_nAccepted);
    EXPECT_EQ(std::string::npos, Mail(1)["part0.text"].find("<Layout>")) << Mail(1)["part0.text"];
    EXPECT_NE(std::string::npos, Mail(2)["part1.text"].find("<Layout>TAVE04"));
    // The mail was accepted, so the room is listed, but it gets EDIT at the same time. This bit
    // makes the next mode 1 upload send the room in full and not just extend it.
    EXPECT_EQ(kListed | kEdit | RECORD_MODIFIED, custs[0]->m_dwFlags);
    EXPECT_EQ(kListed | RECORD_MODIFIED, custs[1]->m_dwFlags);

    // The plan converts now (a BMP in its place): the next upload sends the room with it.
    custs[0]->m_res.m_strFloorPlanFile = ProgramPath(osPictures + "/room.bmp");
    ASSERT_TRUE(m_sender.PrepareData());
    // Each preparation starts its list of left-out plans anew, so the earlier entry is gone once
    // the plan converts.
    EXPECT_EQ(0, m_sender.m_arrLeftOut.GetSize());
    m_sender.RunMailing();
    EXPECT_NE(std::string::npos, Mail(3)["part1.text"].find("<RENT ID=1 ACTION=EDIT>"))
        << Mail(3)["part1.text"];
    EXPECT_NE(std::string::npos, Mail(3)["part1.text"].find("<Layout>TAVE04"));
    EXPECT_EQ(kListed | RECORD_MODIFIED, custs[0]->m_dwFlags);
}

// An account that logs in mails nothing without its password, even to a server that would
// take mail without a login; the room stays as it was.
TEST_F(SendKorvaneMailTest, ALoginAccountWithoutItsPasswordMailsNothing) {
    StartServer({});
    // StartServer switches the login off, so this has to come after it. The settings made in SetUp
    // contain no password.
    TestSupport::Agency().m_env.m_bListingAuth = 1;
    std::vector<CCust*> custs = {Room(1, kAdd)};
    AddBuilding(custs);
    Select({0});
    m_sender.m_nMode = 2;
    ASSERT_TRUE(m_sender.PrepareData());
    m_sender.RunMailing();
    EXPECT_EQ(0, m_sender.m_nAccepted);
    EXPECT_EQ(kAdd, custs[0]->m_dwFlags);
    ASSERT_EQ(1, m_sender.m_arrFailures.GetSize());
    EXPECT_NE(-1, m_sender.m_arrFailures[0].Find("パスワードがありません"))
        << m_sender.m_arrFailures[0];
    // The server names its first mail 1.eml, so the missing file shows that nothing reached it,
    // whatever the sender's own counters say.
    EXPECT_NE(0, access((m_osMail + "/1.eml").c_str(), F_OK)) << "a mail went out";
}

TEST_F(SendKorvaneMailTest, ConvertedPicturesStayInAPrivateFolderAndOnlyTheyAreDeleted) {
    StartServer({});
    const std::string osPictures = TestSupport::MakeTempSubdir("pictures");
    TestSupport::WriteFileBytes(osPictures + "/plan.bmp", TinyBmp());
    char szTemp[MAX_PATH + 1];
    ASSERT_GT(GetTempPath(sizeof szTemp, szTemp), 0u);
    std::string osShared = OsPath(szTemp);
    // The temporary folder may come with or without a slash at its end. It is added here so that
    // the file name can be appended and the comparison of folders below is like with like.
    if (osShared.back() != '/')
        osShared += '/';
    // Bears the same prefix as the converted pictures but lies in the shared folder. Deleting by
    // name pattern would take it too, and the last check of the test would fail.
    TestSupport::WriteFileBytes(osShared + "TAVE04beef.jpg", "someone else's");
    std::vector<CCust*> custs = {Room(1, kAdd)};
    custs[0]->m_res.m_strFloorPlanFile = ProgramPath(osPictures + "/plan.bmp");
    AddBuilding(custs);
    Select({0});
    m_sender.m_nMode = 2;
    ASSERT_TRUE(m_sender.PrepareData());
    ASSERT_EQ(1, m_sender.m_arrMadeFiles.GetSize());
    const std::string made = OsPath(m_sender.m_arrMadeFiles[0]);
    const std::string dir = made.substr(0, made.rfind('/'));
    struct stat st {};
    ASSERT_EQ(0, stat(dir.c_str(), &st));
    // The mask drops the file type bits and leaves the permissions: only the owner may enter the
    // folder.
    EXPECT_EQ(0700u, st.st_mode & 0777u);
    EXPECT_NE(osShared, dir + "/");
    m_sender.RunMailing();
    EXPECT_EQ(1, m_sender.m_nAccepted);
    // Comes after the mailing, which still reads the pictures to attach them. It has to remove the
    // folder as well as the files.
    m_sender.DeleteMadeFiles();
    EXPECT_NE(0, access(made.c_str(), F_OK));
    EXPECT_NE(0, access(dir.c_str(), F_OK));
    EXPECT_EQ("someone else's", TestSupport::ReadFileBytes(osShared + "TAVE04beef.jpg"));
}

// Writes the data file by hand and skips PrepareData, to see how RunMailing reads odd endings. A
// last block without its empty line is still mailed. A block whose attachment line has no path
// after it is not mailed at all, not even without the picture. Text that does not begin like a
// block is passed over.
TEST_F(SendKorvaneMailTest, BlockFileEdgesStillMailWhatIsWhole) {
    StartServer({});
    struct Case {
        const char* what;
        std::string file;
        int nMails;
    } const cases[] = {
        {"last block without its empty line",
         "XML\r\nTavelin Data\r\nA\r\n\r\nXML\r\nTavelin Data\r\nB", 2},
        {"attachment line last", "XML\r\nTavelin Data\r\nA\r\nATTACHEMENT", 0},
        {"not a block", "XML\r\nTavelin Data\r\nA\r\n\r\nJUNK\r\n", 1},
    };
    int nBefore = 0;
    for (const Case& c : cases) {
        TestSupport::WriteFileBytes(OsPath(m_sender.m_strDataPath), c.file);
        // PrepareData would set these two, so they are set by hand here for each run.
        m_sender.m_nCount = 3;
        m_sender.m_nSent = 0;
        m_sender.RunMailing();
        EXPECT_EQ(c.nMails, m_sender.m_nAccepted) << c.what;
        // The server goes on numbering through all cases, so the total is kept: 2, 2 and 3 after
        // the three cases. The next number, 3, 3 and then 4, must not exist.
        nBefore += c.nMails;
        // Nothing more reached the server than the whole blocks.
        EXPECT_NE(0, access((m_osMail + "/" + std::to_string(nBefore + 1) + ".eml").c_str(), F_OK))
            << c.what;
    }
}

namespace {

// Stands in for the user's 中止: the click is taken the next time the screen is pumped once
// the first mail went out.
class CCancelAfterFirstMail : public CScreenPump {
public:
    CCancelAfterFirstMail(CSendKorvane& sender, CSendProcessKv& window)
        : m_sender(sender), m_window(window) {
        // Installs itself as the program's screen pump and keeps the one before, which the
        // destructor puts back. The sender and the window are held by reference and have to
        // outlive this object.
        m_pBefore = AfxSetScreenPump(this);
    }
    ~CCancelAfterFirstMail() override { AfxSetScreenPump(m_pBefore); }
    // Replaces the normal pumping, so no real window message is handled meanwhile. It sets the
    // same flag on every call once a mail has gone out; before that it does nothing.
    void PumpScreen() override {
        if (m_sender.m_nSent >= 1)
            m_window.m_bCancel = 1;
    }

private:
    CSendKorvane& m_sender;
    CSendProcessKv& m_window;
    CScreenPump* m_pBefore;
};

} // namespace

TEST_F(SendKorvaneMailTest, StopStopsAfterTheMailInProgressAndLogsIt) {
    // The progress window is made from a dialog template, so Create needs the program's resources
    // to be loaded first.
    ASSERT_TRUE(TestSupport::LoadProgramResources());
    StartServer({});
    std::vector<CCust*> custs = {Room(1, kAdd), Room(2, kAdd), Room(3, kAdd)};
    AddBuilding(custs);
    Select({0, 1, 2});
    m_sender.m_nMode = 2;
    CSendProcessKv* pWindow = new CSendProcessKv(nullptr);
    ASSERT_TRUE(pWindow->Create());
    // Has to be set before PrepareData, whose first log line is expected in the window too.
    m_sender.m_pProgress = pWindow;
    ASSERT_TRUE(m_sender.PrepareData());
    {
        // The scope keeps the replaced pump to the mailing alone. The window must still exist
        // while it is in place.
        CCancelAfterFirstMail stop(m_sender, *pWindow);
        m_sender.RunMailing();
    }
    EXPECT_EQ(1, m_sender.m_nAccepted);
    EXPECT_EQ(0, m_sender.m_nFailed);
    EXPECT_EQ(CCust::LISTED | RECORD_MODIFIED, custs[0]->m_dwFlags);
    // Rooms 2 and 3 were prepared but not mailed, so they keep ADD and go out with the next
    // upload. Stopping does not count as a failure.
    EXPECT_EQ(kAdd, custs[1]->m_dwFlags);
    EXPECT_EQ(kAdd, custs[2]->m_dwFlags);
    CString strLog;
    pWindow->GetDlgItemText(IDC_SEND_LOG, strLog);
    EXPECT_EQ(
        CString("サーバー送信用データを準備します。\r\nサーバーに空室物件情報を送信します。\r\n"
                "送信を中止します。\r\n"),
        strLog);
    // The log text was copied out beforehand, since the window's controls are gone after this. The
    // sender's pointer is cleared next, so that it does not keep the address of a destroyed
    // window.
    pWindow->DestroyWindow();
    m_sender.m_pProgress = nullptr;
    // The log file holds the same lines, in the settings folder.
    EXPECT_EQ(std::string(static_cast<LPCSTR>(strLog)),
              TestSupport::ReadFileBytes(m_osOther + "/SendWebLog.txt"));
}

TEST_F(SendKorvaneMailTest, AnotherPcPreparingMeanwhileChangesNothingOfThisRun) {
    StartServer({});
    std::vector<CCust*> custs = {Room(1, kAdd)};
    AddBuilding(custs);
    Select({0});
    m_sender.m_nMode = 2;
    ASSERT_TRUE(m_sender.PrepareData());
    // The data file is this run's own, not the shared settings folder's.
    EXPECT_EQ(std::string::npos, OsPath(m_sender.m_strDataPath).find(m_osOther));

    // The other PC prepares its own upload over the same settings folder.
    CBuildingStore otherStore;
    CCust* pOther = Room(9, kAdd);
    {
        // Built by hand because AddBuilding puts its rooms into the fixture's own store. The
        // longitude is filled in so that no coordinate query starts.
        CBuilding* b = new CBuilding;
        b->m_res.m_strLongitude = "139.7";
        CRoom* room = new CRoom;
        room->m_nCustId = 9;
        b->m_arrRooms.Add(room);
        b->m_arrTenants.Add(pOther);
        otherStore.m_arrBuildings.Add(b);
    }
    CListBox otherList;
    otherList.Create(LBS_MULTIPLESEL | WS_CHILD, CRect(0, 0, 100, 100), nullptr, 1013);
    otherList.AddString("row");
    otherList.SetSel(0, TRUE);
    {
        // The second sender prepares and is gone again before the first one mails, so neither its
        // file nor its end may touch what the first has prepared. Both work with the same agency
        // and so the same settings folder.
        CSendKorvane other;
        other.m_pDoc = &otherStore;
        other.m_pList = &otherList;
        other.m_nMode = 2;
        other.InitDataPath();
        ASSERT_TRUE(other.PrepareData());
        EXPECT_NE(other.m_strDataPath, m_sender.m_strDataPath);
    }

    m_sender.RunMailing();
    EXPECT_EQ(1, m_sender.m_nAccepted);
    const std::string text = Mail(1)["part0.text"];
    EXPECT_NE(std::string::npos, text.find("<RENT ID=1 ACTION=ADD>")) << text;
    // Had both runs used one data file, the mail would carry room 9 of the other store. Its flags
    // stay at ADD too, as that upload was only prepared.
    EXPECT_EQ(std::string::npos, text.find("ID=9")) << text;
    EXPECT_EQ(kListed | RECORD_MODIFIED, custs[0]->m_dwFlags);
    EXPECT_EQ(kAdd, pOther->m_dwFlags);
}

TEST_F(SendKorvaneMailTest, APlantedBlockAttachesNoFileItNames) {
    StartServer({});
    // The file exists and can be read, so the block cannot fail merely because its picture is
    // missing.
    const std::string osSecret = TestSupport::MakeTempSubdir("secret") + "/hostname";
    TestSupport::WriteFileBytes(osSecret, "secret-host\n");
    std::vector<CCust*> custs = {Room(1, kAdd)};
    AddBuilding(custs);
    Select({0});
    m_sender.m_nMode = 2;
    ASSERT_TRUE(m_sender.PrepareData());
    // A block slipped into the file between the preparation and the mailing.
    TestSupport::WriteFileBytes(OsPath(m_sender.m_strDataPath),
                                DataFile() +
                                    "XML\r\nTavelin Data\r\n<Baibai>\r\n</Baibai>\r\n"
                                    "ATTACHEMENT\r\n" +
                                    osSecret + "\r\n\r\n");
    m_sender.RunMailing();
    // The prepared block goes out as usual, while the added one counts as failed and is not mailed
    // even without its attachment.
    EXPECT_EQ(1, m_sender.m_nAccepted);
    EXPECT_EQ(1, m_sender.m_nFailed);
    EXPECT_NE(0, access((m_osMail + "/2.eml").c_str(), F_OK)) << "the planted block was mailed";
    ASSERT_EQ(1, m_sender.m_arrFailures.GetSize());
    // The summary gives the path in the form shown to the user, hence the two conversions. The
    // reason checked next says that the file is not a picture prepared by this run.
    EXPECT_NE(-1, m_sender.m_arrFailures[0].Find(UserPath(ProgramPath(osSecret))))
        << m_sender.m_arrFailures[0];
    EXPECT_NE(-1, m_sender.m_arrFailures[0].Find("この送信で用意した画像ではない"));
}
