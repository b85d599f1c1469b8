#pragma once
// The keyboard state of the headless model and the accelerator tables. Which keys are held
// is set by the window back end (or by a test) and read through GetKeyState, as the program
// asks whether Ctrl is down. An accelerator table turns a key press into a command.
#include "platform/ui/Messages.h"
#include "platform/ui/ResourceSet.h"

class CWnd;

#ifndef VK_CAPITAL
#define VK_CAPITAL 0x14
#endif
#ifndef VK_NUMLOCK
#define VK_NUMLOCK 0x90
#endif
#ifndef VK_SCROLL
#define VK_SCROLL 0x91
#endif

// The high bit when the key is down, bit 0 when a lock key is on.
short GetKeyState(int nVirtKey);
short GetAsyncKeyState(int nVirtKey);
void AfxSetKeyDown(UINT nVirtKey, BOOL bDown);
void AfxSetKeyToggled(UINT nVirtKey, BOOL bOn);
// A key pressed with modifiers (MK_CONTROL, MK_SHIFT, and MK_ALT below) held for the
// time of the press: the way tests type Ctrl+N. Goes through AfxSendKey.
#define MK_ALT 0x0020
void AfxPressKey(CWnd* pTarget, UINT nVirtKey, UINT nModifiers = 0);

// An accelerator table of the resources; NULL when there is none. The table belongs to the
// resource set and lives as long as it.
HACCEL LoadAccelerators(HINSTANCE hInstance, UINT nIDTable);
HACCEL AfxLoadAccelerators(UINT nIDTable);
const std::vector<ACCEL>* AfxGetAccelTable(HACCEL hAccel);
// A key-down message that matches an entry of the table becomes WM_COMMAND (the command in
// the low word, 1 in the high word) sent to hWnd; TRUE when it did.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
