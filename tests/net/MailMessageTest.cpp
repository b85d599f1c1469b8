/*
 * Checks how CMailMessage turns a sender, recipients, a subject and a body into header and body
 * text, together with the helpers for dates, mailboxes, folding, addresses and string building. A
 * message is filled first and then rendered with StartHeader, PrepareHeader, EndHeader and
 * PrepareBody, and the result is read from m_sHeader and m_body. CheckHeaderValues works on the
 * filled fields before any rendering. The frozen clock and the TZ variable belong to the whole
 * process, so a test that changes them can affect those that follow.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "net/MailHeader.h"
#include "net/MailMessage.h"
#include "net/StrBuilder.h"
#include "platform/core/Clock.h"
#include "platform/core/Time.h"

TEST(MailMessageTest, SplitsRecipientLists) {
    struct Case {
        const char* text;
        BOOL result;
        std::vector<std::pair<const char*, const char*>> recipients; // address, display name
        // The To: line without its CR LF; empty means that the header must have no To: at all.
        CString toLine;
    } cases[] = {
        {"a;b", TRUE, {{"a", ""}, {"b", ""}}, "To: <a>, <b>"},
        {"山田 太郎 <yamada@example.jp>",
         TRUE,
         {{"yamada@example.jp", "山田 太郎 "}},
         CString("To: ") + EncodeMailHeaderJis("山田 太郎") + " <yamada@example.jp>"},
        {"a;", TRUE, {{"a", ""}, {"", ""}}, "To: <a>"},
        {"", TRUE, {{"", ""}}, ""},
        {"a;b<c;d", FALSE, {{"a", ""}}, "To: <a>"},
        {"x>y<z", FALSE, {}, ""},
    };
    for (const Case& c : cases) {
        CMailMessage m;
        // A FALSE result does not undo the entries before the faulty one: for "a;b<c;d" the
        // address a stays in the list and still reaches the To: line.
        EXPECT_EQ(c.result, m.AddRecipientList(c.text)) << c.text;
        // Has to stop the test on a mismatch, because the loop runs to the message's count and
        // indexes the expected vector with it.
        ASSERT_EQ(static_cast<int>(c.recipients.size()), m.GetRecipientCount()) << c.text;
        for (int i = 0; i < m.GetRecipientCount(); ++i) {
            CString address, name;
            ASSERT_TRUE(m.GetRecipientAt(i, address, name));
            EXPECT_EQ(CString(c.recipients[i].first), address) << c.text;
            // The list keeps the blank between name and "<"; it goes only when the To: line is
            // formatted.
            EXPECT_EQ(CString(c.recipients[i].second), name) << c.text;
        }
        m.StartHeader();
        m.PrepareHeader();
        // With the CR LF added, Find matches up to the line end, so a surplus recipient after the
        // expected ones is noticed. Empty entries stay in the list but not in the line: "a;" has
        // two entries and gives "To: <a>".
        if (!c.toLine.IsEmpty())
            EXPECT_NE(-1, m.m_sHeader.Find(c.toLine + "\r\n")) << c.text;
        else
            EXPECT_EQ(-1, m.m_sHeader.Find("To:")) << c.text;
    }
    CMailMessage m;
    m.AddRecipientList("a");
    // Preset values show that a refused index, one past the end or negative, leaves both outputs
    // as they were.
    CString address = "kept", name = "kept";
    EXPECT_FALSE(m.GetRecipientAt(1, address, name));
    EXPECT_FALSE(m.GetRecipientAt(-1, address, name));
    EXPECT_EQ(CString("kept"), address);
    EXPECT_EQ(CString("kept"), name);
}

TEST(MailMessageTest, RendersThePlainHeaderAndBody) {
    // CTime reads these fields as local time, so the clock time in the Date line fits any zone,
    // but the expected +0900 needs a process running at that offset.
    Clock::Freeze(CTime(2018, 4, 16, 9, 5, 3).GetTime());
    CMailMessage m;
    m.m_sFrom = "<kanri@example.jp>";
    m.m_sSubject = "=?iso-2022-jp?B?GyRCJUYlOSVIGyhC?=";
    m.AddRecipientList("a@example.jp");
    m.m_body.Append("line");
    m.StartHeader();
    m.PrepareHeader();
    m.EndHeader();
    // Closes the unfinished last line: "line" becomes "line\r\n".
    m.PrepareBody();
    EXPECT_EQ(CString("From: <kanri@example.jp>\r\n"
                      "To: <a@example.jp>\r\n"
                      "Date: Mon, 16 Apr 2018 09:05:03 +0900\r\n"
                      "Subject: =?iso-2022-jp?B?GyRCJUYlOSVIGyhC?=\r\n"
                      "X-Mailer: Tavelin2\r\n"
                      "\r\n"),
              m.m_sHeader);
    EXPECT_EQ(CString("line\r\n"), m.m_body.GetString());
    // The moment written into the Date line is also left in the message.
    EXPECT_EQ(CTime(2018, 4, 16, 9, 5, 3).GetTime(), m.m_timeDate);

    // A body already ending in CR LF is left as it is; an empty one gets one line end.
    CMailMessage ended;
    ended.m_body.Append("x\r\n");
    ended.PrepareBody();
    EXPECT_EQ(CString("x\r\n"), ended.m_body.GetString());
    CMailMessage empty;
    empty.PrepareBody();
    EXPECT_EQ(CString("\r\n"), empty.m_body.GetString());
}

TEST(MailMessageTest, DateCarriesTheLocalOffset) {
    // Any zone, west and east, with minutes; POSIX zone strings need no tzdata.
    struct Case {
        // POSIX zone strings count hours west of UTC as positive, the reverse of a mail offset.
        // "NST+3:30" is therefore 3 h 30 min behind UTC: 00:05:03 becomes 20:35:03 on the day
        // before, with -0330.
        const char* tz;
        const char* expected;
    } cases[] = {
        {"JST-9", "Mon, 16 Apr 2018 09:05:03 +0900"},
        {"NST+3:30", "Sun, 15 Apr 2018 20:35:03 -0330"},
        {"UTC0", "Mon, 16 Apr 2018 00:05:03 +0000"},
    };
    __time64_t t = 1523837103; // 2018-04-16 00:05:03 UTC
    for (const Case& c : cases) {
        setenv("TZ", c.tz, 1);
        // Makes the C library take up the new TZ; the reentrant conversions need not look at the
        // variable themselves.
        tzset();
        EXPECT_EQ(CString(c.expected), FormatMailDate(t)) << c.tz;
    }
    // TZ outlives this test, and the header test expects +0900.
    setenv("TZ", "JST-9", 1);
    tzset();
}

TEST(MailMessageTest, RefusesLineBreaksInHeaderValues) {
    struct Case {
        const char* from;
        CString subject;
        const char* recipients;
        // Text the error must contain to name the faulty field, with recipients counted from 1;
        // nullptr marks a message that has to pass.
        const char* message;
    } cases[] = {
        {"<a@example.jp>", "ok", "b@example.jp", nullptr},
        {"<a@example.jp>", EncodeMailHeaderJis("家賃のお知らせ"), "b@example.jp", nullptr},
        {"<a@example.jp>\r\nBcc: x@evil.example", "ok", "b@example.jp", "差出人"},
        {"<a@example.jp>", "ok\r\nBcc: x@evil.example", "b@example.jp", "件名"},
        {"<a@example.jp>", "ok\nX: y", "b@example.jp", "件名"},
        {"<a@example.jp>", "ok", "b@example.jp\r\nRCPT TO: x@evil.example", "宛先（1 件目）"},
        {"<a@example.jp>", "ok", "c@example.jp;Evil\r\n <b@example.jp>", "宛先（2 件目）"},
        // Hidden in encoded words, as the subject encoder or a quoted name carries them.
        {"<a@example.jp>", EncodeMailHeaderJis("件名\r\nBcc: x@evil.example"), "b@example.jp",
         "件名"},
        {"<a@example.jp>", "=?utf-8?Q?ok=0AX:_y?=", "b@example.jp", "件名"},
        {"\"=?iso-2022-jp?B?YQ1i?=\" <a@example.jp>", "ok", "b@example.jp", "差出人"},
        {"<a@example.jp>", "ok", "=?iso-2022-jp?B?YQpi?= <b@example.jp>", "宛先（1 件目）"},
    };
    for (const Case& c : cases) {
        CMailMessage m;
        m.m_sFrom = c.from;
        m.m_sSubject = c.subject;
        // The result is not looked at, because the verdict on line breaks is expected from
        // CheckHeaderValues.
        m.AddRecipientList(c.recipients);
        CString error;
        EXPECT_EQ(c.message == nullptr, !!m.CheckHeaderValues(error)) << c.subject << c.from;
        if (c.message) {
            EXPECT_NE(-1, error.Find(c.message)) << error;
        }
    }
}

TEST(MailMessageTest, DisplayNamesStayOneAddressEach) {
    struct Case {
        const char* name;
        // A blank name leaves just the address. A comma, dot, bracket or quote puts the name in
        // quotes, with a backslash before inner quotes and backslashes; an unquoted comma would
        // split one mailbox into two. Japanese names become an encoded word without quotes, and
        // names already quoted or encoded pass unchanged.
        CString mailbox;
    } cases[] = {
        {"", "<a@example.jp>"},
        {"  ", "<a@example.jp>"},
        {"Yamada Taro ", "Yamada Taro <a@example.jp>"},
        {"O'Neil", "O'Neil <a@example.jp>"},
        {"Sato, Hanako", "\"Sato, Hanako\" <a@example.jp>"},
        {"\"Sato, Hanako\"", "\"Sato, Hanako\" <a@example.jp>"},
        {"Y. Sato (sales)", "\"Y. Sato (sales)\" <a@example.jp>"},
        {"a \"b\" c\\", "\"a \\\"b\\\" c\\\\\" <a@example.jp>"},
        {"=?iso-2022-jp?B?GyRAOzM/OBsoSg==?=", "=?iso-2022-jp?B?GyRAOzM/OBsoSg==?= <a@example.jp>"},
        {"山田 太郎 ", CString(EncodeMailHeaderJis("山田 太郎")) + " <a@example.jp>"},
        {"佐藤、花子 (経理)",
         CString(EncodeMailHeaderJis("佐藤、花子 (経理)")) + " <a@example.jp>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mailbox, FormatMailbox(c.name, "a@example.jp")) << c.name;
}

TEST(MailMessageTest, FoldsHeaderLinesBetweenAddressesAndWords) {
    // Every line of the header within 76 characters, and unfolding gives the line back.
    auto unfold = [](CString s) {
        // Folding puts a CR LF in front of a blank that was already there, so taking out only the
        // CR LF restores the line.
        s.Replace("\r\n ", " ");
        s.Replace("\r\n\t", "\t");
        return s;
    };
    CMailMessage m;
    CString list;
    for (int i = 0; i < 100; ++i)
        list.AppendFormat("%s佐藤, 花子 <sato%d@example.jp>", i ? ";" : "", i);
    m.AddRecipientList(list);
    CString subject;
    for (int i = 0; i < 60; ++i)
        subject += "家賃";
    m.m_sSubject = EncodeMailHeaderJis(subject);
    m.m_sFrom = "<kanri@example.jp>";
    m.StartHeader();
    m.PrepareHeader();
    EXPECT_TRUE(m.GetFormatError().IsEmpty());
    int nStart = 0, nLines = 0;
    // Tokenize takes CR and LF as separate delimiters, skips empty pieces and sets nStart to -1
    // when nothing is left, which ends the loop.
    for (CString line = m.m_sHeader.Tokenize("\r\n", nStart); nStart >= 0;
         line = m.m_sHeader.Tokenize("\r\n", nStart), ++nLines)
        EXPECT_LE(line.GetLength(), 76) << line;
    // The encoded-word frame and the address take 37 characters per recipient before any name
    // text, so two whole recipients do not fit into 76.
    EXPECT_GT(nLines, 100);
    CString sUnfolded = unfold(m.m_sHeader);
    EXPECT_NE(-1, sUnfolded.Find("\r\nSubject: " + m.m_sSubject + "\r\n"));
    EXPECT_NE(-1, sUnfolded.Find(CString("\r\nTo: ") +
                                 FormatMailbox("佐藤, 花子 ", "sato0@example.jp") + ", " +
                                 FormatMailbox("佐藤, 花子 ", "sato1@example.jp") + ", "));

    // A line without blanks stays whole up to 998 characters; beyond that the mail fails.
    CString folded;
    CString word(CString('x', 900));
    EXPECT_TRUE(FoldHeaderLine("X-Long: " + word + " y", folded));
    // The blank after the field name is no place to fold: the first line keeps 908 characters,
    // over 76 but under 998, and the break comes at the next blank.
    EXPECT_EQ("X-Long: " + word + "\r\n y", folded);
    EXPECT_TRUE(FoldHeaderLine("Subject: short", folded));
    EXPECT_EQ(CString("Subject: short"), folded);
    CMailMessage big;
    big.m_sSubject = CString('x', 1000);
    big.StartHeader();
    big.PrepareHeader();
    // "Subject: " and 1000 characters make 1009 without an inner blank to fold at. PrepareHeader
    // reports that through GetFormatError.
    EXPECT_NE(-1, big.GetFormatError().Find("998"));
}

TEST(MailMessageTest, OnlyPlainAddressesPass) {
    // Addresses are placed between "<" and ">" in the SMTP commands, so a ">" or a blank inside
    // one would turn the rest into command parameters. Quoted local parts are refused too,
    // although the mail standard permits them.
    struct Case {
        const char* address;
        BOOL plain;
    } cases[] = {
        {"yamada@example.jp", TRUE},
        {"a.b+tag_1@mail.example.co.jp", TRUE},
        {"x@localhost", TRUE},
        {"a@example.jp> NOTIFY=SUCCESS", FALSE},
        {"a@example.jp ORCPT=rfc822;x@evil.example", FALSE},
        {"a@example.jp>", FALSE},
        {"<a@example.jp", FALSE},
        {"a@b@example.jp", FALSE},
        {"a..b@example.jp", FALSE},
        {".a@example.jp", FALSE},
        {"@example.jp", FALSE},
        {"a@", FALSE},
        {"a", FALSE},
        {"a@-example.jp", FALSE},
        {"a@example..jp", FALSE},
        {"a@exa_mple.jp", FALSE},
        {"山田@example.jp", FALSE},
        {"\"a b\"@example.jp", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.plain, IsPlainAddrSpec(c.address)) << c.address;
    // One character more than the 64 that SMTP allows before the "@".
    EXPECT_FALSE(IsPlainAddrSpec(CString('a', 65) + "@example.jp"));

    // The message names the address and the entry; blanks around an address are no fault.
    CMailMessage m;
    m.AddRecipientList(" ok@example.jp ;b@example.jp> NOTIFY=NEVER");
    CString error;
    EXPECT_FALSE(m.CheckHeaderValues(error));
    EXPECT_NE(-1, error.Find("宛先（2 件目）のメールアドレス「b@example.jp> NOTIFY=NEVER」"))
        << error;
}

TEST(StrBuilderTest, FastModeKeepsEveryByteAcrossSteps) {
    CStrBuilder b;
    // Text from before BeginFast has to survive the switch to the other mode.
    b.Append("head:");
    b.BeginFast();
    std::string expected = "head:";
    // Appends that cross the 300000-byte steps, one larger than a whole step, and single
    // characters right at a boundary.
    std::string chunk(299990, 'a');
    b.Append(chunk.c_str());
    expected += chunk;
    // The length is 299995 here, so the sixth character is the first one past 300000.
    for (int i = 0; i < 20; ++i) {
        b.AppendChar(static_cast<char>('0' + i % 10));
        expected += static_cast<char>('0' + i % 10);
    }
    // Goes from 300015 to 1000016 bytes in one call, so growing by a single step would not be
    // enough.
    std::string big(700001, 'b');
    b.Append(big.c_str(), static_cast<int>(big.size()));
    expected += big;
    // A null string adds nothing; the length check that follows would show it.
    b.Append(static_cast<LPCSTR>(nullptr));
    EXPECT_EQ(static_cast<int>(expected.size()), b.GetLength());
    b.EndFast();
    EXPECT_EQ(expected, b.GetString().str());
    // Ordinary appending has to work again once EndFast has been called.
    b.Append("\r\n");
    EXPECT_TRUE(b.EndsWithCrLf());
}
