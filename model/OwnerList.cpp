#include "model/OwnerList.h"

#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "model/Building.h"
#include "model/BuildingStore.h"

#include "model/ListFile.h"
#include "model/RecordList.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Runtime.h"
#include "platform/io/Archive.h"
#include "platform/io/File.h"

namespace {

const DWORD kOwnerListModified = 0x2;

CTavelinApp* App() {
    return static_cast<CTavelinApp*>(AfxGetApp());
}

// Reaches up to the application for the shared folder, as every list of the OTHER folder
// does.
CString ListPath() {
    return App()->m_strOtherDir + "\\OOYA.LST";
}

// The file's image: the count, then the owners.
class COwnerListImage : public CObject {
public:
    explicit COwnerListImage(COwnerList& list) : m_list(list) {}
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            StoreRecords(ar, m_list);
        else
            LoadRecords(ar, m_list);
    }

private:
    COwnerList& m_list;
};

} // namespace

COwnerList::COwnerList() : m_timeFile(0) {}

COwnerList::~COwnerList() {
    DeleteRecords(*this);
}

void COwnerList::Load() {
    CFileStatus status;
    if (CFile::GetStatus(ListPath(), status)) {
        // Our own saves remember the time they made, so only another PC's write reads again.
        if (status.m_mtime.GetTime() > m_timeFile)
            Read();
        return;
    }
    if (AfxMessageBox("家主リストOOYA.LSTが存在しません。物件データから作成しますか？",
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Nothing is written while no document offers its buildings: an empty file would look
    // like a built list, and the question would never come back.
    CTavelinApp* pApp = static_cast<CTavelinApp*>(AfxGetApp());
    CTavelinDoc* pDoc = pApp ? pApp->GetTavelinDoc() : nullptr;
    if (!pDoc)
        return;
    const CBuildingArray& buildings = pDoc->m_buildingStore.m_arrBuildings;
    for (INT_PTR i = 0; i < buildings.GetSize(); ++i)
        AddBuildingOwner(buildings[i]->m_owner);
    Save();
}

int COwnerList::Read() {
    CString strPath = ListPath();
    CFileStatus status;
    if (!CFile::GetStatus(strPath, status)) {
        m_timeFile = CTime(1980, 1, 1, 0, 0, 0).GetTime();
        return 1;
    }
    m_timeFile = status.m_mtime.GetTime();
    CFile file;
    BOOL bRead = file.Open(strPath, CFile::modeRead | CFile::shareDenyNone);
    if (bRead) {
        try {
            CArchive ar(&file, CArchive::load, 4096);
            COwnerListImage image(*this);
            image.Serialize(ar);
            ar.Close();
            file.Close();
        } catch (CException* e) {
            e->Delete();
            file.Abort();
            bRead = FALSE;
        }
    }
    if (!bRead) {
        AfxMessageBox("オーナー・リストの読込中にエラーが発生しました", MB_OK);
        return 0;
    }
    return 1;
}

int COwnerList::Save() {
    // An empty list is written too: it is how the deletion of the last owner reaches the
    // other PCs.
    CString strPath = ListPath();
    COwnerListImage image(*this);
    try {
        if (!StoreListFile(strPath, image))
            return 0;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    App()->m_dwModified &= ~kOwnerListModified;
    CFileStatus status;
    if (CFile::GetStatus(strPath, status))
        m_timeFile = status.m_mtime.GetTime();
    return 1;
}

COwner* COwnerList::FindByNumber(LONG nNumber) const {
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (_ttol(GetAt(i)->m_strMgmtNo) == nNumber)
            return GetAt(i);
    return nullptr;
}

BOOL COwnerList::AddBuildingOwner(const COwner& owner) {
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i)->m_nOwnerId == owner.m_nOwnerId)
            return FALSE;
    Add(new COwner(owner));
    App()->m_dwModified |= kOwnerListModified;
    return TRUE;
}
