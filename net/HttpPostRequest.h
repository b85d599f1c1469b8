#pragma once
// One form request to the maker's web server: a POST with a multipart/form-data body built
// whole in memory, and the reply read to its end. A caller makes one object per request,
// sets the URL (SetServerUrl for the maker's servers), adds the fields, calls Send once and
// reads m_nStatus and m_strResult.
//
// Every failure leaves in m_strResult a Japanese message that names the host, the request
// and the cause. Plain http goes only to a local test server the profile allows
// (net/ServerSettings.h); everything else is https with the certificate verified.
#include <cstddef>

#include "net/ServerSettings.h"
#include "platform/core/StringArray.h"
#include "platform/net/Http.h"

class CHttpPostRequest {
public:
    enum { kMaxParts = 15 };
    // The largest reply taken; the maker's answers are a few lines.
    static const size_t kMaxReply = 4u << 20;

    CHttpPostRequest();
    ~CHttpPostRequest();
    CHttpPostRequest(const CHttpPostRequest&) = delete;
    CHttpPostRequest& operator=(const CHttpPostRequest&) = delete;

    void AddParam(LPCSTR lpszName, LPCSTR lpszValue);
    // m_strUrl becomes the server's base followed by the path. When the setting is empty or
    // cannot be used, FALSE, and Send then fails at once with the message naming it.
    BOOL SetServerUrl(EServerSetting nWhich, LPCSTR lpszPathAndQuery);
    BOOL Send();

    CString m_strUrl;
    CStringArray m_arrNames;
    CStringArray m_arrValues;
    CString m_strUploadPath;
    CString m_strUploadName;
    CString m_strUploadField;
    CString m_strResult;
    int m_nStatus;
    BYTE* m_pUploadData;
    DWORD m_nUploadLength;
    BYTE m_bRawReply;
    CStringArray m_arrPartPaths;
    BYTE* m_pPartData[kMaxParts];
    DWORD m_nPartSize[kMaxParts];
    CString m_strBoundary;
    DWORD m_nServiceType;
    CString m_strServer;
    CString m_strObject;
    INTERNET_PORT m_nPort;
    CString m_strContentType;
    BYTE* m_pBody;
    DWORD m_nBodyLength;
    CString m_strPartHeader[kMaxParts];
    // Time-outs of the request; the user waits on it, so they are short.
    CHttpOptions m_options;

    // A form value as the server reads it: letters, digits, "-", "." and "_" as they are,
    // a space as "+", every other byte (each byte of a double-byte character too) as %XX.
    static CString EncodeValue(LPCSTR lpszValue);

protected:
    void BuildBody();
    BOOL ReadResponse(const CHttpReply& reply);
    // "<host> との「<path>」の送信に失敗しました。<cause>"
    CString FailureText(const CString& strCause) const;

private:
    CString m_strSettingError; // why SetServerUrl could not make the URL
};
