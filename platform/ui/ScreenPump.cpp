/*
 * Holds one pump pointer for the whole program and sends pumping through it, or drains the model's
 * posted queue when none is installed.
 */
#include "platform/ui/ScreenPump.h"

#include "platform/ui/UiState.h"
#include "platform/ui/WinThread.h"

#include <chrono>

namespace {

CScreenPump*& Installed()
{
    static CScreenPump* pPump = nullptr;
    return pPump;
}

} // namespace

CScreenPump* AfxSetScreenPump(CScreenPump* pPump)
{
    CScreenPump* pOld = Installed();
    Installed() = pPump;
    return pOld;
}

void AfxDispatchPostedUntilQuit()
{
    CUiState& ui = AfxGetUiState();
    while (!ui.queue.empty() && ui.queue.front().message != WM_QUIT) {
        // Copied and popped before dispatch, since a handler may post or pump again and change the
        // queue.
        MSG msg = ui.queue.front();
        ui.queue.pop_front();
        if (msg.hwnd && IsWindow(msg.hwnd))
            AfxDispatchMessage(msg);
    }
}

void AfxPumpScreen()
{
    if (CScreenPump* pPump = Installed())
        pPump->PumpScreen();
    else
        AfxDispatchPostedUntilQuit();
}

void AfxPumpScreenNowAndThen()
{
    CScreenPump* pPump = Installed();
    if (!pPump) {
        AfxDispatchPostedUntilQuit();
        return;
    }
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last;
    const Clock::time_point now = Clock::now();
    // A default time point means no pump has run yet, so the first call passes; after one at 0 ms,
    // a call at 60 ms returns and one at 100 ms pumps.
    if (last != Clock::time_point() && now - last < std::chrono::milliseconds(100))
        return;
    last = now;
    pPump->PumpScreen();
}

BOOL AfxRunScreenLoop()
{
    CScreenPump* pPump = Installed();
    return pPump && pPump->RunScreenLoop();
}
