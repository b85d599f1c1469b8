// The entry of every document button: the catalogue, the choice, the definition's first line,
// the engine by extension, the output and the history.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "documents/DocCatalog.h"
#include "documents/DocPackage.h"
#include "documents/DocumentCancelled.h"
#include "documents/GenUiDialogs.h"
#include "documents/PlaceholderSource.h"
#include "documents/ReplaceDoc.h"
#include "documents/RtfNormalise.h"
#include "model/Agency.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "model/TextFile.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Runtime.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/io/UserPath.h"
#include "platform/shell/ShellExecute.h"

namespace {

// Without an agency there is no folder and the result is an empty string.
CString TemplateFolder() {
    return GetAgency() ? GetAgency()->m_strTemplateDir : CString();
}

// Only a regular file counts: a folder of that name, or a path stat cannot reach, is treated as
// missing.
BOOL FileExists(const CString& strPath) {
    struct stat st;
    return stat(OsPathExisting(strPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Compares just the last bytes of the name, so "A.RTF" ends with ".rtf"; a name shorter than the
// ending never matches.
BOOL EndsWithNoCase(const CString& strName, const char* pszEnd) {
    int n = static_cast<int>(strlen(pszEnd));
    return strName.GetLength() >= n && strName.Right(n).CompareNoCase(pszEnd) == 0;
}

// One line of the file without its line end. A line longer than nMax comes back with
// nMax + 1 bytes (so that its reader sees it is too long); the rest of it is skipped.
BOOL ReadLine(FILE* fp, std::string& line, size_t nMax) {
    line.clear();
    int ch;
    BOOL bAny = FALSE;
    // The result is FALSE only when the file ends before a single byte was read. A blank line
    // gives TRUE with an empty string, so a reading loop carries on past it.
    while ((ch = fgetc(fp)) != EOF) {
        bAny = TRUE;
        if (ch == '\n')
            break;
        if (line.size() <= nMax)
            line += static_cast<char>(ch);
    }
    // An overlong line keeps its nMax + 1 bytes: dropping a CR from it would bring it down to nMax
    // and hide that it was cut.
    if (!line.empty() && line.back() == '\r' && line.size() <= nMax)
        line.pop_back();
    return bAny;
}

// A name that comes from a definition or the assignment lists stays inside the TEMPLATE
// folder, or is refused with a message.
BOOL CheckInsideTemplateFolder(const CString& strName, LPCSTR lpszWhat) {
    if (IsPlainTemplateFolderName(strName))
        return TRUE;
    CString strMsg;
    strMsg.Format("%s'%s'はテンプレートフォルダの中のファイル名ではないため使えません", lpszWhat,
                  (LPCSTR)strName);
    AfxMessageBox(strMsg, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

// One dialog object, made at the first request and shared by every generator whose script names no
// other answerer.
CGenUiDialogs& ProgramDialogs() {
    static CGenUiDialogs s_dialogs;
    return s_dialogs;
}

} // namespace

// The real desktop is a function static, so the pointer stays good for as long as generators use
// it; a shell passed in must outlive its use here, since only its address is kept.
void CReplaceDoc::SetShell(IDocShell* pShell) {
    static CPlatformDocShell s_desktop;
    m_pShell = pShell ? pShell : &s_desktop;
}

IGenUi& CReplaceDoc::Ui() {
    return m_script.m_pUi ? *m_script.m_pUi : ProgramDialogs();
}

void CReplaceDoc::BeginRun(BOOL bChooseOnce) {
    // Asked before the script opens its run, because afterwards a run is open in either case. An
    // inner run returns below without touching the kept answers, and its bChooseOnce has no
    // effect.
    const BOOL bOutermost = !m_script.InRun();
    m_script.BeginRun();
    if (!bOutermost)
        return;
    m_bKeepSelection = bChooseOnce ? 1 : 0;
    // -1 makes the first GenerateForButton of a choose-once run ask; the index it stores there
    // stops later calls from asking.
    m_nKeptSelection = -1;
    m_nChiefIndex = m_nRunChief = -1;
    m_nAccountIndex = m_nRunAccount = -1;
    m_strClaimCompany.Empty();
    m_strClaimDistrict.Empty();
    if (m_pSource)
        m_pSource->ForgetRun();
}

// Mirror of BeginRun: the script closes its level first, and while an outer run is still open the
// answers and the reaper stay for it.
void CReplaceDoc::EndRun() {
    m_script.EndRun();
    if (m_script.InRun())
        return;
    m_pRunReaper.reset();
    m_bKeepSelection = 0;
    m_nKeptSelection = -1;
    m_nChiefIndex = m_nRunChief = -1;
    m_nAccountIndex = m_nRunAccount = -1;
    m_strClaimCompany.Empty();
    m_strClaimDistrict.Empty();
    if (m_pSource)
        m_pSource->ForgetRun();
}

// Made at the first request, so a run that gives back no tenancy never creates one. The generator
// keeps ownership: callers must not delete the pointer nor hold it past the outermost EndRun,
// which destroys it.
CTenancyReaper* CReplaceDoc::RunReaper() {
    if (!m_script.InRun())
        return nullptr;
    if (!m_pRunReaper)
        m_pRunReaper.reset(new CTenancyReaper);
    return m_pRunReaper.get();
}

CDocumentRun::CDocumentRun(CReplaceDoc& gen, BOOL bChooseOnce) : m_gen(gen) {
    m_gen.BeginRun(bChooseOnce);
}

// Closing the run here keeps BeginRun and EndRun paired on every way out of a scope, such as the
// early returns of GenerateForButton or an exception passing through.
CDocumentRun::~CDocumentRun() {
    m_gen.EndRun();
}

void CDocumentRun::SetReportMonth(const CDate& month) {
    m_gen.m_script.SetReportMonth(month);
    // Puts the from date back to a default CDate, so that one set earlier does not stand beside
    // the new month.
    m_gen.m_script.m_dateFrom = CDate();
}

void CDocumentRun::SetReportYear(int nYear) {
    m_gen.m_script.m_nReportYear = nYear;
}

BOOL CheckTempDiskSpace() {
    CWaitCursor wait;
    char szTemp[MAX_PATH + 1] = "";
    GetTempPath(sizeof szTemp, szTemp);
    IDocShell* pShell = nullptr;
    static CPlatformDocShell s_desktop;
    // Goes through the generator's own shell, so one installed with SetShell also answers the disk
    // question; the static desktop serves only when there is no agency.
    pShell = GetAgency() ? &GetAgency()->GetReplaceDoc().Shell() : &s_desktop;
    ULONGLONG nFree = 0;
    // A size that cannot be read counts as enough, so a failed query never holds up a document.
    // Exactly 4194304 free bytes still brings the question.
    if (!pShell->GetFreeBytes(szTemp, nFree) || nFree > 4194304ull)
        return TRUE;
    // The question is whether to stop, hence the inverted test: Yes gives FALSE, any other answer
    // lets the document go on.
    return AfxMessageBox("ハードディスクの空容量が足りないため印刷できない場合があります。\n"
                         "処理を中止しますか？",
                         MB_YESNO | MB_ICONQUESTION) != IDYES;
}

int CReplaceDoc::GenerateForButton(LPCSTR lpszScreen, LPCSTR lpszButton, LPCSTR lpszPattern,
                                   CBuilding* pBuilding, CCust* pCust, BYTE bPrint,
                                   BYTE bBuildingLevel) {
    CAgency* pAgency = GetAgency();
    if (!pAgency)
        return 0;
    // A run of its own, unless the caller's is open.
    CDocumentRun run(*this);
    // Rebuilt on every call, also for each record of a bulk loop, so catalogue indices remembered
    // from an earlier record may no longer fit and are checked again below.
    pAgency->LoadDocCatalog(pBuilding, pCust);
    m_bBuildingLevel = bBuildingLevel;
    if (!m_bKeepSelection) {
        if (SelectDocuments(lpszScreen, lpszButton, lpszPattern, pBuilding, pCust) < 0)
            return 0;
    } else if (m_nKeptSelection == -1) {
        // A cancelled choice returns before anything is kept, so m_nKeptSelection stays -1.
        int nFirst = SelectDocuments(lpszScreen, lpszButton, lpszPattern, pBuilding, pCust);
        if (nFirst < 0)
            return 0;
        m_nKeptSelection = nFirst;
    }

    // Fetched after the choice, because SelectDocuments may itself have reloaded the catalogue.
    const CDocCatalog& catalog = pAgency->GetDocCatalog();
    for (INT_PTR k = 0; k < m_arrChosenNames.GetSize(); ++k) {
        const CString strName = m_arrChosenNames[k];
        const CString strDef = k < m_arrChosenDefFiles.GetSize() ? m_arrChosenDefFiles[k] : "";
        // The entry chosen, not the first of its name: two documents may share one name
        // under one button. Its index holds while the catalogue is the one chosen from;
        // after a rebuild (the next record of a bulk loop) its name and definition find it.
        int nIndex = k < m_arrChosenIndex.GetSize() ? static_cast<int>(m_arrChosenIndex[k]) : -1;
        CGenItem* pItem = nullptr;
        // The range test comes first so that the catalogue is never read past its end. Example:
        // index 5 was chosen, the next record's catalogue has 3 entries; 5 < 3 fails and the
        // search by name and definition takes over. An index in range is still refused when the
        // name or the definition file there differs.
        if (nIndex >= 0 && nIndex < catalog.GetSize() && catalog[nIndex]->m_strDocName == strName &&
            DocItemDefFile(*catalog[nIndex]).CompareNoCase(MakeTxtPath(strDef)) == 0)
            pItem = catalog[nIndex];
        else
            pItem = FindChosenDocItem(catalog, strName, strDef, &nIndex);
        // A document no longer assigned is reported and skipped, and the loop goes on; a
        // definition or generation that fails ends the whole call with 0 instead.
        if (!pItem) {
            CString strMsg;
            strMsg.Format("%sの割り当てがありません。詳細はサポート係りにお問い合わせください。",
                          (LPCSTR)strName);
            AfxMessageBox(strMsg, MB_OK);
            continue;
        }
        // Written into the catalogue entry itself, so the definition name derived from the
        // template stays there for later uses of the same entry.
        if (pItem->m_strDefFile.IsEmpty())
            pItem->m_strDefFile = MakeTxtPath(pItem->m_strTemplate);
        CString strDefFile = pItem->m_strDefFile;
        if (!LoadDefinition(strDefFile, pBuilding, pCust))
            return 0;
        if (!Generate(pBuilding, pCust, bPrint))
            return 0;
        // Recorded only after Generate succeeded. The title comes from the definition just loaded,
        // so this has to run before the next pass loads another one. Without a tenancy nothing is
        // recorded.
        if (pCust) {
            CString strHistory;
            strHistory.Format("%s(%s)を作成しました", lpszButton, (LPCSTR)m_script.m_strTitle);
            pCust->AddHistory(strHistory);
        }
    }
    return 1;
}

// The two arrays are filled in step, so one row number serves both. They are emptied before the
// agency is looked up, so no earlier button's documents remain when there is none. Screen and
// button must match exactly, case included.
void CReplaceDoc::CollectAssignedDocs(LPCSTR lpszScreen, LPCSTR lpszButton) {
    m_arrAssignedIndex.RemoveAll();
    m_arrAssignedNames.RemoveAll();
    CAgency* pAgency = GetAgency();
    if (!pAgency)
        return;
    const CDocCatalog& catalog = pAgency->GetDocCatalog();
    for (INT_PTR i = 0; i < catalog.GetSize(); ++i) {
        const CGenItem* pItem = catalog[i];
        if (pItem->m_strScreen == lpszScreen && pItem->m_strButton == lpszButton) {
            m_arrAssignedIndex.Add(static_cast<UINT>(i));
            m_arrAssignedNames.Add(pItem->m_strDocName);
        }
    }
}

int CReplaceDoc::SelectDocuments(LPCSTR lpszScreen, LPCSTR lpszButton, LPCSTR lpszPattern,
                                 CBuilding* pBuilding, CCust* pCust) {
    CAgency* pAgency = GetAgency();
    if (!pAgency)
        return -1;
    // Cleared at each new choice, so a forced normalisation lasts only for the documents chosen
    // with that command. The arrays of the last choice are emptied below for the same reason: a
    // cancelled choice leaves none behind.
    m_bForceNormalise = FALSE;
    m_pSelBuilding = pBuilding;
    m_pSelCust = pCust;
    m_arrChosenIndex.RemoveAll();
    m_arrChosenNames.RemoveAll();
    m_arrChosenDefFiles.RemoveAll();
    CollectAssignedDocs(lpszScreen, lpszButton);
    // The message does not end the selection: with no rows the choice is still offered, and a
    // catalogue changed there is read again below.
    if (m_arrAssignedIndex.GetSize() == 0)
        AfxMessageBox("このボタンには、まだ書類が割り当てられていません。\n", MB_OK);

    // Turns a row of the assigned list into one entry in each of the three chosen arrays, which
    // must stay equally long. The catalogue is fetched at the call, so the definition file is
    // right after a reload too.
    auto choose = [&](INT_PTR nRow) {
        UINT nIndex = m_arrAssignedIndex[nRow];
        m_arrChosenIndex.Add(nIndex);
        m_arrChosenNames.Add(m_arrAssignedNames[nRow]);
        m_arrChosenDefFiles.Add(DocItemDefFile(*pAgency->GetDocCatalog()[nIndex]));
    };

    CDocSelection sel;
    sel.strScreen = lpszScreen;
    sel.strButton = lpszButton;
    sel.strPattern = lpszPattern;
    sel.pBuilding = pBuilding;
    sel.pCust = pCust;
    // Bit 0x1 of the options travels into the selection and is written back at the end, so the
    // user interface can change it.
    sel.bSkipSingle = (pAgency->m_env.m_dwOptions2 & 0x1) != 0;
    int nResult = -1;
    // The choice is skipped for a single document only while the option is on; holding Control
    // brings it up anyway. The key is asked about only when the first two conditions hold.
    if (m_arrAssignedIndex.GetSize() == 1 && sel.bSkipSingle && !Ui().IsControlHeld()) {
        choose(0);
        nResult = static_cast<int>(m_arrChosenIndex[0]);
    } else {
        for (INT_PTR i = 0; i < m_arrAssignedIndex.GetSize(); ++i) {
            sel.arrNames.Add(m_arrAssignedNames[i]);
            sel.arrDefFiles.Add(DocItemDefFile(*pAgency->GetDocCatalog()[m_arrAssignedIndex[i]]));
        }
        int nEnd = Ui().ChooseDocuments(sel);
        // Any other ending counts as cancelled: the chosen arrays stay empty and the result stays
        // -1.
        if (nEnd == IDOK || nEnd == kRenormaliseCommand) {
            // The reload must come before the loop below, because the chosen rows are looked up in
            // the assigned list as it then stands.
            if (sel.bCatalogChanged) {
                pAgency->LoadDocCatalog(pBuilding, pCust);
                CollectAssignedDocs(lpszScreen, lpszButton);
            }
            // Follows the order of sel.chosen, which becomes the order of generation. A row
            // outside the list is dropped; when none is left the result is -1, as after a cancel.
            for (int nRow : sel.chosen)
                if (nRow >= 0 && nRow < m_arrAssignedIndex.GetSize())
                    choose(nRow);
            if (m_arrChosenIndex.GetSize() > 0) {
                nResult = static_cast<int>(m_arrChosenIndex[0]);
                if (nEnd == kRenormaliseCommand)
                    m_bForceNormalise = TRUE;
            }
        }
    }
    // Written back however the selection ended, a cancel included; the other option bits are left
    // alone.
    if (sel.bSkipSingle)
        pAgency->m_env.m_dwOptions2 |= 0x1;
    else
        pAgency->m_env.m_dwOptions2 &= ~0x1u;
    return nResult;
}

BOOL CReplaceDoc::LoadDefinition(LPCSTR lpszDefFile, CBuilding* pBuilding, CCust* pCust) {
    CString strName = lpszDefFile;
    if (EndsWithNoCase(strName, ".txt"))
        return LoadTextDefinition(strName, pBuilding, pCust);
    if (EndsWithNoCase(strName, ".rtf"))
        return LoadRtfDefinition(strName, pBuilding, pCust);
    AfxMessageBox("定義ファイルとして使えないファイル形式です", MB_OK);
    return FALSE;
}

// The first line describes the document, the lines after it are commands run one by one by
// m_script. The template is checked and normalised between the two, so no command runs for a
// template that is missing.
BOOL CReplaceDoc::LoadTextDefinition(LPCSTR lpszDefFile, CBuilding* pBuilding, CCust* pCust) {
    CString strName = lpszDefFile;
    if (!CheckInsideTemplateFolder(strName, "定義ファイル"))
        return FALSE;
    const CString strFolder = TemplateFolder();
    CString strPath = strFolder + "\\" + strName;
    // Binary mode hands the CR of each line end to ReadLine, which removes it.
    FILE* fp = FileExists(strPath) ? fopen(OsPathExisting(strPath).c_str(), "rbe") : nullptr;
    if (!fp) {
        // When the text definition cannot be opened, an RTF file under the matching name stands in
        // as its own definition.
        CString strRtf = MakeRtfPath(strName);
        if (FileExists(strFolder + "\\" + strRtf))
            return LoadRtfDefinition(strRtf, pBuilding, pCust);
        CString strMsg;
        strMsg.Format("テンプレートフォルダに[%s]が存在しません", (LPCSTR)strName);
        AfxMessageBox(strMsg, MB_OK);
        return FALSE;
    }
    std::string line;
    ReadLine(fp, line, 1023);
    m_script.Reset();
    m_script.m_pBuilding = pBuilding;
    m_script.m_pCust = pCust;
    m_script.m_strDefFile = strName;
    // The field reader works like strtok: the first call takes the line, each NULL call the next
    // field, so the calls must keep the order of the file and line must not change between them.
    // Example: "A,B,c.rtf,,1,0" gives category A, title B, template c.rtf, an empty remark,
    // full-width 1 and vertical 0.
    m_script.m_strCategory = GetNextCsvField(line.c_str());
    m_script.m_strTitle = GetNextCsvField(nullptr);
    m_script.m_strTemplate = GetNextCsvField(nullptr);
    m_script.m_strRemark = GetNextCsvField(nullptr);
    m_script.m_nFullWidth = atoi(GetNextCsvField(nullptr));
    m_script.m_nVertical = atoi(GetNextCsvField(nullptr));
    m_strTemplate = m_script.m_strTemplate;
    m_nFullWidth = m_script.m_nFullWidth;
    m_nVertical = m_script.m_nVertical;

    CString strTemplatePath;
    // The definition file is open by now, so this way out has to close it. m_strTemplate must
    // already be set, since TemplatePathOf reads it.
    if (!TemplatePathOf(strTemplatePath)) {
        fclose(fp);
        return FALSE;
    }
    {
        CWaitCursor wait;
        NormaliseTemplate(strTemplatePath, m_bForceNormalise);
    }

    // Lends the open file to the script while its commands run; it is taken back before fclose so
    // that the script never holds a closed handle.
    m_script.m_pFile = fp;
    BOOL bOK = TRUE;
    // The first command that returns 0 ends the loop before another line is read, and the FALSE
    // result keeps the document from being generated.
    while (bOK && ReadLine(fp, line, CMyScript::kMaxLineBytes))
        bOK = m_script.ExecuteLine(line.c_str()) != 0;
    m_script.m_pFile = nullptr;
    fclose(fp);
    return bOK;
}

// Works on m_strTemplate, which the caller has to set first. The path is filled in before the
// existence test, so it counts only when the result is TRUE.
BOOL CReplaceDoc::TemplatePathOf(CString& strPath) {
    if (!CheckInsideTemplateFolder(m_strTemplate, "雛型文書"))
        return FALSE;
    strPath = TemplateFolder() + "\\" + m_strTemplate;
    if (!FileExists(strPath)) {
        CString strMsg;
        strMsg.Format("雛型文書'%s'が存在していません", (LPCSTR)UserPath(strPath));
        AfxMessageBox(strMsg, MB_OK);
        return FALSE;
    }
    return TRUE;
}

BOOL CReplaceDoc::LoadRtfDefinition(LPCSTR lpszDefFile, CBuilding* pBuilding, CCust* pCust) {
    CString strName = lpszDefFile;
    if (!CheckInsideTemplateFolder(strName, "定義ファイル"))
        return FALSE;
    CString strPath = TemplateFolder() + "\\" + strName;
    CFile file;
    // Opened just to prove that the file can be read; nothing is taken from it, and it is closed
    // before NormaliseTemplate gets the same path.
    if (!FileExists(strPath) || !file.Open(strPath, CFile::modeRead | CFile::shareDenyNone)) {
        CString strMsg;
        strMsg.Format("テンプレートフォルダの[%s]が開けません", (LPCSTR)strName);
        AfxMessageBox(strMsg, MB_OK);
        return FALSE;
    }
    file.Close();
    {
        CWaitCursor wait;
        NormaliseTemplate(strPath, m_bForceNormalise);
    }
    char fname[_MAX_FNAME], ext[_MAX_EXT];
    // An RTF definition has no first line to read, so its file name supplies the fields: "A.rtf"
    // gives category and title A and template A.rtf, with both conversion flags off.
    _splitpath(strName, nullptr, nullptr, fname, ext);
    m_script.Reset();
    m_script.m_pBuilding = pBuilding;
    m_script.m_pCust = pCust;
    m_script.m_strDefFile = strName;
    m_script.m_strCategory = fname;
    m_script.m_strTitle = fname;
    m_script.m_strTemplate = CString(fname) + ext;
    m_script.m_strRemark.Empty();
    m_script.m_nFullWidth = 0;
    m_script.m_nVertical = 0;
    m_strTemplate = m_script.m_strTemplate;
    m_nFullWidth = 0;
    m_nVertical = 0;
    return TRUE;
}

BOOL CReplaceDoc::Generate(CBuilding* pBuilding, CCust* pCust, BYTE bPrint) {
    m_nNextShapeId = 1028;
    m_nShapeZ = 0;
    if (!CheckTempDiskSpace())
        return FALSE;
    // A provider that addresses a cell outside its table, or whose question was cancelled,
    // ends this document, not the program; nothing is written.
    try {
        if (EndsWithNoCase(m_strTemplate, ".rtf")) {
            // The kind is set before the engine starts, because the markup made for a placeholder
            // depends on it.
            m_nOutputKind = kRtf;
            return GenerateRtf(pBuilding, pCust, bPrint);
        }
        if (EndsWithNoCase(m_strTemplate, ".docx")) {
            m_nOutputKind = kDocx;
            return GenerateDocx(pBuilding, pCust, bPrint);
        }
        if (EndsWithNoCase(m_strTemplate, ".xlsx")) {
            m_nOutputKind = kXlsx;
            return GenerateXlsx(pBuilding, pCust, bPrint);
        }
    } catch (const CDocumentCancelled&) {
        // The user left a question the document needs: nothing to say, nothing written.
        m_tableItem.DiscardXlsxBook();
        // The part arrays are members and outlive the document, so a half-filled package is
        // dropped here and cannot reach the next one.
        EmptyParts();
        return FALSE;
    } catch (CInvalidArgException* pError) {
        // This exception is thrown by pointer in the MFC manner, so the catcher has to release it
        // through Delete.
        pError->Delete();
        m_tableItem.DiscardXlsxBook();
        EmptyParts();
        // The table's own account of the error is preferred; the general sentence stands in when
        // it has none.
        CString strWhy = m_tableItem.GetError();
        if (strWhy.IsEmpty())
            strWhy = "範囲外のデータを参照しました。";
        AfxMessageBox("書類'" + m_strTemplate +
                          "'の表を作成できなかったので、書類は作成していません。\n" + strWhy,
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Reached only when none of the three extensions matched, since each branch above returns its
    // engine's result.
    CString strMsg;
    strMsg.Format("雛型文書'%s'は，未対応です", (LPCSTR)m_strTemplate);
    AfxMessageBox(strMsg, MB_OK);
    return FALSE;
}

BOOL CReplaceDoc::OpenOrPrint(LPCSTR lpszPath, BYTE bPrint) {
    CAgency* pAgency = GetAgency();
    if (bPrint && pAgency && pAgency->m_bMyPrint) {
        // Here 0 means started, the opposite of Execute below, where success is a code above 32 as
        // with ShellExecute.
        if (Shell().RunMyPrint(lpszPath) != 0) {
            AfxMessageBox("印刷プログラム " DOC_MYPRINT_PROGRAM " を起動できませんでした。\n"
                          "インストールされているか、オプションの設定を確かめてください。",
                          MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        return TRUE;
    }
    CString strReason;
    int nCode = Shell().Execute(bPrint, lpszPath, strReason);
    if (nCode > 32) {
        // The pause between prints counts whole seconds.
        if (bPrint && pAgency && pAgency->m_nTimeWait > 0)
            Shell().Pause(static_cast<DWORD>(pAgency->m_nTimeWait) * 1000u);
        return TRUE;
    }
    // A reason given by the shell itself wins; the codes are put into words only when it gave
    // none.
    if (strReason.IsEmpty()) {
        switch (nCode) {
        case 2:
            strReason = "指定したファイルはありません";
            break;
        case 3:
            strReason = "指定したパスは見つかりません";
            break;
        case 5:
            strReason = "オペレーティングシステムによりそのファイルのアクセスが禁止されています。";
            break;
        case 8:
            strReason = "メモリー不足のため、処理できません";
            break;
        case 26:
            strReason = "共有エラーが発生しました。";
            break;
        case 27:
            strReason = "文書を開くワープロソフトがインストールされていません";
            break;
        case 28:
            strReason = "ワープロから応答がないため、処理を中断しました";
            break;
        case 29:
            strReason = "文書ファイルを開いたり印刷することに失敗しました";
            break;
        case 30:
            strReason = "他のアプリケーションがワープロを利用中のため、印刷することができません";
            break;
        case 31:
            strReason = "RTFが編集できるワープロが存在しません";
            break;
        case 32:
            strReason = "指定したDLLが見つかりません。";
            break;
        default:
            break;
        }
    }
    AfxMessageBox(strReason, MB_OK);
    return FALSE;
}
