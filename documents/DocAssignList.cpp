/*
 * Keeps the assignment rows in memory in step with a file that several PCs write. The stamp of the
 * last read or write is compared with the file's present one to decide whether to read it again. A
 * change runs as BeginChange, edit, Save, EndChange, so that reading, editing and writing happen
 * under one lock; AddGrouped is that sequence for one row. Damage found by Load blocks Save until
 * a later Load reads the file whole or ReloadIfChanged finds it gone. The array owns its rows, and
 * the destructor deletes them.
 */
#include "documents/DocAssignList.h"

#include "documents/DocPackage.h"
#include "model/Agency.h"
#include "model/ListFile.h"
#include "model/RecordList.h"
#include "model/TextFile.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "platform/io/StdioFile.h"
#include "platform/io/UserPath.h"

namespace {

const DWORD kAssignListModified = 0x40;
const char kBusyName[] = "書類の割当表(ASSIGN.LST)";

// Leaves the exception to the caller: Load passes one on its stack, Save deletes its own
// afterwards.
void ShowException(CException* e) {
    char szText[512] = "";
    e->GetErrorMessage(szText, sizeof szText);
    AfxMessageBox(szText, MB_OK | MB_ICONEXCLAMATION);
}

// The template a definition's first line names, when it is one the generator can use;
// "" when the definition is missing or names none.
CString TemplateOfDefinition(const CString& strDefFile) {
    CAgency* pAgency = GetAgency();
    if (!pAgency || !IsPlainTemplateFolderName(strDefFile))
        return CString();
    CStdioFile file;
    if (!file.Open(pAgency->m_strTemplateDir + "\\" + strDefFile,
                   CFile::modeRead | CFile::shareDenyNone | CFile::typeText))
        return CString();
    CString strLine;
    BOOL bRead = file.ReadString(strLine);
    file.Close();
    if (!bRead)
        return CString();
    // The first two fields are read just to move on; the third is the template, so "a,b,c.rtf"
    // gives "c.rtf" if IsTemplateDocumentName accepts it.
    GetNextCsvField(strLine);
    GetNextCsvField(nullptr);
    CString strTemplate = GetNextCsvField(nullptr);
    strTemplate.Trim();
    return IsTemplateDocumentName(strTemplate) ? strTemplate : CString();
}

} // namespace

CDocAssignList::CDocAssignList() : m_timeLoaded(1980, 1, 1, 0, 0, 0) {}

CDocAssignList::~CDocAssignList() {
    RemoveAllItems();
}

void CDocAssignList::RemoveAllItems() {
    DeleteRecords(*this);
}

CString CDocAssignList::GetPath() {
    CString strDir = GetAgency() ? GetAgency()->m_strOtherDir : CString();
    if (!strDir.IsEmpty() && strDir.Right(1) != "\\")
        strDir += "\\";
    return strDir + "ASSIGN.LST";
}

BOOL CDocAssignList::Load() {
    CString strPath = GetPath();
    // Taken before the file is opened: if another PC writes in between, the kept stamp is the
    // older one and the next check reads again.
    CListFileStamp stamp = CListFileStamp::Of(strPath);
    CFile file;
    CFileException error;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone, &error)) {
        if (error.m_cause == CFileException::fileNotFound)
            return FALSE;
        ShowException(&error);
        return FALSE;
    }
    CWaitCursor wait;
    BOOL bWhole = TRUE;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        CRecordListImage<CDocAssignList> image(*this);
        image.Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        bWhole = FALSE;
    }
    CFileStatus status;
    if (file.GetStatus(status))
        m_timeLoaded = status.m_mtime;
    file.Abort();
    // Kept for a damaged file too, so the same damage is not read and reported again until the
    // file changes.
    m_stamp = stamp;
    m_bDamaged = !bWhole;
    if (!bWhole) {
        CString strMsg;
        strMsg.Format("書類の割当表 %s が壊れています。読み取れた%d件の割当だけを使います。\n"
                      "このファイルを直すか取り除くまで、割当表は保存しません。",
                      (LPCSTR)UserPath(strPath), static_cast<int>(GetSize()));
        AfxMessageBox(strMsg, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

BOOL CDocAssignList::Save() {
    CString strPath = GetPath();
    if (m_bDamaged) {
        CString strMsg;
        strMsg.Format("書類の割当表 %s が壊れているため、上書きしません。\n"
                      "ファイルを直すか取り除いてから、もう一度操作してください。",
                      (LPCSTR)UserPath(strPath));
        AfxMessageBox(strMsg, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CSharedListLock lock;
    // Inside BeginChange the list's own lock is already held; the local one serves a Save called
    // on its own.
    if (!m_lock.IsHeld() && !lock.Acquire(strPath, kBusyName))
        return FALSE;
    CWaitCursor wait;
    CRecordListImage<CDocAssignList> image(*this);
    try {
        if (!StoreListFile(strPath, image)) {
            CString strMsg;
            strMsg.Format("書類の割当表 %s を保存できません。フォルダを確認してください。",
                          (LPCSTR)UserPath(strPath));
            AfxMessageBox(strMsg, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    } catch (CException* e) {
        ShowException(e);
        e->Delete();
        return FALSE;
    }
    // Our own write is known by its stamp, so the next check does not read it back.
    m_stamp = CListFileStamp::Of(strPath);
    CFileStatus status;
    if (CFile::GetStatus(strPath, status))
        m_timeLoaded = status.m_mtime;
    // Reached after a successful write; each failure returned earlier and left the bit as it was.
    if (GetAgency())
        GetAgency()->m_dwModified &= ~kAssignListModified;
    return TRUE;
}

void CDocAssignList::ReloadIfChanged() {
    CListFileStamp now = CListFileStamp::Of(GetPath());
    if (now.bExists && now != m_stamp)
        Load();
    else if (!now.bExists && m_bDamaged)
        m_bDamaged = FALSE; // the damaged file is gone: nothing of anybody's is lost by a save
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CGenItem* pItem = GetAt(i);
        if (!pItem->m_strDefFile.IsEmpty())
            continue;
        pItem->m_strDefFile = MakeTxtPath(pItem->m_strTemplate);
        CString strTemplate = TemplateOfDefinition(pItem->m_strDefFile);
        if (!strTemplate.IsEmpty())
            pItem->m_strTemplate = strTemplate;
    }
}

BOOL CDocAssignList::BeginChange() {
    // Just the outermost call locks and reads. The reading comes after the lock, so no PC that
    // takes the lock can write between the two.
    if (m_nChangeDepth == 0) {
        if (!m_lock.Acquire(GetPath(), kBusyName))
            return FALSE;
        CListFileStamp now = CListFileStamp::Of(GetPath());
        if (now.bExists && now != m_stamp)
            Load();
    }
    ++m_nChangeDepth;
    return TRUE;
}

void CDocAssignList::EndChange() {
    if (m_nChangeDepth > 0 && --m_nChangeDepth == 0)
        m_lock.Release();
}

BOOL CDocAssignList::AddGrouped(CGenItem* pItem) {
    // Comes first because it may reload the rows, which would make a position found earlier wrong.
    BOOL bLocked = BeginChange();
    INT_PTR nAt = -1;
    BOOL bScreenSeen = FALSE, bButtonSeen = FALSE;
    // With rows (S1,A), (S1,B), (S2,A), a new (S1,A) goes in at 1 and a new (S1,C) at 2, while a
    // new (S3,A) leaves nAt at -1 and goes to the end.
    for (INT_PTR i = 0; i < GetSize() && nAt < 0; ++i) {
        const CGenItem* pRow = GetAt(i);
        BOOL bSameScreen = pRow->m_strScreen == pItem->m_strScreen;
        if (bButtonSeen && (!bSameScreen || pRow->m_strButton != pItem->m_strButton))
            nAt = i;
        else if (bScreenSeen && !bButtonSeen && !bSameScreen)
            nAt = i;
        if (bSameScreen) {
            bScreenSeen = TRUE;
            if (pRow->m_strButton == pItem->m_strButton)
                bButtonSeen = TRUE;
        }
    }
    if (nAt < 0)
        Add(pItem);
    else
        InsertAt(nAt, pItem);
    // Set before Save, which clears it on success; a failed lock or save leaves it set.
    if (GetAgency())
        GetAgency()->m_dwModified |= kAssignListModified;
    BOOL bSaved = bLocked && Save();
    if (bLocked)
        EndChange();
    return bSaved;
}
