#pragma once
// The window tests share one back end for the whole run (the toolkit starts once per
// process); each test starts from an empty model with the test resources loaded.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WinApp.h"
#include "platform/wx/WxBackend.h"

namespace WxTest {

class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static char name[] = "tests_wx";
        char* argv[] = {name, nullptr};
        CString error;
        ASSERT_TRUE(backend.Initialize(1, argv, &error)) << error;
    }
    CWxBackend backend;
};

inline WxEnvironment* const g_env =
    static_cast<WxEnvironment*>(::testing::AddGlobalTestEnvironment(new WxEnvironment));

// The application object of a test: the program's own when the binary links it in (the
// first one made is the application), else one made for the test.
class CTestApp {
public:
    CTestApp()
    {
        if (!AfxGetApp())
            m_pOwn.reset(new CWinApp("WxTest"));
    }
    CWinApp* operator->() const { return AfxGetApp(); }

private:
    std::unique_ptr<CWinApp> m_pOwn;
};

class WxFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxResetUiState();
        AfxGetResources().Clear();
        std::string file = __FILE__;
        std::string rc = file.substr(0, file.rfind('/')) + "/resources/wx.rc";
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(rc, &error)) << error;
        // Resetting the model (here and in the test main) put the headless handlers back.
        Wx().InstallHandlers();
    }
    void TearDown() override
    {
        Wx().CancelAfter();
        AfxResetUiState();
    }

    CWxBackend& Wx() { return g_env->backend; }
};

} // namespace WxTest
