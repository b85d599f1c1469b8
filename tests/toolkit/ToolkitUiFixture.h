#pragma once
// Window tests of the toolkit: an empty UI state with the program's dialogs loaded, and
// a top-level parent that records the commands its children post or send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "platform/ui/Wnd.h"
#include "tests/support/ProgramResources.h"

namespace ToolkitTest {

inline std::string RepoRoot()
{
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

class CCommandRecorder : public CWnd {
public:
    std::vector<UINT> commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(static_cast<UINT>(wParam));
        return TRUE;
    }
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxResetUiState();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        ASSERT_TRUE(parent.CreateEx(0, "Test", "parent", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 640, 480), nullptr, 0));
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        AfxResetUiState();
    }

    CCommandRecorder parent;
};

} // namespace ToolkitTest
