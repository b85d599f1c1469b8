// Templates and documents checked against a real word processor: LibreOffice saves a
// template from a hand-written FODT, the generator fills it, and LibreOffice (and, for Word
// documents, python-docx and xmllint) reads the document back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "documents/PlaceholderSource.h"
#include "documents/ReplaceDoc.h"
#include "documents/RtfNormalise.h"
#include "documents/RtfText.h"
#include "documents/TableItem.h"
#include "documents/WholeFile.h"
#include "platform/core/Codepage.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using namespace TestSupport::Office;

// Installed as the pause hook by SetUp. It ignores the length it is given and returns at once, so
// a pause that goes through the hook costs a test no time.
void NoPause(DWORD) {}

// Templates and expectations are both spelled with the program's own escaping, so a search in the
// markup compares like with like.
CString Esc(const char* text) {
    return EscapeRtfText(text);
}

// The program works on CP932 text, while the FODT sources and the text read back are UTF-8. A
// Japanese literal has to pass through here before it is written to or sought in such a file.
std::string U8(const char* cp932) {
    return CStringToUtf8(CString(cp932));
}

// Answers property, tenant and bill names from one map, so a test sets a value without caring
// which of the three calls the generator makes for it.
class MapSource : public CPlaceholderSource {
public:
    // Keys and values hold the bytes of a CString, not UTF-8. Entries are therefore set through
    // CString(...).str(), which matches the n.str() used for the lookup.
    std::map<std::string, std::string> values;
    // Returns 1 and fills v when the name is known. For an unknown name it returns 0 and leaves v
    // as it was.
    int Answer(const CString& n, CString& v) {
        auto it = values.find(n.str());
        if (it == values.end())
            return 0;
        v = CString(it->second);
        return 1;
    }
    int GetPropertyValue(CReplaceDoc&, const CString& n, CString& v, CCust*) override {
        return Answer(n, v);
    }
    int GetTenantValue(CReplaceDoc&, const CString& n, CString& v, CCust*) override {
        return Answer(n, v);
    }
    int GetBillValue(CReplaceDoc&, const CString& n, CString& v, CCust*) override {
        return Answer(n, v);
    }
    // A statement table of Japanese cells, its heading row in the Gothic face, drawn as the
    // statement providers draw theirs.
    int GetDetailTable(CReplaceDoc& doc, const CString& n, CString& v, CCust*) override {
        // The result is 0 for a foreign name and also after a table has been drawn, so it cannot
        // tell the two apart. A drawn table shows in v, which Render is given to fill.
        if (n != "明細表の賃料のタイプ１")
            return 0;
        static const char* const kCells[2][2] = {{"費目", "金額"}, {"賃料", "85,000円"}};
        CTableItem& t = doc.m_tableItem;
        // The table item belongs to the document, and a test may generate several times with one
        // document. Resetting it first keeps the cells of the last table out of this one.
        t.Reset(doc.m_nOutputKind);
        t.Create(2, 2);
        t.SetFont(static_cast<short>(doc.m_nDefaultFont));
        // These are positions of right edges, not widths: 2400 and 4800 give two columns of 2400.
        t.SetColumnRight(0, 2400);
        t.SetColumnRight(1, 4800);
        for (short r = 0; r < 2; ++r)
            for (short c = 0; c < 2; ++c) {
                // SetText and SetFont take no cell position, so the current row and column must be
                // set before either is called.
                t.SetCurRow(r);
                t.SetCurCol(c);
                t.SetText(kCells[r][c]);
                // Row 0 takes the Gothic number and the other row keeps the default one, so a
                // single table brings both faces into the document.
                if (r == 0)
                    t.SetFont(static_cast<short>(doc.m_nGothicFont));
            }
        t.Render(v, doc.m_nOutputKind);
        return 0;
    }
};

// Points the shared agency at two fresh folders, one for templates and one for documents, and
// fills the source with the values that the tests look for in the finished text.
class LibreOfficeRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveCommand("soffice"))
            GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
        // The hook and both folders outlive this test, so their old values are kept here before
        // they are replaced and go back in TearDown.
        m_oldHook = SetDocumentPauseHook(NoPause);
        m_savedTemplate = TestSupport::Agency().m_strTemplateDir;
        m_savedDoc = TestSupport::Agency().m_strDocDir;
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        TestSupport::Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        TestSupport::Agency().m_strDocDir = Utf8ToCString(m_osDoc);
        doc.SetPlaceholderSource(&source);
        // The document made is read back here, not opened on a desktop.
        doc.SetShell(&shell);
        // The braces are group marks in RTF. They come back in the text only if the generator
        // escapes the value while inserting it.
        source.values[CString("物件の名称").str()] = CString("青葉荘{北棟}").str();
        source.values[CString("賃借人の氏名").str()] = CString("山田　太郎").str();
        source.values[CString("物件の更新時の火災保険").str()] = "15000";
        source.values[CString("請求の年月").str()] = CString("令和7年6月").str();
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when SetUp has skipped the test. Nothing was saved in that
        // case, and going on would put a null hook and empty folder names in place of the real
        // ones.
        if (!HaveCommand("soffice"))
            return;
        SetDocumentPauseHook(m_oldHook);
        TestSupport::Agency().m_strTemplateDir = m_savedTemplate;
        TestSupport::Agency().m_strDocDir = m_savedDoc;
    }
    // Generates m_strTemplate and reads the document back through LibreOffice.
    std::string GenerateAndRead(const char* pszKind) {
        doc.m_strTemplate = "t.rtf";
        // The checks are EXPECT and not ASSERT because a fatal assertion returns without a value,
        // which a function returning a string does not allow. After a failure the reading still
        // goes on.
        EXPECT_TRUE(doc.GenerateRtf(nullptr, nullptr, 0));
        TestSupport::SaveArtifact(m_osDoc + "/t.rtf", pszKind);
        // The filter option fixes the encoding of the text file to UTF-8, so results of U8 can be
        // sought in it byte for byte.
        EXPECT_TRUE(ConvertWithLibreOffice(m_osDoc, "t.rtf", "txt:Text (encoded):UTF8"));
        return TestSupport::ReadFileBytes(m_osDoc + "/t.txt");
    }

    // The table's cells, then the paragraphs that follow it in the template, in this order.
    void ExpectTableThenText(const std::string& text, const std::vector<const char*>& after) {
        // The search for a line starts where the previous one was found, which checks the order. A
        // missing line is reported and leaves p alone, so the lines after it are still checked
        // from the last good place.
        size_t p = 0;
        std::vector<const char*> lines{"費目", "金額", "賃料", "85,000円"};
        lines.insert(lines.end(), after.begin(), after.end());
        for (const char* line : lines) {
            size_t q = text.find(U8(line), p);
            EXPECT_NE(std::string::npos, q) << line << " after the text before it\n" << text;
            if (q != std::string::npos)
                p = q;
        }
    }

    ScriptedDocShell shell;
    CReplaceDoc doc;
    MapSource source;
    DocumentPauseHook m_oldHook = nullptr;
    CString m_savedTemplate, m_savedDoc;
    // The same two folders as the agency holds, kept as UTF-8 strings for the file and command
    // helpers, which take no CString.
    std::string m_osTemplate, m_osDoc;
};

TEST_F(LibreOfficeRoundTripTest, TemplateSavedByLibreOfficeIsFilled) {
    // The tenant's name is typed in two runs (the second bold), so LibreOffice writes it
    // split; all Japanese comes out as \u characters.
    std::string fodt = U8(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold" style:font-weight-asian="bold"/></style:style>
</office:automatic-styles>
<office:body><office:text>
<text:p>物件の名称</text:p>
<text:p>賃借人の<text:span text:style-name="T1">氏名</text:span>様</text:p>
<text:p>Room <text:span text:style-name="T1">ABC</text:span> 123 {x}</text:p>
<text:p>保険料 物件の更新時の火災保険 円</text:p>
<text:p>請求の年月分</text:p>
<text:p>見出しの語句</text:p>
</office:text></office:body></office:document>
)");
    TestSupport::WriteFileBytes(m_osTemplate + "/t.fodt", fodt);
    ASSERT_TRUE(ConvertWithLibreOffice(m_osTemplate, "t.fodt", "rtf"));
    std::string saved = TestSupport::ReadFileBytes(m_osTemplate + "/t.rtf");
    ASSERT_NE(std::string::npos, saved.find("\\u29289")) << "LibreOffice wrote 物 otherwise";

    // Rewrites the template in place. Afterwards a name must stand as one unbroken escaped run,
    // even the tenant's, which was saved in two pieces with formatting between them.
    NormaliseTemplate(TestSupport::Agency().m_strTemplateDir + "\\t.rtf", FALSE);
    std::string normalised = TestSupport::ReadFileBytes(m_osTemplate + "/t.rtf");
    for (const char* name : {"物件の名称", "賃借人の氏名", "物件の更新時の火災保険", "請求の年月"})
        EXPECT_NE(std::string::npos, normalised.find(CString(EscapeRtfText(name)).str())) << name;

    std::string text = GenerateAndRead("libreoffice-template");
    for (const char* line : {"青葉荘{北棟}", "山田　太郎様", "Room ABC 123 {x}", "保険料 15000 円",
                             "令和7年6月分", "見出しの語句"})
        EXPECT_NE(std::string::npos, text.find(U8(line))) << line << "\n" << text;
    EXPECT_EQ(std::string::npos, text.find(U8("物件の名称")));
}

TEST_F(LibreOfficeRoundTripTest, HandWrittenTemplateShowsEveryValue) {
    // This value brings a line break and a backslash. The two halves are sought separately below,
    // since the break may fall between them, and the backslash must come back as one plain
    // character.
    source.values[CString("賃借人の氏名").str()] = CString("山田\r\n⊃花子\\様").str();
    // The block between the two marks holds a name that the source can answer. Had the block
    // stayed, its value 令和7年6月 would appear in the text, which is what the check further down
    // rules out.
    CString strSub = Esc("雛形開始") + "\\par " + Esc("請求の年月") + Esc("雛形終了");
    CString rtf =
        CString("{\\rtf1\\ansi\\ansicpg932\\deff0\r\n{\\fonttbl{\\f0\\fnil\\fcharset128 ") +
        Esc("ＭＳ 明朝") + ";}}\r\n{\\colortbl;\\red255\\green0\\blue0;}\r\n" + "\\pard\\f0 " +
        Esc("物件の名称") + "\\par\r\n" + Esc("賃借人の氏名") + "\\par\r\n" + strSub + "\\par\r\n" +
        Esc("物件の更新時の火災保険") + "}\r\n";
    TestSupport::WriteFileBytes(m_osTemplate + "/t.rtf", rtf.str());
    std::string text = GenerateAndRead("handwritten-template");
    for (const char* line : {"青葉荘{北棟}", "山田", "花子\\様", "15000"})
        EXPECT_NE(std::string::npos, text.find(U8(line))) << line << "\n" << text;
    EXPECT_EQ(std::string::npos, text.find(U8("令和7年6月"))) << "the block is cut out";
    EXPECT_EQ(0, doc.m_nMinchoFont);
    // 255 is pure red, as a COLORREF keeps red in its lowest byte. The colour table opens with an
    // empty entry, which counts as 0, so red is entry 1.
    EXPECT_EQ(1, doc.FindColorIndex(255));
}

TEST_F(LibreOfficeRoundTripTest, TableInTemplateSavedByLibreOfficeHasJapaneseCells) {
    // LibreOffice names no Japanese face and no code page: the cells' bytes are only read
    // as CP932 through a font of the Japanese character set.
    std::string fodt = U8(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:body><office:text>
<text:p>賃料明細</text:p>
<text:p>明細表の賃料のタイプ１</text:p>
<text:p>令和7年6月16日</text:p>
<text:p>署名欄</text:p>
</office:text></office:body></office:document>
)");
    TestSupport::WriteFileBytes(m_osTemplate + "/t.fodt", fodt);
    ASSERT_TRUE(ConvertWithLibreOffice(m_osTemplate, "t.fodt", "rtf"));
    std::string saved = TestSupport::ReadFileBytes(m_osTemplate + "/t.rtf");
    // If LibreOffice named the Mincho face itself, the font checks at the end would pass without
    // the generator having added anything.
    ASSERT_EQ(std::string::npos, saved.find(CString(Esc("ＭＳ 明朝")).str()));
    NormaliseTemplate(TestSupport::Agency().m_strTemplateDir + "\\t.rtf", FALSE);

    std::string text = GenerateAndRead("libreoffice-template-table");
    ExpectTableThenText(text, {"令和7年6月16日", "署名欄"});
    std::string rtf = TestSupport::ReadFileBytes(m_osDoc + "/t.rtf");
    // A -1 here would mean that a cell was drawn with a font number that had not been set.
    EXPECT_EQ(std::string::npos, rtf.find("\\f-1")) << rtf;
    // The numbers are read after generation because the document holds them only once it has dealt
    // with this template's font table.
    const std::pair<const char*, int> faces[] = {{"ＭＳ 明朝", doc.m_nMinchoFont},
                                                 {"ＭＳ ゴシック", doc.m_nGothicFont}};
    for (const auto& [face, nFont] : faces) {
        EXPECT_EQ(nFont, FindRtfFontIndex(CString(rtf), face)) << face;
        // The lookup above could accept an entry with another character set. This one asks for the
        // literal entry with charset 128, the Japanese one, without which the CP932 bytes of the
        // cells would be misread.
        EXPECT_NE(std::string::npos, rtf.find("{\\f" + std::to_string(nFont) +
                                              "\\fnil\\fcharset128 " + CString(Esc(face)).str()))
            << face;
    }
}

TEST_F(LibreOfficeRoundTripTest, TextAfterATableStaysInHandWrittenTemplates) {
    const CString strName = Esc("明細表の賃料のタイプ１");
    struct Case {
        // The first template has a Japanese face and text in paragraphs of its own. The second has
        // no font table, and its text follows the table's name within the same paragraph, so
        // cutting the whole paragraph would lose it.
        const char* what;
        CString rtf;
        std::vector<const char*> after;
    } cases[] = {
        {"with the Mincho face",
         CString("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 ") +
             Esc("ＭＳ 明朝") + ";}}\r\n\\pard\\f0 " + Esc("賃料明細") + "\\par\r\n\\pard " +
             strName + "\\par\r\n" + Esc("令和7年6月16日") + "\\par\r\n" + Esc("署名欄") +
             "\\par }",
         {"令和7年6月16日", "署名欄"}},
        {"without a font table",
         CString("{\\rtf1\\ansi\\deff0\r\n\\pard Statement\\par\r\n\\pard ") + strName +
             "Below the table\\par\r\nSigned\\par }",
         {"Below the table", "Signed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases use the same file name, so the second template and its document replace the
        // first.
        TestSupport::WriteFileBytes(m_osTemplate + "/t.rtf", c.rtf.str());
        std::string text = GenerateAndRead("handwritten-template-table");
        ExpectTableThenText(text, c.after);
    }
}

TEST_F(LibreOfficeRoundTripTest, WordTemplateSavedByLibreOfficeIsReadWholeByEveryReader) {
    int code = 0;
    RunCommand("/usr/bin/python3 -c 'import docx' && command -v xmllint", &code);
    if (code != 0)
        GTEST_SKIP() << "python-docx or xmllint is not installed (python3-docx, libxml2-utils)";
    // The tenant's name is typed in two runs, the first bold, so Word's markup splits it;
    // the table's name stands alone in its paragraph, and text follows the table.
    std::string fodt = U8(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold" style:font-weight-asian="bold"/></style:style>
</office:automatic-styles>
<office:body><office:text>
<text:p><text:span text:style-name="T1">賃借人の</text:span>氏名様</text:p>
<text:p>明細表の賃料のタイプ１</text:p>
<text:p>署名欄</text:p>
</office:text></office:body></office:document>
)");
    TestSupport::WriteFileBytes(m_osTemplate + "/t.fodt", fodt);
    ASSERT_TRUE(ConvertWithLibreOffice(m_osTemplate, "t.fodt", "docx"));
    std::string saved =
        RunCommand("unzip -p '" + m_osTemplate + "/t.docx' word/document.xml", &code);
    ASSERT_EQ(0, code) << saved;
    // The run has to end right after 賃借人の. Otherwise the tenant's name would lie whole in one run,
    // and filling a split name would go untested.
    ASSERT_NE(std::string::npos, saved.find(U8("賃借人の</w:t>"))) << "the name is not split\n"
                                                                   << saved;

    doc.m_strTemplate = "t.docx";
    // Goes through Generate, where the RTF tests call GenerateRtf. It is an ASSERT because the
    // later steps all need the finished file.
    ASSERT_TRUE(doc.Generate(nullptr, nullptr, 0));
    const std::string out = m_osDoc + "/t.docx";
    TestSupport::SaveArtifact(out, "libreoffice-word-template");

    // python-docx walks the body in order: paragraphs, and each table cell by cell.
    const std::string byPython = DocxBodyText(out);
    EXPECT_TRUE(ConvertWithLibreOffice(m_osDoc, "t.docx", "txt:Text (encoded):UTF8"));
    const std::pair<const char*, std::string> readings[] = {
        {"python-docx", byPython}, {"LibreOffice", TestSupport::ReadFileBytes(m_osDoc + "/t.txt")}};
    for (const auto& [reader, text] : readings) {
        SCOPED_TRACE(reader);
        EXPECT_NE(std::string::npos, text.find(U8("山田　太郎様"))) << text;
        // Pieces of the names are sought, not whole names: if only one of the two runs were
        // replaced, the full name would be gone while its other half still showed.
        for (const char* name : {"賃借人の", "氏名", "明細表の"})
            EXPECT_EQ(std::string::npos, text.find(U8(name))) << name << "\n" << text;
        ExpectTableThenText(text, {"署名欄"});
    }

    // Lists the package's entries one to a line. The loop below relies on the newline that ends
    // each name.
    std::string names = RunCommand("unzip -Z1 '" + out + "'", &code);
    ASSERT_EQ(0, code) << names;
    EXPECT_NE(std::string::npos, names.find("word/document.xml\n")) << names;
    const std::string folder = TestSupport::MakeTempSubdir("unpacked");
    // The o option overwrites without asking, so unzip cannot stop to wait for an answer.
    ASSERT_EQ(0, std::system(("cd '" + folder + "' && unzip -qo '" + out + "'").c_str()));
    for (size_t p = 0, q; (q = names.find('\n', p)) != std::string::npos; p = q + 1) {
        const std::string name = names.substr(p, q - p);
        EXPECT_EQ(std::string::npos, name.find("..")) << name;
        EXPECT_NE('/', name[0]) << name;
        const size_t dot = name.rfind('.');
        // A name without a dot gets an empty extension and is passed over, since calling substr
        // with npos would throw.
        const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
        if (ext != ".xml" && ext != ".rels")
            continue;
        // With --noout xmllint prints no document, and its exit code tells whether the part is
        // well-formed XML.
        std::string lint = RunCommand("xmllint --noout '" + folder + "/" + name + "'", &code);
        EXPECT_EQ(0, code) << name << ": " << lint;
    }
}

} // namespace
