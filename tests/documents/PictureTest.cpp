// Pictures of the property in documents: the picture phrases, the linked RTF shape, the Word
// picture with its relationship, the Excel drawing and its anchor, and the relationship
// helpers. The pictures are made by the test in a folder whose name has Japanese characters
// and a blank.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "documents/OfficeXml.h"
#include "documents/PlaceholderSource.h"
#include "documents/Relationships.h"
#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Room.h"
#include "platform/core/Codepage.h"
#include "platform/image/Picture.h"
#include "platform/io/File.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

// Needed wherever a Japanese literal, CP932 in this source, is compared with or written as UTF-8:
// file names, XML parts and URIs.
std::string U8(const char* cp932) {
    return CStringToUtf8(CString(cp932));
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". The texts counted in these tests cannot overlap themselves.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

// A picture of one colour, written in the format (CPicture::formatPng or formatJpeg).
void WritePicture(const std::string& osPath, int w, int h, int nFormat) {
    CPicture picture;
    // A failed ASSERT leaves only this helper, not the test that called it. The test then goes on
    // without the file and fails at its own checks.
    ASSERT_TRUE(picture.Create(w, h, 24));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.SetPixel(x, y, 200, 30, 30);
    std::string bytes;
    ASSERT_TRUE(picture.Encode(nFormat, bytes));
    TestSupport::WriteFileBytes(osPath, bytes);
}

// The folder of the pictures: "写真 フォルダ" below the test's own folder, and paths in it
// as the program keeps them (CP932, backslashes).
class PictureTest : public ::testing::Test {
protected:
    // The folder name holds a blank and characters outside ASCII, so a link that is not encoded
    // properly fails in nearly every test that uses it.
    void SetUp() override {
        m_osDir = TestSupport::MakeTempSubdir("pictures") + "/" + U8("写真 フォルダ");
        ASSERT_EQ(0, mkdir(m_osDir.c_str(), 0700));
    }
    // The file is created under its UTF-8 name, and the caller gets the path in the program's
    // form, as a tenancy or building record would hold it. The pixel size matters to the tests for
    // its proportions, which decide how the picture fits its box.
    CString Make(const char* name, int w, int h, int nFormat = CPicture::formatPng) {
        const std::string os = m_osDir + "/" + U8(name);
        WritePicture(os, w, h, nFormat);
        return ProgramPath(os);
    }
    // The link expected in a document for a picture of this folder. It uses the program's own
    // helper; FileUriIsPercentEncodedUtf8 checks that helper against an encoding written out by
    // hand.
    std::string Uri(const char* name) {
        return PictureFileUri(ProgramPath(m_osDir + "/" + U8(name)));
    }

    std::string m_osDir;
    // New for each test, so counters and part lists start from their defaults: the next shape is
    // 1028 and m_nDocRelsPart is -1, meaning no relationships part yet.
    CReplaceDoc doc;
};

// ---------------------------------------------------------------------------------------
// Relationships

TEST(RelationshipsTest, NextIdIsOneMoreThanTheLargestNumber) {
    // The next number must lie above every Id in use, and gaps are not filled: rId1, rId12 and
    // rId3 give 13 although 2 is free. An empty text starts at 1. R7 counts with its 7 whatever
    // the letters before it, while the 99 in a Target does not count.
    const struct {
        const char* rels;
        int next;
    } cases[] = {
        {"", 1},
        {"<Relationships></Relationships>", 1},
        {"<Relationship Id=\"rId1\"/><Relationship Id=\"rId12\"/><Relationship Id=\"rId3\"/>", 13},
        // Every digit of the id counts, in order, whatever stands between them.
        {"<Relationship Id=\"rId3a5\"/>", 36},
        {"<Relationship Id=\"R7\"/><Relationship Target=\"rId99\"/>", 8},
        // Writers that put the Id last (openpyxl) are read as well; a list's own tag is not one.
        {"<Relationships Id=\"rId50\"><Relationship Type=\"t\" Target=\"a\" Id=\"rId4\"/>"
         "<Relationship\nId=\"rId2\"/></Relationships>",
         5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.next, GetNextRelationshipId(c.rels)) << c.rels;
}

TEST(RelationshipsTest, ImageAndDrawingRelationshipsAreAddedOnceEach) {
    CString rels;
    // An empty text is turned into a whole part with declaration and list around the first entry.
    // The result is the number to put after "rId" in the markup that uses the picture.
    EXPECT_EQ(1, AddImageRelationship(rels, "\\srv\\a b\\x.png"));
    EXPECT_EQ(CString("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                      "relationships\"><Relationship Id=\"rId1\" Type=\"http://"
                      "schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                      "Target=\"file:///srv/a%20b/x.png\" TargetMode=\"External\" />"
                      "</Relationships>"),
              rels);
    // The same file again shares the relationship; another gets the next number.
    EXPECT_EQ(1, AddImageRelationship(rels, "\\srv\\a b\\x.png"));
    EXPECT_EQ(2, AddImageRelationship(rels, "\\srv\\a b\\x2.png"));
    // Both kinds of relationship share one row of numbers, because an Id must be unique within its
    // part.
    EXPECT_EQ(3, AddDrawingRelationship(rels, "../drawings/drawing1.xml"));
    EXPECT_EQ(3, AddDrawingRelationship(rels, "../drawings/drawing1.xml"));
    EXPECT_EQ(1u, Count(rels.str(), "Target=\"file:///srv/a%20b/x.png\""));
    // A drawing is a part of the same package, so its entry has no TargetMode; only the linked
    // picture files are External.
    EXPECT_NE(std::string::npos,
              rels.str().find("<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/"
                              "officeDocument/2006/relationships/drawing\" "
                              "Target=\"../drawings/drawing1.xml\" />"));
    // CheckXmlWellFormed returns a message, so an empty result is the good one.
    EXPECT_TRUE(CheckXmlWellFormed(rels.str()).IsEmpty());

    // A template's own relationships keep their numbers; a target is an escaped attribute.
    CString word = "<Relationships xmlns=\"x\"><Relationship Id=\"rId7\" Type=\"t\" "
                   "Target=\"styles.xml\"/></Relationships>";
    EXPECT_EQ(8, AddDrawingRelationship(word, "a&b\".xml"));
    EXPECT_NE(std::string::npos, word.str().find("Target=\"a&amp;b&quot;.xml\""));
    // Getting 8 again shows that the search for an existing entry compares the escaped form.
    // Comparing the raw target would miss it and add a ninth.
    EXPECT_EQ(8, AddDrawingRelationship(word, "a&b\".xml"));

    // Text that is no relationships part is left alone.
    CString other = "<Types></Types>";
    // 0 is never a valid number, so callers can tell that nothing was added.
    EXPECT_EQ(0, AddImageRelationship(other, "\\srv\\x.png"));
    EXPECT_EQ(CString("<Types></Types>"), other);
}

TEST_F(PictureTest, FileUriIsPercentEncodedUtf8) {
    const std::string uri = Uri("間取 図.png");
    std::string expected = "file://";
    // The expected text is built byte by byte from the UTF-8 path. Letters, digits, the four marks
    // and the slash stay, and any other byte becomes % and two capital hex digits. The bytes are
    // unsigned, since a negative char would print as FFFFFFE5 and not as E5.
    for (unsigned char c : m_osDir + "/" + U8("間取 図.png")) {
        if (isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            expected += static_cast<char>(c);
        } else {
            char hex[4];
            snprintf(hex, sizeof hex, "%%%02X", c);
            expected += hex;
        }
    }
    EXPECT_EQ(expected, uri);
    // The third slash is the first character of the absolute path; the host between the second and
    // third is empty.
    EXPECT_EQ(0u, uri.find("file:///"));
    EXPECT_NE(std::string::npos, uri.find("/%E5%86%99%E7%9C%9F%20%E3%83%95")); // 写真 フ
    EXPECT_EQ(std::string::npos, uri.find(' '));
    // A percent sign in a file name is encoded too, as %25. Left as it is, "%c&" would be read as
    // a broken escape.
    EXPECT_EQ("file:///a/b%25c%26d%22%5B1%5D.png", PictureFileUri("\\a\\b%c&d\"[1].png"));
}

// ---------------------------------------------------------------------------------------
// RTF

TEST_F(PictureTest, RtfShapeIsFittedIntoTheBoxAndCounted) {
    // Both have 12 million pixels, one wide and one tall, so that the two directions of fitting
    // are covered with sizes like those of real photos.
    const CString wide = Make("wide.png", 4000, 3000);
    const CString tall = Make("tall.jpg", 3000, 4000, CPicture::formatJpeg);
    doc.m_nOutputKind = CReplaceDoc::kRtf;
    doc.m_nNextShapeId = 1028;
    doc.m_nShapeZ = 0;

    // The first picture fills the width: no offset left, 37 twips from the top.
    const std::string first = doc.InsertPicture(wide, 9900, 7500).str();
    const std::string uri = Uri("wide.png");
    EXPECT_EQ("{\\shp\n{\\*\\shpinst\\shpleft\\shptop37\\shpright9900\\shpbottom7462"
              "\\shpfhdr0\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore\\shpwr3"
              "\\shpwrk0\\shpfblwtxt0\\shpz\\shplid1028"
              "{\\sp{\\sn shapeType}{\\sv 75}}\n{\\sp{\\sn fFlipH}{\\sv 0}}\n"
              "{\\sp{\\sn fFlipV}{\\sv 0}}\n{\\sp{\\sn pib}}\n{\\sp{\\sn pibName}{\\sv " +
                  uri +
                  "}}\n{\\sp{\\sn pibFlags}{\\sv 14}}\n{\\sp{\\sn fLine}{\\sv 0}}\n"
                  "{\\sp{\\sn posh}{\\sv 1}}\n{\\sp{\\sn posrelh}{\\sv 3}}\n"
                  "{\\sp{\\sn posv}{\\sv 1}}\n{\\sp{\\sn posrelv}{\\sv 3}}\n"
                  "{\\sp{\\sn fAllowOverlap}{\\sv 1}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}}}\n"
                  "{\\field{\\*\\fldinst INCLUDEPICTURE \"" +
                  uri + "\" \\\\d}{\\fldrslt }}",
              first);

    // The second fills the height, centred across; it is the next shape, one layer up.
    const std::string second = doc.InsertPicture(tall, 9900, 7500).str();
    EXPECT_NE(std::string::npos, second.find("\\shpleft2137\\shptop\\shpright7762\\shpbottom7500"))
        << second;
    EXPECT_NE(std::string::npos, second.find("\\shpz1\\shplid1029{")) << second;
    // Both counters hold the next free value, not the last one used.
    EXPECT_EQ(2, doc.m_nShapeZ);
    EXPECT_EQ(1030, doc.m_nNextShapeId);
}

TEST_F(PictureTest, PicturesThatCannotBeReadGiveNothing) {
    const std::string dir = m_osDir + "/";
    // The name says PNG but the content does not, so the decision has to come from the bytes.
    TestSupport::WriteFileBytes(dir + "text.png", "not a picture at all");
    const std::string png = TestSupport::ReadFileBytes(OsPath(Make("ok.png", 8, 6)));
    // The first half keeps a correct signature and header. Only decoding the picture data shows
    // that the file is incomplete.
    TestSupport::WriteFileBytes(dir + "cut.png", png.substr(0, png.size() / 2));
    TestSupport::WriteFileBytes(dir + "empty.png", "");
    // A correct PNG of few bytes, refused for its width alone.
    Make("huge.png", 20001, 1);
    // Larger than any photo: refused by its size before it is read (a sparse file).
    TestSupport::WriteFileBytes(dir + "big.png", png);
    // The file begins as a correct PNG and grows to 65 MB of mostly hole, so nothing but its size
    // can be the reason for refusing it.
    ASSERT_EQ(0, truncate((dir + "big.png").c_str(), 65ll << 20));
    ASSERT_EQ(0, mkdir((dir + "folder.png").c_str(), 0700));

    for (int kind : {CReplaceDoc::kRtf, CReplaceDoc::kDocx}) {
        doc.m_nOutputKind = kind;
        for (const char* name : {"missing.png", "text.png", "cut.png", "empty.png", "huge.png",
                                 "big.png", "folder.png"}) {
            EXPECT_EQ(CString(), doc.InsertPicture(ProgramPath(dir + name), 9900, 7500))
                << name << " kind " << kind;
        }
        // An empty path and a null one are treated like a missing file: empty text and no error.
        EXPECT_EQ(CString(), doc.InsertPicture("", 9900, 7500));
        EXPECT_EQ(CString(), doc.InsertPicture(nullptr, 9900, 7500));
    }
    // A refused picture must leave no trace: the shape number is not used up, and no relationships
    // part is made for a link nobody uses.
    EXPECT_EQ(1028, doc.m_nNextShapeId);
    EXPECT_EQ(-1, doc.m_nDocRelsPart) << "no relationship for a picture that is not there";
    // The good one of the same folder is read.
    doc.m_nOutputKind = CReplaceDoc::kRtf;
    // Without this check the test would also pass if every picture were refused.
    EXPECT_NE(CString(), doc.InsertPicture(ProgramPath(dir + "ok.png"), 9900, 7500));
}

// ---------------------------------------------------------------------------------------
// Word

TEST_F(PictureTest, WordPictureLinksItsFileThroughOneRelationship) {
    const CString plan = Make("間取 図.png", 4000, 3000);
    const CString photo = Make("写真.jpg", 300, 400, CPicture::formatJpeg);
    doc.m_nOutputKind = CReplaceDoc::kDocx;
    // Word pictures take their relativeHeight straight from this counter, so the markup below can
    // be compared with a known number.
    doc.m_nShapeZ = 251658240;
    ASSERT_EQ(-1, doc.m_nDocRelsPart);

    // The size goes from twips to whole points and then to EMU at 12700 a point. 9900 twips are
    // 495 points, or 6286500. The height of 7425 twips is 371.25 points, cut to 371, or 4711700.
    // The same pair stands in wp:extent and a:ext. The fragment declares a and pic itself but
    // takes w, wp and r from the document around it.
    const CString first = doc.InsertPicture(plan, 9900, 7500);
    const char* const kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
    EXPECT_EQ("<w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" "
              "simplePos=\"0\" relativeHeight=\"251658240\" behindDoc=\"0\" locked=\"0\" "
              "layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\" />"
              "<wp:positionH relativeFrom=\"character\"><wp:align>left</wp:align>"
              "</wp:positionH><wp:positionV relativeFrom=\"line\"><wp:align>top</wp:align>"
              "</wp:positionV><wp:extent cx=\"6286500\" cy=\"4711700\" />"
              "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\" /><wp:wrapNone />"
              "<wp:docPr id=\"1028\" name=\"Picture 1028\" /><wp:cNvGraphicFramePr>"
              "<a:graphicFrameLocks xmlns:a=\"" +
                  std::string(kA) +
                  "\" noChangeAspect=\"1\" /></wp:cNvGraphicFramePr><a:graphic xmlns:a=\"" + kA +
                  "\"><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/"
                  "picture\"><pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/"
                  "2006/picture\"><pic:nvPicPr><pic:cNvPr id=\"1028\" name=\"Picture 1028\" />"
                  "<pic:cNvPicPr /></pic:nvPicPr><pic:blipFill><a:blip r:link=\"rId1\" />"
                  "<a:stretch><a:fillRect /></a:stretch></pic:blipFill><pic:spPr><a:xfrm>"
                  "<a:off x=\"0\" y=\"0\" /><a:ext cx=\"6286500\" cy=\"4711700\" /></a:xfrm>"
                  "<a:prstGeom prst=\"rect\"><a:avLst /></a:prstGeom></pic:spPr></pic:pic>"
                  "</a:graphicData></a:graphic></wp:anchor></w:drawing>",
              first.str());
    EXPECT_TRUE(CReplaceDoc::IsWordRunMarkup(first));
    // The package had no relationships part: it is made, and written from its text.
    ASSERT_GE(doc.m_nDocRelsPart, 0);
    EXPECT_EQ(CString("word/_rels/document.xml.rels"), doc.m_arrPartNames[doc.m_nDocRelsPart]);
    EXPECT_EQ(1u, doc.m_arrPartStates[doc.m_nDocRelsPart]);

    // The same file in a smaller box: a new shape number and a layer 2048 higher, but the
    // relationship of the first picture is used again.
    const CString again = doc.InsertPicture(plan, 4900, 3700);
    EXPECT_NE(-1, again.Find("<wp:docPr id=\"1029\""));
    EXPECT_NE(-1, again.Find("relativeHeight=\"251660288\""));
    EXPECT_NE(-1, again.Find("r:link=\"rId1\""));
    const CString other = doc.InsertPicture(photo, 9900, 7500);
    // 300 x 400 fills the height: 5625 x 7500 twips, cut to 281 x 375 points, which are 3568700 x
    // 4762500.
    EXPECT_NE(-1, other.Find("<wp:extent cx=\"3568700\" cy=\"4762500\" />")) << other;
    EXPECT_NE(-1, other.Find("r:link=\"rId2\""));

    const std::string rels = doc.m_arrPartTexts[doc.m_nDocRelsPart].str();
    // Three pictures from two files need two entries.
    EXPECT_EQ(2u, Count(rels, "<Relationship "));
    EXPECT_EQ(1u, Count(rels, "Target=\"" + Uri("間取 図.png") + "\" TargetMode=\"External\""));
    // Name, size, text and state of a part lie in separate arrays under one index, so a change to
    // the text has to update the size as well.
    EXPECT_EQ(doc.m_arrPartSizes[doc.m_nDocRelsPart], rels.size());
    EXPECT_TRUE(CheckXmlWellFormed(rels).IsEmpty());
}

// The phrase stands in the text of a run: the text ends, the picture is a run of its own
// with the same look, and the text goes on in a new run.
TEST_F(PictureTest, WordPictureEndsTheRunItStandsIn) {
    // The tracked change holds a second rPr inside the first. The copy must run to the outer
    // closing tag; stopping at the first one would cut the properties off in the middle and break
    // the XML.
    const std::string rPr = "<w:rPr><w:b/><w:rPrChange w:id=\"1\"><w:rPr><w:i/></w:rPr>"
                            "</w:rPrChange></w:rPr>";
    const struct {
        const char* what;
        std::string xml;
        size_t nAt;
        std::string expected;
    } cases[] = {
        {"with properties", "<w:r w:rsidR=\"1\">" + rPr + "<w:t>ab</w:t></w:r>", 0,
         "</w:t></w:r><w:r>" + rPr + "<w:pict/></w:r><w:r>" + rPr + "<w:t xml:space=\"preserve\">"},
        {"without properties", "<w:r><w:t xml:space=\"preserve\">ab</w:t></w:r>", 0,
         "</w:t></w:r><w:r><w:pict/></w:r><w:r><w:t xml:space=\"preserve\">"},
        {"in an attribute", "<w:r><w:t>a</w:t></w:r><w:p w:x=\"ab\"/>", 0, ""},
        {"outside any text", "<w:r><w:t>a</w:t></w:r><w:p>ab</w:p>", 0, ""},
    };
    for (const auto& c : cases) {
        const size_t nAt = c.xml.find("ab");
        // The result closes the text and the run, gives the picture a run with the same
        // properties, and opens a third run for the rest of the text. That rest may begin with a
        // blank, so it gets xml:space="preserve". Run attributes such as rsidR are not copied. In
        // an attribute or outside a w:t there is no run to split, and the result is empty.
        EXPECT_EQ(c.expected, CReplaceDoc::WordRunMarkupAt(c.xml, nAt, "<w:pict/>")) << c.what;
    }
    EXPECT_TRUE(CReplaceDoc::IsWordRunMarkup("<w:pict><v:shape/></w:pict>"));
    EXPECT_FALSE(CReplaceDoc::IsWordRunMarkup("<w:tbl></w:tbl>"));
    // The tag name has to end after "pict"; an element whose name merely starts like it does not
    // count.
    EXPECT_FALSE(CReplaceDoc::IsWordRunMarkup("<w:pictures"));
}

// ---------------------------------------------------------------------------------------
// Excel

class PictureSheetTest : public PictureTest {
protected:
    // Builds by hand what reading a workbook would leave in the document, so the sheet methods can
    // be tested without a package on disk. Sheets are numbered from 0 here, and the phrase stands
    // only in sheet 1.
    void SetUp() override {
        PictureTest::SetUp();
        doc.m_nOutputKind = CReplaceDoc::kXlsx;
        // The four arrays must grow together, since one index stands for the same part in all of
        // them.
        auto add = [&](const char* name, const std::string& text) {
            doc.m_arrPartNames.Add(name);
            doc.m_arrPartSizes.Add(static_cast<UINT>(text.size()));
            doc.m_arrPartTexts.Add(CString(text));
            doc.m_arrPartStates.Add(0);
        };
        // Added first, so it is part 0; later tests read it back under that index.
        add("[Content_Types].xml",
            "<Types><Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"x\"/>"
            "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"x\"/></Types>");
        // String 0 is the name and string 1 the picture phrase. The cells refer to them by these
        // numbers.
        add("xl/sharedStrings.xml", "<sst><si><t>" + U8("物件の名称") + "</t></si><si><t>" +
                                        U8("物件の間取図大") + "</t></si></sst>");
        doc.m_strSheetXml[0] = "<worksheet xmlns=\"s\"><sheetData><row r=\"1\"><c r=\"A1\" "
                               "t=\"s\"><v>0</v></c></row></sheetData></worksheet>";
        // Columns 1 to 3 and 5 have widths but 4 has none, and row 2 has a height but row 4 has
        // none, so both given and default sizes occur. The tableParts element is there to test
        // where the drawing is put.
        doc.m_strSheetXml[1] =
            "<worksheet xmlns=\"s\" xmlns:r=\"r\"><sheetFormatPr defaultRowHeight=\"15\"/>"
            "<cols><col min=\"1\" max=\"3\" width=\"10\" customWidth=\"1\"/>"
            "<col min=\"5\" max=\"5\" width=\"20\"/></cols><sheetData>"
            "<row r=\"2\" ht=\"30\" customHeight=\"1\"><c r=\"B2\" t=\"s\"><v>1</v></c></row>"
            "<row r=\"4\"><c r=\"A4\"/></row></sheetData><tableParts count=\"1\">"
            "<tablePart r:id=\"rId1\"/></tableParts></worksheet>";
        // InsertPicture is not told the cell. For a workbook it looks up this phrase in the sheets
        // to find where the picture goes.
        doc.m_strCurrentPlaceholder = "物件の間取図大";
    }
};

TEST_F(PictureSheetTest, ColumnWidthsRowHeightsAndAnchors) {
    doc.ReadXlsxColumnWidths(1);
    ASSERT_EQ(5, doc.m_arrXlsxColWidths.GetSize());
    // The list reaches to the last column named, 5, and a width of 10 becomes 80 pixels. Column 4
    // is given as 0, which means that no width is set and the default applies.
    const unsigned widths[] = {80, 80, 80, 0, 160};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(widths[i], doc.m_arrXlsxColWidths[i]) << i;
    doc.ReadXlsxRowHeights(1);
    ASSERT_EQ(4, doc.m_arrXlsxRowHeights.GetSize());
    // Index 1 is row 2: 30 points are 40 pixels at 96 per inch. Row 4 has no height of its own and
    // stays 0.
    EXPECT_EQ(40u, doc.m_arrXlsxRowHeights[1]);
    EXPECT_EQ(0u, doc.m_arrXlsxRowHeights[3]);
    doc.ReadXlsxColumnWidths(0);
    doc.ReadXlsxRowHeights(0);
    // Reading a sheet without column widths empties the list, so the widths of the sheet read
    // before it cannot leak into this one.
    EXPECT_EQ(0, doc.m_arrXlsxColWidths.GetSize());

    // Default sizes: 72 by 18 pixels a cell.
    doc.m_nXlsxDefaultRowHeight = 18;
    // 96 pixels are one column of 72 and 24 more, so the end lies in column 1 at 24. 72 pixels are
    // exactly four rows of 18, and the end is the bottom of row 3 and not the top of row 4. The
    // last two numbers are the start in pixels: column 2 begins at 144, row 1 at 18.
    const struct {
        int col, row, w, h;
        int endCol, dx, endRow, dy, x, y;
    } cases[] = {
        {0, 0, 96, 72, 1, 24, 3, 18, 0, 0},
        {0, 0, 72, 18, 0, 72, 0, 18, 0, 0}, // exactly one cell: it ends inside that cell
        {2, 1, 10, 10, 2, 10, 1, 10, 144, 18},
    };
    for (const auto& c : cases) {
        int endCol, dx, endRow, dy, x, y;
        doc.ComputeXlsxAnchor(c.col, c.row, c.w, c.h, endCol, dx, endRow, dy, x, y);
        // Compared as one list, so that a failure shows all six values side by side.
        EXPECT_EQ((std::vector<int>{c.endCol, c.dx, c.endRow, c.dy, c.x, c.y}),
                  (std::vector<int>{endCol, dx, endRow, dy, x, y}))
            << c.col << "," << c.row << " " << c.w << "x" << c.h;
    }
    // Widths and heights of the sheet count where they are given.
    doc.ReadXlsxColumnWidths(1);
    doc.ReadXlsxRowHeights(1);
    int endCol, dx, endRow, dy, x, y;
    // From column 1, two columns of 80 leave 40 of the 200 pixels for column 3. Row 1 takes 40 of
    // the 50 and leaves 10 for row 2. The start is 80 across, the given width of column 0, and 18
    // down, the default height of row 0.
    doc.ComputeXlsxAnchor(1, 1, 200, 50, endCol, dx, endRow, dy, x, y);
    EXPECT_EQ((std::vector<int>{3, 40, 2, 10, 80, 18}),
              (std::vector<int>{endCol, dx, endRow, dy, x, y}));
}

TEST_F(PictureSheetTest, PicturesAreAnchoredOverTheirCellInOneDrawing) {
    // 40 x 30 fitted into 1440 x 1080 twips: 96 x 72 pixels.
    const CString plan = Make("間取 図.png", 40, 30);
    // A sheet with one cell, default sizes and no r prefix, so the anchor starts at 0,0 and the
    // prefix has to be added.
    doc.m_strSheetXml[1] = "<worksheet xmlns=\"s\"><sheetData><row r=\"1\"><c r=\"A1\" "
                           "t=\"s\"><v>1</v></c></row></sheetData></worksheet>";
    // Nothing is returned for the cell's text. The picture goes into the drawing of the sheet, and
    // the phrase simply disappears from the cell.
    EXPECT_EQ(CString(), doc.InsertPicture(plan, 1440, 1080));
    const std::string drawing = doc.m_strDrawingXml[1].str();
    EXPECT_EQ(0u, drawing.find("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"
                               "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/"
                               "drawingml/2006/spreadsheetDrawing\" xmlns:a=\"http://"
                               "schemas.openxmlformats.org/drawingml/2006/main\">"));
    // Offsets and sizes are in EMU, 9525 to a pixel: 228600 is 24 pixels into column 1, 171450 is
    // 18 into row 3, and 914400 x 685800 is 96 x 72. The shape is named after the phrase, and
    // drawings count their shapes from 1025, apart from the Word and RTF numbers.
    const std::string anchor =
        "<xdr:twoCellAnchor editAs=\"oneCell\"><xdr:from><xdr:col>0</xdr:col>"
        "<xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"
        "<xdr:to><xdr:col>1</xdr:col><xdr:colOff>228600</xdr:colOff><xdr:row>3</xdr:row>"
        "<xdr:rowOff>171450</xdr:rowOff></xdr:to><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"1025\" "
        "name=\"" +
        U8("物件の間取図大") + "\" descr=\"" + U8("物件の間取図大") +
        "\" /><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\" /></xdr:cNvPicPr></xdr:nvPicPr>"
        "<xdr:blipFill><a:blip xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships\" r:link=\"rId1\" cstate=\"print\" /><a:stretch><a:fillRect />"
        "</a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\" />"
        "<a:ext cx=\"914400\" cy=\"685800\" /></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst />"
        "</a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData /></xdr:twoCellAnchor></xdr:wsDr>";
    EXPECT_NE(std::string::npos, drawing.find(anchor)) << drawing;
    EXPECT_NE(std::string::npos,
              doc.m_strDrawingRels[1].str().find("Target=\"" + Uri("間取 図.png") + "\""));
    // The drawing takes the number of its sheet counted from 1, so the sheet with index 1 gets
    // drawing2.xml.
    EXPECT_NE(std::string::npos,
              doc.m_strSheetRels[1].str().find("Target=\"../drawings/drawing2.xml\""));
    // The sheet did not declare the relationship prefix: it does now.
    const std::string sheet = doc.m_strSheetXml[1].str();
    // Without this declaration the r:id of the drawing element would have no namespace, and the
    // sheet could not be read.
    EXPECT_NE(std::string::npos,
              sheet.find("<worksheet xmlns=\"s\" xmlns:r=\"http://schemas.openxmlformats.org/"
                         "officeDocument/2006/relationships\">"));
    EXPECT_NE(std::string::npos, sheet.find("<drawing r:id=\"rId1\" /></worksheet>"));
    const std::string types = doc.m_arrPartTexts[0].str();
    EXPECT_EQ(1u, Count(types, "<Override PartName=\"/xl/drawings/drawing2.xml\" "
                               "ContentType=\"application/"
                               "vnd.openxmlformats-officedocument.drawing+xml\"/>"));

    // A second picture on the sheet: a second anchor, no second drawing element.
    const CString photo = Make("写真.png", 30, 40);
    EXPECT_EQ(CString(), doc.InsertPicture(photo, 1440, 1080));
    EXPECT_EQ(2u, Count(doc.m_strDrawingXml[1].str(), "<xdr:twoCellAnchor "));
    EXPECT_NE(std::string::npos, doc.m_strDrawingXml[1].str().find("r:link=\"rId2\""));
    // Shape and relationship numbers go on within the drawing that is already there.
    EXPECT_NE(std::string::npos, doc.m_strDrawingXml[1].str().find("<xdr:cNvPr id=\"1026\" "));
    EXPECT_EQ(1u, Count(doc.m_strSheetXml[1].str(), "<drawing "));
    // The content type is declared once, however many pictures the sheet gets; Excel rejects a
    // part that is declared twice.
    EXPECT_EQ(1u, Count(doc.m_arrPartTexts[0].str(), "drawing2.xml"));
    // The four parts are changed by inserting text, so they are checked again after the second
    // picture.
    for (const CString* part : {&doc.m_strDrawingXml[1], &doc.m_strDrawingRels[1],
                                &doc.m_strSheetRels[1], &doc.m_strSheetXml[1]})
        EXPECT_TRUE(CheckXmlWellFormed(part->str()).IsEmpty()) << part->str();
}

TEST_F(PictureSheetTest, DrawingGoesBeforeTheTablesOfTheSheetAndNothingWithoutACell) {
    const CString plan = Make("a.png", 40, 30);
    EXPECT_EQ(CString(), doc.InsertPicture(plan, 9900, 7500));
    const std::string sheet = doc.m_strSheetXml[1].str();
    // The order of a worksheet's children is fixed, and the drawing must come before tableParts.
    // Put at the very end, as in a sheet without tables, it would make the workbook invalid.
    EXPECT_NE(std::string::npos, sheet.find("<drawing r:id=\"rId1\" /><tableParts count=\"1\">"))
        << sheet;
    // The sheet's default row height (15 points, 20 pixels) and its column widths count.
    EXPECT_EQ(20, doc.m_nXlsxDefaultRowHeight);
    // The phrase stands in B2, and columns are counted from 0 in an anchor.
    EXPECT_NE(std::string::npos, doc.m_strDrawingXml[1].str().find("<xdr:from><xdr:col>1<"));

    // A phrase no cell shows draws nothing.
    doc.m_strCurrentPlaceholder = "物件の地図大";
    EXPECT_EQ(CString(), doc.InsertPicture(plan, 9900, 7500));
    // Still the one anchor from before: a phrase that is found in no cell adds nothing to any
    // sheet.
    EXPECT_EQ(1u, Count(doc.m_strDrawingXml[1].str(), "<xdr:twoCellAnchor "));
    EXPECT_TRUE(doc.m_strDrawingXml[0].IsEmpty());
}

// ---------------------------------------------------------------------------------------
// The picture phrases

class PicturePhraseTest : public PictureTest {
protected:
    // A tenant in a room of a building, known to the agency through its store. Plan, photos and
    // sales texts belong to the tenant's record, map and exterior photo to the building's, so the
    // phrases have to look in both.
    void SetUp() override {
        PictureTest::SetUp();
        cust.m_nCustId = 0x70000001;
        cust.m_res.m_strFloorPlanFile = Make("plan.png", 40, 30);
        cust.m_res.m_arrPictureFiles.Add(Make("p1.jpg", 40, 30, CPicture::formatJpeg));
        cust.m_res.m_arrPictureFiles.Add(Make("p2.png", 40, 30));
        // Braces mean something in RTF, and the angle brackets and ampersand in XML. The text
        // shows whether each kind of document converts it properly.
        cust.m_res.m_strSalesPoint = "南向き{角部屋}<b>&";
        cust.m_res.m_strCatchCopy = "駅徒歩３分";
        building = new CBuilding;
        building->m_res.m_strMapFile = Make("map.png", 40, 30);
        building->m_res.m_strExteriorPhoto = Make("ext.png", 40, 30);
        CRoom* room = new CRoom;
        // The room's customer number is the link: it is how the building of a tenant is found for
        // the map and exterior phrases.
        room->m_nCustId = cust.m_nCustId;
        building->m_arrRooms.Add(room);
        store.m_arrBuildings.Add(building);
        TestSupport::FakeAgency().m_pStore = &store;
        doc.m_nOutputKind = CReplaceDoc::kRtf;
    }
    // The agency outlives the fixture, and the store is a member of the fixture. A pointer left
    // behind would lead into freed memory in the next test.
    void TearDown() override { TestSupport::FakeAgency().m_pStore = nullptr; }

    CCust cust;
    CBuildingStore store;
    CBuilding* building = nullptr;
};

TEST_F(PicturePhraseTest, EachPhraseTakesItsFileAndBox) {
    // All pictures with a size checked in full are 40 x 30. In the box 4900 x 3700 that is 4900 x
    // 3675, and half of the 25 left over puts the top at 12 and the bottom at 3687. The narrow box
    // gives 3300 x 2475 and so 12 and 2487. The digit in a photo phrase counts from 1.
    const struct {
        const char* phrase;
        const char* file; // NULL: no picture
        const char* box;
    } cases[] = {
        {"物件の画像", "plan.png", "\\shpright9900\\shpbottom7462"},
        {"物件の間取図大", "plan.png", "\\shpright9900\\shpbottom7462"},
        {"物件の間取図中", "plan.png", "\\shptop12\\shpright4900\\shpbottom3687"},
        {"物件の間取図小", "plan.png", "\\shptop12\\shpright3300\\shpbottom2487"},
        {"物件の地図中", "map.png", "\\shpright4900"},
        {"物件の外観写真小", "ext.png", "\\shpright3300"},
        {"物件の写真１大", "p1.jpg", "\\shpright9900"},
        {"物件の写真２中", "p2.png", "\\shpright4900"},
        {"物件の写真３大", nullptr, nullptr}, // the room has two photos
        {"物件の写真５小", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // The value is filled beforehand to show that a photo the tenant does not have clears it;
        // otherwise the phrase or an older value could stay in the document.
        CString value = "before";
        const int kind = doc.GetPropertyImage(c.phrase, value, &cust);
        if (!c.file) {
            EXPECT_EQ(1, kind) << c.phrase;
            EXPECT_EQ(CString(), value) << c.phrase;
            continue;
        }
        EXPECT_EQ(0, kind) << c.phrase;
        EXPECT_NE(std::string::npos, value.str().find("{\\sv " + Uri(c.file) + "}}")) << c.phrase;
        EXPECT_NE(std::string::npos, value.str().find(c.box)) << c.phrase << "\n" << value;
    }
    // Pictures go in as markup for every kind: the Excel picture lies in the drawing.
    doc.m_nOutputKind = CReplaceDoc::kXlsx;
    CString value;
    // The result is 0 though the value is empty, because the phrase was handled as a picture.
    EXPECT_EQ(0, doc.GetPropertyImage("物件の間取図大", value, &cust));
    EXPECT_EQ(CString(), value);
}

TEST_F(PicturePhraseTest, SalesTextsAreTextAndOtherPhrasesAreLeftAlone) {
    CString value = "kept";
    // A phrase that is not one of the picture or sales phrases returns 1 and leaves the value
    // alone, so whatever the caller put there stays.
    EXPECT_EQ(1, doc.GetPropertyImage("物件の名称", value, &cust));
    EXPECT_EQ(CString("kept"), value);
    // The size must be 大, 中 or 小. A known beginning with another ending is not taken for a
    // picture.
    EXPECT_EQ(1, doc.GetPropertyImage("物件の間取図特大", value, &cust));
    EXPECT_EQ(CString("kept"), value);

    // The text comes back unescaped with result 1; the engine converts it for its kind of
    // document.
    EXPECT_EQ(1, doc.GetPropertyImage("物件のセールスポイント", value, &cust));
    EXPECT_EQ(CString("南向き{角部屋}<b>&"), value);
    EXPECT_EQ(1, doc.GetPropertyImage("物件のキャッチ", value, &cust));
    EXPECT_EQ(CString("駅徒歩３分"), value);
}

TEST_F(PicturePhraseTest, NoTenancyOrNoBuildingGivesNoPicture) {
    // Without a store no building can be found, which must not fail but give an empty text.
    TestSupport::FakeAgency().m_pStore = nullptr;
    for (const char* phrase : {"物件の地図大", "物件の外観写真中"}) {
        CString value;
        EXPECT_EQ(1, doc.GetPropertyImage(phrase, value, &cust)) << phrase;
        EXPECT_EQ(CString(), value) << phrase;
    }
    // The store is back, so the missing customer is the only reason for the empty results that
    // follow.
    TestSupport::FakeAgency().m_pStore = &store;
    for (const char* phrase :
         {"物件の地図大", "物件の間取図大", "物件の写真１大", "物件のセールスポイント"}) {
        CString value;
        EXPECT_EQ(1, doc.GetPropertyImage(phrase, value, nullptr)) << phrase;
        EXPECT_EQ(CString(), value) << phrase;
    }
    // A missing file on the tenancy: the document is still made, without the picture.
    cust.m_res.m_strFloorPlanFile = ProgramPath(m_osDir + "/gone.png");
    CString value;
    // The result is 0 here and not 1: the tenant has a file name, so the phrase is treated as a
    // picture, and only its markup is empty.
    EXPECT_EQ(0, doc.GetPropertyImage("物件の間取図大", value, &cust));
    EXPECT_EQ(CString(), value);
}

// ---------------------------------------------------------------------------------------
// Through the engines

// Answers the 物件 phrases as the room provider does: the pictures and sales texts from
// GetPropertyImage, one plain name of its own.
class PictureSource : public CPlaceholderSource {
public:
    // Passes on the result of GetPropertyImage unchanged, because the engine decides by it whether
    // to escape the value.
    int GetPropertyValue(CReplaceDoc& doc, const CString& n, CString& v, CCust* pCust) override {
        if (n == "物件の名称") {
            v = "青葉荘1";
            return 1;
        }
        return doc.GetPropertyImage(n, v, pCust);
    }
};

TEST_F(PicturePhraseTest, EnginesPutPicturesInAsMarkupAndConvertOnlyText) {
    PictureSource source;
    doc.SetPlaceholderSource(&source);

    // RTF: the shape and field stand as they are; the sales text is escaped.
    doc.m_nOutputKind = CReplaceDoc::kRtf;
    // The phrases are escaped as in a real RTF template, where the engine has to find them in that
    // form.
    CString rtf = CString("{\\rtf1 ") +
                  EscapeRtfText("物件の名称 物件の間取図大 物件のセールスポイント") + "}";
    doc.FillPlaceholders(rtf, building, &cust);
    const std::string r = rtf.str();
    EXPECT_NE(std::string::npos, r.find("{\\shp\n{\\*\\shpinst\\shpleft\\shptop37")) << r;
    EXPECT_NE(std::string::npos, r.find("INCLUDEPICTURE \"" + Uri("plan.png") + "\" \\\\d}"));
    // The sales text's braces are escaped; its markup characters are only text in RTF.
    EXPECT_NE(std::string::npos, r.find("\\{\\'8a\\'70")) << r;

    // Word, widened by the definition: the picture is a run of its own between the two
    // halves of the text, and only the text is widened.
    doc.m_nFullWidth = 1;
    doc.m_nOutputKind = CReplaceDoc::kDocx;
    doc.m_nShapeZ = 251658240;
    const std::string body =
        "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:rPr><w:b/></w:rPr><w:t>" +
        U8("前 物件の間取図大 物件のセールスポイント") + "</w:t></w:r></w:p></w:body></w:document>";
    CString xml(body);
    doc.FillPlaceholders(xml, building, &cust);
    const std::string x = xml.str();
    EXPECT_TRUE(CheckXmlWellFormed(x).IsEmpty()) << x;
    // The blank after 前 stays narrow: widening applies to the values put in, not to the template's
    // own text. The picture's run repeats the bold property of the run it splits.
    const std::string expected = "<w:r><w:rPr><w:b/></w:rPr><w:t>" + U8("前 ") +
                                 "</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:drawing><wp:anchor ";
    EXPECT_NE(std::string::npos, x.find(expected)) << x;
    // The shape counter belongs to the document object and is not reset by a change of output
    // kind.
    EXPECT_NE(std::string::npos, x.find("<wp:docPr id=\"1029\"")) << "counted after the RTF one";

    // The same picture twice: the second is a shape of its own, one layer up.
    CString twice(body.substr(0, body.find("</w:body>")) + "<w:p><w:r><w:t>" +
                  U8("物件の間取図大") + "</w:t></w:r></w:p></w:body></w:document>");
    // The same body with one more paragraph holding the phrase, so one pass meets the picture
    // twice.
    doc.FillPlaceholders(twice, building, &cust);
    const std::string t = twice.str();
    EXPECT_TRUE(CheckXmlWellFormed(t).IsEmpty()) << t;
    EXPECT_EQ(2u, Count(t, "<w:drawing>"));
    // Both ids of a picture must carry its number, and no number may come twice in a document, or
    // Word may report it as damaged.
    for (const char* id : {"1030", "1031"}) {
        EXPECT_EQ(1u, Count(t, std::string("<wp:docPr id=\"") + id + "\" name=\"Picture " + id))
            << id << "\n"
            << t;
        EXPECT_EQ(1u, Count(t, std::string("<pic:cNvPr id=\"") + id + "\"")) << id;
    }
    // The picture of the pass before took 251658240, so these two follow in steps of 2048.
    EXPECT_EQ(1u, Count(t, "relativeHeight=\"251660288\""));
    EXPECT_EQ(1u, Count(t, "relativeHeight=\"251662336\""));
    // The braces, angle brackets and ampersand have become full-width characters, which need no
    // escaping in XML. The blank before them comes from the template and is kept by xml:space.
    EXPECT_NE(std::string::npos,
              x.find("</w:drawing></w:r><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\"> " +
                     U8("南向き｛角部屋｝＜ｂ＞＆") + "</w:t></w:r></w:p>"))
        << x;
}

} // namespace
