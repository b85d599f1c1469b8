// Feeds arbitrary bytes to the archive readers a record file goes through: strings, counts,
// string arrays, times and numbers. A damaged stream may only raise CArchiveException;
// nothing may read out of bounds, allocate beyond the input or loop.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/StringArray.h"
#include "platform/io/Archive.h"
#include "platform/io/MemFile.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        abort();
}

// Runs one reader over the whole input until the stream ends or proves damaged.
template <class F>
void Pass(const uint8_t* data, size_t size, int nBufSize, F readOne)
{
    std::string copy(reinterpret_cast<const char*>(data), size);
    CMemFile file(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
    try {
        CArchive ar(&file, CArchive::load, nBufSize);
        ULONGLONG nLeft = ar.GetRemaining();
        Check(nLeft == size);
        while (nLeft > 0) {
            readOne(ar, size);
            ULONGLONG nNow = ar.GetRemaining();
            Check(nNow < nLeft); // every successful read consumes something
            nLeft = nNow;
        }
        ar.Close();
    } catch (CArchiveException* e) {
        Check(e->m_cause == CArchiveException::endOfFile ||
              e->m_cause == CArchiveException::badIndex);
        e->Delete();
    }
}

void ReadString(CArchive& ar, size_t size)
{
    CString s;
    ar >> s;
    Check(static_cast<size_t>(s.GetLength()) < size);
    // What was read is stored again in the shortest form and reads back the same.
    CMemFile out;
    {
        CArchive store(&out, CArchive::store);
        store << s;
        store.Close();
    }
    out.SeekToBegin();
    CArchive load(&out, CArchive::load);
    CString back;
    load >> back;
    Check(back == s && load.GetRemaining() == 0);
}

void ReadStringArray(CArchive& ar, size_t size)
{
    CStringArray arr;
    arr.Serialize(ar);
    Check(static_cast<size_t>(arr.GetSize()) < size);
}

void ReadTime(CArchive& ar, size_t)
{
    CTime t;
    ar >> t;
}

// The first byte of each step picks the reader, so the fuzzer can mix them.
void ReadMixed(CArchive& ar, size_t size)
{
    BYTE op;
    ar >> op;
    switch (op % 8) {
    case 0: ReadString(ar, size); break;
    case 1: ar.ReadCount(); break;
    case 2: ReadStringArray(ar, size); break;
    case 3: ReadTime(ar, size); break;
    case 4: { int n; ar >> n; break; }
    case 5: { double d; ar >> d; break; }
    case 6: { WORD w; ar >> w; break; }
    default: {
        char buf[300];
        UINT n = ar.Read(buf, op);
        Check(n <= op);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int nBufSize : {64, 4096}) {
        Pass(data, size, nBufSize, ReadString);
        Pass(data, size, nBufSize, ReadStringArray);
        Pass(data, size, nBufSize, ReadTime);
        Pass(data, size, nBufSize, ReadMixed);
    }
    return 0;
}
