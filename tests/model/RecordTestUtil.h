#pragma once
// Helpers for the record tests: store and load one record through a memory archive, and
// cut a stored image short at every length.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Exception.h"
#include "platform/io/Archive.h"
#include "tests/support/ArchiveWriter.h"

template <class TRecord> std::string Store(TRecord& record) {
    return StoreImage([&](CArchive& ar) { record.Serialize(ar); });
}

// Loads the record from the bytes; returns how many bytes were left unread.
template <class TRecord> size_t Load(TRecord& record, const std::string& bytes) {
    return LoadImage(bytes, [&](CArchive& ar) { record.Serialize(ar); });
}

// The cause of the archive exception the call raised, or -1 when it raised none. Any other
// exception fails the test.
inline int ArchiveFailure(const std::function<void()>& call) {
    try {
        call();
    } catch (CArchiveException* e) {
        int nCause = e->m_cause;
        e->Delete();
        return nCause;
    } catch (CException* e) {
        e->Delete();
        ADD_FAILURE() << "not an archive exception";
        return -2;
    }
    return -1;
}

// Every proper prefix of a complete image makes a fresh record's load fail with the end of
// the stream; check is then run on the partly loaded record.
template <class TRecord>
void ExpectEveryCutFails(const std::string& image,
                         const std::function<void(const TRecord&, size_t)>& check = nullptr) {
    for (size_t n = 0; n < image.size(); ++n) {
        TRecord record;
        EXPECT_EQ(CArchiveException::endOfFile,
                  ArchiveFailure([&] { Load(record, image.substr(0, n)); }))
            << "cut at " << n << " of " << image.size();
        if (check)
            check(record, n);
    }
}
