#pragma once
// Helpers of the bank-file tests: spaces for the golden records, the files a writer made,
// and their records.
#include <string>
#include <vector>

#include "platform/core/String.h"
#include "platform/io/File.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace BankFiles {

inline std::string Sp(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

// A fresh folder for one test, as an OS path and as the program spells it.
struct Folder {
    explicit Folder(const char* name) : os(TestSupport::MakeTempSubdir(name)) {}
    std::string Os(const char* file) const { return os + "/" + file; }
    CString Program(const char* file) const { return ProgramPath(os) + "\\" + file; }
    std::string os;
};

// The settings' code set and records per file for one test, put back afterwards.
struct FbSettings {
    FbSettings(int nCodeSet, int nMaxRecords)
        : codeSet(TestSupport::Agency().m_env.m_nFbCodeSet),
          maxRecords(TestSupport::Agency().m_env.m_nFbMaxRecords) {
        TestSupport::Agency().m_env.m_nFbCodeSet = nCodeSet;
        TestSupport::Agency().m_env.m_nFbMaxRecords = nMaxRecords;
    }
    ~FbSettings() {
        TestSupport::Agency().m_env.m_nFbCodeSet = codeSet;
        TestSupport::Agency().m_env.m_nFbMaxRecords = maxRecords;
    }
    int codeSet;
    int maxRecords;
};

// The 120-character records of a plain file, CR LF checked after each.
inline std::vector<std::string> SplitRecords(const std::string& bytes, size_t nLength = 120) {
    std::vector<std::string> records;
    for (size_t i = 0; i + nLength + 2 <= bytes.size(); i += nLength + 2) {
        records.push_back(bytes.substr(i, nLength));
        if (bytes.compare(i + nLength, 2, "\r\n") != 0)
            records.push_back("<no CR LF>");
    }
    if (bytes.size() % (nLength + 2) != 0)
        records.push_back("<trailing bytes>");
    return records;
}

} // namespace BankFiles
