#pragma once
// The window-model tests start from an empty UI state with the test resources loaded.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/MessageBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"

namespace UiTest {

inline std::string ResourceDir()
{
    std::string file = __FILE__;
    return file.substr(0, file.rfind('/')) + "/resources";
}

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxResetUiState();
        AfxGetResources().Clear();
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(ResourceDir() + "/test.rc", &error)) << error;
    }
    void TearDown() override { AfxResetUiState(); }

    const std::vector<CScriptedMessageBox::Shown>& Shown()
    {
        return AfxGetScriptedMessageBox().GetShown();
    }
};

} // namespace UiTest
