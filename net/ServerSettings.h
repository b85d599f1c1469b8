#pragma once
// Where the program reaches the maker's services: the web server, its second host used by
// the start-up version check, the listing mail host, the two support mailboxes and the
// manual's page. Each is
// a value of the profile's [Server] section, empty until the agency sets it; nothing is
// sent while it is empty, and a message then names the value to set.
//
// Requests go over https with the certificate and the host name verified. A plain http
// address is refused unless the host is this machine and [Server] AllowLocalHttp is 1,
// which is for a test server only.
#include "platform/core/String.h"
#include "platform/net/Http.h"

enum EServerSetting {
    serverMakerWeb,           // [Server] WebServer ($TAVELIN_WEB_SERVER wins when set)
    serverVersionCheck,       // [Server] VersionServer
    serverListingMail,        // [Server] ListingMailServer (an SMTP host name)
    serverSupportMail,        // [Server] SupportMailbox
    serverListingSupportMail, // [Server] ListingSupportMailbox
    serverManual,             // [Server] ManualAddress (the manual's page, ヘルプ → 目次)
};

// The value as the profile (or the environment) holds it, blanks trimmed; "" when unset.
CString GetServerSetting(EServerSetting nWhich);
// How the user finds the value: "Tavelin.ini の [Server] WebServer（メーカーのWebサーバー）".
CString ServerSettingName(EServerSetting nWhich);
// "<name> が設定されていません。" and what to do: for a message.
CString MissingServerSettingText(EServerSetting nWhich);

// The base URL ("https://host[:port]", no trailing slash) of a web server setting followed
// by the path. A name without a scheme is taken as https. FALSE with the message in rError
// when the setting is empty, is no http(s) address, or names plain http that is not allowed.
BOOL MakeServerUrl(EServerSetting nWhich, LPCSTR lpszPath, CString& rUrl, CString& rError);

// Plain http is allowed only to this machine and only while [Server] AllowLocalHttp is 1.
BOOL IsPlainHttpAllowed(LPCSTR lpszHost);

// The program's web server as the version-up, the picture sets and the geocoding reach it:
// $TAVELIN_WEB_SERVER, else the profile's [Server] WebServer, with "http://" in front when it
// names no scheme; empty when neither names one.
CString MakerWebServerBase();

// The bounds of every request of the program (time limit, slowest rate, largest body),
// from the profile as the updater reads them.
CHttpOptions ProgramHttpOptions();
