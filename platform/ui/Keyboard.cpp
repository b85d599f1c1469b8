/*
 * Answers key-state questions from two sets in the UI state, the keys held and the lock keys on,
 * and turns key-down messages into commands by means of accelerator tables. The modifiers are not
 * part of the message: TranslateAccelerator asks GetKeyState for them, so they must be set before
 * the key is sent, as AfxPressKey does.
 */
#include "platform/ui/Keyboard.h"

#include <cctype>

#include "platform/ui/UiState.h"
#include "platform/ui/WinThread.h"
#include "platform/ui/Wnd.h"

short GetKeyState(int nVirtKey)
{
    const CUiState& ui = AfxGetUiState();
    UINT vk = static_cast<UINT>(nVirtKey);
    short state = 0;
    if (ui.keysDown.count(vk))
        state = static_cast<short>(0x8000);
    if (ui.keysToggled.count(vk))
        state = static_cast<short>(state | 1);
    return state;
}

// Masks out the toggle bit, leaving only whether the key is held.
short GetAsyncKeyState(int nVirtKey) { return static_cast<short>(GetKeyState(nVirtKey) & 0x8000); }

void AfxSetKeyDown(UINT nVirtKey, BOOL bDown)
{
    if (bDown)
        AfxGetUiState().keysDown.insert(nVirtKey);
    else
        AfxGetUiState().keysDown.erase(nVirtKey);
}

void AfxSetKeyToggled(UINT nVirtKey, BOOL bOn)
{
    if (bOn)
        AfxGetUiState().keysToggled.insert(nVirtKey);
    else
        AfxGetUiState().keysToggled.erase(nVirtKey);
}

void AfxPressKey(CWnd* pTarget, UINT nVirtKey, UINT nModifiers)
{
    const UINT mods[][2] = {{MK_CONTROL, VK_CONTROL}, {MK_SHIFT, VK_SHIFT}, {MK_ALT, VK_MENU}};
    // The whole set is saved and put back, so a modifier held before the call stays held, and one
    // added here is released.
    std::set<UINT> before = AfxGetUiState().keysDown;
    for (const auto& m : mods)
        if (nModifiers & m[0])
            AfxSetKeyDown(m[1], TRUE);
    AfxSendKey(pTarget, nVirtKey);
    AfxGetUiState().keysDown = before;
}

HACCEL AfxLoadAccelerators(UINT nIDTable)
{
    const std::vector<ACCEL>* table = AfxGetResources().FindAccelerators(nIDTable);
    // The handle is the table's own address, so there is nothing to free. The const is cast away
    // only to fit the handle type; AfxGetAccelTable puts it back.
    return table ? reinterpret_cast<HACCEL>(const_cast<std::vector<ACCEL>*>(table)) : nullptr;
}

HACCEL LoadAccelerators(HINSTANCE, UINT nIDTable) { return AfxLoadAccelerators(nIDTable); }

const std::vector<ACCEL>* AfxGetAccelTable(HACCEL hAccel)
{
    return reinterpret_cast<const std::vector<ACCEL>*>(hAccel);
}

namespace {

// Whether a key press with the modifiers held matches one entry.
bool Matches(const ACCEL& a, UINT vk, bool ctrl, bool shift, bool alt)
{
    if (a.fVirt & FVIRTKEY) {
        // The modifiers must agree both ways: an entry for Ctrl+S does not match Ctrl+Shift+S.
        return a.key == vk && ctrl == ((a.fVirt & FCONTROL) != 0) &&
               shift == ((a.fVirt & FSHIFT) != 0) && alt == ((a.fVirt & FALT) != 0);
    }
    // A character entry: "^N" is the control character Ctrl+N types; a plain character is
    // its letter or digit key typed without Ctrl (upper case with Shift).
    if (a.key < 0x20)
        return ctrl && !alt && vk == static_cast<UINT>('@' + a.key);
    if (ctrl || ((a.fVirt & FALT) != 0) != alt)
        return false;
    int ch = a.key;
    // 'a' needs the A key without Shift, 'A' the same key with Shift.
    if (std::isalpha(ch))
        return vk == static_cast<UINT>(std::toupper(ch)) && shift == (std::isupper(ch) != 0);
    return vk == static_cast<UINT>(ch) && !shift;
}

} // namespace

int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg)
{
    const std::vector<ACCEL>* table = AfxGetAccelTable(hAccTable);
    if (!table || !lpMsg || !IsWindow(hWnd))
        return 0;
    if (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)
        return 0;
    UINT vk = static_cast<UINT>(lpMsg->wParam);
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    // WM_SYSKEYDOWN counts as Alt held even if the key set does not say so.
    bool alt = GetKeyState(VK_MENU) < 0 || lpMsg->message == WM_SYSKEYDOWN;
    for (const ACCEL& a : *table) {
        if (Matches(a, vk, ctrl, shift, alt)) {
            // The first matching entry wins, and the key counts as used whatever the command
            // handler returns.
            CWnd::FromHandle(hWnd)->SendMessage(WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
            return 1;
        }
    }
    return 0;
}
