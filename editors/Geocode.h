#pragma once
// The latitude and longitude of an address, asked of the program's web server with one
// multipart POST to "/tavelin_kv/get_latlng.php". The address leaves this PC only over HTTPS:
// a server named with plain http is asked over https, except one on this machine itself.
// Without a server set there is no endpoint and nothing is sent.
#include "platform/core/String.h"

class CGeocodeRequest {
public:
    CGeocodeRequest();

    // The endpoint for a server address ("host", "host:port", "http://host" or
    // "https://host/"): https unless the host is this machine (127.x, localhost, ::1); ""
    // for an empty address or one that is no http or https address.
    static CString EndpointFor(const CString& strServer);
    // The endpoint of the server the profile names (the program's web server); "" when none.
    static CString Endpoint();

    // Sends the form fields "AD" = the address, "A" = "1", "C" = the building's number in
    // decimal ("" for 0) to m_strUrl. TRUE when the server answered with status 200: the
    // reply's bytes are in m_strResult as they came. FALSE otherwise: m_nStatus is the
    // server's status (0 when no reply came) and m_strResult says why, in Japanese.
    BOOL Send(LPCSTR lpszAddress, DWORD nBuildingNumber);

    // A reply that starts with a number other than 0 (blanks and line ends around it
    // ignored): the part before its first "," is the longitude, the rest the latitude (a
    // reply without a comma is all latitude). FALSE, with both left alone, for any other
    // reply, which is the server's own message.
    static BOOL ParseReply(const CString& strReply, CString& strLongitude, CString& strLatitude);

    CString m_strUrl;
    int m_nStatus;
    CString m_strResult;

    // Limits of one request in seconds: to connect, and for the whole exchange.
    static long s_nConnectTimeout;
    static long s_nTotalTimeout;
};
