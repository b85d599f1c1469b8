#pragma once
// What the round-trip tests of generated documents share: finding the real readers
// (LibreOffice, python-docx, openpyxl), running them, and building the small DOCX and XLSX
// templates they fill. A test whose reader is missing skips, saying which package it lacks.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {
namespace Office {

// Whether a command is on PATH, and whether the system Python imports a module.
bool HaveCommand(const char* command);
bool HavePythonModule(const char* module);

// Runs a shell command, stdout and stderr together into a file whose text is returned; the
// exit status goes to *pCode when given.
std::string RunCommand(const std::string& command, int* pCode = nullptr);
// Runs a script with /usr/bin/python3 (arg, when given, as its one argument) and returns its
// output; the test fails when the script fails.
std::string RunPython(const std::string& script, const std::string& arg = std::string());

// A Word document made by python-docx with one paragraph a line of lines (UTF-8, each ended
// by a newline); the test fails when python-docx fails.
void DocxOfLines(const std::string& lines, const std::string& osOut);
// The body of a Word document in order as python-docx reads it, a line each: every paragraph,
// and every table cell by cell. The test fails when python-docx fails.
std::string DocxBodyText(const std::string& osPath);
// Every cell value of a workbook's active sheet that is not empty, row by row, a line each,
// as openpyxl reads it. The test fails when openpyxl fails.
std::string XlsxCellValues(const std::string& osPath);
// The same cells each as its place and Python's repr of its value ("A2 30000", "B3 '合計'"),
// so a test sees whether a figure was written as a number or a text.
std::string XlsxCellsWithPlace(const std::string& osPath);

// Converts dir/file with LibreOffice under the test's own profile (a four-minute limit); the
// output lands beside the file. False when LibreOffice failed or took too long.
bool ConvertWithLibreOffice(const std::string& dir, const std::string& file,
                            const std::string& filter);
// The same conversion, the test failing when it fails; the converted file's bytes, read
// from the file's name with the extension ext.
std::string LibreOfficeReading(const std::string& dir, const std::string& file,
                               const std::string& filter, const std::string& ext);
// LibreOffice's text export without its byte-order mark and carriage returns.
std::string PlainLines(std::string text);

// The parts of an Open XML package, name and bytes, in the order they are written.
using PackageParts = std::vector<std::pair<std::string, std::string>>;

// Writes a ZIP package (the test fails when it cannot) and reads every part of one back.
void WritePackage(const std::string& osPath, const PackageParts& parts);
std::map<std::string, std::string> ReadPackage(const std::string& osPath);

extern const char kWordNs[];
extern const char kSheetNs[];
extern const char kRelNs[];
extern const char kPkgRelNs[];

// "[Content_Types].xml" with the defaults for .rels and .xml and the given overrides.
std::string ContentTypes(const std::string& overrides);
// A relationships part holding the given <Relationship> items.
std::string Rels(const std::string& items);

// A one-document DOCX: body is the inside of <w:body> before its <w:sectPr/>.
PackageParts MinimalDocx(const std::string& body);
// A one-sheet XLSX with one plain style: strings the <si> items of the shared strings,
// rows the <row> items of the sheet.
PackageParts MinimalXlsx(const std::string& strings, const std::string& rows);
// A cell holding shared string n.
std::string StringCell(const std::string& ref, int n);

} // namespace Office
} // namespace TestSupport
