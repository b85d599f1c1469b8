// Form requests against a fake of the maker's server (tests/net/maker_server.py): the body's
// bytes, replies of every shape read whole, the server's and the network's failures named
// in the message, https verified, and the server settings that must be set first.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "net/HttpPostRequest.h"
#include "net/ServerSettings.h"
#include "platform/core/Codepage.h"
#include "platform/core/Exception.h"
#include "platform/io/Profile.h"
#include "tests/platform/net/LocalHttpServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The script is looked for beside this source file, so the sources must still lie at the path they
// were compiled from when the test runs.
std::string ScriptPath() {
    std::string s = __FILE__;
    return s.substr(0, s.rfind('/')) + "/maker_server.py";
}

// The profile the program would read; its folder made first, as the program's start does.
CProfile Profile() {
    // Only the last folder of the path is made, and the result of mkdir is ignored because the
    // folder usually exists after the first call.
    const std::string path = CProfile::PathFor("VOR", "Tavelin");
    mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
    return CProfile(path);
}

bool Contains(const CString& text, LPCSTR part) {
    return text.Find(part) >= 0;
}

// The fake server, plain http unless a certificate name is given.
class CMakerServer {
public:
    // The folder must be complete before the server starts in it, so the name for the certificate
    // is written by MakeFolder in the first initializer. This depends on m_folder being declared
    // before m_server.
    explicit CMakerServer(const char* tlsName = nullptr)
        : m_folder(MakeFolder(tlsName)), m_server(m_folder, ScriptPath()) {}

    std::string Url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(m_server.Port()) + path;
    }
    std::string CertPath() const { return m_folder + "/cert.pem"; }
    // Reads the file afresh on each call, so it covers all requests made to this server so far.
    std::string Log() const { return TestSupport::ReadFileBytes(m_folder + "/requests.log"); }

private:
    static std::string MakeFolder(const char* tlsName) {
        std::string folder = TestSupport::MakeTempSubdir("maker");
        if (tlsName)
            TestSupport::WriteFileBytes(folder + "/tls-name", tlsName);
        return folder;
    }
    std::string m_folder;
    CLocalHttpServer m_server;
};

class HttpPostRequestTest : public ::testing::Test {
protected:
    void SetUp() override { AllowLocalHttp(true); }
    // The null entry name addresses the whole section, so that addresses set by one test do not
    // reach the next.
    void TearDown() override { Profile().WriteString("Server", nullptr, nullptr); }
    static void AllowLocalHttp(bool bAllow) {
        // Refusing is tested by removing the entry, not by writing "0".
        Profile().WriteString("Server", "AllowLocalHttp", bAllow ? "1" : nullptr);
    }
};

// A port nobody listens on: bound, then let go.
int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed structure leaves the port at 0, which lets the system choose a free one;
    // getsockname then tells which. After the close a connection is refused, as long as no other
    // process takes the port in the meantime.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
}

} // namespace

TEST_F(HttpPostRequestTest, TheBodyCarriesEachFieldEncodedBetweenBoundaries) {
    CMakerServer server;
    const std::string dir = TestSupport::MakeTempSubdir("upload");
    // The length is given because the content has a zero byte, at which a plain C string would
    // end. The line break and the two hyphens look like the start of a boundary and must pass
    // through unchanged.
    TestSupport::WriteFileBytes(dir + "/plan.jpg", std::string("\xFF\xD8\0\r\n--x", 8));
    struct Case {
        std::vector<std::pair<const char*, const char*>> fields;
        bool bParts;
        std::string expected; // with B standing for the boundary
    } const cases[] = {
        {{}, false, "--B--\r\n"},
        {{{"K", "16"}, {"B", "2018041601"}},
         false,
         "--B\r\nContent-Disposition: form-data; name=\"K\"\r\n\r\n16\r\n"
         "--B\r\nContent-Disposition: form-data; name=\"B\"\r\n\r\n2018041601\r\n--B--\r\n"},
        // CP932 bytes each as %XX, the space as "+", the unreserved few as they are.
        {{{"AD", "東京都 港区&1-2.3_4"}},
         false,
         "--B\r\nContent-Disposition: form-data; name=\"AD\"\r\n\r\n"
         "%93%8C%8B%9E%93s+%8D%60%8B%E6%261-2.3_4\r\n--B--\r\n"},
        {{{"ID", "7"}},
         true,
         "--B\r\nContent-Disposition: form-data; name=\"ID\"\r\n\r\n7\r\n"
         "--B\r\nContent-Disposition: form-data; name=\"upfile\"; filename=\"plan.jpg\"\r\n"
         "Content-Type: application/octet-stream\r\n\r\n" +
             std::string("\xFF\xD8\0\r\n--x", 8) +
             "\r\n--B\r\nContent-Disposition: form-data; name=\"image1\"; "
             "filename=\"外観.png\"\r\n"
             "Content-Type: application/octet-stream\r\n\r\nPNG\r\n--B--\r\n"},
    };
    for (const Case& c : cases) {
        CHttpPostRequest request;
        request.m_strUrl = server.Url("/echo").c_str();
        request.m_bRawReply = 1;
        for (const auto& f : c.fields)
            request.AddParam(f.first, f.second);
        if (c.bParts) {
            request.m_strUploadPath = (dir + "/plan.jpg").c_str();
            request.m_strUploadName = "plan.jpg";
            request.m_arrPartPaths.Add("C:\\写真\\外観.png");
            // The part's data is allocated with malloc and handed to the request; the test does
            // not free it. The file name sent is the last component of the part's path, while the
            // field name image1 comes from the request.
            request.m_pPartData[0] = static_cast<BYTE*>(malloc(3));
            memcpy(request.m_pPartData[0], "PNG", 3);
            request.m_nPartSize[0] = 3;
            request.m_bRawReply = 0; // the echo holds zero bytes: take it through the body
        }
        ASSERT_TRUE(request.Send()) << request.m_strResult;
        const std::string boundary = static_cast<LPCSTR>(request.m_strBoundary);
        // The boundary is 27 hyphens followed by 16 more characters, 43 in all.
        ASSERT_EQ(43u, boundary.size());
        EXPECT_EQ(std::string(27, '-'), boundary.substr(0, 27));
        std::string expected = c.expected;
        // Replaces the B of each "--B" by the real boundary and moves on by 2 + 43 characters.
        // Without that step the search would look into the inserted text, which itself begins with
        // hyphens. The field named B is untouched, as a quote stands before it.
        for (size_t at = 0; (at = expected.find("--B", at)) != std::string::npos;)
            expected.replace(at + 2, 1, boundary), at += 2 + boundary.size();
        // Built with its length, since an uploaded file may hold zero bytes.
        const std::string sent(reinterpret_cast<const char*>(request.m_pBody),
                               request.m_nBodyLength);
        EXPECT_EQ(expected, sent);
        if (!c.bParts) {
            EXPECT_EQ(expected, std::string(static_cast<LPCSTR>(request.m_strResult)));
        }
        // The header must announce the very boundary used in the body, otherwise the server could
        // not split the fields.
        EXPECT_NE(std::string::npos,
                  server.Log().find("multipart/form-data; boundary=" + boundary));
    }
}

TEST_F(HttpPostRequestTest, RepliesAreReadToTheirEndWhateverTheirShape) {
    CMakerServer server;
    struct Case {
        const char* path;
        BYTE bRaw;
        // A value made of spaces only gives the length of the reply; the loop below turns it into
        // the digits really expected.
        std::string expected;
    } const cases[] = {
        {"/chunked?n=1500", 1, std::string(150 * 10, ' ')},
        {"/close?n=600", 1, std::string(600, ' ')},
        {"/close?n=70000", 1, std::string(70000, ' ')},
        {"/utf8", 0, "東京都千代田区丸の内１－１"},
        {"/utf8", 1, CStringToUtf8(CString("東京都千代田区丸の内１－１"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CHttpPostRequest request;
        request.m_strUrl = server.Url(c.path).c_str();
        // The UTF-8 reply is converted to the program's own encoding when this is 0 and left as
        // received when it is 1.
        request.m_bRawReply = c.bRaw;
        request.AddParam("A", "1");
        ASSERT_TRUE(request.Send()) << request.m_strResult;
        EXPECT_EQ(200, request.m_nStatus);
        std::string expected = c.expected;
        // The server's filler runs 0 to 9 over and over, so a lost or repeated piece shifts the
        // digits. For n = 1500 the last index is 1499 and the last character is '9'. The address
        // replies contain other characters and stay as they are.
        if (expected.find_first_not_of(' ') == std::string::npos)
            for (size_t i = 0; i < expected.size(); ++i)
                expected[i] = static_cast<char>('0' + i % 10);
        EXPECT_EQ(expected, std::string(static_cast<LPCSTR>(request.m_strResult),
                                        request.m_strResult.GetLength()));
    }
}

TEST_F(HttpPostRequestTest, FailuresNameTheHostTheRequestAndTheCause) {
    CMakerServer server;
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/tavelin_kv/download_doc.php";
    // A status of 0 means no reply at all. The stalled and the oversized reply keep 200, because
    // their status line had arrived before the transfer failed. The request is named by its path
    // without the query, so "/chunked?n=5000000" appears as "/chunked".
    struct Case {
        std::string url;
        int nStatus;
        const char* cause;
        const char* request;
    } const cases[] = {
        {server.Url("/status/404"), 404, "サーバーがエラー(404)を返しました", "「/status/404」"},
        {server.Url("/status/500"), 500, "サーバーがエラー(500)を返しました", "「/status/500」"},
        {server.Url("/stall"), 200, "時間切れ", "「/stall」"},
        {refused, 0, "接続できません", "「/tavelin_kv/download_doc.php」"},
        {server.Url("/chunked?n=5000000"), 200, "大きすぎます", "「/chunked」"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        CHttpPostRequest request;
        request.m_strUrl = c.url.c_str();
        request.m_bRawReply = 1;
        // A short limit keeps the stalled case from holding up the test run.
        request.m_options.nStallTimeout = 2;
        request.AddParam("A", "1");
        EXPECT_FALSE(request.Send());
        EXPECT_EQ(c.nStatus, request.m_nStatus);
        EXPECT_TRUE(Contains(request.m_strResult, "127.0.0.1 との")) << request.m_strResult;
        EXPECT_TRUE(Contains(request.m_strResult, c.request)) << request.m_strResult;
        EXPECT_TRUE(Contains(request.m_strResult, c.cause)) << request.m_strResult;
    }
}

TEST_F(HttpPostRequestTest, HttpsIsVerifiedAgainstTheTrustedAuthorityAndTheHostName) {
    CMakerServer good("127.0.0.1"), wrongName("other.example");
    struct Case {
        const CMakerServer& server;
        bool bOk;
    } const cases[] = {{good, true}, {wrongName, false}};
    AllowLocalHttp(false); // https needs no permission
    for (const Case& c : cases) {
        // Makes the server's own certificate the trusted authority for this one case. Trust is
        // thus given in both cases, and the second fails over the host name alone.
        TestSupport::ScopedEnv ca("SSL_CERT_FILE", c.server.CertPath().c_str());
        CHttpPostRequest request;
        request.m_strUrl = c.server.Url("/echo", "https").c_str();
        request.m_bRawReply = 1;
        request.AddParam("K", "16");
        // Send returns a BOOL, which is compared with TRUE to get a bool of the same type as bOk.
        EXPECT_EQ(c.bOk, request.Send() == TRUE) << request.m_strResult;
        if (c.bOk) {
            // The echo returns the body, where the value of the field stands on a line of its own.
            EXPECT_TRUE(Contains(request.m_strResult, "\r\n16\r\n"));
        } else {
            EXPECT_TRUE(Contains(request.m_strResult, "127.0.0.1 との")) << request.m_strResult;
            EXPECT_TRUE(Contains(request.m_strResult, "証明書")) << request.m_strResult;
        }
    }
}

TEST_F(HttpPostRequestTest, PlainHttpGoesOnlyToThisMachineAndOnlyWhenAllowed) {
    CMakerServer server;
    // The permission covers only this machine: the third case is refused although plain http is
    // allowed. A refused request must leave its reason in m_strResult.
    struct Case {
        bool bAllow;
        std::string url;
        bool bSent;
    } const cases[] = {
        {true, server.Url("/echo"), true},
        {false, server.Url("/echo"), false},
        {true, "http://maker.example/echo", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        AllowLocalHttp(c.bAllow);
        CHttpPostRequest request;
        request.m_strUrl = c.url.c_str();
        EXPECT_EQ(c.bSent, request.Send() == TRUE) << request.m_strResult;
        if (!c.bSent) {
            EXPECT_TRUE(Contains(request.m_strResult, "暗号化されない http"))
                << request.m_strResult;
        }
    }
    const std::string log = server.Log();
    // Each request leaves one line in the log, so one line proves that the refused request to the
    // same server was stopped before it was sent.
    EXPECT_EQ(1, std::count(log.begin(), log.end(), '\n'));
}

TEST_F(HttpPostRequestTest, TheMakersServersAreSettingsAndAnUnsetOneStopsTheRequest) {
    // A null value removes the variable for the length of the test, so that the profile entries
    // written below are what decides.
    TestSupport::ScopedEnv noOverride("TAVELIN_WEB_SERVER", nullptr);
    CMakerServer server;
    struct Case {
        EServerSetting nWhich;
        const char* value; // nullptr: unset
        const char* url;   // "" when refused
        const char* message;
    } const cases[] = {
        {serverMakerWeb, nullptr, "",
         "[Server] WebServer（メーカーのWebサーバー） が設定されていません"},
        {serverVersionCheck, "", "", "[Server] VersionServer"},
        {serverMakerWeb, "maker.example/", "https://maker.example/admin/update_info.php", ""},
        {serverVersionCheck, " https://dl.maker.example:8443 ",
         "https://dl.maker.example:8443/admin/update_info.php", ""},
        {serverMakerWeb, "http://maker.example", "", "暗号化されない http"},
        {serverMakerWeb, "ftp://maker.example", "", "アドレスとして読めません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        const char* entry = c.nWhich == serverMakerWeb ? "WebServer" : "VersionServer";
        Profile().WriteString("Server", entry, c.value);
        CHttpPostRequest request;
        EXPECT_EQ(*c.url != 0, request.SetServerUrl(c.nWhich, "/admin/update_info.php") == TRUE);
        EXPECT_EQ(CString(c.url), request.m_strUrl);
        if (!*c.url) {
            // Sending after a refused setting must fail too, and must still show the reason that
            // SetServerUrl found, not one about an empty address.
            EXPECT_FALSE(request.Send());
            EXPECT_TRUE(Contains(request.m_strResult, c.message)) << request.m_strResult;
        }
        // Each case starts with no entry, whichever of the two servers it uses.
        Profile().WriteString("Server", entry, nullptr);
    }
    // An address without a scheme fails before anything is sent.
    CHttpPostRequest bare;
    bare.m_strUrl = "maker.example/echo";
    EXPECT_FALSE(bare.Send());
    EXPECT_TRUE(Contains(bare.m_strResult, "「maker.example/echo」が正しくない"))
        << bare.m_strResult;

    // A local test server, once allowed, is reached through the setting.
    Profile().WriteString("Server", "WebServer", server.Url("").c_str());
    CHttpPostRequest request;
    // The setting names http explicitly and passes because SetUp has allowed local http.
    ASSERT_TRUE(request.SetServerUrl(serverMakerWeb, "/echo"));
    request.AddParam("K", "16");
    EXPECT_TRUE(request.Send()) << request.m_strResult;
    // Reading a setting that is not there gives an empty string and no error.
    EXPECT_TRUE(GetServerSetting(serverListingMail).IsEmpty());
    EXPECT_TRUE(GetServerSetting(serverSupportMail).IsEmpty());
}

TEST(HttpPostRequestBody, AFieldWithoutItsValueIsAProgrammingError) {
    CHttpPostRequest request;
    request.m_strUrl = "https://127.0.0.1:9/echo";
    // The name goes straight into the array, past AddParam, which takes a name and its value
    // together. The two lists then differ in length, and Send must throw instead of returning
    // FALSE.
    request.m_arrNames.Add("K");
    bool bThrown = false;
    try {
        request.Send();
    } catch (CInvalidArgException* e) {
        bThrown = true;
        // The exception is thrown as a pointer in the MFC manner, so whoever catches it must
        // release it with Delete.
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
}
