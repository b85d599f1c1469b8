#pragma once
// RTF text helpers of the document generator, the table renderers and the label printer.
#include <string>
#include <string_view>

#include "platform/core/String.h"

// The bytes of a text, for scanning without copies.
inline std::string_view TextView(const CString& s) {
    return std::string_view(s.GetString(), static_cast<size_t>(s.GetLength()));
}

// Plain text as RTF: double-byte characters escaped, "⊂"/"⊃" as left/right-aligned
// paragraphs, CR as a paragraph mark, LF dropped, tabs, backslashes and braces escaped.
// The result lives in a buffer that the next call overwrites.
LPCSTR EscapeRtfText(LPCSTR lpszText);
// One double-byte character as two escapes in lower-case hex (\'95\'a8).
void AppendRtfHexPair(std::string& strOut, BYTE bLead, BYTE bTrail);
// Drops the CR LF pairs of RTF lines, keeping those of plain data lines (picture hex). A
// break that ended a control word leaves a blank in its place.
void RemoveRtfLineBreaks(CString& strText);
// The RTF font number of the font name, or -1.
int FindRtfFontIndex(const CString& strRtf, LPCSTR lpszFontName);
// The lowest font number from nFrom up that the text neither defines nor refers to.
int FindFreeRtfFontNumber(const CString& strRtf, int nFrom);
// Whether the text selects the font number anywhere (the control word \f<n>).
bool RtfSelectsFont(const CString& strRtf, int nFont);
// Adds the face (CP932) to the text's font table as font nFont with the Japanese character
// set and the family the desktop draws it with as its alternative; a text without a font
// table gets one after its header.
void AddRtfFont(CString& strRtf, int nFont, LPCSTR lpszFaceName);
// Millimetres to twips, cut towards zero.
int MmToTwips(double dMillimetres);
// TRUE when the text ends in a control word (a backslash, letters, an optional number), so
// that a letter, digit or blank written next would become part of it.
bool EndsWithRtfControlWord(std::string_view s);
// The markup that ends a page between two tables of one document.
void AppendRtfPageBreak(CString& strText);
