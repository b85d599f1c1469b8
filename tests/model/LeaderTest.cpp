/*
 * Checks the stored form of a CLeader record: a version byte followed by five length-prefixed
 * texts. Image assembles those bytes by hand, while Store asks the record itself to write them.
 * The tests compare the two, or load a hand-made image and look at the fields it produced. Further
 * cases cover records lying back to back, truncated input, copying and creation through the
 * runtime class registry.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/Leader.h"
#include "platform/io/Archive.h"
#include "tests/support/ArchiveWriter.h"

namespace {

std::string Store(CLeader& leader) {
    return StoreImage([&](CArchive& ar) { leader.Serialize(ar); });
}

ArchiveBytes Image(BYTE nVersion, const CString& name, const CString& license, const CString& t3,
                   const CString& t4, const CString& t5) {
    ArchiveBytes b;
    b.Byte(nVersion).Str(name).Str(license).Str(t3).Str(t4).Str(t5);
    return b;
}

} // namespace

TEST(LeaderTest, NewRecordStoresVersionOneAndTheRegistrationTemplate) {
    CLeader leader;
    EXPECT_EQ(1, leader.m_nVersion);
    EXPECT_EQ(CString(), leader.m_strName);
    EXPECT_EQ(CString("　　知事　第　　　号"), leader.m_strLicenseNo);
    // Ten full-width characters: a one-byte length prefix of 20.
    EXPECT_EQ(ToHex(Image(1, "", "　　知事　第　　　号", "", "", "").bytes()),
              ToHex(Store(leader)));
    // Byte 0 is the version and byte 1 the zero length of the empty name, so the licence's length
    // prefix is byte 2. Ten characters of two bytes each make 20, or 0x14.
    EXPECT_EQ(0x14, static_cast<BYTE>(Store(leader)[2]));
}

TEST(LeaderTest, LoadsFiveTextsWhateverTheVersionAndWritesTheSameBytesBack) {
    const CString longText('X', 300); // needs the three-byte length prefix
    struct Case {
        BYTE version;
        CString name, license, t3, t4, t5;
    } cases[] = {
        {1, "山田　太郎", "東京都知事（３）第１２３４５号", "東京都新宿区西新宿1-1", "第一ビル",
         "03-1234-5678"},
        {0, "", "", "", "", ""},
        {2, "髙橋", "", "", "", longText},
        {255, "a", "b", "c", "d", "e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.version));
        std::string bytes = Image(c.version, c.name, c.license, c.t3, c.t4, c.t5).bytes();
        CLeader leader;
        EXPECT_EQ(0u, LoadImage(bytes, [&](CArchive& ar) { leader.Serialize(ar); }));
        EXPECT_EQ(c.version, leader.m_nVersion);
        EXPECT_EQ(c.name, leader.m_strName);
        EXPECT_EQ(c.license, leader.m_strLicenseNo);
        EXPECT_EQ(c.t3, leader.m_strText3);
        EXPECT_EQ(c.t4, leader.m_strText4);
        EXPECT_EQ(c.t5, leader.m_strText5);
        // The version read is written back as it came, even 0 or 255; this record does not upgrade
        // older versions when it stores them.
        EXPECT_EQ(ToHex(bytes), ToHex(Store(leader)));
    }
}

TEST(LeaderTest, LoadStopsAtTheRecordsEndInsideAList) {
    // Two managers back to back, as the settings record keeps them: each load takes only
    // its own bytes.
    std::string bytes =
        Image(1, "一", "", "", "", "").bytes() + Image(3, "二", "", "", "", "").bytes();
    CLeader first, second;
    EXPECT_EQ(0u, LoadImage(bytes, [&](CArchive& ar) {
                  first.Serialize(ar);
                  second.Serialize(ar);
              }));
    EXPECT_EQ(CString("一"), first.m_strName);
    EXPECT_EQ(CString("二"), second.m_strName);
    EXPECT_EQ(3, second.m_nVersion);
}

TEST(LeaderTest, TruncatedImageRaisesEndOfFile) {
    std::string bytes = Image(1, "山田", "登録", "", "", "").bytes();
    // The image is 14 bytes long. The cuts fall before the version, before the name's length, two
    // bytes into the four-byte name, and just before the last text's zero length byte.
    for (size_t cut : {size_t(0), size_t(1), size_t(4), bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        CLeader leader;
        try {
            LoadImage(bytes.substr(0, cut), [&](CArchive& ar) { leader.Serialize(ar); });
            ADD_FAILURE() << "no exception";
        } catch (CArchiveException* e) {
            EXPECT_EQ(CArchiveException::endOfFile, e->m_cause);
            // MFC exceptions are thrown as pointers, so the handler has to release the object
            // itself.
            e->Delete();
        }
    }
}

TEST(LeaderTest, AssignmentCopiesVersionAndAllTexts) {
    CLeader source;
    source.m_nVersion = 9;
    source.m_strName = "佐藤";
    source.m_strLicenseNo = "神奈川県知事";
    source.m_strText3 = "住所";
    source.m_strText4 = "建物";
    source.m_strText5 = "電話";
    CLeader target;
    target = source;
    // The five texts differ from each other and version 9 differs from the default 1, so a field
    // left out or swapped shows up in the bytes.
    EXPECT_EQ(Store(source), Store(target));
    CLeader copy(source);
    EXPECT_EQ(Store(source), Store(copy));
}

TEST(LeaderTest, RegisteredForCreationByNameWithSchemaOne) {
    CRuntimeClass* pClass = CRuntimeClass::FromName("CLeader");
    ASSERT_EQ(RUNTIME_CLASS(CLeader), pClass);
    EXPECT_EQ(1u, pClass->m_wSchema);
    // Created through the registry and deleted through the base, as the settings record's
    // list does.
    std::unique_ptr<CObject> object(pClass->CreateObject());
    // The static_cast below is unchecked, so the type has to be confirmed first.
    ASSERT_TRUE(object->IsKindOf(RUNTIME_CLASS(CLeader)));
    EXPECT_EQ(CString("　　知事　第　　　号"), static_cast<CLeader*>(object.get())->m_strLicenseNo);
}
