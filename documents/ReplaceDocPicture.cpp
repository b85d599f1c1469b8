// Pictures of the property in documents: the picture phrases of the 物件 category, and one
// road that links a picture file into an RTF, Word or Excel document, fitted into its box.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "documents/Relationships.h"
#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "platform/core/Codepage.h"
#include "platform/image/Picture.h"
#include "platform/io/File.h"
#include "print/XmlTags.h"

namespace {

// A picture of a room is a photo or a scanned plan: anything larger is no such picture, and
// reading it would only hold up the document.
const long long kMaxPictureBytes = 64ll << 20;
// A small file can still declare huge sides, so ReadPictureSize checks this after loading. The
// bound also limits the divisors that FitIntoBox gets.
const int kMaxPictureSide = 20000;

const char kXmlHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";
const char kRelsNamespace[] = "http://schemas.openxmlformats.org/package/2006/relationships";
const char kImageType[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
const char kDrawingType[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
const char kOfficeRelsNamespace[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char kDrawingNamespace[] =
    "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
const char kDrawingMainNamespace[] = "http://schemas.openxmlformats.org/drawingml/2006/main";

// The loader is told the format, so it is taken from the file's first bytes.
int PictureFormatOf(const std::string& data) {
    // The length is passed outright, so the signature is compared as raw bytes. Data shorter than
    // n compares unequal, so a truncated file needs no length check of its own.
    auto starts = [&](const char* magic, size_t n) { return data.compare(0, n, magic, n) == 0; };
    if (starts("\x89PNG\r\n\x1a\n", 8))
        return CPicture::formatPng;
    if (starts("\xFF\xD8\xFF", 3))
        return CPicture::formatJpeg;
    if (starts("GIF87a", 6) || starts("GIF89a", 6))
        return CPicture::formatGif;
    if (starts("BM", 2))
        return CPicture::formatBmp;
    return CPicture::formatUnknown;
}

// The width and height of the picture in the file; FALSE for a file that is missing, no
// regular file, too large, or no picture the loader reads.
BOOL ReadPictureSize(LPCSTR lpszFile, int& nWidth, int& nHeight) {
    const std::string osPath = OsPathExisting(lpszFile);
    struct stat st;
    // The regular-file check comes before the open: opening a named pipe could block until
    // something writes to it. The size is bounded here too, before a buffer of that length is
    // allocated.
    if (osPath.empty() || stat(osPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size <= 0 || st.st_size > kMaxPictureBytes)
        return FALSE;
    std::ifstream in(osPath, std::ios::binary);
    if (!in)
        return FALSE;
    std::string data(static_cast<size_t>(st.st_size), '\0');
    in.read(&data[0], static_cast<std::streamsize>(data.size()));
    // The file may have shrunk since stat; only the bytes really read go to the loader.
    data.resize(static_cast<size_t>(in.gcount()));
    const int nFormat = PictureFormatOf(data);
    CPicture picture;
    if (nFormat == CPicture::formatUnknown ||
        !picture.LoadMemory(data.data(), data.size(), nFormat))
        return FALSE;
    // Both sides must be above zero, as FitIntoBox divides by them.
    nWidth = picture.GetWidth();
    nHeight = picture.GetHeight();
    return nWidth > 0 && nHeight > 0 && nWidth <= kMaxPictureSide && nHeight <= kMaxPictureSide;
}

// These are the bytes a URI may carry unescaped. The ranges are spelled out, so the result doesn't
// depend on the locale as isalnum would.
bool IsUnreservedUriByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Returns the number N of the relationship "rIdN" for the target, or 0 on failure; callers build
// the reference from that number. An empty part is started first: the first target then gets 1, a
// second one 2, and the first target asked for again gets 1.
int AddRelationship(CString& strRels, const std::string& target, const char* pszType,
                    bool bExternal) {
    if (strRels.IsEmpty())
        strRels = CString(kXmlHeader) + "<Relationships xmlns=\"" + kRelsNamespace +
                  "\"></Relationships>";
    const int nEnd = strRels.Find("</Relationships>");
    if (nEnd < 0)
        return 0;
    // The part stores targets in escaped form, so the search below has to compare the escaped
    // text. The quotes on both sides make it match whole targets, not beginnings of longer ones.
    const std::string attr = EscapeXmlAttribute(target);
    std::string_view rels = TextView(strRels);
    // The same target is linked once: its relationship is used again.
    const size_t nAt = rels.find("Target=\"" + attr + "\"");
    if (nAt != std::string_view::npos) {
        const size_t nStart = rels.rfind('<', nAt);
        const size_t nClose = rels.find('>', nAt);
        if (nStart != std::string_view::npos && nClose != std::string_view::npos) {
            const std::string id(XmlAttribute(rels.substr(nStart, nClose - nStart + 1), "Id"));
            // The number starts after three characters: "rId7" gives 7. An Id with nothing behind
            // them gives 0, which callers treat as failure.
            return id.size() > 3 ? atoi(id.c_str() + 3) : 0;
        }
    }
    const int nId = GetNextRelationshipId(strRels);
    CString strElement;
    strElement.Format("<Relationship Id=\"rId%d\" Type=\"%s\" Target=\"%s\"%s />", nId, pszType,
                      attr.c_str(), bExternal ? " TargetMode=\"External\"" : "");
    // nEnd still holds, as strRels hasn't changed since it was found. The view rels must not be
    // used after this insertion, which may move the text.
    strRels.Insert(nEnd, strElement);
    return nId;
}

// Twips of the box, the picture's own size: the fitted size and the offsets that centre it.
struct FittedPicture {
    int nWidth, nHeight, nX, nY;
};

// The smaller of the two ratios is used, so the whole picture fits and keeps its proportions; a
// small picture is enlarged. An 800 x 500 picture in a 3300 x 2500 box has ratios 4.125 and 5: it
// becomes 3300 x 2062, with offsets 0 and (2500 - 2062) / 2 = 219. w and h must not be 0.
FittedPicture FitIntoBox(int w, int h, int nBoxWidth, int nBoxHeight) {
    const double rx = static_cast<double>(nBoxWidth) / w;
    const double ry = static_cast<double>(nBoxHeight) / h;
    const double r = rx < ry ? rx : ry;
    FittedPicture fit;
    fit.nWidth = static_cast<int>(w * r);
    fit.nHeight = static_cast<int>(h * r);
    fit.nX = (nBoxWidth - fit.nWidth) / 2;
    fit.nY = (nBoxHeight - fit.nHeight) / 2;
    return fit;
}

// An RTF control word with its number; 0 gives the word alone.
CString RtfWord(const char* pszWord, int n) {
    CString s(pszWord);
    if (n)
        s.AppendFormat("%d", n);
    return s;
}

// Excel's column widths are in characters of the default font: 8 pixels each, plus padding.
unsigned ColumnPixels(double dWidth) {
    // A width of 10 gives (2560 + 16) * 8 / 256 = 80.5, cut to 80 pixels. A missing width reads as
    // 0 and gives 0, which ComputeXlsxAnchor replaces by its default width.
    const float f = static_cast<float>((dWidth * 256 + 16) * 8 / 256);
    return f > 0 ? static_cast<unsigned>(f) : 0;
}

// Bounds of the sheet: attributes beyond them are damage, not a sheet that large.
const int kMaxColumns = 16384;
// These are Excel's own limits. They also cap how far ReadXlsxColumnWidths and ReadXlsxRowHeights
// let a number from the file grow their arrays.
const int kMaxRows = 1048576;

// Where a drawing element goes in a worksheet: in front of the elements the schema puts
// after it, else at the end.
int DrawingInsertPosition(const CString& strSheet) {
    // The space after some names keeps "<legacyDrawing " from matching the longer legacyDrawingHF.
    // The list needn't be in order, as the loop keeps the earliest position found. The result is
    // -1 when neither these nor the closing tag are there.
    static const char* const kAfter[] = {
        "<legacyDrawing ",   "<legacyDrawingHF ", "<picture ",    "<oleObjects>", "<controls>",
        "<webPublishItems>", "<tableParts ",      "<tableParts>", "<extLst>"};
    int nAt = strSheet.Find("</worksheet>");
    for (const char* pszTag : kAfter) {
        int n = strSheet.Find(pszTag);
        if (n >= 0 && (nAt < 0 || n < nAt))
            nAt = n;
    }
    return nAt;
}

} // namespace

std::string PictureFileUri(LPCSTR lpszFile) {
    std::string path = OsPathExisting(lpszFile);
    if (path.empty())
        return std::string();
    if (path[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd))
            path = std::string(cwd) + "/" + path;
    }
    std::string uri = "file://";
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : path) {
        if (IsUnreservedUriByte(c) || c == '/') {
            uri += static_cast<char>(c);
        } else {
            // Any other byte is written as a percent sign and two hex digits, high half first. The
            // loop variable is unsigned, so a byte such as 0xE5 indexes the table with 14 and 5
            // instead of a negative number.
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// Declares the prefix on the root element unless the root already does; XML using an undeclared
// prefix is not well formed under namespaces. Text without a complete root tag is left unchanged.
void EnsureRootNamespace(CString& strXml, LPCSTR lpszPrefix, LPCSTR lpszUri) {
    std::string_view x = TextView(strXml);
    size_t nRoot = 0;
    // The root is the first element: skip the declaration, comments and instructions.
    while ((nRoot = x.find('<', nRoot)) != std::string_view::npos && nRoot + 1 < x.size() &&
           (x[nRoot + 1] == '?' || x[nRoot + 1] == '!'))
        ++nRoot;
    if (nRoot == std::string_view::npos)
        return;
    const size_t nEnd = x.find('>', nRoot);
    if (nEnd == std::string_view::npos)
        return;
    const std::string name = std::string("xmlns:") + lpszPrefix;
    std::string_view value;
    if (FindXmlAttribute(x.substr(nRoot, nEnd - nRoot + 1), name, value))
        return;
    // The declaration goes in front of the closing ">", or in front of "/>" when the root is an
    // empty element, so that the slash stays last.
    size_t nAt = nEnd;
    if (nAt > nRoot && x[nAt - 1] == '/')
        --nAt;
    strXml.Insert(static_cast<int>(nAt), CString(" " + name + "=\"" + lpszUri + "\""));
}

// Returns one more than the highest number among the Ids, so gaps are not filled: rId1 and rId7
// give 8. A part without relationships gives 1.
int GetNextRelationshipId(const CString& strRels) {
    // Writers put the Id anywhere among the attributes (some last): every relationship's Id
    // counts, wherever it stands in its tag.
    std::string_view s = TextView(strRels);
    // This is also the beginning of the enclosing "<Relationships" tag, so the character after it
    // has to be white space for the tag to count.
    static const std::string_view kTag = "<Relationship";
    static const std::string_view kKey = " Id=\"";
    long long nMax = 0;
    for (size_t p = s.find(kTag); p != std::string_view::npos; p = s.find(kTag, p + 1)) {
        size_t after = p + kTag.size();
        if (after >= s.size() ||
            (s[after] != ' ' && s[after] != '\t' && s[after] != '\n' && s[after] != '\r'))
            continue;
        size_t tagEnd = s.find('>', after);
        size_t id = s.find(kKey, p);
        // An Id found behind the end of this tag belongs to a later element and must not be
        // counted for this one.
        if (tagEnd == std::string_view::npos || id == std::string_view::npos || id > tagEnd)
            continue;
        long long n = 0;
        // The digits of the Id are joined, whatever letters stand around them. No digit is added
        // once n reaches 100000000, so n stays at or below 999999999 and the result fits an int.
        for (size_t q = id + kKey.size(); q < tagEnd && s[q] != '"'; ++q)
            if (s[q] >= '0' && s[q] <= '9' && n < 100000000)
                n = n * 10 + (s[q] - '0');
        if (n > nMax)
            nMax = n;
    }
    return static_cast<int>(nMax + 1);
}

// The relationship is external: the document refers to the picture file on disk and holds no copy
// of it.
int AddImageRelationship(CString& strRels, LPCSTR lpszFile) {
    return AddRelationship(strRels, PictureFileUri(lpszFile), kImageType, true);
}

// The target is a part inside the package, given relative to the part that refers to it, so it
// carries no external mode.
int AddDrawingRelationship(CString& strRels, LPCSTR lpszTarget) {
    return AddRelationship(strRels, lpszTarget ? lpszTarget : "", kDrawingType, false);
}

// Returns 0 with whatever InsertPicture gave, and 1 in the other cases: a sales text, a picture
// phrase without a file, where strValue is empty, or a name not known here, where strValue stays
// untouched.
int CReplaceDoc::GetPropertyImage(const CString& strName, CString& strValue, CCust* pCust) {
    // The sales texts are typed by the user: plain text, escaped by the engine.
    if (strName == "物件のセールスポイント" || strName == "物件のキャッチ") {
        strValue.Empty();
        if (pCust)
            strValue = strName == "物件のキャッチ" ? pCust->m_res.m_strCatchCopy
                                                   : pCust->m_res.m_strSalesPoint;
        return 1;
    }
    // kPhoto has to stay last: the numbers after it stand for the further photos, up to kPhoto +
    // 4.
    enum { kFloorPlan, kMap, kExterior, kPhoto };
    static const struct {
        const char* pszWord;
        int nSource;
    } kPictures[] = {
        {"間取図", kFloorPlan}, {"地図", kMap},         {"外観写真", kExterior},
        {"写真１", kPhoto + 0}, {"写真２", kPhoto + 1}, {"写真３", kPhoto + 2},
        {"写真４", kPhoto + 3}, {"写真５", kPhoto + 4},
    };
    // The boxes are in twips, 1440 to the inch, so the large one is 6.875 inches wide.
    static const struct {
        const char* pszSize;
        int nWidth, nHeight;
    } kBoxes[] = {{"大", 9900, 7500}, {"中", 4900, 3700}, {"小", 3300, 2500}};
    // Box 0 is the large one, which the phrase without a size word below gets.
    int nSource = -1, nBox = 0;
    if (strName == "物件の画像")
        nSource = kFloorPlan;
    // The full phrase is put together from both tables: 物件の写真２中 gives kPhoto + 1 and box 1, 4900 x
    // 3700. The first match sets nSource, and this stops the inner loop from comparing further.
    for (const auto& picture : kPictures)
        for (int b = 0; b < 3 && nSource < 0; ++b)
            if (strName == CString("物件の") + picture.pszWord + kBoxes[b].pszSize) {
                nSource = picture.nSource;
                nBox = b;
            }
    if (nSource < 0)
        return 1;
    // The name is now known to be a picture phrase. Emptying the value here makes it blank on the
    // paths where no file is found.
    strValue.Empty();

    CString strFile;
    if (nSource == kMap || nSource == kExterior) {
        // Read only: the building is not locked for a document.
        CAgency* pAgency = GetAgency();
        CBuilding* pBuilding = pAgency && pCust ? pAgency->FindBuildingOfCust(pCust, FALSE) : NULL;
        if (pBuilding)
            strFile = nSource == kMap ? pBuilding->m_res.m_strMapFile
                                      : pBuilding->m_res.m_strExteriorPhoto;
    } else if (pCust && nSource == kFloorPlan) {
        strFile = pCust->m_res.m_strFloorPlanFile;
    } else if (pCust) {
        const int nPhoto = nSource - kPhoto;
        // A customer may have fewer photos than the phrases allow; a phrase beyond the last one
        // stays blank.
        if (nPhoto < pCust->m_res.m_arrPictureFiles.GetSize())
            strFile = pCust->m_res.m_arrPictureFiles[nPhoto];
    }
    if (strFile.IsEmpty())
        return 1;
    strValue = InsertPicture(strFile, kBoxes[nBox].nWidth, kBoxes[nBox].nHeight);
    return 0;
}

// For RTF and Word the returned text is the picture's markup. For Excel the work is done on the
// sheet and drawing parts, and the return is empty on success as well as on failure, so callers
// can't tell those apart. The box is in twips.
CString CReplaceDoc::InsertPicture(LPCSTR lpszFile, int nBoxWidth, int nBoxHeight) {
    int w = 0, h = 0;
    if (!lpszFile || !*lpszFile || nBoxWidth <= 0 || nBoxHeight <= 0 ||
        !ReadPictureSize(lpszFile, w, h))
        return CString();
    const FittedPicture fit = FitIntoBox(w, h, nBoxWidth, nBoxHeight);
    const std::string uri = PictureFileUri(lpszFile);

    if (m_nOutputKind == kRtf) {
        CString s = "{\\shp\n{\\*\\shpinst";
        // The four values are edges, not a size, and include the centring offsets: the 3300 x 2062
        // picture with offset 219 gets top 219 and bottom 2281.
        s += RtfWord("\\shpleft", fit.nX);
        s += RtfWord("\\shptop", fit.nY);
        s += RtfWord("\\shpright", fit.nX + fit.nWidth);
        s += RtfWord("\\shpbottom", fit.nY + fit.nHeight);
        s += "\\shpfhdr0\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore\\shpwr3"
             "\\shpwrk0\\shpfblwtxt0";
        s += RtfWord("\\shpz", m_nShapeZ++);
        s += RtfWord("\\shplid", m_nNextShapeId++);
        s += "{\\sp{\\sn shapeType}{\\sv 75}}\n{\\sp{\\sn fFlipH}{\\sv 0}}\n"
             "{\\sp{\\sn fFlipV}{\\sv 0}}\n{\\sp{\\sn pib}}\n{\\sp{\\sn pibName}{\\sv ";
        s += EscapeRtfText(uri.c_str());
        s += "}}\n{\\sp{\\sn pibFlags}{\\sv 14}}\n{\\sp{\\sn fLine}{\\sv 0}}\n"
             "{\\sp{\\sn posh}{\\sv 1}}\n{\\sp{\\sn posrelh}{\\sv 3}}\n"
             "{\\sp{\\sn posv}{\\sv 1}}\n{\\sp{\\sn posrelv}{\\sv 3}}\n"
             "{\\sp{\\sn fAllowOverlap}{\\sv 1}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}}}\n";
        // LibreOffice draws no linked shape; it links a picture only through this field
        // (drawn at the picture's own size). Word keeps the field's empty result.
        s += "{\\field{\\*\\fldinst INCLUDEPICTURE \"";
        s += EscapeRtfText(uri.c_str());
        // The doubled backslash is an escaped one in RTF, so the field reads \d, which tells Word
        // not to store the picture data in the document.
        s += "\" \\\\d}{\\fldrslt }}";
        return s;
    }

    if (m_nOutputKind == kDocx) {
        // A document without a relationships part gets one. The four arrays run in parallel, so
        // each must gain an entry before the new index is used.
        if (m_nDocRelsPart < 0) {
            m_arrPartNames.Add("word/_rels/document.xml.rels");
            m_arrPartSizes.Add(0);
            m_arrPartTexts.Add(CString());
            m_arrPartStates.Add(0);
            m_nDocRelsPart = static_cast<int>(m_arrPartNames.GetSize() - 1);
        }
        // The reference is taken only after the arrays have grown, as an Add could move the
        // element it refers to.
        CString& strRels = m_arrPartTexts[m_nDocRelsPart];
        const int nRel = AddImageRelationship(strRels, lpszFile);
        // The recorded length has to follow the text, which AddImageRelationship may have
        // lengthened.
        m_arrPartSizes[m_nDocRelsPart] = static_cast<UINT>(strRels.GetLength());
        m_arrPartStates[m_nDocRelsPart] = 1;
        // A picture without its relationship would name a part that is not there.
        if (nRel <= 0)
            return CString();
        // Whole points, as Word keeps a picture's size: 12700 EMU each.
        const LONGLONG cx = static_cast<LONGLONG>(fit.nWidth / 20) * 12700;
        // The integer division drops parts of a point: 2062 twips are 103 points, so 1308100 EMU.
        const LONGLONG cy = static_cast<LONGLONG>(fit.nHeight / 20) * 12700;
        // A floating picture at the place of the phrase, in front of the text, as Word
        // draws a VML shape so positioned; LibreOffice draws a linked picture only in this
        // DrawingML form.
        const int nId = m_nNextShapeId++;
        CString s;
        // RenumberWordPicture finds the numbers by the exact text in front of them, so the docPr,
        // cNvPr, name and relativeHeight attributes must keep their spelling and spacing in both
        // places. The prefixes w, wp and r are not declared in this fragment; the document around
        // it has to declare them.
        s.Format("<w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" "
                 "simplePos=\"0\" relativeHeight=\"%d\" behindDoc=\"0\" locked=\"0\" "
                 "layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\" />"
                 "<wp:positionH relativeFrom=\"character\"><wp:align>left</wp:align>"
                 "</wp:positionH><wp:positionV relativeFrom=\"line\"><wp:align>top</wp:align>"
                 "</wp:positionV><wp:extent cx=\"%I64d\" cy=\"%I64d\" />"
                 "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\" /><wp:wrapNone />"
                 "<wp:docPr id=\"%d\" name=\"Picture %d\" /><wp:cNvGraphicFramePr>"
                 "<a:graphicFrameLocks xmlns:a=\"%s\" noChangeAspect=\"1\" />"
                 "</wp:cNvGraphicFramePr><a:graphic xmlns:a=\"%s\"><a:graphicData "
                 "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic "
                 "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                 "<pic:nvPicPr><pic:cNvPr id=\"%d\" name=\"Picture %d\" /><pic:cNvPicPr />"
                 "</pic:nvPicPr><pic:blipFill><a:blip r:link=\"rId%d\" /><a:stretch>"
                 "<a:fillRect /></a:stretch></pic:blipFill><pic:spPr><a:xfrm>"
                 "<a:off x=\"0\" y=\"0\" /><a:ext cx=\"%I64d\" cy=\"%I64d\" /></a:xfrm>"
                 "<a:prstGeom prst=\"rect\"><a:avLst /></a:prstGeom></pic:spPr></pic:pic>"
                 "</a:graphicData></a:graphic></wp:anchor></w:drawing>",
                 m_nShapeZ, cx, cy, nId, nId, kDrawingMainNamespace, kDrawingMainNamespace, nId,
                 nId, nRel, cx, cy);
        // The next picture gets a greater relativeHeight and so lies in front of this one.
        // RenumberWordPicture steps by the same amount.
        m_nShapeZ += 2048;
        return s;
    }

    if (m_nOutputKind != kXlsx)
        return CString();
    int nSheet = 0, nRow = 0, nCol = 0;
    // The per-sheet members are used with indexes 0 to 9 only, the same range the two readers
    // below accept.
    if (!FindXlsxPlaceholderCell(nSheet, nRow, nCol) || nSheet < 0 || nSheet > 9)
        return CString();
    CString& strSheet = m_strSheetXml[nSheet];
    m_nXlsxDefaultRowHeight = 18;
    std::string_view sheet = TextView(strSheet);
    const size_t nDefault = sheet.find("defaultRowHeight=\"");
    if (nDefault != std::string_view::npos) {
        const size_t nFrom = nDefault + strlen("defaultRowHeight=\"");
        const std::string value(sheet.substr(nFrom, sheet.find('"', nFrom) - nFrom));
        if (!value.empty()) {
            // Points become pixels at 96 to the inch: 15 points give 20. A value out of range
            // falls back to 18, as a missing one does.
            const float f = static_cast<float>(atof(value.c_str()) * 96 / 72);
            m_nXlsxDefaultRowHeight = f > 0 && f < 10000 ? static_cast<int>(f) : 18;
        }
    }
    // Both readers, and the default height above, must be done before ComputeXlsxAnchor, which
    // works from what they leave in the members.
    ReadXlsxColumnWidths(nSheet);
    ReadXlsxRowHeights(nSheet);

    CString& strDrawing = m_strDrawingXml[nSheet];
    CString strDrawingPart;
    strDrawingPart.Format("xl/drawings/drawing%d.xml", nSheet + 1);
    // The first picture on a sheet starts its drawing part and registers the content type; later
    // ones join the same part. Part names count from 1, nSheet from 0.
    if (strDrawing.IsEmpty()) {
        strDrawing = CString(kXmlHeader) + "<xdr:wsDr xmlns:xdr=\"" + kDrawingNamespace +
                     "\" xmlns:a=\"" + kDrawingMainNamespace + "\"></xdr:wsDr>";
        AddDrawingContentType(nSheet, strDrawingPart);
    }
    const int nEnd = strDrawing.Find("</xdr:wsDr>");
    // The relationship goes into another string, so nEnd stays valid for the insertion further
    // down. Without a closing tag no relationship is added at all.
    const int nRel = nEnd < 0 ? 0 : AddImageRelationship(m_strDrawingRels[nSheet], lpszFile);
    if (nRel <= 0)
        return CString();

    int nEndCol = 0, nEndColOff = 0, nEndRow = 0, nEndRowOff = 0, nX = 0, nY = 0;
    // Twips become pixels at 96 to the inch, multiplied first so that the division loses little:
    // 3300 gives 220. The column is passed before the row.
    ComputeXlsxAnchor(nCol, nRow, fit.nWidth * 96 / 1440, fit.nHeight * 96 / 1440, nEndCol,
                      nEndColOff, nEndRow, nEndRowOff, nX, nY);
    const std::string name = EscapeXmlAttribute(CStringToUtf8(m_strCurrentPlaceholder));
    CString strAnchor;
    // The picture starts at the top left corner of the cell; the centring offsets are not used
    // here. All lengths are in EMU, 9525 to a pixel and 635 to a twip. The casts are needed for
    // the 64-bit formats, and they keep a position far down the sheet from overflowing an int.
    strAnchor.Format(
        "<xdr:twoCellAnchor editAs=\"oneCell\">"
        "<xdr:from><xdr:col>%d</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>%d</xdr:row>"
        "<xdr:rowOff>0</xdr:rowOff></xdr:from>"
        "<xdr:to><xdr:col>%d</xdr:col><xdr:colOff>%I64d</xdr:colOff><xdr:row>%d</xdr:row>"
        "<xdr:rowOff>%I64d</xdr:rowOff></xdr:to>"
        "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"%d\" name=\"%s\" descr=\"%s\" />"
        "<xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\" /></xdr:cNvPicPr></xdr:nvPicPr>"
        "<xdr:blipFill><a:blip xmlns:r=\"%s\" r:link=\"rId%d\" cstate=\"print\" />"
        "<a:stretch><a:fillRect /></a:stretch></xdr:blipFill>"
        "<xdr:spPr><a:xfrm><a:off x=\"%I64d\" y=\"%I64d\" /><a:ext cx=\"%I64d\" cy=\"%I64d\" />"
        "</a:xfrm><a:prstGeom prst=\"rect\"><a:avLst /></a:prstGeom></xdr:spPr></xdr:pic>"
        "<xdr:clientData /></xdr:twoCellAnchor>",
        nCol, nRow, nEndCol, static_cast<LONGLONG>(nEndColOff) * 9525, nEndRow,
        static_cast<LONGLONG>(nEndRowOff) * 9525, nRel + 1024, name.c_str(), name.c_str(),
        kOfficeRelsNamespace, nRel, static_cast<LONGLONG>(nX) * 9525,
        static_cast<LONGLONG>(nY) * 9525, static_cast<LONGLONG>(fit.nWidth) * 635,
        static_cast<LONGLONG>(fit.nHeight) * 635);
    strDrawing.Insert(nEnd, strAnchor);

    // A worksheet holds at most one drawing element, so it is added only when there is none yet.
    if (strSheet.Find("<drawing ") < 0) {
        CString strTarget;
        strTarget.Format("../drawings/drawing%d.xml", nSheet + 1);
        const int nSheetRel = AddDrawingRelationship(m_strSheetRels[nSheet], strTarget);
        const int nAt = DrawingInsertPosition(strSheet);
        if (nSheetRel > 0 && nAt >= 0) {
            CString strElement;
            strElement.Format("<drawing r:id=\"rId%d\" />", nSheetRel);
            strSheet.Insert(nAt, strElement);
            // The inserted element uses the prefix r, which the sheet's root may not declare yet.
            // This comes after the insertion because it shifts the text that nAt points into.
            EnsureRootNamespace(strSheet, "r", kOfficeRelsNamespace);
        }
    }
    // The picture lives in the drawing part, so the phrase itself leaves no text in the cell.
    return CString();
}

// Gives a copy of Word picture markup from InsertPicture its own id and stacking height. Each
// occurrence of a prefix gets the same number, so the markup should hold one picture.
std::string CReplaceDoc::RenumberWordPicture(const std::string& markup) {
    std::string out = markup;
    auto replaceAfter = [&](const char* pszPrefix, int nValue) {
        const std::string prefix(pszPrefix);
        // The search goes on just behind the start of the last match, so a replaced number is not
        // found again and a missing closing quote can't hold up the loop.
        for (size_t p = out.find(prefix); p != std::string::npos; p = out.find(prefix, p + 1)) {
            const size_t nFrom = p + prefix.size();
            const size_t nTo = out.find('"', nFrom);
            if (nTo != std::string::npos)
                out.replace(nFrom, nTo - nFrom, std::to_string(nValue));
        }
    };
    const int nId = m_nNextShapeId++;
    replaceAfter("<wp:docPr id=\"", nId);
    replaceAfter("<pic:cNvPr id=\"", nId);
    replaceAfter(" name=\"Picture ", nId);
    replaceAfter(" relativeHeight=\"", m_nShapeZ);
    m_nShapeZ += 2048;
    return out;
}

// Fills the array with pixel widths, counted from 0 while the file counts from 1: min 2, max 4 and
// width 10 put 80 into entries 1 to 3. A sheet without column data leaves it empty.
void CReplaceDoc::ReadXlsxColumnWidths(int nSheet) {
    m_arrXlsxColWidths.RemoveAll();
    if (nSheet < 0 || nSheet > 9)
        return;
    std::string_view sheet = TextView(m_strSheetXml[nSheet]);
    const size_t nStart = sheet.find("<cols>");
    if (nStart == std::string_view::npos)
        return;
    const size_t nEnd = sheet.find("</cols>", nStart);
    if (nEnd == std::string_view::npos)
        return;
    // The six characters of "<cols>" are left out, as the search for "<col" would match that tag
    // too.
    std::string_view cols = sheet.substr(nStart + 6, nEnd - nStart - 6);
    for (size_t p = cols.find("<col"); p != std::string_view::npos; p = cols.find("<col", p)) {
        const size_t nClose = cols.find('>', p);
        if (nClose == std::string_view::npos)
            break;
        std::string_view tag = cols.substr(p, nClose - p + 1);
        // p moves on before the checks below, so a tag they reject isn't found again.
        p = nClose + 1;
        const int nMin = atoi(std::string(XmlAttribute(tag, "min")).c_str());
        const int nMax = atoi(std::string(XmlAttribute(tag, "max")).c_str());
        const unsigned nPixels =
            ColumnPixels(atof(std::string(XmlAttribute(tag, "width")).c_str()));
        if (nMin < 1 || nMax < nMin || nMax > kMaxColumns)
            continue;
        if (m_arrXlsxColWidths.GetSize() < nMax)
            m_arrXlsxColWidths.SetSize(nMax);
        for (int c = nMin; c <= nMax; ++c)
            m_arrXlsxColWidths[c - 1] = nPixels;
    }
}

// Fills the array with pixel heights, counted from 0: row 3 with a height of 30 points puts 40
// into entry 2. A row without a height stores 0, which means the default.
void CReplaceDoc::ReadXlsxRowHeights(int nSheet) {
    m_arrXlsxRowHeights.RemoveAll();
    if (nSheet < 0 || nSheet > 9)
        return;
    std::string_view sheet = TextView(m_strSheetXml[nSheet]);
    for (size_t p = sheet.find("<row "); p != std::string_view::npos;
         p = sheet.find("<row ", p + 1)) {
        const size_t nClose = sheet.find('>', p);
        if (nClose == std::string_view::npos)
            break;
        std::string_view tag = sheet.substr(p, nClose - p + 1);
        const int r = atoi(std::string(XmlAttribute(tag, "r")).c_str());
        if (r < 1 || r > kMaxRows)
            continue;
        const float f =
            static_cast<float>(atof(std::string(XmlAttribute(tag, "ht")).c_str()) * 96 / 72);
        if (m_arrXlsxRowHeights.GetSize() < r)
            m_arrXlsxRowHeights.SetSize(r);
        m_arrXlsxRowHeights[r - 1] = f > 0 && f < 100000 ? static_cast<unsigned>(f) : 0;
    }
}

// Walks from the start cell until the picture's size is used up. With columns of 72 pixels, a
// width of 220 from column 2 passes three columns (216) and ends in column 5 at offset 4. nX and
// nY are the pixels in front of the start cell.
void CReplaceDoc::ComputeXlsxAnchor(int nCol, int nRow, int nWidth, int nHeight, int& nEndCol,
                                    int& nEndColOff, int& nEndRow, int& nEndRowOff, int& nX,
                                    int& nY) {
    // A stored 0 counts as not given. The fallback also keeps the loops below moving forward over
    // such columns.
    auto colWidth = [&](int i) -> int {
        if (i >= 0 && i < m_arrXlsxColWidths.GetSize() && m_arrXlsxColWidths[i])
            return static_cast<int>(m_arrXlsxColWidths[i]);
        return 72;
    };
    auto rowHeight = [&](int j) -> int {
        if (j >= 0 && j < m_arrXlsxRowHeights.GetSize() && m_arrXlsxRowHeights[j])
            return static_cast<int>(m_arrXlsxRowHeights[j]);
        return m_nXlsxDefaultRowHeight > 0 ? m_nXlsxDefaultRowHeight : 18;
    };
    int a = 0;
    // The comparison is strict, so a picture ending exactly on a border stays in that column, with
    // the column's full width as offset, and doesn't open the next one at 0.
    for (nEndCol = nCol; a + colWidth(nEndCol) < nWidth; ++nEndCol)
        a += colWidth(nEndCol);
    nEndColOff = nWidth - a;
    int b = 0;
    for (nEndRow = nRow; b + rowHeight(nEndRow) < nHeight; ++nEndRow)
        b += rowHeight(nEndRow);
    nEndRowOff = nHeight - b;
    nX = nY = 0;
    for (int i = 0; i < nCol; ++i)
        nX += colWidth(i);
    for (int j = 0; j < nRow; ++j)
        nY += rowHeight(j);
}
