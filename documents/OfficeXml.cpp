/*
 * Checks and edits the XML inside Word and spreadsheet documents as plain text: tags are found by
 * searching the string, and no element tree is built. The rewriting loops take a view of a
 * CString, copy untouched stretches and replacements into a new string, and keep in p how far the
 * source has been copied. Assigning the result back comes last, because it ends the life of the
 * view. Shared strings are known only by their position in the table, so the functions that read,
 * merge or extend the table must count its items alike, empty ones included.
 */
#include "documents/OfficeXml.h"

#include <map>
#include <vector>

#include "documents/RtfText.h"
#include "platform/core/Codepage.h"

namespace {

bool IsSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// Works on bytes, so each byte of a multi-byte UTF-8 character counts as a name character and
// element names in Japanese pass.
bool IsNameChar(char ch) {
    return !IsSpace(ch) && ch != '/' && ch != '>' && ch != '<' && ch != '=' && ch != '"' &&
           ch != '\'' && ch != '&' && ch != '!' && ch != '?';
}

// Returns a view into x, not a copy, and an empty view when no name starts at i. Callers treat the
// empty result as a syntax error.
std::string_view ReadName(std::string_view x, size_t i) {
    size_t e = i;
    while (e < x.size() && IsNameChar(x[e]))
        ++e;
    return x.substr(i, e - i);
}

// The limit is in bytes and keeps an error message short however long the name in a damaged
// document is.
CString Shown(std::string_view name) {
    return Utf8ToCString(std::string(name.substr(0, 60)));
}

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t nMore = 0;
        unsigned int cp = 0;
        if (c < 0x80) {
            ++i;
            // ASCII bytes stand alone, so the checks for continuation bytes below do not apply to
            // them.
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            nMore = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            nMore = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            nMore = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        // The last continuation byte is at i + nMore, so that index must still be inside the text.
        // A three-byte character starting at index 4 needs a size of at least 7.
        if (i + nMore >= s.size())
            return false;
        for (size_t k = 1; k <= nMore; ++k) {
            unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (t & 0x3Fu);
        }
        // Refuses values written with more bytes than they need, the surrogate range and values
        // past the end of Unicode. E0 80 80, for example, gives cp 0, which is below 0x800.
        // Two-byte forms need no test here, since their lead byte starts at C2.
        if ((nMore == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (nMore == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += nMore + 1;
    }
    return true;
}

// The references XML knows without a document type: the five named ones and numbers.
bool ReferencesValid(std::string_view text) {
    for (size_t p = text.find('&'); p != std::string_view::npos; p = text.find('&', p + 1)) {
        size_t e = text.find(';', p);
        if (e == std::string_view::npos)
            return false;
        // The text between "&" and ";", so "&#x41;" gives "#x41". A bare "&" followed much later
        // by a ";" fails too, because what lies between is neither a known name nor a number.
        std::string_view ref = text.substr(p + 1, e - p - 1);
        if (ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos")
            continue;
        if (ref.size() < 2 || ref[0] != '#')
            return false;
        // XML allows only the small x here. With a capital X, bHex stays false and the letter then
        // fails the digit test.
        bool bHex = ref[1] == 'x';
        if (bHex && ref.size() < 3)
            return false;
        for (size_t k = bHex ? 2 : 1; k < ref.size(); ++k) {
            char ch = ref[k];
            bool bDigit = ch >= '0' && ch <= '9';
            bool bHexLetter = (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
            if (!bDigit && !(bHex && bHexLetter))
                return false;
        }
    }
    return true;
}

// Tells a tag from others that merely begin with the same letters: "<w:t" matches "<w:t>" and
// "<w:t xml:space=...>" but not "<w:tbl>" or "<w:tab/>". A tag cut off at the end of the text does
// not match. p must not be greater than x.size(), or compare throws.
bool StartsTag(std::string_view x, size_t p, std::string_view tag) {
    if (x.compare(p, tag.size(), tag) != 0)
        return false;
    size_t e = p + tag.size();
    return e < x.size() && (x[e] == '>' || x[e] == '/' || IsSpace(x[e]));
}

} // namespace

// Returns an empty string when the text passes, otherwise the message for the first problem found.
// One pass moves i from construct to construct, and each branch leaves it just behind what it has
// read. UTF-8 is checked first, so the rest can look at single bytes.
CString CheckXmlWellFormed(std::string_view x) {
    if (!IsValidUtf8(x))
        return "UTF-8として正しくない文字があります";
    size_t i = 0;
    const size_t n = x.size();
    // A byte order mark would otherwise count as text outside the root element.
    if (x.substr(0, 3) == "\xEF\xBB\xBF")
        i = 3;
    // Names of the elements still open, innermost last. They are views into x, which must outlive
    // the check.
    std::vector<std::string_view> stack;
    bool bRoot = false;
    CString strWhy;
    while (i < n) {
        if (x[i] != '<') {
            size_t e = x.find('<', i);
            if (e == std::string_view::npos)
                e = n;
            std::string_view text = x.substr(i, e - i);
            // Outside the root only white space is allowed, so a reference such as "&amp;" is
            // refused there as well.
            if (stack.empty()) {
                for (char ch : text)
                    if (!IsSpace(ch))
                        return "最上位の要素の外に文字があります";
            } else if (!ReferencesValid(text)) {
                strWhy.Format("要素 %s の中に正しくない「&」があります",
                              (LPCSTR)Shown(stack.back()));
                return strWhy;
            }
            i = e;
            continue;
        }
        // Comments and CDATA must be tested before the general "<!" below, which refuses
        // everything else that starts that way.
        if (x.compare(i, 4, "<!--") == 0) {
            size_t e = x.find("-->", i + 4);
            if (e == std::string_view::npos)
                return "コメントが閉じていません";
            i = e + 3;
            continue;
        }
        if (x.compare(i, 9, "<![CDATA[") == 0) {
            size_t e = x.find("]]>", i + 9);
            // CDATA is character data and so needs an open element around it. Its content is
            // skipped unread, because "<" and "&" have no special meaning there.
            if (stack.empty() || e == std::string_view::npos)
                return "CDATAの区間が正しくありません";
            i = e + 3;
            continue;
        }
        // With no document type there can be no entities of its own, which is why ReferencesValid
        // needs to know only the five built-in names.
        if (x.compare(i, 2, "<!") == 0)
            return "文書型宣言は使えません";
        // Also covers the XML declaration at the start of a part.
        if (x.compare(i, 2, "<?") == 0) {
            size_t e = x.find("?>", i + 2);
            if (e == std::string_view::npos)
                return "処理命令が閉じていません";
            i = e + 2;
            continue;
        }
        if (x.compare(i, 2, "</") == 0) {
            std::string_view name = ReadName(x, i + 2);
            size_t e = i + 2 + name.size();
            while (e < n && IsSpace(x[e]))
                ++e;
            if (name.empty() || e >= n || x[e] != '>')
                return "終わりのタグの書き方が正しくありません";
            // Elements must close in reverse order of opening. For "<a><b></a>" the top of the
            // stack is "b", so the end tag "a" is reported.
            if (stack.empty() || stack.back() != name) {
                strWhy.Format("終わりのタグ %s が開始のタグと合いません", (LPCSTR)Shown(name));
                return strWhy;
            }
            stack.pop_back();
            i = e + 1;
            continue;
        }
        std::string_view name = ReadName(x, i + 1);
        if (name.empty())
            return "「<」のあとにタグの名前がありません";
        // An empty stack after a first element means that the root has already closed, so this tag
        // would be a second root.
        if (stack.empty() && bRoot)
            return "最上位の要素が二つ以上あります";
        bRoot = true;
        size_t p = i + 1 + name.size();
        bool bClosed = false;
        // Reads one attribute per turn until the tag ends. Each failure inside returns, so the
        // loop is left only with p just behind the closing ">".
        for (;;) {
            while (p < n && IsSpace(x[p]))
                ++p;
            if (p >= n) {
                strWhy.Format("タグ %s が閉じていません", (LPCSTR)Shown(name));
                return strWhy;
            }
            if (x[p] == '>') {
                ++p;
                break;
            }
            // The slash and the bracket must be adjacent. A slash elsewhere falls through to
            // ReadName, gives an empty name and is reported as a bad attribute.
            if (x[p] == '/' && p + 1 < n && x[p + 1] == '>') {
                p += 2;
                bClosed = true;
                break;
            }
            std::string_view attr = ReadName(x, p);
            p += attr.size();
            while (p < n && IsSpace(x[p]))
                ++p;
            if (attr.empty() || p >= n || x[p] != '=') {
                strWhy.Format("タグ %s の属性の書き方が正しくありません", (LPCSTR)Shown(name));
                return strWhy;
            }
            ++p;
            while (p < n && IsSpace(x[p]))
                ++p;
            // The zero character stands for the end of the text; like any other character that is
            // not a quote, it leads to the message about missing quotes.
            char quote = p < n ? x[p] : '\0';
            // The value ends at the same kind of quote that opened it, so a="it's" is read whole.
            size_t e =
                quote == '"' || quote == '\'' ? x.find(quote, p + 1) : std::string_view::npos;
            if (e == std::string_view::npos) {
                strWhy.Format("タグ %s の属性値が引用符で囲まれていません", (LPCSTR)Shown(name));
                return strWhy;
            }
            std::string_view value = x.substr(p + 1, e - p - 1);
            if (value.find('<') != std::string_view::npos || !ReferencesValid(value)) {
                strWhy.Format("タグ %s の属性値に使えない文字があります", (LPCSTR)Shown(name));
                return strWhy;
            }
            p = e + 1;
        }
        // A self-closing tag never goes on the stack, since no end tag will come to remove it.
        if (!bClosed)
            stack.push_back(name);
        i = p;
    }
    if (!stack.empty()) {
        strWhy.Format("要素 %s が閉じていません", (LPCSTR)Shown(stack.back()));
        return strWhy;
    }
    if (!bRoot)
        return "要素がひとつもありません";
    return CString();
}

// Converts to UTF-8 before escaping. The result goes into the XML as it is, so it must not be
// escaped a second time. With bWordBreaks the result contains markup and fits only inside the text
// of a w:t element, not in an attribute.
std::string XmlTextFromAnsi(const CString& strValue, bool bWordBreaks) {
    const std::string u = CStringToUtf8(strValue);
    std::string out;
    out.reserve(u.size() + 16);
    for (size_t i = 0; i < u.size(); ++i) {
        char ch = u[i];
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
        case '\n':
            // Takes CR LF as one break: "a\r\nb" gives a single break, while "a\n\nb" gives two.
            if (ch == '\r' && i + 1 < u.size() && u[i + 1] == '\n')
                ++i;
            // A w:br cannot stand inside w:t, so the text element is closed, the break placed in
            // the run, and a new text element opened. The caller's own closing tag then ends that
            // last one.
            out += bWordBreaks ? "</w:t><w:br/><w:t xml:space=\"preserve\">" : "\n";
            break;
        // The cast to unsigned matters where char is signed: bytes of multi-byte characters would
        // be negative there, fall below 0x20 and be lost.
        default:
            // Control characters other than the tab have no place in XML 1.0.
            if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t')
                out += ch;
            break;
        }
    }
    return out;
}

// Looks only at what precedes nPos: the position is inside a tag when the last "<" has no ">"
// after it. With no "<" at all the answer is false.
bool IsInsideTag(std::string_view xml, size_t nPos) {
    std::string_view before = xml.substr(0, nPos);
    size_t lt = before.rfind('<');
    size_t gt = before.rfind('>');
    return lt != std::string_view::npos && (gt == std::string_view::npos || gt < lt);
}

// The nearest "<" before the position must open a w:t element, and that tag must have ended before
// nPos. If the tag never ends, find gives npos, the comparison fails and the index behind it is
// not evaluated.
bool IsInsideWordText(std::string_view xml, size_t nPos) {
    size_t lt = xml.substr(0, nPos).rfind('<');
    return lt != std::string_view::npos && StartsTag(xml, lt, "<w:t") && xml.find('>', lt) < nPos &&
           xml[xml.find('>', lt) - 1] != '/';
}

// Finds the last occurrence of the key that ends at or before nLimit. In "abcabc" the key "abc" is
// found at 3 with a limit of 6, but at 0 with a limit of 5, where the second one no longer fits. 0
// is also the answer for no match, an empty key or a negative limit, so callers cannot tell these
// from a match at the start.
int ReverseFindBefore(const CString& strText, LPCSTR lpszKey, int nLimit) {
    std::string_view s = TextView(strText);
    std::string_view key(lpszKey);
    if (nLimit > static_cast<int>(s.size()))
        nLimit = static_cast<int>(s.size());
    if (key.empty() || nLimit < static_cast<int>(key.size()))
        return 0;
    size_t p = s.rfind(key, static_cast<size_t>(nLimit) - key.size());
    return p == std::string_view::npos ? 0 : static_cast<int>(p);
}

// Finds the last "<w:p" start tag that lies wholly before nPos, or gives 0 when there is none. The
// blank or bracket in the two keys keeps "<w:pPr>" and similar tags from matching.
size_t WordParagraphStart(std::string_view xml, size_t nPos) {
    std::string_view before = xml.substr(0, nPos);
    size_t a = before.rfind("<w:p ");
    size_t b = before.rfind("<w:p>");
    size_t best = 0;
    if (a != std::string_view::npos)
        best = a;
    if (b != std::string_view::npos && b > best)
        best = b;
    return best;
}

// A phonetic reading holds a "t" element of its own, which ConvertNumericSharedStrings would count
// as a further text run. The first pass drops the readings with their content, the second their
// settings, which it expects as self-closing tags.
void StripXlsxPhonetics(CString& strSharedStrings) {
    std::string_view s = TextView(strSharedStrings);
    std::string out;
    out.reserve(s.size());
    size_t p = 0;
    for (size_t f; (f = s.find("<rPh", p)) != std::string_view::npos;) {
        out.append(s.substr(p, f - p));
        size_t e = s.find("</rPh>", f);
        p = e == std::string_view::npos ? f + 4 : e + 6;
    }
    out.append(s.substr(p));
    std::string second;
    second.reserve(out.size());
    p = 0;
    for (size_t f; (f = out.find("<phoneticPr", p)) != std::string::npos;) {
        second.append(out, p, f - p);
        size_t e = out.find("/>", f);
        p = e == std::string::npos ? out.size() : e + 2;
    }
    second.append(out, p, std::string::npos);
    strSharedStrings = CString(second);
}

// Decides which text may become a number cell without changing what the user sees. Signs, decimal
// points and separators are not accepted.
bool IsPlainNumberText(std::string_view text) {
    // A spreadsheet keeps about 15 significant digits, so longer digit strings, such as card
    // numbers, would be altered as numbers.
    if (text.empty() || text.size() > 15)
        return false;
    for (char ch : text)
        if (ch < '0' || ch > '9')
            return false;
    // A leading zero marks a code rather than a quantity: "007" stays text because as a number it
    // would show as 7.
    return text == "0" || text[0] != '0';
}

// Turns cells that point to an all-digit shared string into number cells, so that formulas can
// calculate with them. The first part collects such items by number, the second rewrites each
// sheet. The shared strings themselves stay untouched, so the numbers used by all other cells
// remain valid.
void ConvertNumericSharedStrings(const CString& strSharedStrings, CString arrSheets[],
                                 int nSheets) {
    std::string_view s = TextView(strSharedStrings);
    std::map<std::string, std::string> numbers; // item number -> digits
    int nItem = 0;
    for (size_t p = s.find("<si"); p != std::string_view::npos; p = s.find("<si", p + 1)) {
        if (!StartsTag(s, p, "<si"))
            continue;
        size_t tagEnd = s.find('>', p);
        if (tagEnd == std::string_view::npos)
            break;
        // An empty item still takes up a number. Skipping it without counting would shift every
        // later item by one.
        if (s[tagEnd - 1] == '/') {
            ++nItem;
            continue;
        }
        size_t end = s.find("</si>", tagEnd);
        if (end == std::string_view::npos)
            break;
        std::string_view item = s.substr(tagEnd + 1, end - tagEnd - 1);
        // Only an item of one text run: a run of digits among others is part of a text.
        size_t t = std::string_view::npos;
        int nRuns = 0;
        for (size_t f = item.find("<t"); f != std::string_view::npos; f = item.find("<t", f + 1))
            if (StartsTag(item, f, "<t")) {
                if (nRuns++ == 0)
                    t = f;
            }
        if (nRuns == 1) {
            size_t open = item.find('>', t);
            size_t close = item.find("</t>", open);
            if (open != std::string_view::npos && item[open - 1] != '/' &&
                close != std::string_view::npos) {
                std::string_view text = item.substr(open + 1, close - open - 1);
                if (IsPlainNumberText(text))
                    numbers[std::to_string(nItem)] = std::string(text);
            }
        }
        ++nItem;
        // Continues behind this item, so its content is not searched for further items.
        p = end;
    }

    for (int k = 0; k < nSheets; ++k) {
        CString& strSheet = arrSheets[k];
        // An empty entry in the array stands for no sheet text and is passed over.
        if (strSheet.IsEmpty())
            continue;
        std::string_view x = TextView(strSheet);
        std::string out;
        out.reserve(x.size());
        size_t p = 0;
        // The search also hits "<col" and "<cols", which StartsTag filters out.
        for (size_t c = x.find("<c"); c != std::string_view::npos; c = x.find("<c", c + 1)) {
            if (!StartsTag(x, c, "<c"))
                continue;
            size_t tagEnd = x.find('>', c);
            if (tagEnd == std::string_view::npos)
                break;
            // A self-closing cell has no value. It must be skipped before the search for "</c>",
            // which would find the end of a later cell.
            if (x[tagEnd - 1] == '/')
                continue;
            size_t cellEnd = x.find("</c>", tagEnd);
            if (cellEnd == std::string_view::npos)
                break;
            std::string tag(x.substr(c, tagEnd + 1 - c));
            std::string body(x.substr(tagEnd + 1, cellEnd - tagEnd - 1));
            bool bChanged = false;
            bool bFormula = body.find("<f>") != std::string::npos ||
                            body.find("<f ") != std::string::npos ||
                            body.find("<f/>") != std::string::npos;
            size_t v = body.find("<v>");
            size_t ve = v == std::string::npos ? std::string::npos : body.find("</v>", v);
            // A formula cell loses its stored result, whatever it is, because the values it was
            // calculated from may have changed.
            if (bFormula && ve != std::string::npos) {
                // The cached result of this cell's own formula, never a later cell's value.
                body.erase(v, ve + 4 - v);
                bChanged = true;
            } else if (ve != std::string::npos && tag.find(" t=\"s\"") != std::string::npos) {
                auto it = numbers.find(body.substr(v + 3, ve - v - 3));
                if (it != numbers.end()) {
                    // Removes the six characters of the type attribute, since a cell without a
                    // type is numeric. If item 3 is "120", a cell B2 of type "s" with the value 3
                    // becomes a cell without a type and with the value 120.
                    tag.erase(tag.find(" t=\"s\""), 6);
                    body.replace(v + 3, ve - v - 3, it->second);
                    bChanged = true;
                }
            }
            if (bChanged) {
                out.append(x.substr(p, c - p));
                out += tag;
                out += body;
                // Stops before "</c>", which is copied along with the next untouched stretch.
                p = cellEnd;
            }
            c = cellEnd;
        }
        if (p == 0)
            continue;
        out.append(x.substr(p));
        strSheet = CString(out);
    }
}

// Reads a reference such as "B3" into zero-based numbers, here row 2 and column 1. Small letters,
// "$" signs, row 0 and trailing characters give FALSE, and then nRow and nCol keep their old
// values. lpszRef must not be null.
BOOL ParseCellReference(LPCSTR lpszRef, int& nRow, int& nCol) {
    const char* p = lpszRef;
    long nColumn = 0;
    int nLetters = 0;
    // Letters are digits in base 26 without a zero: "AA" is 1 * 26 + 1 = 27, so column index 26.
    // The limits of four letters and eight digits keep both values inside a 32-bit long; anything
    // longer fails the test below.
    for (; *p >= 'A' && *p <= 'Z' && nLetters < 4; ++p, ++nLetters)
        nColumn = nColumn * 26 + (*p - 'A' + 1);
    long nNumber = 0;
    int nDigits = 0;
    for (; *p >= '0' && *p <= '9' && nDigits < 8; ++p, ++nDigits)
        nNumber = nNumber * 10 + (*p - '0');
    if (!nLetters || !nDigits || *p || nNumber == 0)
        return FALSE;
    nRow = static_cast<int>(nNumber - 1);
    nCol = static_cast<int>(nColumn - 1);
    return TRUE;
}

namespace {

// The markup between the text of two runs that may be dropped when their texts are joined:
// "</w:t></w:r>", marks of their own between the runs, "<w:r ...>", its formatting and
// "<w:t ...>" (without the "w:" in a spreadsheet's rich text). Dropping it closes and opens
// the same elements, so the part stays balanced.
bool IsRunBoundary(std::string_view m, const std::string& ns) {
    const std::string close = "</" + ns + "t></" + ns + "r>";
    const std::string run = "<" + ns + "r", props = "<" + ns + "rPr", propsEnd = "</" + ns + "rPr>",
                      text = "<" + ns + "t";
    if (m.substr(0, close.size()) != close)
        return false;
    size_t p = close.size();
    // Between the runs only self-closing marks are accepted, such as a spelling mark. An opening
    // or closing tag here, for instance of a hyperlink, belongs to a pair, and dropping one half
    // would unbalance the part.
    while (p < m.size() && !StartsTag(m, p, run)) {
        size_t e = m.find('>', p);
        if (m[p] != '<' || e == std::string_view::npos || m[e - 1] != '/')
            return false;
        p = e + 1;
    }
    if (p >= m.size())
        return false;
    size_t e = m.find('>', p);
    if (e == std::string_view::npos || m[e - 1] == '/')
        return false;
    p = e + 1;
    if (StartsTag(m, p, props)) {
        e = m.find('>', p);
        if (e == std::string_view::npos)
            return false;
        if (m[e - 1] == '/') {
            p = e + 1;
        } else {
            e = m.find(propsEnd, p);
            if (e == std::string_view::npos)
                return false;
            p = e + propsEnd.size();
        }
    }
    // The text must follow the formatting directly. A tab or line break at the start of the second
    // run is content that joining would lose, so it is no boundary.
    if (!StartsTag(m, p, text))
        return false;
    e = m.find('>', p);
    // The markup must end exactly with this tag, so a stretch that covers two boundaries at once
    // does not pass.
    return e != std::string_view::npos && m[e - 1] != '/' && e + 1 == m.size();
}

// Expects the first byte of a character. For a continuation byte the result has no meaning.
size_t Utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The span of the document that spells the name from the position, run boundaries between
// its characters included; 0 when it does not.
size_t MatchSplitName(std::string_view x, size_t at, std::string_view name, bool& bSplit,
                      const std::string& ns) {
    size_t i = at;
    bSplit = false;
    for (size_t k = 0; k < name.size();) {
        size_t n = Utf8Length(static_cast<unsigned char>(name[k]));
        std::string_view ch = name.substr(k, n);
        if (x.compare(i, n, ch) == 0) {
            i += n;
            k += n;
            continue;
        }
        // A mismatch on the first character means that the name does not start here. Later on only
        // a tag may interrupt it; a different letter ends the attempt.
        if (k == 0 || i >= x.size() || x[i] != '<')
            return 0;
        // Gathers all tags that follow each other without text between them, so IsRunBoundary can
        // judge them as one piece.
        size_t j = i;
        while (j < x.size() && x[j] == '<') {
            size_t e = x.find('>', j);
            if (e == std::string_view::npos)
                return 0;
            j = e + 1;
        }
        if (!IsRunBoundary(x.substr(i, j - i), ns) || x.compare(j, n, ch) != 0)
            return 0;
        bSplit = true;
        i = j + n;
        k += n;
    }
    return i - at;
}

// TRUE when the text at the position belongs to a text element (w:t, or t without "w:").
bool IsInsideText(std::string_view xml, size_t nPos, const std::string& ns) {
    size_t lt = xml.substr(0, nPos).rfind('<');
    if (lt == std::string_view::npos || !StartsTag(xml, lt, "<" + ns + "t"))
        return false;
    size_t gt = xml.find('>', lt);
    return gt < nPos && xml[gt - 1] != '/';
}

// Text editors may split a name over several runs, and a plain search would then miss it. Each
// split name is replaced by the whole name within its first run, whose formatting it takes on.
// Returns whether anything changed.
bool JoinSplitNames(CString& strXml, const std::vector<std::string>& names, const std::string& ns) {
    bool bAny = false;
    for (const std::string& name : names) {
        if (name.empty())
            continue;
        std::string_view first(name.data(), Utf8Length(static_cast<unsigned char>(name[0])));
        // The view is taken anew for each name, because a join for an earlier name has replaced
        // the string.
        std::string_view x = TextView(strXml);
        if (x.find(first) == std::string_view::npos)
            continue;
        std::string out;
        size_t p = 0;
        for (size_t f = x.find(first); f != std::string_view::npos; f = x.find(first, f + 1)) {
            // Tag and attribute names can contain the first character too; only hits in the text
            // of a text element count.
            if (f < p || !IsInsideText(x, f, ns))
                continue;
            bool bSplit = false;
            size_t n = MatchSplitName(x, f, name, bSplit, ns);
            if (!n || !bSplit)
                continue;
            out.append(x.substr(p, f - p));
            out += name;
            p = f + n;
            // The loop adds 1, so the search goes on exactly behind the joined name.
            f = p - 1;
        }
        if (p == 0)
            continue;
        out.append(x.substr(p));
        strXml = CString(out);
        bAny = true;
    }
    return bAny;
}

} // namespace

bool JoinSplitWordNames(CString& strXml, const std::vector<std::string>& names) {
    return JoinSplitNames(strXml, names, "w:");
}

bool JoinSplitSheetNames(CString& strXml, const std::vector<std::string>& names) {
    return JoinSplitNames(strXml, names, "");
}

namespace {

// Where the item that starts at or after `from` ends; npos when there is none.
size_t SharedItemEnd(std::string_view s, size_t from, size_t* pStart) {
    for (size_t p = s.find("<si", from); p != std::string_view::npos; p = s.find("<si", p + 1)) {
        if (!StartsTag(s, p, "<si"))
            continue;
        size_t tagEnd = s.find('>', p);
        if (tagEnd == std::string_view::npos)
            return std::string_view::npos;
        if (pStart)
            *pStart = p;
        if (s[tagEnd - 1] == '/')
            return tagEnd + 1;
        size_t end = s.find("</si>", tagEnd);
        return end == std::string_view::npos ? end : end + 5;
    }
    return std::string_view::npos;
}

// The end of the first n items (the end of the start tag for none); npos when there are fewer.
size_t EndOfItems(std::string_view s, int n) {
    size_t root = s.find("<sst");
    if (root == std::string_view::npos)
        return root;
    size_t at = s.find('>', root);
    if (at == std::string_view::npos)
        return at;
    ++at;
    for (int i = 0; i < n && at != std::string_view::npos; ++i)
        at = SharedItemEnd(s, at, nullptr);
    return at;
}

} // namespace

// Each search starts at the end of the previous item, and an item without an end stops the count.
// The result is also the number that an item appended next would get.
int CountSharedStringItems(std::string_view xml) {
    int n = 0;
    size_t at = 0;
    while ((at = SharedItemEnd(xml, at, nullptr)) != std::string_view::npos)
        ++n;
    return n;
}

// Joins two versions of one table: strFilled has the original items with values filled in,
// strWithTables has further items behind them. With two original items, A' B' and A B C D give A'
// B' C D. C and D keep the numbers 2 and 3 that cells already use. If either text lacks the root
// or enough items, strFilled comes back unchanged.
CString MergeAddedSharedStrings(const CString& strFilled, const CString& strWithTables,
                                int nOriginalItems) {
    std::string_view f = TextView(strFilled);
    std::string_view t = TextView(strWithTables);
    size_t fRoot = f.find("<sst"), tRoot = t.find("<sst");
    size_t fEnd = EndOfItems(f, nOriginalItems);
    size_t tEnd = EndOfItems(t, nOriginalItems);
    if (fRoot == std::string_view::npos || tRoot == std::string_view::npos ||
        fEnd == std::string_view::npos || tEnd == std::string_view::npos)
        return strFilled;
    size_t fTag = f.find('>', fRoot), tTag = t.find('>', tRoot);
    // An empty root of the template: the tables' text holds everything there is.
    if (f[fTag - 1] == '/')
        return strWithTables;
    size_t addedEnd = tEnd;
    // Extends the added part item by item and stops at any other tag between items, so that
    // trailing elements are not taken over from the second text. start is read only after an item
    // was found.
    for (size_t start = 0, end;
         (end = SharedItemEnd(t, addedEnd, &start)) != std::string_view::npos &&
         t.substr(addedEnd, start - addedEnd).find('<') == std::string_view::npos;)
        addedEnd = end;
    std::string out;
    out.reserve(f.size() + (addedEnd - tEnd) + 64);
    out.append(f.substr(0, fRoot));
    // The root tag comes from the text with the tables, as its attributes belong to the longer
    // list.
    out.append(t.substr(tRoot, tTag + 1 - tRoot));
    out.append(f.substr(fTag + 1, fEnd - fTag - 1));
    out.append(t.substr(tEnd, addedEnd - tEnd));
    out.append(f.substr(fEnd));
    return CString(out);
}

// Gives offsets of what lies between "<is>" and "</is>", without the tags themselves, in ascending
// order and without overlap. They hold only as long as the sheet text is unchanged. Self-closing
// elements have no content and are left out.
std::vector<std::pair<size_t, size_t>> InlineStringSpans(std::string_view sheet) {
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t p = sheet.find("<is"); p != std::string_view::npos; p = sheet.find("<is", p + 1)) {
        if (!StartsTag(sheet, p, "<is"))
            continue;
        size_t tagEnd = sheet.find('>', p);
        if (tagEnd == std::string_view::npos)
            break;
        if (sheet[tagEnd - 1] == '/')
            continue;
        size_t end = sheet.find("</is>", tagEnd);
        if (end == std::string_view::npos)
            break;
        spans.emplace_back(tagEnd + 1, end);
        p = end;
    }
    return spans;
}

namespace {

// The text of an inline string that is nothing but one plain number (see IsPlainNumberText).
bool InlineNumber(std::string_view content, std::string& digits) {
    if (!StartsTag(content, 0, "<t"))
        return false;
    size_t open = content.find('>');
    size_t close = content.find("</t>");
    // The first "</t>" must end the content. This refuses rich text and anything that follows the
    // text element.
    if (open == std::string_view::npos || content[open - 1] == '/' ||
        close == std::string_view::npos || close + 4 != content.size())
        return false;
    std::string_view text = content.substr(open + 1, close - open - 1);
    if (!IsPlainNumberText(text))
        return false;
    digits = std::string(text);
    return true;
}

} // namespace

// before and after run in parallel: entry k is an inline string as it was and as it is to be. The
// strings are matched by content and in order, so the sheet may lack some of them. The entries in
// after are inserted as markup and must already be escaped.
void PutBackInlineStrings(CString& strSheet, const std::vector<std::string>& before,
                          const std::vector<std::string>& after, bool bNumbers) {
    std::string_view x = TextView(strSheet);
    std::string out;
    size_t p = 0, next = 0;
    for (const auto& span : InlineStringSpans(x)) {
        std::string_view content = x.substr(span.first, span.second - span.first);
        // The search never goes back behind the last match, so equal strings are paired in their
        // order. With before A, B, C and a sheet holding B, C, the first span takes entry 1 and
        // the next entry 2. A span that matches nothing stays as it is and does not move next.
        size_t k = next;
        while (k < before.size() && before[k] != content)
            ++k;
        if (k >= before.size() || k >= after.size())
            continue;
        next = k + 1;
        if (before[k] == after[k])
            continue;
        // The cell that holds it: a number filled into text becomes a number, as it does for
        // a shared string, unless the cell computes something.
        size_t cell = x.rfind("<c", span.first);
        // Walks back over tags such as "<col" that only begin like a cell.
        while (cell != std::string_view::npos && cell > 0 && !StartsTag(x, cell, "<c"))
            cell = x.rfind("<c", cell - 1);
        if (cell != std::string_view::npos && !StartsTag(x, cell, "<c"))
            cell = std::string_view::npos;
        size_t cellTagEnd = cell == std::string_view::npos ? cell : x.find('>', cell);
        size_t isStart = x.rfind("<is", span.first);
        std::string digits;
        // The cell must start behind what is already copied, or part of the sheet would be written
        // twice. Its tag must also end before the inline string begins.
        if (bNumbers && cell != std::string_view::npos && cell >= p && cellTagEnd < isStart &&
            InlineNumber(after[k], digits)) {
            std::string tag(x.substr(cell, cellTagEnd + 1 - cell));
            std::string_view inside = x.substr(cellTagEnd + 1, isStart - cellTagEnd - 1);
            size_t t = tag.find(" t=\"inlineStr\"");
            if (t != std::string::npos && inside.find("<f") == std::string_view::npos) {
                // The 14 characters of the type attribute go, and a value takes the place of the
                // whole "is" element, so a cell of type "inlineStr" with the text 42 becomes one
                // without a type and with the value 42.
                tag.erase(t, 14);
                out.append(x.substr(p, cell - p));
                out += tag;
                out.append(inside);
                out += "<v>" + digits + "</v>";
                p = span.second + 5; // past "</is>"
                continue;
            }
        }
        // In the ordinary case only the content changes, and the surrounding "is" tags are copied
        // from the sheet.
        out.append(x.substr(p, span.first - p));
        out += after[k];
        p = span.second;
    }
    if (p == 0)
        return;
    out.append(x.substr(p));
    strSheet = CString(out);
}

namespace {

// Sets a decimal attribute of the tag that starts at p, when the tag has it.
void SetCountAttribute(std::string& xml, size_t p, const char* pszName, long nValue) {
    size_t tagEnd = xml.find('>', p);
    std::string key = std::string(" ") + pszName + "=\"";
    size_t at = xml.find(key, p);
    // An attribute found behind the end of the tag belongs to another element and is not touched.
    if (at == std::string::npos || at > tagEnd)
        return;
    size_t v = at + key.size();
    size_t q = xml.find('"', v);
    if (q == std::string::npos || q > tagEnd)
        return;
    xml.replace(v, q - v, std::to_string(nValue));
}

} // namespace

// Moves inline strings to the end of the shared table and makes their cells point there. Returns
// how many were moved; with 0 neither string has been changed, because all work is done on copies.
int MoveInlineStringsToShared(CString& strSheet, CString& strShared) {
    std::string shared(TextView(strShared));
    size_t root = shared.find("<sst");
    while (root != std::string::npos && !StartsTag(shared, root, "<sst"))
        root = shared.find("<sst", root + 1);
    if (root == std::string::npos)
        return 0;
    size_t rootEnd = shared.find('>', root);
    if (rootEnd == std::string::npos)
        return 0;
    // A table without items may be one self-closing tag. It is opened up here, so that there is an
    // end tag to insert before.
    if (shared[rootEnd - 1] == '/') {
        shared.replace(rootEnd - 1, 2, "></sst>");
        rootEnd = shared.find('>', root);
    }
    size_t close = shared.rfind("</sst>");
    if (close == std::string::npos || close < rootEnd)
        return 0;
    // Existing items keep their numbers and the new ones follow: with five items in the table, the
    // first moved string becomes number 5.
    const int nItems = CountSharedStringItems(shared);

    std::string_view x = TextView(strSheet);
    std::string out, added;
    size_t p = 0;
    int nMoved = 0;
    for (const auto& span : InlineStringSpans(x)) {
        size_t isStart = x.rfind("<is", span.first);
        size_t cell = x.rfind("<c", isStart);
        while (cell != std::string_view::npos && cell > 0 && !StartsTag(x, cell, "<c"))
            cell = x.rfind("<c", cell - 1);
        // Leaves the cell alone when its start cannot be found or lies in a part that has been
        // copied already.
        if (cell == std::string_view::npos || cell < p || !StartsTag(x, cell, "<c"))
            continue;
        size_t cellTagEnd = x.find('>', cell);
        size_t cellEnd = x.find("</c>", span.second);
        if (cellTagEnd >= isStart || cellEnd == std::string_view::npos)
            continue;
        std::string tag(x.substr(cell, cellTagEnd + 1 - cell));
        std::string_view before = x.substr(cellTagEnd + 1, isStart - cellTagEnd - 1);
        std::string_view after = x.substr(span.second + 5, cellEnd - span.second - 5);
        size_t t = tag.find(" t=\"inlineStr\"");
        // A cell that computes keeps its string: it is the formula's last result.
        if (t == std::string::npos || before.find("<f") != std::string_view::npos ||
            after.find('<') != std::string_view::npos)
            continue;
        tag.replace(t, 14, " t=\"s\"");
        out.append(x.substr(p, cell - p));
        out += tag;
        out.append(before);
        out += "<v>" + std::to_string(nItems + nMoved) + "</v></c>";
        added += "<si>";
        // An inline string and a shared item have the same kind of content, so formatted runs can
        // be taken over as they are. Equal strings are not merged; each cell gets its own item.
        added.append(x.substr(span.first, span.second - span.first));
        added += "</si>";
        p = cellEnd + 4;
        ++nMoved;
    }
    if (!nMoved)
        return 0;
    out.append(x.substr(p));
    strSheet = CString(out);
    // The items go in before the attributes are changed, because a longer number in the root tag
    // would shift the position in close.
    shared.insert(close, added);
    SetCountAttribute(shared, root, "uniqueCount", nItems + nMoved);
    // This attribute counts the cells that use shared strings, unlike uniqueCount, which counts
    // items. So it grows by the number moved from its old value, which starts 8 characters behind
    // the match.
    size_t count = shared.find(" count=\"", root);
    if (count != std::string::npos && count < shared.find('>', root))
        SetCountAttribute(shared, root, "count",
                          atol(shared.c_str() + count + 8) + static_cast<long>(nMoved));
    strShared = CString(shared);
    return nMoved;
}

// Lists cells where a name stands in a formula or its text result, as pairs of cell reference and
// name. A cell is reported once, with the first name in the order of the list that it contains.
std::vector<std::pair<std::string, std::string>>
NamesOutsideStrings(std::string_view sheet, const std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> found;
    for (size_t c = sheet.find("<c"); c != std::string_view::npos; c = sheet.find("<c", c + 1)) {
        if (!StartsTag(sheet, c, "<c"))
            continue;
        size_t tagEnd = sheet.find('>', c);
        if (tagEnd == std::string_view::npos)
            break;
        if (sheet[tagEnd - 1] == '/')
            continue;
        size_t cellEnd = sheet.find("</c>", tagEnd);
        if (cellEnd == std::string_view::npos)
            break;
        std::string_view tag = sheet.substr(c, tagEnd - c);
        std::string_view body = sheet.substr(tagEnd + 1, cellEnd - tagEnd - 1);
        // Formulas and their cached text results: the spreadsheet program computes them
        // afresh, so a value put there would not stay.
        std::string looked;
        for (const char* element : {"<f", "<v"}) {
            size_t e = body.find(element);
            if (e == std::string_view::npos || !StartsTag(body, e, element))
                continue;
            // Only with type "str" is the value a formula's text. With type "s" it is just an item
            // number.
            if (element[1] == 'v' && tag.find(" t=\"str\"") == std::string_view::npos)
                continue;
            size_t close = body.find(element[1] == 'f' ? "</f>" : "</v>", e);
            if (close != std::string_view::npos)
                looked.append(body.substr(e, close - e));
        }
        for (const std::string& name : names) {
            if (looked.empty() || looked.find(name) == std::string::npos)
                continue;
            size_t q = tag.find(" r=\"");
            size_t qe = q == std::string_view::npos ? q : tag.find('"', q + 4);
            // A cell without a reference attribute is still reported, with "?" in its place.
            found.emplace_back(qe == std::string_view::npos
                                   ? std::string("?")
                                   : std::string(tag.substr(q + 4, qe - q - 4)),
                               name);
            break;
        }
        c = cellEnd;
    }
    return found;
}

// Replaces numeric references by the UTF-8 character, so that later searches for text can find it:
// "&#x3042;" has the value 0x3042 and becomes the bytes E3 81 82. References below 0x80 stay, or
// "&#60;" would turn into markup. Returns false, with the string untouched, when nothing was
// replaced.
bool DecodeWideCharacterReferences(CString& strXml) {
    std::string_view x = TextView(strXml);
    std::string out;
    size_t p = 0;
    for (size_t f = x.find("&#"); f != std::string_view::npos; f = x.find("&#", f + 2)) {
        size_t e = x.find(';', f);
        if (e == std::string_view::npos)
            break;
        bool bHex = f + 2 < e && (x[f + 2] == 'x');
        size_t d = f + (bHex ? 3 : 2);
        // Up to eight digits fit into 32 bits, so cp cannot overflow. This also passes over a "&#"
        // whose next semicolon is far away.
        if (d >= e || e - d > 8)
            continue;
        unsigned long cp = 0;
        bool bGood = true;
        for (size_t k = d; k < e && bGood; ++k) {
            char ch = x[k];
            if (ch >= '0' && ch <= '9')
                cp = cp * (bHex ? 16 : 10) + static_cast<unsigned long>(ch - '0');
            else if (bHex && ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'f'))
                cp = cp * 16 + static_cast<unsigned long>((ch | 0x20) - 'a' + 10);
            else
                bGood = false;
        }
        // Markup characters and those XML does not allow stay as they are written.
        if (!bGood || cp < 0x80 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ||
            cp == 0xFFFE || cp == 0xFFFF)
            continue;
        out.append(x.substr(p, f - p));
        if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        // The last byte is the same for all lengths: the lowest six bits.
        out += static_cast<char>(0x80 | (cp & 0x3F));
        p = e + 1;
        // The loop searches from f + 2, which is then e + 1, directly behind the semicolon.
        f = e - 1;
    }
    if (p == 0)
        return false;
    out.append(x.substr(p));
    strXml = CString(out);
    return true;
}
