#include "platform/net/Http.h"

#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/core/Codepage.h"
#include "tests/platform/net/LocalHttpServer.h"
#include "tests/support/TestEnvironment.h"

using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

namespace {

// One address with the parts expected from it. When ok is FALSE the other fields are fillers, as
// the loop compares them only for accepted addresses.
struct ParseCase {
    const char* url;
    BOOL ok;
    DWORD service;
    const char* server;
    const char* object;
    INTERNET_PORT port;
};

TEST(HttpParseUrl, SplitsHttpAndHttpsAndRefusesTheRest) {
    const ParseCase cases[] = {
        {"http://example.jp/tavelin_kv/get_latlng.php", TRUE, AFX_INET_SERVICE_HTTP, "example.jp",
         "/tavelin_kv/get_latlng.php", 80},
        {"https://example.jp/a?P=VQ", TRUE, AFX_INET_SERVICE_HTTPS, "example.jp", "/a?P=VQ", 443},
        {"HTTP://Example.jp:8080", TRUE, AFX_INET_SERVICE_HTTP, "Example.jp", "/", 8080},
        {"http://example.jp?A=12#top", TRUE, AFX_INET_SERVICE_HTTP, "example.jp", "/?A=12", 80},
        {"http://user:pw@example.jp/x", TRUE, AFX_INET_SERVICE_HTTP, "example.jp", "/x", 80},
        {"http://[::1]:81/x", TRUE, AFX_INET_SERVICE_HTTP, "[::1]", "/x", 81},
        {"example.jp/tavelin.exe", FALSE, 0, "", "", 0},
        {"/tavelin_kv/update.php", FALSE, 0, "", "", 0},
        {"ftp://example.jp/x", FALSE, 0, "", "", 0},
        {"file:///etc/passwd", FALSE, 0, "", "", 0},
        {"http:///x", FALSE, 0, "", "", 0},
        {"http://example.jp:0/", FALSE, 0, "", "", 0},
        {"http://example.jp:70000/", FALSE, 0, "", "", 0},
        {"http://example.jp:8o/", FALSE, 0, "", "", 0},
        {"", FALSE, 0, "", "", 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.url);
        DWORD service = 0;
        CString server, object;
        INTERNET_PORT port = 0;
        // A wrong verdict ends the whole test here, so later rows do not run; a wrong part below
        // is only recorded.
        ASSERT_EQ(c.ok, AfxParseURL(c.url, service, server, object, port));
        if (c.ok) {
            EXPECT_EQ(c.service, service);
            EXPECT_EQ(CString(c.server), server);
            EXPECT_EQ(CString(c.object), object);
            EXPECT_EQ(c.port, port);
        }
    }
}

TEST(HttpBounds, WebServerBaseAndBoundsFromTheProfile) {
    struct Case {
        const char* value;
        const char* base;
    } cases[] = {
        {"", ""},
        {"  ", ""},
        {"maker.example", "http://maker.example"},
        {" maker.example:8080/ ", "http://maker.example:8080"},
        {"https://maker.example//", "https://maker.example"},
        {"http://127.0.0.1:81", "http://127.0.0.1:81"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.base), AfxWebServerBase(c.value)) << c.value;

    // Only the path is made here. The profile is written after the first call, which therefore
    // shows the defaults.
    std::string profile = TestSupport::MakeTempSubdir("profile") + "/Tavelin.ini";
    CHttpOptions defaults = AfxHttpBoundedOptions(profile);
    EXPECT_EQ(30 * 60, defaults.nTotalTimeout);
    EXPECT_EQ(1024, defaults.nMinRate);
    EXPECT_EQ(60, defaults.nStallTimeout);
    EXPECT_EQ(512ull << 20, defaults.nMaxBytes);
    // The size is given in megabytes but held in bytes: 2 becomes 2 << 20, or 2097152. The two
    // times are taken over unchanged, in seconds.
    WriteFileBytes(profile, "[Server]\nUpdateTimeLimit=5\nUpdateMinRate=0\nUpdateRateWindow=3\n"
                            "UpdateMaxMegabytes=2\n");
    CHttpOptions set = AfxHttpBoundedOptions(profile);
    EXPECT_EQ(5, set.nTotalTimeout);
    EXPECT_EQ(1024, set.nMinRate); // not positive: the default
    EXPECT_EQ(3, set.nStallTimeout);
    EXPECT_EQ(2ull << 20, set.nMaxBytes);
}

class HttpTest : public ::testing::Test {
protected:
    HttpTest()
        : m_www(TestSupport::MakeTempSubdir("www")), m_out(TestSupport::MakeTempSubdir("out")),
          m_server(m_www) {
        // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte
        // 256 is (1792 + 1) & 0xFF = 1. A lost or repeated block therefore shows up in a
        // comparison, and the zero bytes catch code that treats the data as text.
        for (int i = 0; i < 70000; ++i)
            m_payload += static_cast<char>((i * 7 + i / 251) & 0xFF);
        // Members are built before this body, so the server is already running and has to find a
        // file added later.
        WriteFileBytes(m_www + "/file.bin", m_payload);
    }

    CString Url(const std::string& path) const { return CString(m_server.Url(path).c_str()); }
    CString OutPath(const char* name) const { return CString((m_out + "/" + name).c_str()); }

    // Files of the output folder, to see that no partial download is left behind.
    std::vector<std::string> OutFiles() const {
        std::vector<std::string> names;
        DIR* d = opendir(m_out.c_str());
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        closedir(d);
        // readdir promises no order, so the names are sorted to compare equal to a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are built in this order, and m_server takes m_www in its constructor, so the folder
    // must stay declared before the server.
    std::string m_www;
    std::string m_out;
    CLocalHttpServer m_server;
    std::string m_payload;
};

TEST_F(HttpTest, DownloadWritesTheWholeFileAndReplacesAnOldOne) {
    // The old content is shorter and different, so equality with the payload proves a full
    // replacement.
    WriteFileBytes(m_out + "/files.csv", "old list");
    CHttpError error;
    ASSERT_TRUE(AfxHttpDownload(Url("/file.bin"), OutPath("files.csv"), &error))
        << error.GetMessage();
    EXPECT_EQ(m_payload, ReadFileBytes(m_out + "/files.csv"));
    EXPECT_EQ(std::vector<std::string>{"files.csv"}, OutFiles());
    // The same transfer through the call that reports an HRESULT instead of a BOOL.
    EXPECT_EQ(S_OK, URLDownloadToFile(nullptr, Url("/file.bin"), OutPath("copy.bin"), 0, nullptr));
    EXPECT_EQ(m_payload, ReadFileBytes(m_out + "/copy.bin"));
}

TEST_F(HttpTest, AFailedDownloadKeepsTheOldFileAndNamesHostOperationAndCause) {
    // A port that was free a moment ago and has nobody listening.
    std::string closed;
    {
        // Leaving this block destroys the server, whose destructor waits for the process to end,
        // so nothing listens on the port when its address is used.
        CLocalHttpServer other(m_www);
        closed = other.Url("/file.bin");
    }
    // Only an HTTP error answer carries a status, here 404. A body cut short, a refused connection
    // and a redirect to a file: address all report 0.
    struct Case {
        std::string url;
        const char* cause;
        int status;
    } cases[] = {
        {m_server.Url("/missing.bin"), "サーバーがエラー(404)を返しました", 404},
        {m_server.Url("/truncated/file.bin"), "受信が途中で切れました", 0},
        {closed, "接続できません", 0},
        {m_server.Url("/redirect?to=file:///etc/passwd"), "", 0},
    };
    WriteFileBytes(m_out + "/files.csv", "old list");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        CHttpError error;
        EXPECT_FALSE(AfxHttpDownload(CString(c.url.c_str()), OutPath("files.csv"), &error));
        // The host is named without its port, although each address has one.
        EXPECT_EQ(CString("127.0.0.1"), error.m_strHost);
        EXPECT_EQ(CString("ダウンロード"), error.m_strOperation);
        EXPECT_GE(error.m_strCause.Find(c.cause), 0) << error.m_strCause;
        EXPECT_EQ(c.status, error.m_nStatus);
        // Position 0 means that the message starts with this sentence.
        EXPECT_EQ(0, error.GetMessage().Find("127.0.0.1 とのダウンロードに失敗しました。"))
            << error.GetMessage();
        EXPECT_EQ("old list", ReadFileBytes(m_out + "/files.csv"));
        EXPECT_EQ(std::vector<std::string>{"files.csv"}, OutFiles());
    }
    EXPECT_EQ(E_FAIL, URLDownloadToFile(nullptr, Url("/missing.bin"), OutPath("x"), 0, nullptr));
}

TEST_F(HttpTest, OnlyHttpAddressesAreFetched) {
    CHttpError error;
    std::string bytes;
    EXPECT_FALSE(AfxHttpGet("file:///etc/passwd", bytes, 100000, &error));
    EXPECT_TRUE(bytes.empty());
    // The address is refused as a whole, so there is no host to name.
    EXPECT_TRUE(error.m_strHost.IsEmpty());
    EXPECT_GE(error.m_strCause.Find("URL が正しくありません"), 0);
    EXPECT_FALSE(AfxHttpDownload("tavelin.exe", OutPath("x"), &error));
    EXPECT_TRUE(OutFiles().empty());
}

TEST_F(HttpTest, AStalledServerIsGivenUp) {
    CHttpOptions options;
    // One second keeps the test short; the cause below must then be the timeout.
    options.nStallTimeout = 1;
    CHttpError error;
    EXPECT_FALSE(AfxHttpDownload(Url("/stall"), OutPath("x"), &error, options));
    EXPECT_GE(error.m_strCause.Find("時間切れになりました"), 0) << error.m_strCause;
    EXPECT_TRUE(OutFiles().empty());
}

TEST_F(HttpTest, GetIntoMemoryHasALimit) {
    std::string bytes;
    CHttpError error;
    // The limit is inclusive: 70000 bytes fit a limit of 70000 and fail with 69999.
    ASSERT_TRUE(AfxHttpGet(Url("/file.bin"), bytes, m_payload.size(), &error));
    EXPECT_EQ(m_payload, bytes);
    EXPECT_FALSE(AfxHttpGet(Url("/file.bin"), bytes, m_payload.size() - 1, &error));
    // The buffer held the full payload from the call before, so this shows that a failed GET
    // empties it.
    EXPECT_TRUE(bytes.empty());
    EXPECT_GE(error.m_strCause.Find("応答が大きすぎます"), 0);
}

// A form as the maker's server receives it: multipart fields with URL-encoded values.
TEST_F(HttpTest, PostSendsTheBodyAsBuiltWithTheUserAgent) {
    const std::string boundary = "---------------------------0000412300001A2B";
    std::string body = "--" + boundary +
                       "\r\nContent-Disposition: form-data; name=\"K\"\r\n\r\n16\r\n" + "--" +
                       boundary + "\r\nContent-Disposition: form-data; name=\"B\"\r\n\r\n" +
                       "2018041601\r\n--" + boundary + "--\r\n";
    // The length is given because a string made from the bare literal would end at its leading
    // zero byte.
    body += std::string("\0\xff", 2); // any byte travels
    std::string type = "multipart/form-data; boundary=" + boundary;
    CHttpReply reply;
    CHttpError error;
    ASSERT_TRUE(AfxHttpPost(Url("/echo"), type.c_str(), body.data(), body.size(), reply, &error))
        << error.GetMessage();
    EXPECT_EQ(200, reply.m_nStatus);
    EXPECT_EQ(body, reply.m_body);
    CString value;
    // Asked for in lower case here and in mixed case below, as header names match in any case.
    ASSERT_TRUE(reply.GetHeader("x-got-content-type", value));
    EXPECT_EQ(CString(type.c_str()), value);
    ASSERT_TRUE(reply.GetHeader("X-Got-User-Agent", value));
    EXPECT_EQ(CString("Tavelin/2.0 (Windows)"), value);
    ASSERT_TRUE(reply.GetHeader("X-Got-Expect", value));
    // Present but empty: no Expect value reached the server. A header that is absent makes
    // GetHeader return FALSE instead, as X-None does below.
    EXPECT_TRUE(value.IsEmpty());
    ASSERT_TRUE(reply.GetHeader("Content-Length", value));
    EXPECT_EQ(CString(std::to_string(body.size()).c_str()), value);
    EXPECT_FALSE(reply.GetHeader("X-None", value));
}

TEST_F(HttpTest, PostReportsTheServersStatusAndTransportFailures) {
    CHttpReply reply;
    CHttpError error;
    // For a POST, TRUE means that a reply arrived, whatever its status, so callers must check
    // m_nStatus themselves. A download treats the same 404 as a failure.
    ASSERT_TRUE(
        AfxHttpPost(Url("/status/404"), "multipart/form-data; boundary=x", "", 0, reply, &error));
    EXPECT_EQ(404, reply.m_nStatus);
    EXPECT_EQ("error page", reply.m_body);

    // A bare path has no host to send to, yet the error still names the operation.
    EXPECT_FALSE(AfxHttpPost("/tavelin_kv/update.php", "text/plain", "", 0, reply, &error));
    EXPECT_EQ(CString("送信"), error.m_strOperation);
    CHttpOptions options;
    options.nStallTimeout = 1;
    EXPECT_FALSE(AfxHttpPost(Url("/stall"), "text/plain", "x", 1, reply, &error, options));
    EXPECT_EQ(0, error.GetMessage().Find("127.0.0.1 との送信に失敗しました。"))
        << error.GetMessage();
}

} // namespace

// The caller sees every redirect's whole address first and may refuse it, on a download
// and on a POST alike; a refused one reaches nothing and says where it led.
TEST_F(HttpTest, TheCallerMayRefuseARedirect) {
    std::vector<std::string> asked;
    // Captured by reference, so setting it to true further down changes the answer without
    // building new options.
    bool bAllow = false;
    CHttpOptions options;
    options.pfnAllowRedirect = [&](LPCSTR lpszTarget) -> BOOL {
        asked.push_back(lpszTarget);
        return bAllow;
    };
    const CString url = Url("/redirect?to=/file.bin");
    CHttpError error;
    EXPECT_FALSE(AfxHttpDownload(url, OutPath("a.bin"), &error, options));
    EXPECT_NE(-1, error.GetMessage().Find("許可されていない転送先のため中止しました"))
        << error.GetMessage();
    ASSERT_EQ(1u, asked.size());
    // The query names only a path, but the callback receives the full address with host and port.
    EXPECT_EQ(m_server.Url("/file.bin"), asked[0]);
    CHttpReply reply;
    EXPECT_FALSE(AfxHttpPost(Url("/redirect?to=/echo"), "text/plain", "x", 1, reply, &error,
                             options));
    EXPECT_NE(-1, error.GetMessage().Find("許可されていない転送先")) << error.GetMessage();
    EXPECT_EQ(std::vector<std::string>{}, OutFiles());
    // The POST to /redirect?to=/echo does not match this text; only a request that went on to
    // /echo itself would.
    EXPECT_EQ(std::string::npos, TestSupport::ReadFileBytes(m_www + "/requests.log").find("POST /echo\n"));

    bAllow = true;
    EXPECT_TRUE(AfxHttpDownload(url, OutPath("a.bin"), &error, options)) << error.GetMessage();
    EXPECT_EQ(m_payload, ReadFileBytes(m_out + "/a.bin"));
    EXPECT_TRUE(AfxHttpPost(Url("/redirect?to=/echo"), "text/plain", "x", 1, reply, &error,
                            options));
    // The echoed "x" shows that the body was sent again to the redirect's target.
    EXPECT_EQ("x", reply.m_body);
}
