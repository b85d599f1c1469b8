// Documents with linked pictures read back by real readers: every XML part through xmllint,
// Word documents through python-docx, workbooks through openpyxl, and all three kinds
// through LibreOffice to PDF, whose first page is rendered to see the pictures drawn.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "documents/PlaceholderSource.h"
#include "documents/Relationships.h"
#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "platform/core/Codepage.h"
#include "platform/image/Picture.h"
#include "platform/io/File.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using namespace TestSupport::Office;

// Installed by SetUp as the document pause hook: it returns at once, so calls to the hook during
// Generate cost no time.
void NoPause(DWORD) {}

// Japanese literals here are CP932, while the XML parts, file names and Python output compared
// with them are UTF-8.
std::string U8(const char* cp932) {
    return CStringToUtf8(CString(cp932));
}

// Pixels of page 1 of a PDF, rendered at 30 dots per inch: how many are near the colour.
struct PageColours {
    int nRed = 0;
    int nBlue = 0;
    // Stays false when pdftoppm fails, which tells a failed rendering from a page that has no red
    // or blue on it.
    bool bRendered = false;
};

// The name must end in a four-character extension such as ".pdf", which is cut off to name the
// PPM. With -singlefile pdftoppm adds no page number, so the pixels are found at the stem plus
// ".ppm".
PageColours RenderFirstPage(const std::string& pdf, const std::string& pngCopy) {
    PageColours colours;
    const std::string stem = pdf.substr(0, pdf.size() - 4) + "-page";
    int code = 0;
    RunCommand("pdftoppm -r 30 -f 1 -l 1 -singlefile '" + pdf + "' '" + stem + "'", &code);
    if (code != 0)
        return colours;
    // A copy to look at, and for the artifacts.
    RunCommand("pdftoppm -r 60 -f 1 -l 1 -singlefile -png '" + pdf + "' '" + pngCopy + "'", &code);
    const std::string ppm = TestSupport::ReadFileBytes(stem + ".ppm");
    // "P6\n<w> <h>\n255\n" then RGB triples.
    size_t p = 0;
    // Four fields are passed over: P6, width, height and 255. The size is not needed, because PPM
    // rows have no padding and the pixels can be counted as one run.
    for (int fields = 0; fields < 4 && p < ppm.size(); ++fields) {
        while (p < ppm.size() && isspace(static_cast<unsigned char>(ppm[p])))
            ++p;
        while (p < ppm.size() && !isspace(static_cast<unsigned char>(ppm[p])))
            ++p;
    }
    // Exactly one blank byte ends the header. Skipping blanks in a loop here could swallow pixels,
    // since a colour value may be 10 or 32 as well.
    ++p;
    for (; p + 2 < ppm.size(); p += 3) {
        const int r = static_cast<unsigned char>(ppm[p]);
        const int g = static_cast<unsigned char>(ppm[p + 1]);
        const int b = static_cast<unsigned char>(ppm[p + 2]);
        // The plan is drawn as 200,30,30 and the photo as 30,30,200. The bounds leave at least 50
        // on each side for JPEG loss and smoothing, while white paper (255,255,255) and black text
        // count as neither.
        if (r > 150 && g < 100 && b < 100)
            ++colours.nRed;
        if (b > 150 && r < 100 && g < 100)
            ++colours.nBlue;
    }
    colours.bRendered = true;
    return colours;
}

// Answers two pictures and a name, as the property provider does for its picture phrases.
class PictureSource : public CPlaceholderSource {
public:
    CString strPlan, strPhoto;
    // The result tells the engine how to put the value in: 0 for finished markup, 1 for plain text
    // that it must convert. The name has angle brackets so that a value put into XML without
    // escaping would show. Phrases not known here return 1 and leave the value untouched.
    int GetPropertyValue(CReplaceDoc& doc, const CString& n, CString& v, CCust*) override {
        if (n == "物件の間取図大")
            v = doc.InsertPicture(strPlan, 9900, 7500);
        else if (n == "物件の写真１中")
            v = doc.InsertPicture(strPhoto, 4900, 3700);
        else if (n == "物件の名称")
            v = "青葉荘 <北棟>";
        else
            return 1;
        return n == "物件の名称" ? 1 : 0;
    }
};

// Left open on purpose: each template adds the Override entries of its own parts and then the
// closing tag.
const char kTypesHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                          "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                          "<Default Extension=\"rels\" ContentType=\"application/"
                          "vnd.openxmlformats-package.relationships+xml\"/>"
                          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";

std::string RootRels(const char* target) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" Type=\"") +
           kRelNs + "/officeDocument\" Target=\"" + target + "\"/></Relationships>";
}

// A test writes a template into m_osTemplate, calls Generate, reads the result from m_osDoc and
// ends with ToPdf. The agency's folders and the pause hook are shared by the whole process, so
// SetUp saves them and TearDown puts them back.
class PictureRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveCommand("soffice") || !HaveCommand("pdftoppm"))
            GTEST_SKIP() << "soffice or pdftoppm is not installed "
                            "(libreoffice-writer-nogui, libreoffice-calc-nogui, poppler-utils)";
        m_oldHook = SetDocumentPauseHook(NoPause);
        m_savedTemplate = TestSupport::Agency().m_strTemplateDir;
        m_savedDoc = TestSupport::Agency().m_strDocDir;
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        TestSupport::Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        TestSupport::Agency().m_strDocDir = Utf8ToCString(m_osDoc);
        doc.SetPlaceholderSource(&source);
        doc.SetShell(&shell);

        // A red floor plan (PNG) and a blue photo (JPEG) in a folder with a blank and
        // Japanese characters in its name.
        m_osPictures = TestSupport::MakeTempSubdir("pictures") + "/" + U8("写真 フォルダ");
        ASSERT_EQ(0, mkdir(m_osPictures.c_str(), 0700));
        // A wide picture and a tall one in different colours: the two can be counted apart on the
        // page, and each is fitted by a different side of its box.
        source.strPlan =
            WritePicture(U8("間取 図.png"), 400, 300, 200, 30, 30, CPicture::formatPng);
        source.strPhoto =
            WritePicture(U8("写真１.jpg"), 300, 400, 30, 30, 200, CPicture::formatJpeg);
    }
    void TearDown() override {
        // gtest calls TearDown even after a skip. With m_oldHook still null nothing was saved, and
        // restoring would overwrite the agency's folders with empty names.
        if (!m_oldHook)
            return;
        SetDocumentPauseHook(m_oldHook);
        doc.SetShell(nullptr);
        TestSupport::Agency().m_strTemplateDir = m_savedTemplate;
        TestSupport::Agency().m_strDocDir = m_savedDoc;
    }
    CString WritePicture(const std::string& name, int w, int h, BYTE r, BYTE g, BYTE b,
                         int nFormat) {
        CPicture picture;
        // EXPECT and not ASSERT, because ASSERT can stand only in functions that return void and
        // this one returns the path.
        EXPECT_TRUE(picture.Create(w, h, 24));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture.SetPixel(x, y, r, g, b);
        std::string bytes;
        EXPECT_TRUE(picture.Encode(nFormat, bytes));
        TestSupport::WriteFileBytes(m_osPictures + "/" + name, bytes);
        return ProgramPath(m_osPictures + "/" + name);
    }
    // Generates the template of the TEMPLATE folder by its extension.
    void Generate(const char* pszTemplate) {
        doc.m_strTemplate = pszTemplate;
        doc.SetOutputKindFromTemplate(pszTemplate);
        // The counters are set back so that the tests can name exact numbers: the first picture
        // gets shape 1028 on layer 0, the second 1029 on layer 1.
        doc.m_nNextShapeId = 1028;
        doc.m_nShapeZ = 0;
        ASSERT_TRUE(doc.Generate(nullptr, nullptr, 0));
    }
    // LibreOffice's PDF of the document, page 1 rendered.
    PageColours ToPdf(const char* pszFile, const char* pszKind) {
        const std::string file = m_osDoc + "/" + pszFile;
        // Saved before the conversion, so that the document is kept for inspection even when
        // LibreOffice fails on it.
        TestSupport::SaveArtifact(file, pszKind);
        // A profile of its own keeps this run apart from a LibreOffice already open, which would
        // otherwise take over the request. A conversion that hangs is ended after 240 seconds, and
        // timeout's exit code then fails the check.
        std::string cmd =
            "cd '" + m_osDoc + "' && timeout 240 soffice -env:UserInstallation=file://" +
            TestSupport::TempDir() + "/lo-profile --headless --norestore " +
            "--convert-to pdf --outdir '" + m_osDoc + "' '" + file + "' >/dev/null 2>&1";
        EXPECT_EQ(0, std::system(cmd.c_str()));
        const std::string pdf = file.substr(0, file.rfind('.')) + ".pdf";
        TestSupport::SaveArtifact(pdf, pszKind);
        // No extension here, since pdftoppm adds ".png" itself.
        const std::string png = file.substr(0, file.rfind('.')) + "-page1";
        PageColours colours = RenderFirstPage(pdf, png);
        TestSupport::SaveArtifact(png + ".png", pszKind);
        EXPECT_TRUE(colours.bRendered) << pdf;
        return colours;
    }
    // Every XML part of the package passes xmllint.
    void LintEveryPart(const std::string& osPath) {
        if (!HaveCommand("xmllint"))
            return;
        const std::string folder = TestSupport::MakeTempSubdir("unpacked");
        ASSERT_EQ(0, std::system(("cd '" + folder + "' && unzip -qo '" + osPath + "'").c_str()));
        for (const auto& part : ReadPackage(osPath)) {
            const std::string& name = part.first;
            // The last dot decides, so "_rels/.rels" gives ".rels" and is checked too. A name
            // without a dot gives an empty extension and is passed over.
            const size_t dot = name.rfind('.');
            const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
            if (ext != ".xml" && ext != ".rels")
                continue;
            int code = 0;
            std::string lint = RunCommand("xmllint --noout '" + folder + "/" + name + "'", &code);
            // EXPECT lets the loop go on, so one run reports every broken part with xmllint's
            // message.
            EXPECT_EQ(0, code) << name << ": " << lint;
        }
    }
    std::string PlanUri() { return PictureFileUri(source.strPlan); }
    std::string PhotoUri() { return PictureFileUri(source.strPhoto); }

    ScriptedDocShell shell;
    CReplaceDoc doc;
    PictureSource source;
    DocumentPauseHook m_oldHook = nullptr;
    CString m_savedTemplate, m_savedDoc;
    std::string m_osTemplate, m_osDoc, m_osPictures;
};

TEST_F(PictureRoundTripTest, RtfPicturesAreLinkedAndDrawnByLibreOffice) {
    // The phrases must stand in the template as an RTF writer stores them, with Japanese
    // characters as escaped bytes, or the engine would be tested on text no real document has.
    auto esc = [](const char* text) { return CString(EscapeRtfText(text)); };
    const CString rtf = CString("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil"
                                "\\fcharset128 ") +
                        esc("ＭＳ 明朝") + ";}}\r\n\\pard\\f0 " + esc("物件の名称") + "\\par\r\n" +
                        esc("物件の間取図大") + "\\par\r\n" + esc("物件の写真１中") + "\\par\r\n" +
                        esc("以上") + "\\par }";
    TestSupport::WriteFileBytes(m_osTemplate + "/pictures.rtf", rtf.str());
    Generate("pictures.rtf");
    const std::string out = TestSupport::ReadFileBytes(m_osDoc + "/pictures.rtf");
    EXPECT_NE(std::string::npos, out.find("{\\sv " + PlanUri() + "}}")) << out;
    // In the file the switch reads as a doubled backslash and d, which is \d to the field: the
    // picture's data is not stored in the document, only its link.
    EXPECT_NE(std::string::npos, out.find("INCLUDEPICTURE \"" + PhotoUri() + "\" \\\\d}"));
    EXPECT_NE(std::string::npos, out.find("\\shplid1028")) << out;
    // The layer number is written from 1 upwards; the first shape, on layer 0, has a bare \shpz.
    EXPECT_NE(std::string::npos, out.find("\\shpz1\\shplid1029")) << out;

    // LibreOffice draws nothing of the linked shape; it draws the field's picture at the
    // picture's own size (400 x 300 pixels of 96 per inch: 125 x 94 dots at 30 per inch).
    // It draws a file linked by the field only when its name ends in ".png": the JPEG
    // photo is linked for Word but not drawn by LibreOffice 7.4.
    const PageColours page = ToPdf("pictures.rtf", "rtf");
    // 125 x 94 dots are 11,750, so 8,000 allows for edges and still fails if the picture is
    // missing or much smaller.
    EXPECT_GT(page.nRed, 8000) << "the floor plan is drawn";
}

TEST_F(PictureRoundTripTest, WordPicturesAreReadByEveryReader) {
    // Three cases in three paragraphs: plain text to escape, a picture phrase in the middle of a
    // bold run, which has to be split around it, and a phrase that fills its run. Only the w
    // prefix is declared, so the prefixes of the drawing must be added by the program.
    const std::string body =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                    "<w:document xmlns:w=\"") +
        kWordNs + "\"><w:body><w:p><w:r><w:t>" + U8("物件の名称") +
        "</w:t></w:r></w:p><w:p><w:r><w:rPr><w:b/></w:rPr><w:t>" + U8("前 物件の間取図大 後") +
        "</w:t></w:r></w:p><w:p><w:r><w:t>" + U8("物件の写真１中") +
        "</w:t></w:r></w:p><w:sectPr/></w:body></w:document>";
    // No relationships part of its own: the first picture makes it.
    WritePackage(m_osTemplate + "/pictures.docx",
                 {{"[Content_Types].xml",
                   std::string(kTypesHead) +
                       "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                       "</Types>"},
                  {"_rels/.rels", RootRels("word/document.xml")},
                  {"word/document.xml", body}});
    Generate("pictures.docx");
    const std::string out = m_osDoc + "/pictures.docx";
    LintEveryPart(out);
    auto parts = ReadPackage(out);
    // Indexing the map adds an empty text for a part that is absent, so a missing part fails the
    // search below instead of stopping the test.
    const std::string& rels = parts["word/_rels/document.xml.rels"];
    for (const std::string& uri : {PlanUri(), PhotoUri()})
        EXPECT_NE(std::string::npos,
                  rels.find("Type=\"" + std::string(kRelNs) + "/image\" Target=\"" + uri +
                            "\" TargetMode=\"External\""))
            << rels;
    EXPECT_NE(std::string::npos, parts["[Content_Types].xml"].find("Extension=\"rels\""));
    const std::string& xml = parts["word/document.xml"];
    EXPECT_NE(std::string::npos, xml.find("xmlns:wp=\"http://schemas.openxmlformats.org/"
                                          "drawingml/2006/wordprocessingDrawing\""));
    // With no relationships in the template the numbers start at 1 and follow the order of the
    // pictures in the text.
    EXPECT_NE(std::string::npos, xml.find("<a:blip r:link=\"rId1\" />"));
    EXPECT_NE(std::string::npos, xml.find("<a:blip r:link=\"rId2\" />"));

    if (std::system("/usr/bin/python3 -c 'import docx' >/dev/null 2>&1") == 0) {
        const std::string text = RunPython("import sys, docx\n"
                                           "sys.stdout.reconfigure(encoding='utf-8')\n"
                                           "d = docx.Document(sys.argv[1])\n"
                                           "for p in d.paragraphs: print(p.text)\n"
                                           "print(len(d.part.rels), 'relationships')\n"
                                           "for r in d.part.rels.values():\n"
                                           "    if r.is_external: print(r.target_ref)\n",
                                           out);
        // The name comes back with its angle brackets, so it was escaped once and not twice. Two
        // blanks stand between 前 and 後: one from each half of the split run, the second kept by
        // xml:space. The drawing itself adds no text.
        EXPECT_NE(std::string::npos, text.find(U8("青葉荘 <北棟>\n前  後\n"))) << text;
        EXPECT_NE(std::string::npos, text.find(PlanUri() + "\n")) << text;
    }

    const PageColours page = ToPdf("pictures.docx", "docx");
    // The plan fitted into 9900 x 7500 twips: 206 x 154 dots at 30 per inch.
    EXPECT_GT(page.nRed, 20000) << "the floor plan is drawn at its fitted size";
    // 300 x 400 fitted into 4900 x 3700 twips is 2775 x 3700, or about 57 x 77 dots: some 4,400,
    // well above the bound.
    EXPECT_GT(page.nBlue, 2500) << "the photo is drawn";
}

TEST_F(PictureRoundTripTest, ExcelPicturesAreReadByEveryReader) {
    const std::string ct = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    // The cells hold only indexes into the shared strings, so the program must go from phrase to
    // string number to cell before it can place a picture. A1 takes the name, B2 the plan and B12
    // the photo.
    const std::string sheet =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + kSheetNs +
        "\" xmlns:r=\"" + kRelNs +
        "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
        "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"12\"><c r=\"B12\" t=\"s\"><v>2</v></c></row></sheetData>"
        "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
        "footer=\"0.3\"/></worksheet>";
    WritePackage(
        m_osTemplate + "/pictures.xlsx",
        {{"[Content_Types].xml",
          std::string(kTypesHead) + "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + ct +
              "sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" " +
              "ContentType=\"" + ct +
              "worksheet+xml\"/><Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + ct +
              "sharedStrings+xml\"/></Types>"},
         {"_rels/.rels", RootRels("xl/workbook.xml")},
         {"xl/workbook.xml",
          std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"") + kSheetNs +
              "\" xmlns:r=\"" + kRelNs +
              "\"><sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels",
          std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"") +
              kRelNs + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" " +
              "Type=\"" + kRelNs +
              "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
         {"xl/worksheets/sheet1.xml", sheet},
         {"xl/sharedStrings.xml",
          std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"") + kSheetNs +
              "\"><si><t>" + U8("物件の名称") + "</t></si><si><t>" + U8("物件の間取図大") +
              "</t></si><si><t>" + U8("物件の写真１中") + "</t></si></sst>"}});
    Generate("pictures.xlsx");
    const std::string out = m_osDoc + "/pictures.xlsx";
    LintEveryPart(out);
    auto parts = ReadPackage(out);
    // The Default entry would declare the new part as plain application/xml; Excel needs the
    // drawing type given for it by name.
    EXPECT_NE(std::string::npos,
              parts["[Content_Types].xml"].find(
                  "<Override PartName=\"/xl/drawings/drawing1.xml\" ContentType=\"application/"
                  "vnd.openxmlformats-officedocument.drawing+xml\"/>"));
    // The link runs in steps: the sheet's relationship leads to the drawing, and the drawing's own
    // relationships lead to the picture files.
    EXPECT_NE(std::string::npos, parts["xl/worksheets/_rels/sheet1.xml.rels"].find(
                                     "Target=\"../drawings/drawing1.xml\""));
    const std::string& drawingRels = parts["xl/drawings/_rels/drawing1.xml.rels"];
    EXPECT_NE(std::string::npos,
              drawingRels.find("Target=\"" + PlanUri() + "\" TargetMode=\"External\""));
    EXPECT_NE(std::string::npos, drawingRels.find("Target=\"" + PhotoUri() + "\""));
    // A worksheet's children have a fixed order in which the drawing follows the page margins, so
    // here it comes last.
    EXPECT_NE(std::string::npos,
              parts["xl/worksheets/sheet1.xml"].find("<drawing r:id=\"rId1\" /></worksheet>"));
    // The phrases' cells are empty now; the pictures stand over them.
    EXPECT_EQ(std::string::npos, parts["xl/sharedStrings.xml"].find(U8("間取図")));

    if (std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") == 0) {
        const std::string text = RunPython("import sys, openpyxl\n"
                                           "sys.stdout.reconfigure(encoding='utf-8')\n"
                                           "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                           "print(ws['A1'].value, repr(ws['B2'].value))\n",
                                           out);
        // B2 reads as an empty string and not as None: the cell and its shared string stay, and
        // only the text is gone.
        EXPECT_NE(std::string::npos, text.find(U8("青葉荘 <北棟> ''"))) << text;
    }

    const PageColours page = ToPdf("pictures.xlsx", "xlsx");
    // 9900 twips are 660 pixels at 96 per inch, so the plan covers the same 206 x 154 dots as in
    // the Word document.
    EXPECT_GT(page.nRed, 20000) << "the floor plan is drawn at its fitted size";
    EXPECT_GT(page.nBlue, 2500) << "the photo is drawn";
}

} // namespace
