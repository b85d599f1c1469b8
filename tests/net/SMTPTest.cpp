#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "net/Base64.h"
#include "net/MIMEMessage.h"
#include "net/MailHeader.h"
#include "net/SMTP.h"
#include "platform/core/Clock.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "tests/net/MailServers.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/Encoding.h"

namespace {

// The masking test passes the lengths 7 and 11 of these two texts by hand, and a scripted
// transcript contains their Base64 forms, so all of them have to change together.
const char kUser[] = "tavelin";
const char kPassword[] = "s3cret pass";

std::string Utf8(LPCSTR cp932) {
    // The Python side reports UTF-8, so expected texts are converted from the program's code page
    // before comparing.
    return CStringToUtf8(CString(cp932));
}

// A tenant mail as the senders make it: ISO-2022-JP body, encoded subject and name.
void FillTenantMail(CMIMEMessage& m, LPCSTR recipients) {
    // The encoded word stands inside quotes here, which is how the sender line carries a Japanese
    // name.
    m.m_sFrom.Format("\"%s\" <kanri@example.jp>", EncodeMailHeaderJis("ベルク不動産"));
    m.m_sSubject = EncodeMailHeaderJis("家賃のお知らせ");
    // A line with a single dot and one that begins with a dot are there on purpose: a single dot
    // ends the data in SMTP, so both need the extra dot that the server takes off again.
    m.m_body.Append(
        SjisToJis("山田様\r\n\r\n今月の家賃は 65,000 円です。\r\n.\r\n.以上\r\n").c_str());
    m.AddRecipientList(recipients);
}

// The aiosmtpd server: every message it accepts lands in its folder.
class MailServerTest : public ::testing::Test {
protected:
    void StartServer(bool bTls) {
        m_folder = TestSupport::MakeTempSubdir("smtpd");
        std::vector<std::string> args = {m_folder};
        if (bTls)
            args.push_back("--tls");
        ASSERT_TRUE(m_server.Start("mail_server.py", args));
    }
    std::string Received(int n, const char* ext) {
        // Messages are numbered from 1 in the order of arrival, with the mail in ".eml" and the
        // envelope in ".json".
        return TestSupport::ReadFileBytes(m_folder + "/" + std::to_string(n) + ext);
    }
    // Numbering begins at 1, so a missing first file means that no message was accepted.
    bool ReceivedAny() { return access((m_folder + "/1.eml").c_str(), F_OK) == 0; }
    void SetServer(CSMTP& smtp, LPCSTR user = "", LPCSTR password = "") {
        // An empty user name means sending without a login.
        smtp.SetAccount(user, password, "127.0.0.1", m_server.Port());
        // The first limit is for making the connection, the second for each reply, both in
        // milliseconds.
        smtp.SetTimeouts(5000, 10000);
        // The client refers to the fixture's trace; as a member it outlives the clients, which are
        // local to the tests.
        smtp.SetHost(&m_trace);
    }
    std::string Trace() { return TestSupport::ReadFileBytes(m_traceDir + "/SMTP.TXT"); }
    void SetUp() override {
        m_traceDir = TestSupport::MakeTempSubdir("other");
        m_trace.m_strOtherDir = m_traceDir.c_str();
        // Must come before the flag is set: tracing does not make the file, it only adds to it.
        ASSERT_TRUE(CreateSmtpLogFile(m_trace.m_strOtherDir));
        m_trace.m_bSmtpLog = TRUE;
    }

    MailTest::ServerProcess m_server;
    std::string m_folder;
    std::string m_traceDir;
    CSmtpTrace m_trace;
};

} // namespace

TEST_F(MailServerTest, PlainIsoTwentyTwentyTwoJpMail) {
    StartServer(false);
    CMIMEMessage m;
    // The closing semicolon makes an empty third entry, which must not show up in the envelope.
    FillTenantMail(m, "yamada@example.jp;Sato <sato@example.jp>;");
    CSMTP smtp("127.0.0.1");
    SetServer(smtp);
    ASSERT_TRUE(smtp.FormatMailMessage(&m));
    ASSERT_TRUE(smtp.Connect()) << smtp.m_sError;
    ASSERT_TRUE(smtp.transmit_message(&m)) << smtp.m_sError;
    EXPECT_TRUE(smtp.Disconnect());

    // The server got the header and body as composed, the envelope the bare addresses.
    std::string eml = Received(1, ".eml");
    // transmit_message sends a line end of its own after the body, so the stored mail has one CR
    // LF more than m_body. The dots are single again because the server removed the added ones.
    EXPECT_EQ(m.m_sHeader.str() + m.m_body.GetString().str() + "\r\n", eml);
    EXPECT_EQ("{\"mail_from\": \"kanri@example.jp\", \"rcpt_tos\": [\"yamada@example.jp\", "
              "\"sato@example.jp\"], \"tls\": false, \"login\": \"\"}",
              Received(1, ".json"));
    std::string path = m_folder + "/1.eml";
    TestSupport::SaveArtifact(path, "plain");

    auto mail = MailTest::ReadMail(path);
    EXPECT_EQ(Utf8("家賃のお知らせ"), mail["subject"]);
    EXPECT_EQ("kanri@example.jp", mail["from"]);
    EXPECT_EQ("yamada@example.jp,sato@example.jp", mail["to"]);
    EXPECT_EQ("1", mail["content-type-count"]);
    EXPECT_EQ("text/plain", mail["part0.type"]);
    EXPECT_EQ("iso-2022-jp", mail["part0.charset"]);
    // The reading script gives a line end as a backslash and an "n", which keeps each value on one
    // output line. The last pair is the body's own end and the one added when sending.
    EXPECT_EQ(Utf8("山田様\\n\\n今月の家賃は 65,000 円です。\\n.\\n.以上\\n\\n"),
              mail["part0.text"]);
    EXPECT_EQ("2025-06-16T10:00:00+09:00", mail["date"]);
    EXPECT_EQ("0", mail["defects"]);

    // Without an account: EHLO with this PC's name and no login; no STARTTLS was offered.
    std::string trace = Trace();
    EXPECT_NE(std::string::npos, trace.find(":> EHLO localhost\r\n"));
    EXPECT_NE(std::string::npos, trace.find(":m_sUser='' \r\n"));
    EXPECT_EQ(std::string::npos, trace.find(":> AUTH"));
}

// Lists of any length, names with commas and Japanese names, a line far over the limit and
// a Japanese salutation: every server takes it and every reader reads it back whole.
TEST_F(MailServerTest, LargeListsNamesAndLongLinesArriveIntact) {
    // One server takes both rounds, so the second mail gets number 2.
    StartServer(false);
    // 1000 kanji on one line, without a blank to break at; the two alternate so that a lost or
    // moved character shows.
    CString longKanji;
    for (int i = 0; i < 1000; ++i)
        longKanji += i % 3 ? "家" : "賃";
    // 3000 digits on one line, again without a blank.
    std::string digits;
    for (int i = 0; i < 300; ++i)
        digits += "0123456789";
    for (int nRecipients : {100, 10000}) {
        SCOPED_TRACE(nRecipients);
        CMIMEMessage m;
        m.m_sFrom = "<kanri@example.jp>";
        m.m_sSubject =
            EncodeMailHeaderJis("家賃のお知らせ（長い件名が続きます、とても長い件名です）");
        m.m_body.Append(SjisToJis("山田 太郎 様\r\n").c_str());
        m.m_body.Append((digits + "\r\n").c_str());
        m.m_body.Append(SjisToJis(longKanji + "\r\n以上").c_str());
        CString list;
        std::string addresses, names;
        for (int i = 0; i < nRecipients; ++i) {
            CString address;
            address.Format("r%d@example.jp", i);
            // A third of the recipients have a name with a comma, a third a Japanese name with a
            // blank at its end, and the rest no name.
            LPCSTR name = i % 3 == 0 ? "Sato, Hanako" : i % 3 == 1 ? "山田 太郎 " : "";
            list.AppendFormat("%s%s<%s>", i ? ";" : "", name, (LPCSTR)address);
            addresses += (i ? "," : "") + address.str();
            // The expected names have no blank at the end, and the comma name still counts as one
            // person.
            names += (i ? "|" : "") + Utf8(i % 3 == 0   ? "Sato, Hanako"
                                           : i % 3 == 1 ? "山田 太郎"
                                                        : "");
        }
        ASSERT_TRUE(m.AddRecipientList(list));
        CSMTP smtp("127.0.0.1");
        SetServer(smtp);
        m_trace.m_bSmtpLog = FALSE; // ten thousand RCPT lines need no trace
        ASSERT_TRUE(smtp.FormatMailMessage(&m)) << smtp.m_sError;
        ASSERT_TRUE(smtp.Connect()) << smtp.m_sError;
        ASSERT_TRUE(smtp.transmit_message(&m)) << smtp.m_sError;
        EXPECT_TRUE(smtp.Disconnect());
        int n = nRecipients == 100 ? 1 : 2;
        std::string path = m_folder + "/" + std::to_string(n) + ".eml";
        TestSupport::SaveArtifact(path, nRecipients == 100 ? "hundred" : "tenthousand");
        auto mail = MailTest::ReadMail(path);
        EXPECT_EQ(addresses, mail["to"]);
        EXPECT_EQ(names, mail["to-names"]);
        EXPECT_EQ(Utf8("家賃のお知らせ（長い件名が続きます、とても長い件名です）"),
                  mail["subject"]);
        EXPECT_LE(std::stoi(mail["longest-header-line"]), 76);
        // Shows that the sender breaks long body lines itself: the 3000 digits need at least six
        // lines here.
        EXPECT_LE(std::stoi(mail["longest-line"]), 500);
        EXPECT_EQ("0", mail["defects"]);
        // The salutation line whole; the long lines come back once the breaks are taken out.
        std::string text = mail["part0.text"];
        EXPECT_EQ(0u, text.find(Utf8("山田 太郎 様\\n"))) << text.substr(0, 80);
        std::string joined;
        // Takes out each two-character line end mark. The real line ends go with the added ones,
        // so the expected text is joined without any.
        for (size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 2, "\\n") == 0)
                ++i;
            else
                joined += text[i];
        }
        EXPECT_EQ(Utf8("山田 太郎 様") + digits + Utf8(longKanji + "以上"), joined);
    }
}

TEST_F(MailServerTest, ShiftJisListingMailReadsBack) {
    StartServer(false);
    CMIMEMessage m;
    m.m_sFrom = "<listing@example.jp>";
    m.m_sSubject = "KORVANE";
    // With 3 the mail is labelled Shift_JIS, so the body is added as it is, without the conversion
    // to JIS that the tenant mails need.
    m.m_nCharset = 3;
    m.m_body.Append("物件番号\t101\r\n賃料\t65000\r\n");
    m.AddRecipientList("feed@example.jp");
    CSMTP smtp("127.0.0.1");
    SetServer(smtp);
    ASSERT_TRUE(smtp.FormatMailMessage(&m));
    ASSERT_TRUE(smtp.Connect()) << smtp.m_sError;
    ASSERT_TRUE(smtp.transmit_message(&m)) << smtp.m_sError;
    smtp.Disconnect();
    std::string path = m_folder + "/1.eml";
    TestSupport::SaveArtifact(path, "shiftjis");
    auto mail = MailTest::ReadMail(path);
    EXPECT_EQ("shift-jis", mail["part0.charset"]);
    EXPECT_EQ(Utf8("物件番号\t101\\n賃料\t65000\\n\\n"), mail["part0.text"]);
    EXPECT_EQ("0", mail["defects"]);
}

TEST_F(MailServerTest, MultipartWithAttachments) {
    StartServer(false);
    std::string dir = TestSupport::MakeTempSubdir("files");
    // 54 bytes are 18 whole groups of three and need no Base64 padding; 55 leave one byte over and
    // need it. The values run from 255 down to 96, so many lie outside ASCII.
    std::string b54, b55;
    for (int i = 0; i < 55; ++i)
        (i < 54 ? b54 : b55) += static_cast<char>(255 - i * 3);
    // Replaces what the loop put into b55: the same 54 bytes and one more.
    b55 = b54 + "\x7F";
    TestSupport::WriteFileBytes(dir + "/ASSIGN.LST", b54);
    TestSupport::WriteFileBytes(dir + "/USER.ENV", b55);

    CMIMEMessage m;
    FillTenantMail(m, "support@example.jp");
    m.AddPart((dir + "/ASSIGN.LST").c_str(), CMIMEMessage::APPLICATION_OCTETSTREAM, 0, TRUE);
    m.AddPart((dir + "/USER.ENV").c_str(), CMIMEMessage::APPLICATION_OCTETSTREAM, 0, TRUE);
    CSMTP smtp("127.0.0.1");
    SetServer(smtp);
    ASSERT_TRUE(smtp.FormatMailMessage(&m));
    ASSERT_TRUE(smtp.Connect()) << smtp.m_sError;
    ASSERT_TRUE(smtp.transmit_message(&m)) << smtp.m_sError;
    smtp.Disconnect();

    std::string path = m_folder + "/1.eml";
    EXPECT_EQ(m.m_sHeader.str() + m.m_body.GetString().str() + "\r\n",
              TestSupport::ReadFileBytes(path));
    TestSupport::SaveArtifact(path, "multipart");
    auto mail = MailTest::ReadMail(path);
    auto hex = [](const std::string& s) {
        static const char d[] = "0123456789abcdef";
        std::string h;
        // The unsigned type matters: a byte above 127 taken as a signed char would give a negative
        // index into the digit table.
        for (unsigned char c : s)
            h += std::string{d[c >> 4], d[c & 15]};
        return h;
    };
    EXPECT_EQ("1", mail["content-type-count"]);
    EXPECT_EQ("multipart/mixed", mail["part0.type"]);
    EXPECT_EQ("text/plain", mail["part1.type"]);
    // One line end less than in the plain mail, because the one added when sending falls behind
    // the closing boundary.
    EXPECT_EQ(Utf8("山田様\\n\\n今月の家賃は 65,000 円です。\\n.\\n.以上\\n"), mail["part1.text"]);
    EXPECT_EQ("application/octet-stream", mail["part2.type"]);
    EXPECT_EQ("ASSIGN.LST", mail["part2.filename"]);
    EXPECT_EQ(hex(b54), mail["part2.hex"]);
    EXPECT_EQ("USER.ENV", mail["part3.filename"]);
    EXPECT_EQ(hex(b55), mail["part3.hex"]);
    EXPECT_EQ("0", mail["defects"]);
}

// Names with Japanese, spaces, ";" and quotes arrive whole in Python's email package, in
// the Disposition and in the type's "file" parameter; a plain name keeps its plain form.
TEST_F(MailServerTest, AttachmentNamesArriveIntact) {
    StartServer(false);
    std::string dir = TestSupport::MakeTempSubdir("names");
    const char* const names[] = {
        "ASSIGN.LST",
        "入居者一覧 2025年6月; 第2版.csv",
        "①号室 ㈱ベルク 50㎡ の見積書（最終版）・ご確認のお願い・長い名前の添付ファイル.pdf",
        "a \"quoted\" name;x.txt",
    };
    CMIMEMessage m;
    FillTenantMail(m, "support@example.jp");
    for (const char* name : names) {
        // The file name on disk is UTF-8, while AddPart gets the path in the program's own code
        // page.
        std::string path = dir + "/" + CStringToUtf8(CString(name));
        TestSupport::WriteFileBytes(path, name);
        m.AddPart(Utf8ToCString(path), CMIMEMessage::APPLICATION_OCTETSTREAM, 0, FALSE);
    }
    // For a part in memory the first argument is the content itself, so there is no path to take a
    // name from, and m_sParams supplies it.
    m.AddPart("data", CMIMEMessage::APPLICATION_OCTETSTREAM, CMIMEMessage::PART_IN_MEMORY, TRUE)
        ->m_sParams = "見積 ①.txt";
    CSMTP smtp("127.0.0.1");
    SetServer(smtp);
    ASSERT_TRUE(smtp.FormatMailMessage(&m)) << smtp.m_sError;
    ASSERT_TRUE(smtp.Connect()) << smtp.m_sError;
    ASSERT_TRUE(smtp.transmit_message(&m)) << smtp.m_sError;
    smtp.Disconnect();

    std::string path = m_folder + "/1.eml";
    TestSupport::SaveArtifact(path, "attachment-names");
    std::string raw = TestSupport::ReadFileBytes(path);
    EXPECT_NE(std::string::npos,
              raw.find("Content-Disposition: attachment; filename=ASSIGN.LST\r\n"));
    // Goes through the whole mail, headers and Base64 alike; "at" moves past each CR LF, so the
    // length counts only the text of the line.
    for (size_t at = 0, end; (end = raw.find("\r\n", at)) != std::string::npos; at = end + 2)
        EXPECT_LE(end - at, 78u) << raw.substr(at, end - at);
    auto mail = MailTest::ReadMail(path);
    // Part 1 is the body text, so the four files are parts 2 to 5 and the part from memory is
    // number 6.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Utf8(names[i]), mail["part" + std::to_string(i + 2) + ".filename"]);
    EXPECT_EQ(Utf8("見積 ①.txt"), mail["part6.filename"]);
    EXPECT_EQ(Utf8("見積 ①.txt"), mail["part6.file"]);
    EXPECT_EQ("0", mail["defects"]);
}

// Tenant mail goes encrypted whenever the server offers it, with a login or without.
TEST_F(MailServerTest, StartTlsIsUsedWithoutALogin) {
    StartServer(true);
    CMIMEMessage m;
    FillTenantMail(m, "yamada@example.jp");
    CSMTP smtp("127.0.0.1");
    SetServer(smtp);
    // The server's certificate is self-signed and found in its folder. It has to be named as an
    // authority, or the client refuses the encrypted connection.
    smtp.SetCaFile((m_folder + "/cert.pem").c_str());
    ASSERT_TRUE(smtp.FormatMailMessage(&m));
    ASSERT_TRUE(smtp.Connect()) << smtp.m_sError;
    ASSERT_TRUE(smtp.transmit_message(&m)) << smtp.m_sError;
    EXPECT_TRUE(smtp.Disconnect());
    EXPECT_EQ("{\"mail_from\": \"kanri@example.jp\", \"rcpt_tos\": [\"yamada@example.jp\"], "
              "\"tls\": true, \"login\": \"\"}",
              Received(1, ".json"));
    std::string trace = Trace();
    EXPECT_NE(std::string::npos, trace.find(":> STARTTLS\r\n"));
    EXPECT_NE(std::string::npos, trace.find(":TLS started.\r\n"));
    // The connection is encrypted, yet without an account no login is tried.
    EXPECT_EQ(std::string::npos, trace.find(":> AUTH"));
}

// An account that requires encryption sends nothing to a server without STARTTLS.
TEST_F(MailServerTest, AnAccountThatRequiresTlsSendsNothingInClear) {
    StartServer(false);
    CMIMEMessage m;
    FillTenantMail(m, "yamada@example.jp");
    CSMTP smtp("127.0.0.1");
    SetServer(smtp);
    smtp.SetRequireTls(TRUE);
    ASSERT_TRUE(smtp.FormatMailMessage(&m));
    // The refusal comes from Connect, so the mail formatted before is not even offered to the
    // server.
    EXPECT_FALSE(smtp.Connect());
    EXPECT_NE(-1, smtp.m_sError.Find("暗号化が必須")) << smtp.m_sError;
    EXPECT_FALSE(smtp.m_bConnected);
    EXPECT_FALSE(ReceivedAny());
}

TEST_F(MailServerTest, LoginOverPlainConnectionOnlyWhenAllowed) {
    StartServer(false);
    {
        // No STARTTLS offered: the password is not sent unless the account allows it.
        CMIMEMessage m;
        FillTenantMail(m, "yamada@example.jp");
        CSMTP smtp("127.0.0.1");
        SetServer(smtp, kUser, kPassword);
        EXPECT_FALSE(smtp.Connect());
        EXPECT_NE(-1, smtp.m_sError.Find("STARTTLS")) << smtp.m_sError;
        // Has to be checked before the second client connects: both write to the same trace file,
        // and the second one does log in.
        EXPECT_EQ(std::string::npos, Trace().find(":> AUTH LOGIN"));
        EXPECT_FALSE(smtp.m_bConnected);
    }
    CMIMEMessage m;
    FillTenantMail(m, "yamada@example.jp");
    CSMTP smtp("127.0.0.1");
    SetServer(smtp, kUser, kPassword);
    smtp.SetAllowPlainLogin(TRUE);
    ASSERT_TRUE(smtp.FormatMailMessage(&m));
    ASSERT_TRUE(smtp.Connect()) << smtp.m_sError;
    ASSERT_TRUE(smtp.transmit_message(&m)) << smtp.m_sError;
    EXPECT_TRUE(smtp.Disconnect());
    EXPECT_NE(std::string::npos, Received(1, ".json").find("\"login\": \"tavelin\""));

    // The trace shows the dialogue but neither the name nor the password, in any form.
    std::string trace = Trace();
    EXPECT_NE(std::string::npos, trace.find(":> EHLO localhost\r\n"));
    // A user name is replaced by asterisks, while an empty one is shown as '' in the mail without
    // a login. That tells the two cases apart without giving the name.
    EXPECT_NE(std::string::npos, trace.find(":m_sUser='********' \r\n"));
    EXPECT_NE(std::string::npos, trace.find(":> AUTH LOGIN\r\n"));
    size_t nEncoded = 0;
    // Stepping one character past each hit finds the next one. Two are expected, one for the name
    // and one for the password.
    for (size_t p = 0; (p = trace.find(":> Encode(********)\r\n", p)) != std::string::npos; ++p)
        ++nEncoded;
    EXPECT_EQ(2u, nEncoded);
    CBase64 coder;
    // The Base64 forms are searched for as well, since they are what AUTH LOGIN sends and they can
    // be turned back without a key.
    for (std::string secret : {std::string(kUser), std::string(kPassword),
                               coder.Encode(kUser, 7).str(), coder.Encode(kPassword, 11).str()})
        EXPECT_EQ(std::string::npos, trace.find(secret)) << secret;
}

TEST_F(MailServerTest, StartTlsWithAVerifiedCertificate) {
    StartServer(true);
    {
        // The self-signed certificate is no system authority's: refused before the login.
        CSMTP smtp("127.0.0.1");
        SetServer(smtp, kUser, kPassword);
        EXPECT_FALSE(smtp.Connect());
        EXPECT_NE(-1, smtp.m_sError.Find("暗号化通信を始められません")) << smtp.m_sError;
        EXPECT_NE(std::string::npos, Trace().find(":Can't start TLS.\r\n"));
        // The login would come after the encryption, so a failed start of TLS has to end the
        // attempt before the name is sent.
        EXPECT_EQ(std::string::npos, Trace().find(":> AUTH LOGIN"));
    }
    CMIMEMessage m;
    FillTenantMail(m, "yamada@example.jp");
    CSMTP smtp("127.0.0.1");
    SetServer(smtp, kUser, kPassword);
    // The same server is accepted once its own certificate is named as the authority.
    smtp.SetCaFile((m_folder + "/cert.pem").c_str());
    ASSERT_TRUE(smtp.FormatMailMessage(&m));
    ASSERT_TRUE(smtp.Connect()) << smtp.m_sError;
    ASSERT_TRUE(smtp.transmit_message(&m)) << smtp.m_sError;
    EXPECT_TRUE(smtp.Disconnect());
    EXPECT_EQ("{\"mail_from\": \"kanri@example.jp\", \"rcpt_tos\": [\"yamada@example.jp\"], "
              "\"tls\": true, \"login\": \"tavelin\"}",
              Received(1, ".json"));
    EXPECT_EQ(m.m_sHeader.str() + m.m_body.GetString().str() + "\r\n", Received(1, ".eml"));
}

TEST_F(MailServerTest, RefusedOrMissingRecipientSendsNothing) {
    StartServer(false);
    struct Case {
        const char* recipients;
        const char* message;
    } cases[] = {
        {"yamada@example.jp;refused@example.jp", "宛先 refused@example.jp"},
        {"", "宛先のメールアドレスがありません"},
        {";", "宛先のメールアドレスがありません"},
    };
    for (const Case& c : cases) {
        CMIMEMessage m;
        FillTenantMail(m, c.recipients);
        CSMTP smtp("127.0.0.1");
        SetServer(smtp);
        // An empty recipient list passes the formatting; it is refused only when the mail is to be
        // transmitted.
        ASSERT_TRUE(smtp.FormatMailMessage(&m));
        ASSERT_TRUE(smtp.Connect()) << smtp.m_sError;
        EXPECT_FALSE(smtp.transmit_message(&m)) << c.recipients;
        EXPECT_NE(-1, smtp.m_sError.Find(c.message)) << smtp.m_sError;
        // A refused mail leaves the connection in order, so QUIT still gets its proper reply.
        EXPECT_TRUE(smtp.Disconnect());
    }
    EXPECT_FALSE(ReceivedAny());
    EXPECT_NE(std::string::npos, Trace().find("（サーバーの応答: 550 5.1.1 No such user here）"));
    // Empty entries are left out of the envelope; an empty address between the brackets would
    // reach the server as a recipient.
    EXPECT_EQ(std::string::npos, Trace().find("RCPT TO: <>"));
}

// The scripted peer: replies split across packets and spread over several lines, faults.
class ScriptedSmtpTest : public ::testing::Test {
protected:
    void Start(const std::string& steps) { ASSERT_TRUE(m_server.Start(steps)); }
    void SetServer(CSMTP& smtp, LPCSTR user = "", LPCSTR password = "") {
        smtp.SetAccount(user, password, "127.0.0.1", m_server.process.Port());
        // The reply limit is short so that tests with a silent peer end soon; scripted pauses have
        // to stay well below 1.5 s.
        smtp.SetTimeouts(5000, 1500);
        smtp.SetHost(&m_trace);
    }
    void SetUp() override {
        m_trace.m_strOtherDir = TestSupport::MakeTempSubdir("other").c_str();
        ASSERT_TRUE(CreateSmtpLogFile(m_trace.m_strOtherDir));
        m_trace.m_bSmtpLog = TRUE;
    }
    std::string Trace() {
        return TestSupport::ReadFileBytes(std::string(m_trace.m_strOtherDir) + "/SMTP.TXT");
    }
    MailTest::ScriptedServer m_server;
    CSmtpTrace m_trace;
};

TEST_F(ScriptedSmtpTest, SplitAndMultiLineRepliesKeepTheDialogueInStep) {
    // Each real line end closes a script step, while "\\r\\n" reaches the script as an escape for
    // the bytes to send. The replies are cut inside a line and even inside the code: "25", a
    // pause, then "0 8BITMIME". A client that took one packet for one reply, or a line such as
    // "250-" for the last one, would send its next command too early and shift the whole dialogue.
    Start("send 220-mx.test ESMTP\\r\\n220-more\n"
          "sleep 0.2\n"
          "send  text\\r\\n220 ready\\r\\n\n"
          "line\n"
          "send 250-mx.test\\r\\n250-AUTH LOGIN\\r\\n25\n"
          "sleep 0.2\n"
          "send 0 8BITMIME\\r\\n\n"
          "line\nsend 334 VXNlcm5hbWU6\\r\\n\n"
          "line\nsend 334 UGFzc3dvcmQ6\\r\\n\n"
          "line\nsend 235 2.7.0 \n"
          "sleep 0.2\n"
          "send Authentication successful\\r\\n\n"
          "line\nsend 250 OK\\r\\n\n"
          "line\nsend 250-Recipient\\r\\n250 OK\\r\\n\n"
          "line\nsend 354 go ahead\\r\\n\n"
          "data\nsend 250 queued\\r\\n\n"
          "line\nsend 221 bye\\r\\n\n");
    CMailMessage m;
    // The sender has a name in front, but MAIL From may carry only the address in angle brackets.
    m.m_sFrom = "\"=?iso-2022-jp?B?GyRCQmc7M0IATzobKEI=?=\" <kanri@example.jp>";
    m.m_sSubject = "s";
    m.AddRecipientList("Yamada <yamada@example.jp>");
    // Mixes bare LF with CR LF and begins three lines with dots. On the wire each line has to end
    // in CR LF, and each leading dot is doubled: "." becomes ".." and ".." becomes "...".
    m.m_body.Append(".dot first\n..\nmiddle\r\n.\n");
    CSMTP smtp("127.0.0.1");
    SetServer(smtp, kUser, kPassword);
    smtp.SetAllowPlainLogin(TRUE);
    ASSERT_TRUE(smtp.FormatMailMessage(&m));
    ASSERT_TRUE(smtp.Connect()) << smtp.m_sError;
    ASSERT_TRUE(smtp.transmit_message(&m)) << smtp.m_sError;
    EXPECT_TRUE(smtp.Disconnect()) << smtp.m_sError;
    // Compares the complete dialogue, order included. The body ends in a bare LF, so PrepareBody
    // adds a CR LF, which makes the first blank line; the second comes from transmit_message, and
    // the single dot ends the data.
    EXPECT_EQ("EHLO localhost\r\n"
              "AUTH LOGIN\r\n"
              "dGF2ZWxpbg==\r\n"
              "czNjcmV0IHBhc3M=\r\n"
              "MAIL From: <kanri@example.jp>\r\n"
              "RCPT TO: <yamada@example.jp>\r\n"
              "DATA\r\n" +
                  m.m_sHeader.str() +
                  "..dot first\r\n...\r\nmiddle\r\n..\r\n\r\n\r\n.\r\n"
                  "QUIT\r\n",
              m_server.Transcript());
}

TEST_F(ScriptedSmtpTest, WrongPasswordFailsTheConnect) {
    // The peer goes silent but stays connected after the 535, so the failure has to come from that
    // reply and not from a closed connection.
    Start("send 220 ready\\r\\n\nline\nsend 250-mx\\r\\n250 AUTH LOGIN\\r\\n\n"
          "line\nsend 334 VXNlcm5hbWU6\\r\\n\nline\nsend 334 UGFzc3dvcmQ6\\r\\n\n"
          "line\nsend 535 5.7.8 Authentication credentials invalid\\r\\n\nhang\n");
    CSMTP smtp("127.0.0.1");
    SetServer(smtp, kUser, "wrong");
    smtp.SetAllowPlainLogin(TRUE);
    EXPECT_FALSE(smtp.Connect());
    EXPECT_EQ(CString("メールサーバーがユーザー名またはパスワードを受け付けませんでした（サーバーの"
                      "応答: 535 5.7.8 Authentication credentials invalid）。"),
              smtp.m_sError);
    EXPECT_FALSE(smtp.m_bConnected);
    // The trace records the failed step, while m_sError gives the user the server's own words.
    EXPECT_NE(std::string::npos, Trace().find(":Can't send password.\r\n"));
    EXPECT_EQ(std::string::npos, Trace().find("d3Jvbmc=")); // Base64 of the password
}

TEST_F(ScriptedSmtpTest, RefusedRecipientResetsAndNeverSendsData) {
    Start("send 220 ready\\r\\n\nline\nsend 250 mx\\r\\n\n"
          "line\nsend 250 OK\\r\\n\n"
          "line\nsend 250 OK\\r\\n\n"
          "line\nsend 550-5.1.1 No such\\r\\n550 5.1.1 user\\r\\n\n"
          "line\nsend 250 reset\\r\\n\n"
          "line\nsend 221 bye\\r\\n\n");
    CMIMEMessage m;
    FillTenantMail(m, "a@example.jp;b@example.jp");
    CSMTP smtp("127.0.0.1");
    SetServer(smtp);
    ASSERT_TRUE(smtp.FormatMailMessage(&m));
    ASSERT_TRUE(smtp.Connect()) << smtp.m_sError;
    // The first recipient was accepted, but a single refusal fails the whole mail. The client then
    // sends RSET, which makes the server forget the sender and the accepted recipient, and leaves
    // out DATA. Of a reply over several lines only the first is quoted.
    EXPECT_FALSE(smtp.transmit_message(&m));
    // The address and the server's reason, each once.
    EXPECT_EQ(CString("宛先 b@example.jp はメールサーバーに受け付けられませんでした"
                      "（サーバーの応答: 550-5.1.1 No such）。メールは送信していません。"),
              smtp.m_sError);
    // Works only if the reply to RSET was read before; otherwise QUIT would take "250 reset" for
    // its own answer.
    EXPECT_TRUE(smtp.Disconnect()) << smtp.m_sError;
    EXPECT_EQ("EHLO localhost\r\n"
              "MAIL From: <kanri@example.jp>\r\n"
              "RCPT TO: <a@example.jp>\r\n"
              "RCPT TO: <b@example.jp>\r\n"
              "RSET\r\n"
              "QUIT\r\n",
              m_server.Transcript());
}

TEST_F(ScriptedSmtpTest, InjectionAttemptsNeverReachTheWire) {
    // The script knows only the greeting and QUIT, so a command from any of the four mails would
    // show up in the transcript.
    Start("send 220 ready\\r\\n\nline\nsend 250 mx\\r\\n\nline\nsend 221 bye\\r\\n\n");
    CSMTP smtp("127.0.0.1");
    SetServer(smtp);
    // One connection serves all cases, which also shows that a refused mail leaves it usable.
    ASSERT_TRUE(smtp.Connect()) << smtp.m_sError;
    struct Case {
        const char* from;
        const char* subject;
        const char* to;
    } cases[] = {
        {"<a@example.jp>\r\nRCPT TO: <x@evil.example>", "s", "b@example.jp"},
        {"<a@example.jp>", "s\r\nBcc: x@evil.example", "b@example.jp"},
        {"<a@example.jp>", "s", "b@example.jp\r\nDATA"},
        {"<a@example.jp>", "s", "b@example.jp\nRCPT TO: <x@evil.example>"},
    };
    for (const Case& c : cases) {
        CMIMEMessage m;
        m.m_sFrom = c.from;
        m.m_sSubject = c.subject;
        m.AddRecipientList(c.to);
        m.m_body.Append("x");
        EXPECT_FALSE(smtp.FormatMailMessage(&m));
        EXPECT_NE(-1, smtp.m_sError.Find("改行文字")) << smtp.m_sError;
        // A sender that formats by itself and transmits anyway is refused as well.
        m.StartHeader();
        m.PrepareHeader();
        m.PrepareBody();
        // transmit_message checks the values again by itself, before it sends MAIL, so it does not
        // depend on FormatMailMessage having been called.
        EXPECT_FALSE(smtp.transmit_message(&m));
        EXPECT_NE(-1, smtp.m_sError.Find("改行文字")) << smtp.m_sError;
    }
    EXPECT_TRUE(smtp.Disconnect());
    EXPECT_EQ("EHLO localhost\r\nQUIT\r\n", m_server.Transcript());
}

// A server that knows only HELO refuses EHLO and is greeted the old way.
TEST_F(ScriptedSmtpTest, AServerWithoutEhloIsGreetedWithHelo) {
    Start("send 220 ready\\r\\n\nline\nsend 500 what?\\r\\n\nline\nsend 250 mx\\r\\n\n"
          "line\nsend 221 bye\\r\\n\n");
    CSMTP smtp("127.0.0.1");
    SetServer(smtp);
    // The script serves one connection, so HELO has to follow on the same one after EHLO was
    // refused.
    ASSERT_TRUE(smtp.Connect()) << smtp.m_sError;
    EXPECT_TRUE(smtp.Disconnect());
    EXPECT_EQ("EHLO localhost\r\nHELO localhost\r\nQUIT\r\n", m_server.Transcript());
}

// After a send that timed out the connection is closed at once, without waiting out a
// second time-out for the QUIT reply.
TEST_F(ScriptedSmtpTest, DisconnectAfterATimeOutDoesNotWaitAgain) {
    // The last "line" takes the MAIL command, and then no reply comes.
    Start("send 220 ready\\r\\n\nline\nsend 250 mx\\r\\n\nline\nhang\n");
    CMIMEMessage m;
    FillTenantMail(m, "a@example.jp");
    CSMTP smtp("127.0.0.1");
    smtp.SetAccount("", "", "127.0.0.1", m_server.process.Port());
    smtp.SetTimeouts(5000, 1000);
    ASSERT_TRUE(smtp.FormatMailMessage(&m));
    ASSERT_TRUE(smtp.Connect()) << smtp.m_sError;
    EXPECT_FALSE(smtp.transmit_message(&m));
    EXPECT_NE(-1, smtp.m_sError.Find("秒以内にありませんでした")) << smtp.m_sError;
    unsigned long long start = GetTickCount64();
    EXPECT_FALSE(smtp.Disconnect());
    // Half of the 1000 ms reply limit: a Disconnect that waited for an answer to QUIT would take
    // at least twice as long.
    EXPECT_LT(GetTickCount64() - start, 500u);
    EXPECT_FALSE(smtp.m_bConnected);
    // The hanging script does not end by itself. Without this, Transcript would wait about 10 s
    // before stopping it.
    m_server.process.Stop();
    EXPECT_EQ(std::string::npos, m_server.Transcript().find("QUIT"));
}

TEST_F(ScriptedSmtpTest, StalledServerTimesOut) {
    struct Case {
        const char* steps;
        // Tells in which phase the silence falls: FALSE when Connect itself has to fail, TRUE when
        // only the transmission does.
        bool connects;
        const char* message;
    } cases[] = {
        // No greeting at all.
        {"hang\n", false, "メールサーバーが停止中です"},
        // Silent after the end of the data.
        {"send 220 ready\\r\\n\nline\nsend 250 mx\\r\\n\nline\nsend 250 OK\\r\\n\n"
         "line\nsend 250 OK\\r\\n\nline\nsend 354 go\\r\\n\nhang\n",
         true, "メールの本文への応答が 1 秒以内にありませんでした"},
        // Half a reply, then nothing.
        {"send 220 ready\\r\\n\nline\nsend 250-mx\\r\\n250\nhang\n", false,
         "あいさつ（EHLO）への応答が 1 秒以内"},
    };
    for (const Case& c : cases) {
        // A new peer for each case, since a script covers a single connection.
        MailTest::ScriptedServer server;
        ASSERT_TRUE(server.Start(c.steps));
        CMIMEMessage m;
        FillTenantMail(m, "a@example.jp");
        CSMTP smtp("127.0.0.1");
        smtp.SetAccount("", "", "127.0.0.1", server.process.Port());
        // The reply limit of 1000 ms is what the messages report as one second.
        smtp.SetTimeouts(5000, 1000);
        ASSERT_TRUE(smtp.FormatMailMessage(&m));
        unsigned long long start = GetTickCount64();
        BOOL bConnected = smtp.Connect();
        EXPECT_EQ(c.connects, !!bConnected) << c.steps << smtp.m_sError;
        if (bConnected) {
            EXPECT_FALSE(smtp.transmit_message(&m));
        }
        EXPECT_NE(-1, smtp.m_sError.Find(c.message)) << smtp.m_sError;
        // One missing reply costs 1 s; the rest is room for a slow machine, while staying under
        // the 5 s allowed for connecting.
        EXPECT_LT(GetTickCount64() - start, 4000u);
        // The script hangs, so it is ended here rather than waited for.
        server.process.Stop();
    }
}

TEST_F(ScriptedSmtpTest, DroppedConnectionIsAFailure) {
    struct Case {
        const char* steps;
        bool connects;
        const char* message;
    } cases[] = {
        // Gone after MAIL.
        {"send 220 ready\\r\\n\nline\nsend 250 mx\\r\\n\nline\nclose\n", true,
         "メールサーバーが差出人の指定（MAIL FROM）の後、応答の前に接続を切りました。"},
        // Gone in the middle of a reply whose first line looked good.
        {"send 220 ready\\r\\n\nline\nsend 250-mx\\r\\n250\nclose\n", false,
         "メールサーバーがあいさつ（EHLO）の後、応答の前に接続を切りました。"},
        // Gone after the whole message, before saying whether it took it.
        {"send 220 ready\\r\\n\nline\nsend 250 mx\\r\\n\nline\nsend 250 OK\\r\\n\n"
         "line\nsend 250 OK\\r\\n\nline\nsend 354 go\\r\\n\ndata\nclose\n",
         true,
         "メールサーバーがメールの本文の後、応答の前に接続を切りました。メールが届いたかどうかは"
         "分かりません。"},
    };
    for (const Case& c : cases) {
        MailTest::ScriptedServer server;
        ASSERT_TRUE(server.Start(c.steps));
        CMIMEMessage m;
        FillTenantMail(m, "a@example.jp");
        CSMTP smtp("127.0.0.1");
        smtp.SetAccount("", "", "127.0.0.1", server.process.Port());
        // The reply limit is long on purpose: a closed connection has to be noticed as such, with
        // its own message, not as a time-out.
        smtp.SetTimeouts(5000, 5000);
        ASSERT_TRUE(smtp.FormatMailMessage(&m));
        ASSERT_EQ(c.connects, !!smtp.Connect()) << c.steps;
        if (c.connects) {
            EXPECT_FALSE(smtp.transmit_message(&m));
            // Once the data has been sent completely, a lost reply leaves open whether the server
            // kept the mail. The text says so, because sending again might deliver it twice.
            EXPECT_EQ(CString(c.message), smtp.m_sError);
            // The connection is already gone, so there is nothing left to end properly, and FALSE
            // says that.
            EXPECT_FALSE(smtp.Disconnect());
        } else {
            EXPECT_EQ(CString(c.message), smtp.m_sError);
        }
        EXPECT_FALSE(smtp.m_bConnected);
    }
}

// The server took the message; a QUIT it never answers does not turn the mail into a
// failure, and an error of an earlier step does not linger.
TEST_F(ScriptedSmtpTest, AcceptedMessageIsSentWhateverQuitGets) {
    // EHLO is refused, HELO accepted, and the peer closes right after taking the mail, so QUIT
    // gets no answer.
    Start("send 220 ready\\r\\n\nline\nsend 502 no EHLO\\r\\n\nline\nsend 250 mx\\r\\n\n"
          "line\nsend 250 OK\\r\\n\nline\nsend 250 OK\\r\\n\nline\nsend 354 go\\r\\n\n"
          "data\nsend 250 queued\\r\\n\nclose\n");
    CMIMEMessage m;
    FillTenantMail(m, "a@example.jp");
    CSMTP smtp("127.0.0.1");
    SetServer(smtp);
    ASSERT_TRUE(smtp.FormatMailMessage(&m));
    ASSERT_TRUE(smtp.Connect()) << smtp.m_sError;
    // The refused EHLO left no error text behind: the accepted HELO decides the outcome of
    // Connect.
    EXPECT_EQ(CString("OK"), smtp.m_sError);
    ASSERT_TRUE(smtp.transmit_message(&m)) << smtp.m_sError;
    // TRUE although QUIT stays unanswered, because the mail had been accepted. After a failed send
    // the other tests expect FALSE.
    EXPECT_TRUE(smtp.Disconnect());
    EXPECT_EQ(CString("OK"), smtp.m_sError);
    EXPECT_FALSE(smtp.m_bConnected);
}

// A server that drips its greeting a byte a second is given up at the reply's limit, not
// at a limit per byte.
TEST_F(ScriptedSmtpTest, DrippingServerIsCutOffAtTheReplyDeadline) {
    // The greeting has 33 bytes with its CR LF and would take about half a minute. Each byte comes
    // well within 3 s, so a limit that started again with each one would not cut it off.
    Start("drip 220 mx.test ESMTP service ready\\r\\n\nhang\n");
    CSMTP smtp("127.0.0.1");
    SetServer(smtp);
    smtp.SetTimeouts(5000, 3000);
    unsigned long long start = GetTickCount64();
    EXPECT_FALSE(smtp.Connect());
    unsigned long long elapsed = GetTickCount64() - start;
    // Slightly under 3000 to allow for the resolution of the clock; the upper bound leaves 1.5 s
    // for a slow machine.
    EXPECT_GE(elapsed, 2900u);
    EXPECT_LT(elapsed, 4500u);
    // Looked for in the trace because m_sError has only a general text when the greeting is
    // missing.
    EXPECT_NE(std::string::npos, Trace().find("接続への応答が 3 秒以内にありませんでした"))
        << Trace();
    EXPECT_FALSE(smtp.m_bConnected);
}

TEST_F(ScriptedSmtpTest, DestroyingAConnectedClientSaysQuit) {
    Start("send 220 ready\\r\\n\nline\nsend 250 mx\\r\\n\nline\nsend 221 bye\\r\\n\n");
    {
        // The inner block ends the client's life, so its destructor has to say QUIT before the
        // transcript is read.
        CSMTP smtp("127.0.0.1");
        SetServer(smtp);
        ASSERT_TRUE(smtp.Connect());
        EXPECT_TRUE(smtp.Connect()); // already connected: nothing more is said
    }
    EXPECT_EQ("EHLO localhost\r\nQUIT\r\n", m_server.Transcript());

    CSMTP idle("127.0.0.1");
    EXPECT_EQ(25u, idle.GetPort());
    // Without a connection there is nothing to end, and that counts as success.
    EXPECT_TRUE(idle.Disconnect());
    // The missing connection is noticed before the message is touched, so a null pointer does no
    // harm here.
    EXPECT_FALSE(idle.transmit_message(nullptr));
    EXPECT_EQ(CString("メールサーバーに接続していないため、メールを送信できません。"),
              idle.m_sError);
}

TEST(SmtpConnectTest, ConnectingGivesUpAtItsTimeLimit) {
    MailTest::ScriptedServer server;
    ASSERT_TRUE(server.Start("backlog\n"));
    CSMTP smtp("127.0.0.1");
    smtp.SetAccount("", "", "127.0.0.1", server.process.Port());
    // The first of the two limits is the one under test: Connect has to give up after about 1 s,
    // and the checks accept 0.9 to 3 s.
    smtp.SetTimeouts(1000, 1000);
    unsigned long long start = GetTickCount64();
    EXPECT_FALSE(smtp.Connect());
    EXPECT_EQ(CString("メールサーバーに接続できません。送信設定を確認してください"), smtp.m_sError);
    EXPECT_GE(GetTickCount64() - start, 900u);
    EXPECT_LT(GetTickCount64() - start, 3000u);
}

TEST(SmtpConnectTest, UnreachableServerIsReportedPlainly) {
    // A port nobody listens on, and a name that does not resolve.
    for (const char* host : {"127.0.0.1", "no-such-host.invalid"}) {
        CSMTP smtp(host);
        // Both hosts have to lead to the same message, so the user need not know whether the name
        // or the port was at fault.
        smtp.SetAccount("", "", host, 1);
        smtp.SetTimeouts(2000, 1000);
        EXPECT_FALSE(smtp.Connect());
        EXPECT_EQ(CString("メールサーバーに接続できません。送信設定を確認してください"),
                  smtp.m_sError);
    }
}

TEST(SmtpTraceTest, RecordsOnlyIntoAnExistingFile) {
    CSmtpTrace trace;
    std::string dir = TestSupport::MakeTempSubdir("other");
    trace.m_strOtherDir = dir.c_str();
    // A new trace object has recording switched off, so the folder stays empty.
    trace.WriteSmtpLog("off"); // tracing off: nothing, no file
    EXPECT_NE(0, access((dir + "/SMTP.TXT").c_str(), F_OK));

    ASSERT_TRUE(CreateSmtpLogFile(trace.m_strOtherDir));
    trace.m_bSmtpLog = TRUE;
    trace.WriteSmtpLog("one");
    // A line break inside a record is written as it is; the record gets one CR LF at its end.
    trace.WriteSmtpLog("two\r\nlines");
    std::string text = TestSupport::ReadFileBytes(dir + "/SMTP.TXT");
    size_t colon = text.find(':');
    ASSERT_NE(std::string::npos, colon);
    // Only digits may stand before the first colon, which separates them from the text of the
    // record.
    EXPECT_EQ(std::string::npos, text.substr(0, colon).find_first_not_of("0123456789"));
    EXPECT_NE(std::string::npos, text.find(":one\r\n"));
    EXPECT_NE(std::string::npos, text.find(":two\r\nlines\r\n"));

    // Deleted meanwhile: each record says so and the file is not made again.
    unlink((dir + "/SMTP.TXT").c_str());
    trace.WriteSmtpLog("a");
    trace.WriteSmtpLog("b");
    EXPECT_NE(0, access((dir + "/SMTP.TXT").c_str(), F_OK));
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    // One message box for each of the two records: the first failure does not silence the second.
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(CString("ログに出力できません"), shown[1].text);
}
