/*
 * Asks a web server for the coordinates of an address and splits its answer. A caller puts the
 * result of Endpoint or EndpointFor into m_strUrl, calls Send, and on TRUE gives m_strResult to
 * ParseReply. After a failed Send the same m_strResult holds an error text instead, so the return
 * value has to be checked first.
 */
#include "editors/Geocode.h"

#include <algorithm>
#include <cstdlib>

#include "net/ServerSettings.h"
#include "platform/net/Http.h"

namespace {

const char kPath[] = "/tavelin_kv/get_latlng.php";
const char kBoundary[] = "----TavelinGeocodeBoundary7d93a1";

BOOL IsThisMachine(CString strHost) {
    strHost.MakeLower();
    if (strHost == "localhost" || strHost == "::1" || strHost == "[::1]")
        return TRUE;
    return strHost.Left(4) == "127.";
}

// The line end after the value is part of the multipart format: the next delimiter has to start on
// its own line.
void AddField(CString& strBody, LPCSTR lpszName, LPCSTR lpszValue) {
    CString strPart;
    strPart.Format("--%s\r\nContent-Disposition: form-data; name=\"%s\"\r\n\r\n", kBoundary,
                   lpszName);
    strBody += strPart;
    strBody += lpszValue;
    strBody += "\r\n";
}

} // namespace

long CGeocodeRequest::s_nConnectTimeout = 10;
long CGeocodeRequest::s_nTotalTimeout = 30;

CGeocodeRequest::CGeocodeRequest() : m_nStatus(0) {}

CString CGeocodeRequest::EndpointFor(const CString& strServer) {
    CString strAddress = strServer;
    strAddress.Trim();
    CString strRest = strAddress;
    BOOL bPlain = FALSE;
    const int nScheme = strAddress.Find("://");
    if (nScheme >= 0) {
        CString strScheme = strAddress.Left(nScheme);
        strScheme.MakeLower();
        if (strScheme != "http" && strScheme != "https")
            return CString();
        bPlain = strScheme == "http";
        strRest = strAddress.Mid(nScheme + 3);
    }
    while (!strRest.IsEmpty() && strRest.Right(1) == "/")
        strRest = strRest.Left(strRest.GetLength() - 1);
    if (strRest.IsEmpty())
        return CString();
    // Read as an http address only to find the host; the scheme is chosen below.
    DWORD dwService = 0;
    CString strHost, strObject;
    INTERNET_PORT nPort = 0;
    if (!AfxParseURL("http://" + strRest, dwService, strHost, strObject, nPort) ||
        strHost.IsEmpty())
        return CString();
    // Plain http stays only where the request never leaves this machine.
    const CString strScheme = bPlain && IsThisMachine(strHost) ? "http://" : "https://";
    return strScheme + strRest + kPath;
}

CString CGeocodeRequest::Endpoint() {
    return EndpointFor(MakerWebServerBase());
}

BOOL CGeocodeRequest::Send(LPCSTR lpszAddress, DWORD nBuildingNumber) {
    // Clears the last request's outcome, so a status of 0 after a failure means that no reply came
    // this time.
    m_nStatus = 0;
    m_strResult.Empty();
    CString strNumber;
    if (nBuildingNumber != 0)
        strNumber.Format("%lu", static_cast<unsigned long>(nBuildingNumber));
    CString strBody;
    AddField(strBody, "AD", lpszAddress);
    AddField(strBody, "A", "1");
    AddField(strBody, "C", strNumber);
    CString strEnd;
    strEnd.Format("--%s--\r\n", kBoundary);
    strBody += strEnd;
    CString strType;
    strType.Format("multipart/form-data; boundary=%s", kBoundary);

    // The program's bounds, held tighter still: the user waits on the answer.
    CHttpOptions options = ProgramHttpOptions();
    options.nConnectTimeout = s_nConnectTimeout;
    // The total and stall limits can only get shorter here: with s_nTotalTimeout at 30, a program
    // limit of 60 becomes 30 and one of 20 stays 20.
    options.nTotalTimeout = std::min(options.nTotalTimeout, s_nTotalTimeout);
    options.nStallTimeout = std::min(options.nStallTimeout, s_nTotalTimeout);
    CHttpReply reply;
    CHttpError error;
    if (!AfxHttpPost(m_strUrl, strType, static_cast<LPCSTR>(strBody),
                     static_cast<size_t>(strBody.GetLength()), reply, &error, options)) {
        m_strResult = error.GetMessage();
        return FALSE;
    }
    m_nStatus = reply.m_nStatus;
    if (reply.m_nStatus != 200) {
        m_strResult.Format("サーバーと通信ができません(%d)", reply.m_nStatus);
        return FALSE;
    }
    // The reply's bytes as they came, without a code-page conversion.
    m_strResult = CString(reply.m_body.data(), static_cast<int>(reply.m_body.size()));
    return TRUE;
}

BOOL CGeocodeRequest::ParseReply(const CString& strReply, CString& strLongitude,
                                 CString& strLatitude) {
    CString strText = strReply;
    strText.Trim();
    // atoi gives 0 for text that does not begin with a number, which is how a message from the
    // server is told from coordinates. "127.68,26.21" passes with 127 and is split into "127.68"
    // and "26.21".
    if (atoi(strText) == 0)
        return FALSE;
    const int nComma = strText.Find(',');
    if (nComma < 0) {
        strLongitude.Empty();
        strLatitude = strText;
    } else {
        strLongitude = strText.Left(nComma);
        strLatitude = strText.Mid(nComma + 1);
    }
    return TRUE;
}
