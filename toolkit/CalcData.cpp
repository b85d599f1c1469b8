#include "toolkit/CalcData.h"

#include "platform/io/RecordWrite.h"

#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"

IMPLEMENT_SERIAL(CCalcData, CObject, 1)

// Any existing file counts as newer than a store that has never read one.
CCalcData::CCalcData() : m_byVersion(VERSION), m_timeFile(1971, 1, 1, 0, 0, 0) {}

CCalcData::~CCalcData() {
    DeleteRules();
}

void CCalcData::DeleteRules() {
    for (INT_PTR i = 0; i < m_arrRules.GetSize(); ++i)
        delete m_arrRules[i];
    m_arrRules.RemoveAll();
}

void CCalcData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_byVersion;
        ar << static_cast<DWORD>(m_arrRules.GetSize());
        for (INT_PTR i = 0; i < m_arrRules.GetSize(); ++i)
            m_arrRules[i]->Serialize(ar);
        return;
    }
    DeleteRules();
    ar >> m_byVersion;
    DWORD dwCount;
    ar >> dwCount;
    // A rule takes at least its version byte and three empty strings.
    ar.CheckCount(dwCount, 4);
    for (DWORD i = 0; i < dwCount; ++i) {
        CCalcRule* pRule = new CCalcRule;
        m_arrRules.Add(pRule);
        pRule->Serialize(ar);
    }
}

CString CCalcData::GetFilePath() const {
    CString strPath;
    strPath.Format("%s\\CALC.DAT", (LPCSTR)m_strFolder);
    return strPath;
}

BOOL CCalcData::Load() {
    if (m_strFolder.IsEmpty())
        return FALSE;
    const CString strPath = GetFilePath();
    // Read into a store of its own: a damaged or half-written file must not cost the rules
    // this store already holds, which a later save would otherwise write back truncated.
    CCalcData loaded;
    try {
        // A save that was cut off is read as it will stand once finished.
        CRecordReader reader;
        if (!reader.Open(strPath))
            return FALSE;
        CArchive ar(reader.GetFile(), CArchive::load, 4096);
        loaded.Serialize(ar);
        ar.Close();
        reader.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    CFileStatus status;
    if (!CFile::GetStatus(strPath, status))
        return FALSE;

    DeleteRules();
    for (INT_PTR i = 0; i < loaded.m_arrRules.GetSize(); ++i)
        m_arrRules.Add(loaded.m_arrRules[i]);
    loaded.m_arrRules.RemoveAll();
    m_byVersion = loaded.m_byVersion;
    m_timeFile = status.m_mtime;
    return TRUE;
}

BOOL CCalcData::Save() {
    if (m_strFolder.IsEmpty())
        return FALSE;
    const CString strPath = GetFilePath();
    // The file is held without sharing while it is written, and never truncated: a shorter
    // store leaves the old tail behind its end, where no reader looks.
    const UINT nFlags = CFile::modeWrite | CFile::shareExclusive | CFile::modeNoTruncate;
    CFile file;
    for (;;) {
        CFileException error;
        if (OpenRecordForWrite(file, strPath, nFlags, &error))
            break;
        if (error.m_cause == CFileException::fileNotFound &&
            OpenRecordForWrite(file, strPath, nFlags | CFile::modeCreate, &error))
            break;
        char szText[512] = {};
        error.GetErrorMessage(szText, sizeof szText);
        if (AfxMessageBox(szText, MB_RETRYCANCEL) != IDRETRY)
            return FALSE;
    }

    // Errors while writing reach the caller as the file or archive exception they are; the
    // redo copy beside the file makes a killed save leave the old store or the new one.
    WriteRecord(file, *this, 4096);
    file.Close();
    CFileStatus status;
    if (CFile::GetStatus(strPath, status))
        m_timeFile = status.m_mtime;
    return TRUE;
}

BOOL CCalcData::ReloadIfChanged() {
    if (m_strFolder.IsEmpty())
        return FALSE;
    CFileStatus status;
    if (!CFile::GetStatus(GetFilePath(), status))
        return FALSE;
    if (status.m_mtime > m_timeFile)
        return Load();
    return FALSE;
}
