/*
 * Keeps the single composition of the UI state and turns what is reported about it into the
 * messages a window expects. Compose, commit and cancel write the shared CImeState before they
 * send a message, so a handler can read the matching strings through its input context while it
 * runs. A handler may also destroy the window, which is why the handle is tested again between
 * messages.
 */
#include "platform/ui/Ime.h"

#include <cstring>

#include "platform/ui/Edit.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WindowObserver.h"

// The context of a window is the window itself: there is one composition at a time, kept
// with the window that makes it.
struct HIMC__ {};

namespace {

// The context is the window handle under another type, so nothing is allocated for it and it is
// good only as long as the window.
HWND WindowOf(HIMC hIMC) { return reinterpret_cast<HWND>(hIMC); }

// Kana, letters, digits and marks: what a user types before converting. Lead bytes from
// 0x88 on are kanji.
bool HoldsNoKanji(const CString& text)
{
    // Steps by characters in CP932: 0x83 0x41 (a katakana) passes, 0x88 0x9F (a kanji) ends the
    // search. The extra step skips the trail byte, which could otherwise be taken for a lead byte.
    for (int i = 0; i < text.GetLength(); ++i) {
        BYTE lead = static_cast<BYTE>(text[i]);
        if (IsDBCSLeadByte(lead)) {
            if (lead >= 0x88)
                return false;
            ++i;
        }
    }
    return true;
}

// Gives 0 when the window is gone, so callers can go on sending after a handler has destroyed it.
LRESULT Send(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return IsWindow(hWnd) ? hWnd->pWnd->SendMessage(message, wParam, lParam) : 0;
}

// Another window's composition ends when one starts here (the focus moved on).
void Start(HWND hWnd)
{
    CImeState& ime = AfxGetUiState().ime;
    // A composition already running here keeps its strings, and no second start message is sent.
    if (ime.bComposing && ime.hWnd == hWnd)
        return;
    if (ime.bComposing && ime.hWnd != hWnd)
        AfxImeCancel(ime.hWnd);
    // Clears the result strings as well, so the result of an earlier composition cannot be read
    // during this one.
    ime = CImeState();
    ime.hWnd = hWnd;
    ime.bComposing = TRUE;
    Send(hWnd, WM_IME_STARTCOMPOSITION);
}

} // namespace

HIMC ImmGetContext(HWND hWnd)
{
    return IsWindow(hWnd) ? reinterpret_cast<HIMC>(hWnd) : nullptr;
}

// Frees nothing; the result only tells whether the context belongs to this window.
BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC) { return hIMC && WindowOf(hIMC) == hWnd; }

BOOL ImmGetOpenStatus(HIMC hIMC)
{
    HWND h = hIMC ? WindowOf(hIMC) : nullptr;
    return IsWindow(h) && h->nImeOpen > 0;
}

BOOL ImmSetOpenStatus(HIMC hIMC, BOOL bOpen)
{
    HWND h = hIMC ? WindowOf(hIMC) : nullptr;
    if (!IsWindow(h))
        return FALSE;
    int n = bOpen ? 1 : 0;
    if (h->nImeOpen != n) {
        h->nImeOpen = n;
        AfxNoteWindowChange(h, WNDCHG_WINDOW);
    }
    return TRUE;
}

LONG ImmGetCompositionString(HIMC hIMC, DWORD dwIndex, LPVOID lpBuf, DWORD dwBufLen)
{
    if (!hIMC || !IsWindow(WindowOf(hIMC)))
        return IMM_ERROR_GENERAL;
    const CImeState& ime = AfxGetUiState().ime;
    // A window that does not hold the composition reads empty strings of length 0, not an error.
    const bool bMine = ime.hWnd == WindowOf(hIMC);
    const CString* pText = nullptr;
    CString empty;
    switch (dwIndex) {
    case GCS_COMPSTR:
        pText = bMine ? &ime.strComp : &empty;
        break;
    case GCS_COMPREADSTR:
        pText = bMine ? &ime.strCompReading : &empty;
        break;
    case GCS_RESULTSTR:
        pText = bMine ? &ime.strResult : &empty;
        break;
    case GCS_RESULTREADSTR:
        pText = bMine ? &ime.strResultReading : &empty;
        break;
    default:
        return IMM_ERROR_GENERAL;
    }
    DWORD n = static_cast<DWORD>(pText->GetLength());
    // Tested before the buffer, so a length query may pass a null lpBuf.
    if (dwBufLen == 0)
        return static_cast<LONG>(n);
    if (!lpBuf)
        return IMM_ERROR_GENERAL;
    // Never a half of a double-byte character.
    if (n > dwBufLen) {
        // Walks whole characters from the start. For one single-byte and one double-byte character
        // (3 bytes) and a buffer of 2, n stops at 1, as the second character would end at byte 3.
        n = 0;
        for (DWORD i = 0; i < dwBufLen;) {
            DWORD step = IsDBCSLeadByte(static_cast<BYTE>((*pText)[static_cast<int>(i)])) ? 2 : 1;
            if (i + step > dwBufLen)
                break;
            i += step;
            n = i;
        }
    }
    memcpy(lpBuf, static_cast<LPCSTR>(*pText), n);
    return static_cast<LONG>(n);
}

void AfxImeCompose(HWND hWnd, LPCSTR lpszComposition)
{
    if (!IsWindow(hWnd))
        return;
    Start(hWnd);
    CImeState& ime = AfxGetUiState().ime;
    ime.strComp = lpszComposition ? lpszComposition : "";
    // Text with kanji leaves the reading as it was, so the kana typed before the conversion stay
    // available.
    if (HoldsNoKanji(ime.strComp))
        ime.strCompReading = ime.strComp;
    WPARAM last = 0;
    int n = ime.strComp.GetLength();
    if (n >= 2 && IsDBCSLeadByte(static_cast<BYTE>(ime.strComp[n - 2])))
        last = (static_cast<BYTE>(ime.strComp[n - 2]) << 8) | static_cast<BYTE>(ime.strComp[n - 1]);
    else if (n >= 1)
        last = static_cast<BYTE>(ime.strComp[n - 1]);
    Send(hWnd, WM_IME_COMPOSITION, last, GCS_COMPSTR | GCS_COMPREADSTR);
}

BOOL AfxImeCommit(HWND hWnd, LPCSTR lpszResult, BOOL bInsert)
{
    if (!IsWindow(hWnd))
        return FALSE;
    BOOL bWhole = TRUE;
    CImeState& ime = AfxGetUiState().ime;
    // With no composition in this window no WM_IME_COMPOSITION is sent: the edit takes the text if
    // asked to, and the characters follow as typed ones.
    if (!ime.bComposing || ime.hWnd != hWnd) {
        if (bInsert) {
            if (CEdit* pEdit = dynamic_cast<CEdit*>(hWnd->pWnd))
                bWhole = pEdit->TypeText(lpszResult);
        }
        AfxImeTypeChars(hWnd, lpszResult);
        return bWhole;
    }
    // Copied before strComp is emptied, and used to the end whatever the handlers do to the shared
    // state.
    CString result = lpszResult ? lpszResult : "";
    ime.strResult = result;
    // Must come before strCompReading is emptied, because a result with kanji takes its reading
    // from there.
    ime.strResultReading = HoldsNoKanji(result) ? result : ime.strCompReading;
    ime.strComp.Empty();
    ime.strCompReading.Empty();
    Send(hWnd, WM_IME_COMPOSITION, 0, GCS_RESULTSTR | GCS_RESULTREADSTR);
    if (bInsert && IsWindow(hWnd)) {
        if (CEdit* pEdit = dynamic_cast<CEdit*>(hWnd->pWnd))
            bWhole = pEdit->TypeText(result);
    }
    // Cleared before the end message, so a handler of it already finds no composition running. The
    // result strings stay until the next start or cancel.
    AfxGetUiState().ime.bComposing = FALSE;
    Send(hWnd, WM_IME_ENDCOMPOSITION);
    // The result's single-byte characters come once more as typed characters.
    for (int i = 0; i < result.GetLength() && IsWindow(hWnd); ++i) {
        // Double-byte characters are skipped here; a lone lead byte at the very end still goes out
        // as WM_CHAR.
        BYTE c = static_cast<BYTE>(result[i]);
        if (IsDBCSLeadByte(c) && i + 1 < result.GetLength())
            ++i;
        else
            Send(hWnd, WM_CHAR, c, 1);
    }
    return bWhole;
}

void AfxImeCancel(HWND hWnd)
{
    CImeState& ime = AfxGetUiState().ime;
    if (!ime.bComposing || ime.hWnd != hWnd)
        return;
    // Emptied before the messages go out, so handlers read no leftover text; the window is put
    // back as the owner of the empty state.
    ime = CImeState();
    ime.hWnd = hWnd;
    // Flags 0: the composition is gone and left no result.
    Send(hWnd, WM_IME_COMPOSITION, 0, 0);
    Send(hWnd, WM_IME_ENDCOMPOSITION);
}

void AfxImeTypeChars(HWND hWnd, LPCSTR lpszText)
{
    CString text = lpszText ? lpszText : "";
    for (int i = 0; i < text.GetLength() && IsWindow(hWnd); ++i) {
        BYTE c = static_cast<BYTE>(text[i]);
        if (IsDBCSLeadByte(c) && i + 1 < text.GetLength()) {
            // Both bytes travel in one message: 0x82 0xA0 arrives as 0x82A0. A lead byte with
            // nothing after it takes the other branch.
            Send(hWnd, WM_IME_CHAR, (static_cast<WPARAM>(c) << 8) | static_cast<BYTE>(text[i + 1]), 1);
            ++i;
        } else {
            Send(hWnd, WM_CHAR, c, 1);
        }
    }
}

BOOL AfxImeIsComposing(HWND hWnd)
{
    const CImeState& ime = AfxGetUiState().ime;
    // The state may still name a window destroyed during its composition, hence the last test.
    return ime.bComposing && ime.hWnd == hWnd && IsWindow(hWnd);
}
