#pragma once
// The settings folder of one bank-master or vendor-payment test: the application's OTHER
// folder points into a fresh folder for the test's life.
#include <string>

#include "platform/ui/ResourceSet.h"
#include "tests/bank/BankFiles.h"
#include "tests/support/ProgramResources.h"
#include "tests/support/agency/FakeAgency.h"

namespace BankMaster {

// The checkout's root, from this header's own path: the build folder may be anywhere.
inline std::string RepoRoot() {
    const std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// The program's dialog templates, for the busy prompt, for one test's life.
struct DialogResources {
    DialogResources() {
        loaded = static_cast<bool>(TestSupport::LoadProgramResources());
    }
    ~DialogResources() { AfxGetResources().Clear(); }
    bool loaded = false;
};

struct OtherFolder {
    explicit OtherFolder(const char* name)
        : folder(name), saved(TestSupport::Agency().m_strOtherDir) {
        TestSupport::Agency().m_strOtherDir = ProgramPath(folder.os);
    }
    ~OtherFolder() { TestSupport::Agency().m_strOtherDir = saved; }
    std::string Os(const char* file) const { return folder.Os(file); }
    CString Program(const char* file) const { return folder.Program(file); }

    BankFiles::Folder folder;
    CString saved;
};

} // namespace BankMaster
