#pragma once
// Small text and file tasks shared by many screens: comma-separated fields and the first
// line of a document definition file, "\n" escapes, text for RTF table cells, an attribute
// of an XML start tag, cleaning texts, forming paths, writing a text file with the user's
// retry choice, moving a file to the trash and checking an operator right.
//
// Text results live in function-static buffers that the next call overwrites: callers copy
// them at once. The CSV reader serves one line at a time for the whole program.
#include <string>

#include "platform/core/String.h"

// The next field of a line. Give the line as read (a trailing newline is dropped) to start
// it, NULL for each further field.
CString& GetNextCsvField(LPCSTR lpszLine);
// The text as one quoted CSV field, a quote inside it doubled, so that a reader finds the
// field's end (RFC 4180).
CString QuoteCsvField(const CString& strText);
// Category, title, template and note (all needed) and two numbers of a definition file's
// first line.
BOOL ParseDefFileHeader(LPCSTR lpszLine, CString& strCategory, CString& strTitle,
                        CString& strTemplate, CString& strNote, int* pnFirst, int* pnSecond);
// In place: each backslash followed by "n" becomes CR LF.
void ExpandNewlineEscapes(CString& strText);
// Plain text as RTF body text: double-byte characters, line ends, tabs, backslashes and
// braces escaped; the words "\ul ", "\ul0 ", "\b " and "\b0 " kept as style switches.
LPCSTR EscapeRtfKeepStyles(CString strText);
// The same appended to out, for a table's cells one after another.
void AppendRtfKeepStyles(std::string& out, LPCSTR pszText, int nLength);
// The value of the attribute (preceded by a space) in an XML start tag, or "".
LPCSTR GetXmlAttribute(CString& strTag, LPCSTR lpszName);
// The text without single-byte control characters.
LPCSTR RemoveControlChars(LPCSTR lpszText);
// In place: every CR LF pair removed.
void RemoveLineBreaks(CString& strText);
// "①" to "⑳" for 1 to 20, otherwise the number in digits.
LPCSTR GetCircledNumber(int n);

LPCSTR MakeTxtPath(LPCSTR lpszPath);
LPCSTR MakeRtfPath(LPCSTR lpszPath);
// Drive and folder with the trailing backslash; "" for a bare file name.
LPCSTR GetFolderOfPath(LPCSTR lpszPath);
// File name with its extension.
LPCSTR GetFileNameOfPath(CString& strPath);
// A name from outside (a package, a server's list) that stays one file of the folder it is
// put in: not empty, not "." or "..", no "/", "\\" or ":" as a character, no control
// character or NUL. Read as Shift_JIS characters: a lead byte takes the next byte as its
// trail, so 0x5C ending a kanji is part of it; a lead byte without a valid trail (at the
// end, before NUL or before a byte no character ends in, such as "/") is refused.
BOOL IsPlainNameInFolder(const CString& strName);

// Writes the text as the whole file, other writers denied. When the file is busy or cannot
// be written the user chooses between trying again and giving up (FALSE).
BOOL WriteTextFile(LPCSTR lpszPath, CString& strText);
// Moves the file to the trash without asking; a failure is shown and gives FALSE.
BOOL DeleteToRecycleBin(LPCSTR lpszPath);
// TRUE when this PC's operator holds the right; otherwise a message and FALSE.
BOOL CheckOperationRight(DWORD dwRight);
