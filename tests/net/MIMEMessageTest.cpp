/*
 * Builds mails in memory and compares the text made of them, mostly byte for byte, without
 * connecting to a mail server. A test fills in a message and has CSMTP format it in place, then
 * reads the header and the body, which by then holds the part headers, boundaries and encoded
 * attachments. Line wrapping, part headers and the dot stuffing of the data body are also tested
 * on their own, by calling the class that does the work. Expected texts spell out each line end,
 * so a change in layout shows up here even where a mail reader would not care.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/AppOctetStream.h"
#include "net/Base64.h"
#include "net/MIMEMessage.h"
#include "net/SMTP.h"
#include "net/TextPlain.h"
#include "platform/core/Clock.h"
#include "platform/core/Time.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/Encoding.h"

namespace {

// The digit is the nesting level: the outermost container writes 0, one inside it 1.
const char kBoundary[] = "_0_TAVELIN__Mailer__Part_Boundary_";

// 54 and 55 bytes covering the whole byte range, as attachments.
std::string Bytes(int n) {
    std::string s;
    // 37 is odd, so no value comes twice within 256 bytes: 11, 48, 85, 122, 159 and so on. A lost
    // or swapped byte therefore changes the result.
    for (int i = 0; i < n; ++i)
        s += static_cast<char>((i * 37 + 11) & 0xFF);
    return s;
}

// Uses the program's own CBase64, so comparisons made with it check how lines are cut and framed.
// The literal YWJj further down does not depend on it.
std::string B64(const std::string& s) {
    CBase64 coder;
    return coder.Encode(s.data(), static_cast<int>(s.size())).str();
}

// Returns void because ASSERT_TRUE needs that. A failure leaves only this helper, and the calling
// test goes on to its own checks.
void Format(CMailMessage& m) {
    CSMTP smtp("unused");
    ASSERT_TRUE(smtp.FormatMailMessage(&m)) << smtp.m_sError;
}

// Keeps the state of each progress call in order and drops the value; the multipart test wants 0
// first and 2 last.
class CountingMessage : public CMIMEMessage {
public:
    void OnFormatProgress(int nState, int nValue) override { calls.push_back(nState); }
    std::vector<int> calls;
};

} // namespace

TEST(MIMEMessageTest, TextOnlyMessageHasOneContentType) {
    // Fixes both the Date line and the time at the start of the Message-ID. The +0900 expected
    // below also needs the tests to run in Japanese time.
    Clock::Freeze(CTime(2018, 4, 16, 9, 5, 3).GetTime());
    CMIMEMessage m;
    m.m_sFrom = "<kanri@example.jp>";
    m.m_sSubject = "s";
    m.AddRecipientList("a@example.jp");
    m.m_body.Append("abc");
    Format(m);
    // Every mail has its own Message-ID in the sender's domain.
    CString sHeader = m.m_sHeader;
    // What follows the time in the Message-ID is not known beforehand. The line is therefore
    // checked by its start and end, then cut out of the copy so that the rest can be compared
    // whole.
    const int nId = sHeader.Find("Message-ID: <20180416090503.");
    ASSERT_GE(nId, 0) << sHeader.GetString();
    const int nEnd = sHeader.Find("\r\n", nId);
    // "@example.jp>" is 12 characters long, counted back from the line end.
    EXPECT_EQ(CString("@example.jp>"), sHeader.Mid(nEnd - 12, 12));
    sHeader.Delete(nId, nEnd + 2 - nId);
    // There is no Content-Type here: with a text body it stands at the start of m_body, so the
    // mail has just one.
    EXPECT_EQ(CString("From: <kanri@example.jp>\r\n"
                      "To: <a@example.jp>\r\n"
                      "Date: Mon, 16 Apr 2018 09:05:03 +0900\r\n"
                      "Subject: s\r\n"
                      "X-Mailer: Tavelin2\r\n"
                      "MIME-Version: 1.0\r\n"),
              sHeader);
    EXPECT_EQ(CString("Content-Type: text/plain;charset=\"iso-2022-jp\"\r\n"
                      "Content-Transfer-Encoding: 7Bit\r\n"
                      "\r\n"
                      "abc\r\n"),
              m.m_body.GetString());

    // Nothing at all: the header keeps its own Content-Type and the body is one line end.
    CMIMEMessage empty;
    Format(empty);
    EXPECT_NE(-1, empty.m_sHeader.Find("MIME-Version: 1.0\r\n"
                                       "Content-Type: text/plain; charset=ISO-2022-JP\r\n"));
    EXPECT_EQ(CString("\r\n"), empty.m_body.GetString());
}

TEST(MIMEMessageTest, MultipartWithAttachmentsOfFiftyFourAndFiftyFiveBytes) {
    std::string dir = TestSupport::MakeTempSubdir("attach");
    // 54 bytes fill one Base64 line exactly, 54 / 3 * 4 = 72 characters. The 55th byte starts a
    // second line, so the two files lie on either side of the line break.
    std::string b54 = Bytes(54), b55 = Bytes(55);
    TestSupport::WriteFileBytes(dir + "/A54.BIN", b54);
    TestSupport::WriteFileBytes(dir + "/A55.BIN", b55);

    CountingMessage m;
    m.m_sFrom = "<kanri@example.jp>";
    m.AddRecipientList("a@example.jp");
    // Attachments first, blanks around a path: the text still leads and the path is trimmed.
    m.AddPart(("  " + dir + "/A54.BIN \t").c_str(), CMIMEMessage::APPLICATION_OCTETSTREAM, 0, TRUE);
    m.AddPart((dir + "/A55.BIN").c_str(), CMIMEMessage::APPLICATION_OCTETSTREAM, 0, TRUE);
    m.m_body.Append("本文です");
    Format(m);

    std::string b = kBoundary;
    // The line ends between parts are not uniform: four stand between the data of A54 and the next
    // boundary, two between that of A55 and the closing one. The comparison is exact, so both
    // counts are held.
    std::string expected = "Content-Type: multipart/mixed;\r\n\tboundary=" + b +
                           "\r\n\r\n"
                           "This is a multi-part message in MIME format.\r\n\r\n"
                           "\r\n--" +
                           b +
                           "\r\n"
                           "Content-Type: text/plain;charset=\"iso-2022-jp\"\r\n"
                           "Content-Transfer-Encoding: 7Bit\r\n\r\n"
                           "本文です\r\n"
                           "\r\n--" +
                           b +
                           "\r\n"
                           "Content-Type: application/octet-stream; file=A54.BIN\r\n"
                           "Content-Transfer-Encoding: base64\r\n"
                           "Content-Disposition: attachment; filename=A54.BIN\r\n\r\n" +
                           B64(b54) +
                           "\r\n\r\n\r\n"
                           "\r\n--" +
                           b +
                           "\r\n"
                           "Content-Type: application/octet-stream; file=A55.BIN\r\n"
                           "Content-Transfer-Encoding: base64\r\n"
                           "Content-Disposition: attachment; filename=A55.BIN\r\n\r\n" +
                           B64(b55.substr(0, 54)) + "\r\n" + B64(b55.substr(54)) +
                           "\r\n\r\n"
                           "--" +
                           b + "--\r\n";
    EXPECT_EQ(expected, m.m_body.GetString().str());
    EXPECT_EQ(72u, B64(b54).size());
    EXPECT_EQ(4u, B64(b55.substr(54)).size()); // two characters and "=="
    EXPECT_EQ("==", B64(b55.substr(54)).substr(2));
    // In a multipart mail too the type is written into the body, ahead of the preamble.
    EXPECT_EQ(-1, m.m_sHeader.Find("Content-Type"));
    // Back at its starting level, or the next boundary written from this message would carry the
    // wrong digit.
    EXPECT_EQ('0', m.m_chBoundaryNesting);
    EXPECT_EQ(0, m.calls.front());
    EXPECT_EQ(2, m.calls.back());
}

// Blanks go from the ends only, the full-width one included. The third row ends in the bytes 0x81
// 0x40, which by themselves are the full-width blank in Shift_JIS; trimming has to walk whole
// characters from the start to see that 0x81 belongs to the one before. A null content becomes an
// empty text.
TEST(MIMEMessageTest, PartContentLosesWhiteSpaceOfBothCodePages) {
    struct Case {
        const char* content;
        const char* stored;
    } cases[] = {
        {" \t\r\nC:\\DATA\\A.LST\v\f ", "C:\\DATA\\A.LST"},
        {"　 ファイル.txt　", "ファイル.txt"},
        // 0x88 0x81 is one character; its trail byte and the "@" after it are no blank.
        {"\x88\x81@", "\x88\x81@"},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        CMIMEMessage::CMIMEPart part(c.content, CMIMEMessage::APPLICATION_OCTETSTREAM, 0);
        EXPECT_EQ(CString(c.stored), part.m_sContent);
    }
    // With PART_IN_MEMORY the content is the data itself and not a path, so its blanks and line
    // ends must survive.
    CMIMEMessage::CMIMEPart data(" data\r\n", CMIMEMessage::APPLICATION_OCTETSTREAM,
                                 CMIMEMessage::PART_IN_MEMORY);
    EXPECT_EQ(CString(" data\r\n"), data.m_sContent);
}

TEST(MIMEMessageTest, MemoryAndInlineParts) {
    struct Case {
        int length;
        const char* tail; // after the Base64 lines
    } cases[] = {{0, "\r\n\r\n"}, {54, "\r\n\r\n"}, {55, "\r\n\r\n"}};
    for (const Case& c : cases) {
        CMIMEMessage m;
        std::string data = Bytes(c.length);
        // The part is made without content and filled through the returned pointer, which works as
        // long as it happens before Format.
        CMIMEMessage::CMIMEPart* p = m.AddPart(nullptr, CMIMEMessage::APPLICATION_OCTETSTREAM,
                                               CMIMEMessage::PART_IN_MEMORY, FALSE);
        p->m_sContent = CString(data);
        // A Windows path: only the name after the last backslash may reach the header.
        p->m_sParams = "C:\\DATA\\KORVANE.txt";
        Format(m);
        std::string lines;
        // The test for i == 0 gives one round even without data, so length 0 expects a single
        // empty line. 55 bytes give two rounds, of 54 and 1.
        for (int i = 0; i == 0 || i < c.length; i += 54)
            lines += B64(data.substr(i, 54)) + "\r\n";
        std::string expected = "Content-Type: application/octet-stream\r\n"
                               "Content-Transfer-Encoding: base64\r\n"
                               "Content-Disposition: attachment; filename=KORVANE.txt\r\n\r\n" +
                               lines + "\r\n";
        EXPECT_NE(std::string::npos, m.m_body.GetString().str().find(expected)) << c.length;
    }

    CMIMEMessage m;
    CMIMEMessage::CMIMEPart* p =
        m.AddPart(nullptr, CMIMEMessage::INLINE_OCTETSTREAM, CMIMEMessage::PART_IN_MEMORY, FALSE);
    p->m_sContent = "abc";
    // For an inline part m_sParams becomes the Content-ID, in angle brackets, and no file name is
    // written.
    p->m_sParams = "photo1@tavelin";
    Format(m);
    EXPECT_NE(-1, m.m_body.GetString().Find("Content-Type: application/octet-stream\r\n"
                                            "Content-Transfer-Encoding: base64\r\n"
                                            "Content-ID: <photo1@tavelin>\r\n\r\n"
                                            "YWJj\r\n\r\n"));
}

TEST(MIMEMessageTest, UnreadableAttachmentFailsTheMailNamingTheFile) {
    // The folder is made but the file never is, so opening it must fail.
    std::string missing = TestSupport::MakeTempSubdir("gone") + "/NOFILE.DAT";
    CMIMEMessage m;
    m.m_body.Append("text");
    m.AddRecipientList("a@example.jp");
    m.AddPart(missing.c_str(), CMIMEMessage::APPLICATION_OCTETSTREAM, 0, TRUE);
    // Format would assert success, so this test calls the formatter itself.
    CSMTP smtp("unused");
    EXPECT_FALSE(smtp.FormatMailMessage(&m));
    EXPECT_NE(-1, smtp.m_sError.Find(missing.c_str())) << smtp.m_sError;
    EXPECT_NE(-1, smtp.m_sError.Find("添付ファイル"));
    // A sender that goes on regardless still sends nothing.
    smtp.m_bConnected = TRUE;
    // The connected flag is set by hand so that the missing connection cannot be the reason for
    // the refusal; the error must still name the file. The flag is cleared again because no
    // connection was ever opened.
    EXPECT_FALSE(smtp.transmit_message(&m));
    smtp.m_bConnected = FALSE;
    EXPECT_NE(-1, smtp.m_sError.Find(missing.c_str()));
}

// In these rows encoding 1 gives 7Bit and 2 gives 8bit, while 0 gives 7Bit for the plain ASCII
// text and quoted-printable for the UTF-8 HTML. A charset number without a name, such as 9, drops
// the parameter but keeps the semicolon.
TEST(MIMEMessageTest, TextPartHeadersByKindCharsetAndEncoding) {
    struct Case {
        int kind;
        int charset;
        DWORD encoding;
        const char* header;
    } cases[] = {
        {CMIMEMessage::TEXT_PLAIN, 2, 1,
         "Content-Type: text/plain;charset=\"iso-2022-jp\"\r\nContent-Transfer-Encoding: "
         "7Bit\r\n\r\n"},
        {CMIMEMessage::TEXT_PLAIN, 0, 0,
         "Content-Type: text/plain;charset=\"us-ascii\"\r\nContent-Transfer-Encoding: "
         "7Bit\r\n\r\n"},
        {CMIMEMessage::TEXT_HTML, 6, 0,
         "Content-Type: text/html;\r\n\tcharset=\"utf-8\"\r\nContent-Transfer-Encoding: "
         "quoted-printable\r\n\r\n"},
        {CMIMEMessage::TEXT_PLAIN, 3, 2,
         "Content-Type: text/plain;charset=\"shift-jis\"\r\nContent-Transfer-Encoding: "
         "8bit\r\n\r\n"},
        {CMIMEMessage::TEXT_PLAIN, 9, 1,
         "Content-Type: text/plain;\r\nContent-Transfer-Encoding: 7Bit\r\n\r\n"},
    };
    for (const Case& c : cases) {
        CTextPlain agent(c.kind, 500);
        agent.m_nCharset = c.charset;
        EXPECT_EQ(CString(c.header), agent.BuildHeader("x", "", c.encoding)) << c.charset;
    }

    // The listing feed's Shift_JIS body says so in its part.
    CMIMEMessage m;
    // Only the charset is set; the 8bit encoding expected below has to follow from it.
    m.m_nCharset = 3;
    m.m_body.Append("物件");
    Format(m);
    EXPECT_EQ(0, m.m_body.GetString().Find("Content-Type: text/plain;charset=\"shift-jis\"\r\n"
                                           "Content-Transfer-Encoding: 8bit\r\n\r\n物件\r\n"));
}

TEST(MIMEMessageTest, WrapsOnlyLinesOverTheWidth) {
    CTextPlain agent(CMIMEMessage::TEXT_PLAIN, 500);
    agent.m_nCharset = 2;
    std::string salutation = SjisToJis("山田 太郎 様");
    // Short lines, with blanks, before a long one stay as they are.
    std::string shortLines = salutation + "\r\n" + std::string(499, 'a') + "\r\n" +
                             std::string(10, 'b') + " c\n" + std::string(500, 'd');
    // The last line has exactly 500 characters, which is still within the width. The single line
    // feed before it is not turned into CR LF either.
    EXPECT_EQ(shortLines, agent.WrapLines(shortLines.c_str()).str());

    // The first long line has 300 + 1 + 299 = 600 characters and is cut at its blank, while the
    // blank in the short "x y" stays. The second has none, so 1200 becomes 500, 500 and 200.
    struct Case {
        std::string text;
        std::string wrapped;
    } cases[] = {
        // At the last blank of the piece, which goes.
        {"x y\r\n" + std::string(300, 'a') + " " + std::string(299, 'b'),
         "x y\r\n" + std::string(300, 'a') + "\r\n" + std::string(299, 'b')},
        // No blank: between characters, every piece full.
        {std::string(1200, 'z'),
         std::string(500, 'z') + "\r\n" + std::string(500, 'z') + "\r\n" + std::string(200, 'z')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.wrapped, agent.WrapLines(c.text.c_str()).str());
    EXPECT_EQ(CString(""), agent.WrapLines(nullptr));

    // A long ISO-2022-JP line: every piece within the width, ending in ASCII and starting
    // with the designation again, cut between characters; taking out the cuts gives it back.
    CString kanji;
    // Every seventh character differs, so characters lost or moved at a cut do not go unnoticed as
    // they would in a uniform line.
    for (int i = 0; i < 700; ++i)
        kanji += i % 7 ? "家" : "賃";
    for (const std::string& line :
         {SjisToJis(kanji), "Re: " + SjisToJis(kanji) + "abc", "ab" + SjisToJis(kanji)}) {
        std::string wrapped = agent.WrapLines(line.c_str()).str();
        // What each cut puts in: the escape back to ASCII, the line end, and the escape that
        // selects the two-byte set again for the next piece.
        const std::string cut = "\x1B(B\r\n\x1B$@";
        size_t nPieces = 0;
        for (size_t start = 0; start <= wrapped.size();) {
            ++nPieces;
            size_t end = wrapped.find("\r\n", start);
            std::string piece = wrapped.substr(start, end == std::string::npos ? end : end - start);
            EXPECT_LE(piece.size(), 500u);
            // The last piece has no line end after it. It is checked for width only and left
            // before the check of the ending.
            if (end == std::string::npos)
                break;
            EXPECT_EQ("\x1B(B", piece.substr(piece.size() - 3));
            start = end + 2;
        }
        // The two escapes take 6 of the 500 bytes, which leaves 494, or 247 two-byte characters.
        // 700 characters thus need pieces of 247, 247 and 206; the few ASCII letters of the other
        // lines still fit into three.
        EXPECT_EQ(3u, nPieces);
        std::string joined = wrapped;
        for (size_t at; (at = joined.find(cut)) != std::string::npos;)
            joined.erase(at, cut.size());
        EXPECT_EQ(line, joined);
    }

    // Shift_JIS text is cut only after a whole character.
    CTextPlain sjis(CMIMEMessage::TEXT_PLAIN, 500);
    sjis.m_nCharset = 3;
    // The single "a" puts the two-byte characters at odd offsets: 1 + 249 * 2 = 499, and byte 500
    // would be the first half of the next one. The piece must therefore end one byte short of the
    // width.
    CString odd = "a" + kanji;
    std::string wrapped = sjis.WrapLines(odd).str();
    ASSERT_EQ(std::string("a") + std::string(kanji.str(), 0, 498), wrapped.substr(0, 499));
    EXPECT_EQ("\r\n", wrapped.substr(499, 2));
    CString back(wrapped.c_str());
    back.Replace("\r\n", "");
    EXPECT_EQ(odd, back);
}

TEST(MIMEMessageTest, NestedContainerWritesThePreambleOnce) {
    CMIMEMessage m;
    m.m_body.Append("t");
    CMIMEMessage::CMIMEPart* inner =
        m.AddPart(nullptr, CMIMEMessage::MULTIPART_ALTERNATIVE, 0, FALSE);
    // Hung into the inner part's own list, which makes the message two containers deep.
    CMIMEMessage::CMIMEPart* leaf = new CMIMEMessage::CMIMEPart(
        nullptr, CMIMEMessage::INLINE_OCTETSTREAM, CMIMEMessage::PART_IN_MEMORY);
    leaf->m_sContent = "z";
    inner->m_listSubParts.AddTail(leaf);
    Format(m);
    const std::string& body = m.m_body.GetString().str();
    // Searching from the front and from the back must end at the same place: the inner container
    // adds no preamble of its own.
    EXPECT_EQ(body.find("This is a multi-part"), body.rfind("This is a multi-part"));
    EXPECT_NE(std::string::npos, body.find("Content-Type: multipart/alternative;\r\n\tboundary="
                                           "_1_TAVELIN__Mailer__Part_Boundary_\r\n\r\n"));
    // Each level is closed with its own digit, the inner one before the outer, and the counter is
    // back at 0 afterwards.
    EXPECT_NE(std::string::npos, body.find("\r\n--_1_TAVELIN__Mailer__Part_Boundary_--\r\n"));
    EXPECT_NE(std::string::npos, body.find("\r\n--_0_TAVELIN__Mailer__Part_Boundary_--\r\n"));
    EXPECT_EQ('0', m.m_chBoundaryNesting);
}

TEST(MIMEMessageTest, DataBodyStuffsDotsAndEndsLinesWithCrLf) {
    CMailMessage m;
    // The body goes in unformatted. In SMTP a line with a single dot ends the mail, so a dot at
    // the start of a line is doubled: "." becomes ".." and "..two" becomes "...two". The dot after
    // "last" is not at a line start and stays.
    m.m_body.Append(".first\n..two\r\n.\nplain\rcr\nlast.\n");
    CSMTP smtp("unused");
    // A lone line feed becomes CR LF and an existing CR LF is not doubled, while the lone CR
    // inside "plain\rcr" is left as it is.
    EXPECT_EQ(CString("..first\r\n...two\r\n..\r\nplain\rcr\r\nlast.\r\n"),
              smtp.PrepareDataBody(&m));
}
