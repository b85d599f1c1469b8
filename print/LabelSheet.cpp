/*
 * Fits address labels onto a printer's page and draws them one at a time. CLabelSheet::Layout
 * turns the paper's millimetres into drawing units and keeps sizes, margins and the column and row
 * counts in members; CheckStart and Print read them, so Layout has to succeed first. Print walks
 * the grid and hands each position to DrawAddressLabel, which picks a font, shortens or splits
 * what is too wide and writes through CLabelWriter. Positions grow downwards and are negated only
 * on output, since y grows upwards in MM_LOENGLISH. Characters take one or two bytes, so searches
 * and cuts step by whole characters.
 */
#include "print/LabelSheet.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/DC.h"
#include "print/Address.h"
#include "print/Label.h"

namespace {

const char* const kFace = "ＭＳ 明朝";
// Blank kept between the text and a label's left and right edges.
const int kInset = 19;
// The longest leading run kept on a line of its own, as the line buffer has always held.
const int kMaxRun = 254;

// Compared byte for byte, so half-width and full-width brackets need an entry each. A short word
// also covers longer ones that contain it: "会社" matches both "株式会社" and "有限会社".
const char* const kOrganisationWords[] = {
    "会社",     "組合",   "ＩＮＣ",   "協会",   "市役所",   "区役所", "役場",   "事務所",
    "社団法人", "料金課", "センター", "金庫",   "法人",     "税務署", "(株)",   "(有)",
    "公庫",     "（株）", "（有）",   "（財）", "(財)",     "（相）", "(相)",   "銀行",
    "分室",     "事業団", "監督署",   "支店",   "本部",     "支部",   "営業所", "営業課",
    "営業部",   "基金",   "（社）",   "(社)",   "ショップ", "産業",   "興産"};

// Lead bytes of CP932. The half-width katakana from 0xA1 to 0xDF lie between the two ranges and
// are single bytes.
bool IsLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The byte offset of the first whole-character occurrence of what in text, -1 when none:
// a plain byte search could match across a double-byte character's trail byte.
int FindChars(const CString& text, const char* what) {
    const int n = text.GetLength(), m = static_cast<int>(strlen(what));
    const char* p = text;
    for (int i = 0; i + m <= n;) {
        if (memcmp(p + i, what, static_cast<size_t>(m)) == 0)
            return i;
        i += IsLead(static_cast<unsigned char>(p[i])) && i + 1 < n ? 2 : 1;
    }
    return -1;
}

// Whether text ends with the whole character(s) what.
bool EndsWithChars(const CString& text, const char* what) {
    const int m = static_cast<int>(strlen(what));
    const char* p = text;
    // Walks from the start, because a byte looked at from the end does not tell whether it is a
    // character or the trail of one. A match counts only at a character boundary with exactly m
    // bytes left.
    int i = 0, last = -1;
    while (i < text.GetLength()) {
        if (text.GetLength() - i == m && memcmp(p + i, what, static_cast<size_t>(m)) == 0)
            last = i;
        i += IsLead(static_cast<unsigned char>(p[i])) && i + 1 < text.GetLength() ? 2 : 1;
    }
    return last >= 0;
}

CString ReplaceFirst(const CString& text, const char* what, const char* with) {
    const int at = FindChars(text, what);
    if (at < 0)
        return text;
    return text.Left(at) + with + text.Mid(at + static_cast<int>(strlen(what)));
}

// Truncates to whole units: 50 mm gives 196 (196.85), 0.3 mm gives 1 and 0.2 mm gives 0, which
// Layout refuses as a width or height.
int ToUnits(double dMillimetres) {
    return static_cast<int>(dMillimetres * 100.0 / 25.4);
}

// Draws lines from the label's top, one line height each.
class CLabelWriter {
public:
    CLabelWriter(CDC* pDC, int x, int y, int nWidth, int nLine)
        : m_pDC(pDC), m_x(x), m_y(y), m_nWidth(nWidth), m_nLine(nLine) {}
    int Width(const CString& s) const { return s.IsEmpty() ? 0 : m_pDC->GetTextExtent(s).cx; }
    // A label 300 wide leaves 262 for text; exactly 262 still fits.
    bool TooWide(const CString& s) const { return Width(s) > m_nWidth - 2 * kInset; }
    void Left(const CString& s) {
        // Empty text draws nothing but still takes its line, so a missing address line does not
        // move the name up.
        if (!s.IsEmpty())
            m_pDC->TextOut(m_x + kInset, -m_y, s);
        m_y += m_nLine;
    }
    void Right(const CString& s) {
        if (!s.IsEmpty())
            m_pDC->TextOut(m_x + m_nWidth - kInset - Width(s), -m_y, s);
        m_y += m_nLine;
    }
    // A line too wide goes on two: its leading double-byte run, then the rest to the right.
    void Split(const CString& s) {
        if (!TooWide(s)) {
            Left(s);
            return;
        }
        // "東京都港区1-2-3" goes out as "東京都港区" on the left and "1-2-3" on the right of the next line.
        CString first, rest;
        SplitLeadingDoubleByte(s, first, rest);
        // Without a leading double-byte run there is no place to cut, so the text stays on one
        // line however wide it is.
        if (first.IsEmpty()) {
            Left(s);
            return;
        }
        Left(first);
        if (!rest.IsEmpty())
            Right(rest);
    }

private:
    CDC* m_pDC;
    int m_x, m_y, m_nWidth, m_nLine;
};

} // namespace

CString AddresseeWithHonorific(const CString& strName, CString* pstrHonorific) {
    bool bOrganisation = false;
    for (const char* word : kOrganisationWords)
        bOrganisation = bOrganisation || FindChars(strName, word) >= 0;
    // An organisation word decides first, wherever it stands in the name; the ending "様" matters
    // only without one.
    const char* honorific = bOrganisation ? "御中" : EndsWithChars(strName, "様") ? "" : "様";
    if (pstrHonorific)
        *pstrHonorific = honorific;
    return *honorific ? strName + " " + honorific : strName;
}

CString DropPrefecture(const CString& strAddress) {
    for (const char* pref : {"北海道", "東京都", "大阪府", "京都府"})
        if (FindChars(strAddress, pref) == 0)
            return strAddress.Mid(static_cast<int>(strlen(pref)));
    // In "神奈川県横浜市" the match is at byte 6 and the cut at 8, "県" being two bytes long.
    const int at = FindChars(strAddress, "県");
    return at < 0 ? strAddress : strAddress.Mid(at + 2);
}

// Steps two bytes at a time, so no character is cut in half; a single-byte character, a lone lead
// byte or the cap ends the run. strFirst must not be the same object as strText, because strRest
// is cut from strText after strFirst is assigned.
void SplitLeadingDoubleByte(const CString& strText, CString& strFirst, CString& strRest) {
    const char* p = strText;
    int i = 0;
    while (i + 1 < strText.GetLength() && IsLead(static_cast<unsigned char>(p[i])) &&
           i + 2 <= kMaxRun)
        i += 2;
    strFirst = strText.Left(i);
    strRest = strText.Mid(i);
}

void DrawAddressLabel(CDC* pDC, int x, int y, int nWidth, int nHeight, const CAddress& address,
                      const CString& strBottom) {
    CFont font;
    font.CreatePointFont(100, kFace, pDC);
    CFont* pOld = pDC->SelectObject(&font);
    const CString strMeasure =
        address.m_strAddress1.IsEmpty() ? CString("あ") : address.m_strAddress1;
    int nLine = std::max(static_cast<int>(pDC->GetTextExtent(strMeasure).cy), 16);
    // Postal code, two address lines, a blank and the name make five lines; the sixth leaves room
    // for one split. With nHeight 100 and nLine 16 the offset is (100 - 96) / 2 = 2, so the
    // smaller face is taken; a height of 102 gives 3 and keeps the larger.
    int nOffset = (nHeight - 6 * nLine) / 2;
    CFont small;
    if (nOffset < 3) {
        // A low label: the smaller face lets six lines fit.
        small.CreatePointFont(80, kFace, pDC);
        // The returned font is not kept: it is the larger face, while pOld must stay the one the
        // DC came with.
        pDC->SelectObject(&small);
        const int h = pDC->GetTextExtent(strMeasure).cy;
        nOffset = (nHeight - 6 * h) / 2;
        nLine = std::max(h, 16);
    }
    CLabelWriter out(pDC, x, y + nOffset, nWidth, nLine);
    out.Left(address.m_strPostCode);
    CString strAddress = address.m_strAddress1;
    if (out.TooWide(strAddress))
        strAddress = DropPrefecture(strAddress);
    out.Split(strAddress);
    out.Split(address.m_strAddress2);
    out.Left(CString());
    CString strHonorific;
    CString strName = AddresseeWithHonorific(address.m_strName, &strHonorific);
    if (out.TooWide(strName)) {
        // Starts again from the bare name, as strName already carries the honorific. The honorific
        // stays the one chosen for the full name.
        CString strShort = ReplaceFirst(address.m_strName, "株式会社", "(株)");
        strShort = ReplaceFirst(strShort, "有限会社", "(有)");
        strName = strHonorific.IsEmpty() ? strShort : strShort + " " + strHonorific;
        if (out.TooWide(strName)) {
            out.Left(strShort);
            out.Right(strHonorific);
            // Both parts are on the label by now; emptying the name keeps it from being drawn
            // again below.
            strName.Empty();
        }
    }
    if (!strName.IsEmpty())
        out.Left(strName);
    if (!strBottom.IsEmpty()) {
        std::vector<CString> lines;
        CString strRest = strBottom;
        strRest.Remove('\r');
        for (int at; (at = strRest.Find('\n')) >= 0; strRest = strRest.Mid(at + 1))
            lines.push_back(strRest.Left(at));
        // What follows the last line feed counts even when empty, so a trailing line break takes a
        // line and lifts the others.
        lines.push_back(strRest);
        // Measured up from the label's bottom edge: y 50, height 200 and two lines of 16 start at
        // 218.
        int nTop = y + nHeight - nLine * static_cast<int>(lines.size());
        CLabelWriter foot(pDC, x, nTop, nWidth, nLine);
        for (const CString& line : lines)
            foot.Right(line);
    }
    // The fonts are locals, so the DC has to let go of them before they are destroyed.
    pDC->SelectObject(pOld);
}

CLabelSheet::CLabelSheet()
    : m_nWidth(0), m_nHeight(0), m_nGap(0), m_nTop(0), m_nSide(0), m_nAcross(0), m_nRows(0) {}

BOOL CLabelSheet::Layout(const CLabel& paper, int nPageWidth, int nPageHeight, CString& strError) {
    for (double d :
         {paper.m_dWidth, paper.m_dHeight, paper.m_dGap, paper.m_dTopMargin, paper.m_dSideMargin})
        if (!(d >= 0 && d < 10000)) {
            strError = "ラベル用紙の寸法が正しくありません。用紙定義を確認してください";
            return FALSE;
        }
    m_nWidth = ToUnits(paper.m_dWidth);
    m_nHeight = ToUnits(paper.m_dHeight);
    m_nGap = ToUnits(paper.m_dGap);
    m_nTop = ToUnits(paper.m_dTopMargin);
    m_nSide = ToUnits(paper.m_dSideMargin);
    if (m_nWidth < 1 || m_nHeight < 1) {
        strError = "ラベルの幅と高さは0.3mm以上にしてください。用紙定義を確認してください";
        return FALSE;
    }
    // One inch (100 units) is allowed on top of the space between the margins: a page of 800 with
    // side margins of 20 and labels of 280 gives 860 / 280 = 3 columns, where 760 would give 2.
    m_nAcross = (nPageWidth - 2 * m_nSide + 100) / m_nWidth;
    m_nRows = (nPageHeight - 2 * m_nTop + 100) / m_nHeight;
    if (m_nAcross < 1 || m_nRows < 1) {
        strError = "この用紙ではラベルが1枚も印刷できません。用紙定義を確認してください";
        return FALSE;
    }
    return TRUE;
}

BOOL CLabelSheet::CheckStart(int nStartRow, int nCopies, CString& strError) const {
    // Until Layout has run, m_nRows is 0 and no start row is accepted.
    if (nStartRow < 1 || nStartRow > m_nRows) {
        strError.Format("印刷開始行は1から%dまでの数で指定してください", m_nRows);
        return FALSE;
    }
    if (nCopies < 1) {
        strError = "個数は1以上の数で指定してください";
        return FALSE;
    }
    return TRUE;
}

BOOL CLabelSheet::Print(CDC* pDC, const CLabel& paper, const std::vector<const CAddress*>& rows,
                        int nStartRow, int nCopies) {
    if (rows.empty())
        return TRUE;
    if (pDC->StartDoc("宛名ラベル") <= 0)
        return FALSE;
    // nColumn counts from 0 but nRow from 1. Start row 3 with labels 200 high and a top margin of
    // 50 begins at y = 450.
    int nColumn = 0, nRow = nStartRow;
    int x = m_nSide, y = (nStartRow - 1) * m_nHeight + m_nTop;
    bool bPageOpen = false;
    for (const CAddress* pAddress : rows) {
        for (int c = 0; c < nCopies; ++c) {
            // A page is opened only when a label is about to be drawn, so a last label that fills
            // its page is not followed by a blank one.
            if (!bPageOpen) {
                pDC->StartPage();
                pDC->SetMapMode(MM_LOENGLISH);
                bPageOpen = true;
            }
            DrawAddressLabel(pDC, x, y, m_nWidth, m_nHeight, *pAddress, paper.m_strBottomText);
            x += m_nWidth + m_nGap;
            if (++nColumn < m_nAcross)
                continue;
            nColumn = 0;
            x = m_nSide;
            y += m_nHeight;
            if (++nRow <= m_nRows)
                continue;
            nRow = 1;
            y = m_nTop;
            bPageOpen = false;
            if (pDC->EndPage() <= 0) {
                pDC->AbortDoc();
                return FALSE;
            }
        }
    }
    if (bPageOpen && pDC->EndPage() <= 0) {
        pDC->AbortDoc();
        return FALSE;
    }
    pDC->EndDoc();
    return TRUE;
}
