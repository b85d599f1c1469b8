/*
 * Checks how CRes is stored and loaded across file versions 1 to 20, along with its defaults, its
 * copying and its limit on renewal items. ResImage writes an image by hand in file order; the
 * tests load it, look at the fields, store the record and often load the result once more. Nested
 * items, rules and fees are written by their own classes, so only the layout of the room terms is
 * pinned here. Storing can raise the version held in the record, so m_nVersion has to be read with
 * that order in mind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "model/Res.h"
#include "model/Rule.h"
#include "platform/core/MessageBox.h"
#include "tests/model/RecordTestUtil.h"

namespace {

// Going through CItem's own writer keeps these images valid if the item format changes.
std::string ItemBytes(const char* name, int nAmount, BYTE nKind = 0) {
    CItem item(name);
    item.m_nAmount = nAmount;
    item.m_nKind = nKind;
    return Store(item);
}

// The defaults are neutral: no flag or meter mode makes the loader add an item, and the access
// text has nothing to split. A test changes just the value it is about.
struct Options {
    CString access = "駅前通り";
    BOOL bWaterItem = 0;
    short nElecMode = 0;
    short nGasMode = 0;
    DWORD nRenewals = 1;
};

// A room terms image of the given version; each group holds data that needs that version.
ArchiveBytes ResImage(BYTE nVersion, const Options& o = Options()) {
    // The order of the calls below is the file layout. A value moved or left out shifts all that
    // follows, and the loads then fail or leave bytes unread.
    ArchiveBytes b;
    b.Byte(nVersion).Long(11).Long(12);
    // Versions 1 and 2 carry one more number here, which the reader has to consume to stay in
    // step.
    if (nVersion <= 2)
        b.Long(99);
    b.Str("530-0001").Str("大阪市北区").Str("東和ハイツ").Str("101").Str("木造").Str("アパート");
    b.Str("1階").Str(o.access).Str("1DK").Str("洋6").Str("25.5").Str("平成10年3月").Str("角部屋");
    b.Long(1).Long(2).Long(1).Long(0).Long(1).Long(0).Long(1).Str("ペット不可");
    b.Short(1).Short(o.nGasMode).Short(1).Short(1).Short(13).Short(o.nElecMode).Short(30);
    b.Short(1).Short(2);
    // The alternating 0 and 1 make a flag stored in its neighbour's place visible when the image
    // is compared with what the record writes.
    for (int i = 0; i < 19; ++i)
        b.Long(i % 2);
    b.Long(5000).Long(o.bWaterItem).Long(0).Long(0);
    b.Str("エアコン付").Str("C:\\plan.jpg");
    // Item lists are a 32-bit count followed by the items. The renewal count below comes from the
    // options, so a test can go past the limit with an image that is otherwise well formed.
    b.Dword(2).Raw(ItemBytes("賃貸料", 50000)).Raw(ItemBytes("共益費", 3000));
    b.Dword(1).Raw(ItemBytes("敷金", 100000));
    b.Dword(o.nRenewals);
    for (DWORD i = 0; i < o.nRenewals; ++i)
        b.Raw(ItemBytes("更新料", 50000));
    // Version 1 holds a single CRule without a count; later versions hold a counted list of
    // COldGenRule. This is why the version loop expects no old rules for version 1.
    if (nVersion == 1) {
        CRule rule;
        b.Raw(Store(rule));
    } else {
        COldGenRule rule;
        rule.m_strOld1 = "旧規則";
        b.Dword(1).Raw(Store(rule));
    }
    b.Str("1年").Short(2).Str("25日").Str("27日").Long(7).Long(1).Short(9).Str("3日").Str("15日");
    // Two texts that exist only in versions 1 and 2; from version 3 on the formulas follow
    // directly.
    if (nVersion <= 2)
        b.Str("旧1").Str("旧2");
    b.Str("水道A").Str("ガスA").Str("電気A");
    if (nVersion >= 2)
        b.Str("下水A");
    if (nVersion >= 4)
        b.Str("東和電力").Str("06-1").Str("E1").Str("水道局").Str("06-2").Str("W1").Str("東和ガス")
            .Str("06-3");
    if (nVersion >= 5)
        b.Str("月曜日・木曜日").Str("水曜日").Str("金曜日").Str("予約制");
    if (nVersion >= 6)
        b.Str("C:\\front.jpg");
    if (nVersion >= 7) {
        CPenaltyFee fee;
        fee.m_nDays = 10;
        fee.m_nFee = 1000;
        b.Dword(1).Raw(Store(fee));
    }
    if (nVersion >= 8)
        b.Long(1).Long(0).Long(8);
    // The two text lists of this group have 16-bit counts, unlike the 32-bit counts of the object
    // lists.
    if (nVersion >= 9)
        b.Word(2).Str("a.jpg").Str("b.jpg").Word(2).Str("居間").Str("台所");
    if (nVersion >= 10)
        b.Long(1).Long(1).Long(1);
    if (nVersion >= 11)
        b.Str("日当たり良好").Str("x11");
    if (nVersion >= 12)
        b.Str("map.png").Str("梅田").Str("5").Str("佐藤");
    if (nVersion >= 13)
        for (int i = 0; i < 10; ++i)
            b.Long(1);
    if (nVersion >= 14)
        b.Str("駅近").Str("好評").Str("屋根付").Str("d").Str("e").Str("f").Str("1か月");
    if (nVersion >= 15)
        b.Str("34.7").Str("135.5").Byte(3).Str("小型犬").Str("舗装").Str("c").Str("M-1").Str("e")
            .Str("f");
    if (nVersion >= 16)
        for (int i = 0; i < 12; ++i)
            b.Long(1);
    if (nVersion >= 17) {
        CGenItem assign;
        assign.m_strDocName = "契約書";
        b.Dword(1).Raw(Store(assign));
    }
    // Only the third of the ten flags is set, and it must arrive in m_bWasher; a reader that is
    // off by one would leave that field at 0.
    if (nVersion >= 18)
        for (int i = 0; i < 10; ++i)
            b.Long(i == 2);
    if (nVersion >= 19) {
        // Twelve words of attribute bits, of which the first holds 0x21 and the rest are zero.
        for (int i = 0; i < 12; ++i)
            b.Dword(i == 0 ? 0x21 : 0);
        b.Str("10").Str("15").Str("火災保険").Str("").Str("南").Str("");
    }
    // The closing 6 is read back as m_nExtra20f, so it also shows that the reader reached the last
    // field.
    if (nVersion >= 20)
        b.Long(1).Long(0).Long(0).Long(0).Long(0).Long(6);
    return b;
}

} // namespace

TEST(ResTest, NewRecordHoldsTheDefaultItemsAndTerms) {
    CRes res;
    // A new record starts at 16, the lowest version that is written at all.
    EXPECT_EQ(16, res.m_nVersion);
    ASSERT_EQ(2, res.m_arrMonthlyItems.GetSize());
    ASSERT_EQ(3, res.m_arrMoveInItems.GetSize());
    const char* names[] = {"賃貸料", "共益費", "敷金", "礼金", "仲介手数料"};
    const int natures[] = {1, 1, 4, 1, 0};
    for (int i = 0; i < 5; ++i) {
        // The first two names belong to the monthly list and the other three to the move-in list,
        // so index 2 is move-in item 0.
        const CItem* p = i < 2 ? res.m_arrMonthlyItems[i] : res.m_arrMoveInItems[i - 2];
        EXPECT_EQ(CString(names[i]), p->m_strName);
        EXPECT_EQ(natures[i], p->m_nNature) << names[i];
    }
    EXPECT_EQ(CString("2年"), res.m_strContractPeriod);
    EXPECT_EQ(CString("20日"), res.m_strBillIssueDay);
    EXPECT_EQ(CString("月末"), res.m_strDebitDay);
    EXPECT_EQ(CString("5日"), res.m_strStatementDay);
    EXPECT_EQ(CString("10日"), res.m_strRemitDay);
    EXPECT_TRUE(res.m_bBathtub && res.m_bShower && res.m_bHotWater && res.m_bWasherSpace &&
                res.m_bHeating && res.m_bCooling);
}

TEST(ResTest, EveryVersionReadsWithNewerGroupsAtTheirDefaults) {
    for (BYTE nVersion = 1; nVersion <= 20; ++nVersion) {
        SCOPED_TRACE(int(nVersion));
        CRes res;
        // Load returns the number of unread bytes. Zero proves that the reader took exactly the
        // groups this version has, and no later one.
        ASSERT_EQ(0u, Load(res, ResImage(nVersion).bytes()));
        EXPECT_EQ(nVersion, res.m_nVersion);
        EXPECT_EQ(11, res.m_nHead1);
        EXPECT_EQ(CString("角部屋"), res.m_strNote);
        EXPECT_EQ(30, res.m_nAmperes);
        EXPECT_EQ(5000, res.m_nParkingFee);
        EXPECT_EQ(2, res.m_arrMonthlyItems.GetSize());
        EXPECT_EQ(1, res.m_arrMoveInItems.GetSize());
        EXPECT_EQ(1, res.m_arrRenewalItems.GetSize());
        EXPECT_EQ(nVersion >= 2 ? 1 : 0, res.m_arrOldRules.GetSize());
        EXPECT_EQ(CString("15日"), res.m_strRemitDay);
        EXPECT_EQ(CString(nVersion >= 2 ? "下水A" : ""), res.m_strSewerFormula);
        EXPECT_EQ(CString(nVersion >= 4 ? "東和ガス" : ""), res.m_strGasCompany);
        EXPECT_EQ(CString(nVersion >= 5 ? "予約制" : ""), res.m_strGarbageOversized);
        EXPECT_EQ(CString(nVersion >= 6 ? "C:\\front.jpg" : ""), res.m_strExteriorPhoto);
        EXPECT_EQ(nVersion >= 7 ? 1 : 0, res.m_arrPenaltyFees.GetSize());
        EXPECT_EQ(nVersion >= 8 ? 8 : 0, res.m_nHead4);
        // Before the flag had its own place the renewal fee followed the automatic debit.
        EXPECT_EQ(nVersion >= 8 ? 0 : 1, res.m_bRenewalFeeMonthly);
        EXPECT_EQ(nVersion >= 9 ? 2 : 0, res.m_arrPictureNotes.GetSize());
        EXPECT_EQ(nVersion >= 10 ? 1 : 0, res.m_bFixedTermLease);
        EXPECT_EQ(CString(nVersion >= 11 ? "x11" : ""), res.m_strExtra11);
        EXPECT_EQ(CString(nVersion >= 12 ? "佐藤" : ""), res.m_strStaff);
        EXPECT_EQ(CString("駅前通り"), res.m_strAccess);
        EXPECT_EQ(nVersion >= 13 ? 1 : 0, res.m_bNoGarageCert);
        EXPECT_EQ(CString(nVersion >= 14 ? "1か月" : ""), res.m_strMinPeriod);
        EXPECT_EQ(nVersion >= 15 ? 3 : 0, res.m_nPets);
        EXPECT_EQ(CString(nVersion >= 15 ? "f" : ""), res.m_strExtra15f);
        EXPECT_EQ(nVersion >= 16 ? 1 : 0, res.m_bSecurityCamera);
        EXPECT_EQ(nVersion >= 17 ? 1 : 0, res.m_arrDocAssigns.GetSize());
        EXPECT_EQ(nVersion >= 18 ? 1 : 0, res.m_bWasher);
        EXPECT_EQ(nVersion >= 19 ? 0x21u : 0u, res.m_arrAttrBits[0]);
        EXPECT_EQ(CString(nVersion >= 19 ? "南" : ""), res.m_strLighting);
        EXPECT_EQ(nVersion >= 20 ? 6 : 0, res.m_nExtra20f);

        // Written back with every group of the version it needs, and read again the same way.
        std::string stored = Store(res);
        // Versions below 16 are raised to 16 when stored, while 16 to 20 keep their number.
        EXPECT_EQ(nVersion < 16 ? 16 : nVersion, BYTE(stored[0]));
        // An older image cannot come back byte for byte, since it is written with the groups up to
        // version 16. From 16 on the layout is unchanged and the bytes must match.
        if (nVersion >= 16) {
            EXPECT_EQ(ToHex(ResImage(nVersion).bytes()), ToHex(stored));
        }
        CRes again;
        // This second round also covers the raised versions: what was stored must load fully and
        // store the same bytes again.
        ASSERT_EQ(0u, Load(again, stored));
        EXPECT_EQ(ToHex(stored), ToHex(Store(again)));
    }
}

TEST(ResTest, StoredVersionFollowsTheContentAndNeverFallsBelowTheLoadedOne) {
    // Each change touches a field of one group, and the expected version is the lowest that can
    // hold it, unless the record was loaded with a higher one.
    struct Case {
        const char* what;
        std::function<void(CRes&)> change;
        BYTE nVersion;
    };
    const Case cases[] = {
        {"new record", [](CRes&) {}, 16},
        {"document assignment", [](CRes& r) { r.m_arrDocAssigns.Add(new CGenItem); }, 17},
        {"one version-18 flag", [](CRes& r) { r.m_bWaterPurifier = 1; }, 18},
        {"attribute bit", [](CRes& r) { r.m_arrAttrBits[11] = 1; }, 19},
        {"both walking times", [](CRes& r) { r.m_strWalkElementary = r.m_strWalkJuniorHigh = "5"; },
         19},
        {"one walking time", [](CRes& r) { r.m_strWalkJuniorHigh = "5"; }, 19},
        {"last text", [](CRes& r) { r.m_strExtra19f = "x"; }, 19},
        {"no map", [](CRes& r) { r.m_bNoDispMap = 1; }, 20},
        {"last number", [](CRes& r) { r.m_nExtra20f = 1; }, 20},
        {"loaded as 19, nothing later", [](CRes& r) { r.m_nVersion = 19; }, 19},
        {"loaded as 20 with a version-18 flag", [](CRes& r) { r.m_nVersion = 20; r.m_bDryer = 1; },
         20},
    };
    for (const Case& c : cases) {
        CRes res;
        c.change(res);
        std::string stored = Store(res);
        EXPECT_EQ(c.nVersion, BYTE(stored[0])) << c.what;
        // Storing writes the chosen version back into the record, so the object and its file agree
        // afterwards.
        EXPECT_EQ(c.nVersion, res.m_nVersion) << c.what;
        CRes back;
        ASSERT_EQ(0u, Load(back, stored)) << c.what;
        EXPECT_EQ(ToHex(stored), ToHex(Store(back))) << c.what;
    }

    // A new record carries no document list; one version-18 flag brings the empty list too.
    CRes res;
    std::string plain = Store(res);
    res.m_bFridge = 1;
    // Groups are cumulative, so version 18 brings in the group of version 17: 4 bytes for the
    // count of an empty document list, then ten flags of 4 bytes each, 40 in all.
    EXPECT_EQ(plain.size() + 4 + 40, Store(res).size());
}

TEST(ResTest, LoadedVersion20KeepsItsLaterFieldsWhenWrittenAgain) {
    CRes res;
    ASSERT_EQ(0u, Load(res, ResImage(20).bytes()));
    // What is cleared from here on would by itself call for version 19 or 20. With it gone, only
    // the loaded version number keeps the record at 20.
    res.m_bNoDispMap = 0;
    res.m_nExtra20f = 0;
    for (DWORD& bits : res.m_arrAttrBits)
        bits = 0;
    res.m_strWalkElementary = res.m_strWalkJuniorHigh = res.m_strInsurance = res.m_strLighting = "";
    CRes back;
    ASSERT_EQ(0u, Load(back, Store(res)));
    EXPECT_EQ(20, back.m_nVersion);
    EXPECT_EQ(1, back.m_bWasher);
}

TEST(ResTest, DamageIsRefusedAndLeavesTheRecordAsItWas) {
    Options many;
    many.nRenewals = 101;
    Options limit;
    limit.nRenewals = 100;
    // Only the version byte is changed and the rest is a complete image, so the refusal must come
    // from that byte and not from missing data.
    std::string badVersion = ResImage(20).bytes();
    badVersion[0] = 21;
    std::string zeroVersion = badVersion;
    zeroVersion[0] = 0;
    // A cause of -1 means that no exception was raised. 100 renewal items is the last count
    // accepted and 101 the first refused.
    struct Case {
        const char* what;
        std::string bytes;
        int nCause;
    };
    const Case cases[] = {
        {"version 21", badVersion, CArchiveException::badClass},
        {"version 0", zeroVersion, CArchiveException::badClass},
        {"101 renewal items", ResImage(16, many).bytes(), CArchiveException::badClass},
        {"100 renewal items", ResImage(16, limit).bytes(), -1},
    };
    for (const Case& c : cases) {
        CRes res;
        // This text differs from the 角部屋 in the images, so finding it after a failure shows that
        // the load had not written into the record.
        res.m_strNote = "前の備考";
        int nCause = ArchiveFailure([&] { Load(res, c.bytes); });
        EXPECT_EQ(c.nCause, nCause) << c.what;
        if (nCause != -1) {
            EXPECT_EQ(CString("前の備考"), res.m_strNote) << c.what;
            EXPECT_EQ(2, res.m_arrMonthlyItems.GetSize()) << c.what;
        } else {
            EXPECT_EQ(100, res.m_arrRenewalItems.GetSize());
        }
    }
}

TEST(ResTest, EveryCutImageFailsWithTheEndOfTheStreamAndKeepsNothing) {
    // The bytes of an untouched record are what each failed load below must still produce.
    const std::string fresh = Store(*std::make_unique<CRes>());
    // These versions cover the single rule of version 1, the counted rules with the old extra
    // texts of 2, the access text that is split in 11, and the full set of groups in 20.
    for (BYTE nVersion : {1, 2, 11, 20}) {
        SCOPED_TRACE(int(nVersion));
        ExpectEveryCutFails<CRes>(ResImage(nVersion).bytes(), [&](const CRes& res, size_t n) {
            CRes copy;
            // Store needs a record it may change, as storing can raise the version, but the check
            // receives a const one. It therefore stores a copy.
            copy = res;
            EXPECT_EQ(ToHex(fresh), ToHex(Store(copy))) << "cut at " << n;
        });
    }
}

TEST(ResTest, LoadingAddsTheMissingUtilityItemsOnce) {
    // The flag asks for a water item, and mode 2 for electricity and gas asks for one item each.
    // The images contain no such items, so the loader has to add them.
    Options water;
    water.bWaterItem = 1;
    Options metered;
    metered.nElecMode = 2;
    metered.nGasMode = 2;
    struct Case {
        Options options;
        std::vector<const char*> names;
        std::vector<int> kinds;
        const char* memo;
    };
    const Case cases[] = {
        {water, {"水道代"}, {CItem::kindWater}, "各戸に割当"},
        {metered, {"電気代", "ガス代"}, {CItem::kindElectricity, CItem::kindGas}, "使用量に応じて徴収"},
    };
    for (const Case& c : cases) {
        CRes res;
        ASSERT_EQ(0u, Load(res, ResImage(16, c.options).bytes()));
        // The image supplies two monthly items, so the added ones begin at index 2, electricity
        // before gas.
        ASSERT_EQ(2 + c.names.size(), size_t(res.m_arrMonthlyItems.GetSize()));
        for (size_t i = 0; i < c.names.size(); ++i) {
            const CItem* p = res.m_arrMonthlyItems[2 + i];
            EXPECT_EQ(CString(c.names[i]), p->m_strName);
            EXPECT_EQ(CString(c.memo), p->m_strMemo);
            EXPECT_EQ(c.kinds[i], p->m_nKind);
            EXPECT_EQ(0, p->m_nAmount);
            EXPECT_EQ(0, p->m_nNature);
        }
        // The flag and modes are stored along with the added items. An equal count after the
        // second load shows that the loader finds the items already there and does not add them
        // again.
        CRes again;
        ASSERT_EQ(0u, Load(again, Store(res)));
        EXPECT_EQ(res.m_arrMonthlyItems.GetSize(), again.m_arrMonthlyItems.GetSize());
    }
}

TEST(ResTest, OldAccessTextIsSplitIntoStopAndMinutes) {
    // In the first case 梅田 moves to the station and バス停 is dropped, while the 5 is copied and 徒歩5分
    // stays in the text. Without a bus stop, as in the second, only the minutes are taken and the
    // access text is unchanged.
    struct Case {
        const char* access;
        const char* rest;
        const char* station;
        const char* minutes;
    };
    const Case cases[] = {
        {"東和線梅田バス停徒歩5分", "東和線徒歩5分", "梅田", "5"},
        {"東和線中津駅徒歩10分", "東和線中津駅徒歩10分", "", "10"},
        {"中津バス停徒歩3分", "徒歩3分", "中津", "3"},
        {"駅前通り", "駅前通り", "", ""},
    };
    for (const Case& c : cases) {
        Options o;
        o.access = c.access;
        CRes res;
        // Version 11 is the newest one whose access text is split; from 12 on the file has fields
        // of its own for station and minutes.
        ASSERT_EQ(0u, Load(res, ResImage(11, o).bytes()));
        EXPECT_EQ(CString(c.rest), res.m_strAccess) << c.access;
        EXPECT_EQ(CString(c.station), res.m_strStation) << c.access;
        EXPECT_EQ(CString(c.minutes), res.m_strWalkMinutes) << c.access;
    }
    // Version 12 and later keep the texts as stored.
    Options o;
    o.access = "東和線梅田バス停徒歩5分";
    CRes res;
    ASSERT_EQ(0u, Load(res, ResImage(12, o).bytes()));
    EXPECT_EQ(CString("東和線梅田バス停徒歩5分"), res.m_strAccess);
    // This 梅田 is the station text stored in the version 12 group, not a piece taken from the
    // access text, which still contains its own.
    EXPECT_EQ(CString("梅田"), res.m_strStation);
}

TEST(ResTest, CopyIsDeepAndComplete) {
    CRes source;
    // A version 20 image puts content into each group, so a field forgotten by the assignment
    // shows as a difference in the stored bytes.
    ASSERT_EQ(0u, Load(source, ResImage(20).bytes()));
    CRes copy;
    copy = source;
    EXPECT_EQ(ToHex(Store(source)), ToHex(Store(copy)));
    EXPECT_NE(source.m_arrMonthlyItems[0], copy.m_arrMonthlyItems[0]);
    // Changes are made through an item, a document entry and a text list, since sharing any of
    // these with the source would let the change reach it.
    copy.m_arrMonthlyItems[0]->m_nAmount = 1;
    copy.m_arrDocAssigns[0]->m_strDocName = "変更";
    copy.m_arrPictureFiles.SetAt(0, "z.jpg");
    EXPECT_EQ(50000, source.m_arrMonthlyItems[0]->m_nAmount);
    EXPECT_EQ(CString("契約書"), source.m_arrDocAssigns[0]->m_strDocName);
    EXPECT_EQ(CString("a.jpg"), source.m_arrPictureFiles[0]);
}

TEST(ResTest, TheRenewalItemPastTheLimitIsRefusedWithAMessage) {
    CRes res;
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(res.AddRenewalItem(new CItem("更新料")));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
    // A refused item is not taken over by the record, so the test keeps ownership and passes only
    // the raw pointer. After a successful add the record holds the pointer and the caller must let
    // go of it.
    auto extra = std::make_unique<CItem>("更新料");
    EXPECT_FALSE(res.AddRenewalItem(extra.get()));
    EXPECT_EQ(100, res.m_arrRenewalItems.GetSize());
    // Exactly one message appears, and the empty list checked earlier shows that the first 100
    // additions caused none.
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(CString("更新時の請求項目は100件までしか登録できません。"),
              AfxGetScriptedMessageBox().GetShown()[0].text);
    // What the editor could add still loads.
    CRes back;
    // The editor's limit must not be higher than the loader's, or a record saved here could not be
    // opened again.
    EXPECT_EQ(0u, Load(back, Store(res)));
    EXPECT_EQ(100, back.m_arrRenewalItems.GetSize());
}
