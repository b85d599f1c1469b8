/*
 * Keeps the single window observer in the shared UI state; setting one hands back its predecessor.
 */
#include "platform/ui/WindowObserver.h"

#include "platform/ui/UiState.h"

CWindowObserver* AfxSetWindowObserver(CWindowObserver* pObserver)
{
    CWindowObserver* pOld = AfxGetUiState().pObserver;
    AfxGetUiState().pObserver = pObserver;
    return pOld;
}

CWindowObserver* AfxGetWindowObserver() { return AfxGetUiState().pObserver; }
