#pragma once
// Long jobs on the user-interface thread let the screen breathe between steps (repaints, a
// click on a progress box's Cancel) by calling AfxPumpScreen. The window back end installs
// the pump that handles the screen's events; without one the messages posted in the model
// are dispatched. A quit message stays in the queue for the main loop either way.
class CScreenPump {
public:
    virtual ~CScreenPump() = default;
    virtual void PumpScreen() = 0;
    // Runs the screen's own loop until the model's quit message; FALSE when the pump has no
    // loop of its own (the headless loop then runs what was posted).
    virtual BOOL RunScreenLoop() { return FALSE; }
};

// Returns the previous pump; NULL restores the headless one.
CScreenPump* AfxSetScreenPump(CScreenPump* pPump);
void AfxPumpScreen();
// AfxPumpScreen for a job that steps a progress box at every record: the screen is let
// through only when it last was a tenth of a second ago or more, so that drawing a box does
// not cost the job more than its work. Without a screen (headless) it pumps every time.
void AfxPumpScreenNowAndThen();
// The main loop of the program on the installed pump; FALSE when none runs one.
BOOL AfxRunScreenLoop();
// Dispatches the model's posted messages up to (not including) a quit message.
void AfxDispatchPostedUntilQuit();
