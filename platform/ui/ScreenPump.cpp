#include "platform/ui/ScreenPump.h"

#include "platform/ui/UiState.h"
#include "platform/ui/WinThread.h"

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

BOOL AfxRunScreenLoop()
{
    CScreenPump* pPump = Installed();
    return pPump && pPump->RunScreenLoop();
}
