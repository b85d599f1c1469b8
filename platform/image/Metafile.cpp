/*
 * Reads picture files, decoding raster formats directly and having LibreOffice draw metafiles. The
 * first bytes decide: a known raster signature goes to the picture's own decoder, while a metafile
 * header or extension leads to RenderMetafile. That writes a copy into a temporary folder, runs
 * the conversion, loads the PNG page, removes the folder and cuts the drawing out of the page. The
 * size in the header says where to cut; without one the non-white pixels do. One drawn picture is
 * kept between calls, keyed by the file's path, identity, size and time.
 */
#include "platform/image/Metafile.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/image/Picture.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/io/UserPath.h"
#include "platform/shell/Process.h"

// Read at each conversion, so a new value applies from the next one; 120000 is two minutes.
DWORD g_nMetafileTimeoutMs = 120000;

namespace {

// Each message takes exactly one %s, the path as UserPath shows it; the Format calls pass nothing
// else.
const char* const kErrNoOffice =
    "%sはメタファイルのため、LibreOffice（libreoffice-draw-nogui）で画像にします。"
    "LibreOfficeがインストールされていません。";
const char* const kErrConvert = "%sのメタファイルを画像にできませんでした。";
const char* const kErrTimeout = "%sのメタファイルを画像にする処理が時間内に終わりませんでした。";
const char* const kErrNoPicture = "%sは画像ファイルとして読み込めません。";

// Little-endian, with no bounds check: the callers test the length first. The casts to unsigned
// char keep bytes from 0x80 up from turning negative.
unsigned U16(const std::string& b, size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
int S16(const std::string& b, size_t at) {
    return static_cast<short>(U16(b, at));
}
long S32(const std::string& b, size_t at) {
    // Goes through a 32-bit int so that the sign survives in a 64-bit long: FF FF FF FF gives -1,
    // not 4294967295.
    return static_cast<int>(U16(b, at) | (U16(b, at + 2) << 16));
}

// Pixels at 96 dpi of a length in 0.01 mm, rounded as the screen conversion does.
int Pixels(long long nHundredthsMm) {
    // Adding half the divisor rounds to nearest: 2540 (one inch) gives 96, 14 gives 1, and 13
    // gives 0, which MetafilePixelSize refuses.
    return static_cast<int>((96 * nHundredthsMm + 1270) / 2540);
}

void RemoveTree(const std::string& dir) {
    if (DIR* d = opendir(dir.c_str())) {
        while (struct dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string path = dir + "/" + name;
            struct stat st;
            // lstat does not follow links, so a link to a folder is itself unlinked and the folder
            // it points to is left alone.
            if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                RemoveTree(path);
            else
                unlink(path.c_str());
        }
        closedir(d);
    }
    rmdir(dir.c_str());
}

// A file that cannot be opened and an empty one both give an empty string, which the callers take
// as a failure. The e in the mode keeps the descriptor from being inherited by a started program.
std::string ReadAll(const std::string& path) {
    std::string bytes;
    if (FILE* f = fopen(path.c_str(), "rbe")) {
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, n);
        fclose(f);
    }
    return bytes;
}

BOOL WriteAll(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wbe");
    if (!f)
        return FALSE;
    const bool bOk = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; its result counts
    // because buffered bytes may be written out only then.
    return fclose(f) == 0 && bOk;
}

bool HasMetafileHeader(const std::string& b) {
    // A WMF without the placeable header is not recognised here; ReadPictureFile lets it through
    // by its extension.
    const bool bPlaceable = b.size() >= 22 && U16(b, 0) == 0xCDD7 && U16(b, 2) == 0x9AC6;
    const bool bEmf = b.size() >= 44 && S32(b, 0) == 1 && b.compare(40, 4, " EMF") == 0;
    return bPlaceable || bEmf;
}

bool HasMetafileExtension(const std::string& osPath) {
    const size_t slash = osPath.rfind('/');
    const size_t dot = osPath.rfind('.');
    // A dot before the last slash belongs to a folder: /a.wmf/picture has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string ext = osPath.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return ext == "wmf" || ext == "emf";
}

int RasterFormat(const std::string& b) {
    auto starts = [&b](const char* magic, size_t n) {
        return b.size() >= n && b.compare(0, n, magic, n) == 0;
    };
    if (starts("BM", 2))
        return CPicture::formatBmp;
    if (starts("GIF8", 4))
        return CPicture::formatGif;
    if (starts("\xFF\xD8\xFF", 3))
        return CPicture::formatJpeg;
    if (starts("\x89PNG\r\n\x1A\n", 8))
        return CPicture::formatPng;
    return CPicture::formatUnknown;
}

// The last metafile drawn, by its file's identity and time.
struct DrawnMetafile {
    std::string osPath;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    struct timespec modified = {0, 0};
    CPicture picture;
};

DrawnMetafile& LastDrawn() {
    static DrawnMetafile drawn;
    return drawn;
}

bool IsWhite(const BYTE* p) {
    // Values from 250 up count as blank; 249 in one channel is enough to make a pixel part of the
    // drawing.
    return p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
}

// Cuts rectangle (x, y, w, h) of the page into the picture.
void Cut(const CPicture& page, int x, int y, int w, int h, CPicture& picture) {
    // The rectangle must lie inside the page, as the source offset below is not checked.
    picture.Create(w, h, 24);
    const std::vector<BYTE>& src = page.GetPixels();
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const BYTE* p =
                src.data() + (static_cast<size_t>(y + row) * page.GetWidth() + (x + col)) * 3;
            picture.SetPixel(col, row, p[0], p[1], p[2]);
        }
}

} // namespace

BOOL MetafilePixelSize(const std::string& head, int& nWidth, int& nHeight) {
    nWidth = nHeight = 0;
    // Placeable WMF: the bounding box in logical units and how many of them make an inch.
    if (head.size() >= 22 && U16(head, 0) == 0xCDD7 && U16(head, 2) == 0x9AC6) {
        const long w = S16(head, 10) - S16(head, 6);
        const long h = S16(head, 12) - S16(head, 8);
        const unsigned inch = U16(head, 14);
        if (inch == 0 || w <= 0 || h <= 0)
            return FALSE;
        nWidth = Pixels(w * 2540LL / inch);
        nHeight = Pixels(h * 2540LL / inch);
        return nWidth > 0 && nHeight > 0;
    }
    // EMF: record type 1 with " EMF" at 40; the frame (inclusive) in 0.01 mm at 24.
    if (head.size() >= 44 && S32(head, 0) == 1 && head.compare(40, 4, " EMF") == 0) {
        const long long w = static_cast<long long>(S32(head, 32)) - S32(head, 24);
        const long long h = static_cast<long long>(S32(head, 36)) - S32(head, 28);
        if (w <= 0 || h <= 0)
            return FALSE;
        nWidth = Pixels(w);
        nHeight = Pixels(h);
        return nWidth > 0 && nHeight > 0;
    }
    return FALSE;
}

BOOL RenderMetafile(LPCSTR lpszPath, CPicture& picture, CString& strError) {
    strError.Empty();
    const CString strShown = UserPath(lpszPath);
    auto fail = [&](LPCSTR lpszFormat) {
        strError.Format(lpszFormat, (LPCSTR)strShown);
        return FALSE;
    };
    const std::string osPath = OsPathExisting(lpszPath);
    const std::string bytes = ReadAll(osPath);
    if (bytes.empty())
        return fail(kErrConvert);
    int nWidth = 0, nHeight = 0;
    // Sixty-four bytes cover the furthest field read, the signature at 40 to 43.
    const BOOL bSized = MetafilePixelSize(bytes.substr(0, 64), nWidth, nHeight);
    const bool bEmf = bytes.size() >= 44 && S32(bytes, 0) == 1 && bytes.compare(40, 4, " EMF") == 0;
    // A WMF without the placeable header starts with its own: type 1 or 2, nine words.
    const bool bPlainWmf =
        bytes.size() >= 18 && (U16(bytes, 0) == 1 || U16(bytes, 0) == 2) && U16(bytes, 2) == 9;
    // An EMF whose frame gives no size still passes and is cut by its pixels later; a placeable
    // WMF with an unusable box fits none of the three and is refused here.
    if (!bSized && !bEmf && !bPlainWmf)
        return fail(kErrConvert); // not a metafile, or cut short: LibreOffice is not asked

    std::string office = AfxFindProgram("soffice");
    if (office.empty())
        office = AfxFindProgram("libreoffice");
    if (office.empty())
        return fail(kErrNoOffice);

    char szTemp[MAX_PATH + 1];
    const DWORD nTemp = GetTempPath(sizeof szTemp, szTemp);
    if (nTemp == 0 || nTemp >= sizeof szTemp)
        return fail(kErrConvert);
    std::string pattern = OsPath(szTemp);
    // /tmp/ becomes /tmp/metafileXXXXXX; mkdtemp writes the final name over the X's, hence the
    // writable buffer.
    while (!pattern.empty() && pattern.back() == '/')
        pattern.pop_back();
    pattern += "/metafileXXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        return fail(kErrConvert);
    const std::string work = buf.data();
    // A copy under a plain name: the picture's own name may be anything, and its folder may
    // be a share LibreOffice should not write beside.
    const std::string source = work + (bEmf ? "/drawing.emf" : "/drawing.wmf");
    // From here on the folder exists, so a failure clears bOk and runs on to RemoveTree instead of
    // returning.
    BOOL bOk = WriteAll(source, bytes);
    CPicture page;
    if (bOk) {
        // A profile of its own: a LibreOffice the user has open would otherwise take the job.
        // A group of its own: LibreOffice starts its worker as a child, and a conversion
        // that runs out of time must not leave either of them behind.
        HANDLE h = nullptr;
        const int err = AfxStartProcessGroup(
            {office, "-env:UserInstallation=file://" + work + "/profile", "--headless",
             "--convert-to", "png", "--outdir", work, source},
            std::string(), &h);
        // Stays at failure unless the process ended within the time limit and its exit code was
        // read.
        DWORD code = 1;
        if (err != 0) {
            bOk = fail(kErrNoOffice);
        } else {
            if (WaitForSingleObject(h, g_nMetafileTimeoutMs) != WAIT_OBJECT_0)
                bOk = fail(kErrTimeout);
            else
                GetExitCodeProcess(h, &code);
            // Also after a finished conversion: nothing of it may still write into the
            // folder removed below.
            AfxEndProcessGroup(h, 2000);
            CloseHandle(h);
        }
        // LibreOffice names its output after the source, so both drawing.emf and drawing.wmf
        // arrive as drawing.png. The page is decoded into memory here, before the folder goes.
        if (bOk &&
            (code != 0 || !page.Load(ProgramPath(work + "/drawing.png"), CPicture::formatPng)))
            bOk = fail(kErrConvert);
    }
    RemoveTree(work);
    if (!bOk)
        return FALSE;

    // LibreOffice centres the drawing on its page at its own size, or shrunk to fit.
    const int nPageW = page.GetWidth(), nPageH = page.GetHeight();
    int x = 0, y = 0, w = nPageW, h = nPageH;
    if (bSized) {
        w = nWidth;
        h = nHeight;
        // A drawing of 1600 x 400 on a page of 800 x 1100 is scaled by 0.5 to 800 x 200 and cut at
        // x = 0, y = 450. The max keeps a very thin drawing at least one pixel wide and high.
        if (w > nPageW || h > nPageH) {
            const double dScale =
                std::min(static_cast<double>(nPageW) / w, static_cast<double>(nPageH) / h);
            w = std::max(1, static_cast<int>(w * dScale));
            h = std::max(1, static_cast<int>(h * dScale));
        }
        x = (nPageW - w) / 2;
        y = (nPageH - h) / 2;
    } else {
        // No size in the file: what it draws, or the whole page when it draws nothing.
        int left = nPageW, top = nPageH, right = -1, bottom = -1;
        const std::vector<BYTE>& px = page.GetPixels();
        for (int row = 0; row < nPageH; ++row)
            for (int col = 0; col < nPageW; ++col)
                if (!IsWhite(px.data() + (static_cast<size_t>(row) * nPageW + col) * 3)) {
                    left = std::min(left, col);
                    right = std::max(right, col);
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
        // right stays -1 on a blank page, which leaves the whole page selected. The edges are
        // inclusive, hence the + 1: columns 10 to 19 are 10 wide.
        if (right >= 0) {
            x = left;
            y = top;
            w = right - left + 1;
            h = bottom - top + 1;
        }
    }
    Cut(page, x, y, w, h, picture);
    return TRUE;
}

BOOL ReadPictureFile(LPCSTR lpszPath, CPicture& picture, CString& strError) {
    strError.Empty();
    const CString strPath = lpszPath ? lpszPath : "";
    const std::string osPath = OsPathExisting(strPath);
    const std::string bytes = ReadAll(osPath);
    const int nFormat = RasterFormat(bytes);
    if (nFormat != CPicture::formatUnknown) {
        // Once a raster signature matches, a failed decode is final and the metafile path is not
        // tried.
        if (picture.LoadMemory(bytes.data(), bytes.size(), nFormat))
            return TRUE;
        strError.Format(kErrNoPicture, (LPCSTR)UserPath(strPath));
        return FALSE;
    }
    if (bytes.empty() || (!HasMetafileHeader(bytes) && !HasMetafileExtension(osPath))) {
        strError.Format(kErrNoPicture, (LPCSTR)UserPath(strPath));
        return FALSE;
    }
    struct stat st;
    // Taken before the drawing starts: a file rewritten meanwhile is kept under its older time, so
    // that the next call draws it again.
    const bool bStat = stat(osPath.c_str(), &st) == 0;
    DrawnMetafile& last = LastDrawn();
    // The IsValid test keeps the initial, empty entry from matching.
    if (bStat && last.picture.IsValid() && last.osPath == osPath && last.device == st.st_dev &&
        last.inode == st.st_ino && last.size == st.st_size &&
        last.modified.tv_sec == st.st_mtim.tv_sec && last.modified.tv_nsec == st.st_mtim.tv_nsec) {
        picture = last.picture;
        return TRUE;
    }
    // Drawn into a picture of its own, so a failure leaves both the caller's picture and the kept
    // one unchanged.
    CPicture drawn;
    if (!RenderMetafile(strPath, drawn, strError))
        return FALSE;
    if (bStat) {
        last.osPath = osPath;
        last.device = st.st_dev;
        last.inode = st.st_ino;
        last.size = st.st_size;
        last.modified = st.st_mtim;
        last.picture = drawn;
    }
    picture = drawn;
    return TRUE;
}
