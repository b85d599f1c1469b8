// The Word and Excel engines: a template package read into memory, its text part filled,
// every part written again into the DOC folder.
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "documents/DocPackage.h"
#include "documents/OfficeXml.h"
#include "documents/PlaceholderWord.h"
#include "documents/Relationships.h"
#include "documents/ReplaceDoc.h"
#include "documents/RtfText.h"
#include "documents/WholeFile.h"
#include "model/Agency.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Runtime.h"
#include "platform/io/FileBeside.h"
#include "platform/io/FileSystem.h"
#include "platform/io/UserPath.h"
#include "print/XmlTags.h"
#include "print/ZipWriter.h"

namespace {

// A template is outside input: a package beyond these is refused before memory is taken.
// Real templates hold a few dozen parts of a few megabytes at most.
const ULONGLONG kMaxParts = 10000;
const ULONGLONG kMaxPartBytes = 64ull << 20;
const ULONGLONG kMaxTotalBytes = 256ull << 20;
// Entry names longer than the writer carries are refused rather than cut.
const int kMaxPartName = CZipWriter::kMaxName - 1;

CString TemplateMessage(const CString& strPath, const CString& strWhy) {
    CString strMsg = "雛型文書 \"" + UserPath(strPath) + "\" が読み込めません";
    if (!strWhy.IsEmpty())
        strMsg += "\n" + strWhy;
    return strMsg;
}

BOOL EndsWithNoCase(const CString& strName, const char* pszEnd) {
    int n = static_cast<int>(strlen(pszEnd));
    return strName.GetLength() >= n && strName.Right(n).CompareNoCase(pszEnd) == 0;
}

CString ShownPartName(const CString& strName) {
    return Utf8ToCString(strName.str());
}

// A package travels on: whoever unpacks the document takes each entry's name as a path, so
// only names that stay inside the package are passed on. Either slash separates, as Windows
// unpackers read both.
bool IsPlainEntryName(std::string_view name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    for (size_t p = 0; p <= name.size();) {
        size_t e = name.find_first_of("/\\", p);
        if (e == std::string_view::npos)
            e = name.size();
        std::string_view segment = name.substr(p, e - p);
        if (segment.empty() || segment == "..")
            return false;
        p = e + 1;
    }
    return true;
}

const std::vector<std::string>& PlaceholderNamesUtf8() {
    static const std::vector<std::string> s_names = [] {
        std::vector<std::string> names;
        for (const CString& strName : GetPlaceholderNames())
            names.push_back(CStringToUtf8(strName));
        return names;
    }();
    return s_names;
}

// Inline strings of the worksheets are filled together with the shared strings, in one walk
// of the vocabulary, so that each provider is asked once. XML 1.0 allows no U+0001 in a
// part, and filled values never carry one, so it can part the pieces.
const char kPieceBreak = '\x01';

// The z-order of the first picture of a Word document; each further one lies 2048 above.
const int kFirstWordShapeZ = 251658240;

std::vector<std::string> SplitPieces(std::string_view text) {
    std::vector<std::string> pieces;
    for (size_t p = 0;;) {
        size_t e = text.find(kPieceBreak, p);
        pieces.emplace_back(text.substr(p, e == std::string_view::npos ? e : e - p));
        if (e == std::string_view::npos)
            return pieces;
        p = e + 1;
    }
}

// The tab name of each worksheet part, as the workbook lists them, for messages.
std::string SheetTabName(const CReplaceDoc& doc, const CString& strPart) {
    const int nBook = doc.FindPart("xl/workbook.xml");
    const int nRels = doc.FindPart("xl/_rels/workbook.xml.rels");
    if (nBook >= 0 && nRels >= 0) {
        std::string_view book = TextView(doc.m_arrPartTexts[nBook]);
        std::string_view rels = TextView(doc.m_arrPartTexts[nRels]);
        for (size_t p = book.find("<sheet "); p != std::string_view::npos;
             p = book.find("<sheet ", p + 1)) {
            std::string_view tag = book.substr(p, book.find('>', p) - p);
            std::string_view id = XmlAttribute(tag, "r:id");
            for (size_t r = rels.find("<Relationship "); r != std::string_view::npos && !id.empty();
                 r = rels.find("<Relationship ", r + 1)) {
                std::string_view rel = rels.substr(r, rels.find('>', r) - r);
                if (XmlAttribute(rel, "Id") != id)
                    continue;
                std::string target(XmlAttribute(rel, "Target"));
                target = target.compare(0, 1, "/") == 0 ? target.substr(1) : "xl/" + target;
                if (strPart.CompareNoCase(target.c_str()) == 0)
                    return XmlDecode(XmlAttribute(tag, "name"));
            }
        }
    }
    return strPart.str();
}

// A workbook written with inline strings only gets an empty shared-strings part, declared in
// its content types and its workbook's relationships: the index of the part, or -1 when the
// package lacks either of them.
int AddSharedStringsPart(CReplaceDoc& doc) {
    const int nTypes = doc.FindPart("[Content_Types].xml");
    const int nRels = doc.FindPart("xl/_rels/workbook.xml.rels");
    if (nTypes < 0 || nRels < 0)
        return -1;
    CString& strTypes = doc.m_arrPartTexts[nTypes];
    CString& strRels = doc.m_arrPartTexts[nRels];
    const int nTypesEnd = strTypes.Find("</Types>");
    const int nRelsEnd = strRels.Find("</Relationships>");
    if (nTypesEnd < 0 || nRelsEnd < 0)
        return -1;
    if (strTypes.Find("/xl/sharedStrings.xml\"") < 0)
        strTypes.Insert(nTypesEnd, "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\""
                                   "application/vnd.openxmlformats-officedocument."
                                   "spreadsheetml.sharedStrings+xml\"/>");
    CString strRel;
    strRel.Format("<Relationship Id=\"rId%d\" Type=\"http://schemas.openxmlformats.org/"
                  "officeDocument/2006/relationships/sharedStrings\" "
                  "Target=\"sharedStrings.xml\"/>",
                  GetNextRelationshipId(strRels));
    strRels.Insert(nRelsEnd, strRel);
    doc.m_arrPartSizes[nTypes] = static_cast<UINT>(strTypes.GetLength());
    doc.m_arrPartSizes[nRels] = static_cast<UINT>(strRels.GetLength());
    doc.m_arrPartNames.Add("xl/sharedStrings.xml");
    doc.m_arrPartSizes.Add(0);
    doc.m_arrPartTexts.Add(
        CString("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\""
                "http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"0\" "
                "uniqueCount=\"0\"></sst>"));
    doc.m_arrPartStates.Add(0);
    const int nPart = static_cast<int>(doc.m_arrPartNames.GetSize() - 1);
    doc.m_arrPartSizes[nPart] = static_cast<UINT>(doc.m_arrPartTexts[nPart].GetLength());
    return nPart;
}

} // namespace

void CReplaceDoc::EmptyParts() {
    m_arrPartNames.RemoveAll();
    m_arrPartSizes.RemoveAll();
    m_arrPartTexts.RemoveAll();
    m_arrPartStates.RemoveAll();
    m_nDocRelsPart = -1;
    for (int i = 0; i < 10; ++i) {
        m_strSheetXml[i].Empty();
        m_strSheetRels[i].Empty();
        m_strDrawingXml[i].Empty();
        m_strDrawingRels[i].Empty();
    }
}

int CReplaceDoc::FindPart(LPCSTR lpszName) const {
    for (INT_PTR i = 0; i < m_arrPartNames.GetSize(); ++i)
        if (m_arrPartNames[i].CompareNoCase(lpszName) == 0)
            return static_cast<int>(i);
    return -1;
}

int CReplaceDoc::ReadZipPart(void* hZip, ULONGLONG nSize, CString& strOut) {
    strOut.Empty();
    if (!hZip)
        return 0x10000;
    unzFile hFile = static_cast<unzFile>(hZip);
    int nResult = unzOpenCurrentFile(hFile);
    if (nResult != UNZ_OK)
        return nResult;
    // One byte more than stated shows an entry that holds more than its header says.
    std::string data(static_cast<size_t>(nSize) + 1, '\0');
    size_t nGot = 0;
    int nError = 0;
    for (;;) {
        size_t nRoom = data.size() - nGot;
        if (nRoom == 0) {
            nError = UNZ_BADZIPFILE;
            break;
        }
        int n = unzReadCurrentFile(hFile, &data[nGot],
                                   static_cast<unsigned>(nRoom < 65536 ? nRoom : 65536));
        if (n < 0) {
            nError = n;
            break;
        }
        if (n == 0)
            break;
        nGot += static_cast<size_t>(n);
    }
    // Closing the entry is where minizip compares the checksum.
    int nClose = unzCloseCurrentFile(hFile);
    if (!nError && nClose != UNZ_OK)
        nError = nClose;
    if (!nError && nGot != nSize)
        nError = UNZ_BADZIPFILE;
    if (nError)
        return nError;
    data.resize(nGot);
    strOut = CString(data);
    return 0;
}

BOOL CReplaceDoc::ReadPackage(const CString& strPath, LPCSTR lpszKind) {
    EmptyParts();
    const std::string osPath = OsPathExisting(strPath);
    struct stat st;
    unzFile hZip = nullptr;
    if (IsPlainTemplateFolderName(m_strTemplate) && stat(osPath.c_str(), &st) == 0 &&
        S_ISREG(st.st_mode))
        hZip = unzOpen64(osPath.c_str());
    if (!hZip) {
        CString strMsg;
        strMsg.Format("雛型文書'%s'が開けません", (LPCSTR)UserPath(strPath));
        AfxMessageBox(strMsg, MB_OK);
        return FALSE;
    }
    CString strWhy;
    unz_global_info64 global;
    if (unzGetGlobalInfo64(hZip, &global) != UNZ_OK)
        strWhy = "ZIP形式として読めません";
    else if (global.number_entry > kMaxParts)
        strWhy.Format("部品の数が多すぎます（%I64u個、上限%I64u個）",
                      static_cast<ULONGLONG>(global.number_entry), kMaxParts);
    ULONGLONG nTotal = 0;
    CStringArray arrDropped;
    int nResult = strWhy.IsEmpty() ? unzGoToFirstFile(hZip) : UNZ_OK;
    while (strWhy.IsEmpty() && nResult == UNZ_OK) {
        if (static_cast<ULONGLONG>(m_arrPartNames.GetSize()) >= kMaxParts) {
            strWhy.Format("部品の数が多すぎます（上限%I64u個）", kMaxParts);
            break;
        }
        unz_file_info64 info;
        char name[kMaxPartName + 2];
        if (unzGetCurrentFileInfo64(hZip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            strWhy = "ZIP形式として読めません";
            break;
        }
        if (info.size_filename == 0 || info.size_filename > static_cast<uLong>(kMaxPartName) ||
            strlen(name) != info.size_filename) {
            strWhy = "部品の名前が長すぎるか、正しくありません";
            break;
        }
        name[info.size_filename] = '\0';
        const CString strName(name);
        if (info.uncompressed_size > kMaxPartBytes) {
            strWhy.Format("部品 %s が大きすぎます（%I64uバイト、上限%I64uバイト）",
                          (LPCSTR)ShownPartName(strName),
                          static_cast<ULONGLONG>(info.uncompressed_size), kMaxPartBytes);
            break;
        }
        nTotal += info.uncompressed_size;
        if (nTotal > kMaxTotalBytes) {
            strWhy.Format("展開した大きさの合計が上限（%I64uバイト）を超えます", kMaxTotalBytes);
            break;
        }
        // Folder entries carry nothing a reader needs.
        if (strName.Right(1) != "/" && !IsPlainEntryName(TextView(strName))) {
            arrDropped.Add(ShownPartName(strName));
        } else if (strName.Right(1) != "/") {
            CString strText;
            int nError = ReadZipPart(hZip, info.uncompressed_size, strText);
            if (nError) {
                CString strMsg;
                strMsg.Format("%sファイル内の%sが読めなかったので中止します\n読込エラー(%d)",
                              lpszKind, (LPCSTR)ShownPartName(strName), nError);
                AfxMessageBox(strMsg, MB_OK);
                unzClose(hZip);
                EmptyParts();
                return FALSE;
            }
            // Binary parts (printer settings, macros) are written back as they were read.
            m_arrPartNames.Add(strName);
            m_arrPartSizes.Add(static_cast<UINT>(info.uncompressed_size));
            m_arrPartTexts.Add(strText);
            m_arrPartStates.Add(EndsWithNoCase(strName, ".bin") ? 2u : 0u);
        }
        nResult = unzGoToNextFile(hZip);
    }
    if (strWhy.IsEmpty() && nResult != UNZ_END_OF_LIST_OF_FILE)
        strWhy = "ZIP形式として読めません";
    unzClose(hZip);
    if (!strWhy.IsEmpty()) {
        AfxMessageBox(TemplateMessage(strPath, strWhy), MB_OK);
        EmptyParts();
        return FALSE;
    }
    if (arrDropped.GetSize()) {
        CString strMsg = "雛型文書 \"" + UserPath(strPath) +
                         "\" の次の部品は、名前が文書の外を指すため書類に含めません：";
        for (INT_PTR i = 0; i < arrDropped.GetSize(); ++i)
            strMsg += "\n" + arrDropped[i];
        AfxMessageBox(strMsg, MB_OK | MB_ICONEXCLAMATION);
    }
    return TRUE;
}

BOOL CReplaceDoc::WritePackage(const CString& strPath) {
    // The package is put together in a scratch file that loses its name as soon as the
    // writer holds it, then copied beside the old document, which it replaces only once
    // whole: a full disk, a refused write or a kill leaves whatever stood there as it was.
    CFileBeside out;
    CFile scratch;
    CString strScratch;
    int nErrno = 0;
    if (!out.Create(strPath)) {
        nErrno = out.GetError();
    } else if (!CreateTempFileBeside(strPath, scratch, strScratch)) {
        nErrno = errno;
    } else {
        errno = 0;
        CZipHandle* hZip = ZipCreate(strScratch);
        UINT nError = hZip ? ZIP_OK : ZipGetLastError();
        nErrno = errno;
        ::unlink(OsPath(strScratch).c_str());
        for (INT_PTR i = 0; hZip && !nError && i < m_arrPartNames.GetSize(); ++i) {
            const CString& strText = m_arrPartTexts[i];
            // The writer takes no empty entry; an empty part has nothing a reader needs.
            if (strText.IsEmpty())
                continue;
            errno = 0;
            nError = ZipAdd(hZip, m_arrPartNames[i], strText.GetString(),
                            static_cast<UINT>(strText.GetLength()), ZIP_SOURCE_MEMORY);
            nErrno = errno;
        }
        if (hZip) {
            errno = 0;
            UINT nClose = ZipClose(hZip);
            if (!nError && nClose) {
                nError = nClose;
                nErrno = errno;
            }
        }
        if (nError)
            nErrno = nErrno ? nErrno : EIO;
        else if (!out.WriteFrom(scratch) || !out.Commit())
            nErrno = out.GetError();
        else
            nErrno = 0;
    }
    scratch.Abort();
    if (nErrno) {
        AfxMessageBox(DocumentWriteMessage(strPath, nErrno), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

void CReplaceDoc::ReplacePairsInPart(CString& strPart) {
    for (INT_PTR i = 0; i < m_script.m_arrReplaces.GetSize(); ++i) {
        const CMyReplace* pReplace = m_script.m_arrReplaces[i];
        const std::string key = CStringToUtf8(pReplace->m_strSearch);
        if (key.empty())
            continue;
        const std::string value = XmlTextFromAnsi(pReplace->m_strReplace, false);
        std::string_view s = TextView(strPart);
        std::string out;
        size_t p = 0;
        for (size_t f; (f = s.find(key, p)) != std::string_view::npos; p = f + key.size()) {
            out.append(s.substr(p, f - p));
            out += value;
        }
        if (p == 0)
            continue;
        out.append(s.substr(p));
        strPart = CString(out);
    }
}

BOOL CReplaceDoc::GenerateDocx(CBuilding* pBuilding, CCust* pCust, BYTE bPrint) {
    CWaitCursor wait;
    m_nShapeZ = kFirstWordShapeZ;
    CAgency* pAgency = GetAgency();
    const CString strPath =
        (pAgency ? pAgency->m_strTemplateDir : CString()) + "\\" + m_strTemplate;
    const CString strOut = (pAgency ? pAgency->m_strDocDir : CString()) + "\\" + m_strTemplate;
    if (!ReadPackage(strPath, "DOCX"))
        return FALSE;
    const char* pszBody = "word/document.xml";
    int nBody = FindPart(pszBody);
    if (nBody < 0) {
        CString strMsg;
        strMsg.Format("DOCXファイルには'%s'は存在しません", pszBody);
        AfxMessageBox(strMsg, MB_OK);
        EmptyParts();
        return FALSE;
    }
    CString strWhy = CheckXmlWellFormed(TextView(m_arrPartTexts[nBody]));
    if (!strWhy.IsEmpty()) {
        AfxMessageBox(TemplateMessage(strPath, CString(pszBody) + ": " + strWhy), MB_OK);
        EmptyParts();
        return FALSE;
    }
    m_nDocRelsPart = FindPart("word/_rels/document.xml.rels");

    CString strBody = m_arrPartTexts[nBody];
    // Tables name their faces by these numbers; a Word template has no font table of its own.
    m_nMinchoFont = m_nDefaultFont = 1;
    m_nGothicFont = 2;
    DecodeWideCharacterReferences(strBody);
    JoinSplitWordNames(strBody, PlaceholderNamesUtf8());
    ReplacePairsInPart(strBody);
    FillPlaceholders(strBody, pBuilding, pCust);
    // Pictures use the drawing and relationship prefixes, which a template without
    // pictures need not declare.
    if (m_nShapeZ != kFirstWordShapeZ) {
        EnsureRootNamespace(
            strBody, "wp",
            "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
        EnsureRootNamespace(strBody, "r",
                            "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    }
    // A table of a provider is markup of its own: the document is checked once more.
    strWhy = CheckXmlWellFormed(TextView(strBody));
    if (!strWhy.IsEmpty()) {
        AfxMessageBox(
            "書類の本文が正しいXMLになりませんでした。書類は作成していません。\n" + strWhy, MB_OK);
        EmptyParts();
        return FALSE;
    }
    m_arrPartTexts[nBody] = strBody;
    m_arrPartSizes[nBody] = static_cast<UINT>(strBody.GetLength());
    m_arrPartStates[nBody] = 1;

    BOOL bWritten = WritePackage(strOut);
    EmptyParts();
    if (!bWritten)
        return FALSE;
    return OpenOrPrint(strOut, bPrint);
}

BOOL CReplaceDoc::GenerateXlsx(CBuilding* pBuilding, CCust* pCust, BYTE bPrint) {
    CWaitCursor wait;
    CAgency* pAgency = GetAgency();
    const CString strPath =
        (pAgency ? pAgency->m_strTemplateDir : CString()) + "\\" + m_strTemplate;
    const CString strOut = (pAgency ? pAgency->m_strDocDir : CString()) + "\\" + m_strTemplate;
    if (!ReadPackage(strPath, "XLSX"))
        return FALSE;

    // The parts that change are checked before anything is filled.
    int nStrings = FindPart("xl/sharedStrings.xml");
    int arrSlotParts[4][10];
    static const char* const kSlotNames[4] = {
        "xl/worksheets/sheet%d.xml", "xl/worksheets/_rels/sheet%d.xml.rels",
        "xl/drawings/drawing%d.xml", "xl/drawings/_rels/drawing%d.xml.rels"};
    CString* const slots[4] = {m_strSheetXml, m_strSheetRels, m_strDrawingXml, m_strDrawingRels};
    for (int k = 0; k < 4; ++k)
        for (int n = 0; n < 10; ++n) {
            CString strName;
            strName.Format(kSlotNames[k], n + 1);
            arrSlotParts[k][n] = FindPart(strName);
        }
    // Worksheets past the tenth have no slot; their inline strings are filled all the same
    // (their cells never become numbers, as with shared strings).
    std::vector<int> otherSheets;
    for (INT_PTR i = 0; i < m_arrPartNames.GetSize(); ++i) {
        const CString& strName = m_arrPartNames[i];
        bool bSlot = false;
        for (int n = 0; n < 10; ++n)
            bSlot |= arrSlotParts[0][n] == i;
        if (!bSlot && strName.Left(14).CompareNoCase("xl/worksheets/") == 0 &&
            strName.Find('/', 14) < 0 && EndsWithNoCase(strName, ".xml"))
            otherSheets.push_back(static_cast<int>(i));
    }
    std::vector<int> checked;
    if (nStrings >= 0)
        checked.push_back(nStrings);
    for (int n = 0; n < 10; ++n)
        if (arrSlotParts[0][n] >= 0)
            checked.push_back(arrSlotParts[0][n]);
    checked.insert(checked.end(), otherSheets.begin(), otherSheets.end());
    for (int nPart : checked) {
        CString strWhy = CheckXmlWellFormed(TextView(m_arrPartTexts[nPart]));
        if (strWhy.IsEmpty() &&
            TextView(m_arrPartTexts[nPart]).find(kPieceBreak) != std::string_view::npos)
            strWhy = "XMLに使えない制御文字があります";
        if (!strWhy.IsEmpty()) {
            AfxMessageBox(
                TemplateMessage(strPath, ShownPartName(m_arrPartNames[nPart]) + ": " + strWhy),
                MB_OK);
            EmptyParts();
            return FALSE;
        }
    }
    for (int k = 0; k < 4; ++k)
        for (int n = 0; n < 10; ++n)
            if (arrSlotParts[k][n] >= 0)
                slots[k][n] = m_arrPartTexts[arrSlotParts[k][n]];

    // The inline strings of the numbered sheets become shared strings before anything is
    // filled: tables and pictures find the cell of their name among the shared strings.
    for (int n = 0; n < 10; ++n) {
        if (m_strSheetXml[n].IsEmpty() || InlineStringSpans(TextView(m_strSheetXml[n])).empty())
            continue;
        if (nStrings < 0 && (nStrings = AddSharedStringsPart(*this)) < 0)
            break;
        MoveInlineStringsToShared(m_strSheetXml[n], m_arrPartTexts[nStrings]);
    }

    // Every worksheet's text: slots 0-9 first, then the parts without a slot.
    const int nSheets = 10 + static_cast<int>(otherSheets.size());
    auto sheetText = [&](int i) -> CString& {
        return i < 10 ? m_strSheetXml[i] : m_arrPartTexts[otherSheets[i - 10]];
    };
    auto sheetPart = [&](int i) -> CString {
        if (i >= 10)
            return m_arrPartNames[otherSheets[i - 10]];
        CString strName;
        strName.Format(kSlotNames[0], i + 1);
        return strName;
    };

    // A name split over formatted runs is joined as in a Word document, in the shared
    // strings and in the inline strings alike.
    const std::vector<std::string>& names = PlaceholderNamesUtf8();
    std::vector<std::vector<std::string>> inlineBefore(nSheets);
    std::string combined;
    if (nStrings >= 0) {
        CString& strTemplateStrings = m_arrPartTexts[nStrings];
        DecodeWideCharacterReferences(strTemplateStrings);
        StripXlsxPhonetics(strTemplateStrings);
        JoinSplitSheetNames(strTemplateStrings, names);
        combined = strTemplateStrings.str();
    }
    size_t nPieces = 0;
    for (int i = 0; i < nSheets; ++i) {
        CString& strSheet = sheetText(i);
        if (strSheet.IsEmpty())
            continue;
        DecodeWideCharacterReferences(strSheet);
        JoinSplitSheetNames(strSheet, names);
        std::string_view x = TextView(strSheet);
        for (const auto& span : InlineStringSpans(x)) {
            inlineBefore[i].emplace_back(x.substr(span.first, span.second - span.first));
            combined += kPieceBreak;
            combined += inlineBefore[i].back();
            ++nPieces;
        }
    }

    // A workbook without shared strings holds no text to fill but its inline strings; its
    // formulas are still computed afresh.
    CString strStrings;
    CString strBeforeFill;
    m_nMinchoFont = m_nDefaultFont = 1;
    m_nGothicFont = 2;
    // Tables of an earlier document have nothing to do with this one.
    m_tableItem.DiscardXlsxBook();
    m_tableItem.SetNewBook();
    std::vector<std::string> filled;
    if (nStrings >= 0 || nPieces) {
        CString strCombined(combined);
        ReplacePairsInPart(strCombined);
        std::vector<std::string> replaced = SplitPieces(TextView(strCombined));
        // Providers find the cell of their name in the strings as they are before the fill;
        // tables add their own strings to that copy.
        if (nStrings >= 0) {
            if (replaced.size() == nPieces + 1)
                m_arrPartTexts[nStrings] = CString(replaced[0]);
            strBeforeFill = m_arrPartTexts[nStrings];
        }
        FillPlaceholders(strCombined, pBuilding, pCust);
        filled = SplitPieces(TextView(strCombined));
        // Pairs or values that brought a break of their own cannot be parted again: the
        // template's text stays rather than land in the wrong cells.
        if (filled.size() != nPieces + 1 || replaced.size() != nPieces + 1)
            filled.clear();
        if (nStrings >= 0)
            strStrings = filled.empty() ? strBeforeFill : CString(filled[0]);
    }
    // A provider that left its workbook open has its table kept all the same.
    m_tableItem.CloseXlsxBook();
    if (!filled.empty()) {
        size_t nNext = 1;
        for (int i = 0; i < nSheets; ++i) {
            std::vector<std::string> after(filled.begin() + static_cast<long>(nNext),
                                           filled.begin() +
                                               static_cast<long>(nNext + inlineBefore[i].size()));
            nNext += inlineBefore[i].size();
            if (!after.empty())
                PutBackInlineStrings(sheetText(i), inlineBefore[i], after, i < 10);
        }
    }
    // Names in formulas cannot be filled: the spreadsheet program computes the cell afresh.
    CString strUnfilled;
    int nUnfilled = 0;
    for (int i = 0; i < nSheets; ++i) {
        if (sheetText(i).IsEmpty())
            continue;
        for (const auto& cell : NamesOutsideStrings(TextView(sheetText(i)), names)) {
            BOOL bIgnored = FALSE;
            const CString strName = Utf8ToCString(cell.second);
            for (INT_PTR k = 0; k < m_script.m_arrIgnore.GetSize() && !bIgnored; ++k)
                bIgnored = m_script.m_arrIgnore[k] == strName;
            if (bIgnored || ++nUnfilled > 20)
                continue;
            strUnfilled += "\n" + Utf8ToCString(SheetTabName(*this, sheetPart(i))) + "!" +
                           CString(cell.first.c_str()) + "：" + strName;
        }
    }
    if (nUnfilled) {
        if (nUnfilled > 20)
            strUnfilled.AppendFormat("\nほか%d個", nUnfilled - 20);
        AfxMessageBox("次のセルの差し込み語は数式の中にあるため置き換えていません。"
                      "文字列のセルに書いてください：" +
                          strUnfilled,
                      MB_OK | MB_ICONEXCLAMATION);
    }
    // Only the template's own strings become numbers: a table says itself what is a figure.
    ConvertNumericSharedStrings(strStrings, m_strSheetXml, 10);
    if (nStrings >= 0 && m_arrPartTexts[nStrings] != strBeforeFill)
        strStrings = MergeAddedSharedStrings(strStrings, m_arrPartTexts[nStrings],
                                             CountSharedStringItems(TextView(strBeforeFill)));
    if (nStrings >= 0) {
        m_arrPartTexts[nStrings] = strStrings;
        m_arrPartSizes[nStrings] = static_cast<UINT>(strStrings.GetLength());
        m_arrPartStates[nStrings] = 1;
    }
    for (int k = 0; k < 4; ++k)
        for (int n = 0; n < 10; ++n) {
            if (slots[k][n].IsEmpty())
                continue;
            int nPart = arrSlotParts[k][n];
            if (nPart < 0) {
                CString strName;
                strName.Format(kSlotNames[k], n + 1);
                m_arrPartNames.Add(strName);
                m_arrPartSizes.Add(0);
                m_arrPartTexts.Add(CString());
                m_arrPartStates.Add(0);
                nPart = static_cast<int>(m_arrPartNames.GetSize() - 1);
            }
            m_arrPartTexts[nPart] = slots[k][n];
            m_arrPartSizes[nPart] = static_cast<UINT>(slots[k][n].GetLength());
        }

    BOOL bWritten = WritePackage(strOut);
    EmptyParts();
    if (!bWritten)
        return FALSE;
    return OpenOrPrint(strOut, bPrint);
}

BOOL CReplaceDoc::FindXlsxPlaceholderCell(int& nSheet, int& nRow, int& nCol) const {
    int nStrings = FindPart("xl/sharedStrings.xml");
    if (nStrings < 0 || m_strCurrentPlaceholder.IsEmpty())
        return FALSE;
    std::string_view s = TextView(m_arrPartTexts[nStrings]);
    size_t at = s.find(CStringToUtf8(m_strCurrentPlaceholder));
    if (at == std::string_view::npos)
        return FALSE;
    int nItem = 0;
    for (size_t p = s.find("<si"); p < at; p = s.find("<si", p + 1)) {
        char ch = p + 3 < s.size() ? s[p + 3] : '\0';
        if (ch == '>' || ch == ' ' || ch == '/')
            ++nItem;
    }
    --nItem;
    if (nItem < 0)
        return FALSE;
    const std::string value = "<v>" + std::to_string(nItem) + "</v>";
    for (int k = 0; k < 10; ++k) {
        std::string_view x = TextView(m_strSheetXml[k]);
        for (size_t v = x.find(value); v != std::string_view::npos; v = x.find(value, v + 1)) {
            size_t c = x.substr(0, v).rfind("<c r=");
            if (c == std::string_view::npos)
                continue;
            std::string_view tag = x.substr(c, x.find('>', c) - c);
            if (tag.find(" t=\"s\"") == std::string_view::npos)
                continue;
            size_t q = tag.find('"', 6);
            if (tag.size() < 7 || q == std::string_view::npos)
                continue;
            std::string ref(tag.substr(6, q - 6));
            if (!ParseCellReference(ref.c_str(), nRow, nCol))
                continue;
            nSheet = k;
            return TRUE;
        }
    }
    return FALSE;
}

void CReplaceDoc::AddDrawingContentType(int nSheet, LPCSTR lpszDrawingPart) {
    int nTypes = FindPart("[Content_Types].xml");
    if (nTypes < 0 || nSheet < 0 || nSheet > 9)
        return;
    CString& strTypes = m_arrPartTexts[nTypes];
    CString strPart = CString("/") + lpszDrawingPart;
    if (strTypes.Find(strPart) >= 0)
        return;
    CString strSheet;
    strSheet.Format("<Override PartName=\"/xl/worksheets/sheet%d.xml\"", nSheet + 1);
    int nAt = strTypes.Find(strSheet);
    if (nAt < 0)
        return;
    strTypes = strTypes.Left(nAt) + "<Override PartName=\"" + strPart +
               "\" ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>" +
               strTypes.Mid(nAt);
    m_arrPartSizes[nTypes] = static_cast<UINT>(strTypes.GetLength());
}

bool CReplaceDoc::IsWordRunMarkup(const CString& strValue) {
    return strValue.Left(8) == "<w:pict>" || strValue.Left(8) == "<w:pict " ||
           strValue.Left(11) == "<w:drawing>";
}

std::string CReplaceDoc::WordRunMarkupAt(std::string_view xml, size_t nPos,
                                         const std::string& markup) {
    if (IsInsideTag(xml, nPos) || !IsInsideWordText(xml, nPos))
        return std::string();
    // The text of a run holds no element, so the last run start before it is its run's.
    const size_t nPlain = xml.rfind("<w:r>", nPos);
    const size_t nAttrs = xml.rfind("<w:r ", nPos);
    size_t nRun = nPlain;
    if (nRun == std::string_view::npos || (nAttrs != std::string_view::npos && nAttrs > nRun))
        nRun = nAttrs;
    if (nRun == std::string_view::npos)
        return std::string();
    const size_t nProps = xml.find('>', nRun) + 1;
    std::string props;
    if (xml.compare(nProps, 7, "<w:rPr>") == 0 || xml.compare(nProps, 7, "<w:rPr ") == 0) {
        // Tracked changes of the look keep the former properties as an inner w:rPr.
        int nDepth = 0;
        size_t q = nProps;
        while (q < nPos) {
            const size_t nOpen = xml.find("<w:rPr", q);
            const size_t nClose = xml.find("</w:rPr>", q);
            if (nClose == std::string_view::npos)
                break;
            if (nOpen < nClose) {
                const size_t nTagEnd = xml.find('>', nOpen);
                if (nTagEnd == std::string_view::npos)
                    break;
                const char ch = xml[nOpen + 6];
                if ((ch == '>' || ch == ' ') && xml[nTagEnd - 1] != '/')
                    ++nDepth;
                q = nTagEnd + 1;
                continue;
            }
            q = nClose + 8;
            if (--nDepth == 0) {
                props = std::string(xml.substr(nProps, q - nProps));
                break;
            }
        }
    }
    return "</w:t></w:r><w:r>" + props + markup + "</w:r><w:r>" + props +
           "<w:t xml:space=\"preserve\">";
}
