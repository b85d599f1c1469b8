#pragma once
// What a long job over every building tells the box that shows its progress, and asks it:
// the number of steps, the step reached, whether the user stopped it. The jobs of ledger/
// and bank/ run without windows against this; the dialogs hand in their progress box.
#include "platform/core/Types.h"

class CJobProgress {
public:
    virtual ~CJobProgress() = default;
    virtual void Begin(int nSteps) { (void)nSteps; }
    virtual void Step(int nPos) { (void)nPos; }
    // Polled between steps; a stopped job leaves what it finished and changes nothing more.
    virtual BOOL IsCancelled() const { return FALSE; }
};
