#pragma once
// XML helpers of the Word and Excel engines. The parts of a package stay in UTF-8 from
// reading to writing: names and values are converted instead, so no character of the
// template is lost and a byte search never matches across two characters.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/String.h"

// Why a part is not well-formed XML (in Japanese, for the message), or empty when it is.
// Document type declarations are refused: a template has no use for entities of its own.
CString CheckXmlWellFormed(std::string_view xml);

// A CP932 value as UTF-8 text of an XML element or attribute: & < > and " escaped. With
// bWordBreaks, each line break (CR LF, CR or LF) ends the text run's w:t and puts a line
// break of the word processor; otherwise line breaks stay as characters.
std::string XmlTextFromAnsi(const CString& strValue, bool bWordBreaks);

// TRUE when the position lies inside a tag (between its "<" and ">"), so that a value put
// there is an attribute value.
bool IsInsideTag(std::string_view xml, size_t nPos);
// TRUE when the text at the position belongs to a w:t element of a word-processor part.
bool IsInsideWordText(std::string_view xml, size_t nPos);

// Start of the last occurrence of the key that lies wholly before the limit; 0 when none.
int ReverseFindBefore(const CString& strText, LPCSTR lpszKey, int nLimit);
// Start of the paragraph that holds the position: the last "<w:p " or "<w:p>" before it, 0
// when there is none.
size_t WordParagraphStart(std::string_view xml, size_t nPos);

// Drops the phonetic guides that a spreadsheet program keeps beside Japanese text: every
// "<rPh" .. "</rPh>" span and every "<phoneticPr" .. "/>".
void StripXlsxPhonetics(CString& strSharedStrings);

// Shared strings that are now a number turn into numbers in the cells that show them, and
// formula cells lose their cached results so that the spreadsheet program computes them
// again. Only the sheet texts given (slots 0-9, empty ones skipped) change. A number is a
// shared string of one text run, digits only, at most 15 of them and no leading zero ("0"
// itself counts): account numbers, postal codes and slip numbers keep their zeros and long
// numbers their last digits.
void ConvertNumericSharedStrings(const CString& strSharedStrings, CString arrSheets[], int nSheets);
// TRUE when the text is such a number.
bool IsPlainNumberText(std::string_view text);

// An A1 reference as a 0-based row and column (AB12: row 11, column 27); FALSE when it is not
// letters followed by digits.
BOOL ParseCellReference(LPCSTR lpszRef, int& nRow, int& nCol);

// Word splits a phrase into several runs when it was typed in two goes or corrected later.
// Each name (UTF-8) found with run boundaries between its characters (the end of one run's
// text, marks such as proofing errors, the start of the next run with its own formatting)
// is joined into the first run, which keeps its formatting. Other markup between the
// characters (a tab, a break, a field, another paragraph) leaves the text as it is.
// TRUE when anything was joined.
bool JoinSplitWordNames(CString& strXml, const std::vector<std::string>& names);
// The same for the rich text of a spreadsheet's shared or inline strings (r runs with their
// rPr and t): a name split over two formatted runs takes the look of its first character.
bool JoinSplitSheetNames(CString& strXml, const std::vector<std::string>& names);

// Some writers spell every character outside ASCII as a character reference ("&#29289;"):
// those become the characters themselves, so that a name is found as it is typed. Markup
// characters stay references. TRUE when anything changed.
bool DecodeWideCharacterReferences(CString& strXml);

// Where the inline strings of a worksheet (t="inlineStr" cells) hold their text: the span
// between each "<is>" and its "</is>".
std::vector<std::pair<size_t, size_t>> InlineStringSpans(std::string_view sheet);
// Puts filled inline strings back into a worksheet: each inline string that still reads as
// one of `before` (in order; a table may have written over some cells) becomes the one of
// `after` at the same place. With bNumbers, one that is now a plain number makes its cell a
// number, as a shared string does.
void PutBackInlineStrings(CString& strSheet, const std::vector<std::string>& before,
                          const std::vector<std::string>& after, bool bNumbers);
// Moves the inline strings of a worksheet into the shared strings: each cell of type
// "inlineStr" that does not compute becomes a shared-string cell of a new item appended to
// strShared (an sst part), so that the cell of a name is found, filled and drawn over as any
// other. Returns how many moved; nothing changes when strShared has no sst root.
int MoveInlineStringsToShared(CString& strSheet, CString& strShared);
// Cells whose formula, or text result of a formula, holds one of the names (UTF-8): the
// cell's reference and the name, for each such cell.
std::vector<std::pair<std::string, std::string>>
NamesOutsideStrings(std::string_view sheet, const std::vector<std::string>& names);

// Tables add shared strings to the part while the names in its copy are filled: the filled
// text with the items that follow the first nOriginalItems of the tables' text appended after
// its own items, and the tables' start tag (its item count).
CString MergeAddedSharedStrings(const CString& strFilled, const CString& strWithTables,
                                int nOriginalItems);
// The number of items of a shared-strings part.
int CountSharedStringItems(std::string_view xml);
