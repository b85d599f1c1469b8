// The styles part of the worksheet model: reading it, finding or adding the cell format of a
// table cell, writing it back.
#include <algorithm>
#include <cstring>

#include "model/Money.h"
#include "platform/core/Codepage.h"
#include "print/XlBook.h"
#include "print/XmlTags.h"

namespace {

// Indexed by StyleSection, so the order must be that of the enum. ParseStyles finds a section by
// these names and WriteStyleSection writes its tags with them.
const char* const kSectionNames[CXlBook::kStyleSections] = {
    "numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs", "cellStyles"};
// The element that counts as an entry of each section, in the same order. Both format sections use
// xf, so an entry is told apart by its section and not by its name.
const char* const kEntryNames[CXlBook::kStyleSections] = {"numFmt", "font", "fill",     "border",
                                                          "xf",     "xf",   "cellStyle"};

// The first custom number format id a spreadsheet program leaves free of its own.
const int kFirstCustomNumFmtId = 164;

// Converts program text before it is compared with or stored beside the template's UTF-8. The
// pointer must not be null, since strlen reads it.
std::string Utf8Of(LPCSTR lpszCp932) {
    return Cp932ToUtf8(lpszCp932, strlen(lpszCp932));
}

// Uses the raw bytes, so two sizes match only when they are the same double. The bytes may include
// zeros, which is why the string is built with an explicit length.
std::string DoubleKey(double d) {
    char bytes[sizeof d];
    memcpy(bytes, &d, sizeof d);
    return std::string(bytes, sizeof d);
}

// The size comes last and has a fixed length, so zero bytes inside it cannot be confused with the
// separator after the name.
std::string FontKey(const std::string& name, double size) {
    return name + '\0' + DoubleKey(size);
}

// XML text cannot hold a zero character, so the separators keep neighbouring fields apart. The
// colours are compared as attribute text, so the same colour written in another way is a different
// fill.
std::string FillKey(const CXlFill& f) {
    return f.m_strPatternType + '\0' + f.m_strFgColor + '\0' + f.m_strBgColor;
}

std::string BorderKey(const CXlBorder& b) {
    return b.m_top.m_strStyle + '\0' + b.m_left.m_strStyle + '\0' + b.m_bottom.m_strStyle + '\0' +
           b.m_right.m_strStyle + '\0' + b.m_diagonal.m_strStyle;
}

// The ids must be final before the key is made. Ids 3, 1, 0 and 2 begin it as "3,1,0,2,"; the
// commas keep 1 and 12 from reading like 11 and 2.
std::string XfKey(const CXlXf& x) {
    std::string key;
    for (int n : {x.m_nNumFmtId, x.m_nFontId, x.m_nFillId, x.m_nBorderId}) {
        key += std::to_string(n);
        key += ',';
    }
    return key + x.m_strHorizontal + '\0' + x.m_strVertical;
}

void AppendInt(std::string& out, int n) {
    out += std::to_string(n);
}

void AppendDouble(std::string& out, double d) {
    out += FormatDouble(d);
}

// One xf of cellStyleXfs or cellXfs.
CXlXf ParseXf(std::string_view text, const std::vector<XmlToken>& tokens, size_t at) {
    CXlXf xf;
    std::string_view tag = XmlTokenText(text, tokens[at]);
    xf.m_nNumFmtId = XmlAttributeInt(tag, "numFmtId");
    xf.m_nFontId = XmlAttributeInt(tag, "fontId");
    xf.m_nFillId = XmlAttributeInt(tag, "fillId");
    xf.m_nBorderId = XmlAttributeInt(tag, "borderId");
    xf.m_nXfId = XmlAttributeInt(tag, "xfId");
    xf.m_bApplyNumberFormat = XmlAttributeFlag(tag, "applyNumberFormat", false);
    xf.m_bApplyFont = XmlAttributeFlag(tag, "applyFont", false);
    xf.m_bApplyFill = XmlAttributeFlag(tag, "applyFill", false);
    xf.m_bApplyBorder = XmlAttributeFlag(tag, "applyBorder", false);
    xf.m_bApplyAlignment = XmlAttributeFlag(tag, "applyAlignment", false);
    // The end index lies one past the element's last token, so an xf without children skips the
    // loop. Only a direct child named alignment is taken, and without one both alignment texts
    // stay empty.
    size_t end = XmlElementEnd(tokens, at);
    for (size_t k = at + 1; k < end; ++k) {
        const XmlToken& t = tokens[k];
        if (IsXmlElement(t) && t.depth == tokens[at].depth + 1 && t.name == "alignment") {
            std::string_view a = XmlTokenText(text, t);
            xf.m_strHorizontal = XmlAttribute(a, "horizontal");
            xf.m_strVertical = XmlAttribute(a, "vertical");
            xf.m_bWrapText = XmlAttributeFlag(a, "wrapText", false);
        }
    }
    return xf;
}

// Reads the direct children of one font element. The properties this model has no field for are
// gathered in m_bOtherLook with |=, so that a later property that is off cannot cancel an earlier
// one that is on.
CXlFont ParseFont(std::string_view text, const std::vector<XmlToken>& tokens, size_t at) {
    CXlFont font;
    size_t end = XmlElementEnd(tokens, at);
    for (size_t k = at + 1; k < end; ++k) {
        const XmlToken& t = tokens[k];
        if (!IsXmlElement(t) || t.depth != tokens[at].depth + 1)
            continue;
        std::string_view tag = XmlTokenText(text, t);
        if (t.name == "sz")
            font.m_dSize = XmlAttributeDouble(tag, "val");
        else if (t.name == "color")
            font.m_strColor = XmlAttributeText(tag);
        else if (t.name == "name")
            font.m_strName = XmlAttribute(tag, "val");
        else if (t.name == "family")
            font.m_nFamily = XmlAttributeInt(tag, "val");
        else if (t.name == "charset")
            font.m_nCharset = XmlAttributeInt(tag, "val");
        else if (t.name == "scheme")
            font.m_strScheme = XmlAttribute(tag, "val");
        else if (t.name == "b")
            font.m_bBold = XmlPropertyFlag(tag);
        else if (t.name == "i")
            font.m_bItalic = XmlPropertyFlag(tag);
        else if (t.name == "u")
            font.m_bUnderline = XmlPropertyFlag(tag);
        else if (t.name == "strike")
            font.m_bStrike = XmlPropertyFlag(tag);
        else if (t.name == "vertAlign")
            font.m_bOtherLook |= XmlAttribute(tag, "val") != "baseline";
        else if (t.name == "outline" || t.name == "shadow" || t.name == "condense" ||
                 t.name == "extend")
            font.m_bOtherLook |= XmlPropertyFlag(tag);
    }
    return font;
}

// Unlike ParseFont this looks at every depth, because the colours sit inside patternFill and not
// directly under fill. Once a gradient has been seen, colours are no longer taken.
CXlFill ParseFill(std::string_view text, const std::vector<XmlToken>& tokens, size_t at) {
    CXlFill fill;
    size_t end = XmlElementEnd(tokens, at);
    for (size_t k = at + 1; k < end; ++k) {
        const XmlToken& t = tokens[k];
        if (!IsXmlElement(t))
            continue;
        std::string_view tag = XmlTokenText(text, t);
        if (t.name == "patternFill")
            fill.m_strPatternType = XmlAttribute(tag, "patternType");
        else if (t.name == "gradientFill")
            fill.m_bGradient = TRUE;
        else if (t.name == "fgColor" && !fill.m_bGradient)
            fill.m_strFgColor = XmlAttributeText(tag);
        else if (t.name == "bgColor" && !fill.m_bGradient)
            fill.m_strBgColor = XmlAttributeText(tag);
    }
    return fill;
}

CXlBorder ParseBorder(std::string_view text, const std::vector<XmlToken>& tokens, size_t at) {
    CXlBorder border;
    // The border's own attributes are kept as text. IndexStyles leaves a border that has some out
    // of the look-up, so a table cell is not given it.
    border.m_strAttributes = XmlAttributeText(XmlTokenText(text, tokens[at]));
    size_t end = XmlElementEnd(tokens, at);
    for (size_t k = at + 1; k < end; ++k) {
        const XmlToken& t = tokens[k];
        if (!IsXmlElement(t) || t.depth != tokens[at].depth + 1)
            continue;
        // Stays null for a child that is not a side, which is then passed over. The names start
        // and end fill the same fields as left and right.
        CXlBorderItem* side = nullptr;
        if (t.name == "left" || t.name == "start")
            side = &border.m_left;
        else if (t.name == "right" || t.name == "end")
            side = &border.m_right;
        else if (t.name == "top")
            side = &border.m_top;
        else if (t.name == "bottom")
            side = &border.m_bottom;
        else if (t.name == "diagonal")
            side = &border.m_diagonal;
        if (!side)
            continue;
        side->m_strStyle = XmlAttribute(XmlTokenText(text, t), "style");
        size_t sideEnd = XmlElementEnd(tokens, k);
        for (size_t c = k + 1; c < sideEnd; ++c) {
            if (IsXmlElement(tokens[c]) && tokens[c].name == "color")
                side->m_strColor = XmlAttributeText(XmlTokenText(text, tokens[c]));
        }
        // Continues after the side's last token, since its children were read by the inner loop.
        // The loop's own increment supplies the missing step.
        k = sideEnd - 1;
    }
    return border;
}

void WriteFont(std::string& out, const CXlFont& f) {
    out += "<font><sz val=\"";
    AppendDouble(out, f.m_dSize);
    out += "\"/>";
    if (!f.m_strColor.empty())
        out += "<color " + f.m_strColor + "/>";
    out += "<name val=\"" + EscapeXmlAttribute(f.m_strName) + "\"/><family val=\"";
    AppendInt(out, f.m_nFamily);
    out += "\"/><charset val=\"";
    AppendInt(out, f.m_nCharset);
    out += "\"/><scheme val=\"" + f.m_strScheme + "\"/></font>";
}

void WriteFill(std::string& out, const CXlFill& f) {
    out += "<fill><patternFill patternType=\"" + f.m_strPatternType + "\"";
    // Without colours the patternFill tag closes itself, and the function must return before the
    // part that writes children.
    if (f.m_strFgColor.empty() && f.m_strBgColor.empty()) {
        out += "/></fill>";
        return;
    }
    out += '>';
    if (!f.m_strFgColor.empty())
        out += "<fgColor " + f.m_strFgColor + "/>";
    if (!f.m_strBgColor.empty())
        out += "<bgColor " + f.m_strBgColor + "/>";
    out += "</patternFill></fill>";
}

void WriteBorderSide(std::string& out, const char* name, const CXlBorderItem& side) {
    // A side without a line is still written, as an empty element, so each border lists all five
    // sides.
    if (side.m_strStyle.empty()) {
        out += std::string("<") + name + " />";
        return;
    }
    out += std::string("<") + name + " style=\"" + side.m_strStyle + "\"><color " +
           side.m_strColor + "/></" + name + ">";
}

// The sides follow the order the schema prescribes for a border's children, which differs from the
// order of the fields in BorderKey. The two orders do not depend on each other.
void WriteBorder(std::string& out, const CXlBorder& b) {
    out += b.m_strAttributes.empty() ? "<border>" : "<border " + b.m_strAttributes + ">";
    WriteBorderSide(out, "left", b.m_left);
    WriteBorderSide(out, "right", b.m_right);
    WriteBorderSide(out, "top", b.m_top);
    WriteBorderSide(out, "bottom", b.m_bottom);
    WriteBorderSide(out, "diagonal", b.m_diagonal);
    out += "</border>";
}

void WriteAlignment(std::string& out, const CXlXf& x) {
    out += "<alignment";
    if (!x.m_strHorizontal.empty())
        out += " horizontal=\"" + x.m_strHorizontal + "\"";
    if (!x.m_strVertical.empty())
        out += " vertical=\"" + x.m_strVertical + "\"";
    if (x.m_bWrapText)
        out += " wrapText=\"1\"";
    out += "/>";
}

// Leaves the xf tag open. The caller adds any further attributes and must then close it.
void WriteXfIds(std::string& out, const CXlXf& x) {
    out += "<xf numFmtId=\"";
    AppendInt(out, x.m_nNumFmtId);
    out += "\" fontId=\"";
    AppendInt(out, x.m_nFontId);
    out += "\" fillId=\"";
    AppendInt(out, x.m_nFillId);
    out += "\" borderId=\"";
    AppendInt(out, x.m_nBorderId);
    out += '"';
}

void WriteStyleXf(std::string& out, const CXlXf& x) {
    WriteXfIds(out, x);
    out += '>';
    if (!x.m_strHorizontal.empty() || !x.m_strVertical.empty())
        WriteAlignment(out, x);
    out += "</xf>";
}

void WriteCellXf(std::string& out, const CXlXf& x, bool bWithXfId) {
    WriteXfIds(out, x);
    if (bWithXfId) {
        out += " xfId=\"";
        AppendInt(out, x.m_nXfId);
        out += '"';
    }
    if (x.m_bApplyNumberFormat)
        out += " applyNumberFormat=\"1\"";
    if (x.m_bApplyFont)
        out += " applyFont=\"1\"";
    if (x.m_bApplyFill)
        out += " applyFill=\"1\"";
    if (x.m_bApplyBorder)
        out += " applyBorder=\"1\"";
    // Without applied alignment the element has no child and closes itself here. With it, the
    // alignment child needs a separate end tag.
    if (!x.m_bApplyAlignment) {
        out += "/>";
        return;
    }
    out += " applyAlignment=\"1\">";
    WriteAlignment(out, x);
    out += "</xf>";
}

} // namespace

LPCSTR GetBorderStyleName(int nKind) {
    switch (nKind) {
    case 0:
        return "";
    case 2:
    case 17:
        return "thick";
    case 4:
        return "double";
    case 5:
        return "dotted";
    case 6:
        return "dashed";
    case 7:
        return "hair";
    case 9:
        return "dashDot";
    case 10:
        return "dashDotDot";
    default:
        return "thin";
    }
}

// Cuts the part into pieces: kept text, and one marker for each known section. WriteStyles walks
// the same pieces in the same order, which is how content the model does not know finds its way
// back to its place. The entries are parsed as well, but only for look-ups and counts, since the
// template's own are written from their text.
BOOL CXlBook::ParseStyles(const CString& text) {
    std::string_view s(text.GetString(), static_cast<size_t>(text.GetLength()));
    std::vector<XmlToken> tokens;
    size_t root = 0;
    // Only a start tag: an empty styleSheet has nothing a cell format could point to.
    if (!FindXmlRoot(s, "styleSheet", true, tokens, root)) {
        SetBroken("テンプレートの書式を読み取れませんでした");
        return FALSE;
    }

    // Read into a scratch book and take it over only when the whole part was read.
    std::vector<Piece> pieces;
    Section sections[kStyleSections];
    std::vector<CXlNumFmt> numFmts;
    std::vector<CXlFont> fonts;
    std::vector<CXlFill> fills;
    std::vector<CXlBorder> borders;
    std::vector<CXlXf> styleXfs, cellXfs;
    std::vector<CXlCellStyle> cellStyles;

    // The first piece runs through the end of the root start tag, so it carries the XML
    // declaration and the namespaces. WriteStyles relies on it being first when the template has
    // no section at all.
    pieces.push_back({-1, std::string(s.substr(0, tokens[root].end))});
    size_t textFrom = tokens[root].end;
    size_t rootEnd = tokens[root].match;
    for (size_t i = root + 1; i < rootEnd; ++i) {
        const XmlToken& t = tokens[i];
        if (!IsXmlElement(t) || t.depth != 1)
            continue;
        int nSection = -1;
        for (int k = 0; k < kStyleSections; ++k) {
            if (t.name == kSectionNames[k])
                nSection = k;
        }
        if (nSection < 0) {
            // Skips the whole element without moving textFrom. Its text therefore becomes part of
            // the next kept piece.
            i = XmlElementEnd(tokens, i) - 1;
            continue;
        }
        Section& sec = sections[nSection];
        // There is one Section for each name, so a second element of the same name would overwrite
        // the text of the first. The part is refused instead.
        if (sec.bPresent) {
            SetBroken("テンプレートの書式を読み取れませんでした");
            return FALSE;
        }
        // Whatever lies between the previous section and this one, such as white space or unknown
        // elements, is a piece of its own.
        if (t.begin > textFrom)
            pieces.push_back({-1, std::string(s.substr(textFrom, t.begin - textFrom))});
        pieces.push_back({nSection, std::string()});
        sec.bPresent = true;
        sec.strStart = XmlTokenText(s, t);
        size_t end = XmlElementEnd(tokens, i);
        if (t.kind == XmlToken::kStart) {
            const XmlToken& close = tokens[t.match];
            sec.strBody = s.substr(t.end, close.begin - t.end);
        }
        // k + 1 < end leaves out the section's closing tag. For an empty element end is i + 1, so
        // nothing is read.
        for (size_t k = i + 1; k + 1 < end; ++k) {
            const XmlToken& e = tokens[k];
            // Children with another name are not counted as entries, yet they stay in strBody and
            // are written back with it.
            if (!IsXmlElement(e) || e.depth != 2 || e.name != kEntryNames[nSection])
                continue;
            std::string_view tag = XmlTokenText(s, e);
            switch (nSection) {
            case kNumFmts:
                // The code is decoded because FindOrAddNumFmt compares it with plain text. In the
                // part, the quotation marks around a unit are written as entities and would not
                // match otherwise.
                numFmts.push_back(
                    {XmlAttributeInt(tag, "numFmtId"), XmlDecode(XmlAttribute(tag, "formatCode"))});
                break;
            case kFonts:
                fonts.push_back(ParseFont(s, tokens, k));
                break;
            case kFills:
                fills.push_back(ParseFill(s, tokens, k));
                break;
            case kBorders:
                borders.push_back(ParseBorder(s, tokens, k));
                break;
            case kCellStyleXfs:
                styleXfs.push_back(ParseXf(s, tokens, k));
                break;
            case kCellXfs:
                cellXfs.push_back(ParseXf(s, tokens, k));
                break;
            case kCellStyles:
                cellStyles.push_back({XmlDecode(XmlAttribute(tag, "name")),
                                      XmlAttributeInt(tag, "xfId"),
                                      XmlAttributeInt(tag, "builtinId")});
                break;
            }
            // Jumps over the entry's children, which the parse functions have already read.
            k = XmlElementEnd(tokens, k) - 1;
        }
        // Kept text resumes after the section's last token, whether that is an end tag or the
        // empty element itself.
        textFrom = tokens[end - 1].end;
        i = end - 1;
    }
    pieces.push_back({-1, std::string(s.substr(textFrom))});

    // Nothing below can fail, so the book changes as a whole. Before this point only the error
    // message was written to it.
    m_stylePieces = std::move(pieces);
    for (int k = 0; k < kStyleSections; ++k)
        m_sections[k] = std::move(sections[k]);
    m_numFmts = std::move(numFmts);
    m_fonts = std::move(fonts);
    m_fills = std::move(fills);
    m_borders = std::move(borders);
    m_cellStyleXfs = std::move(styleXfs);
    m_cellXfs = std::move(cellXfs);
    m_cellStyles = std::move(cellStyles);
    // Must follow the moves above, because it takes the sizes of the lists now held by the book.
    // From here on, an entry at or beyond nKept counts as added.
    m_sections[kNumFmts].nKept = m_numFmts.size();
    m_sections[kFonts].nKept = m_fonts.size();
    m_sections[kFills].nKept = m_fills.size();
    m_sections[kBorders].nKept = m_borders.size();
    m_sections[kCellStyleXfs].nKept = m_cellStyleXfs.size();
    m_sections[kCellXfs].nKept = m_cellXfs.size();
    m_sections[kCellStyles].nKept = m_cellStyles.size();
    IndexStyles();
    return TRUE;
}

// Rebuilds all look-ups from the lists. m_lookIndex has to be cleared too, as it holds positions
// in the previous m_cellXfs. The number format look-up holds ids, while the others hold positions.
void CXlBook::IndexStyles() {
    m_numFmtIndex.clear();
    m_fontIndex.clear();
    m_fillIndex.clear();
    m_borderIndex.clear();
    m_xfIndex.clear();
    m_lookIndex.clear();
    m_nMaxNumFmtId = 0;
    // emplace keeps the first entry of each look: the first match wins, as a walk would.
    for (const CXlNumFmt& f : m_numFmts) {
        m_numFmtIndex.emplace(f.m_strFormatCode, f.m_nNumFmtId);
        m_nMaxNumFmtId = std::max(m_nMaxNumFmtId, f.m_nNumFmtId);
    }
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        // FontKey knows only name and size. IsPlain() keeps out the fonts for which these two do
        // not tell the whole look.
        if (m_fonts[i].IsPlain())
            m_fontIndex.emplace(FontKey(m_fonts[i].m_strName, m_fonts[i].m_dSize),
                                static_cast<int>(i));
    }
    for (size_t i = 0; i < m_fills.size(); ++i) {
        // FillKey has no part for a gradient, so a gradient fill would be filed like a fill with
        // the same few fields and be handed to a table cell.
        if (!m_fills[i].m_bGradient)
            m_fillIndex.emplace(FillKey(m_fills[i]), static_cast<int>(i));
    }
    for (size_t i = 0; i < m_borders.size(); ++i) {
        // A border with its own diagonal or outline settings draws differently.
        if (m_borders[i].m_strAttributes.empty())
            m_borderIndex.emplace(BorderKey(m_borders[i]), static_cast<int>(i));
    }
    for (size_t i = 0; i < m_cellXfs.size(); ++i)
        m_xfIndex.emplace(XfKey(m_cellXfs[i]), static_cast<int>(i));
}

// Counts the template's entries and the added ones together, which is the number the count
// attribute needs.
size_t CXlBook::StyleCount(int nSection) const {
    switch (nSection) {
    case kNumFmts:
        return m_numFmts.size();
    case kFonts:
        return m_fonts.size();
    case kFills:
        return m_fills.size();
    case kBorders:
        return m_borders.size();
    case kCellStyleXfs:
        return m_cellStyleXfs.size();
    case kCellXfs:
        return m_cellXfs.size();
    default:
        return m_cellStyles.size();
    }
}

// Starts at nKept, since the entries before it are already in strBody and would otherwise appear
// twice. For a section the template lacks nKept is 0, so the whole list is written.
void CXlBook::WriteAddedEntries(std::string& out, int nSection) const {
    size_t from = m_sections[nSection].nKept;
    switch (nSection) {
    case kNumFmts:
        for (size_t i = from; i < m_numFmts.size(); ++i) {
            out += "<numFmt numFmtId=\"";
            AppendInt(out, m_numFmts[i].m_nNumFmtId);
            out += "\" formatCode=\"" + EscapeXmlAttribute(m_numFmts[i].m_strFormatCode) + "\"/>";
        }
        break;
    case kFonts:
        for (size_t i = from; i < m_fonts.size(); ++i)
            WriteFont(out, m_fonts[i]);
        break;
    case kFills:
        for (size_t i = from; i < m_fills.size(); ++i)
            WriteFill(out, m_fills[i]);
        break;
    case kBorders:
        for (size_t i = from; i < m_borders.size(); ++i)
            WriteBorder(out, m_borders[i]);
        break;
    case kCellStyleXfs:
        for (size_t i = from; i < m_cellStyleXfs.size(); ++i)
            WriteStyleXf(out, m_cellStyleXfs[i]);
        break;
    case kCellXfs:
        // xfId names a cell style format; without any there is nothing to name.
        for (size_t i = from; i < m_cellXfs.size(); ++i)
            WriteCellXf(out, m_cellXfs[i], !m_cellStyleXfs.empty());
        break;
    case kCellStyles:
        for (size_t i = from; i < m_cellStyles.size(); ++i) {
            const CXlCellStyle& c = m_cellStyles[i];
            out += "<cellStyle name=\"" + EscapeXmlAttribute(c.m_strName) + "\" xfId=\"";
            AppendInt(out, c.m_nXfId);
            out += "\" builtinId=\"";
            AppendInt(out, c.m_nBuiltinId);
            out += "\"/>";
        }
        break;
    }
}

void CXlBook::WriteStyleSection(std::string& out, int nSection) const {
    const Section& sec = m_sections[nSection];
    size_t nCount = StyleCount(nSection);
    const std::string name = kSectionNames[nSection];
    if (!sec.bPresent) {
        out += "<" + name + " count=\"";
        AppendInt(out, static_cast<int>(nCount));
        out += "\">";
        WriteAddedEntries(out, nSection);
        out += "</" + name + ">";
        return;
    }
    // Nothing was added, so the section goes back exactly as it was read. A slash before the final
    // bracket marks an empty element, which has neither body nor end tag.
    if (nCount <= sec.nKept) {
        out += sec.strStart;
        if (sec.strStart.size() < 2 || sec.strStart[sec.strStart.size() - 2] != '/')
            out += sec.strBody + "</" + name + ">";
        return;
    }
    // With three template fonts and two added, count becomes 5 and the two new entries follow the
    // old body. A start tag without a count attribute is not given one.
    std::string start = sec.strStart;
    std::string_view count;
    if (FindXmlAttribute(start, "count", count))
        start = SetXmlAttribute(start, "count", std::to_string(nCount));
    // An empty element has to be opened before entries can go inside it. Its strBody is empty, so
    // appending that does no harm.
    bool bEmpty = start.size() >= 2 && start[start.size() - 2] == '/';
    out += bEmpty ? OpenEmptyTag(start) : start;
    out += sec.strBody;
    WriteAddedEntries(out, nSection);
    out += "</" + name + ">";
}

BOOL CXlBook::WriteStyles(CString& out) const {
    if (IsBroken())
        return FALSE;
    // Only an estimate to spare reallocations while the text grows. The result does not depend on
    // it.
    size_t nSize = 256;
    for (const Piece& p : m_stylePieces)
        nSize += p.strText.size();
    for (const Section& sec : m_sections)
        nSize += sec.strStart.size() + sec.strBody.size() + 16;
    nSize += (m_numFmts.size() + m_fonts.size() + m_fills.size() + m_borders.size() +
              m_cellStyleXfs.size() + m_cellXfs.size() + m_cellStyles.size()) *
             48;
    std::string text;
    text.reserve(nSize);

    // A section the template lacks but the model now needs goes where the schema puts it:
    // after the template's section before it, or before the first section after it.
    auto bWanted = [&](int k) { return !m_sections[k].bPresent && StyleCount(k) > 0; };
    // The highest section number the template has, by schema order and not by position in the
    // text. The sections that come after it in the schema are written right behind it.
    int nLastPresent = -1;
    for (int k = 0; k < kStyleSections; ++k) {
        if (m_sections[k].bPresent)
            nLastPresent = k;
    }
    if (m_stylePieces.empty() || nLastPresent < 0) {
        // Never parsed, or a template without any section: all of them after the head.
        if (!m_stylePieces.empty())
            text += m_stylePieces.front().strText;
        for (int k = 0; k < kStyleSections; ++k) {
            if (bWanted(k))
                WriteStyleSection(text, k);
        }
        for (size_t i = 1; i < m_stylePieces.size(); ++i)
            text += m_stylePieces[i].strText;
    } else {
        int nWritten = -1;
        for (const Piece& p : m_stylePieces) {
            if (p.nSection < 0) {
                text += p.strText;
                continue;
            }
            // Fills the gap before this section. If the template has fonts followed by cellXfs and
            // the model added a number format and a border, numFmts goes before fonts and borders
            // goes before cellXfs.
            for (int k = nWritten + 1; k < p.nSection; ++k) {
                if (bWanted(k))
                    WriteStyleSection(text, k);
            }
            WriteStyleSection(text, p.nSection);
            // max keeps the mark from falling back when the template's sections are out of order.
            // Otherwise an absent section already written could be written a second time.
            nWritten = std::max(nWritten, p.nSection);
            if (p.nSection == nLastPresent) {
                // Added sections must come before the kept text that follows the last known
                // section, because that text may hold elements the schema places later.
                for (int k = p.nSection + 1; k < kStyleSections; ++k) {
                    if (bWanted(k))
                        WriteStyleSection(text, k);
                }
                nWritten = kStyleSections;
            }
        }
    }
    // out is assigned only once the text is complete.
    out = CString(text);
    return TRUE;
}

// Returns an id and not a position in m_numFmts. Ids below kFirstCustomNumFmtId are returned
// directly and add no entry; the other cases go through FindOrAddNumFmt. PackLook sorts the same
// value types into categories, so a new case is needed in both.
int CXlBook::GetNumFmtId(const CXlCellLook& item) {
    if (m_bGeneralFormat)
        return 0;
    switch (item.nValueType) {
    case 1:
        return 3;
    case 2:
        return FindOrAddNumFmt("#,##0\"円\"");
    case 3: {
        // The unit is what is left of the text without its figures.
        CString strCode = "#,##0\"";
        const CString& t = item.strText;
        for (int i = 0; i < t.GetLength(); ++i) {
            char c = t.GetAt(i);
            // Both bytes of a double-byte character are copied in one step. Taken singly, a trail
            // byte could pass for the lead byte of the next character and carry a following digit
            // into the unit. The text "1,200個" leaves 個 and gives the code #,##0"個".
            if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < t.GetLength()) {
                strCode += c;
                strCode += t.GetAt(++i);
            } else if (!(c >= '0' && c <= '9') && c != '+' && c != ',' && c != '-') {
                strCode += c;
            }
        }
        strCode += '"';
        return FindOrAddNumFmt(strCode);
    }
    case 4:
        // The part after the semicolon applies to negative values, for which the spreadsheet shows
        // no minus sign of its own. So -1234 appears as ▲1,234円.
        return FindOrAddNumFmt("#,##0\"円\";\"▲\"#,##0\"円\"");
    case 10:
        return 14;
    case 11:
        return 51;
    case 12:
        return 36;
    default:
        return 0;
    }
}

// If the template's highest id is 170 the new one is 171; if it has no custom formats the new one
// is 164. m_nMaxNumFmtId must be raised with each addition, or the next new code would get the
// same id.
int CXlBook::FindOrAddNumFmt(LPCSTR lpszCode) {
    std::string code = Utf8Of(lpszCode);
    auto found = m_numFmtIndex.find(code);
    if (found != m_numFmtIndex.end())
        return found->second;
    // Above every id the template uses, so that its own cells keep their formats.
    int nId = std::max(kFirstCustomNumFmtId, m_nMaxNumFmtId + 1);
    m_numFmts.push_back({nId, code});
    m_numFmtIndex.emplace(code, nId);
    m_nMaxNumFmtId = nId;
    return nId;
}

int CXlBook::FindOrAddFont(const CXlCellLook& item) {
    // Any font number other than the Mincho and Gothic ones gets the third face, so different RTF
    // fonts can share one entry.
    const std::string name = Utf8Of(item.nFontIndex == m_nMinchoFont   ? m_strMinchoFace
                                    : item.nFontIndex == m_nGothicFont ? m_strGothicFace
                                                                       : m_strOtherFace);
    // The look gives half-points and the part wants points: 21 becomes 10.5. Halves are exact in
    // binary, so the byte comparison in DoubleKey finds a template font of the same size.
    double dSize = item.nFontSize * 0.5;
    std::string key = FontKey(name, dSize);
    auto found = m_fontIndex.find(key);
    if (found != m_fontIndex.end())
        return found->second;
    CXlFont font;
    font.m_dSize = dSize;
    font.m_strName = name;
    font.m_nFamily = 2;
    font.m_nCharset = 128;
    font.m_strScheme = "minor";
    m_fonts.push_back(font);
    int nId = static_cast<int>(m_fonts.size()) - 1;
    m_fontIndex.emplace(std::move(key), nId);
    return nId;
}

int CXlBook::FindOrAddFill(const CXlCellLook& item) {
    // No shading refers to the first fill of the styles part without looking it up.
    if (item.nShading == 0)
        return 0;
    CXlFill fill;
    fill.m_strPatternType = "solid";
    // The tint falls evenly as the shading rises: 25 gives 0.5, 50 gives 0 and 100 gives -1. The
    // text is laid out like an attribute list because FillKey compares it with the template's, and
    // WriteFill puts it into the tag as it is.
    fill.m_strFgColor =
        std::string("theme=\"0\" tint=\"") + FormatDouble((50.0 - item.nShading) / 50.0) + "\"";
    fill.m_strBgColor = "indexed=\"64\"";
    std::string key = FillKey(fill);
    auto found = m_fillIndex.find(key);
    if (found != m_fillIndex.end())
        return found->second;
    m_fills.push_back(fill);
    int nId = static_cast<int>(m_fills.size()) - 1;
    m_fillIndex.emplace(std::move(key), nId);
    return nId;
}

int CXlBook::FindOrAddBorder(const CXlCellLook& item) {
    CXlBorder border;
    border.m_top.m_strStyle = GetBorderStyleName(item.nBorderTop);
    border.m_left.m_strStyle = GetBorderStyleName(item.nBorderLeft);
    border.m_bottom.m_strStyle = GetBorderStyleName(item.nBorderBottom);
    border.m_right.m_strStyle = GetBorderStyleName(item.nBorderRight);
    border.m_diagonal.m_strStyle = GetBorderStyleName(item.nBorderDiagonal);
    // Setting the colours afterwards does not affect the key, which is made of line styles only.
    // Kinds 2 and 17 both give "thick" and so share an entry.
    std::string key = BorderKey(border);
    auto found = m_borderIndex.find(key);
    if (found != m_borderIndex.end())
        return found->second;
    // Only sides with a line get a colour, since WriteBorderSide writes none for the others.
    for (CXlBorderItem* side :
         {&border.m_left, &border.m_right, &border.m_top, &border.m_bottom, &border.m_diagonal}) {
        if (!side->m_strStyle.empty())
            side->m_strColor = "indexed=\"64\"";
    }
    m_borders.push_back(border);
    int nId = static_cast<int>(m_borders.size()) - 1;
    m_borderIndex.emplace(std::move(key), nId);
    return nId;
}

namespace {

// Everything of a look that decides its cell format, in one word; 0 for a look that also
// depends on its text (an amount with its own unit).
uint64_t PackLook(const CXlCellLook& item, int nFace, BOOL bNoBorders) {
    // The categories must separate the value types exactly as GetNumFmtId does. Types it treats
    // alike, such as text and unknown values, share 0, and the seven categories fit in three bits.
    int nCategory;
    switch (item.nValueType) {
    case 1:
        nCategory = 1;
        break;
    case 2:
        nCategory = 2;
        break;
    // The format code is built from the cell's text, so two cells of this type may need different
    // formats. Returning 0 makes FindOrAddXf go the long way each time.
    case 3:
        return 0;
    case 4:
        nCategory = 3;
        break;
    case 10:
        nCategory = 4;
        break;
    case 11:
        nCategory = 5;
        break;
    case 12:
        nCategory = 6;
        break;
    default:
        nCategory = 0;
        break;
    }
    // Packs the line word and not the kind, so kinds that draw the same line give the same key. A
    // word added to GetBorderStyleName must be added here and to the loop limit, or it would share
    // 0 with no line.
    auto side = [](BYTE kind) -> uint64_t {
        static const char* const words[] = {"",       "thin", "thick",   "double",    "dotted",
                                            "dashed", "hair", "dashDot", "dashDotDot"};
        LPCSTR word = GetBorderStyleName(kind);
        for (uint64_t i = 0; i < 9; ++i) {
            if (strcmp(words[i], word) == 0)
                return i;
        }
        return 0;
    };
    // The leading 1 and the fields below take 1 + 3 + 2 + 16 + 8 + 1 + 20 + 3 + 2 = 56 bits, so
    // nothing is shifted out. A new field has eight bits left.
    uint64_t key = 1; // never 0
    key = key << 3 | static_cast<uint64_t>(nCategory);
    key = key << 2 | static_cast<uint64_t>(nFace);
    // Through uint16_t, because a negative short would otherwise be sign-extended and set every
    // bit above its field.
    key = key << 16 | static_cast<uint16_t>(item.nFontSize);
    key = key << 8 | item.nShading;
    key = key << 1 | (bNoBorders ? 1u : 0u);
    for (BYTE kind : {item.nBorderTop, item.nBorderBottom, item.nBorderLeft, item.nBorderRight,
                      item.nBorderDiagonal})
        key = key << 4 | side(kind);
    // Horizontal values from 4 and vertical values from 3 upwards set no alignment in
    // FindOrAddXfOf. Cutting them to one value keeps them in their bits without merging looks that
    // differ.
    key = key << 3 | std::min<uint64_t>(item.nHorzAlign, 4);
    key = key << 2 | std::min<uint64_t>(item.nVertAlign, 3);
    return key;
}

} // namespace

// A quick look-up by packed key stands before the full search, which converts the face name and
// builds several strings. m_bGeneralFormat and the face names are not in the key, so they must be
// set before the first call; a look already stored keeps its format.
int CXlBook::FindOrAddXf(const CXlCellLook& item) {
    int nFace = item.nFontIndex == m_nMinchoFont ? 1 : item.nFontIndex == m_nGothicFont ? 2 : 0;
    uint64_t nLook = PackLook(item, nFace, m_bNoBorders);
    if (nLook != 0) {
        auto known = m_lookIndex.find(nLook);
        if (known != m_lookIndex.end())
            return known->second;
    }
    // Also runs for a look not seen before whose format may still exist, in the template or
    // through another look. In that case m_lookIndex gains a second way to the same format.
    int nXf = FindOrAddXfOf(item);
    if (nLook != 0)
        m_lookIndex.emplace(nLook, nXf);
    return nXf;
}

// Resolves the parts first and then the format, because XfKey is made of their ids. Parts that are
// missing are appended to their lists on the way, and only if no format has this combination is
// one added.
int CXlBook::FindOrAddXfOf(const CXlCellLook& item) {
    CXlXf xf;
    xf.m_nNumFmtId = GetNumFmtId(item);
    xf.m_nFontId = FindOrAddFont(item);
    xf.m_nFillId = FindOrAddFill(item);
    // Without borders the format refers to the first border of the styles part, and no border is
    // added.
    xf.m_nBorderId = m_bNoBorders ? 0 : FindOrAddBorder(item);
    static const char* const kHorizontal[] = {"left", "right", "distributed", "center"};
    static const char* const kVertical[] = {"center", "top", "bottom"};
    // A value outside the table leaves the text empty, and WriteAlignment then omits the
    // attribute.
    if (item.nHorzAlign < 4)
        xf.m_strHorizontal = kHorizontal[item.nHorzAlign];
    if (item.nVertAlign < 3)
        xf.m_strVertical = kVertical[item.nVertAlign];
    std::string key = XfKey(xf);
    auto found = m_xfIndex.find(key);
    if (found != m_xfIndex.end())
        return found->second;
    // A new format builds on the first cell style format, the workbook's normal style.
    CXlXf base;
    if (!m_cellStyleXfs.empty())
        base = m_cellStyleXfs.front();
    xf.m_nXfId = base.m_nXfId;
    // A part is marked as applied only where it differs from the base. If the base has number
    // format 0 and font 0, a cell with format 3 and font 0 gets applyNumberFormat but not
    // applyFont.
    xf.m_bApplyNumberFormat = xf.m_nNumFmtId != base.m_nNumFmtId;
    xf.m_bApplyFont = xf.m_nFontId != base.m_nFontId;
    xf.m_bApplyFill = xf.m_nFillId != base.m_nFillId;
    xf.m_bApplyBorder = xf.m_nBorderId != base.m_nBorderId;
    // Must be set whenever an alignment text is present, since WriteCellXf writes the alignment
    // child only under this flag.
    xf.m_bApplyAlignment = !xf.m_strHorizontal.empty() || !xf.m_strVertical.empty();
    m_cellXfs.push_back(xf);
    int nId = static_cast<int>(m_cellXfs.size()) - 1;
    // Files the new format under its key, so that the next look with the same parts finds it and
    // adds none. Existing positions never shift, as entries are appended, and so the cell formats
    // already given to cells stay valid.
    m_xfIndex.emplace(std::move(key), nId);
    return nId;
}
