// The shared strings and the worksheet of the worksheet model: reading them, putting table
// cells and column widths in, writing them back.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "model/Money.h"
#include "platform/core/Codepage.h"
#include "print/XlBook.h"
#include "print/XmlTags.h"

namespace {

// SetBroken takes these messages. After it the write methods return FALSE, because they ask
// IsBroken first.
const char kSharedBroken[] = "テンプレートの共有文字列を読み取れませんでした";
const char kSheetBroken[] = "テンプレートのワークシートを読み取れませんでした";
const char kOutsideSheet[] = "表がワークシートの範囲（XFD列・1048576行）を超えています";

// Needed only when no shared strings part was read and WriteSharedStrings has to make the sst
// element itself. A template's own start tag brings its namespace along.
const char kMainNamespace[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The whole element starting at token i, as written.
std::string_view ElementText(std::string_view text, const std::vector<XmlToken>& tokens, size_t i) {
    // XmlElementEnd gives the index just past the element's last token, so the token before it
    // holds the closing tag, or the tag itself when the element is empty.
    size_t last = XmlElementEnd(tokens, i) - 1;
    return text.substr(tokens[i].begin, tokens[last].end - tokens[i].begin);
}

// What stands between an element's start and end tag; empty for an empty-element tag.
std::string_view InnerText(std::string_view text, const std::vector<XmlToken>& tokens, size_t i) {
    // Only a start tag has a closing partner, so match may be used only after this check.
    if (tokens[i].kind != XmlToken::kStart)
        return std::string_view();
    const XmlToken& close = tokens[tokens[i].match];
    // The slice is returned as it stands in the part, with entities still escaped. The callers
    // store it that way and the writers put it back without escaping it again.
    return text.substr(tokens[i].end, close.begin - tokens[i].end);
}

// One run (r element) of a shared or inline string.
CXlRichText ParseRun(std::string_view text, const std::vector<XmlToken>& tokens, size_t at) {
    CXlRichText run;
    size_t end = XmlElementEnd(tokens, at);
    // The walk goes through the tokens at every depth and skips nothing, so the properties inside
    // rPr and the t beside it are met in the same loop. The rPr element itself matches no branch
    // and is simply walked into.
    for (size_t k = at + 1; k < end; ++k) {
        const XmlToken& t = tokens[k];
        if (!IsXmlElement(t))
            continue;
        std::string_view tag = XmlTokenText(text, t);
        if (t.name == "t") {
            run.m_strText = InnerText(text, tokens, k);
        } else if (t.name == "b") {
            run.m_bBold = XmlPropertyFlag(tag);
        } else if (t.name == "i") {
            run.m_bItalic = XmlPropertyFlag(tag);
        } else if (t.name == "u") {
            run.m_bUnderline = XmlPropertyFlag(tag);
        } else if (t.name == "strike") {
            run.m_bStrike = XmlPropertyFlag(tag);
        } else if (t.name == "outline") {
            run.m_bOutline = XmlPropertyFlag(tag);
        } else if (t.name == "shadow") {
            run.m_bShadow = XmlPropertyFlag(tag);
        } else if (t.name == "condense") {
            run.m_bCondense = XmlPropertyFlag(tag);
        } else if (t.name == "extend") {
            run.m_bExtend = XmlPropertyFlag(tag);
        } else if (t.name == "sz") {
            run.m_dSize = XmlAttributeDouble(tag, "val");
        } else if (t.name == "rFont") {
            run.m_strFontName = XmlAttribute(tag, "val");
        } else if (t.name == "family") {
            run.m_nFamily = XmlAttributeInt(tag, "val");
        } else if (t.name == "charset") {
            run.m_nCharset = XmlAttributeInt(tag, "val");
        } else if (t.name == "color") {
            // The color is kept as its whole attribute text, because it may be given in more than
            // one way, such as rgb, theme or indexed. WriteRunProperties puts the text back
            // between "<color " and "/>".
            run.m_strColor = XmlAttributeText(tag);
        } else if (t.name == "scheme") {
            run.m_strScheme = XmlAttribute(tag, "val");
        } else if (t.name == "vertAlign") {
            run.m_strVertAlign = XmlAttribute(tag, "val");
        }
    }
    return run;
}

// The text of a string item (si or is): its t, or its runs.
void ParseStringItem(std::string_view text, const std::vector<XmlToken>& tokens, size_t at,
                     std::string& plain, std::vector<CXlRichText>& runs, BOOL& bRich) {
    size_t end = XmlElementEnd(tokens, at);
    for (size_t k = at + 1; k < end; ++k) {
        const XmlToken& t = tokens[k];
        // Only direct children of the item count. A t inside a phonetic run lies one level deeper
        // and must not replace the item's own text.
        if (!IsXmlElement(t) || t.depth != tokens[at].depth + 1)
            continue;
        if (t.name == "t") {
            plain = InnerText(text, tokens, k);
            bRich = FALSE;
        } else if (t.name == "r") {
            // Runs are appended, so the caller has to pass an empty list. An item with neither t
            // nor r leaves all three outputs as the caller set them.
            runs.push_back(ParseRun(text, tokens, k));
            bRich = TRUE;
        }
        // rPh and phoneticPr stay in the item's text as written.
        k = XmlElementEnd(tokens, k) - 1;
    }
}

void AppendFlagAttr(std::string& out, const char* name, BOOL bSet) {
    // A flag that is not set is left out altogether. The attribute brings its own leading blank,
    // so calls can follow each other directly after the tag name.
    if (bSet) {
        out += ' ';
        out += name;
        out += "=\"1\"";
    }
}

void AppendIntAttr(std::string& out, const char* name, int n) {
    out += ' ';
    out += name;
    out += "=\"" + std::to_string(n) + "\"";
}

void WriteRunProperties(std::string& out, const CXlRichText& r) {
    // A zero size, family or charset and an empty text stand for a property the run does not have,
    // and no element is written for them. A run without any property still gets an empty rPr.
    out += "<rPr>";
    if (r.m_bBold)
        out += "<b val=\"1\"/>";
    if (r.m_bItalic)
        out += "<i val=\"1\"/>";
    if (r.m_bStrike)
        out += "<strike val=\"1\"/>";
    if (r.m_bCondense)
        out += "<condense val=\"1\"/>";
    if (r.m_bExtend)
        out += "<extend val=\"1\"/>";
    if (r.m_bOutline)
        out += "<outline val=\"1\"/>";
    if (r.m_bShadow)
        out += "<shadow val=\"1\"/>";
    if (r.m_bUnderline)
        out += "<u/>";
    if (!r.m_strVertAlign.empty())
        out += "<vertAlign val=\"" + r.m_strVertAlign + "\"/>";
    if (r.m_dSize != 0)
        out += std::string("<sz val=\"") + FormatDouble(r.m_dSize) + "\"/>";
    // The stored text already has the form name="value", so it is not wrapped in a val attribute
    // like the others.
    if (!r.m_strColor.empty())
        out += "<color " + r.m_strColor + "/>";
    if (!r.m_strFontName.empty())
        out += "<rFont val=\"" + r.m_strFontName + "\"/>";
    if (r.m_nFamily != 0)
        out += "<family val=\"" + std::to_string(r.m_nFamily) + "\"/>";
    if (r.m_nCharset != 0)
        out += "<charset val=\"" + std::to_string(r.m_nCharset) + "\"/>";
    if (!r.m_strScheme.empty())
        out += "<scheme val=\"" + r.m_strScheme + "\"/>";
    out += "</rPr>";
}

// A t element; blanks at either end or inside survive only with xml:space.
void WriteT(std::string& out, const std::string& text) {
    // The test asks for a blank anywhere, not only at the ends, so "a b" gets the attribute too.
    // The text has to be escaped already, since it is appended unchanged.
    bool bBlank = text.find_first_of(" \t\n\r") != std::string::npos;
    out += bBlank ? "<t xml:space=\"preserve\">" : "<t>";
    out += text;
    out += "</t>";
}

void WriteRuns(std::string& out, const std::vector<CXlRichText>& runs) {
    for (const CXlRichText& r : runs) {
        out += "<r>";
        WriteRunProperties(out, r);
        // The run's text is still in the escaped form ParseRun took from the part, which is what
        // WriteT expects.
        WriteT(out, r.m_strText);
        out += "</r>";
    }
}

// A number as the v element of a numeric cell may hold it.
bool IsNumberText(const std::string& s) {
    if (s.empty())
        return false;
    char* end = nullptr;
    strtod(s.c_str(), &end);
    // strtod must use up the whole text, so "1,234" fails at the comma. It would also take "0x1F",
    // "inf", "nan" and leading blanks, which the two character checks turn away. "-1.5e3" passes.
    return end == s.c_str() + s.size() && s.find_first_of("xXpPnN") == std::string::npos &&
           s.find_first_not_of("+-.0123456789eE") == std::string::npos;
}

std::string Utf8Of(const CString& s) {
    // The book's texts are UTF-8 while the incoming CString is taken as code page 932, so a value
    // has to pass through here before it is compared or stored.
    return Cp932ToUtf8(s.GetString(), static_cast<size_t>(s.GetLength()));
}

// The position of a word is its type code: TypeCode returns the index and WriteRow looks the word
// up by it. The order must therefore match the xlType constants, and a new word also needs the
// bound of 7 raised in both places.
const char* const kTypeWords[] = {"b", "d", "e", "inlineStr", "n", "s", "str"};

int TypeCode(std::string_view t) {
    for (int i = 0; i < 7; ++i) {
        if (t == kTypeWords[i])
            return i;
    }
    // A cell without a t attribute is numeric by the file format, so an empty word ends here. An
    // unknown word is treated the same way.
    return xlTypeN;
}

// Elements that follow mergeCells in the worksheet's schema.
bool FollowsMergeCells(std::string_view name) {
    static const char* const names[] = {"phoneticPr",       "conditionalFormatting",
                                        "dataValidations",  "hyperlinks",
                                        "printOptions",     "pageMargins",
                                        "pageSetup",        "headerFooter",
                                        "rowBreaks",        "colBreaks",
                                        "customProperties", "cellWatches",
                                        "ignoredErrors",    "smartTags",
                                        "drawing",          "legacyDrawing",
                                        "legacyDrawingHF",  "drawingHF",
                                        "picture",          "oleObjects",
                                        "controls",         "webPublishItems",
                                        "tableParts",       "extLst"};
    // The answer matters only for a sheet without mergeCells, where ParseSheet looks for the place
    // at which a new one may be put. A name not listed gives false and stays in front of that
    // place.
    for (const char* n : names) {
        if (name == n)
            return true;
    }
    return false;
}

// Attributes the model does not know, as written, each after a blank.
std::string OtherAttributes(std::string_view tag, std::initializer_list<const char*> known) {
    // The result is either empty or starts with a blank, so WriteRow can append it straight after
    // the attributes it writes itself. Every attribute written there must be in the known list, or
    // it would appear twice in the tag.
    std::string out;
    for (const auto& [name, whole] : XmlAttributeList(tag)) {
        bool bKnown = false;
        for (const char* k : known)
            bKnown |= name == k;
        if (!bKnown) {
            out += ' ';
            out += whole;
        }
    }
    return out;
}

// Column letters at the start of a cell reference, counted from 0; -1 without letters,
// kXlMaxColumns past the sheet.
int ColumnOfRef(std::string_view ref) {
    long col = 0;
    size_t i = 0;
    for (; i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'));
         ++i) {
        // Letters are digits of base 26 running from 1 to 26, and the bit 0x20 folds capitals to
        // small letters. For "AB12", A gives 1 and B gives 1 * 26 + 2 = 28, which is index 27
        // after the final subtraction.
        col = col * 26 + ((ref[i] | 0x20) - 'a' + 1);
        // Leaving at once keeps a long row of letters from overflowing the number. The value
        // returned is one past the last valid index, so the range check in ParseRow refuses it.
        if (col > kXlMaxColumns)
            return kXlMaxColumns;
    }
    // Reading stops at the first character that is no letter, so the row digits are not looked at.
    // ParseRow takes the row from the row element instead.
    return i == 0 ? -1 : static_cast<int>(col) - 1;
}

} // namespace

BOOL CXlBook::ParseSharedStrings(const CString& text) {
    std::string_view s(text.GetString(), static_cast<size_t>(text.GetLength()));
    std::vector<XmlToken> tokens;
    size_t root = 0;
    if (!FindXmlRoot(s, "sst", false, tokens, root)) {
        SetBroken(kSharedBroken);
        return FALSE;
    }
    std::vector<CXlShareItem> items;
    // This marks where new items will go. It starts right behind the sst tag and moves to the end
    // of each si, so whatever follows the last si, such as an extLst and the closing tag, ends up
    // in the tail.
    size_t bodyEnd = tokens[root].end;
    size_t end = XmlElementEnd(tokens, root);
    // The bound leaves out the closing tag of sst. For an empty sst element the loop does not run
    // at all.
    for (size_t i = root + 1; i + 1 < end; ++i) {
        if (!IsXmlElement(tokens[i]) || tokens[i].depth != 1)
            continue;
        if (tokens[i].name == "si") {
            CXlShareItem item;
            ParseStringItem(s, tokens, i, item.m_strText, item.m_runs, item.m_bRich);
            items.push_back(std::move(item));
            bodyEnd = tokens[XmlElementEnd(tokens, i) - 1].end;
        }
        // Jumps to the item's last token; the loop's increment then lands on the next sibling.
        i = XmlElementEnd(tokens, i) - 1;
    }
    // The part is cut into head, start tag, body and tail, which joined together give the text as
    // read. The start tag is kept apart because its counts change on writing.
    m_strShareHead = s.substr(0, tokens[root].begin);
    m_strShareStart = XmlTokenText(s, tokens[root]);
    m_strShareBody = s.substr(tokens[root].end, bodyEnd - tokens[root].end);
    m_strShareTail = s.substr(bodyEnd);
    m_shareItems = std::move(items);
    // Items below this number already stand in the body as written. WriteSharedStrings builds only
    // those from here on, and their order must not change because cells refer to items by index.
    m_nSharedKept = m_shareItems.size();
    m_bSharedParsed = true;
    m_shareIndex.clear();
    // Only plain items take part: a rich item's look would go with the text.
    for (size_t i = 0; i < m_shareItems.size(); ++i) {
        // The key is the decoded text, so "&amp;" and "&#38;" count as the same character. With
        // duplicate texts emplace keeps the first, and SetCell then refers to the lowest index.
        if (!m_shareItems[i].m_bRich)
            m_shareIndex.emplace(XmlDecode(m_shareItems[i].m_strText), static_cast<int>(i));
    }
    return TRUE;
}

BOOL CXlBook::WriteSharedStrings(CString& out) const {
    if (IsBroken())
        return FALSE;
    std::string text;
    // The size is only an estimate to spare reallocations; the string grows by itself if the added
    // items are longer.
    text.reserve(m_strShareHead.size() + m_strShareStart.size() + m_strShareBody.size() +
                 m_strShareTail.size() + (m_shareItems.size() - m_nSharedKept) * 32 + 128);
    // Counts every item in the list, kept and added, because the attribute describes the whole
    // table. With 120 items read and 3 added it is 123, while the loop below writes only items 120
    // to 122.
    std::string uniqueCount = std::to_string(m_shareItems.size());
    // Tells whether the closing tag has to be written here. Normally it comes with the tail of the
    // part as read; without such a part there is no tail.
    bool bClosed = !m_bSharedParsed;
    if (m_bSharedParsed) {
        // The total count of references would need every sheet of the workbook; it is
        // optional, so it goes rather than be wrong.
        std::string start = RemoveXmlAttribute(m_strShareStart, "count");
        start = SetXmlAttribute(start, "uniqueCount", uniqueCount);
        // The template may have had an empty sst element, ending in "/>". Its tag must be opened
        // before items can follow, and its tail then holds no closing tag.
        if (start.size() >= 2 && start[start.size() - 2] == '/') {
            start = OpenEmptyTag(start);
            bClosed = true;
        }
        text += m_strShareHead;
        text += start;
        text += m_strShareBody;
    } else {
        text += std::string("<sst xmlns=\"") + kMainNamespace + "\" uniqueCount=\"" + uniqueCount +
                "\">";
    }
    for (size_t i = m_bSharedParsed ? m_nSharedKept : 0; i < m_shareItems.size(); ++i) {
        const CXlShareItem& item = m_shareItems[i];
        text += "<si>";
        // Both writers expect escaped text, and SetCell stores its new items escaped for that
        // reason.
        if (item.m_bRich)
            WriteRuns(text, item.m_runs);
        else
            WriteT(text, item.m_strText);
        text += "</si>";
    }
    if (bClosed)
        text += "</sst>";
    if (m_bSharedParsed)
        text += m_strShareTail;
    out = CString(text);
    return TRUE;
}

bool CXlBook::ParseRow(std::string_view s, const std::vector<XmlToken>& tokens, size_t at,
                       int nRow) {
    // The caller has already checked that the row is in range and not yet present. On failure
    // nothing of this row reaches m_rows.
    std::string_view tag = XmlTokenText(s, tokens[at]);
    CXlRow row;
    row.m_nRow = nRow;
    row.m_bCollapsed = XmlAttributeFlag(tag, "collapsed", false);
    row.m_bCustomFormat = XmlAttributeFlag(tag, "customFormat", false);
    row.m_bCustomHeight = XmlAttributeFlag(tag, "customHeight", false);
    row.m_bHidden = XmlAttributeFlag(tag, "hidden", false);
    row.m_dHeight = XmlAttributeDouble(tag, "ht");
    row.m_nOutlineLevel = XmlAttributeInt(tag, "outlineLevel");
    row.m_bPh = XmlAttributeFlag(tag, "ph", false);
    std::string_view value;
    // FindXmlAttribute serves only to tell a missing style from style 0; a missing one becomes -1.
    // The text it returns in value is not used.
    row.m_nStyle = FindXmlAttribute(tag, "s", value) ? XmlAttributeInt(tag, "s") : -1;
    row.m_strSpans = XmlAttribute(tag, "spans");
    row.m_bThickBot = XmlAttributeFlag(tag, "thickBot", false);
    row.m_bThickTop = XmlAttributeFlag(tag, "thickTop", false);
    row.m_strOtherAttributes =
        OtherAttributes(tag, {"r", "spans", "s", "customFormat", "ht", "hidden", "customHeight",
                              "outlineLevel", "collapsed", "thickTop", "thickBot", "ph"});
    size_t end = XmlElementEnd(tokens, at);
    // Starts one before the first column, so that a first cell without a reference lands in column
    // 0.
    int nColumn = -1;
    for (size_t i = at + 1; i + 1 < end; ++i) {
        const XmlToken& t = tokens[i];
        if (!IsXmlElement(t))
            continue;
        if (t.name != "c") {
            // Children other than cells are collected as written and come back behind the last
            // cell of the row.
            row.m_strOtherXml += ElementText(s, tokens, i);
            i = XmlElementEnd(tokens, i) - 1;
            continue;
        }
        std::string_view c = XmlTokenText(s, t);
        CXlCell cell;
        std::string_view ref;
        // A cell without a reference follows the one before it.
        nColumn = FindXmlAttribute(c, "r", ref) ? ColumnOfRef(ref) : nColumn + 1;
        // Covers a reference without letters, one past the sheet and a column that occurs twice.
        // Cells out of order are accepted, since the map sorts them by column.
        if (nColumn < 0 || nColumn >= kXlMaxColumns || row.m_cells.count(nColumn))
            return false;
        cell.m_nColumn = nColumn;
        cell.m_nStyle = FindXmlAttribute(c, "s", value) ? XmlAttributeInt(c, "s") : -1;
        cell.m_nValueType = TypeCode(XmlAttribute(c, "t"));
        // Here -1 has to mean missing, because WriteRow writes these two indexes from 0 upwards,
        // unlike the style, which it writes from 1.
        cell.m_nCm = FindXmlAttribute(c, "cm", value) ? XmlAttributeInt(c, "cm") : -1;
        cell.m_nVm = FindXmlAttribute(c, "vm", value) ? XmlAttributeInt(c, "vm") : -1;
        cell.m_bPh = XmlAttributeFlag(c, "ph", false);
        cell.m_strOtherAttributes = OtherAttributes(c, {"r", "s", "t", "cm", "vm", "ph"});
        size_t cellEnd = XmlElementEnd(tokens, i);
        for (size_t k = i + 1; k + 1 < cellEnd; ++k) {
            const XmlToken& e = tokens[k];
            if (!IsXmlElement(e))
                continue;
            if (e.name == "v") {
                cell.m_strValue = InnerText(s, tokens, k);
            } else if (e.name == "f") {
                // The formula is kept twice. The element as written also holds its attributes,
                // such as those of a shared or array formula, and WriteRow prefers it to the bare
                // text.
                cell.m_strFormula = InnerText(s, tokens, k);
                cell.m_strFormulaXml = ElementText(s, tokens, k);
            } else if (e.name == "is") {
                cell.m_bInline = TRUE;
                cell.m_strInlineXml = ElementText(s, tokens, k);
                BOOL bRich = FALSE;
                // The rich flag is not stored for a cell; WriteRow tells the two forms apart by
                // whether there are runs.
                ParseStringItem(s, tokens, k, cell.m_strInlineText, cell.m_runs, bRich);
            } else {
                cell.m_strOtherXml += ElementText(s, tokens, k);
            }
            k = XmlElementEnd(tokens, k) - 1;
        }
        row.m_cells.emplace(nColumn, std::move(cell));
        // Steps over everything inside the cell, so that its children are not taken for children
        // of the row.
        i = cellEnd - 1;
    }
    m_rows.emplace(nRow, std::move(row));
    return true;
}

BOOL CXlBook::ParseSheet(const CString& text) {
    std::string_view s(text.GetString(), static_cast<size_t>(text.GetLength()));
    std::vector<XmlToken> tokens;
    size_t root = 0;
    if (!FindXmlRoot(s, "worksheet", true, tokens, root)) {
        SetBroken(kSheetBroken);
        return FALSE;
    }
    // Read into scratch lists; the book takes them over only when the whole sheet was read.
    std::map<int, CXlRow> oldRows;
    // ParseRow adds to m_rows directly, so the present rows are set aside and the sheet is read
    // into an empty map. The check for duplicate rows then sees only rows of this sheet.
    oldRows.swap(m_rows);
    std::vector<CXlCol> cols;
    std::vector<CXlMergeCell> merges;
    double dDefaultHeight = m_dDefaultRowHeight;
    // Byte offsets into the text, with npos for an element not seen yet. The place for merged
    // cells starts out at the closing worksheet tag, which is right when nothing that must follow
    // them turns up.
    size_t colsAt = std::string_view::npos, colsEnd = 0, dataAt = std::string_view::npos,
           dataEnd = 0, mergeAt = std::string_view::npos, mergeEnd = 0,
           afterMergeAt = tokens[tokens[root].match].begin, dimensionAt = std::string_view::npos;
    auto fail = [&](const char* message) {
        // Puts the earlier rows back. Columns and merged ranges need no undoing, as they are still
        // in local lists.
        m_rows.swap(oldRows);
        SetBroken(message);
        return FALSE;
    };
    size_t rootEnd = tokens[root].match;
    for (size_t i = root + 1; i < rootEnd; ++i) {
        const XmlToken& t = tokens[i];
        if (!IsXmlElement(t) || t.depth != 1)
            continue;
        size_t end = XmlElementEnd(tokens, i);
        size_t endByte = tokens[end - 1].end;
        std::string_view tag = XmlTokenText(s, t);
        if (t.name == "sheetFormatPr") {
            dDefaultHeight = XmlAttributeDouble(tag, "defaultRowHeight");
        } else if (t.name == "dimension") {
            dimensionAt = t.begin;
        } else if (t.name == "cols") {
            // The pieces cut out below assume that cols occurs at most once and before sheetData;
            // in another order the offsets would overlap or run backwards.
            if (dataAt != std::string_view::npos || colsAt != std::string_view::npos)
                return fail(kSheetBroken);
            colsAt = t.begin;
            colsEnd = endByte;
            for (size_t k = i + 1; k + 1 < end; ++k) {
                if (!IsXmlElement(tokens[k]) || tokens[k].name != "col")
                    continue;
                std::string_view c = XmlTokenText(s, tokens[k]);
                CXlCol col;
                col.m_bBestFit = XmlAttributeFlag(c, "bestFit", false);
                col.m_bCollapsed = XmlAttributeFlag(c, "collapsed", false);
                col.m_bCustomWidth = XmlAttributeFlag(c, "customWidth", false);
                col.m_bHidden = XmlAttributeFlag(c, "hidden", false);
                // The file counts columns from 1 with both ends included, the model from 0. A col
                // with min 3 and max 5 becomes 2 to 4, and WriteCols adds the 1 back.
                col.m_nFirst = XmlAttributeInt(c, "min") - 1;
                col.m_nLast = XmlAttributeInt(c, "max") - 1;
                col.m_nOutlineLevel = XmlAttributeInt(c, "outlineLevel");
                col.m_bPhonetic = XmlAttributeFlag(c, "phonetic", false);
                col.m_nStyle = XmlAttributeInt(c, "style");
                col.m_dWidth = XmlAttributeDouble(c, "width");
                // Refuses a range that starts before the first column, ends before it starts or
                // reaches past the sheet.
                if (col.m_nFirst < 0 || col.m_nLast < col.m_nFirst || col.m_nLast >= kXlMaxColumns)
                    return fail(kSheetBroken);
                cols.push_back(col);
                k = XmlElementEnd(tokens, k) - 1;
            }
        } else if (t.name == "sheetData") {
            if (dataAt != std::string_view::npos)
                return fail(kSheetBroken);
            dataAt = t.begin;
            dataEnd = endByte;
            int nRow = -1;
            for (size_t k = i + 1; k + 1 < end; ++k) {
                if (!IsXmlElement(tokens[k]))
                    continue;
                if (tokens[k].name == "row") {
                    std::string_view r;
                    // A row without a number follows the one before it.
                    nRow = FindXmlAttribute(XmlTokenText(s, tokens[k]), "r", r)
                               ? atoi(std::string(r).c_str()) - 1
                               : nRow + 1;
                    // The order of the tests matters: ParseRow runs only for a row that is in
                    // range and new. A repeated row number makes the whole sheet unreadable rather
                    // than merging two rows.
                    if (nRow < 0 || nRow >= kXlMaxRows || m_rows.count(nRow) ||
                        !ParseRow(s, tokens, k, nRow))
                        return fail(kSheetBroken);
                }
                k = XmlElementEnd(tokens, k) - 1;
            }
        } else if (t.name == "mergeCells") {
            // Merged cells must come after sheetData and only once, because the middle piece is
            // cut from the end of sheetData to their start.
            if (dataAt == std::string_view::npos || mergeAt != std::string_view::npos)
                return fail(kSheetBroken);
            mergeAt = t.begin;
            mergeEnd = endByte;
            for (size_t k = i + 1; k + 1 < end; ++k) {
                if (!IsXmlElement(tokens[k]) || tokens[k].name != "mergeCell")
                    continue;
                CXlMergeCell m;
                if (!ParseRangeRef(XmlAttribute(XmlTokenText(s, tokens[k]), "ref"), m.m_nFirstRow,
                                   m.m_nFirstColumn, m.m_nLastRow, m.m_nLastColumn))
                    return fail(kSheetBroken);
                merges.push_back(m);
                k = XmlElementEnd(tokens, k) - 1;
            }
        } else if (dataAt != std::string_view::npos && mergeAt == std::string_view::npos &&
                   FollowsMergeCells(t.name) && afterMergeAt == tokens[rootEnd].begin) {
            // Only the first such element counts. As long as the offset still equals the start of
            // the closing worksheet tag, none has been found.
            afterMergeAt = t.begin;
        }
        // Goes to the element's last token, so that the next step continues with its sibling.
        i = end - 1;
    }
    if (dataAt == std::string_view::npos)
        return fail(kSheetBroken);

    // Four pieces are kept as text: up to cols, from there to sheetData, on to mergeCells, and the
    // rest. The elements between them are left out, since WriteSheet builds them anew from the
    // lists. Without cols the head runs up to sheetData and the gap is empty.
    size_t headEnd = colsAt != std::string_view::npos ? colsAt : dataAt;
    m_strSheetHead = s.substr(0, headEnd);
    m_strSheetGap = colsAt != std::string_view::npos ? s.substr(colsEnd, dataAt - colsEnd) : "";
    // Without mergeCells the middle ends where such an element would have to stand, so ranges
    // added later come out in the order the schema asks for.
    size_t middleEnd = mergeAt != std::string_view::npos ? mergeAt : afterMergeAt;
    m_strSheetMiddle = s.substr(dataEnd, middleEnd - dataEnd);
    m_strSheetTail = s.substr(mergeAt != std::string_view::npos ? mergeEnd : middleEnd);
    // The offset is used within the head, so it counts only if the element lies there. When no
    // dimension was found, npos fails the comparison and stays npos.
    m_nDimensionAt = dimensionAt < headEnd ? dimensionAt : std::string::npos;
    m_cols = std::move(cols);
    m_merges = std::move(merges);
    m_dDefaultRowHeight = dDefaultHeight;
    m_bSheetParsed = true;
    return TRUE;
}

void CXlBook::WriteCols(std::string& out) const {
    out += "<cols>";
    for (const CXlCol& c : m_cols) {
        out += "<col";
        AppendIntAttr(out, "min", c.m_nFirst + 1);
        AppendIntAttr(out, "max", c.m_nLast + 1);
        AppendFlagAttr(out, "bestFit", c.m_bBestFit);
        AppendFlagAttr(out, "collapsed", c.m_bCollapsed);
        // A template's width stays even when it was not set by hand.
        if (c.m_dWidth > 0 || c.m_bCustomWidth)
            out += std::string(" width=\"") + FormatDouble(c.m_dWidth) + "\"";
        AppendFlagAttr(out, "customWidth", c.m_bCustomWidth);
        AppendFlagAttr(out, "hidden", c.m_bHidden);
        if (c.m_nOutlineLevel > 0)
            AppendIntAttr(out, "outlineLevel", c.m_nOutlineLevel);
        AppendFlagAttr(out, "phonetic", c.m_bPhonetic);
        // Style 0 is the default and is left out, as is an outline level of 0.
        if (c.m_nStyle > 0)
            AppendIntAttr(out, "style", c.m_nStyle);
        out += "/>";
    }
    out += "</cols>";
}

void CXlBook::WriteRow(std::string& out, const CXlRow& row) const {
    out += "<row";
    AppendIntAttr(out, "r", row.m_nRow + 1);
    if (!row.m_strSpans.empty())
        out += " spans=\"" + row.m_strSpans + "\"";
    // Both -1 for no style and 0 for the default style lead to no attribute.
    if (row.m_nStyle > 0)
        AppendIntAttr(out, "s", row.m_nStyle);
    AppendFlagAttr(out, "customFormat", row.m_bCustomFormat);
    if (row.m_dHeight > 0)
        out += std::string(" ht=\"") + FormatDouble(row.m_dHeight) + "\"";
    AppendFlagAttr(out, "customHeight", row.m_bCustomHeight);
    AppendFlagAttr(out, "hidden", row.m_bHidden);
    if (row.m_nOutlineLevel > 0)
        AppendIntAttr(out, "outlineLevel", row.m_nOutlineLevel);
    AppendFlagAttr(out, "collapsed", row.m_bCollapsed);
    AppendFlagAttr(out, "thickTop", row.m_bThickTop);
    AppendFlagAttr(out, "thickBot", row.m_bThickBot);
    AppendFlagAttr(out, "ph", row.m_bPh);
    // This text brings its own leading blank and holds none of the attributes written above.
    out += row.m_strOtherAttributes;
    if (row.m_cells.empty() && row.m_strOtherXml.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    // The map yields the cells by ascending column, so a cell put in later still comes out in its
    // proper place.
    for (const auto& [nColumn, c] : row.m_cells) {
        out += "<c r=\"" + MakeCellRef(row.m_nRow, nColumn) + "\"";
        if (c.m_nStyle > 0)
            AppendIntAttr(out, "s", c.m_nStyle);
        // The numeric type is the default and needs no attribute. The bounds keep a code outside
        // the table from being used as an index.
        if (c.m_nValueType != xlTypeN && c.m_nValueType >= 0 && c.m_nValueType < 7)
            out += std::string(" t=\"") + kTypeWords[c.m_nValueType] + "\"";
        if (c.m_nCm >= 0)
            AppendIntAttr(out, "cm", c.m_nCm);
        if (c.m_nVm >= 0)
            AppendIntAttr(out, "vm", c.m_nVm);
        AppendFlagAttr(out, "ph", c.m_bPh);
        out += c.m_strOtherAttributes;
        // Both conditions are needed: a cell that has received another type must not carry an is
        // element as well.
        bool bInline = c.m_bInline && c.m_nValueType == xlTypeInlineStr;
        // A cell with nothing inside is still written, as it may carry a style, for example a
        // border.
        if (c.m_strFormulaXml.empty() && c.m_strFormula.empty() && c.m_strValue.empty() &&
            !bInline && c.m_strOtherXml.empty()) {
            out += "/>";
            continue;
        }
        out += '>';
        // The formula as read wins, because the bare text would lose its attributes.
        if (!c.m_strFormulaXml.empty())
            out += c.m_strFormulaXml;
        else if (!c.m_strFormula.empty())
            out += "<f>" + c.m_strFormula + "</f>";
        if (!c.m_strValue.empty())
            out += "<v>" + c.m_strValue + "</v>";
        if (bInline) {
            // The element as read already includes its own is tags and any phonetic parts, so it
            // goes out whole. Only without it is one built from the runs or the plain text.
            if (!c.m_strInlineXml.empty()) {
                out += c.m_strInlineXml;
            } else {
                out += "<is>";
                if (!c.m_runs.empty())
                    WriteRuns(out, c.m_runs);
                else
                    WriteT(out, c.m_strInlineText);
                out += "</is>";
            }
        }
        out += c.m_strOtherXml;
        out += "</c>";
    }
    out += row.m_strOtherXml;
    out += "</row>";
}

void CXlBook::WriteMerges(std::string& out) const {
    // An element without any mergeCell would break the schema, so WriteSheet calls this only for a
    // list that is not empty.
    out += "<mergeCells count=\"" + std::to_string(m_merges.size()) + "\">";
    for (const CXlMergeCell& m : m_merges) {
        out += "<mergeCell ref=\"" + MakeCellRef(m.m_nFirstRow, m.m_nFirstColumn) + ":" +
               MakeCellRef(m.m_nLastRow, m.m_nLastColumn) + "\"/>";
    }
    out += "</mergeCells>";
}

std::string CXlBook::SheetHeadWithDimension() const {
    if (m_nDimensionAt == std::string::npos)
        return m_strSheetHead;
    // The used range as it now stands.
    int nMinRow = -1, nMaxRow = -1, nMinCol = kXlMaxColumns, nMaxCol = -1;
    // Rows come in ascending order, so the first one with cells gives the top and the last one the
    // bottom. Rows without cells do not widen the range.
    for (const auto& [nRow, row] : m_rows) {
        if (row.m_cells.empty())
            continue;
        if (nMinRow < 0)
            nMinRow = nRow;
        nMaxRow = nRow;
        nMinCol = std::min(nMinCol, row.m_cells.begin()->first);
        nMaxCol = std::max(nMaxCol, row.m_cells.rbegin()->first);
    }
    // With no cell anywhere there is no range to state, and the head goes out as it was read.
    if (nMaxCol < 0)
        return m_strSheetHead;
    std::string ref = MakeCellRef(nMinRow, nMinCol);
    // A single cell is written alone, such as "B2"; anything larger gets both corners, such as
    // "B2:F40".
    if (nMaxRow != nMinRow || nMaxCol != nMinCol)
        ref += ":" + MakeCellRef(nMaxRow, nMaxCol);
    size_t tagEnd = m_strSheetHead.find('>', m_nDimensionAt) + 1;
    std::string_view tag(m_strSheetHead.data() + m_nDimensionAt, tagEnd - m_nDimensionAt);
    // Only the ref attribute changes; the text before and behind the dimension tag is joined on as
    // it was.
    return m_strSheetHead.substr(0, m_nDimensionAt) + SetXmlAttribute(tag, "ref", ref) +
           m_strSheetHead.substr(tagEnd);
}

BOOL CXlBook::WriteSheet(CString& out) const {
    if (IsBroken())
        return FALSE;
    size_t nCells = 0;
    // Each row counts as one extra cell to allow for its own tags in the size estimate.
    for (const auto& [nRow, row] : m_rows)
        nCells += row.m_cells.size() + 1;
    std::string text;
    text.reserve(m_strSheetHead.size() + m_strSheetGap.size() + m_strSheetMiddle.size() +
                 m_strSheetTail.size() + nCells * 40 + m_cols.size() * 64 + m_merges.size() * 40 +
                 64);
    text += SheetHeadWithDimension();
    // The schema wants at least one col inside cols, so an empty list leaves the element out.
    if (!m_cols.empty())
        WriteCols(text);
    text += m_strSheetGap;
    // The sheetData element is mandatory in a worksheet, so it is written even without rows.
    if (m_rows.empty()) {
        text += "<sheetData/>";
    } else {
        text += "<sheetData>";
        for (const auto& [nRow, row] : m_rows)
            WriteRow(text, row);
        text += "</sheetData>";
    }
    text += m_strSheetMiddle;
    if (!m_merges.empty())
        WriteMerges(text);
    text += m_strSheetTail;
    out = CString(text);
    return TRUE;
}

void CXlBook::UpdateRowSpans() {
    // Finds the outermost columns used anywhere in the sheet. Call this after the last SetCell,
    // since a cell added later could lie outside the range, and a row added later would have no
    // spans.
    int nMin = kXlMaxColumns, nMax = -1;
    for (const auto& [nRow, row] : m_rows) {
        if (row.m_cells.empty())
            continue;
        nMin = std::min(nMin, row.m_cells.begin()->first);
        nMax = std::max(nMax, row.m_cells.rbegin()->first);
    }
    // Without any cell the rows keep what they had.
    if (nMax < 0)
        return;
    // All rows get the same range, counted from 1. If one row uses columns B to D and another A to
    // F, both get "1:6".
    std::string spans = std::to_string(nMin + 1) + ":" + std::to_string(nMax + 1);
    for (auto& [nRow, row] : m_rows)
        row.m_strSpans = spans;
}

void CXlBook::SetCell(int nColumn, int nRow, const CXlCellLook& item) {
    // A position off the sheet changes no cell but marks the book as broken, so that nothing is
    // written instead of a table with parts missing. ParseSharedStrings has to run before cells
    // are set, because it replaces the items and index that text cells refer to.
    if (nColumn < 0 || nColumn >= kXlMaxColumns || nRow < 0 || nRow >= kXlMaxRows) {
        SetBroken(kOutsideSheet);
        return;
    }
    // A table fills its rows top down, mostly past the template's last row.
    auto at = !m_rows.empty() && m_rows.rbegin()->first == nRow ? std::prev(m_rows.end())
              : m_rows.empty() || m_rows.rbegin()->first < nRow
                  ? m_rows.emplace_hint(m_rows.end(), nRow, CXlRow())
                  : m_rows.try_emplace(nRow).first;
    CXlRow& row = at->second;
    row.m_nRow = nRow;
    // Filling from left to right appends at the end of the map without a search. Otherwise
    // try_emplace finds the column, and a cell that is already there keeps its formula and other
    // attributes.
    auto cellAt = !row.m_cells.empty() && row.m_cells.rbegin()->first < nColumn
                      ? row.m_cells.emplace_hint(row.m_cells.end(), nColumn, CXlCell())
                      : row.m_cells.try_emplace(nColumn).first;
    CXlCell& cell = cellAt->second;
    cell.m_nColumn = nColumn;
    bool bHasFormula = !cell.m_strFormula.empty() || !cell.m_strFormulaXml.empty();

    std::string value = Utf8Of(item.strText);
    // A figure that is no number would make the file unreadable: it goes in as text.
    bool bNumber = item.nValueType >= 1 && IsNumberText(value);
    // The accepted characters need no escaping. A formula in the cell stays here too, with the
    // number as its stored result.
    if (bNumber) {
        cell.m_strValue = value;
        cell.m_nValueType = xlTypeN;
    } else if (bHasFormula) {
        // The template's formula stays; the text is its result.
        cell.m_strValue = EscapeXmlText(value);
        cell.m_nValueType = xlTypeStr;
    } else {
        std::string escaped = EscapeXmlText(value);
        // The key takes the same decoding as those built in ParseSharedStrings; otherwise a text
        // already in the template might not be found and would be added again.
        std::string key = XmlDecode(escaped);
        auto found = m_shareIndex.find(key);
        int nIndex;
        if (found != m_shareIndex.end()) {
            nIndex = found->second;
        } else {
            CXlShareItem share;
            // The key was made from the escaped text before this line, so that text can now be
            // moved into the item.
            share.m_strText = std::move(escaped);
            m_shareItems.push_back(std::move(share));
            nIndex = static_cast<int>(m_shareItems.size()) - 1;
            m_shareIndex.emplace(std::move(key), nIndex);
        }
        // The cell holds only the item's index, so the sheet fits only the shared strings written
        // from the same book.
        cell.m_strValue = std::to_string(nIndex);
        cell.m_nValueType = xlTypeS;
    }
    // An inline string of the template would contradict the new value.
    cell.m_bInline = FALSE;
    // The text and runs read from the template go as well, so that no part of the old content is
    // left beside the new value.
    cell.m_strInlineXml.clear();
    cell.m_strInlineText.clear();
    cell.m_runs.clear();
    cell.m_nStyle = FindOrAddXf(item);
}

void CXlBook::SetColumnWidth(double dWidth, int nColumn) {
    // As in SetCell, a column outside the sheet marks the whole book as broken.
    if (nColumn < 0 || nColumn >= kXlMaxColumns) {
        SetBroken(kOutsideSheet);
        return;
    }
    CXlCol fresh;
    fresh.m_nFirst = fresh.m_nLast = nColumn;
    fresh.m_dWidth = dWidth;
    fresh.m_bCustomWidth = TRUE;
    for (size_t i = 0; i < m_cols.size(); ++i) {
        CXlCol& c = m_cols[i];
        // The ranges are taken to be in ascending order without overlap. A column in front of this
        // range and behind the one before it belongs to none, so it gets its own entry here.
        if (nColumn < c.m_nFirst) {
            m_cols.insert(m_cols.begin() + static_cast<long>(i), fresh);
            return;
        }
        if (nColumn > c.m_nLast)
            continue;
        // The rest of the old range keeps its width as a width set by hand.
        CXlCol rest;
        // A range is split into up to three. With columns 2 to 6 and a new width for 4, the old
        // entry shrinks to 2 to 3, the new one covers 4, and this one takes 5 to 6.
        rest.m_nFirst = nColumn + 1;
        rest.m_nLast = c.m_nLast;
        rest.m_dWidth = c.m_dWidth;
        rest.m_bCustomWidth = TRUE;
        // Must be settled before the end of the old range is changed below.
        bool bRest = c.m_nLast > nColumn;
        size_t at = i + 1;
        if (c.m_nFirst < nColumn) {
            // The old entry is shortened before the insertion, because inserting may move the
            // list's storage and leave the reference c invalid. After that only the copy in rest
            // is used.
            c.m_nLast = nColumn - 1;
            m_cols.insert(m_cols.begin() + static_cast<long>(at++), fresh);
        } else {
            // The column is the first of its range, so the old entry itself shrinks to it and
            // keeps its other settings, such as style and hidden. With 2 to 6 and column 2, it
            // becomes 2 alone and the rest 3 to 6.
            c.m_nLast = nColumn;
            c.m_dWidth = dWidth;
            c.m_bCustomWidth = TRUE;
        }
        if (bRest)
            m_cols.insert(m_cols.begin() + static_cast<long>(at), rest);
        return;
    }
    // Reached when the column lies behind every range or the list is empty, so appending keeps the
    // order.
    m_cols.push_back(fresh);
}
