/*
 * Cuts XML text into a flat list of tokens and reads or edits single tags as strings. TokenizeXml
 * checks the encoding, then walks the text once and pairs start and end tags through a stack of
 * token indexes; FindXmlRoot builds on that. The attribute functions take the text of one whole
 * tag, from '<' to '>', and step over its names and quoted values. Token names and attribute
 * values are views into the caller's text, which has to outlive them, while the editing functions
 * return new strings.
 */
#include "print/XmlTags.h"

#include <cstdlib>
#include <cstring>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsNameEnd(char c) {
    return IsBlank(c) || c == '/' || c == '>';
}

// End of a tag that began at `at` with '<' and a name: attribute values may hold '>' and
// must not hold '<'. npos when the tag is cut off or malformed.
size_t ScanTagEnd(std::string_view text, size_t at) {
    char quote = 0;
    for (size_t i = at + 1; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            else if (c == '<')
                return std::string_view::npos;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        } else if (c == '<') {
            return std::string_view::npos;
        }
    }
    return std::string_view::npos;
}

// A document-type declaration may hold an internal subset in brackets, with '>' inside.
size_t ScanDoctypeEnd(std::string_view text, size_t at) {
    // In <!DOCTYPE a [<!ENTITY b "c">]> the first '>' comes with brackets at 1 and is passed over;
    // the second comes at 0 and ends the token. Brackets and '>' inside quotes don't count.
    int brackets = 0;
    char quote = 0;
    for (size_t i = at + 2; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

size_t FindAfter(std::string_view text, size_t from, std::string_view what) {
    size_t at = text.find(what, from);
    return at == std::string_view::npos ? at : at + what.size();
}

// The lead byte tells the length, and each further byte carries six bits under 0x80: 0xE9 becomes
// C3 A9, and 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Takes plain text: an '&' that already starts an entity is escaped again, so "&amp;" becomes
// "&amp;amp;". Apostrophes stay as they are, so an attribute value made here belongs between
// double quotes.
std::string Escape(std::string_view text, bool bAttribute) {
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        // Unsigned, since with a signed char the bytes of multi-byte UTF-8 characters would be
        // negative, pass the test below 0x20 and be dropped.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>' && !bAttribute)
            out += "&gt;";
        else if (c == '"' && bAttribute)
            out += "&quot;";
        else if (u < 0x20 && c != '\t' && c != '\n' && c != '\r')
            continue;
        else
            out += c;
    }
    return out;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        unsigned long cp;
        // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and bytes above 0xF4 only code
        // points past 0x10FFFF; like a stray continuation byte, they end in the last branch.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (int k = 1; k < len; ++k) {
            unsigned char t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (t & 0x3F);
        }
        // Rejects what the lead byte alone lets through: overlong forms (E0 80 80 gives 0),
        // surrogates (ED A0 80 gives 0xD800) and values past the last code point (F4 90 80 80
        // gives 0x110000).
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

// For <a><b/>x</a> the tokens are start a at depth 0, empty b and text x at depth 1, and end a at
// depth 0; the start's match is 3. Empty text gives TRUE and no tokens. On FALSE a start tag may
// still have match 0.
bool TokenizeXml(std::string_view text, std::vector<XmlToken>& tokens) {
    tokens.clear();
    if (!IsValidUtf8(text))
        return false;
    std::vector<size_t> open; // indexes of the start tags not yet closed
    size_t pos = 0;
    while (pos < text.size()) {
        XmlToken t;
        t.begin = pos;
        t.depth = static_cast<int>(open.size());
        // Comments and CDATA sections are tested before the bare "<!", which would match them as
        // well and could end them at a '>' in their text.
        if (text[pos] != '<') {
            size_t next = text.find('<', pos);
            t.end = next == std::string_view::npos ? text.size() : next;
            t.kind = XmlToken::kText;
        } else if (text.compare(pos, 4, "<!--") == 0) {
            t.end = FindAfter(text, pos + 4, "-->");
            t.kind = XmlToken::kOther;
        } else if (text.compare(pos, 9, "<![CDATA[") == 0) {
            t.end = FindAfter(text, pos + 9, "]]>");
            t.kind = XmlToken::kText;
        } else if (text.compare(pos, 2, "<?") == 0) {
            t.end = FindAfter(text, pos + 2, "?>");
            t.kind = XmlToken::kOther;
        } else if (text.compare(pos, 2, "<!") == 0) {
            t.end = ScanDoctypeEnd(text, pos);
            t.kind = XmlToken::kOther;
        } else {
            bool bEnd = text.compare(pos, 2, "</") == 0;
            size_t nameAt = pos + (bEnd ? 2 : 1);
            size_t nameEnd = nameAt;
            while (nameEnd < text.size() && !IsNameEnd(text[nameEnd]))
                ++nameEnd;
            if (nameEnd == nameAt)
                return false;
            t.name = text.substr(nameAt, nameEnd - nameAt);
            t.end = ScanTagEnd(text, pos);
            if (t.end == std::string_view::npos)
                return false;
            if (bEnd) {
                t.kind = XmlToken::kEnd;
                // Names are compared with their prefix, and only the innermost open element may
                // close: <a><b></a> fails here, as does an end tag with nothing open.
                if (open.empty() || tokens[open.back()].name != t.name)
                    return false;
                // The element itself is still on the stack, so one is taken off to give the end
                // tag the depth of its start tag.
                t.depth = static_cast<int>(open.size()) - 1;
                tokens[open.back()].match = tokens.size();
                open.pop_back();
            } else if (text[t.end - 2] == '/') {
                t.kind = XmlToken::kEmpty;
            } else {
                t.kind = XmlToken::kStart;
                open.push_back(tokens.size());
            }
        }
        if (t.end == std::string_view::npos)
            return false;
        t.match = tokens.size();
        tokens.push_back(t);
        if (t.kind == XmlToken::kStart)
            tokens.back().match = 0;
        pos = t.end;
    }
    return open.empty();
}

// Steps from attribute to attribute instead of searching for the name, so text inside a value is
// not taken for one: in <c r="s='1'" s="3"/> the value of s is 3. On false, value is left
// unchanged.
bool FindXmlAttribute(std::string_view tag, std::string_view name, std::string_view& value) {
    size_t i = 1;
    while (i < tag.size() && !IsNameEnd(tag[i]))
        ++i;
    while (i < tag.size()) {
        while (i < tag.size() && IsBlank(tag[i]))
            ++i;
        size_t nameAt = i;
        while (i < tag.size() && tag[i] != '=' && !IsBlank(tag[i]) && tag[i] != '>' &&
               tag[i] != '/')
            ++i;
        std::string_view attr = tag.substr(nameAt, i - nameAt);
        while (i < tag.size() && IsBlank(tag[i]))
            ++i;
        // A name without '=' is passed over, and the loop goes on where it ended. With no name
        // either, i must be moved here, or the loop would stay on this character forever.
        if (i >= tag.size() || tag[i] != '=') {
            if (attr.empty())
                ++i; // the closing "/" or ">"
            continue;
        }
        ++i;
        while (i < tag.size() && IsBlank(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            return false;
        char quote = tag[i++];
        size_t valueEnd = tag.find(quote, i);
        if (valueEnd == std::string_view::npos)
            return false;
        if (attr == name) {
            value = tag.substr(i, valueEnd - i);
            return true;
        }
        i = valueEnd + 1;
    }
    return false;
}

// Duplicates are kept, in the order of the tag. A value without quotes or without its closing
// quote ends the walk, and the attributes found up to there are returned.
std::vector<std::pair<std::string_view, std::string_view>> XmlAttributeList(std::string_view tag) {
    std::vector<std::pair<std::string_view, std::string_view>> list;
    size_t i = 1;
    while (i < tag.size() && !IsNameEnd(tag[i]))
        ++i;
    while (i < tag.size()) {
        while (i < tag.size() && IsBlank(tag[i]))
            ++i;
        size_t nameAt = i;
        while (i < tag.size() && tag[i] != '=' && !IsBlank(tag[i]) && tag[i] != '>' &&
               tag[i] != '/')
            ++i;
        std::string_view name = tag.substr(nameAt, i - nameAt);
        while (i < tag.size() && IsBlank(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] != '=') {
            ++i;
            continue;
        }
        ++i;
        while (i < tag.size() && IsBlank(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            break;
        size_t valueEnd = tag.find(tag[i], i + 1);
        if (valueEnd == std::string_view::npos)
            break;
        list.emplace_back(name, tag.substr(nameAt, valueEnd + 1 - nameAt));
        i = valueEnd + 1;
    }
    return list;
}

std::string_view XmlAttribute(std::string_view tag, std::string_view name) {
    std::string_view value;
    return FindXmlAttribute(tag, name, value) ? value : std::string_view();
}

// The copy supplies the terminating null that atoi needs and a view doesn't promise. Absent, empty
// or non-numeric values give 0, and "12.7" gives 12.
int XmlAttributeInt(std::string_view tag, std::string_view name) {
    return atoi(std::string(XmlAttribute(tag, name)).c_str());
}

double XmlAttributeDouble(std::string_view tag, std::string_view name) {
    return atof(std::string(XmlAttribute(tag, name)).c_str());
}

// bAbsent counts only for a missing attribute: a present one with other text, such as "on", gives
// false even when bAbsent is true.
bool XmlAttributeFlag(std::string_view tag, std::string_view name, bool bAbsent) {
    std::string_view value;
    if (!FindXmlAttribute(tag, name, value))
        return bAbsent;
    return value == "1" || value == "true";
}

std::string_view XmlAttributeText(std::string_view tag) {
    size_t i = 1;
    while (i < tag.size() && !IsNameEnd(tag[i]))
        ++i;
    size_t end = tag.size();
    if (end > 0 && tag[end - 1] == '>')
        --end;
    if (end > i && tag[end - 1] == '/')
        --end;
    while (i < end && IsBlank(tag[i]))
        ++i;
    while (end > i && IsBlank(tag[end - 1]))
        --end;
    return tag.substr(i, end - i);
}

// value goes in as given, so the caller has to escape it first.
std::string SetXmlAttribute(std::string_view tag, std::string_view name, std::string_view value) {
    std::string_view old;
    if (FindXmlAttribute(tag, name, old)) {
        // old is a view into tag, so the pointer difference is its offset, for an empty value too.
        size_t at = static_cast<size_t>(old.data() - tag.data());
        std::string out(tag.substr(0, at));
        out.append(value);
        out.append(tag.substr(at + old.size()));
        return out;
    }
    // Expects a whole tag that ends in '>'. For <b /> with val set to 0, end goes from 4 to 3 over
    // the '/' and to 2 over the blank, and the result is <b val="0" />.
    size_t end = tag.size() - 1;
    if (end > 0 && tag[end - 1] == '/')
        --end;
    while (end > 1 && IsBlank(tag[end - 1]))
        --end;
    std::string out(tag.substr(0, end));
    out += ' ';
    out.append(name);
    out += "=\"";
    out.append(value);
    out += '"';
    out.append(tag.substr(end));
    return out;
}

std::string RemoveXmlAttribute(std::string_view tag, std::string_view name) {
    std::string_view old;
    if (!FindXmlAttribute(tag, name, old))
        return std::string(tag);
    // From the blank before the name to the closing quote.
    size_t valueAt = static_cast<size_t>(old.data() - tag.data());
    size_t nameAt = tag.rfind(name, valueAt);
    size_t from = nameAt;
    while (from > 0 && IsBlank(tag[from - 1]))
        --from;
    std::string out(tag.substr(0, from));
    out.append(tag.substr(valueAt + old.size() + 1));
    return out;
}

// For empty-element tags only: the '>' is added without a look at how the tag ended. The caller
// has to write the matching end tag.
std::string OpenEmptyTag(std::string_view tag) {
    size_t end = tag.size();
    if (end >= 2 && tag[end - 1] == '>' && tag[end - 2] == '/')
        end -= 2;
    while (end > 1 && IsBlank(tag[end - 1]))
        --end;
    std::string out(tag.substr(0, end));
    out += '>';
    return out;
}

// A single pass, so a decoded '&' is not read again: "&amp;lt;" gives "&lt;", not '<'.
std::string XmlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '&') {
            out += c;
            continue;
        }
        size_t semi = text.find(';', i);
        if (semi == std::string_view::npos) {
            out += c;
            continue;
        }
        std::string_view ent = text.substr(i + 1, semi - i - 1);
        if (ent == "amp")
            out += '&';
        else if (ent == "lt")
            out += '<';
        else if (ent == "gt")
            out += '>';
        else if (ent == "quot")
            out += '"';
        else if (ent == "apos")
            out += '\'';
        else if (ent.size() > 1 && ent[0] == '#') {
            std::string digits(ent.substr(1));
            bool bHex = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
            unsigned long cp = strtoul(digits.c_str() + (bHex ? 1 : 0), nullptr, bHex ? 16 : 10);
            AppendUtf8(out, cp);
        } else {
            // Only the '&' is copied, not the stretch up to ';', since a real reference may begin
            // inside it: in "& &lt;" the second one is still decoded.
            out += c;
            continue;
        }
        i = semi;
    }
    return out;
}

std::string EscapeXmlText(std::string_view text) {
    return Escape(text, false);
}

std::string EscapeXmlAttribute(std::string_view text) {
    return Escape(text, true);
}

// The opposite default of XmlAttributeFlag: no val, or one not listed here, such as "double",
// counts as set. A missing element is for the caller to treat.
bool XmlPropertyFlag(std::string_view tag) {
    std::string_view value;
    if (!FindXmlAttribute(tag, "val", value))
        return true;
    return value != "0" && value != "false" && value != "none";
}

// A declaration, comments and text before the first element are stepped over. root has a meaning
// only on TRUE: without an element it equals tokens.size(), and with a wrong name it still points
// at that element.
bool FindXmlRoot(std::string_view text, std::string_view name, bool bStartTag,
                 std::vector<XmlToken>& tokens, size_t& root) {
    root = 0;
    if (!TokenizeXml(text, tokens))
        return false;
    while (root < tokens.size() && !IsXmlElement(tokens[root]))
        ++root;
    return root < tokens.size() && tokens[root].name == name &&
           (!bStartTag || tokens[root].kind == XmlToken::kStart);
}
