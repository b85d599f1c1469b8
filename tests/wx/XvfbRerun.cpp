// The window tests need a display and run without leak checking: before anything else the
// test binary runs itself again under xvfb-run with leak checking off.
#include "platform/wx/Xvfb.h"

namespace {

struct Rerun {
    Rerun() { AfxRerunSelfUnderXvfb(true); }
} rerun;

} // namespace
