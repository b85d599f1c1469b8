/*
 * Exercises CArchive from outside. Most tests store values through an archive, compare the image
 * with bytes built independently by ArchiveBytes or HexBytes, and load them back, so an error made
 * alike in writing and reading still shows. Others feed hand-made damaged images and check the
 * exception's cause and that the target keeps its old value. A third group watches the file
 * beneath the archive: its length, its position after Flush or Close, and whether it lent its
 * bytes through CLendingFile. The stream holds no type information, so reads must repeat the order
 * and widths of the writes.
 */
#include "platform/io/Archive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/StringArray.h"
#include "platform/io/MemFile.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Buffer sizes that put the buffer boundary inside and outside the values written.
const int kBufSizes[] = {64, 4096, 102400};

// Turns a thrown CArchiveException into its cause, so an expected failure can be compared like a
// value. When f throws nothing the result is none, which makes a test that expects a failure fail
// instead of passing silently. Exceptions of other types pass through.
int CauseOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (CArchiveException* e) {
        // The cause is copied out first because Delete may free the exception object.
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return CArchiveException::none;
}

#if defined(__SANITIZE_ADDRESS__)
// Supplied by the sanitizer runtime, which has no header included here. It returns zero when the
// hooks could not be installed.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, size_t), void (*free_hook)(const volatile void*));

// The hooks stay installed once set, so this flag limits the measurement to the time f runs. Both
// globals are atomic because allocations on other threads reach the hook too.
std::atomic<bool> g_bWatching{false};
std::atomic<size_t> g_nLargest{0};

void OnMalloc(const volatile void*, size_t n)
{
    // Nothing here may allocate, since an allocation inside the hook would call the hook again.
    if (g_bWatching && n > g_nLargest)
        g_nLargest = n;
}
// Does nothing, but the install call takes the hooks as a pair.
void OnFree(const volatile void*) {}

// The largest single allocation made while f runs (0 when the build cannot tell).
size_t LargestAllocation(const std::function<void()>& f)
{
    // The static makes the installation happen once per process; repeated installs would each add
    // another pair of hooks.
    static const bool bInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    g_nLargest = 0;
    g_bWatching = bInstalled;
    f();
    g_bWatching = false;
    return g_nLargest;
}
#else
size_t LargestAllocation(const std::function<void()>& f)
{
    // f still has to run, because the expectations inside it count in this build too. The 0
    // returned satisfies an upper limit on the allocation size.
    f();
    return 0;
}
#endif

} // namespace

// ---- strings ----

struct PrefixCase {
    int nLength;
    // The expected length prefix in hex, low byte first, with spaces only for reading.
    const char* prefix;
};

// The parameter is the archive's buffer size, used for both storing and loading.
class ArchiveStringTest : public ::testing::TestWithParam<int> {};

TEST_P(ArchiveStringTest, PrefixFormsByLength)
{
    // The lengths sit on both sides of each change of form. Up to 254 one byte is enough; 255
    // would be the escape FF itself, so it becomes FF plus 16 bits. 65534 would give FF FEFF, the
    // wide-character marker that the damage test rejects, so 32 bits already start there and not
    // at 65535. 70000 is 0x00011170, written 70 11 01 00.
    const PrefixCase cases[] = {
        {0, "00"},
        {1, "01"},
        {254, "FE"},
        {255, "FF FF00"},
        {65533, "FF FDFF"},
        {65534, "FF FFFF FEFF0000"},
        {65535, "FF FFFF FFFF0000"},
        {70000, "FF FFFF 70110100"},
    };
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE(c.nLength);
        // Distinct bytes, so a lost or doubled buffer refill shows.
        std::string text;
        // The 26-letter cycle divides none of the buffer sizes: a lost block of 64 bytes would
        // shift the letters by 12, so the contents could not match by chance.
        for (int i = 0; i < c.nLength; ++i)
            text += static_cast<char>('A' + i % 26);
        CString s(text.c_str());

        std::string image = StoreImage([&](CArchive& ar) { ar << s; }, GetParam());
        ASSERT_EQ(image, HexBytes(c.prefix) + text);

        // The old value matters for length 0: loading an empty string must clear the target, not
        // leave it alone.
        CString back("old");
        EXPECT_EQ(LoadImage(image, [&](CArchive& ar) { ar >> back; }, GetParam()), 0u);
        EXPECT_EQ(back, s);
    }
}

TEST_P(ArchiveStringTest, MixedFieldsRoundTripAcrossBufferBoundaries)
{
    CString name("名前：山田　太郎");
    CString empty;
    // More than 254 bytes, so this field takes the 16-bit prefix, and it is longer than the
    // smallest buffer. Fifty records come to over 15000 bytes, which crosses the 4096-byte buffer
    // several times but fits the largest one.
    CString longText(CString('x', 300) + "末尾");
    std::string image = StoreImage(
        [&](CArchive& ar) {
            for (int i = 0; i < 50; ++i)
                ar << static_cast<BYTE>(i) << name << static_cast<int>(-i) << empty << longText;
        },
        GetParam());
    ArchiveBytes expected;
    // The int values are compared with Long, so an int must take the same four bytes as a LONG.
    for (int i = 0; i < 50; ++i)
        expected.Byte(static_cast<BYTE>(i)).Str(name).Long(-i).Str(empty).Str(longText);
    ASSERT_EQ(image, expected.bytes());

    LoadImage(
        image,
        [&](CArchive& ar) {
            for (int i = 0; i < 50; ++i) {
                BYTE by;
                int n;
                CString a, b, c;
                ar >> by >> a >> n >> b >> c;
                // A failing ASSERT returns from the lambda only, which is why the lambda must
                // return void.
                ASSERT_EQ(by, i);
                ASSERT_EQ(a, name);
                ASSERT_EQ(n, -i);
                ASSERT_EQ(b, empty);
                ASSERT_EQ(c, longText);
            }
        },
        GetParam());
}

INSTANTIATE_TEST_SUITE_P(BufferSizes, ArchiveStringTest, ::testing::ValuesIn(kBufSizes));

TEST(ArchiveStringTest, ReaderAcceptsLongerPrefixThanNeeded)
{
    // Only the shortest form is written, but every form that says the length is read.
    std::string image = HexBytes("FF 0300 414243  FF FFFF 02000000 4445");
    CString a, b;
    EXPECT_EQ(LoadImage(image, [&](CArchive& ar) { ar >> a >> b; }), 0u);
    EXPECT_EQ(a, "ABC");
    EXPECT_EQ(b, "DE");
}

// ---- counts ----

TEST(ArchiveCountTest, SixteenBitsBelowEscapeThirtyTwoFromIt)
{
    // Counts begin with 16 bits, and FFFF is the escape to 32. Unlike string lengths, 0xFFFE stays
    // in the short form here. 0xFFFF itself cannot, since it would read as the escape, so it is
    // written as FFFF followed by FFFF0000.
    const struct {
        DWORD nCount;
        const char* bytes;
    } cases[] = {
        {0, "0000"},
        {1, "0100"},
        {0xFFFE, "FEFF"},
        {0xFFFF, "FFFF FFFF0000"},
        {0x10000, "FFFF 00000100"},
        {70000, "FFFF 70110100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nCount);
        std::string image = StoreImage([&](CArchive& ar) { ar.WriteCount(c.nCount); });
        // Compared as hex text so that a mismatch prints readably.
        ASSERT_EQ(ToHex(image), ToHex(HexBytes(c.bytes)));
        DWORD_PTR back = 0;
        LoadImage(image, [&](CArchive& ar) { back = ar.ReadCount(); });
        EXPECT_EQ(back, c.nCount);
    }
}

// ---- numbers ----

TEST(ArchiveNumberTest, EveryWidthLittleEndianByteForByte)
{
    // The values follow each other with no tag, padding or alignment: 1, 1, 1, 2, 2, 4, 4, 8, 8, 4
    // and 8 bytes, 43 in all. The negative values pin down two's complement, for example short -2
    // as FE FF.
    std::string image = StoreImage([](CArchive& ar) {
        ar << static_cast<BYTE>(0x12) << 'A' << static_cast<signed char>(-2);
        ar << static_cast<WORD>(0x1234) << static_cast<short>(-2);
        ar << static_cast<LONG>(-3) << static_cast<DWORD>(0x89ABCDEF);
        ar << static_cast<LONGLONG>(-4) << static_cast<ULONGLONG>(0x0102030405060708ULL);
        // 1.5f is 0x3FC00000 and is stored as 00 00 C0 3F. -0.1 has no exact binary form, so its
        // bytes and the exact comparison after loading show that no bit is lost on the way.
        ar << 1.5f << -0.1;
    });
    EXPECT_EQ(ToHex(image), ToHex(HexBytes("12 41 FE"
                                           "3412 FEFF"
                                           "FDFFFFFF EFCDAB89"
                                           "FCFFFFFFFFFFFFFF 0807060504030201"
                                           "0000C03F 9A9999999999B9BF")));

    BYTE by;
    char ch;
    signed char sc;
    WORD w;
    short sh;
    LONG l;
    DWORD dw;
    LONGLONG ll;
    ULONGLONG ull;
    float f;
    double d;
    EXPECT_EQ(LoadImage(image,
                        [&](CArchive& ar) {
                            // The variable types choose how many bytes are taken, so one wrong
                            // width would shift every field after it.
                            ar >> by >> ch >> sc >> w >> sh >> l >> dw >> ll >> ull >> f >> d;
                        }),
              0u);
    EXPECT_EQ(by, 0x12);
    EXPECT_EQ(ch, 'A');
    EXPECT_EQ(sc, -2);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(sh, -2);
    EXPECT_EQ(l, -3);
    EXPECT_EQ(dw, 0x89ABCDEFu);
    EXPECT_EQ(ll, -4);
    EXPECT_EQ(ull, 0x0102030405060708ULL);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -0.1);
}

// ---- time ----

TEST(ArchiveTimeTest, WritesTaggedSixtyFourBitForm)
{
    // 2025-06-16 10:00:00 JST, and a time past 2038 that needs the upper half.
    std::string image = StoreImage([](CArchive& ar) {
        // Each time is the tag 0x8000000A, low byte first, then 64 bits. 0x123456789 splits into
        // the low half 23456789 and the high half 1, giving 89674523 01000000.
        ar << CTime(1750035600) << CTime(0x123456789LL);
    });
    EXPECT_EQ(ToHex(image), ToHex(HexBytes("0A000080 906C4F6800000000"
                                           "0A000080 8967452301000000")));
}

TEST(ArchiveTimeTest, ReadsTaggedAndBareThirtyTwoBitForms)
{
    // The first four bytes decide the form: if they equal the tag, eight bytes of time follow;
    // otherwise they are the time itself, as a signed 32-bit number. FFFFFFFF must therefore widen
    // to -1 and not to 4294967295. The tag read as a bare time would be -2147483638, so that one
    // value cannot be expressed in the short form.
    const struct {
        const char* bytes;
        __time64_t expected;
    } cases[] = {
        {"0A000080 906C4F6800000000", 1750035600},
        {"0A000080 8967452301000000", 0x123456789LL},
        {"0A000080 FFFFFFFFFFFFFFFF", -1},
        {"00E10B5E", 1577836800}, // bare: 2020-01-01 00:00:00 UTC
        {"FFFFFFFF", -1},         // bare and signed
        {"00000000", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // A start value that no case expects, so a read that leaves t untouched shows even for
        // time 0.
        CTime t(42);
        EXPECT_EQ(LoadImage(HexBytes(c.bytes), [&](CArchive& ar) { ar >> t; }), 0u);
        EXPECT_EQ(t.GetTime(), c.expected);
    }
}

// ---- a file that lends its bytes ----

namespace {

// A memory file that lends its bytes to a loading archive, as the record reader's image
// does; it counts the loans.
class CLendingFile : public CMemFile, public CArchiveImage {
public:
    // The base class and m_pBytes both point into the caller's string, which must outlive this
    // file and must not be resized while it is in use.
    explicit CLendingFile(std::string& bytes)
        : CMemFile(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())),
          m_pBytes(reinterpret_cast<const BYTE*>(bytes.data())), m_nSize(bytes.size())
    {
    }
    // Lends everything from the current position to the end without copying. At the end it returns
    // null with a count of 0, and that call is not counted as a loan.
    const BYTE* LendRest(UINT& nCount) override
    {
        nCount = 0;
        const auto nPosition = static_cast<size_t>(GetPosition());
        if (nPosition >= m_nSize)
            return nullptr;
        ++m_nLent;
        nCount = static_cast<UINT>(m_nSize - nPosition);
        // The lent bytes count as read, as if they had gone into a buffer, so the position moves
        // to the end. nPosition had to be taken before this. The archive has to step back over
        // what it did not use, which the tests check after Close and Flush.
        Seek(0, CFile::end);
        return m_pBytes + nPosition;
    }
    int m_nLent = 0;

private:
    const BYTE* m_pBytes;
    size_t m_nSize;
};

} // namespace

// Every form is read from the lent bytes as from a buffer of the archive's own, whatever
// buffer the caller offered; the file's position ends after the last byte consumed.
TEST(ArchiveImageTest, LentBytesReadLikeBufferedOnes)
{
    // Covers each prefix form: one byte up to 254, 16 bits at 255 and 32 bits for the text above
    // 70000 bytes.
    const CString texts[] = {"", "請求", "請求書x", CString('y', 254), CString('z', 255),
                             CString('w', 70000) + "末尾"};
    ArchiveBytes bytes;
    for (const CString& t : texts)
        bytes.Byte(7).Str(t).Long(-5).Int64(1LL << 40).Double(2.5).Time(1700000000);
    // Left unread on purpose, so that Close has four bytes to give back.
    bytes.Dword(99);
    std::string image = bytes.bytes();
    for (int nBufSize : kBufSizes) {
        SCOPED_TRACE(nBufSize);
        CLendingFile file(image);
        BYTE offered[64];
        // A fill pattern that reveals any write into the offered buffer.
        memset(offered, 0xAB, sizeof offered);
        CArchive ar(&file, CArchive::load, nBufSize, nBufSize == 64 ? offered : nullptr);
        for (const CString& t : texts) {
            BYTE by;
            CString text("old");
            int n;
            LONGLONG ll;
            double d;
            CTime time;
            ar >> by >> text >> n >> ll >> d >> time;
            EXPECT_EQ(7, by);
            EXPECT_EQ(t, text);
            EXPECT_EQ(-5, n);
            EXPECT_EQ(1LL << 40, ll);
            EXPECT_EQ(2.5, d);
            EXPECT_EQ(1700000000, time.GetTime());
        }
        EXPECT_EQ(4u, ar.GetRemaining());
        ar.Close();
        // The loan moved the position to the end of the image, so reaching size - 4 needs a seek
        // back in Close.
        EXPECT_EQ(image.size() - 4, file.GetPosition());
        // One loan covers the whole image, even where the buffer size is only 64.
        EXPECT_EQ(1, file.m_nLent);
        // Nothing was copied through the buffer the caller offered.
        EXPECT_EQ(std::string(sizeof offered, '\xAB'),
                  std::string(reinterpret_cast<char*>(offered), sizeof offered));
    }
}

// A fixed group of fields is taken from the read-ahead where it lies there whole; where it
// does not, nothing is taken and the fields are read one by one as before.
TEST(ArchiveImageTest, TakeBufferedOnlyWhatLiesInTheReadAhead)
{
    std::string image;
    // Each byte's value is its own index, so the contents alone tell which position a read came
    // from.
    for (int i = 0; i < 200; ++i)
        image += static_cast<char>(i);
    for (int nBufSize : kBufSizes) {
        SCOPED_TRACE(nBufSize);
        for (bool bLent : {false, true}) {
            CMemFile plain(reinterpret_cast<BYTE*>(image.data()), static_cast<UINT>(image.size()));
            CLendingFile lent(image);
            CArchive ar(bLent ? static_cast<CFile*>(&lent) : &plain, CArchive::load, nBufSize);
            int nTaken = 0;
            for (int nNext = 0; nNext < 200;) {
                // Groups of 7 do not fit evenly into a 64-byte buffer (9 x 7 = 63), so the loop
                // can meet groups that lie only partly in the read-ahead.
                if (const BYTE* p = ar.TakeBuffered(7)) {
                    // Checked before p is used, as a group running past byte 200 would lie outside
                    // the image.
                    ASSERT_LE(nNext + 7, 200);
                    for (int k = 0; k < 7; ++k)
                        ASSERT_EQ(nNext + k, p[k]);
                    nNext += 7;
                    ++nTaken;
                } else {
                    BYTE by;
                    ar >> by; // the position did not move
                    ASSERT_EQ(nNext, by);
                    ++nNext;
                }
            }
            // 200 bytes hold at most 28 whole groups of 7, so more than 20 shows that the
            // single-byte path stays the exception.
            EXPECT_GT(nTaken, 20);
            // At the end of the data even one byte is refused, with null and not an exception.
            EXPECT_EQ(nullptr, ar.TakeBuffered(1));
        }
    }
    CMemFile file;
    CArchive store(&file, CArchive::store);
    // A storing archive has no read-ahead to take from.
    EXPECT_EQ(nullptr, store.TakeBuffered(1));
}

// A Flush gives the unread bytes back to the file; reading on borrows them again.
TEST(ArchiveImageTest, ReadingOnAfterAFlushBorrowsTheRestAgain)
{
    std::string image = ArchiveBytes().Dword(1).Str("二番目の値").Dword(3).bytes();
    CLendingFile file(image);
    CArchive ar(&file, CArchive::load);
    DWORD dw;
    ar >> dw;
    ar.Flush();
    // The loan had put the position at the end; Flush brings it back to just after the first
    // DWORD.
    EXPECT_EQ(4u, file.GetPosition());
    CString s;
    ar >> s >> dw;
    EXPECT_EQ("二番目の値", s);
    EXPECT_EQ(3u, dw);
    // One loan before the Flush and one after it.
    EXPECT_EQ(2, file.m_nLent);
    int n = 0;
    EXPECT_EQ(CauseOf([&] { ar >> n; }), CArchiveException::endOfFile);
    EXPECT_EQ(0, n);
}

// Damage reads as damage from lent bytes too: nothing is read past them, huge lengths take
// no memory, and the target keeps its value.
TEST(ArchiveImageTest, DamagedLentBytesThrowAndKeepTheTarget)
{
    // The first case claims 10 bytes and has 3, the second claims 0x0100 = 256 and has 1, and the
    // third claims 0xFFFFFFF0 and has 3.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text shorter than its prefix", HexBytes("0A 414243")},
        {"16-bit length past the end", HexBytes("FF 0001 41")},
        {"32-bit length of 4 GB", ArchiveBytes().StrPrefix(0xFFFFFFF0u).Raw("abc").bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // CLendingFile needs a non-const string, and the case table is const. Declared ahead of
        // the file and the archive, the copy also outlives both.
        std::string image = c.bytes;
        CLendingFile file(image);
        CArchive ar(&file, CArchive::load);
        CString s("keep");
        EXPECT_EQ(CauseOf([&] { ar >> s; }), CArchiveException::endOfFile);
        EXPECT_EQ(s, "keep");
    }
}

// ---- damaged and truncated streams ----

TEST(ArchiveDamageTest, TruncatedOrAbsurdStreamsThrowAndKeepTheTarget)
{
    const struct {
        const char* name;
        std::string bytes;
        int cause;
    } cases[] = {
        {"empty stream", "", CArchiveException::endOfFile},
        {"half a prefix", HexBytes("FF 03"), CArchiveException::endOfFile},
        {"text shorter than its prefix", HexBytes("0A 414243"), CArchiveException::endOfFile},
        {"16-bit length past the end", HexBytes("FF 0001 41"), CArchiveException::endOfFile},
        {"32-bit length of 4 GB", ArchiveBytes().StrPrefix(0xFFFFFFF0u).Raw("abc").bytes(),
         CArchiveException::endOfFile},
        {"wide-character marker", HexBytes("FF FEFF 02 4100 4200"), CArchiveException::badIndex},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CString s("keep");
        EXPECT_EQ(CauseOf([&] { LoadImage(c.bytes, [&](CArchive& ar) { ar >> s; }); }), c.cause);
        EXPECT_EQ(s, "keep");
    }
}

TEST(ArchiveDamageTest, TruncatedNumbersAndTimes)
{
    // Every case stops inside a value: 3 of 4 bytes, 7 of 8, 2 of the 4 after the count escape,
    // and 4 of the 8 after the time tag.
    const struct {
        const char* name;
        std::string bytes;
        std::function<void(CArchive&)> read;
    } cases[] = {
        {"int", HexBytes("010203"), [](CArchive& ar) { int n; ar >> n; }},
        {"double", HexBytes("01020304050607"), [](CArchive& ar) { double d; ar >> d; }},
        {"count escape without its 32 bits", HexBytes("FFFF 0100"),
         [](CArchive& ar) { ar.ReadCount(); }},
        {"time tag without its 64 bits", HexBytes("0A000080 01020304"),
         [](CArchive& ar) { CTime t; ar >> t; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CauseOf([&] { LoadImage(c.bytes, c.read); }), CArchiveException::endOfFile);
    }
}

TEST(ArchiveDamageTest, HugeLengthsAndCountsAllocateNothingBig)
{
    // Without the check against the remaining bytes these would take 16 MB and 32 MB.
    std::string hugeText = ArchiveBytes().StrPrefix(0x00FFFFFF).Raw("short").bytes();
    // Over a million strings are announced and four bytes follow. Each string needs at least its
    // one prefix byte, so such a count cannot be true and can be refused before any room is made.
    std::string hugeCount = ArchiveBytes().Count(0x00100000).Str("a").Str("b").bytes();
    CStringArray arr;
    arr.Add("元の値");
    size_t nLargest = LargestAllocation([&] {
        CString s;
        EXPECT_EQ(CauseOf([&] { LoadImage(hugeText, [&](CArchive& ar) { ar >> s; }); }),
                  CArchiveException::endOfFile);
        EXPECT_EQ(CauseOf([&] { LoadImage(hugeCount, [&](CArchive& ar) { arr.Serialize(ar); }); }),
                  CArchiveException::endOfFile);
    });
    // The limit is 1 MB, far below what either length would ask for. Where allocations cannot be
    // measured the value is 0, and only the causes and the kept contents are tested.
    EXPECT_LT(nLargest, 1u << 20);
    ASSERT_EQ(arr.GetSize(), 1);
    EXPECT_EQ(arr[0], "元の値");
}

TEST(ArchiveDamageTest, ErrorNamesTheFile)
{
    CMemFile file;
    CArchive ar(&file, CArchive::load);
    // Set by hand here, then expected to reappear in the exception, so that an error can tell the
    // user which file is damaged.
    ar.m_strFileName = "C:\\DATA\\1A.TVL";
    try {
        int n;
        ar >> n;
        // Records a failure and leaves the test if the read of an empty file does not throw.
        FAIL() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        EXPECT_EQ(e->m_strFileName, "C:\\DATA\\1A.TVL");
        // Find returns -1 when the text is absent; the message must contain the Japanese words for
        // end of file.
        EXPECT_NE(e->GetMessage().Find("ファイルの終わり"), -1);
        e->Delete();
    }
}

// ---- direction, buffering, closing ----

TEST(ArchiveModeTest, WrongDirectionThrows)
{
    CMemFile file;
    CArchive store(&file, CArchive::store);
    EXPECT_TRUE(store.IsStoring());
    EXPECT_FALSE(store.IsLoading());
    int n = 0;
    // The cause names what the archive is, not what was tried: reading from a storing archive
    // gives writeOnly, and writing to a loading one gives readOnly. The raw Read and Write calls
    // follow the same rule as the operators.
    EXPECT_EQ(CauseOf([&] { store >> n; }), CArchiveException::writeOnly);
    char buf[4];
    EXPECT_EQ(CauseOf([&] { store.Read(buf, 4); }), CArchiveException::writeOnly);

    CMemFile file2;
    CArchive load(&file2, CArchive::load);
    EXPECT_TRUE(load.IsLoading());
    EXPECT_EQ(CauseOf([&] { load << 1; }), CArchiveException::readOnly);
    EXPECT_EQ(CauseOf([&] { load << CString("x"); }), CArchiveException::readOnly);
    EXPECT_EQ(CauseOf([&] { load.Write("x", 1); }), CArchiveException::readOnly);
}

TEST(ArchiveModeTest, StoreBuffersUntilFlushAndAbortDiscards)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<DWORD>(7);
        EXPECT_EQ(file.GetLength(), 0u);
        ar.Flush();
        EXPECT_EQ(file.GetLength(), 4u);
        ar << static_cast<DWORD>(8);
        // Drops the buffered 8, so the destructor has nothing to write and the length stays 4.
        ar.Abort();
    }
    EXPECT_EQ(file.GetLength(), 4u);
    {
        CArchive ar(&file, CArchive::store);
        // The file's position is still 4 after the aborted archive, so these two bytes extend it
        // to 6.
        ar << static_cast<WORD>(9);
        // Leaving the scope without Close still writes what was buffered.
    }
    EXPECT_EQ(file.GetLength(), 6u);
    {
        // With this flag the destructor discards what is still buffered; only an explicit Close or
        // Flush would write it.
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar << static_cast<WORD>(10);
    }
    EXPECT_EQ(file.GetLength(), 6u);
}

TEST(ArchiveModeTest, OverwritingAShorterImageLeavesTheOldTail)
{
    // A record rewritten in place over a longer old image: the old tail stays in the
    // file, and reading yields exactly the new record.
    std::string old = ArchiveBytes().Byte(1).Str("長い古い名前の記録").Dword(5).bytes();
    CMemFile file;
    file.Write(old.data(), static_cast<UINT>(old.size()));
    // Write left the position at the end; without this the new record would be appended and not
    // laid over the old one.
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<BYTE>(2) << CString("新");
        ar.Close();
    }
    ASSERT_EQ(file.GetLength(), old.size());
    std::string image(old.size(), '\0');
    file.SeekToBegin();
    file.Read(image.data(), static_cast<UINT>(image.size()));
    std::string fresh = ArchiveBytes().Byte(2).Str("新").bytes();
    // The expected file is the new record followed by the old bytes from that offset on. Nothing
    // in the file marks where the new record ends, so a reader must stop by its own field order.
    EXPECT_EQ(image, fresh + old.substr(fresh.size()));

    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    BYTE by;
    CString s;
    ar >> by >> s;
    EXPECT_EQ(by, 2);
    EXPECT_EQ(s, "新");
}

TEST(ArchiveModeTest, LoadCloseLeavesFileAfterLastByteConsumed)
{
    std::string bytes = ArchiveBytes().Dword(1).Dword(2).Dword(3).bytes();
    CMemFile file(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    {
        CArchive ar(&file, CArchive::load);
        DWORD dw;
        ar >> dw;
        // Counts bytes already read ahead as well as those still in the file: 12 in all, less the
        // 4 taken.
        EXPECT_EQ(ar.GetRemaining(), 8u);
        ar.Close();
    }
    // The read-ahead may have moved the file further, so Close sets it back to 4, and a second
    // archive on the same file starts at the second value.
    EXPECT_EQ(file.GetPosition(), 4u);
    CArchive ar(&file, CArchive::load);
    DWORD dw;
    ar >> dw;
    EXPECT_EQ(dw, 2u);
}

TEST(ArchiveModeTest, RawReadAndWriteLargerThanTheBuffer)
{
    std::string big;
    // As 7 is odd, the pattern runs through all 256 byte values, zero included, before repeating.
    // A lost block of 64 bytes would shift the values by 192.
    for (int i = 0; i < 10000; ++i)
        big += static_cast<char>(i * 7);
    std::string image = StoreImage(
        [&](CArchive& ar) {
            // The single byte puts the large block off the start of the buffer, so Write has to
            // deal with a partly filled buffer first; the last byte shows that order is kept after
            // it.
            ar << static_cast<BYTE>(1);
            ar.Write(big.data(), static_cast<UINT>(big.size()));
            ar << static_cast<BYTE>(2);
        },
        64);
    ASSERT_EQ(image, "\x01" + big + "\x02");
    LoadImage(
        image,
        [&](CArchive& ar) {
            BYTE first, last;
            std::string back(big.size(), '\0');
            ar >> first;
            EXPECT_EQ(ar.Read(back.data(), static_cast<UINT>(back.size())), big.size());
            ar >> last;
            EXPECT_EQ(back, big);
            EXPECT_EQ(last, 2);
            char more[10];
            // Raw Read reports the end by its count, whereas the operators throw endOfFile when a
            // value is incomplete.
            EXPECT_EQ(ar.Read(more, sizeof more), 0u); // short read at the end, no exception
        },
        64);
}

// ---- string arrays and objects ----

TEST(ArchiveStringArrayTest, SerializeLayoutAndRoundTrip)
{
    CStringArray arr;
    arr.Add("共済会");
    arr.Add("");
    arr.Add("損保ジャパン");
    std::string image = StoreImage([&](CArchive& ar) { arr.Serialize(ar); });
    EXPECT_EQ(image, ArchiveBytes().Count(3).Str("共済会").Str("").Str("損保ジャパン").bytes());

    CStringArray back;
    // An element that must vanish: loading replaces the contents and does not append to them.
    back.Add("消える");
    EXPECT_EQ(LoadImage(image, [&](CArchive& ar) { back.Serialize(ar); }), 0u);
    ASSERT_EQ(back.GetSize(), 3);
    EXPECT_EQ(back[0], "共済会");
    EXPECT_EQ(back[1], "");
    EXPECT_EQ(back[2], "損保ジャパン");
}

TEST(ArchiveStringArrayTest, CountAtTheEscapeValue)
{
    CStringArray arr;
    // The count equals the 16-bit escape, so it must be written in the long form. The last valid
    // index is 0xFFFE.
    arr.SetSize(0xFFFF);
    arr[0xFFFE] = "last";
    std::string image = StoreImage([&](CArchive& ar) { arr.Serialize(ar); });
    EXPECT_EQ(ToHex(image.substr(0, 6)), "FF FF FF FF 00 00");
    CStringArray back;
    LoadImage(image, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetSize(), 0xFFFF);
    EXPECT_EQ(back[0xFFFE], "last");
}

TEST(ArchiveStringArrayTest, TruncatedArrayLeavesTheOldContents)
{
    // Two strings are complete and the third claims 5 bytes but has 1. The error comes after part
    // of the array was read, so keeping the old contents requires that they are replaced only once
    // everything has been read.
    std::string image = ArchiveBytes().Count(3).Str("a").Str("b").StrPrefix(5).Raw("c").bytes();
    CStringArray arr;
    arr.Add("old");
    EXPECT_EQ(CauseOf([&] { LoadImage(image, [&](CArchive& ar) { arr.Serialize(ar); }); }),
              CArchiveException::endOfFile);
    ASSERT_EQ(arr.GetSize(), 1);
    EXPECT_EQ(arr[0], "old");
}

namespace {

class CArchiveTestRecord : public CObject {
    // Supplies the operator that reads a pointer to this class and creates the object for it,
    // which needs the default constructor.
    DECLARE_SERIAL(CArchiveTestRecord)
public:
    CArchiveTestRecord() { ++s_nLive; }
    ~CArchiveTestRecord() override { --s_nLive; }
    void Serialize(CArchive& ar) override
    {
        // Both branches must list the same fields in the same order, since the stream has nothing
        // to tell them apart.
        if (ar.IsStoring())
            ar << m_nVersion << m_strName;
        else
            ar >> m_nVersion >> m_strName;
    }
    BYTE m_nVersion = 1;
    CString m_strName;
    // Live objects, counted by constructor and destructor, so a test can see whether one created
    // during a failed load was deleted.
    static int s_nLive;
};
int CArchiveTestRecord::s_nLive = 0;

IMPLEMENT_SERIAL(CArchiveTestRecord, CObject, 1)

} // namespace

TEST(ArchiveObjectTest, ObjectsCarryNoClassInformation)
{
    CArchiveTestRecord rec;
    rec.m_nVersion = 3;
    rec.m_strName = "記録";
    // The image is just what Serialize wrote: no class name, schema number or object tag. The
    // reader must know the class beforehand, and here it follows from the type of p.
    std::string image = StoreImage([&](CArchive& ar) { ar.WriteObject(&rec); });
    EXPECT_EQ(image, ArchiveBytes().Byte(3).Str("記録").bytes());

    CArchiveTestRecord* p = nullptr;
    LoadImage(image, [&](CArchive& ar) { ar >> p; });
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nVersion, 3);
    EXPECT_EQ(p->m_strName, "記録");
    // The loaded object belongs to the caller.
    delete p;
}

TEST(ArchiveObjectTest, DamagedObjectIsDeletedNotLeaked)
{
    int nLiveBefore = CArchiveTestRecord::s_nLive;
    CArchiveTestRecord* p = nullptr;
    // The version byte 3 is read, then the name claims 9 bytes and has 1. The exception thus comes
    // from inside Serialize, when the object already exists but p has not been set.
    EXPECT_EQ(CauseOf([&] { LoadImage(HexBytes("03 09 41"), [&](CArchive& ar) { ar >> p; }); }),
              CArchiveException::endOfFile);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(CArchiveTestRecord::s_nLive, nLiveBefore);
}

// ---- through a file on disk ----

TEST(ArchiveFileTest, RoundTripThroughARealFileRewrittenInPlace)
{
    std::string dir = TestSupport::MakeTempSubdir("archive");
    CString path = ProgramPath(dir) + "\\建物.BLD";
    ArchiveBytes longer;
    longer.Byte(9).Str("長い名前の古い建物").Time(1750035600).Str(CString('x', 300));
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite);
        CArchive ar(&file, CArchive::store);
        ar << static_cast<BYTE>(9) << CString("長い名前の古い建物") << CTime(1750035600)
           << CString('x', 300);
        // The archive is closed before its file, because closing it writes the buffered bytes to
        // that file.
        ar.Close();
        file.Close();
    }
    EXPECT_EQ(TestSupport::ReadFileBytes(OsPath(path)), longer.bytes());

    // A save opens without truncating and writes the shorter image from the start.
    {
        // Without modeCreate the existing contents stay, so the rest of the longer record remains
        // behind the new one.
        CFile file(path, CFile::modeWrite | CFile::shareDenyWrite);
        CArchive ar(&file, CArchive::store);
        // The time is one second later than in the first record, so a value left over from the old
        // image could not pass for the new one.
        ar << static_cast<BYTE>(9) << CString("新") << CTime(1750035601);
        ar.Close();
        file.Close();
    }
    std::string shorter = ArchiveBytes().Byte(9).Str("新").Time(1750035601).bytes();
    EXPECT_EQ(TestSupport::ReadFileBytes(OsPath(path)),
              shorter + longer.bytes().substr(shorter.size()));

    CFile file(path, CFile::modeRead | CFile::shareDenyNone);
    // The buffer is larger than the whole file, so the read-ahead can run into the old tail; the
    // final position check shows that Close returns to the end of the new record.
    CArchive ar(&file, CArchive::load, 102400);
    BYTE by;
    CString s;
    CTime t;
    ar >> by >> s >> t;
    EXPECT_EQ(by, 9);
    EXPECT_EQ(s, "新");
    EXPECT_EQ(t.GetTime(), 1750035601);
    ar.Close();
    EXPECT_EQ(file.GetPosition(), shorter.size());
}
