#pragma once
// Long jobs on the user-interface thread let the screen breathe between steps (repaints, a
// click on a progress box's Cancel) by calling AfxPumpScreen. The window back end installs
// the pump that handles the screen's events; without one the messages posted in the model
// are dispatched. A quit message stays in the queue for the main loop either way.
class CScreenPump {
public:
    virtual ~CScreenPump() = default;
    virtual void PumpScreen() = 0;
};

// Returns the previous pump; NULL restores the headless one.
CScreenPump* AfxSetScreenPump(CScreenPump* pPump);
void AfxPumpScreen();
// Dispatches the model's posted messages up to (not including) a quit message.
void AfxDispatchPostedUntilQuit();
