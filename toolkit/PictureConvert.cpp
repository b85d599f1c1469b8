#include "toolkit/PictureConvert.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "model/Agency.h"
#include "platform/image/Metafile.h"
#include "platform/image/Picture.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/io/UserPath.h"

namespace {

const char* const kErrNoExtension = "ファイル拡張子がないためファイルの種類が不明";
const char* const kErrUnsupported = "未サポートのファイル拡張子です。";
const char* const kErrLoad = "%sを読み込めません";
const char* const kErrNoTemp = "Tempフォルダの取得に失敗";
const char* const kErrSave = "%s:ファイルの保存ができません";

// The small pictures the listing takes as they are.
const int kKeepWidth = 640;
const int kKeepHeight = 480;

void SetImageError(const CString& strError) {
    if (CAgency* pAgency = GetAgency())
        pAgency->m_strImageError = strError;
}

CString Fail(LPCSTR lpszFormat, LPCSTR lpszArg = nullptr) {
    CString str;
    // The argument of these messages is always a path.
    if (lpszArg)
        str.Format(lpszFormat, (LPCSTR)UserPath(lpszArg));
    else
        str = lpszFormat;
    SetImageError(str);
    return CString();
}

// Offset of the file name within a path (after the last separator).
int FileNameStart(const CString& strPath) {
    int nSlash = strPath.ReverseFind('\\');
    int nForward = strPath.ReverseFind('/');
    return (nSlash > nForward ? nSlash : nForward) + 1;
}

// Offset of the extension's "." within the file name, or -1.
int ExtensionDot(const CString& strPath) {
    int nDot = strPath.ReverseFind('.');
    return nDot >= FileNameStart(strPath) ? nDot : -1;
}

long long FileSize(const CString& strPath) {
    struct stat st;
    if (stat(OsPath(strPath).c_str(), &st) != 0)
        return -1;
    return static_cast<long long>(st.st_size);
}

BOOL FileExists(const CString& strPath) {
    struct stat st;
    return lstat(OsPath(strPath).c_str(), &st) == 0;
}

// The format number of a picture by its first bytes: what the system's own picture loader
// reads (BMP, GIF, JPEG, PNG), 0 for anything else.
int SniffFormat(LPCSTR lpszPath) {
    FILE* f = fopen(OsPathExisting(lpszPath).c_str(), "rbe");
    if (!f)
        return CPicture::formatUnknown;
    unsigned char head[8] = {};
    size_t n = fread(head, 1, sizeof head, f);
    fclose(f);
    if (n >= 2 && head[0] == 'B' && head[1] == 'M')
        return CPicture::formatBmp;
    if (n >= 4 && head[0] == 'G' && head[1] == 'I' && head[2] == 'F' && head[3] == '8')
        return CPicture::formatGif;
    if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return CPicture::formatJpeg;
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (n == 8 && memcmp(head, png, 8) == 0)
        return CPicture::formatPng;
    return CPicture::formatUnknown;
}

// A free temporary name "TAVE04<hex>.jpg", starting from a random 16-bit number; empty when
// all 65536 are taken.
CString TempJpegName(const CString& strTemp) {
    std::random_device random;
    unsigned nNumber = random() & 0xFFFF;
    for (unsigned nTry = 0; nTry <= 0xFFFF; ++nTry, nNumber = (nNumber + 1) & 0xFFFF) {
        CString strName;
        strName.Format("%sTAVE04%x.%s", (LPCSTR)strTemp, nNumber, "jpg");
        if (!FileExists(strName))
            return strName;
    }
    return CString();
}

} // namespace

CString ConvertImageForUpload(LPCSTR lpszPath) {
    SetImageError(CString());
    CString strPath = lpszPath ? lpszPath : "";

    int nDot = ExtensionDot(strPath);
    if (nDot < 0)
        return Fail(kErrNoExtension);
    CString strExt = strPath.Mid(nDot + 1);
    int nFormat;
    CPicture picture;
    BOOL bLoaded = FALSE;
    if (strExt.CompareNoCase("wmf") == 0 || strExt.CompareNoCase("emf") == 0) {
        // Rendered in memory and sent on as a BMP would be; nothing is written beside the
        // drawing, whose folder may hold a picture of the same name.
        CString strError;
        if (!RenderMetafile(strPath, picture, strError)) {
            SetImageError(strError);
            return CString();
        }
        nFormat = CPicture::formatBmp;
        bLoaded = TRUE;
    } else if (strExt.CompareNoCase("gif") == 0)
        nFormat = CPicture::formatGif;
    else if (strExt.CompareNoCase("png") == 0)
        nFormat = CPicture::formatPng;
    else if (strExt.CompareNoCase("jpg") == 0)
        nFormat = CPicture::formatJpeg;
    else if (strExt.CompareNoCase("bmp") == 0)
        nFormat = CPicture::formatBmp;
    else
        return Fail(kErrUnsupported);

    if (!bLoaded && !picture.Load(strPath, nFormat))
        return Fail(kErrLoad, strPath);

    if ((nFormat == CPicture::formatGif || nFormat == CPicture::formatPng) &&
        picture.GetWidth() <= kKeepWidth && picture.GetHeight() <= kKeepHeight)
        return strPath;

    const CEnv& env = GetAppEnv();
    if (nFormat == CPicture::formatBmp) {
        picture.IncreaseBpp(24);
    } else if (nFormat == CPicture::formatJpeg) {
        if (env.m_bAutoLevel) {
            int nMean = picture.Mean();
            picture.Light((128 - nMean) / 4, 128);
        }
        if (env.m_nGammaX10 != 10)
            picture.GammaCorrection(env.m_nGammaX10 / 10.0);
        if (picture.GetXDpi() == 0)
            picture.SetXDpi(96);
        if (picture.GetYDpi() == 0)
            picture.SetYDpi(96);
        picture.SetJpegQuality(env.m_nJpegQuality);
    } else {
        picture.SetJpegQuality(90);
    }

    char szTemp[MAX_PATH + 1];
    DWORD nTemp = GetTempPath(sizeof szTemp, szTemp);
    if (nTemp == 0 || nTemp >= sizeof szTemp)
        return Fail(kErrNoTemp);
    CString strName = TempJpegName(szTemp);
    if (strName.IsEmpty())
        return Fail(kErrSave, CString(szTemp) + "TAVE04");

    if (!picture.Save(strName, CPicture::formatJpeg))
        return Fail(kErrSave, strName);
    // Every source format steps down from the agency's quality, even one first saved at 90.
    int nQuality = env.m_nJpegQuality;
    for (;;) {
        long long nSize = FileSize(strName);
        if (nSize < 0)
            return Fail(kErrSave, strName);
        if (nSize <= kUploadMaxBytes || nQuality <= 0)
            break;
        nQuality = nQuality * 9 / 10;
        picture.SetJpegQuality(nQuality);
        if (!picture.Save(strName, CPicture::formatJpeg))
            return Fail(kErrSave, strName);
    }
    return strName;
}

CString ConvertPictureToBmp(LPCSTR lpszPath) {
    CString strPath = lpszPath ? lpszPath : "";
    int nFormat = SniffFormat(strPath);
    CPicture picture;
    CString strError;
    if (nFormat == CPicture::formatUnknown) {
        const int nDot = ExtensionDot(strPath);
        const CString strExt = nDot < 0 ? CString() : strPath.Mid(nDot + 1);
        if ((strExt.CompareNoCase("wmf") != 0 && strExt.CompareNoCase("emf") != 0) ||
            !RenderMetafile(strPath, picture, strError))
            return CString();
    } else if (!picture.Load(strPath, nFormat)) {
        return CString();
    }
    // Raster pictures come out at their own pixel size; transparent parts are already on
    // white, the window colour.
    int nDot = ExtensionDot(strPath);
    CString strBmp = (nDot < 0 ? strPath : strPath.Left(nDot)) + ".bmp";
    if (!picture.Save(strBmp, CPicture::formatBmp))
        return CString();
    return strBmp;
}
