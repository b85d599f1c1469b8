#pragma once
// The running build and the check for a newer one. The build number is compiled into the
// program (TAVELIN_BUILD_NUMBER, yyyymmddnn); the server lists the newest build in
// "files.csv" and the version-up compares against it.
#include "platform/core/Types.h"

// Fills the application's m_nBuildNumber with the compiled-in build (0 when none is).
void GetBuildNumber();

// Looks for a build newer than the running one and the one the agency declined, and tells
// the user of it. At start-up every failure is silent; from the menu (bFromMenu) a missing
// server setting or an unreachable server is reported, so the command never looks like it
// did nothing.
void CheckLatestVersion(BOOL bFromMenu = FALSE);
