#pragma once
// The program's own dialogs, menus and strings for tests that open its windows.
#include <gtest/gtest.h>

namespace TestSupport {

// Clears the resources and loads resources/tavelin/tavelin.rc; the failure names the reason.
::testing::AssertionResult LoadProgramResources();

} // namespace TestSupport
