/*
 * Stores label papers as versioned records and keeps a list of them in one file. A paper's version
 * byte comes first, and reading takes just the groups of fields that version has. The list owns
 * its papers and deletes them; loading fills a temporary list first and then moves the pointers
 * over.
 */
#include "print/Label.h"

#include "model/ListFile.h"
#include "model/SharedList.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CLabel, CObject, 1)

CLabel::CLabel()
    : m_nVersion(2), m_strName("未定義"), m_dWidth(83.8), m_dHeight(42.3), m_dGap(3.8),
      m_dTopMargin(21.5), m_dSideMargin(19.3), m_nMethod(methodDirect), m_nWaitSeconds(0),
      m_nReserved1(0), m_nReserved2(0) {}

void CLabel::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The version written is worked out in a local, so storing leaves m_nVersion alone. A
        // paper read as version 1 with no bottom text or reserved value goes out as 2.
        BYTE nVersion = m_nVersion < 2 ? 2 : m_nVersion;
        if (!m_strBottomText.IsEmpty())
            nVersion = 4;
        else if (m_nReserved1 != 0)
            nVersion = 3;
        ar << nVersion << m_strName << m_dWidth << m_dHeight << m_dGap << m_dTopMargin
           << m_dSideMargin << m_nMethod << m_strTemplate << m_nWaitSeconds;
        if (nVersion >= 3)
            ar << m_nReserved1 << m_nReserved2;
        if (nVersion >= 4)
            ar << m_strBottomText << m_strReserved;
        return;
    }
    ar >> m_nVersion >> m_strName >> m_dWidth >> m_dHeight >> m_dGap >> m_dTopMargin >>
        m_dSideMargin;
    // Fields that an older version lacks keep their earlier values: a version 1 paper read into a
    // new CLabel stays at methodDirect with no wait.
    if (m_nVersion >= 2)
        ar >> m_nMethod >> m_strTemplate >> m_nWaitSeconds;
    if (m_nVersion >= 3)
        ar >> m_nReserved1 >> m_nReserved2;
    if (m_nVersion >= 4)
        ar >> m_strBottomText >> m_strReserved;
}

CPaperList::~CPaperList() {
    RemoveAll();
}

void CPaperList::RemoveAll() {
    for (INT_PTR i = 0; i < m_arrPapers.GetSize(); ++i)
        delete m_arrPapers[i];
    m_arrPapers.RemoveAll();
}

void CPaperList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_arrPapers.GetSize());
        for (INT_PTR i = 0; i < m_arrPapers.GetSize(); ++i)
            m_arrPapers[i]->Serialize(ar);
        return;
    }
    DWORD nCount = 0;
    ar >> nCount;
    RemoveAll();
    // A damaged count runs into the end of the file: each paper reads its bytes first.
    for (DWORD i = 0; i < nCount; ++i) {
        CLabel* pLabel = new CLabel;
        try {
            pLabel->Serialize(ar);
        } catch (...) {
            // This paper is not in the list yet, so nobody else would free it; those added before
            // belong to the list.
            delete pLabel;
            throw;
        }
        m_arrPapers.Add(pLabel);
    }
}

void CPaperList::Load() {
    CPaperList loaded;
    if (LoadListFile(SharedListPath("PAPER.LST"), loaded)) {
        RemoveAll();
        m_arrPapers.Append(loaded.m_arrPapers);
        // Empties the array without deleting: the papers now belong to this list, and the
        // destructor of loaded would otherwise delete them.
        loaded.m_arrPapers.RemoveAll();
    } else {
        RemoveAll();
    }
}

BOOL CPaperList::Save() {
    const CString strPath = SharedListPath("PAPER.LST");
    CString strError;
    try {
        // Failure comes as FALSE, with strError left empty, or as an exception that supplies its
        // text; both end in the message below.
        if (StoreListFile(strPath, *this))
            return TRUE;
    } catch (CException* e) {
        strError = e->GetMessage();
        e->Delete();
    }
    CString strText;
    strText.Format("ラベル用紙の定義を%sに保存できませんでした。\n%s", (LPCSTR)strPath,
                   (LPCSTR)strError);
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}
