#pragma once
// The input method as the model keeps it: the composition the user is making in a window
// and the text it ends in. Controls read them through the input context, as they would
// from the system's input method; the window back end reports the screen's input method
// through the AfxIme calls below, headless tests through CEdit::ComposeText.
//
// Order of the messages, as an edit sees them: WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION
// with GCS_COMPSTR for every change of the composition, WM_IME_COMPOSITION with
// GCS_RESULTSTR when it is committed, WM_IME_ENDCOMPOSITION, then WM_CHAR for each
// single-byte character of the result. Characters typed without a composition come as
// WM_CHAR (single-byte) or WM_IME_CHAR (double-byte, wParam lead << 8 | trail).
#include "platform/ui/Messages.h"

#define WM_IME_STARTCOMPOSITION 0x010D
#define WM_IME_ENDCOMPOSITION 0x010E
#define WM_IME_COMPOSITION 0x010F
#define WM_IME_CHAR 0x0286

#define GCS_COMPREADSTR 0x0001
#define GCS_COMPSTR 0x0008
#define GCS_RESULTREADSTR 0x0200
#define GCS_RESULTSTR 0x0800

#define IMM_ERROR_NODATA (-1)
#define IMM_ERROR_GENERAL (-2)

struct HIMC__;
typedef HIMC__* HIMC;

// NULL for a window that does not exist.
HIMC ImmGetContext(HWND hWnd);
BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC);
// Copies one of the strings (CP932, not zero-terminated) and returns its length in bytes;
// with dwBufLen 0 only the length. IMM_ERROR_GENERAL for a bad context or index. The
// reading strings are the last composition without kanji (what the user typed before
// converting), or the text itself when it holds none.
LONG ImmGetCompositionString(HIMC hIMC, DWORD dwIndex, LPVOID lpBuf, DWORD dwBufLen);

// Whether the input method is on for the window's typing. The screen cannot force a
// desktop input method on or off; it tells it the field's purpose instead (figures for
// off, a name for on), and input methods that know purposes switch accordingly.
BOOL ImmGetOpenStatus(HIMC hIMC);
BOOL ImmSetOpenStatus(HIMC hIMC, BOOL bOpen);

// The composition changed (starting one first when none runs in the window).
void AfxImeCompose(HWND hWnd, LPCSTR lpszComposition);
// The composition ends in a result. bInsert: the model puts the result into the edit (the
// screen's widgets insert it themselves). Without a running composition the result counts
// as typed characters. FALSE when the edit took not all of the result.
BOOL AfxImeCommit(HWND hWnd, LPCSTR lpszResult, BOOL bInsert);
// The composition was dropped without a result.
void AfxImeCancel(HWND hWnd);
// Characters that reached the window without a composition.
void AfxImeTypeChars(HWND hWnd, LPCSTR lpszText);
BOOL AfxImeIsComposing(HWND hWnd);
