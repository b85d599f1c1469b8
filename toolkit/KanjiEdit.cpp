/*
 * Collects the reading of typed text from three sources and appends it to the linked field. A
 * conversion's result and reading are stored by OnImeComposition and used by OnImeEndComposition;
 * characters typed without conversion come through OnChar, the full-width space through OnImeChar.
 * Each handler still calls Default, so the edit itself receives the text as usual.
 */
#include "toolkit/KanjiEdit.h"

#include <cstring>

#include "model/Agency.h"
#include "model/Env.h"
#include "model/WidthFold.h"
#include "platform/ui/MessageMap.h"

BEGIN_MESSAGE_MAP(CKanjiEdit, CEdit)
    ON_MESSAGE(WM_IME_COMPOSITION, OnImeComposition)
    ON_MESSAGE(WM_IME_ENDCOMPOSITION, OnImeEndComposition)
    ON_MESSAGE(WM_IME_CHAR, OnImeChar)
    ON_WM_CHAR()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

namespace {
const unsigned kKatakanaFirst = 0x8340; // ァ
const unsigned kKatakanaGap = 0x837F;   // no character between ミ and ム
const unsigned kKatakanaLast = 0x8393;  // ン
const unsigned kHiraganaFirst = 0x829F; // ぁ
} // namespace

CKanjiEdit::CKanjiEdit()
    : m_nSingleCount(0), m_dwMapFlags(0x900000), m_hKanaWnd(nullptr)
{
}

CString CKanjiEdit::MapReading(const CString& strText)
{
    CString full = strText;
    ToFullWidth(full, 0);
    CString out;
    for (int i = 0; i < full.GetLength(); ++i) {
        BYTE lead = static_cast<BYTE>(full[i]);
        if (IsDBCSLeadByte(lead) && i + 1 < full.GetLength()) {
            unsigned code = (static_cast<unsigned>(lead) << 8) | static_cast<BYTE>(full[i + 1]);
            // Both kana rows run in the same order, but katakana skips 0x837F. ア 0x8341 becomes
            // 0x829F + 1 = 0x82A0 (あ); ム 0x8380 becomes 0x829F + 0x40 - 1 = 0x82DE (む). Codes
            // above ン, such as ヴ, stay as they are.
            if (code >= kKatakanaFirst && code <= kKatakanaLast && code != kKatakanaGap)
                code = kHiraganaFirst + (code - kKatakanaFirst) - (code > kKatakanaGap ? 1 : 0);
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
            ++i;
        } else {
            out += static_cast<char>(lead);
        }
    }
    return out;
}

void CKanjiEdit::AppendReading(LPCSTR lpszText)
{
    // Without a linked window, or once it is destroyed, the reading is dropped.
    if (!m_hKanaWnd || !::IsWindow(m_hKanaWnd))
        return;
    CWnd* pKana = CWnd::FromHandle(m_hKanaWnd);
    CString text;
    pKana->GetWindowText(text);
    pKana->SetWindowText(text + lpszText);
}

namespace {

CString ReadComposition(HIMC hIMC, DWORD dwIndex)
{
    // Asked without a buffer, the call returns the length in bytes; zero or an error code below
    // zero gives an empty text.
    LONG n = ImmGetCompositionString(hIMC, dwIndex, nullptr, 0);
    if (n <= 0)
        return CString();
    CString text;
    LPSTR p = text.GetBuffer(n + 1);
    memset(p, 0, static_cast<size_t>(n) + 1);
    LONG got = ImmGetCompositionString(hIMC, dwIndex, p, static_cast<DWORD>(n));
    text.ReleaseBuffer(got > 0 ? got : 0);
    return text;
}

} // namespace

LRESULT CKanjiEdit::OnImeComposition(WPARAM, LPARAM lParam)
{
    if ((lParam & GCS_RESULTSTR) || lParam == 0) {
        if (HIMC hIMC = ImmGetContext(m_hWnd)) {
            m_strResult = ReadComposition(hIMC, GCS_RESULTSTR);
            m_strReading = ReadComposition(hIMC, GCS_RESULTREADSTR);
            ImmReleaseContext(m_hWnd, hIMC);
        }
    }
    return Default();
}

LRESULT CKanjiEdit::OnImeEndComposition(WPARAM, LPARAM)
{
    // The single-byte characters of the result may come back as typed characters; their
    // reading is already in the result's, so they are expected and swallowed then.
    m_strSingleChars.Empty();
    // Stored backwards so that OnChar can compare and cut at the end: the result "AB" is kept as
    // "BA", and "A" is expected first.
    for (int i = 0; i < m_strResult.GetLength(); ++i) {
        BYTE c = static_cast<BYTE>(m_strResult[i]);
        if (IsDBCSLeadByte(c) && i + 1 < m_strResult.GetLength())
            ++i;
        else
            m_strSingleChars.Insert(0, static_cast<char>(c));
    }
    m_nSingleCount = m_strSingleChars.GetLength();
    // Both strings are emptied after this, so a composition that ends without a new result adds
    // nothing.
    AppendReading(MapReading(m_strReading));
    m_strResult.Empty();
    m_strReading.Empty();
    return Default();
}

LRESULT CKanjiEdit::OnImeChar(WPARAM wParam, LPARAM)
{
    // 0x8140 is the full-width space, the one character taken from this message.
    if (wParam == 0x8140)
        AppendReading("　");
    return Default();
}

void CKanjiEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // An expected character still reaches the edit but adds no second reading.
    if (m_nSingleCount > 0 &&
        static_cast<BYTE>(nChar) == static_cast<BYTE>(m_strSingleChars[m_nSingleCount - 1])) {
        --m_nSingleCount;
        m_strSingleChars = m_strSingleChars.Left(m_nSingleCount);
        Default();
        return;
    }
    // Control characters and lead bytes have no reading of their own.
    if (nChar >= 0x20 && nChar != 0x7F && nChar <= 0xFF && !IsDBCSLeadByte(static_cast<BYTE>(nChar))) {
        CString mapped = MapReading(CString(static_cast<char>(nChar), 1));
        if (mapped != "・")
            AppendReading(mapped);
    }
    Default();
}

void CKanjiEdit::OnSetFocus(CWnd* pOldWnd)
{
    // Names are typed in kana and kanji, so the input method comes on, unless the user
    // chose to switch it by hand. The parent is not told of this focus change.
    if (GetAppEnv().m_dwOptions & ENV_KEEP_IME)
        return;
    if (HIMC hIMC = ImmGetContext(m_hWnd)) {
        if (!ImmGetOpenStatus(hIMC))
            ImmSetOpenStatus(hIMC, TRUE);
        ImmReleaseContext(m_hWnd, hIMC);
    }
}
