/*
 * Works out the checkout's root from the compile-time source path and parses the resource script
 * below it.
 */
#include "tests/support/ProgramResources.h"

#include <string>

#include "platform/ui/ResourceSet.h"

namespace TestSupport {

::testing::AssertionResult LoadProgramResources() {
    // The repository as this file was compiled from it.
    const std::string file = __FILE__;
    // The last /tests/ counts, so a parent folder of that name does no harm.
    const std::string root = file.substr(0, file.rfind("/tests/"));
    AfxGetResources().Clear();
    CString error;
    if (!AfxGetResources().ParseFile(root + "/resources/tavelin/tavelin.rc", &error))
        return ::testing::AssertionFailure() << static_cast<LPCSTR>(error);
    return ::testing::AssertionSuccess();
}

} // namespace TestSupport
