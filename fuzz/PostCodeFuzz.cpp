// Feeds arbitrary bytes to the postal-code dictionary's readers: the index, the records
// file, the prefix table, the national list the builder reads, and the address and note
// texts the look-ups parse. The first byte chooses the reader. A damaged file may only be
// refused (with a message) or give empty results; nothing may read out of bounds or loop.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "search/PostCodeBook.h"
#include "search/PostCodeBuilder.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        abort();
}

std::string Row(const char* city, const char* code, const char* pref, const char* name,
                const char* town)
{
    return std::string(city) + ",\"" + std::string(code, 5) + "\",\"" + code +
           "\",\"ｹﾝ\",\"ｼ\",\"ﾁｮｳ\",\"" + pref + "\",\"" + name + "\",\"" + town +
           "\",0,0,0,0,0,0\r\n";
}

const std::string& SmallList()
{
    static const std::string list =
        Row("01102", "0010000", "北海道", "札幌市北区", "以下に掲載がない場合") +
        Row("01102", "0010010", "北海道", "札幌市北区", "北十条西（１～４丁目）") +
        Row("01303", "0020001", "北海道", "石狩郡当別町", "太美町") +
        Row("13101", "1000013", "東京都", "千代田区", "霞が関（次のビルを除く）") +
        Row("13101", "1006090", "東京都", "千代田区", "霞が関霞が関ビル（地階・階層不明）") +
        Row("13101", "1006001", "東京都", "千代田区", "霞が関霞が関ビル（１階）") +
        Row("13101", "1000001", "東京都", "千代田区",
            "千代田（１丁目「１～５」～２丁目「１～３」）") +
        Row("13101", "1000002", "東京都", "千代田区", "丸の内（１～３丁目５～１０番地）") +
        Row("47201", "9000021", "沖縄県", "那覇市", "泉崎（２番地を除く）");
    return list;
}

// A private folder, made once per process and removed at its end (kept on the heap so that
// it outlives the exit handler).
const std::string& Folder()
{
    static const std::string* folder = [] {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/postcodefuzz.XXXXXX";
        Check(mkdtemp(&pattern[0]) != nullptr);
        atexit([] {
            for (const char* ext : {".IDX", ".dat", ".pfx"})
                unlink((Folder() + "/PostCode" + ext).c_str());
            rmdir(Folder().c_str());
        });
        return new std::string(pattern);
    }();
    return *folder;
}

void WriteBytes(const std::string& osPath, const std::string& bytes)
{
    FILE* f = fopen(osPath.c_str(), "wb");
    Check(f != nullptr);
    Check(fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    fclose(f);
}

// The three files of the small list.
void SmallImages(std::string& index, std::string& records, std::string& prefixes)
{
    static std::string s_index, s_records, s_prefixes;
    if (s_index.empty()) {
        CPostCodeBuilder builder;
        Check(builder.AddCsv(SmallList()));
        CPostPrefixTable* table = new CPostPrefixTable;
        Check(builder.BuildImages(s_index, s_records, *table));
        s_prefixes = table->ToBytes();
        delete table;
    }
    index = s_index;
    records = s_records;
    prefixes = s_prefixes;
}

void Lookups(CPostCodeBook& book, const std::string& extra)
{
    static const char* const kAddresses[] = {"",
                                             "北海道",
                                             "北海道札幌市北区",
                                             "東京都千代田区",
                                             "東京都千代田区千代田２丁目２",
                                             "那覇市泉崎３番地",
                                             "当別町太美町",
                                             "東京都千代田区霞が関霞が関ビル１階"};
    for (const char* a : kAddresses) {
        book.GetCandidates(a);
        book.m_strQuery = a;
        book.FindPostCode();
    }
    for (const char* code : {"0010010", "0020001", "1000001", "9000021", "123-4567"})
        book.AddressFromPostCode(code);
    CString text(extra.c_str());
    book.GetCandidates(text);
    book.AddressFromPostCode(text);
    book.m_strQuery = text;
    book.FindPostCode();
}

// Opens a dictionary of the given files and runs the look-ups over it.
void OpenAndLook(const std::string& index, const std::string& records, const std::string* prefixes,
                 const std::string& extra)
{
    std::string base = Folder() + "/PostCode";
    WriteBytes(base + ".IDX", index);
    WriteBytes(base + ".dat", records);
    unlink((base + ".pfx").c_str());
    if (prefixes)
        WriteBytes(base + ".pfx", *prefixes);
    CPostCodeBook* book = new CPostCodeBook; // large: off the stack
    book->Open(ProgramPath(base + ".IDX"));
    Lookups(*book, extra);
    delete book;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AfxGetScriptedMessageBox().ClearShown();
    if (size == 0)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string index, records, prefixes;
    SmallImages(index, records, prefixes);
    switch (data[0] % 5) {
    case 0: // the index
        OpenAndLook(bytes, records, &prefixes, std::string());
        break;
    case 1: // the records file, with and without its prefix table
        OpenAndLook(index, bytes, &prefixes, std::string());
        OpenAndLook(index, bytes, nullptr, std::string());
        break;
    case 2: { // the prefix table
        CPostPrefixTable* table = new CPostPrefixTable;
        CString error = table->FromBytes(bytes);
        Check(error.IsEmpty() || table->IsEmpty());
        if (error.IsEmpty())
            Check(table->ToBytes() == bytes || bytes.find('\r') != std::string::npos);
        delete table;
        OpenAndLook(index, records, &bytes, std::string());
        break;
    }
    case 3: { // the national list
        CPostCodeBuilder builder;
        std::string builtIndex, builtRecords;
        CPostPrefixTable* table = new CPostPrefixTable;
        if (builder.AddCsv(bytes) && builder.BuildImages(builtIndex, builtRecords, *table)) {
            std::string builtPrefixes = table->ToBytes();
            OpenAndLook(builtIndex, builtRecords, &builtPrefixes, std::string());
        }
        delete table;
        break;
    }
    default: { // a note pattern and an address rest, split at the first zero byte
        size_t zero = bytes.find('\0');
        std::string pattern = bytes.substr(0, zero);
        std::string rest = zero == std::string::npos ? std::string() : bytes.substr(zero + 1);
        CPostCodeBook* book = new CPostCodeBook;
        book->MatchTownPattern(CString(pattern.c_str()), CString(rest.c_str()), "1234567");
        book->ParseAddressNumbers(CString(rest.c_str()));
        delete book;
        OpenAndLook(index, records, &prefixes, pattern);
        break;
    }
    }
    return 0;
}
