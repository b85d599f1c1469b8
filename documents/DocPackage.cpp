/*
 * Takes in document packages, the *.UDC files of the template folder, and registers the documents
 * they define. RegisterUdcFiles handles them one at a time: ParsePackage splits the whole text
 * into sections in memory, WriteNewFile stores each under a temporary name, the files then get
 * their real names, and Register enters the definitions in the list that nLevel selects. Only
 * after that does the package go to the recycle bin. A package that breaks a rule is reported and
 * passed over before anything is written, while a failed write ends the whole run.
 */
#include "documents/DocPackage.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "documents/DocAssignList.h"
#include "documents/DocShell.h"
#include "documents/ReplaceDoc.h"
#include "model/Agency.h"
#include "model/GenItem.h"
#include "model/TextFile.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Runtime.h"
#include "platform/io/File.h"
#include "platform/io/FileFind.h"
#include "platform/io/UserPath.h"

namespace {

// The result includes the dot, as the kinds below do, and is empty for a name without an
// extension.
CString ExtensionOf(LPCSTR lpszName) {
    char ext[_MAX_EXT];
    _splitpath(lpszName, nullptr, nullptr, nullptr, ext);
    return ext;
}

BOOL HasExtension(LPCSTR lpszName, const char* const* kinds) {
    CString ext = ExtensionOf(lpszName);
    // The list of kinds must end with nullptr, which stops this loop.
    for (; *kinds; ++kinds)
        if (ext.CompareNoCase(*kinds) == 0)
            return TRUE;
    return FALSE;
}

const char* const kTemplateKinds[] = {".rtf", ".docx", ".xlsx", nullptr};
// Besides templates a package may carry definitions (.txt) and pictures.
const char* const kPackageKinds[] = {".rtf",  ".docx", ".xlsx", ".txt", ".jpg",
                                     ".jpeg", ".png",  ".gif",  ".bmp", nullptr};

bool IsHex(char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

int HexValue(char ch) {
    // Needs a character IsHex accepts. Digits sort before letters, and 0x20 turns a capital into
    // its small letter: 'B' becomes 'b', and 'b' - 'a' + 10 is 11.
    return ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10;
}

// One file a package carries.
struct Section {
    CString strName; // in the TEMPLATE folder
    // Holds the file exactly as it will be written; pictures may contain zero bytes.
    std::string bytes;
    // Set for a section whose heading gives no kind; only these are registered, the others are
    // just stored.
    BOOL bDefinition = FALSE;
    CString strTitle, strTemplate, strRemark; // of a definition
};

// Reads the package into its sections; FALSE with the reason when it breaks a rule.
BOOL ParsePackage(const std::string& text, std::vector<Section>& sections, CString& strWhy) {
    std::vector<std::string> lines;
    // Lines end at LF, and a CR before it is dropped, so both kinds of line ending are read. Text
    // that ends in a line break yields one more empty line, which the loop below skips.
    for (size_t p = 0; p <= text.size();) {
        size_t e = text.find('\n', p);
        if (e == std::string::npos)
            e = text.size();
        std::string line = text.substr(p, e - p);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        p = e + 1;
    }
    size_t i = 0;
    // A section is a heading, the lines up to the next empty line, and that empty line. "NAME
    // a.txt" is a definition, "NAME a.rtf,T" plain text and "NAME a.png,B" bytes in hexadecimal. A
    // body can therefore hold no empty line: whatever follows one must be a heading.
    while (i < lines.size()) {
        if (lines[i].empty()) {
            ++i;
            continue;
        }
        const std::string& head = lines[i++];
        if (head.size() < 5 || strncasecmp(head.c_str(), "NAME", 4) != 0 || head[4] != ' ') {
            strWhy = "区切りの行がありません";
            return FALSE;
        }
        // Checked before a section is added, so exactly kMaxPackageEntries are still accepted.
        if (sections.size() >= kMaxPackageEntries) {
            strWhy.Format("ファイルが%d個を超えています", static_cast<int>(kMaxPackageEntries));
            return FALSE;
        }
        CString strHead(head.substr(5).c_str());
        CString strKind;
        // The first comma ends the name, so a file name cannot contain one. A comma with nothing
        // after it counts as no kind.
        int nComma = strHead.Find(',');
        if (nComma >= 0) {
            strKind = strHead.Mid(nComma + 1);
            strHead = strHead.Left(nComma);
            strKind.Trim();
        }
        strHead.Trim();
        Section sec;
        sec.strName = strHead;
        char kind = 0;
        if (strKind.CompareNoCase("B") == 0)
            kind = 'B';
        else if (strKind.CompareNoCase("T") == 0)
            kind = 'T';
        else if (!strKind.IsEmpty()) {
            strWhy.Format("未知の種類 %s", (LPCSTR)strKind);
            return FALSE;
        }
        // The name is later joined to the template folder and written there, so it must be a plain
        // name with one of the package extensions. A section without a kind must also be a .txt,
        // as it is read as a definition.
        if (!IsPackageFileName(sec.strName) ||
            (kind == 0 && ExtensionOf(sec.strName).CompareNoCase(".txt") != 0)) {
            strWhy.Format("使えないファイル名 %s", (LPCSTR)strHead);
            return FALSE;
        }
        size_t nBody = i;
        while (i < lines.size() && !lines[i].empty())
            ++i;
        std::vector<std::string> body(lines.begin() + static_cast<long>(nBody),
                                      lines.begin() + static_cast<long>(i));
        if (kind == 'B') {
            for (const std::string& line : body) {
                for (size_t k = 0; k < line.size();) {
                    if (!IsHex(line[k])) {
                        ++k;
                        continue;
                    }
                    // Each run of hex digits makes one byte, and anything else separates runs. "0D
                    // 0A" gives two bytes but "0D0A" only one, 0A, because the mask keeps the last
                    // two digits.
                    int v = 0;
                    for (; k < line.size() && IsHex(line[k]); ++k)
                        v = ((v << 4) | HexValue(line[k])) & 0xFF;
                    sec.bytes += static_cast<char>(v);
                    // Tested as the bytes are added, so an oversized section stops the reading
                    // early instead of being built up in full.
                    if (sec.bytes.size() > kMaxPackageSectionBytes) {
                        strWhy.Format("%s が大きすぎます", (LPCSTR)sec.strName);
                        return FALSE;
                    }
                }
            }
        } else {
            size_t nFrom = 0;
            if (kind == 0) {
                // The first line is not used; the second is the definition's own first line.
                if (body.size() < 2) {
                    strWhy.Format("%s の定義がありません", (LPCSTR)sec.strName);
                    return FALSE;
                }
                // The first call takes the line and the nullptr calls go on from there, so the
                // order must stay: category, title, template, remark. The category is read only to
                // get past it.
                CString strCategory = GetNextCsvField(body[1].c_str());
                sec.strTitle = GetNextCsvField(nullptr);
                sec.strTemplate = GetNextCsvField(nullptr);
                sec.strRemark = GetNextCsvField(nullptr);
                sec.strTemplate.Trim();
                // Register files the entry under its title, so an empty one is refused, and the
                // template must be a document of one of the template kinds.
                if (sec.strTitle.IsEmpty() || !IsTemplateDocumentName(sec.strTemplate)) {
                    strWhy.Format("%s の雛型文書名が使えません", (LPCSTR)sec.strName);
                    return FALSE;
                }
                sec.bDefinition = TRUE;
                // Leaves out the unused line, so the stored file begins with the definition's own
                // first line.
                nFrom = 1;
            }
            // Each line gets CR LF, the last one too, whichever line ending the package had.
            for (size_t k = nFrom; k < body.size(); ++k) {
                sec.bytes += body[k];
                sec.bytes += "\r\n";
                if (sec.bytes.size() > kMaxPackageSectionBytes) {
                    strWhy.Format("%s が大きすぎます", (LPCSTR)sec.strName);
                    return FALSE;
                }
            }
        }
        sections.push_back(sec);
    }
    // Also where a package that could not be opened ends up, since its text stays empty.
    if (sections.empty()) {
        strWhy = "ファイルがひとつもありません";
        return FALSE;
    }
    return TRUE;
}

void RefuseDamaged(const CString& strPackage, const CString& strWhy) {
    CString strMsg;
    strMsg.Format("書類パッケージ %s は壊れているため登録しません（%s）。",
                  (LPCSTR)UserPath(strPackage), (LPCSTR)strWhy);
    AfxMessageBox(strMsg, MB_OK | MB_ICONEXCLAMATION);
}

void TellNotWritten(const CString& strPath, int nError) {
    CString strMsg;
    strMsg.Format("ファイル%sが書き込めませんでした(理由%d)", (LPCSTR)UserPath(strPath), nError);
    AfxMessageBox(strMsg, MB_OK | MB_ICONEXCLAMATION);
}

// A new file in the folder with the bytes, flushed: its OS path, or "" with errno set.
std::string WriteNewFile(const std::string& osFolder, const std::string& bytes) {
    // Made in the folder of the target itself, so that the later rename stays within one file
    // system.
    std::string pattern = osFolder + "/.udc-XXXXXX";
    // mkostemp writes the name it chose over the X's, so it needs a buffer it can change, closed
    // with a zero.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0)
        return std::string();
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than offered, so the loop goes on from where it stopped; a
        // call broken off by a signal is repeated.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // close and unlink can change errno, which the caller reports as the reason, so it is
            // kept across them.
            int err = errno;
            close(fd);
            unlink(buf.data());
            errno = err;
            return std::string();
        }
        done += static_cast<size_t>(n);
    }
    if (fsync(fd) != 0 || close(fd) != 0) {
        int err = errno;
        unlink(buf.data());
        errno = err;
        return std::string();
    }
    // mkstemp makes a private file; a template is the agency's, as any file the user saves.
    mode_t mask = umask(022);
    umask(mask);
    chmod(buf.data(), 0666 & ~mask);
    return buf.data();
}

void RemoveFrom(CGenItemArray& rows, const CString& strDocName) {
    // Runs backwards, so that a removal does not shift rows still to be looked at.
    for (INT_PTR i = rows.GetSize() - 1; i >= 0; --i) {
        if (rows[i]->m_strDocName == strDocName) {
            delete rows[i];
            rows.RemoveAt(i);
        }
    }
}

// Registers one definition by the level choice.
void Register(const Section& sec, CDocAssignList& list, LPCSTR lpszScreen, LPCSTR lpszButton,
              CGenItemArray* pBuildingList, CGenItemArray* pRoomList, int nLevel) {
    // The new entry passes to the list that takes it, or is deleted below when there is none.
    CGenItem* pItem = new CGenItem;
    pItem->m_strScreen = lpszScreen;
    pItem->m_strButton = lpszButton;
    pItem->m_strDocName = sec.strTitle;
    pItem->m_strDefFile = sec.strName;
    pItem->m_strTemplate = sec.strTemplate;
    pItem->m_strPattern = "*";
    pItem->m_strNote = sec.strRemark;
    pItem->m_nOperation = CGenItem::opAdd;
    // Level 0 is the agency's list, 1 the building's, anything else the room's.
    if (nLevel == 0) {
        pItem->m_nLevel = CGenItem::levelGlobal;
        BOOL bLocked = list.BeginChange();
        // Earlier rows of the same title are replaced whatever their screen or operation. Of two
        // definitions with one title the later one stays. The search runs under the same lock as
        // the addition, so both count as one change.
        for (INT_PTR i = list.GetSize() - 1; i >= 0; --i) {
            if (list[i]->m_strDocName == sec.strTitle) {
                delete list[i];
                list.RemoveAt(i);
            }
        }
        list.AddGrouped(pItem);
        if (bLocked)
            list.EndChange();
        return;
    }
    CGenItemArray* pRows = nLevel == 1 ? pBuildingList : pRoomList;
    // Only the registration is dropped: the package's files already stand in the folder and the
    // run goes on.
    if (!pRows) {
        delete pItem;
        AfxMessageBox(nLevel == 1 ? "建物が指定されていないため登録しません"
                                  : "部屋が指定されていないため登録しません");
        return;
    }
    pItem->m_nLevel = nLevel == 1 ? CGenItem::levelBuilding : CGenItem::levelRoom;
    RemoveFrom(*pRows, sec.strTitle);
    pRows->Add(pItem);
}

std::vector<CString> PackagesOf(const CString& strFolder) {
    std::vector<CString> paths;
    CFileFind find;
    // All paths are collected before the caller moves the first package, so the folder does not
    // change during the search.
    BOOL bMore = find.FindFile(strFolder + "\\*.UDC");
    while (bMore) {
        // FindNextFile loads the current file and tells whether another follows, so the path is
        // read after the call, also when it returns FALSE.
        bMore = find.FindNextFile();
        if (!find.IsDirectory())
            paths.push_back(find.GetFilePath());
    }
    // Sorted by bytes to give a fixed order, which matters when two packages define the same
    // title, as the later one replaces the earlier.
    std::sort(paths.begin(), paths.end(),
              [](const CString& a, const CString& b) { return strcmp(a, b) < 0; });
    return paths;
}

} // namespace

BOOL IsPlainTemplateFolderName(LPCSTR lpszName) {
    return IsPlainNameInFolder(lpszName ? lpszName : "");
}

BOOL IsTemplateDocumentName(LPCSTR lpszName) {
    return IsPlainTemplateFolderName(lpszName) && HasExtension(lpszName, kTemplateKinds);
}

BOOL IsPackageFileName(LPCSTR lpszName) {
    return IsPlainTemplateFolderName(lpszName) && HasExtension(lpszName, kPackageKinds);
}

// TRUE means the run reached its end, even if packages were refused or there were none. FALSE
// means there is no agency or a file could not be stored; packages finished before that stay
// registered.
BOOL RegisterUdcFiles(CDocAssignList& list, LPCSTR lpszScreen, LPCSTR lpszButton,
                      CGenItemArray* pBuildingList, CGenItemArray* pRoomList, int nLevel) {
    CAgency* pAgency = GetAgency();
    if (!pAgency)
        return FALSE;
    IDocShell& shell = pAgency->GetReplaceDoc().Shell();
    const CString strFolder = pAgency->m_strTemplateDir;
    const std::string osFolder = OsPath(strFolder);
    for (const CString& strPackage : PackagesOf(strFolder)) {
        CWaitCursor wait;
        std::string osPackage = OsPath(strPackage);
        struct stat st;
        std::vector<Section> sections;
        CString strWhy;
        // lstat looks at the entry itself, so a link named like a package is refused instead of
        // followed.
        if (lstat(osPackage.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            RefuseDamaged(strPackage, "通常のファイルではありません");
            continue;
        }
        // Known before reading, so the buffer below never exceeds the limit.
        if (static_cast<unsigned long long>(st.st_size) > kMaxPackageBytes) {
            RefuseDamaged(strPackage, "大きすぎます");
            continue;
        }
        CFile file;
        std::string text;
        if (file.Open(strPackage, CFile::modeRead | CFile::shareDenyWrite)) {
            text.resize(static_cast<size_t>(st.st_size));
            UINT nRead = text.empty() ? 0 : file.Read(&text[0], static_cast<UINT>(text.size()));
            // Cut to what was really read, in case it was less than the size asked for.
            text.resize(nRead);
            file.Close();
        }
        if (!ParsePackage(text, sections, strWhy)) {
            RefuseDamaged(strPackage, strWhy);
            continue;
        }
        // A name that already stands in the folder for something other than a file of its
        // own (a link, a folder) is not replaced.
        for (const Section& sec : sections) {
            struct stat tst;
            std::string osTarget = OsPath(strFolder + "\\" + sec.strName);
            if (lstat(osTarget.c_str(), &tst) == 0 && !S_ISREG(tst.st_mode)) {
                strWhy.Format("%s はファイルではありません", (LPCSTR)sec.strName);
                break;
            }
        }
        // The break above leaves only the inner loop; the reason text carries the refusal out
        // here.
        if (!strWhy.IsEmpty()) {
            RefuseDamaged(strPackage, strWhy);
            continue;
        }

        // Every file first beside its target; only when all are there do they take their
        // names.
        std::vector<std::string> written;
        for (const Section& sec : sections) {
            std::string osNew = WriteNewFile(osFolder, sec.bytes);
            if (osNew.empty()) {
                // Taken at once, before unlink can change it. The files written so far are removed
                // and the package stays, so a later run can try it again.
                int nError = errno;
                for (const std::string& s : written)
                    unlink(s.c_str());
                TellNotWritten(strFolder + "\\" + sec.strName, nError);
                return FALSE;
            }
            written.push_back(osNew);
        }
        // An old file goes to the recycle bin first, where the user can still get it back, and
        // then the new one takes its name. If a package names a file twice, the later section
        // wins.
        for (size_t k = 0; k < sections.size(); ++k) {
            CString strTarget = strFolder + "\\" + sections[k].strName;
            std::string osTarget = OsPath(strTarget);
            struct stat tst;
            BOOL bOld = lstat(osTarget.c_str(), &tst) == 0;
            int nError = 0;
            if (bOld && !shell.MoveToRecycleBin(strTarget))
                nError = EBUSY;
            else if (rename(written[k].c_str(), osTarget.c_str()) != 0)
                nError = errno;
            if (nError != 0) {
                // Files before k already have their names and stay. With three files and a failure
                // at k = 1, the first remains and the temporary files 1 and 2 are removed; no
                // definition is registered.
                for (size_t j = k; j < written.size(); ++j)
                    unlink(written[j].c_str());
                TellNotWritten(strTarget, nError);
                return FALSE;
            }
        }
        // Registered once all files have their names, so no list entry points to a file still
        // waiting for its own.
        for (const Section& sec : sections)
            if (sec.bDefinition)
                Register(sec, list, lpszScreen, lpszButton, pBuildingList, pRoomList, nLevel);
        // Last of all, so that the package is not taken in again by the next run.
        shell.MoveToRecycleBin(strPackage);
    }
    return TRUE;
}

void DeleteUdcFiles() {
    CAgency* pAgency = GetAgency();
    if (!pAgency)
        return;
    // Clears waiting packages away without reading or registering them; they go to the recycle bin
    // and are not erased.
    for (const CString& strPackage : PackagesOf(pAgency->m_strTemplateDir))
        pAgency->GetReplaceDoc().Shell().MoveToRecycleBin(strPackage);
}
