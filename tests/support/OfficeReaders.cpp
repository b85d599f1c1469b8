/*
 * Drives external document readers through the shell and builds or unpacks the Open XML packages
 * they are tested with. The Python readers write a script into the test's temporary folder, run it
 * through RunCommand and hand back the captured text. The LibreOffice path converts a file in
 * place and then reads the result from disk. The template builders return parts in memory, which
 * WritePackage turns into a file. Failures are reported as test failures inside the helpers, but
 * most of them still return, so a caller goes on with whatever output there was.
 */
#include "tests/support/OfficeReaders.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstdlib>

#include "tests/support/TestEnvironment.h"

namespace TestSupport {
namespace Office {

// The shell's own lookup decides, and only its exit status counts. The name is pasted in unquoted,
// so it has to be one plain word.
bool HaveCommand(const char* command) {
    return std::system((std::string("command -v ") + command + " >/dev/null 2>&1").c_str()) == 0;
}

// Asks the same interpreter that RunPython uses; a module installed only for another Python on
// PATH does not count.
bool HavePythonModule(const char* module) {
    return std::system((std::string("/usr/bin/python3 -c 'import ") + module + "' >/dev/null 2>&1")
                           .c_str()) == 0;
}

// Output goes to one fixed file that the next call overwrites, so the text is read back before
// returning. The code is what std::system returns, on Linux a wait status: a command that exits
// with 1 gives 256. Compare it with 0 only. The redirection is appended to the end of the command,
// so in "a; b" it would catch the output of b alone.
std::string RunCommand(const std::string& command, int* pCode) {
    const std::string out = TempDir() + "/run.out";
    const int code = std::system((command + " >'" + out + "' 2>&1").c_str());
    if (pCode)
        *pCode = code;
    return ReadFileBytes(out);
}

// The script file is rewritten on each call, and the path and argument stand in single quotes so
// that spaces survive the shell. Error output is mixed into the result, so a Python warning would
// show up in the returned text. When the script fails, the test is marked failed and the error
// text is still returned.
std::string RunPython(const std::string& script, const std::string& arg) {
    const std::string file = TempDir() + "/check.py";
    WriteFileBytes(file, script);
    int code = 0;
    const std::string out = RunCommand(
        "/usr/bin/python3 '" + file + "'" + (arg.empty() ? "" : " '" + arg + "'"), &code);
    EXPECT_EQ(0, code) << out;
    return out;
}

// Calls RunCommand itself because the script needs two arguments and RunPython passes at most one.
// The text travels through a file, which spares it any shell quoting. An empty line becomes an
// empty paragraph.
void DocxOfLines(const std::string& lines, const std::string& osOut) {
    const std::string file = TempDir() + "/docx-lines.txt";
    WriteFileBytes(file, lines);
    const std::string script = TempDir() + "/docx-of-lines.py";
    WriteFileBytes(script, "import sys, docx\n"
                           "d = docx.Document()\n"
                           "for line in open(sys.argv[1], encoding='utf-8'):\n"
                           "    d.add_paragraph(line.rstrip('\\n'))\n"
                           "d.save(sys.argv[2])\n");
    int code = 0;
    const std::string out =
        RunCommand("/usr/bin/python3 '" + script + "' '" + file + "' '" + osOut + "'", &code);
    EXPECT_EQ(0, code) << out;
}

// Walks the children of the body element, because python-docx's separate paragraph and table lists
// would lose their order relative to each other. Other elements, such as the section properties,
// are skipped. A cell merged across columns is printed once for each column it spans. Output is
// forced to UTF-8 since a redirected stdout otherwise follows the locale, which may be unable to
// encode Japanese.
std::string DocxBodyText(const std::string& osPath) {
    return RunPython("import sys, docx\n"
                     "from docx.oxml.ns import qn\n"
                     "from docx.table import Table\n"
                     "from docx.text.paragraph import Paragraph\n"
                     "sys.stdout.reconfigure(encoding='utf-8')\n"
                     "d = docx.Document(sys.argv[1])\n"
                     "for e in d.element.body.iterchildren():\n"
                     "    if e.tag == qn('w:tbl'):\n"
                     "        for row in Table(e, d).rows:\n"
                     "            for c in row.cells: print(c.text)\n"
                     "    elif e.tag == qn('w:p'):\n"
                     "        print(Paragraph(e, d).text)\n",
                     osPath);
}

// The cells the sheet's file holds, row by row: iter_rows() would first make every empty cell
// of the used range, seconds for a sheet of tens of thousands of rows.
std::string XlsxCellValues(const std::string& osPath) {
    // The cells are keyed by row and column number, so sorting the items gives row order and,
    // within a row, column order. The workbook is loaded without data_only, so a formula cell
    // yields its formula text, not a result.
    return RunPython("import sys, openpyxl\n"
                     "sys.stdout.reconfigure(encoding='utf-8')\n"
                     "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                     "for _, c in sorted(ws._cells.items()):\n"
                     "    if c.value is not None: print(c.value)\n",
                     osPath);
}

// Because repr escapes line breaks, each cell stays on one line here, while XlsxCellValues spreads
// a text with breaks over several.
std::string XlsxCellsWithPlace(const std::string& osPath) {
    return RunPython("import sys, openpyxl\n"
                     "sys.stdout.reconfigure(encoding='utf-8')\n"
                     "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                     "for _, c in sorted(ws._cells.items()):\n"
                     "    if c.value is not None: print(c.coordinate, repr(c.value))\n",
                     osPath);
}

// The private profile keeps the run apart from any other LibreOffice instance, which would hold a
// lock on a shared one. Pass dir as an absolute path: it is used for cd and again for the output
// folder after the directory has changed. The temporary folder must be absolute too, as it is
// joined to a file URL. When the limit expires, timeout exits with a nonzero status, which becomes
// false.
bool ConvertWithLibreOffice(const std::string& dir, const std::string& file,
                            const std::string& filter) {
    const std::string cmd = "cd '" + dir +
                            "' && timeout 240 soffice -env:UserInstallation=file://" + TempDir() +
                            "/lo-profile --headless --norestore --convert-to '" + filter +
                            "' --outdir '" + dir + "' '" + file + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

std::string LibreOfficeReading(const std::string& dir, const std::string& file,
                               const std::string& filter, const std::string& ext) {
    // A failed conversion does not stop the function; the read below is still tried.
    EXPECT_TRUE(ConvertWithLibreOffice(dir, file, filter)) << file << " -> " << filter;
    // Only the last extension is replaced: "a.b.docx" with ext "pdf" is read as "a.b.pdf". The
    // extension is a separate argument because a filter can carry a filter name and options after
    // it.
    return ReadFileBytes(dir + "/" + file.substr(0, file.rfind('.')) + "." + ext);
}

std::string PlainLines(std::string text) {
    // The mark is removed only at the very start. A text shorter than three bytes simply compares
    // unequal.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

// The ASSERT macros need a void function, and they leave only this function: the caller carries on
// after a failure unless it checks for one. Parts are written in the order of the vector, so the
// caller decides which entry comes first.
void WritePackage(const std::string& osPath, const PackageParts& parts) {
    zipFile z = zipOpen64(osPath.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(nullptr, z) << osPath;
    for (const auto& part : parts) {
        zip_fileinfo info = {};
        ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip64(z, part.first.c_str(), &info, nullptr, 0, nullptr,
                                                0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0))
            << part.first;
        ASSERT_EQ(ZIP_OK, zipWriteInFileInZip(z, part.second.data(),
                                              static_cast<unsigned>(part.second.size())))
            << part.first;
        ASSERT_EQ(ZIP_OK, zipCloseFileInZip(z)) << part.first;
    }
    // Closing writes the ZIP's central directory, without which the file cannot be opened as a
    // package.
    ASSERT_EQ(ZIP_OK, zipClose(z, nullptr)) << osPath;
}

std::map<std::string, std::string> ReadPackage(const std::string& osPath) {
    std::map<std::string, std::string> parts;
    unzFile z = unzOpen64(osPath.c_str());
    EXPECT_NE(nullptr, z) << osPath;
    // EXPECT does not return, so a package that cannot be opened ends here with an empty map.
    if (!z)
        return parts;
    // The loop stops at the end of the list or at the first error. The map sorts by name, so the
    // order of entries in the package is not kept.
    for (int r = unzGoToFirstFile(z); r == UNZ_OK; r = unzGoToNextFile(z)) {
        char name[512];
        unz_file_info64 info;
        unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        // Sized from the entry's header, so that one read call takes the whole part.
        std::string data(info.uncompressed_size, '\0');
        unzOpenCurrentFile(z);
        if (!data.empty())
            unzReadCurrentFile(z, &data[0], static_cast<unsigned>(data.size()));
        // Once a part has been read to its end, closing it compares the checksum, so damaged data
        // is reported here.
        EXPECT_EQ(UNZ_OK, unzCloseCurrentFile(z)) << name;
        parts[name] = data;
    }
    unzClose(z);
    return parts;
}

// These constants have external linkage only because the header declares them extern first; a
// const at namespace scope is otherwise private to its file.
const char kWordNs[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char kSheetNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves twice: as the namespace of the r prefix in the workbook, and as the stem of relationship
// types, with "/styles" and the like appended.
const char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char kPkgRelNs[] = "http://schemas.openxmlformats.org/package/2006/relationships";

// The overrides are inserted as ready XML. A part without one counts as plain application/xml, so
// main documents, sheets, styles and shared strings each need their own.
std::string ContentTypes(const std::string& overrides) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>" +
           overrides + "</Types>";
}

std::string Rels(const std::string& items) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"") +
           kPkgRelNs + "\">" + items + "</Relationships>";
}

// A reader starts at the package relationships and follows rId1 to the document part, so that
// target, the override and the part name must agree. The body is inserted unescaped: the caller
// escapes ampersands and angle brackets in its text. The section properties come last, as the
// format requires.
PackageParts MinimalDocx(const std::string& body) {
    return {
        {"[Content_Types].xml",
         ContentTypes("<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>")},
        {"_rels/.rels", Rels("<Relationship Id=\"rId1\" Type=\"" + std::string(kRelNs) +
                             "/officeDocument\" Target=\"word/document.xml\"/>")},
        {"word/document.xml",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                     "<w:document xmlns:w=\"") +
             kWordNs + "\"><w:body>" + body + "<w:sectPr/></w:body></w:document>"},
    };
}

// Names and ids must match across the parts: the sheet's r:id "rId1" is looked up in the
// workbook's relationships, whose targets are relative to the xl folder. Cells that name no style
// use format 0, the only one defined. The two fills are the pair that spreadsheet programs expect
// at the start of the list. Both arguments are inserted as ready XML.
PackageParts MinimalXlsx(const std::string& strings, const std::string& rows) {
    const std::string ct = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    return {
        {"[Content_Types].xml",
         ContentTypes("<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + ct +
                      "sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" "
                      "ContentType=\"" +
                      ct + "worksheet+xml\"/><Override PartName=\"/xl/styles.xml\" ContentType=\"" +
                      ct +
                      "styles+xml\"/><Override PartName=\"/xl/sharedStrings.xml\" "
                      "ContentType=\"" +
                      ct + "sharedStrings+xml\"/>")},
        {"_rels/.rels", Rels("<Relationship Id=\"rId1\" Type=\"" + std::string(kRelNs) +
                             "/officeDocument\" Target=\"xl/workbook.xml\"/>")},
        {"xl/workbook.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
                                        "xmlns=\"") +
                                kSheetNs + "\" xmlns:r=\"" + kRelNs +
                                "\"><sheets><sheet name=\"A\" sheetId=\"1\" "
                                "r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         Rels("<Relationship Id=\"rId1\" Type=\"" + std::string(kRelNs) +
              "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
              "Type=\"" +
              kRelNs + "/styles\" Target=\"styles.xml\"/><Relationship Id=\"rId3\" Type=\"" +
              kRelNs + "/sharedStrings\" Target=\"sharedStrings.xml\"/>")},
        {"xl/styles.xml",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"") + kSheetNs +
             "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
             "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill>"
             "<patternFill patternType=\"gray125\"/></fill></fills><borders count=\"1\">"
             "<border><left/><right/><top/><bottom/><diagonal/></border></borders>"
             "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
             "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" "
             "fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs><cellStyles "
             "count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
             "</styleSheet>"},
        {"xl/worksheets/sheet1.xml",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + kSheetNs +
             "\"><sheetFormatPr defaultRowHeight=\"15\"/><sheetData>" + rows +
             "</sheetData></worksheet>"},
        {"xl/sharedStrings.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                                             "xmlns=\"") +
                                     kSheetNs + "\">" + strings + "</sst>"},
    };
}

// The number is a zero-based position among the shared string items given to MinimalXlsx: 0 shows
// the first. The type "s" makes a reader look the text up; without it, the cell would hold the
// number itself.
std::string StringCell(const std::string& ref, int n) {
    return "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(n) + "</v></c>";
}

} // namespace Office
} // namespace TestSupport
