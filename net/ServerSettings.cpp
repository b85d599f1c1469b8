/*
 * Looks up the addresses of the services the program talks to and turns a web server setting into
 * a complete URL. A value comes from its environment variable when one is named and not empty,
 * otherwise from the profile's [Server] section. MakeServerUrl builds on that lookup: it
 * normalises the value, parses it and applies the plain http rule, and each refusal comes back as
 * a message naming the setting.
 */
#include "net/ServerSettings.h"

#include <cstdlib>
#include <string>

#include "platform/io/Profile.h"
#include "platform/net/Http.h"
#include "platform/ui/WinApp.h"

namespace {

const char kSection[] = "Server";

struct SettingInfo {
    const char* entry;
    const char* caption;
    const char* env; // a test's override, or nullptr
};

// The rows stand in the order of EServerSetting, whose values index this table directly, so a new
// setting must go to the same place in both.
const SettingInfo kSettings[] = {
    {"WebServer", "メーカーのWebサーバー", "TAVELIN_WEB_SERVER"},
    {"VersionServer", "最新版を確認するサーバー", nullptr},
    {"ListingMailServer", "物件送信用のメールサーバー", nullptr},
    {"SupportMailbox", "サポート係のメールアドレス", nullptr},
    {"ListingSupportMailbox", "物件送信サービスのサポート係のメールアドレス", nullptr},
    {"ManualAddress", "操作説明のページのアドレス", nullptr},
};

// The profile of the running program; before the application has chosen its profile (a
// tool, a test) the file the program would use.
CProfile ServerProfile() {
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pszRegistryKey)
        return CProfile(pApp->GetProfilePath());
    return CProfile(CProfile::PathFor("VOR", "Tavelin"));
}

// Takes the host by value because MakeLower changes it. The IPv6 loopback is accepted with and
// without its brackets.
BOOL IsThisMachine(CString strHost) {
    strHost.MakeLower();
    if (strHost == "localhost" || strHost == "[::1]" || strHost == "::1")
        return TRUE;
    return strHost.Left(4) == "127.";
}

} // namespace

CString GetServerSetting(EServerSetting nWhich) {
    const SettingInfo& info = kSettings[nWhich];
    CString strValue;
    const char* env = info.env ? getenv(info.env) : nullptr;
    // A variable that is set but empty counts as not set, and the profile decides.
    if (env && *env)
        strValue = env;
    else
        strValue = ServerProfile().GetString(kSection, info.entry, "");
    strValue.Trim();
    return strValue;
}

CString ServerSettingName(EServerSetting nWhich) {
    const SettingInfo& info = kSettings[nWhich];
    CString s;
    s.Format("Tavelin.ini の [%s] %s（%s）", kSection, info.entry, info.caption);
    return s;
}

CString MissingServerSettingText(EServerSetting nWhich) {
    CString s;
    s.Format("%s が設定されていません。設定ファイルに値を書いてから、やり直してください。",
             (LPCSTR)ServerSettingName(nWhich));
    return s;
}

// A null host, or one that IsThisMachine does not accept, is refused before the profile is read,
// whatever AllowLocalHttp says. A missing entry counts as 0.
BOOL IsPlainHttpAllowed(LPCSTR lpszHost) {
    if (!lpszHost || !IsThisMachine(lpszHost))
        return FALSE;
    return ServerProfile().GetInt(kSection, "AllowLocalHttp", 0) == 1;
}

BOOL MakeServerUrl(EServerSetting nWhich, LPCSTR lpszPath, CString& rUrl, CString& rError) {
    rUrl.Empty();
    rError.Empty();
    CString strBase = GetServerSetting(nWhich);
    if (strBase.IsEmpty()) {
        rError = MissingServerSettingText(nWhich);
        return FALSE;
    }
    // The path is joined directly behind the base and must bring its own leading slash, so a value
    // such as "host//" is first cut to "host".
    while (!strBase.IsEmpty() && strBase[strBase.GetLength() - 1] == '/')
        strBase = strBase.Left(strBase.GetLength() - 1);
    // A bare host name gets the secure scheme, never plain http.
    if (strBase.Find("://") < 0)
        strBase = CString("https://") + strBase;
    DWORD dwService = 0;
    CString strHost, strObject;
    INTERNET_PORT nPort = 0;
    // A "?" or "#" in the base would turn the appended path into part of a query or fragment, so
    // such a value is refused even when it parses.
    if (!AfxParseURL(strBase, dwService, strHost, strObject, nPort) ||
        strBase.FindOneOf("?#") >= 0) {
        rError.Format("%s の値「%s」は Web サーバーのアドレスとして読めません。"
                      "https://ホスト名 の形で設定してください。",
                      (LPCSTR)ServerSettingName(nWhich), (LPCSTR)strBase);
        return FALSE;
    }
    // The scheme and the host are known only after parsing, so this check has to come second. Like
    // the refusals above, it leaves rUrl empty.
    if (dwService == AFX_INET_SERVICE_HTTP && !IsPlainHttpAllowed(strHost)) {
        rError.Format("%s の値「%s」は暗号化されない http のため使えません。"
                      "https のアドレスを設定してください。",
                      (LPCSTR)ServerSettingName(nWhich), (LPCSTR)strBase);
        return FALSE;
    }
    rUrl = strBase + lpszPath;
    return TRUE;
}

CString MakerWebServerBase() {
    // The agency names its server in the profile ("Server", "WebServer", as the updater
    // reads it); the tests name theirs in the environment. Without one nothing is sent.
    const char* server = getenv("TAVELIN_WEB_SERVER");
    CString strServer;
    if (server && *server)
        strServer = server;
    else if (CWinApp* pApp = AfxGetApp())
        strServer = pApp->GetProfileString("Server", "WebServer");
    return AfxWebServerBase(strServer);
}

CHttpOptions ProgramHttpOptions() {
    return AfxHttpBoundedOptions(AfxGetApp() ? AfxGetApp()->GetProfilePath() : std::string());
}
