#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "net/MailMessage.h"
#include "net/StrBuilder.h"
#include "platform/core/Clock.h"
#include "platform/core/Time.h"

TEST(MailMessageTest, SplitsRecipientLists) {
    struct Case {
        const char* text;
        BOOL result;
        std::vector<std::pair<const char*, const char*>> recipients; // address, display name
        const char* toLine;
    } cases[] = {
        {"a;b", TRUE, {{"a", ""}, {"b", ""}}, "To: <a>,<b>"},
        {"山田 太郎 <yamada@example.jp>",
         TRUE,
         {{"yamada@example.jp", "山田 太郎 "}},
         "To: 山田 太郎 <yamada@example.jp>"},
        {"a;", TRUE, {{"a", ""}, {"", ""}}, "To: <a>"},
        {"", TRUE, {{"", ""}}, nullptr},
        {"a;b<c;d", FALSE, {{"a", ""}}, "To: <a>"},
        {"x>y<z", FALSE, {}, nullptr},
    };
    for (const Case& c : cases) {
        CMailMessage m;
        EXPECT_EQ(c.result, m.AddRecipientList(c.text)) << c.text;
        ASSERT_EQ(static_cast<int>(c.recipients.size()), m.GetRecipientCount()) << c.text;
        for (int i = 0; i < m.GetRecipientCount(); ++i) {
            CString address, name;
            ASSERT_TRUE(m.GetRecipientAt(i, address, name));
            EXPECT_EQ(CString(c.recipients[i].first), address) << c.text;
            EXPECT_EQ(CString(c.recipients[i].second), name) << c.text;
        }
        m.StartHeader();
        m.PrepareHeader();
        if (c.toLine)
            EXPECT_NE(-1, m.m_sHeader.Find(CString(c.toLine) + "\r\n")) << c.text;
        else
            EXPECT_EQ(-1, m.m_sHeader.Find("To:")) << c.text;
    }
    CMailMessage m;
    m.AddRecipientList("a");
    CString address = "kept", name = "kept";
    EXPECT_FALSE(m.GetRecipientAt(1, address, name));
    EXPECT_FALSE(m.GetRecipientAt(-1, address, name));
    EXPECT_EQ(CString("kept"), address);
    EXPECT_EQ(CString("kept"), name);
}

TEST(MailMessageTest, RendersThePlainHeaderAndBody) {
    Clock::Freeze(CTime(2018, 4, 16, 9, 5, 3).GetTime());
    CMailMessage m;
    m.m_sFrom = "<kanri@example.jp>";
    m.m_sSubject = "=?iso-2022-jp?B?GyRCJUYlOSVIGyhC?=";
    m.AddRecipientList("a@example.jp");
    m.m_body.Append("line");
    m.StartHeader();
    m.PrepareHeader();
    m.EndHeader();
    m.PrepareBody();
    EXPECT_EQ(CString("From: <kanri@example.jp>\r\n"
                      "To: <a@example.jp>\r\n"
                      "Date: Mon, 16 Apr 2018 09:05:03 +0900\r\n"
                      "Subject: =?iso-2022-jp?B?GyRCJUYlOSVIGyhC?=\r\n"
                      "X-Mailer: Tavelin2\r\n"
                      "\r\n"),
              m.m_sHeader);
    EXPECT_EQ(CString("line\r\n"), m.m_body.GetString());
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
        tzset();
        EXPECT_EQ(CString(c.expected), FormatMailDate(t)) << c.tz;
    }
    setenv("TZ", "JST-9", 1);
    tzset();
}

TEST(MailMessageTest, RefusesLineBreaksInHeaderValues) {
    struct Case {
        const char* from;
        const char* subject;
        const char* recipients;
        const char* message;
    } cases[] = {
        {"<a@example.jp>", "ok", "b@example.jp", nullptr},
        {"<a@example.jp>\r\nBcc: x@evil.example", "ok", "b@example.jp", "差出人"},
        {"<a@example.jp>", "ok\r\nBcc: x@evil.example", "b@example.jp", "件名"},
        {"<a@example.jp>", "ok\nX: y", "b@example.jp", "件名"},
        {"<a@example.jp>", "ok", "b@example.jp\r\nRCPT TO: x@evil.example", "宛先（1 件目）"},
        {"<a@example.jp>", "ok", "c@example.jp;Evil\r\n <b@example.jp>", "宛先（2 件目）"},
    };
    for (const Case& c : cases) {
        CMailMessage m;
        m.m_sFrom = c.from;
        m.m_sSubject = c.subject;
        m.AddRecipientList(c.recipients);
        CString error;
        EXPECT_EQ(c.message == nullptr, !!m.CheckHeaderValues(error)) << c.subject;
        if (c.message) {
            EXPECT_NE(-1, error.Find(c.message)) << error;
        }
    }
}

TEST(StrBuilderTest, FastModeKeepsEveryByteAcrossSteps) {
    CStrBuilder b;
    b.Append("head:");
    b.BeginFast();
    std::string expected = "head:";
    // Appends that cross the 300000-byte steps, one larger than a whole step, and single
    // characters right at a boundary.
    std::string chunk(299990, 'a');
    b.Append(chunk.c_str());
    expected += chunk;
    for (int i = 0; i < 20; ++i) {
        b.AppendChar(static_cast<char>('0' + i % 10));
        expected += static_cast<char>('0' + i % 10);
    }
    std::string big(700001, 'b');
    b.Append(big.c_str(), static_cast<int>(big.size()));
    expected += big;
    b.Append(static_cast<LPCSTR>(nullptr));
    EXPECT_EQ(static_cast<int>(expected.size()), b.GetLength());
    b.EndFast();
    EXPECT_EQ(expected, b.GetString().str());
    b.Append("\r\n");
    EXPECT_TRUE(b.EndsWithCrLf());
}
