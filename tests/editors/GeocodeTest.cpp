// The map position of a building: where the request goes (HTTPS unless the server is this
// machine, nowhere without a server), how a reply is read, and the page's button against a
// local server that answers well, answers with its own message, fails or never answers.
#include <chrono>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "editors/BldBasic.h"
#include "editors/BldMenu.h"
#include "editors/Geocode.h"
#include "model/Building.h"
#include "model/RecordFile.h"
#include "resources/tavelin/building_ids.h"
#include "resources/tavelin/menu_ids.h"
#include "tests/editors/BldBasicFixture.h"
#include "tests/platform/net/LocalHttpServer.h"

namespace {

// tests/editors/GeocodeServer.py on a free port of 127.0.0.1, serving from its own folder,
// for as long as the object lives.
class CGeocodeServer {
public:
    // The folder is made first and handed to the server together with the script's path, so both
    // share one place for replies and recorded requests.
    CGeocodeServer()
        : m_folder(TestSupport::MakeTempSubdir("geocode")), m_server(m_folder, ScriptPath()) {}

    std::string Base() const { return m_server.Base(); }

    void Reply(const std::string& bytes) {
        TestSupport::WriteFileBytes(m_folder + "/reply.bin", bytes);
    }
    void Status(int nStatus) {
        TestSupport::WriteFileBytes(m_folder + "/status", std::to_string(nStatus));
    }
    void Stall() { TestSupport::WriteFileBytes(m_folder + "/stall", ""); }
    // The nth request as the server got it: path, headers, body; "" when there was none.
    std::string Request(int n) const {
        // Requests count from 1, one file each. The stat call comes first so that a request never
        // received reads as "" instead of an attempt to open a missing file.
        std::string path = m_folder + "/request." + std::to_string(n);
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? TestSupport::ReadFileBytes(path) : std::string();
    }

private:
    static std::string ScriptPath() {
        // The script is looked up beside this source file, by cutting __FILE__ at its last slash,
        // so the two must stay in the same folder.
        std::string script = __FILE__;
        return script.substr(0, script.rfind('/')) + "/GeocodeServer.py";
    }

    // Must stay declared before m_server: members are built in declaration order, and the server's
    // constructor takes this path.
    std::string m_folder;
    CLocalHttpServer m_server;
};

TEST(GeocodeRequest, GoesOverHttpsUnlessTheServerIsThisMachineAndNowhereWithoutOne) {
    const char kPath[] = "/tavelin_kv/get_latlng.php";
    struct Case {
        const char* server;
        const char* endpoint; // without the path; "" for none
    } const cases[] = {
        {"", ""},
        {"   ", ""},
        {"maker.example", "https://maker.example"},
        {"http://maker.example/", "https://maker.example"},
        {"HTTP://maker.example:8080", "https://maker.example:8080"},
        {"https://maker.example:8443", "https://maker.example:8443"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://localhost", "http://localhost"},
        {"https://127.0.0.1", "https://127.0.0.1"},
        {"127.0.0.1:8080", "https://127.0.0.1:8080"},
        {"ftp://maker.example", ""},
        {"http://", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        const CString strExpected = *c.endpoint ? CString(c.endpoint) + kPath : CString();
        EXPECT_EQ(strExpected, CGeocodeRequest::EndpointFor(c.server));
    }
    // Endpoint() takes the server from the environment and applies the same rule, so the http
    // written here comes back as https.
    TestSupport::ScopedEnv server("TAVELIN_WEB_SERVER", "http://maker.example");
    EXPECT_EQ(CString("https://maker.example/tavelin_kv/get_latlng.php"),
              CGeocodeRequest::Endpoint());
}

TEST(GeocodeRequest, AReplyStartingWithANumberIsLongitudeThenLatitude) {
    // A lone number lands in the latitude and empties the longitude. "0,0" starts with a digit and
    // is refused all the same.
    struct Case {
        const char* reply;
        bool bRead;
        const char* longitude;
        const char* latitude;
    } const cases[] = {
        {"139.691706,35.689488", true, "139.691706", "35.689488"},
        {"139.691706,35.689488\r\n", true, "139.691706", "35.689488"},
        {"139.691706", true, "", "139.691706"},
        {"0,0", false, "-", "-"},
        {"住所が見つかりません", false, "-", "-"},
        {"", false, "-", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // The "-" marks show whether ParseReply wrote to its outputs: after a refused reply both
        // must still be there.
        CString strLongitude = "-", strLatitude = "-";
        EXPECT_EQ(c.bRead, CGeocodeRequest::ParseReply(c.reply, strLongitude, strLatitude) != 0);
        EXPECT_EQ(CString(c.longitude), strLongitude);
        EXPECT_EQ(CString(c.latitude), strLatitude);
    }
}

// Each test prepares a local server, points the program at it with UseServer, and then works the
// page through Run. The building is a member, so a test can check what the closed window stored.
class GeocodePageTest : public BasicPages::Fixture {
protected:
    void SetUp() override {
        BasicPages::Fixture::SetUp();
        // In decimal this is 1577058464, the value the field "C" of the request has to carry.
        m_building.m_nBuildingId = 0x5E0000A0;
        m_building.m_res.m_strBuildingName = "メゾン青葉";
        m_building.m_res.m_strAddress = "東京都渋谷区渋谷2-21-1";
        // The time limit is static and so outlives a test; TearDown puts this value back after a
        // test has shortened it.
        m_nSavedTimeout = CGeocodeRequest::s_nTotalTimeout;
    }
    void TearDown() override {
        CGeocodeRequest::s_nTotalTimeout = m_nSavedTimeout;
        unsetenv("TAVELIN_WEB_SERVER");
        BasicPages::Fixture::TearDown();
    }
    // Call it before Run. The base SetUp removes the variable, so a test that skips this call has
    // no server.
    void UseServer(const CGeocodeServer& server) {
        setenv("TAVELIN_WEB_SERVER", server.Base().c_str(), 1);
    }
    // Opens the building page, runs the script on it and closes the window with "閉じる".
    void Run(std::function<void(CMenuBldBasic&)> script) {
        // The script is registered before DoModal, which runs it while the window is open. IDOK
        // then stores the page, so checks on m_building belong after Run returns.
        CBldMenu dlg;
        dlg.m_pBuilding = &m_building;
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            auto* pPage =
                dynamic_cast<CMenuBldBasic*>(static_cast<CBldMenu&>(d).m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(*pPage);
            Click(d, IDOK);
        });
        dlg.DoModal();
        // Copied out because the window object ends with this function.
        m_dwChangeBits = dlg.m_dwChangeBits;
    }

    CBuilding m_building;
    DWORD m_dwChangeBits = 0;
    long m_nSavedTimeout = 0;
};

TEST_F(GeocodePageTest, AGoodReplyFillsLongitudeAndLatitudeWhichTheStoreKeeps) {
    CGeocodeServer server;
    server.Reply("139.701238,35.658034");
    UseServer(server);
    Run([](CMenuBldBasic& page) {
        ASSERT_TRUE(Enabled(page, IDC_BLDBASIC_GET_LATLNG));
        EXPECT_TRUE(Click(page, IDC_BLDBASIC_GET_LATLNG));
        EXPECT_EQ(CString("139.701238"), Text(page, IDC_BASIC_LONGITUDE));
        EXPECT_EQ(CString("35.658034"), Text(page, IDC_BASIC_LATITUDE));
    });
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(CString("139.701238"), m_building.m_res.m_strLongitude);
    EXPECT_EQ(CString("35.658034"), m_building.m_res.m_strLatitude);
    EXPECT_EQ(DWORD(BLD_CHANGE_BASIC), m_dwChangeBits);

    // One multipart POST with the three fields in order; the address as the program keeps it.
    const std::string request = server.Request(1);
    // Position 0 means that the recorded request begins with the path, with no query or host in
    // front of it.
    EXPECT_EQ(0u, request.find("/tavelin_kv/get_latlng.php\n"));
    EXPECT_NE(std::string::npos, request.find("multipart/form-data; boundary="));
    const size_t ad =
        request.find("name=\"AD\"\r\n\r\n" + CString("東京都渋谷区渋谷2-21-1").str() + "\r\n");
    // The blank line before the value and the line end after it pin the whole value: a field
    // holding 10 would not match.
    const size_t a = request.find("name=\"A\"\r\n\r\n1\r\n");
    const size_t c = request.find("name=\"C\"\r\n\r\n1577058464\r\n");
    // These checks have to accompany the order checks below: npos is the largest size_t, so a
    // missing last field would still compare as "later".
    EXPECT_NE(std::string::npos, ad);
    EXPECT_NE(std::string::npos, a);
    EXPECT_NE(std::string::npos, c);
    EXPECT_LT(ad, a);
    EXPECT_LT(a, c);
    EXPECT_EQ("", server.Request(2));
}

TEST_F(GeocodePageTest, TheServersOwnMessageAndAFailedRequestAreShownAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(CGeocodeServer&)> setUp;
        const char* message;
    } const cases[] = {
        {"the server's message", [](CGeocodeServer& s) { s.Reply("住所が見つかりません"); },
         "住所が見つかりません"},
        {"a zero", [](CGeocodeServer& s) { s.Reply("0,0"); }, "0,0"},
        {"a server error",
         [](CGeocodeServer& s) {
             s.Reply("");
             s.Status(500);
         },
         "サーバーと通信ができません(500)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Shown messages pile up over the rounds of the loop, and each round expects exactly one.
        AfxGetScriptedMessageBox().ClearShown();
        CGeocodeServer server;
        c.setUp(server);
        UseServer(server);
        Run([](CMenuBldBasic& page) {
            Click(page, IDC_BLDBASIC_GET_LATLNG);
            EXPECT_EQ(CString(""), Text(page, IDC_BASIC_LONGITUDE));
            EXPECT_EQ(CString(""), Text(page, IDC_BASIC_LATITUDE));
        });
        EXPECT_EQ((std::vector<CString>{c.message}), Messages());
        // A request did arrive, so the message is the outcome of the exchange and not of a check
        // made before sending.
        EXPECT_NE("", server.Request(1));
        EXPECT_EQ(0u, m_dwChangeBits);
    }
}

TEST_F(GeocodePageTest, AServerThatNeverAnswersIsGivenUpInTime) {
    CGeocodeServer server;
    server.Stall();
    UseServer(server);
    // Shortened so that the test need not sit out the normal limit; TearDown restores it.
    CGeocodeRequest::s_nTotalTimeout = 2;
    const auto start = std::chrono::steady_clock::now();
    Run([](CMenuBldBasic& page) { Click(page, IDC_BLDBASIC_GET_LATLNG); });
    // The measured time spans all of Run, opening and closing the window included, which is why
    // the bound below is far wider than the limit. The cast drops fractions, so 14.9 seconds count
    // as 14.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(seconds.count(), 15);
    // An ASSERT, because the next line reads element 0 and must not do so on an empty list.
    ASSERT_EQ(1u, Messages().size());
    EXPECT_NE(-1, Messages()[0].Find("127.0.0.1")) << Messages()[0];
    EXPECT_TRUE(m_building.m_res.m_strLatitude.IsEmpty());
}

TEST_F(GeocodePageTest, NothingIsSentWhenAPositionIsThereOrTheAddressIsMissing) {
    CGeocodeServer server;
    server.Reply("139.7,35.6");
    UseServer(server);
    Run([](CMenuBldBasic& page) {
        // A latitude alone is enough to stop the request; the longitude is still empty here.
        SetText(page, IDC_BASIC_LATITUDE, "35.6");
        Click(page, IDC_BLDBASIC_GET_LATLNG);
        // Emptied again so that the second click gets past the position check and reaches the one
        // for the address.
        SetText(page, IDC_BASIC_LATITUDE, "");
        SetText(page, IDC_ADDR_ADDRESS, "");
        Click(page, IDC_BLDBASIC_GET_LATLNG);
    });
    EXPECT_EQ(
        (std::vector<CString>{"緯度経度が空欄の場合のみ取得します", "先に住所を入力してください"}),
        Messages());
    // The server had a good reply ready, so the missing request shows that both clicks stopped
    // before sending.
    EXPECT_EQ("", server.Request(1));
}

} // namespace
