#pragma once
// Reads the XML of one spreadsheet part as a flat list of tags and texts, without building
// a tree. The worksheet model parses the few sections it changes and keeps everything else
// as the bytes it was given, so that a template comes back as its author made it. Texts
// here are UTF-8 bytes, as the package holds them.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct XmlToken {
    enum Kind {
        kText,  // characters between tags (a CDATA section too)
        kStart, // <name ...>
        kEnd,   // </name>
        kEmpty, // <name .../>
        kOther  // declaration, processing instruction, comment, document type
    };
    Kind kind = kText;
    size_t begin = 0, end = 0; // the token's bytes in the text
    int depth = 0;             // elements open around it; the root element is at 0
    size_t match = 0;          // for kStart: index of its end tag; else the token itself
    std::string_view name;     // element name of the three tag kinds
};

// Splits the text into tokens and checks that the elements nest, each tag ends and the
// text is UTF-8. FALSE, with the reason's token list cut short, when it is not so.
bool TokenizeXml(std::string_view text, std::vector<XmlToken>& tokens);

// Tokenises a part and finds its root element: TRUE, with the root's index in root, when
// the text is well formed and the root is the named element (and a start tag, not an empty
// one, when bStartTag is set).
bool FindXmlRoot(std::string_view text, std::string_view name, bool bStartTag,
                 std::vector<XmlToken>& tokens, size_t& root);

// The bytes of one token.
inline std::string_view XmlTokenText(std::string_view text, const XmlToken& t) {
    return text.substr(t.begin, t.end - t.begin);
}
// Index one past the last token of the element that starts at i.
inline size_t XmlElementEnd(const std::vector<XmlToken>& tokens, size_t i) {
    return tokens[i].kind == XmlToken::kStart ? tokens[i].match + 1 : i + 1;
}
inline bool IsXmlElement(const XmlToken& t) {
    return t.kind == XmlToken::kStart || t.kind == XmlToken::kEmpty;
}

// The value of an attribute of a start or empty tag as written (entity references kept);
// false when the tag has no such attribute. Only whole attribute names match.
bool FindXmlAttribute(std::string_view tag, std::string_view name, std::string_view& value);
// Every attribute of a tag: its name and its whole text as written (name="value").
std::vector<std::pair<std::string_view, std::string_view>> XmlAttributeList(std::string_view tag);
// The value, or an empty view when absent.
std::string_view XmlAttribute(std::string_view tag, std::string_view name);
int XmlAttributeInt(std::string_view tag, std::string_view name);
double XmlAttributeDouble(std::string_view tag, std::string_view name);
// xsd:boolean: "1" and "true" are set; an absent attribute gives bAbsent.
bool XmlAttributeFlag(std::string_view tag, std::string_view name, bool bAbsent);
// A run or font property such as <b/>, <b val="0"/>, <u val="none"/>: set unless its val
// says off.
bool XmlPropertyFlag(std::string_view tag);
// The attribute text of a tag: what stands between its name and the closing ">" or "/>",
// without the surrounding blanks ("rgb=\"FF000000\"" of <color rgb="FF000000"/>).
std::string_view XmlAttributeText(std::string_view tag);
// The start tag with one attribute's value replaced, or added at the end when absent;
// an empty-element tag keeps its "/>".
std::string SetXmlAttribute(std::string_view tag, std::string_view name, std::string_view value);
// The start tag without that attribute.
std::string RemoveXmlAttribute(std::string_view tag, std::string_view name);
// An empty-element tag turned into a start tag ("<a x=\"1\"/>" -> "<a x=\"1\">").
std::string OpenEmptyTag(std::string_view tag);

// The text with the predefined entities and character references decoded.
std::string XmlDecode(std::string_view text);
// Element text: ampersand, less-than and greater-than as entities; characters XML 1.0 does
// not allow (controls other than tab, line feed and carriage return) left out.
std::string EscapeXmlText(std::string_view text);
// Attribute value: double quote, ampersand and less-than as entities, controls as above.
std::string EscapeXmlAttribute(std::string_view text);

bool IsValidUtf8(std::string_view text);
