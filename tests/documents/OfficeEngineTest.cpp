// The Word and Excel engines on templates the tests build themselves, with every output
// checked by the engine's own reading and by real readers: unzip, xmllint, python-docx,
// openpyxl and LibreOffice.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "documents/OfficeXml.h"
#include "documents/PlaceholderSource.h"
#include "documents/ReplaceDoc.h"
#include "documents/WholeFile.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using namespace TestSupport::Office;
using Parts = PackageParts;

// The fixture installs this as the pause hook for the length of a test. It ignores its argument
// and returns at once, so a pause that goes through the hook costs no time.
void NoPause(DWORD) {}

// The literals of the tests are CP932; the parts of a package are UTF-8.
std::string U8(const char* cp932) {
    // Text expected inside a part has to pass through here before it is searched for. Names and
    // values given to the engine, such as those in Set, stay CP932 and must not be converted.
    return CStringToUtf8(CString(cp932));
}

// Written as raw UTF-8 bytes because CP932 has no en space, so U8 could not produce it. Finding it
// again in an output shows that the template's text was not squeezed through the code page on the
// way.
const char kEnSpace[] = "\xE2\x80\x82";
const char kOutsideCp932[] = "\xF0\xA0\xAE\xB7"; // a kanji CP932 lacks

// Every check of a real reader that does not depend on the kind of the package.
void CheckPackage(const std::string& osPath) {
    // RunCommand stores the exit status here. The command's printed text becomes the failure
    // message, so a broken package shows the complaint of unzip itself.
    int code = 0;
    std::string out = RunCommand("unzip -t '" + osPath + "'", &code);
    EXPECT_EQ(0, code) << out;
    std::string folder = TestSupport::MakeTempSubdir("unpacked");
    // The parts are unpacked because xmllint needs real files, while the engine's own check below
    // reads them from memory. The -o keeps unzip from stopping to ask about files already there. A
    // failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(0, std::system(("cd '" + folder + "' && unzip -qo '" + osPath + "'").c_str()));
    for (const auto& part : ReadPackage(osPath)) {
        const std::string& name = part.first;
        if (name.size() < 4 ||
            (name.substr(name.size() - 4) != ".xml" && name.substr(name.size() - 5) != ".rels"))
            continue;
        // Names ending in .xml or .rels get this far. Binary parts such as printer settings are
        // not markup and would fail a check for well-formed XML. An empty string from the checker
        // means that it found nothing wrong.
        EXPECT_TRUE(CheckXmlWellFormed(part.second).IsEmpty()) << name;
        // xmllint gives a second opinion, independent of the engine's own parser. Where it is not
        // installed the loop goes on with the engine's check alone, so the tests still run on a
        // bare machine.
        if (HaveCommand("xmllint")) {
            out = RunCommand("xmllint --noout '" + folder + "/" + name + "'", &code);
            EXPECT_EQ(0, code) << name << ": " << out;
        }
    }
}

// Tells whether a refused template left anything behind. The entries "." and ".." are in a listing
// even when nothing else is, so they are not counted. A folder that cannot be opened counts as
// empty.
bool FolderIsEmpty(const std::string& osPath) {
    DIR* d = opendir(osPath.c_str());
    if (!d)
        return true;
    int n = 0;
    while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            ++n;
    closedir(d);
    return n == 0;
}

// Stands in for the real source of values. Both kinds of question are answered from one map keyed
// by the bytes of the CP932 name, and the count of questions lets a test show that a name was not
// looked up twice.
class TableSource : public CPlaceholderSource {
public:
    struct Entry {
        CString value;
        // Becomes the return value of the answer. Ordinary values use 1 and table markup uses 0.
        // An entry of kind 0 still hands over its value, while a name not in the map also returns
        // 0 but leaves the caller's string untouched.
        int kind;
    };
    std::map<std::string, Entry> entries;

    std::map<std::string, int> asked;

    int Answer(const CString& n, CString& v) {
        // Counted before the lookup, so names without an entry are counted too. The map starts a
        // new name at zero, which makes the first question 1.
        ++asked[n.str()];
        auto it = entries.find(n.str());
        if (it == entries.end())
            return 0;
        v = it->second.value;
        return it->second.kind;
    }
    int GetPropertyValue(CReplaceDoc&, const CString& n, CString& v, CCust*) override {
        return Answer(n, v);
    }
    int GetDetailTable(CReplaceDoc&, const CString& n, CString& v, CCust*) override {
        return Answer(n, v);
    }
};

// Builds the smallest package these tests treat as a Word document. The order of the parts
// matters: tests take the content types from index 0 and the document from index 2. The body goes
// in exactly as given, so the caller must pass UTF-8 with its markup escaped, or leave it broken
// on purpose.
Parts DocxTemplate(const std::string& body) {
    std::string doc = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                  "<w:document xmlns:w=\"") +
                      kWordNs + "\"><w:body>" + body + "<w:sectPr/></w:body></w:document>";
    return {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"_rels/.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" +
                            std::string(kRelNs) +
                            "/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/document.xml", doc},
    };
}

// The attribute makes the opening tag read "<w:p " with a blank, as in a saved document. Searches
// for a paragraph's start rely on that blank, which also keeps them from stopping at <w:pPr>.
std::string Paragraph(const std::string& runs) {
    return "<w:p w:rsidR=\"00A1\"><w:pPr><w:jc w:val=\"left\"/></w:pPr>" + runs + "</w:p>";
}

// The text is not escaped here. Callers write &lt; themselves, and the test of a bare ampersand
// depends on "A&B" reaching the part unchanged. The preserve attribute keeps blanks at either end
// of the text.
std::string Run1(const std::string& text) {
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

class OfficeEngineTest : public ::testing::Test {
protected:
    // The agency and the message box outlive a single test, so the folders are saved for TearDown
    // and earlier messages are cleared. Each test gets temporary TEMPLATE and DOC folders of its
    // own to name in the agency, which lets a test claim that DOC is empty.
    void SetUp() override {
        m_oldHook = SetDocumentPauseHook(NoPause);
        doc.SetPlaceholderSource(&source);
        doc.SetShell(&shell);
        m_savedTemplate = TestSupport::Agency().m_strTemplateDir;
        m_savedDoc = TestSupport::Agency().m_strDocDir;
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        TestSupport::Agency().m_strTemplateDir = Utf8ToCString(m_osTemplate);
        TestSupport::Agency().m_strDocDir = Utf8ToCString(m_osDoc);
        AfxGetScriptedMessageBox().ClearShown();
    }
    void TearDown() override {
        SetDocumentPauseHook(m_oldHook);
        // The shell is declared after the document, so it is destroyed first. Clearing the pointer
        // here keeps the document from holding the address of a dead object during its own
        // destruction.
        doc.SetShell(nullptr);
        TestSupport::Agency().m_strTemplateDir = m_savedTemplate;
        TestSupport::Agency().m_strDocDir = m_savedDoc;
    }
    // The name goes through CString so that its key has the same bytes as the one Answer looks up.
    // Setting a name again replaces its entry. Pass kind 0 for markup that is to go in as a table.
    void Set(const char* name, const char* value, int kind = 1) {
        source.entries[CString(name).str()] = TableSource::Entry{value, kind};
    }
    // The template is written first because GenerateFile reads it back from the TEMPLATE folder.
    // The output takes the same file name in the DOC folder, which is where the tests look for it.
    BOOL Generate(const char* pszTemplate, const Parts& parts) {
        WritePackage(m_osTemplate + "/" + pszTemplate, parts);
        return GenerateFile(pszTemplate);
    }
    // A template already in the TEMPLATE folder.
    BOOL GenerateFile(const char* pszTemplate) {
        doc.m_strTemplate = pszTemplate;
        // The last five characters choose the engine: "t.docx" goes to Word, and a name with
        // another ending goes to Excel. The comparison is exact, so ".DOCX" would be taken as a
        // workbook.
        doc.m_nOutputKind =
            CString(pszTemplate).Right(5) == ".docx" ? CReplaceDoc::kDocx : CReplaceDoc::kXlsx;
        return doc.m_nOutputKind == CReplaceDoc::kDocx ? doc.GenerateDocx(nullptr, nullptr, 0)
                                                       : doc.GenerateXlsx(nullptr, nullptr, 0);
    }
    // An empty string means that no message was shown, which is how a test checks that a document
    // was made without a note. Clear the box before a second generation in one test, or an older
    // message may be read as the new one.
    CString LastMessage() {
        const auto& shown = AfxGetScriptedMessageBox().GetShown();
        return shown.empty() ? CString() : shown.back().text;
    }

    CReplaceDoc doc;
    TableSource source;
    ScriptedDocShell shell;
    DocumentPauseHook m_oldHook = nullptr;
    CString m_savedTemplate, m_savedDoc;
    std::string m_osTemplate, m_osDoc;
};

// ---------------------------------------------------------------------------------------
// The XML helpers

TEST(OfficeXmlTest, WellFormedCheckTellsBrokenPartsFromGoodOnes) {
    // The first text has both styles of quote, named, hexadecimal and decimal references, and a
    // CDATA section holding a bare "<". The second has a byte order mark in front, a comment
    // inside and a line break after the root. All of it must pass.
    const char* good[] = {
        "<?xml version=\"1.0\"?><a><b x=\"1\" y='2'/>t&amp;&#x41;&#65;<![CDATA[<]]></a>",
        "\xEF\xBB\xBF<a><!-- c --><b></b></a>\r\n",
    };
    for (const char* x : good)
        EXPECT_EQ(CString(), CheckXmlWellFormed(x)) << x;
    // The checker is stricter than XML itself in one case: a DOCTYPE that declares its own entity
    // is legal XML, yet it must be refused here. The others break the standard, for example with
    // two roots, an unquoted attribute, an entity nobody declared, a UTF-8 sequence cut after two
    // of three bytes, or an end in the middle of a tag.
    const char* bad[] = {
        "<a><b></a></b>",
        "<a>",
        "<a></a><b/>",
        "text<a/>",
        "<a x=1/>",
        "<a x=\"<\"/>",
        "<a>A&B</a>",
        "<a>&nbsp;</a>",
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
        "<a>\xE2\x80</a>",
        "",
        "<a><!-- </a>",
        "</a>",
        "<a b=\"1\"",
    };
    for (const char* x : bad)
        EXPECT_NE(CString(), CheckXmlWellFormed(x)) << x;
}

TEST(OfficeXmlTest, ValuesAreEscapedForXml) {
    struct Case {
        const char* value;
        // True asks for text that stands inside a Word w:t element. A line break then has to close
        // that element, add w:br and open a new w:t, since Word does not show a raw newline as a
        // break. With false the break stays a plain newline, and "\r\n" counts as one break, not
        // two.
        bool bWord;
        const char* xml;
    } cases[] = {
        {"A&B不動産", false, "A&amp;B"},
        {"<x> \"q\"", false, "&lt;x&gt; &quot;q&quot;"},
        {"a\r\nb\nc", true,
         "a</w:t><w:br/><w:t xml:space=\"preserve\">b</w:t><w:br/><w:t "
         "xml:space=\"preserve\">c"},
        {"a\r\nb", false, "a\nb"},
        {"a\x01\tb", false, "a\tb"},
    };
    for (const Case& c : cases) {
        std::string xml = XmlTextFromAnsi(c.value, c.bWord);
        // The expected text need only occur in the result, so the first row can leave out the
        // Japanese tail of its value. The whole of that value is compared after the loop. In the
        // last row the control character vanishes, because XML 1.0 cannot hold it, while the tab
        // stays.
        EXPECT_NE(std::string::npos, xml.find(c.xml)) << xml;
    }
    EXPECT_EQ(U8("A&amp;B不動産"), XmlTextFromAnsi("A&B不動産", false));
}

// A spreadsheet number keeps about fifteen significant digits, so fifteen nines pass and sixteen
// digits must stay text. A leading zero would be lost, so "0123" and "00" stay text too, though a
// lone "0" is a number. Signs and decimal points are refused, as the rule accepts digits alone.
TEST(OfficeXmlTest, OnlyNumbersThatKeepEveryDigitBecomeNumbers) {
    struct Case {
        const char* text;
        bool number;
    } cases[] = {
        {"24", true},
        {"0", true},
        {"999999999999999", true},
        {"1234567890123456", false},
        {"0123", false},
        {"00", false},
        {"", false},
        {"24戸", false},
        {"-5", false},
        {"1.5", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.number, IsPlainNumberText(CString(c.text).str())) << c.text;
}

TEST(OfficeXmlTest, ReverseFindBeforeAndPhonetics) {
    CString s = "<w:p a><w:p b>xyz";
    // The two tags start at 0 and 7, and the searched text is five characters long. With the limit
    // 16 the second match ends at 12 and counts. With the limit 11 it would reach past the limit,
    // so the search falls back to 0.
    EXPECT_EQ(7, ReverseFindBefore(s, "<w:p ", 16));
    EXPECT_EQ(0, ReverseFindBefore(s, "<w:p ", 11)); // the second is not wholly before
    // No match also gives 0, not -1, so a caller cannot tell it from a match at the very start of
    // the string.
    EXPECT_EQ(0, ReverseFindBefore(s, "none", 16));

    // The reading marks of the first item go together with their text, or the kana would remain as
    // a stray word. The second item holds an unfinished "<rPh": that fragment is removed, but the
    // closing tags after it must survive.
    CString strings = "<si><t>A</t><rPh sb=\"0\" eb=\"1\"><t>ア</t></rPh>"
                      "<phoneticPr fontId=\"1\"/></si><si><t>B<rPh</t></si>";
    StripXlsxPhonetics(strings);
    EXPECT_EQ(CString("<si><t>A</t></si><si><t>B</t></si>"), strings);
}

TEST(OfficeXmlTest, NamesSplitOverRunsAreJoinedOnlyAcrossRunBoundaries) {
    const std::string name = U8("物件の名称");
    // The first piece is a complete run, but the second lacks its opening <w:r>. Each case
    // supplies that tag itself, along with whatever it wants to place between the two texts.
    const std::string a = "<w:r><w:t>" + U8("物件の") + "</w:t></w:r>";
    const std::string b = "<w:t>" + U8("名称") + "</w:t></w:r>";
    struct Case {
        std::string xml;
        // Joining is right when nothing but run boundaries, run properties or proofing marks lies
        // between the pieces. A new paragraph, a line break or a w:t inside the properties must
        // stop it, and so must 物件の名前, which begins like the name but ends differently.
        bool joined;
    } cases[] = {
        {a + "<w:r>" + b, true},
        {a +
             "<w:proofErr w:type=\"spellStart\"/><w:r w:rsidR=\"00\"><w:rPr><w:b/><w:sz "
             "w:val=\"24\"/></w:rPr>" +
             b,
         true},
        {a + "<w:r><w:rPr/>" + b, true},
        {a + "</w:p><w:p><w:r>" + b, false},
        {a + "<w:r><w:br/>" + b, false},
        {a + "<w:r><w:rPr><w:t>x</w:t></w:rPr>" + b, false},
        {"<w:r><w:t>" + U8("物件") + "</w:t></w:r><w:r><w:t>" + U8("の名") +
             "</w:t></w:r><w:r><w:t>" + U8("称") + "</w:t></w:r>",
         true},
        {"<w:r><w:t>" + U8("物") + "</w:t></w:r><w:r><w:t>" + U8("件の名称") + "</w:t></w:r>",
         true},
        {"<w:r><w:t>" + U8("物件の名") + "</w:t></w:r><w:r><w:t>" + U8("前") + "</w:t></w:r>",
         false},
    };
    for (const Case& c : cases) {
        CString x = CString("<w:p>" + c.xml + "</w:p>");
        EXPECT_EQ(c.joined, JoinSplitWordNames(x, {name})) << c.xml;
        if (c.joined) {
            // The name must fill one text element that is followed directly by the end of the
            // paragraph. This shows that the emptied runs were removed as well, and not left
            // behind without text.
            EXPECT_NE(std::string::npos, x.str().find("<w:t>" + name + "</w:t></w:r></w:p>"))
                << x.str();
            EXPECT_EQ(CString(), CheckXmlWellFormed(x.str())) << x.str();
        } else {
            // When nothing is joined the text must come back byte for byte, since a half-made
            // change would damage a template that was in order.
            EXPECT_EQ(CString("<w:p>" + c.xml + "</w:p>"), x);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Word

TEST_F(OfficeEngineTest, DocxIsFilledEscapedAndKeepsEveryCharacter) {
    Set("物件の名称", "A&B不動産<本店>");
    Set("物件の構造", "鉄骨造\r\n3階建");
    // A table is given as finished WordprocessingML with kind 0. Unlike the two values above it
    // must not be escaped, and it cannot stay inside the run where its name stood, because a w:tbl
    // is not allowed within a paragraph.
    Set("明細表の賃料のタイプ１",
        "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol/></w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>"
        "表のセル</w:t></w:r></w:p></w:tc></w:tr></w:tbl>",
        0);
    std::string body =
        Paragraph(Run1(U8("名称：物件の名称です"))) +
        // Split over two runs by the word processor, with a proofing mark
        // between them: joined into the first run.
        Paragraph(Run1("&lt;" + U8("物件の")) + "<w:proofErr w:type=\"spellStart\"/>" +
                  "<w:r w:rsidR=\"1\"><w:rPr><w:b/></w:rPr><w:t>" + U8("名称") + "&gt;" +
                  "</w:t></w:r>") +
        // Split by a tab, which is content of its own: left as it is.
        Paragraph(Run1(U8("物件の")) + "<w:r><w:tab/><w:t>" + U8("名称") + "</w:t></w:r>") +
        Paragraph(Run1(U8("構造：物件の構造"))) +
        Paragraph(Run1(U8("家賃表　明細表の賃料のタイプ１　以上"))) +
        Paragraph(Run1(U8("空白") + kEnSpace + U8("∂") + kOutsideCp932));
    ASSERT_TRUE(Generate("t.docx", DocxTemplate(body)));
    // A finished document is opened through the shell exactly once. The path it receives is the
    // agency's folder, a backslash and the template's name, not the slash form used below to read
    // the file.
    ASSERT_EQ(1u, shell.calls.size());
    EXPECT_EQ("open", shell.calls[0].what);
    EXPECT_EQ((TestSupport::Agency().m_strDocDir + "\\t.docx").str(), shell.calls[0].path);

    const std::string out = m_osDoc + "/t.docx";
    TestSupport::SaveArtifact(out, "filled");
    auto parts = ReadPackage(out);
    ASSERT_EQ(3u, parts.size());
    const std::string& xml = parts["word/document.xml"];
    EXPECT_NE(std::string::npos, xml.find(U8("名称：A&amp;B不動産&lt;本店&gt;です")));
    // The name was split between two runs, with "&gt;" at the end of the second. The joined text
    // holds the value and that trailing sign, and its run is the last in the paragraph.
    EXPECT_NE(std::string::npos,
              xml.find("&lt;" + U8("A&amp;B不動産&lt;本店&gt;") + "&gt;</w:t></w:r></w:p>"));
    // The bold belonged to the second run, which disappeared in the join. The joined name
    // therefore takes the formatting of the first run.
    EXPECT_EQ(std::string::npos, xml.find("<w:b/>"));
    EXPECT_NE(std::string::npos, xml.find(U8("物件の</w:t></w:r><w:r><w:tab/><w:t>名称")));
    EXPECT_NE(std::string::npos,
              xml.find(U8("鉄骨造</w:t><w:br/><w:t xml:space=\"preserve\">3階建")));
    // The table stands in front of the paragraph, which keeps its caption.
    size_t table = xml.find("<w:tbl>");
    // The name of the table stood between two full-width blanks. It is replaced by nothing, so
    // both blanks now stand side by side in the caption.
    size_t caption = xml.find(U8("家賃表　　以上"));
    ASSERT_NE(std::string::npos, table);
    ASSERT_NE(std::string::npos, caption);
    EXPECT_LT(table, caption);
    // "</w:tbl>" is eight characters long, so the right side is the first position after the
    // table. The paragraph around the caption must begin exactly there, with nothing in between.
    EXPECT_EQ(xml.rfind("<w:p ", caption), xml.find("</w:tbl>") + 8);
    EXPECT_NE(std::string::npos, xml.find(U8("空白") + kEnSpace + U8("∂") + kOutsideCp932));
    EXPECT_EQ(parts["[Content_Types].xml"], DocxTemplate("")[0].second);

    CheckPackage(out);
    if (HavePythonModule("docx")) {
        // python-docx lists the paragraphs of the body apart from those in table cells, so the
        // script prints the cell separately. It gives w:br as a newline and w:tab as a tab, which
        // is why the expected lines contain both.
        std::string text = RunPython("import docx\n"
                                     "d = docx.Document('" +
                                     out +
                                     "')\n"
                                     "for p in d.paragraphs: print(p.text)\n"
                                     "for t in d.tables: print(t.cell(0, 0).text)\n");
        for (const char* line : {"名称：A&B不動産<本店>です", "<A&B不動産<本店>>", "物件の\t名称",
                                 "構造：鉄骨造\n3階建", "家賃表　　以上", "表のセル"})
            EXPECT_NE(std::string::npos, text.find(U8(line))) << text;
        EXPECT_NE(std::string::npos, text.find(kEnSpace + U8("∂") + kOutsideCp932));
    }
    if (HaveCommand("soffice")) {
        // LibreOffice converts the output to plain text, which proves that a full word processor
        // can open it and not just a library that reads the XML.
        std::string text = LibreOfficeReading(m_osDoc, "t.docx", "txt:Text (encoded):UTF8", "txt");
        for (const char* line :
             {"名称：A&B不動産<本店>です", "3階建", "表のセル", "家賃表　　以上"})
            EXPECT_NE(std::string::npos, text.find(U8(line))) << text;
        EXPECT_NE(std::string::npos, text.find(kOutsideCp932)) << text;
    }
}

TEST_F(OfficeEngineTest, DocxReplacePairsIgnoredNamesAndAttributes) {
    CMyReplace* pReplace = new CMyReplace;
    pReplace->m_strSearch = "御中";
    pReplace->m_strReplace = "様&殿";
    doc.m_script.m_arrReplaces.Add(pReplace);
    // The source has the value 999 for this name, yet the name must still stand in the output.
    // Being on the ignore list wins over having a value.
    doc.m_script.m_arrIgnore.Add("物件の郵便番号");
    Set("物件の名称", "\"東\"荘\r\n二号");
    Set("物件の郵便番号", "999");
    // The second name stands in an attribute, not in text, so its quotation marks must become
    // &quot; or they would end the attribute early. The first paragraph mixes an ignored name with
    // a replace pair, whose new text is escaped like any other value.
    std::string body = "<w:p><w:r><w:t>" + U8("物件の郵便番号 御中") + "</w:t></w:r></w:p>" +
                       "<w:sdt><w:sdtPr><w:alias w:val=\"" + U8("物件の名称") +
                       "\"/></w:sdtPr></w:sdt>";
    ASSERT_TRUE(Generate("r.docx", DocxTemplate(body)));
    const std::string xml = ReadPackage(m_osDoc + "/r.docx")["word/document.xml"];
    EXPECT_NE(std::string::npos, xml.find(U8("物件の郵便番号 様&amp;殿")));
    // In an attribute a line break cannot be a break of the word processor.
    EXPECT_NE(std::string::npos, xml.find(U8("w:val=\"&quot;東&quot;荘\n二号\"")));
    CheckPackage(m_osDoc + "/r.docx");
}

TEST_F(OfficeEngineTest, HostileTemplatesAreRefusedAndTheDocFolderStaysEmpty) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* message;
    };
    // A good document part, stored further down under the wrong name. That package is refused for
    // the missing word/document.xml and not for bad markup.
    const std::string ok = DocxTemplate(Paragraph(Run1("x")))[2].second;
    std::vector<Case> cases = {
        {"bomb.docx",
         [&](const std::string& p) {
             Parts parts = DocxTemplate(Paragraph(Run1("x")));
             // One byte more than 64 MiB, in a part that has nothing to do with the text. The size
             // must be refused even for parts in which the engine fills nothing.
             parts.push_back({"word/media/zeros.bin", std::string((64u << 20) + 1, '\0')});
             WritePackage(p, parts);
         },
         "が大きすぎます"},
        {"many.docx",
         [&](const std::string& p) {
             Parts parts = DocxTemplate(Paragraph(Run1("x")));
             // More entries than the 65,535 that the ordinary 16-bit count of a ZIP directory can
             // express, so the number alone has to be enough for a refusal.
             for (int i = 0; i < 70000; ++i)
                 parts.push_back({"p/" + std::to_string(i), "x"});
             WritePackage(p, parts);
         },
         "部品の数が多すぎます"},
        {"broken.docx",
         [&](const std::string& p) {
             // The extra <w:p> is still open when </w:body> arrives. This is why the message names
             // w:body as the tag that does not match, although the paragraph is the one left
             // unclosed.
             WritePackage(p, DocxTemplate(Paragraph(Run1(U8("物件の名称"))) + "<w:p>"));
         },
         "word/document.xml: 終わりのタグ w:body が開始のタグと合いません"},
        {"amp.docx",
         [&](const std::string& p) { WritePackage(p, DocxTemplate(Paragraph(Run1("A&B")))); },
         "word/document.xml: 要素 w:t の中に正しくない「&」があります"},
        {"nobody.docx",
         [&](const std::string& p) {
             WritePackage(p, {{"word/other.xml", ok}});
         },
         "DOCXファイルには'word/document.xml'は存在しません"},
        {"notzip.docx",
         [&](const std::string& p) { TestSupport::WriteFileBytes(p, "PK\x03\x04 broken"); },
         "が開けません"},
        {"missing.docx", [](const std::string&) {}, "が開けません"},
    };
    Set("物件の名称", "X");
    for (const Case& c : cases) {
        // The cases share one message box, so it is emptied first. Otherwise the message of the
        // case before could satisfy the check.
        AfxGetScriptedMessageBox().ClearShown();
        c.make(m_osTemplate + "/" + c.name);
        doc.m_strTemplate = c.name;
        doc.m_nOutputKind = CReplaceDoc::kDocx;
        EXPECT_FALSE(doc.GenerateDocx(nullptr, nullptr, 0)) << c.name;
        EXPECT_NE(-1, LastMessage().Find(c.message)) << c.name << ": " << LastMessage();
        EXPECT_TRUE(FolderIsEmpty(m_osDoc)) << c.name;
        // A refusal must also forget the parts already read. The same document object takes the
        // next template, and leftover parts would mix with it.
        EXPECT_EQ(0, doc.m_arrPartNames.GetSize());
        unlink((m_osTemplate + "/" + c.name).c_str());
    }
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(OfficeEngineTest, TableMarkupThatBreaksTheDocumentIsNotWritten) {
    // The template is sound, but the value opens a table and does not close it. Only the filled
    // document is broken, so the engine must check the result again before writing it.
    Set("明細表の賃料のタイプ１", "<w:tbl>", 0);
    EXPECT_FALSE(Generate("t.docx", DocxTemplate(Paragraph(Run1(U8("明細表の賃料のタイプ１"))))));
    EXPECT_NE(-1, LastMessage().Find("書類は作成していません"));
    EXPECT_TRUE(FolderIsEmpty(m_osDoc));
}

// ---------------------------------------------------------------------------------------
// Excel

Parts XlsxTemplate(const std::string& strings, const std::string& sheet1,
                   const std::string& sheet11) {
    // The parts come in a fixed order that other tests index: 4 is sheet1, 5 is sheet11 and 6 is
    // the shared strings. The second tab is stored as sheet11.xml on purpose, since the engine
    // goes by the number in the part's name. The printer settings hold zero bytes and markup
    // signs, so their length is given outright and damage to binary data would show.
    const std::string ct = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    Parts parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Default Extension=\"bin\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.spreadsheetml.printerSettings\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
             ct +
             "sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" +
             ct +
             "worksheet+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet11.xml\" ContentType=\"" +
             ct +
             "worksheet+xml\"/>"
             "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" +
             ct + "sharedStrings+xml\"/></Types>"},
        {"_rels/.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" +
                            std::string(kRelNs) +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"") + kSheetNs +
             "\" xmlns:r=\"" + kRelNs +
             "\"><sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>"
             "<sheet name=\"K\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
             std::string(kRelNs) +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId2\" Type=\"" +
             kRelNs +
             "/worksheet\" Target=\"worksheets/sheet11.xml\"/>"
             "<Relationship Id=\"rId3\" Type=\"" +
             kRelNs + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + kSheetNs +
             "\"><sheetData>" + sheet1 + "</sheetData></worksheet>"},
        {"xl/worksheets/sheet11.xml",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + kSheetNs +
             "\"><sheetData>" + sheet11 + "</sheetData></worksheet>"},
        {"xl/sharedStrings.xml",
         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"") + kSheetNs + "\">" +
             strings + "</sst>"},
        {"xl/printerSettings/printerSettings1.bin", std::string("\x00\x01\xFF<&\x00zz", 8)},
    };
    return parts;
}

// With t="s" the number in v is not a value but the zero-based position of an item in the shared
// strings. The style attribute is there so that tests can see it survive when the cell turns into
// a number.
std::string Cell(const char* ref, int nString) {
    return std::string("<c r=\"") + ref + "\" s=\"0\" t=\"s\"><v>" + std::to_string(nString) +
           "</v></c>";
}

TEST_F(OfficeEngineTest, XlsxFillsSharedStringsAndMakesNumbersOfDigits) {
    Set("物件の名称", "A&B不動産");
    Set("物件の面積", "24戸");
    Set("物件の管理番号", "24");
    Set("物件の郵便番号", "0123456");
    Set("物件の部屋番号", "1234567890123456");
    // Blanks and the tab around a value are trimmed in a workbook, so the cell must read just
    // マンション, although its text element asks for spaces to be kept.
    Set("物件の種類", "  マンション \t");
    std::string strings = "<si><t>" + U8("物件の名称") + "</t><rPh sb=\"0\" eb=\"2\"><t>" +
                          U8("ブッケン") + "</t></rPh><phoneticPr fontId=\"1\"/></si>" +      // 0
                          "<si><t>" + U8("物件の面積") + "</t></si>" +                        // 1
                          "<si><t>" + U8("物件の管理番号") + "</t></si>" +                    // 2
                          "<si><t>" + U8("物件の郵便番号") + "</t></si>" +                    // 3
                          "<si><t>" + U8("物件の部屋番号") + "</t></si>" +                    // 4
                          "<si><t xml:space=\"preserve\">" + U8("物件の種類") + "</t></si>" + // 5
                          "<si><t>" + U8("記号") + kOutsideCp932 + kEnSpace + "</t></si>" +   // 6
                          "<si><r><t>1</t></r><r><t>2</t></r></si>";                          // 7
    // C1 and A2 share item 2 and must both become the number 24. B2 carries an old result, 99,
    // which has to go. C2 holds a plain 7 that equals the position of an item but is not a
    // reference, so it must not be touched.
    std::string sheet1 = "<row r=\"1\">" + Cell("A1", 0) + Cell("B1", 1) + Cell("C1", 2) +
                         Cell("D1", 3) + Cell("E1", 4) + Cell("F1", 5) + Cell("G1", 6) +
                         Cell("H1", 7) + "</row><row r=\"2\">" + Cell("A2", 2) +
                         "<c r=\"B2\"><f>A2*2</f><v>99</v></c><c r=\"C2\"><v>7</v></c>"
                         "<c r=\"D2\"><f>C2+1</f></c><c r=\"E2\"><v>5</v></c></row>";
    // This sheet still points at item 2 after the fill. The shared strings must therefore keep
    // their positions, even when the numbered sheets no longer use an item.
    std::string sheet11 = "<row r=\"1\">" + Cell("A1", 2) + "</row>";
    Parts parts = XlsxTemplate(strings, sheet1, sheet11);
    ASSERT_TRUE(Generate("t.xlsx", parts));
    const std::string out = m_osDoc + "/t.xlsx";
    TestSupport::SaveArtifact(out, "filled");
    auto got = ReadPackage(out);
    ASSERT_EQ(parts.size(), got.size());
    // Parts other than sheet1 and the shared strings must come back byte for byte. The name
    // sheet11.xml does not contain "sheet1.xml", so that sheet is compared here as well.
    for (const auto& part : parts)
        if (part.first.find("sheet1.xml") == std::string::npos &&
            part.first.find("sharedStrings") == std::string::npos)
            EXPECT_EQ(part.second, got[part.first]) << part.first;

    const std::string& sst = got["xl/sharedStrings.xml"];
    EXPECT_EQ(std::string::npos, sst.find("rPh"));
    EXPECT_EQ(std::string::npos, sst.find("phoneticPr"));
    EXPECT_NE(std::string::npos, sst.find("<si><t>" + U8("A&amp;B不動産") + "</t></si>"));
    EXPECT_NE(std::string::npos, sst.find(U8("\">マンション<")));
    EXPECT_NE(std::string::npos, sst.find(kOutsideCp932 + std::string(kEnSpace)));

    const std::string& sheet = got["xl/worksheets/sheet1.xml"];
    // A changed cell loses t="s" and keeps its style. H1 stays a string though its two runs read
    // 12 together, since they are rich text. The formulas are expected without a v element, which
    // makes a reader compute them.
    for (const char* cell :
         {"<c r=\"C1\" s=\"0\"><v>24</v></c>", "<c r=\"A2\" s=\"0\"><v>24</v></c>",
          "<c r=\"B1\" s=\"0\" t=\"s\"><v>1</v></c>", "<c r=\"D1\" s=\"0\" t=\"s\"><v>3</v></c>",
          "<c r=\"E1\" s=\"0\" t=\"s\"><v>4</v></c>", "<c r=\"H1\" s=\"0\" t=\"s\"><v>7</v></c>",
          "<c r=\"B2\"><f>A2*2</f></c>", "<c r=\"C2\"><v>7</v></c>", "<c r=\"D2\"><f>C2+1</f></c>",
          "<c r=\"E2\"><v>5</v></c>"})
        EXPECT_NE(std::string::npos, sheet.find(cell)) << cell << "\n" << sheet;
    // Sheets past the tenth are copied as they are.
    EXPECT_NE(std::string::npos, got["xl/worksheets/sheet11.xml"].find(Cell("A1", 2)));

    CheckPackage(out);
    if (HavePythonModule("openpyxl")) {
        // repr puts quotation marks around text and none around numbers. That is how 24 in C1 is
        // told from a string "24", and how the leading zero in D1 is shown to have survived as
        // text.
        std::string text = RunPython("import openpyxl\n"
                                     "ws = openpyxl.load_workbook('" +
                                     out +
                                     "')['A']\n"
                                     "for r in ws.iter_rows():\n"
                                     "    for c in r: print(c.coordinate, repr(c.value))\n");
        for (const char* line :
             {"C1 24\n", "A2 24\n", "B1 '24戸'", "D1 '0123456'", "E1 '1234567890123456'",
              "F1 'マンション'", "B2 '=A2*2'", "E2 5\n", "A1 'A&B不動産'"})
            EXPECT_NE(std::string::npos, text.find(U8(line))) << line << "\n" << text;
    }
    if (HaveCommand("soffice")) {
        // The second row proves the calculation: A2 is 24, B2 doubles it to 48, C2 is 7, D2 adds
        // one to make 8, and E2 stays 5.
        std::string csv = LibreOfficeReading(m_osDoc, "t.xlsx",
                                             "csv:Text - txt - csv (StarCalc):44,34,76", "csv");
        EXPECT_NE(std::string::npos, csv.find(U8("A&B不動産,24戸,24,0123456,1234567890123456,"
                                                 "マンション")))
            << csv;
        // The formulas are computed afresh, not shown with the template's cached 99.
        EXPECT_NE(std::string::npos, csv.find("24,48,7,8,5")) << csv;
    }
}

TEST_F(OfficeEngineTest, XlsxWithoutSharedStringsAndBrokenSheetsOrStrings) {
    Parts parts = XlsxTemplate("", "<row r=\"1\"><c r=\"A1\"><v>3</v></c></row>", "");
    // Index 6 is the shared strings part. The indexes before it do not move, so parts[4] is still
    // sheet1, which must be copied unchanged because there is nothing to fill.
    parts.erase(parts.begin() + 6);
    ASSERT_TRUE(Generate("plain.xlsx", parts));
    EXPECT_EQ(parts[4].second, ReadPackage(m_osDoc + "/plain.xlsx")["xl/worksheets/sheet1.xml"]);

    // These are the positions of sheet1 and the shared strings. The added element stands after the
    // root, which gives the part a second top-level element and has to stop the output in either
    // place.
    for (int nBroken : {4, 6}) {
        unlink((m_osDoc + "/bad.xlsx").c_str());
        Parts bad = XlsxTemplate("<si><t>x</t></si>", "", "");
        bad[nBroken].second += "<extra/>";
        EXPECT_FALSE(Generate("bad.xlsx", bad));
        EXPECT_NE(-1, LastMessage().Find("最上位の要素")) << LastMessage();
        EXPECT_FALSE(std::ifstream(m_osDoc + "/bad.xlsx").good());
    }
}

TEST_F(OfficeEngineTest, XlsxPlaceholderCellAndDrawingTypesForTablesAndPictures) {
    int r = -1, c = -1;
    // Rows and columns come out counted from zero. For AB12 the letters give 1 * 26 + 2 = 28, so
    // the column is 27 and the row is 11. XFD1048576 is the last cell a worksheet can have.
    for (auto ref : {std::make_tuple("A1", 0, 0), std::make_tuple("AB12", 11, 27),
                     std::make_tuple("XFD1048576", 1048575, 16383)}) {
        EXPECT_TRUE(ParseCellReference(std::get<0>(ref), r, c)) << std::get<0>(ref);
        EXPECT_EQ(std::get<1>(ref), r);
        EXPECT_EQ(std::get<2>(ref), c);
    }
    // A reference needs capital letters followed by a row of at least 1, and nothing after it.
    // Hence "A0", "a1" and "A1B" all fail.
    for (const char* bad : {"", "A", "12", "A0", "a1", "A1B"})
        EXPECT_FALSE(ParseCellReference(bad, r, c)) << bad;

    // The state that reading a template would leave is set up by hand. Names, texts and sizes are
    // parallel arrays, so an entry must stand at the same index in all three.
    doc.m_arrPartNames.Add("[Content_Types].xml");
    doc.m_arrPartTexts.Add("<Types><Override PartName=\"/xl/worksheets/sheet2.xml\"/></Types>");
    doc.m_arrPartNames.Add("xl/sharedStrings.xml");
    // The empty <si/> is an item too. The wanted name is therefore item 2, and a search that
    // skipped empty items would look for 1 and land on B1.
    doc.m_arrPartTexts.Add(CString(
        ("<sst><si><t>a</t></si><si/><si><t>" + U8("物件の画像") + "</t></si></sst>").c_str()));
    doc.m_arrPartSizes.Add(0);
    doc.m_arrPartSizes.Add(0);
    // A1 also holds a 2, but without t="s" it is a number and must be passed over. The match is
    // AB12 on the next sheet, reported as sheet index 1.
    doc.m_strSheetXml[0] = "<c r=\"A1\"><v>2</v></c>";
    doc.m_strSheetXml[1] =
        "<c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"AB12\" s=\"3\" t=\"s\"><v>2</v></c>";
    doc.m_strCurrentPlaceholder = "物件の画像";
    int nSheet = -1;
    ASSERT_TRUE(doc.FindXlsxPlaceholderCell(nSheet, r, c));
    EXPECT_EQ(1, nSheet);
    EXPECT_EQ(11, r);
    EXPECT_EQ(27, c);
    doc.m_strCurrentPlaceholder = "物件の名称";
    EXPECT_FALSE(doc.FindXlsxPlaceholderCell(nSheet, r, c));

    // The index counts from zero, so 1 means sheet2.xml. The second identical call must add
    // nothing, because a part may be declared only once in the content types. The new entry goes
    // in front of the sheet's own.
    doc.AddDrawingContentType(1, "xl/drawings/drawing2.xml");
    doc.AddDrawingContentType(1, "xl/drawings/drawing2.xml");
    doc.AddDrawingContentType(0, "xl/drawings/drawing1.xml"); // sheet 1 is not declared
    EXPECT_EQ(CString("<Types><Override PartName=\"/xl/drawings/drawing2.xml\" "
                      "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>"
                      "<Override PartName=\"/xl/worksheets/sheet2.xml\"/></Types>"),
              doc.m_arrPartTexts[0]);
}

// ---------------------------------------------------------------------------------------
// Inline strings, rich text and entry names

TEST(OfficeXmlTest, SpreadsheetRichTextNamesAreJoinedIntoTheirFirstRun) {
    const std::string name = U8("物件の名称");
    struct Case {
        std::string xml;
        // The first run keeps its formatting and takes the whole name, and runs that become empty
        // disappear. Text after the name, such as です in the second case, moves into the first run
        // with it.
        std::string joined; // empty: left as it is
    } cases[] = {
        {"<si><r><rPr><b/><sz val=\"11\"/></rPr><t>" + U8("物件の") + "</t></r><r><rPr><i/>" +
             "</rPr><t>" + U8("名称") + "</t></r></si>",
         "<si><r><rPr><b/><sz val=\"11\"/></rPr><t>" + name + "</t></r></si>"},
        {"<is><r><t>" + U8("物") + "</t></r><r><rPr/><t xml:space=\"preserve\">" + U8("件の") +
             "</t></r><r><t>" + U8("名称です") + "</t></r></is>",
         "<is><r><t>" + name + U8("です") + "</t></r></is>"},
        // Two items, or a different word: nothing to join.
        {"<si><t>" + U8("物件の") + "</t></si><si><t>" + U8("名称") + "</t></si>", ""},
        {"<si><r><t>" + U8("物件の") + "</t></r><r><t>" + U8("名前") + "</t></r></si>", ""},
    };
    for (const Case& c : cases) {
        CString x(c.xml);
        // The function reports whether it changed anything. An empty expected text therefore
        // stands for both a false result and an unchanged string.
        EXPECT_EQ(!c.joined.empty(), JoinSplitSheetNames(x, {name})) << c.xml;
        EXPECT_EQ(c.joined.empty() ? c.xml : c.joined, x.str());
    }
}

TEST(OfficeXmlTest, WideCharacterReferencesBecomeCharactersAndMarkupStays) {
    // 29289, 4EF6 and 12398 are ordinary characters and get decoded, as does 129314, which takes
    // four bytes in UTF-8. 60 and 3C are both "<" and would turn into markup. D800 is half of a
    // surrogate pair and no character by itself. Those three and the tab stay as references.
    CString x = "<t>&#29289;&#x4EF6;&amp;&#60;&#x3c;&#12398;&#xD800;&#9;&#129314;</t>";
    EXPECT_TRUE(DecodeWideCharacterReferences(x));
    EXPECT_EQ("<t>" + U8("物件") + "&amp;&#60;&#x3c;" + U8("の") +
                  "&#xD800;&#9;\xF0\x9F\xA4\xA2</t>",
              x.str());
    CString plain = "<t>&amp;</t>";
    EXPECT_FALSE(DecodeWideCharacterReferences(plain));
}

TEST(OfficeXmlTest, FilledInlineStringsGoBackWhereTheyStood) {
    // The last argument goes in front of the is element, which is where a formula would stand in
    // the cell.
    auto is = [](const char* ref, const char* text, const char* more = "") {
        return std::string("<c r=\"") + ref + "\" t=\"inlineStr\">" + more + "<is><t>" + text +
               "</t></is></c>";
    };
    const std::string template_ =
        is("A1", "a") + is("B1", "b") + is("C1", "n") + is("D1", "n", "<f>X1</f>");
    // The two lists run in step: the text at one index of the first list was filled to become the
    // text at that index of the second. C1 and D1 hold the same text, so text alone does not tell
    // them apart and their order counts.
    const std::vector<std::string> before = {"<t>a</t>", "<t>b</t>", "<t>n</t>", "<t>n</t>"};
    const std::vector<std::string> after = {"<t>A</t>", "<t>B</t>", "<t>7</t>", "<t>7</t>"};
    struct Case {
        std::string sheet;
        bool numbers;
        std::string expected;
    } cases[] = {
        // A number becomes a number, unless its cell computes something or numbers are off.
        {template_, true,
         is("A1", "A") + is("B1", "B") + "<c r=\"C1\"><v>7</v></c>" + is("D1", "7", "<f>X1</f>")},
        {template_, false,
         is("A1", "A") + is("B1", "B") + is("C1", "7") + is("D1", "7", "<f>X1</f>")},
        // A table wrote over B1: the others still find their own text.
        {is("A1", "a") + "<c r=\"B1\" t=\"s\"><v>3</v></c>" + is("C1", "n"), false,
         is("A1", "A") + "<c r=\"B1\" t=\"s\"><v>3</v></c>" + is("C1", "7")},
    };
    // In the third case B1 is no longer an inline string. C1 must still receive "7", the filling
    // of its own text, and not "B", which a plain count of the remaining cells would give it.
    for (const Case& c : cases) {
        CString x(c.sheet);
        PutBackInlineStrings(x, before, after, c.numbers);
        EXPECT_EQ(c.expected, x.str());
    }
}

TEST_F(OfficeEngineTest, XlsxInlineAndRichStringsAreFilledAndFormulasNamed) {
    Set("物件の名称", "A&B不動産");
    Set("物件の管理番号", "24");
    const std::string richName = "<r><rPr><b/></rPr><t>" + U8("物件の") + "</t></r><r><rPr><i/>" +
                                 "</rPr><t>" + U8("名称") + "</t></r>";
    // Two shared items exist before the fill, at 0 and 1. Inline strings taken over from the sheet
    // are added from 2 onwards.
    std::string strings = "<si>" + richName + "</si><si><t>x</t></si>";
    // A1 and B1 hold the same split name, once shared and once inline. C1 spells its name in
    // character references, which must be decoded before the name can be found. D1 has a name
    // inside a formula, and E1 has one in a formula's stored result, and neither of these can be
    // filled as text.
    std::string sheet1 =
        "<row r=\"1\">" + Cell("A1", 0) + "<c r=\"B1\" t=\"inlineStr\"><is>" + richName +
        "</is></c>" +
        // As one writer spells every character outside ASCII.
        "<c r=\"C1\" s=\"2\" t=\"inlineStr\"><is><t>&#29289;&#20214;&#12398;&#31649;&#29702;"
        "&#30058;&#21495;</t></is></c>"
        "<c r=\"D1\"><f>LEN(\"" +
        U8("物件の名称") + "\")</f><v>5</v></c><c r=\"E1\" t=\"str\"><f>A9</f><v>" +
        U8("物件の管理番号") + "</v></c><c r=\"F1\" t=\"inlineStr\"><is><t>" +
        U8("番号：物件の管理番号") + "</t></is></c></row>";
    std::string sheet11 = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + U8("物件の名称") +
                          "</t></is></c></row>";
    ASSERT_TRUE(Generate("inline.xlsx", XlsxTemplate(strings, sheet1, sheet11)));
    // Each name is asked for once, wherever it stands.
    EXPECT_EQ(1, source.asked[CString("物件の名称").str()]);
    EXPECT_EQ(1, source.asked[CString("物件の管理番号").str()]);
    // The cells whose name sits in a formula are named, with their sheet's tab name.
    EXPECT_NE(-1, LastMessage().Find("A!D1：物件の名称")) << LastMessage();
    EXPECT_NE(-1, LastMessage().Find("A!E1：物件の管理番号")) << LastMessage();

    const std::string out = m_osDoc + "/inline.xlsx";
    TestSupport::SaveArtifact(out, "inline");
    auto got = ReadPackage(out);
    const std::string filledRun = "<r><rPr><b/></rPr><t>" + U8("A&amp;B不動産") + "</t></r>";
    EXPECT_NE(std::string::npos, got["xl/sharedStrings.xml"].find("<si>" + filledRun + "</si>"));
    // F1 is item 4 and not 3, because C1 still counts between B1 and F1 although it ended up as a
    // number. F1 itself stays a string, since its text has 番号： before the digits.
    const std::string& sheet = got["xl/worksheets/sheet1.xml"];
    // The inline strings of the numbered sheets became shared strings (items 2 and 4, after
    // the template's two); a number became a number.
    for (const std::string& cell : {std::string("<c r=\"B1\" t=\"s\"><v>2</v></c>"),
                                    std::string("<c r=\"C1\" s=\"2\"><v>24</v></c>"),
                                    std::string("<c r=\"F1\" t=\"s\"><v>4</v></c>")})
        EXPECT_NE(std::string::npos, sheet.find(cell)) << cell << "\n" << sheet;
    EXPECT_NE(std::string::npos,
              got["xl/sharedStrings.xml"].find("<si><t>" + U8("番号：24") + "</t></si>"));
    // The sheet numbered 11 is treated differently: its inline string stays inline and is filled
    // where it stands, as the next check shows.
    EXPECT_EQ(std::string::npos, sheet.find("inlineStr")) << sheet;
    EXPECT_NE(std::string::npos, got["xl/worksheets/sheet11.xml"].find(U8("A&amp;B不動産")));
    CheckPackage(out);
}

// Templates as other programs write them: openpyxl stores every text as an inline string with
// character references, python-docx splits a phrase into runs of their own formatting.
TEST_F(OfficeEngineTest, TemplatesOfOtherWritersComeOutFilledForTheirReaders) {
    // Elsewhere a missing Python module merely leaves out one reader. Here the modules write the
    // templates, so without them there is nothing to test and the whole test is skipped.
    if (!HavePythonModule("openpyxl") || !HavePythonModule("docx"))
        GTEST_SKIP() << "openpyxl or python-docx is not installed (python3-openpyxl, python3-docx)";
    Set("物件の名称", "A&B不動産");
    Set("物件の管理番号", "24");
    // The workbook is saved under a temporary name and then copied entry by entry. On the way RICH
    // in B1 is replaced by split runs, and D1 is turned into a reference to shared item 0. That
    // needs a new part, its relationship and its content type. The replacements match openpyxl's
    // exact spelling, so a changed spelling would show up as failed checks on B1 and D1.
    const std::string xlsx = m_osTemplate + "/other.xlsx";
    // The Word template splits its names at three different places: 物件の|名称 with bold and italic,
    // 物件の管理|番号 after a prefix, and 物件|の名称 in a table cell.
    const std::string docxPath = m_osTemplate + "/other.docx";
    // The rich runs are put in afterwards: openpyxl writes none of its own.
    RunPython(
        "# -*- coding: utf-8 -*-\n"
        "import openpyxl, zipfile, docx\n"
        "wb = openpyxl.Workbook()\n"
        "ws = wb.active\n"
        "ws.title = '" +
        U8("家賃") +
        "'\n"
        "ws['A1'] = '" +
        U8("物件の名称") +
        "'\n"
        "ws['B1'] = 'RICH'\n"
        "ws['C1'] = '" +
        U8("物件の管理番号") +
        "'\n"
        "ws['D1'] = 'SHARED'\n"
        "ws['A2'] = '" +
        U8("所在：物件の名称様") +
        "'\n"
        "ws['B2'] = '=LEN(\"" +
        U8("物件の名称") +
        "\")'\n"
        "wb.save('" +
        xlsx +
        ".tmp')\n"
        "rich = ('<r><rPr><b/><color rgb=\"FFFF0000\"/></rPr><t>" +
        U8("物件の") + "</t></r><r><rPr><i/></rPr><t>" + U8("名称") +
        "</t></r>').encode('utf-8')\n"
        "zin = zipfile.ZipFile('" +
        xlsx +
        ".tmp')\n"
        "zout = zipfile.ZipFile('" +
        xlsx +
        "', 'w', zipfile.ZIP_DEFLATED)\n"
        "for item in zin.infolist():\n"
        "    data = zin.read(item.filename)\n"
        "    if item.filename == 'xl/worksheets/sheet1.xml':\n"
        "        data = data.replace(b'<is><t>RICH</t></is>', b'<is>' + rich + b'</is>')\n"
        "        data = data.replace(b'<c r=\"D1\" t=\"inlineStr\"><is><t>SHARED</t></is></c>',\n"
        "                            b'<c r=\"D1\" t=\"s\"><v>0</v></c>')\n"
        "    if item.filename == '[Content_Types].xml':\n"
        "        data = data.replace(b'</Types>', b'<Override PartName=\"/xl/sharedStrings.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml."
        "sharedStrings+xml\"/></Types>')\n"
        "    if item.filename == 'xl/_rels/workbook.xml.rels':\n"
        "        data = data.replace(b'</Relationships>', b'<Relationship Id=\"rIdS\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>')\n"
        "    zout.writestr(item, data)\n"
        "zout.writestr('xl/sharedStrings.xml', b'<sst xmlns=\"" +
        std::string(kSheetNs) +
        "\" count=\"1\" uniqueCount=\"1\"><si>' + rich + b'</si></sst>')\n"
        "zout.close()\n"
        "d = docx.Document()\n"
        "p = d.add_paragraph()\n"
        "p.add_run('" +
        U8("物件の") +
        "').bold = True\n"
        "p.add_run('" +
        U8("名称") +
        "').italic = True\n"
        "p = d.add_paragraph('" +
        U8("管理：") +
        "')\n"
        "p.add_run('" +
        U8("物件の管理") +
        "')\n"
        "p.add_run('" +
        U8("番号") +
        "').underline = True\n"
        "c = d.add_table(1, 1).cell(0, 0).paragraphs[0]\n"
        "c.add_run('" +
        U8("物件") +
        "')\n"
        "c.add_run('" +
        U8("の名称") +
        "').bold = True\n"
        "d.save('" +
        docxPath + "')\n");

    ASSERT_TRUE(GenerateFile("other.xlsx"));
    // The note uses the tab's title 家賃, which openpyxl was given, and not the name of the sheet's
    // part.
    EXPECT_NE(-1, LastMessage().Find("家賃!B2：物件の名称")) << LastMessage();
    const std::string outXlsx = m_osDoc + "/other.xlsx";
    TestSupport::SaveArtifact(outXlsx, "openpyxl");
    CheckPackage(outXlsx);
    std::string cells = RunPython("import openpyxl\n"
                                  "ws = openpyxl.load_workbook('" +
                                  outXlsx +
                                  "').active\n"
                                  "for r in ws.iter_rows():\n"
                                  "    for c in r: print(c.coordinate, repr(c.value))\n");
    for (const char* line : {"A1 'A&B不動産'", "B1 'A&B不動産'", "C1 24\n", "D1 'A&B不動産'",
                             "A2 '所在：A&B不動産様'", "B2 '=LEN(\"物件の名称\")'"})
        EXPECT_NE(std::string::npos, cells.find(U8(line))) << line << "\n" << cells;
    // Only the formula still holds a name.
    EXPECT_EQ(cells.find(U8("物件の")), cells.rfind(U8("物件の"))) << cells;

    // The workbook left a note about its formula. It has to be cleared, or the check below that
    // the Word document caused no message would fail on the older one.
    AfxGetScriptedMessageBox().ClearShown();
    ASSERT_TRUE(GenerateFile("other.docx"));
    EXPECT_EQ(CString(), LastMessage());
    const std::string outDocx = m_osDoc + "/other.docx";
    TestSupport::SaveArtifact(outDocx, "python-docx");
    CheckPackage(outDocx);
    std::string text = RunPython("import docx\n"
                                 "d = docx.Document('" +
                                 outDocx +
                                 "')\n"
                                 "for p in d.paragraphs: print(p.text, [(r.text, r.bold, r.italic) "
                                 "for r in p.runs])\n"
                                 "print(d.tables[0].cell(0, 0).text)\n");
    // The single run is bold with no italic setting, as the first piece was. In Word the value 24
    // is simply text after its prefix. The line breaks around the last entry pin it to the line
    // printed for the table cell.
    for (const char* line : {"A&B不動産 [('A&B不動産', True, None)]", "管理：24", "\nA&B不動産\n"})
        EXPECT_NE(std::string::npos, text.find(U8(line))) << line << "\n" << text;
    EXPECT_EQ(std::string::npos, text.find(U8("物件の"))) << text;
}

TEST_F(OfficeEngineTest, EntriesNamedOutsideThePackageAreDroppedFromEveryOutput) {
    // Five ways for an entry name to leave the package or be ambiguous: climbing out at the start,
    // an absolute path, a drive letter, an empty folder name, and climbing out from inside a
    // folder.
    const char* hostile[] = {"../../evil.xml", "/etc/abs.xml", "C:/drive.xml", "word//twice.xml",
                             "word/../../up.xml"};
    Set("物件の名称", "X");
    Parts docx = DocxTemplate(Paragraph(Run1(U8("物件の名称"))));
    Parts xlsx = XlsxTemplate("<si><t>" + U8("物件の名称") + "</t></si>",
                              "<row r=\"1\">" + Cell("A1", 0) + "</row>", "");
    for (Parts* parts : {&docx, &xlsx})
        for (const char* name : hostile)
            parts->push_back({name, "<x/>"});
    for (const auto& kind :
         {std::make_pair("evil.docx", &docx), std::make_pair("evil.xlsx", &xlsx)}) {
        AfxGetScriptedMessageBox().ClearShown();
        // Such entries do not lead to a refusal. The document is still made and opened, without
        // them, and the user is told in a note.
        ASSERT_TRUE(Generate(kind.first, *kind.second)) << kind.first;
        // One note for the document, naming every entry left out.
        ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size()) << kind.first;
        for (const char* name : hostile)
            EXPECT_NE(-1, LastMessage().Find(name)) << kind.first << ": " << LastMessage();
        const std::string out = m_osDoc + "/" + kind.first;
        auto got = ReadPackage(out);
        // Exactly the five added entries are missing. A larger loss would mean that ordinary parts
        // had been dropped too.
        EXPECT_EQ(kind.second->size() - 5, got.size()) << kind.first;
        for (const auto& part : got) {
            const std::string& name = part.first;
            EXPECT_EQ(std::string::npos, name.find("..")) << name;
            EXPECT_NE('/', name[0]) << name;
            EXPECT_EQ(std::string::npos, name.find("//")) << name;
            EXPECT_EQ(std::string::npos, name.find(':')) << name;
        }
        // The value must still be filled in, which shows that leaving entries out does not upset
        // the handling of the parts that remain.
        EXPECT_NE(std::string::npos,
                  got[kind.first == std::string("evil.docx") ? "word/document.xml"
                                                             : "xl/sharedStrings.xml"]
                      .find(">X</"));
        CheckPackage(out);
    }
    EXPECT_EQ(2u, shell.calls.size());
}

} // namespace
