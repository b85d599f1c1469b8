#pragma once
// Programs that need a screen where there may be none (tests, the render tool) run
// themselves again under xvfb-run. Leak checking is switched off in the new run: the
// toolkit (fontconfig, GTK, D-Bus) keeps memory to the end of the process.

// Returns when this run can go on (a display is there, or xvfb-run is missing: then the
// program reports the missing display itself); otherwise the process is replaced.
// bAlways runs again even with a display, to switch leak checking off.
void AfxRerunUnderXvfb(int argc, char** argv, bool bAlways);

// The same for code that runs before main (a static object in a test or benchmark binary):
// the arguments are taken from /proc/self/cmdline.
void AfxRerunSelfUnderXvfb(bool bAlways);
