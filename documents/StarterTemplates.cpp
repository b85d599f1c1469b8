#include "documents/StarterTemplates.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/io/File.h"
#include "platform/io/FileBeside.h"
#include "platform/io/FileSystem.h"
#include "platform/io/UserPath.h"

namespace {

CString InFolder(const CString& strFolder, LPCSTR lpszName) {
    CString strPath = strFolder;
    if (!strPath.IsEmpty() && strPath.Right(1) != "\\" && strPath.Right(1) != "/")
        strPath += "\\";
    return strPath + lpszName;
}

// Why a missing name could not be had. Something stands under the name that is no file
// (a dangling link): it stays as it is, nothing is written through it.
int WriteNew(const CString& strPath, const CStarterFile& file) {
    CFileBeside out;
    if (out.Create(strPath) && out.Write(file.pData, file.nSize) && out.Commit(FALSE))
        return 0;
    // Another start that put the same file in place meanwhile leaves nothing to do.
    if (GetFileAttributes(strPath) != INVALID_FILE_ATTRIBUTES)
        return 0;
    return out.GetError();
}

} // namespace

int InstallStarterTemplates(const CString& strFolder, CStringArray* parrFailed) {
    if (strFolder.IsEmpty())
        return 0;
    int nWritten = 0;
    for (int i = 0; i < g_nStarterFiles; ++i) {
        const CStarterFile& file = g_starterFiles[i];
        const CString strPath = InFolder(strFolder, file.pszName);
        // Any spelling of the name counts: an agency's "入居申込書.txt" is its own edit.
        if (GetFileAttributes(strPath) != INVALID_FILE_ATTRIBUTES)
            continue;
        // One that cannot be written does not keep the others out.
        if (int nErrno = WriteNew(strPath, file)) {
            if (parrFailed)
                parrFailed->Add(CString(file.pszName) + "\t" + FileWriteErrorText(nErrno));
            continue;
        }
        ++nWritten;
    }
    return nWritten;
}

CString StarterFailureMessage(const CString& strFolder, const CStringArray& arrFailed) {
    if (arrFailed.IsEmpty())
        return CString();
    // Grouped by reason, so that a folder nobody may write to makes one list, not ninety.
    std::vector<std::pair<CString, std::vector<CString>>> reasons;
    for (INT_PTR i = 0; i < arrFailed.GetSize(); ++i) {
        const int nTab = arrFailed[i].Find('\t');
        const CString strWhy = arrFailed[i].Mid(nTab + 1);
        auto it = std::find_if(reasons.begin(), reasons.end(),
                               [&](const auto& reason) { return reason.first == strWhy; });
        if (it == reasons.end())
            it = reasons.insert(reasons.end(), {strWhy, {}});
        it->second.push_back(arrFailed[i].Left(nTab));
    }
    CString strMsg = "テンプレートフォルダ \"" + UserPath(strFolder) +
                     "\" に、次の書類の雛型を用意できませんでした。\n";
    const size_t kShown = 10;
    for (const auto& reason : reasons) {
        strMsg += "\n" + reason.first + "\n";
        for (size_t i = 0; i < reason.second.size() && i < kShown; ++i)
            strMsg += "　" + reason.second[i] + "\n";
        if (reason.second.size() > kShown) {
            CString strMore;
            strMore.Format("　ほか%d件\n", static_cast<int>(reason.second.size() - kShown));
            strMsg += strMore;
        }
    }
    strMsg += "\nこれらの書類は、雛型を置くまで作成できません。";
    return strMsg;
}
