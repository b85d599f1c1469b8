/*
 * Uploads rooms for listing in two stages that meet in a text file. PrepareData walks the
 * buildings' rooms, composes a tagged message for those its mode picks and appends each as a block
 * to the file, keeping the flag changes and label of that block in memory. RunMailing then reads
 * the file back and SendNext mails one block at a time over SMTP. Blocks and their changes are
 * matched only by position, so both stages must count alike. A room's flags change only once its
 * mail is accepted, and the file and converted pictures live in a private folder deleted at the
 * end.
 */
#include "net/SendKorvane.h"

#include <stdlib.h>

#include <algorithm>
#include <string>

#include "model/Agency.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/Money.h"
#include "model/RecordFile.h"
#include "model/TextFile.h"
#include "model/WidthFold.h"
#include "net/HttpPostRequest.h"
#include "net/MIMEMessage.h"
#include "net/SMTP.h"
#include "net/ListingTexts.h"
#include "net/SendProcessKv.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/io/FileSystem.h"
#include "platform/io/UserPath.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ScreenPump.h"
#include "toolkit/PictureConvert.h"

namespace {

// The listing bits include LISTED and are cleared when a room leaves the service; the change bits
// leave LISTED alone and are cleared when a room has been sent.
const DWORD kListingBits = CCust::LISTED | CCust::ADD | CCust::EDIT | CCust::REMOVE;
const DWORD kChangeBits = CCust::ADD | CCust::EDIT | CCust::REMOVE;
// Size of the buffer handed to the list box: rows selected beyond this number would not be seen.
const int kMaxSelected = 10000;

CString Decimal(unsigned long n) {
    CString s;
    s.Format("%lu", n);
    return s;
}

// A room as the upload dialog lists it.
CString RoomLabel(const CCust& cust) {
    return cust.m_res.m_strBuildingName + " " + cust.m_res.m_strRoomNo;
}

} // namespace

int CSendKorvane::s_bTestUpload = 0;
long CSendKorvane::s_nGeocodeTimeout = 30;
// Zero keeps the time-outs CSMTP sets for itself; another value replaces both the connect and the
// reply time-out.
DWORD CSendKorvane::s_nSmtpTimeoutMs = 0;

CSendKorvane::CSendKorvane()
    : m_pList(nullptr), m_nMode(0), m_pDoc(nullptr), m_pProgress(nullptr), m_bClearFirst(1),
      m_nSent(0), m_nAccepted(0), m_nFailed(0), m_bWriteFailed(FALSE) {}

// The writer is closed before the cleanup, which deletes the file it was writing.
CSendKorvane::~CSendKorvane() {
    if (m_fileOut.IsOpen())
        m_fileOut.Close();
    DeleteMadeFiles();
}

void CSendKorvane::InitDataPath() {
    // Not the shared settings folder: another PC's upload would write the same file.
    const CString strDir = PrivateTempDir();
    // An empty path records that no private folder could be made; PrepareData checks for it and
    // reports that the file cannot be created.
    m_strDataPath = strDir.IsEmpty() ? CString() : strDir + "\\KORVANE.txt";
}

// Makes a value fit for element text; null counts as empty. The ampersand has to be replaced
// first: "A<B" becomes "A&lt;B", whereas replacing it last would turn that into "A&amp;lt;B".
CString CSendKorvane::XmlValue(LPCSTR lpszValue) {
    CString strText = RemoveControlChars(lpszValue ? lpszValue : "");
    // Trail bytes of CP932 start at 0x40, so these three are always characters of their own.
    strText.Replace("&", "&amp;");
    strText.Replace("<", "&lt;");
    strText.Replace(">", "&gt;");
    return strText;
}

// Without a progress window the lines collect in m_arrLog, so the same code runs with or without
// one.
void CSendKorvane::AddLog(LPCSTR lpszText) {
    if (m_pProgress)
        m_pProgress->AddLog(lpszText);
    else
        m_arrLog.Add(lpszText);
}

// With no progress window there is nothing to cancel from, so the answer is FALSE.
BOOL CSendKorvane::IsCancelled() const {
    return m_pProgress && m_pProgress->m_bCancel;
}

void CSendKorvane::SetProgressRange(int nMax) {
    if (m_pProgress)
        m_pProgress->SetProgressRange(nMax);
}

void CSendKorvane::SetProgressPos(int nPos) {
    if (m_pProgress)
        m_pProgress->SetProgressPos(nPos);
}

// Escapes the value but not the name, so names must be plain literals or built from them, as
// "ExtPic1" is.
void CSendKorvane::AddElement(LPCSTR lpszName, LPCSTR lpszValue) {
    CString strLine;
    strLine.Format("  <%s>%s</%s>\r\n", lpszName, (LPCSTR)XmlValue(lpszValue), lpszName);
    m_strBody += strLine;
}

void CSendKorvane::WriteAgent() {
    const CEnv& env = GetAgency()->m_env;
    m_strBody += " <Agent>\r\n";
    AddElement("Name", env.m_strCompany);
    AddElement("ID", Decimal(static_cast<unsigned long>(env.m_nCustomerNo)));
    AddElement("PostCode", env.m_strPostCode);
    AddElement("Address1", env.m_strAddress);
    AddElement("Address2", env.m_strAddress2);
    AddElement("Telephone", env.m_strTel);
    AddElement("Fax", env.m_strFax);
    AddElement("LicenseNumber", env.m_strLicenseNo);
    AddElement("WebAddress", env.m_strWebAddress);
    m_strBody += " </Agent>\r\n";
}

// Starts m_strBody afresh, dropping whatever it held. The first line is not XML: SendMail cuts it
// off and uses it as the mail's subject. The caller still has to close the Baibai element.
void CSendKorvane::BeginMessage(BOOL bClearLine) {
    m_strBody = "Tavelin Data\r\n<?xml version=\"1.0\" encoding=\"shift_jis\"?>\r\n<Baibai>\r\n";
    WriteAgent();
    if (bClearLine)
        m_strBody += " <ACTION>Clear Rent</Action>\r\n";
}

// Queues a flag change for the block being composed; nothing touches the room yet. WriteBlock
// moves the queue to the block, so this must be called before it. The raw room pointer is used
// again after mailing, so the rooms must stay loaded until then.
void CSendKorvane::Change(CCust* pCust, DWORD dwClear, DWORD dwSet) {
    m_arrPending.push_back(CListingChange{pCust, dwClear, dwSet});
}

// Appends one block: a line "XML", the body, then for each picture a line "ATTACHEMENT" and a line
// with its path, and last an empty line. SendNext takes the first empty line as the end, so the
// body must not contain one. The changes and label are stored even when the write fails;
// PrepareData then gives up the whole file.
BOOL CSendKorvane::WriteBlock(BOOL bAttachments) {
    CString strBlock = "XML\r\n" + m_strBody;
    if (bAttachments) {
        for (INT_PTR i = 0; i < m_arrAttach.GetSize(); ++i) {
            // The path as this system spells it: whoever reads the file reads "/tmp/...".
            const CString strPath = UserPath(m_arrAttach[i]);
            // Remembered in the very spelling that goes into the file, because IsChosen later
            // compares the line read back with it character for character.
            m_arrChosen.Add(strPath);
            m_strSepLine = "ATTACHEMENT\r\n";
            strBlock += m_strSepLine + strPath + "\r\n";
        }
    }
    m_strSepLine = "\r\n";
    strBlock += m_strSepLine;
    // Changes and labels are pushed once per block, in file order, so that the n-th entry of each
    // belongs to the n-th block SendNext reads.
    m_arrBlockChanges.push_back(m_arrPending);
    m_arrPending.clear();
    m_arrBlockLabels.push_back(m_strPendingLabel);
    m_strPendingLabel.Empty();
    ++m_nCount;
    try {
        m_fileOut.Write(static_cast<LPCSTR>(strBlock), static_cast<UINT>(strBlock.GetLength()));
    } catch (CFileException* e) {
        e->Delete();
        // The flag outlives this call for WriteRemove, which returns nothing; PrepareData looks at
        // it after each room.
        m_bWriteFailed = TRUE;
        return FALSE;
    }
    return TRUE;
}

// Composes and writes a block that takes one room off the service. Once it is accepted the room
// loses its listing bits, LISTED included, so a later upload that picks it adds it as new.
void CSendKorvane::WriteRemove(CCust* pCust) {
    BeginMessage(FALSE);
    CString strLine;
    strLine.Format(" <RENT ID=%lu ACTION=REMOVE>\r\n",
                   static_cast<unsigned long>(pCust->m_nCustId));
    m_strBody += strLine;
    m_strBody += " </RENT>\r\n</Baibai>\r\n";
    Change(pCust, kListingBits, RECORD_MODIFIED);
    m_strPendingLabel = RoomLabel(*pCust) + "（削除）";
    WriteBlock(FALSE);
}

// Returns the path of the picture to attach, or an empty string when it could not be converted. A
// path equal to the input means the user's own file is used as it is; it must never enter
// m_arrMadeFiles, whose files are deleted after the run.
CString CSendKorvane::ConvertPicture(LPCSTR lpszPath) {
    CString strConverted = ConvertImageForUpload(lpszPath);
    const CString strError = GetAgency()->m_strImageError;
    if (!strError.IsEmpty())
        AddLog(strError);
    if (strConverted.IsEmpty() || strConverted == lpszPath)
        return strConverted;
    // A converted copy leaves the shared temporary folder at once for this run's own one,
    // where only this run deletes it.
    const CString strDir = PrivateTempDir();
    // Without a private folder, or when the move below fails, the copy stays where it was made but
    // is still registered for deletion.
    if (strDir.IsEmpty()) {
        m_arrMadeFiles.Add(strConverted);
        return strConverted;
    }
    CString strName = strConverted;
    const CString strTarget = strDir + "\\" + GetFileNameOfPath(strName);
    if (!MoveFile(strConverted, strTarget)) {
        m_arrMadeFiles.Add(strConverted);
        return strConverted;
    }
    m_arrMadeFiles.Add(strTarget);
    return strTarget;
}

// Relies on the caller having queued the room's change already. That change clears ADD, EDIT and
// REMOVE and sets LISTED; afterwards it clears only ADD and REMOVE and sets EDIT as well. A room
// with several failed pictures gets a line for each, and its flags come out the same.
void CSendKorvane::LeaveOut(CCust* pCust, LPCSTR lpszWhat) {
    // The room goes out without the picture, but stays changed: the next 高速更新 sends
    // it again, with the picture once it converts.
    for (CListingChange& change : m_arrPending)
        if (change.pCust == pCust) {
            change.dwClear &= ~CCust::EDIT;
            change.dwSet |= CCust::EDIT;
        }
    CString strLine;
    strLine.Format("%s：%sを添付せずに送信します。%s", (LPCSTR)RoomLabel(*pCust), lpszWhat,
                   (LPCSTR)GetAgency()->m_strImageError);
    m_arrLeftOut.Add(strLine);
}

// Asks the web service for the coordinates of the building's address and stores them in the
// building, so its other rooms need no query of their own. On failure the fields stay as they
// were, the reason is logged, and the room goes out without coordinates.
void CSendKorvane::QueryCoordinates(CBuilding* pBuilding, CCust* pCust) {
    CRes& place = pBuilding->m_res;
    CString strLog;
    strLog.Format("%sの緯度経度をサーバーに問い合わせます", (LPCSTR)place.m_strBuildingName);
    AddLog(strLog);
    const CEnv& env = GetAgency()->m_env;
    CHttpPostRequest request;
    request.SetServerUrl(serverMakerWeb, "/tavelin_kv/get_latlng.php");
    request.m_bRawReply = 1;
    // The user waits on the answer; a server that stalls only costs its coordinates.
    request.m_options.nConnectTimeout =
        std::min(request.m_options.nConnectTimeout, s_nGeocodeTimeout);
    request.m_options.nStallTimeout = std::min(request.m_options.nStallTimeout, s_nGeocodeTimeout);
    request.m_options.nTotalTimeout = s_nGeocodeTimeout;
    request.AddParam("AD", place.m_strAddress);
    // A number of zero is sent as an empty parameter. The pointer into the temporary string is
    // valid only until the end of this statement, so it must not be kept in a variable.
    request.AddParam("A", env.m_nCustomerNo ? static_cast<LPCSTR>(Decimal(env.m_nCustomerNo)) : "");
    request.AddParam("C", pCust->m_nCustId ? static_cast<LPCSTR>(Decimal(pCust->m_nCustId)) : "");
    if (!request.Send()) {
        strLog.Format("送信できませんでした(%d)", request.m_nStatus);
        AddLog(strLog);
        AddLog(request.m_strResult);
        return;
    }
    const CString strReply = request.m_strResult;
    // A reply that does not begin with a nonzero whole number is taken as a message and logged
    // instead of stored.
    if (atoi(strReply) == 0) {
        AddLog(strReply);
        return;
    }
    // The reply "35.68,139.76" gives latitude 35.68 and longitude 139.76. Without a comma the
    // whole reply goes into the longitude, the field WriteRent tests to see whether coordinates
    // are known.
    const int nComma = strReply.Find(',');
    if (nComma < 0) {
        place.m_strLatitude.Empty();
        place.m_strLongitude = strReply;
    } else {
        place.m_strLatitude = strReply.Left(nComma);
        place.m_strLongitude = strReply.Mid(nComma + 1);
    }
    // Marks the building, not the room, since the coordinates were stored in the building's
    // record.
    pBuilding->m_dwFlags |= RECORD_MODIFIED;
}

// Composes and writes the block for one room, converting its pictures and fetching missing
// coordinates on the way. The caller must queue the room's change first, because LeaveOut edits it
// and WriteBlock stores it. Returns FALSE only when the file could not be written; a missing
// picture or coordinate does not fail the room.
BOOL CSendKorvane::WriteRent(CBuilding* pBuilding, CCust* pCust) {
    CDate today;
    today.SetToday();
    CString strRegDate;
    strRegDate.Format("%04d/%02d/%02d", today.GetYear(), today.GetMonth(), today.GetDay());

    // Only the first room of a full upload carries the clear line. The flag drops right after,
    // since a clear in a later block would wipe the rooms sent before it.
    BeginMessage(m_bClearFirst == 1 && m_nMode == 0);
    if (m_bClearFirst == 1 && m_nMode == 0)
        m_bClearFirst = 0;
    // A room the service does not hold (never listed, or dropped by a full upload's clear)
    // is added, whatever else changed.
    const BOOL bAdd =
        m_nMode == 0 || (pCust->m_dwFlags & CCust::ADD) || !(pCust->m_dwFlags & CCust::LISTED);
    CString strLine;
    strLine.Format(" <RENT ID=%lu ACTION=%s>\r\n", static_cast<unsigned long>(pCust->m_nCustId),
                   bAdd ? "ADD" : "EDIT");
    m_strBody += strLine;

    const CRes& room = pCust->m_res;
    CRes& place = pBuilding->m_res;
    const CEnv& env = GetAgency()->m_env;
    AddElement("Flag", room.m_bBrokerageOnly ? "1" : "0");
    AddElement("Number", env.m_strListingPrefix + pCust->m_strMgmtNo);
    // Widened in a copy, so the room's stored name stays as the user typed it.
    CString strName = room.m_strBuildingName;
    ToFullWidth(strName, 0);
    AddElement("Name", strName);
    AddElement("Address", place.m_strAddress);
    AddElement("Access", place.m_strAccess);
    AddElement("BusStop", place.m_strStation);
    AddElement("ByWalk", place.m_strWalkMinutes);
    // A query that succeeds fills the longitude for the test that follows; one that fails leaves
    // it empty and the element is omitted.
    if (place.m_strLongitude.IsEmpty())
        QueryCoordinates(pBuilding, pCust);
    if (!place.m_strLongitude.IsEmpty())
        AddElement("LatLng", place.m_strLatitude + "," + place.m_strLongitude);

    // Ties each element name to the Japanese word that LeaveOut shows the user when that picture
    // cannot be sent.
    struct Picture {
        const char* pszElement;
        const char* pszWhat;
        const CString* pPath;
    } const pictures[] = {
        {"Picture", "外観写真", &place.m_strExteriorPhoto},
        {"Layout", "間取図", &room.m_strFloorPlanFile},
        {"Map", "地図", &place.m_strMapFile},
    };
    for (const Picture& picture : pictures) {
        if (picture.pPath->IsEmpty())
            continue;
        CString strConverted = ConvertPicture(*picture.pPath);
        if (strConverted.IsEmpty()) {
            LeaveOut(pCust, picture.pszWhat);
            continue;
        }
        // The element holds the bare file name, while the full path goes to m_arrAttach for the
        // mail itself.
        AddElement(picture.pszElement, GetFileNameOfPath(strConverted));
        m_arrAttach.Add(strConverted);
    }
    if (!room.m_strNote.IsEmpty())
        AddElement("Comment", room.m_strNote);
    for (INT_PTR i = 0; i < room.m_arrPictureFiles.GetSize(); ++i) {
        CString strConverted = ConvertPicture(room.m_arrPictureFiles[i]);
        if (strConverted.IsEmpty()) {
            LeaveOut(pCust, "写真");
            continue;
        }
        CString strName;
        // Numbered by place in the room's list, not by pictures sent: if the second of three
        // fails, ExtPic1 and ExtPic3 go out, and each description keeps its picture's number.
        strName.Format("ExtPic%d", static_cast<int>(i + 1));
        AddElement(strName, GetFileNameOfPath(strConverted));
        m_arrAttach.Add(strConverted);
        // The list of notes may be shorter than the list of pictures; those beyond its end go
        // without a description.
        if (i < room.m_arrPictureNotes.GetSize()) {
            strName.Format("ExtDes%d", static_cast<int>(i + 1));
            AddElement(strName, room.m_arrPictureNotes[i]);
        }
    }
    AddElement("Kind", room.m_strPropertyKind);
    AddElement("Type", room.m_strLayoutType);
    AddElement("Madori", room.m_strLayoutDetail);
    AddElement("Struct", room.m_strStructure);
    // The room's floor before the building's, so a room with "3" in a building with "10" gives
    // "3/10".
    AddElement("Order", room.m_strFloor + "/" + place.m_strFloor);
    AddElement("Area", room.m_strArea);
    AddElement("RoomNumber", room.m_strRoomNo);
    AddElement("BuildDate", room.m_strBuilt);
    AddElement("New", ListingNewText(room.m_strBuilt, today));
    AddElement("NoDispMap", room.m_bNoDispMap ? "1" : "0");
    AddElement("AvailableDate", ListingAvailableDate(*pCust));

    const CListingMoney money = ComputeListingMoney(*pCust);
    AddElement("Yachin", FormatMoney(money.nRent));
    AddElement("Kyouekihi", FormatMoney(money.nCommon));
    AddElement("Parking", ListingParkingText(money, room));
    AddElement("OtherCost", FormatMoney(money.nOther));
    AddElement("Shikikin", FormatMoney(money.nDeposit));
    AddElement("Reikin", FormatMoney(money.nKeyMoney));
    AddElement("Chukai", FormatMoney(money.nBrokerage));
    AddElement("EtcCost", FormatMoney(money.nMoveInOther));

    AddElement("Equipment", ListingEquipmentText(room));
    AddElement("Wish", ListingWishText(room));
    if (!room.m_strInsurance.IsEmpty())
        AddElement("NeedInsure", room.m_strInsurance);
    if (!room.m_strLighting.IsEmpty())
        AddElement("MainLighting", room.m_strLighting);
    AddElement("SalesPoint", room.m_strSalesPoint);
    AddElement("Shogaku", pBuilding->m_strSchoolDistrict);
    if (!place.m_strWalkElementary.IsEmpty())
        AddElement("ByWalkToShogaku", place.m_strWalkElementary);
    AddElement("Chugaku", pBuilding->m_strJuniorSchoolDistrict);
    if (!place.m_strWalkJuniorHigh.IsEmpty())
        AddElement("ByWalkToChugaku", place.m_strWalkJuniorHigh);
    AddElement("RegDate", strRegDate);
    if (!pCust->m_strVideoUrl.IsEmpty())
        AddElement("URL", pCust->m_strVideoUrl);
    if (!pCust->m_strShortDescription.IsEmpty())
        AddElement("Catch", pCust->m_strShortDescription);
    if (!room.m_strSalesComment.IsEmpty())
        AddElement("SalesComment", room.m_strSalesComment);
    if (s_bTestUpload)
        AddElement("Test", "1");
    // The option bit works in reverse: set, it sends "0".
    AddElement("EnableOtherSite", (env.m_dwOptions2 & 0x100) ? "0" : "1");
    m_strBody += " </RENT>\r\n</Baibai>\r\n";
    m_strPendingLabel = RoomLabel(*pCust);
    return WriteBlock(TRUE);
}

// Writes the upload file and returns TRUE when it is ready for RunMailing; on FALSE the user has
// already been told. Mode 0 clears the service and adds the selected rooms. Mode 1 adds or edits
// selected rooms that changed, extends selected ones that did not, and removes the rest. Other
// modes send only the selected rooms that changed.
BOOL CSendKorvane::PrepareData() {
    m_nCount = 0;
    // Everything kept per block starts empty together with the new file; entries left from an
    // earlier run would shift the block positions.
    m_arrBlockChanges.clear();
    m_arrBlockLabels.clear();
    m_arrApplied.clear();
    m_arrPending.clear();
    m_strPendingLabel.Empty();
    m_arrChosen.RemoveAll();
    m_arrLeftOut.RemoveAll();
    m_bWriteFailed = FALSE;
    if (m_fileOut.IsOpen())
        m_fileOut.Close();
    // The reader of an earlier upload in the same dialog lets go of the file first: it is
    // made anew, and the next mailing reads it from its start.
    CloseReader();
    if (m_strDataPath.IsEmpty() ||
        !m_fileOut.Open(m_strDataPath, CFile::modeCreate | CFile::modeWrite)) {
        AfxMessageBox("サーバーへの送信ファイルが作成できません");
        return FALSE;
    }
    CEnv& env = GetAgency()->m_env;
    // The setting is static, so once switched on here it stays on for later uploads in the same
    // process.
    if (env.m_nCustomerNo == 1)
        s_bTestUpload = 1;

    std::vector<int> selected;
    if (m_pList) {
        selected.resize(kMaxSelected);
        const int n = m_pList->GetSelItems(kMaxSelected, selected.data());
        // A negative count, which a list box returns on error, is treated as no selection.
        selected.resize(n > 0 ? static_cast<size_t>(n) : 0);
    }
    // The row passed in is a position among the listing candidates, not among all rooms. The list
    // box must therefore show exactly the rooms IsListingCandidate accepts, in building and room
    // order.
    auto isSelected = [&selected](int nRow) {
        return std::find(selected.begin(), selected.end(), nRow) != selected.end();
    };
    AddLog("サーバー送信用データを準備します。");
    CBuildingArray* pBuildings = m_pDoc ? &m_pDoc->m_arrBuildings : nullptr;
    const INT_PTR nBuildings = pBuildings ? pBuildings->GetSize() : 0;

    // A full upload with no room selected empties the service: one block without rooms is written,
    // and its acceptance clears the listing bits of each room that had one.
    if (m_nMode == 0 && selected.empty()) {
        AddLog("物件情報消去");
        BeginMessage(m_bClearFirst == 1);
        m_bClearFirst = 0;
        m_strBody += "</Baibai>\r\n";
        for (INT_PTR b = 0; b < nBuildings; ++b) {
            CBuilding* pBuilding = pBuildings->GetAt(b);
            pBuilding->LoadTenants();
            for (INT_PTR r = 0; r < pBuilding->m_arrTenants.GetSize(); ++r) {
                CCust* pCust = pBuilding->m_arrTenants[r];
                if (pCust && (pCust->m_dwFlags & kListingBits))
                    Change(pCust, kListingBits, RECORD_MODIFIED);
            }
        }
        m_strPendingLabel = "掲載中の物件の削除";
        const BOOL bWritten = WriteBlock(FALSE);
        m_fileOut.Close();
        if (!bWritten) {
            AfxMessageBox("サーバーへの送信ファイルが作成できません");
            return FALSE;
        }
        m_nSent = 0;
        return TRUE;
    }

    // A full upload starts the partner's list anew: every room is unlisted along with the
    // first block, and the rooms sent are listed again with their own blocks. A room the
    // clear dropped is saved so: after a refused mail of its own and a restart, the next
    // upload must add it again, not extend a listing the service no longer holds.
    std::vector<CListingChange> unlisted;
    std::vector<CListingChange> extendChanges;
    CString strExtend, strExtendNames;
    SetProgressRange(static_cast<int>(nBuildings));
    int nEligible = 0;
    BOOL bOk = TRUE;
    for (INT_PTR b = 0; b < nBuildings && bOk; ++b) {
        SetProgressPos(static_cast<int>(b));
        // A cancelled full upload stops composing here. The blocks written so far are not mailed,
        // because RunMailing checks for the cancel before it sends anything.
        if (m_nMode == 0 && IsCancelled())
            break;
        CBuilding* pBuilding = pBuildings->GetAt(b);
        pBuilding->LoadTenants();
        for (INT_PTR r = 0; r < pBuilding->m_arrTenants.GetSize() && bOk; ++r) {
            CCust* pCust = pBuilding->m_arrTenants[r];
            if (!pCust)
                continue;
            const BOOL bEligible = IsListingCandidate(*pCust);
            const BOOL bSelected = bEligible && isSelected(nEligible);
            const DWORD dwFlags = pCust->m_dwFlags;
            // A room that is not LISTED counts as changed even with no other bit set, since there
            // is nothing on the service to extend.
            const BOOL bChanged =
                (dwFlags & (CCust::ADD | CCust::EDIT)) || !(dwFlags & CCust::LISTED);
            switch (m_nMode) {
            case 0:
                m_arrAttach.RemoveAll();
                if (dwFlags & CCust::LISTED)
                    unlisted.push_back(CListingChange{pCust, CCust::LISTED, RECORD_MODIFIED});
                if (bSelected) {
                    Change(pCust, kChangeBits, CCust::LISTED | RECORD_MODIFIED);
                    bOk = WriteRent(pBuilding, pCust);
                }
                break;
            case 1:
                m_arrAttach.RemoveAll();
                // A pending removal wins over the selection: a room marked REMOVE is taken off
                // even if its row is selected.
                if (dwFlags & CCust::REMOVE) {
                    WriteRemove(pCust);
                } else if (bEligible && !bSelected) {
                    // In this mode the selection is the full list wanted, so a candidate left
                    // unselected is removed whether or not it is marked LISTED.
                    WriteRemove(pCust);
                } else if (bSelected && bChanged) {
                    Change(pCust, kChangeBits, CCust::LISTED | RECORD_MODIFIED);
                    bOk = WriteRent(pBuilding, pCust);
                } else if (bSelected) {
                    // Unchanged rooms need no data or pictures, so their lines are gathered into
                    // one block after the loop and cost a single mail, accepted or refused as a
                    // whole.
                    CString strLine;
                    strLine.Format("  <RENT ID=%lu ACTION=EXTEND></RENT>\r\n",
                                   static_cast<unsigned long>(pCust->m_nCustId));
                    strExtend += strLine;
                    strExtendNames += (strExtendNames.IsEmpty() ? "" : "、") + RoomLabel(*pCust);
                    extendChanges.push_back(
                        CListingChange{pCust, kChangeBits, CCust::LISTED | RECORD_MODIFIED});
                }
                break;
            default:
                if (bSelected && bChanged) {
                    Change(pCust, kChangeBits, CCust::LISTED | RECORD_MODIFIED);
                    bOk = WriteRent(pBuilding, pCust);
                }
                break;
            }
            if (m_bWriteFailed)
                bOk = FALSE;
            // Counted for each candidate, selected or not, and only after isSelected has used the
            // number; otherwise the following rooms would be matched to the wrong rows.
            if (bEligible)
                ++nEligible;
        }
    }
    if (bOk && m_nMode == 1 && !strExtend.IsEmpty()) {
        BeginMessage(FALSE);
        m_strBody += strExtend + "</Baibai>\r\n";
        m_arrPending = extendChanges;
        m_strPendingLabel = strExtendNames + "（掲載継続）";
        bOk = WriteBlock(FALSE);
    }
    if (!m_arrBlockChanges.empty() && !unlisted.empty()) {
        std::vector<CListingChange>& first = m_arrBlockChanges.front();
        // Put in front because changes apply in order. If A and B are listed and only B is sent,
        // both lose LISTED and then B's own change sets it again. Placed behind, they would leave
        // B unlisted although it was just sent.
        first.insert(first.begin(), unlisted.begin(), unlisted.end());
    }
    // Closed before RunMailing reads the file, so that the blocks are all written out.
    m_fileOut.Close();
    m_arrPending.clear();
    if (!bOk) {
        AfxMessageBox("サーバーへの送信ファイルが作成できません");
        return FALSE;
    }
    ++m_nCount;
    m_arrAttach.RemoveAll();
    m_nSent = 0;
    return TRUE;
}

// Mails the prepared blocks one after another and counts accepted and failed ones. A refused mail
// does not stop the run. A cancel is looked at between mails, so the one under way is finished and
// its outcome recorded.
void CSendKorvane::RunMailing() {
    m_nAccepted = 0;
    m_nFailed = 0;
    m_arrFailures.RemoveAll();
    // Read from the file's start again: the same dialog may upload more than once.
    CloseReader();
    SetProgressRange(m_nCount);
    if (IsCancelled())
        return;
    AddLog("サーバーに空室物件情報を送信します。");
    // Loads the first line, because SendNext expects the opening line of its block to be in
    // m_strLine already.
    if (ReadLine() == 1)
        return;
    for (;;) {
        const BOOL bStop = SendNext();
        const BOOL bDone = m_bDone;
        AfxPumpScreen();
        if (IsCancelled()) {
            AddLog("送信を中止します。");
            break;
        }
        if (bStop || bDone)
            break;
    }
}

// Returns an empty string for a block with no label or out of range; SendNext then names it by its
// number, counted from one.
CString CSendKorvane::BlockLabel(int nBlock) const {
    if (nBlock < 0 || static_cast<size_t>(nBlock) >= m_arrBlockLabels.size())
        return CString();
    return m_arrBlockLabels[static_cast<size_t>(nBlock)];
}

BOOL CSendKorvane::IsChosen(LPCSTR lpszPath) const {
    for (INT_PTR i = 0; i < m_arrChosen.GetSize(); ++i)
        if (m_arrChosen[i] == lpszPath)
            return TRUE;
    return FALSE;
}

const std::vector<CListingChange>& CSendKorvane::BlockChanges(int nBlock) const {
    // Static so that the reference returned for an unknown block stays valid after the call.
    static const std::vector<CListingChange> kNone;
    if (nBlock < 0 || static_cast<size_t>(nBlock) >= m_arrBlockChanges.size())
        return kNone;
    return m_arrBlockChanges[static_cast<size_t>(nBlock)];
}

// Carries a block's queued changes into the rooms once its mail has been accepted.
void CSendKorvane::ApplyBlockChanges(int nBlock) {
    if (nBlock < 0 || static_cast<size_t>(nBlock) >= m_arrBlockChanges.size())
        return;
    m_arrApplied.resize(m_arrBlockChanges.size(), false);
    // A block is applied at most once; a repeat would overwrite flags that were changed since.
    if (m_arrApplied[static_cast<size_t>(nBlock)])
        return;
    m_arrApplied[static_cast<size_t>(nBlock)] = true;
    // Clearing comes before setting, so a bit in both masks ends up set. A room with ADD, sent
    // with the usual change, loses ADD and gains LISTED and RECORD_MODIFIED.
    for (const CListingChange& change : m_arrBlockChanges[static_cast<size_t>(nBlock)])
        change.pCust->m_dwFlags = (change.pCust->m_dwFlags & ~change.dwClear) | change.dwSet;
}

// Reads one block, mails it and leaves the next block's opening line in m_strLine. TRUE means the
// file cannot be followed further and mailing stops; FALSE means go on, even when this mail
// failed. The end is signalled by m_bDone, set when an empty line stands where a block should
// open.
BOOL CSendKorvane::SendNext() {
    if (m_strLine != "XML") {
        if (m_strLine.IsEmpty()) {
            m_bDone = 1;
            return FALSE;
        }
        return TRUE; // not a block: the file is not ours to mail
    }
    if (ReadLine() == 1)
        return TRUE;
    // The members that served to compose the blocks are reused here for the block read back.
    m_strBody.Empty();
    m_arrAttach.RemoveAll();
    CString strForeign;
    while (!m_strLine.IsEmpty()) {
        if (m_strLine == "ATTACHEMENT") {
            if (ReadLine() == 1)
                return TRUE;
            // Only a picture this run converted goes out; a line naming any other file was
            // not written by this run.
            if (IsChosen(m_strLine))
                m_arrAttach.Add(m_strLine);
            else if (strForeign.IsEmpty())
                strForeign = m_strLine;
        } else {
            // The line break is put back so that SendMail can find the end of the subject line.
            m_strBody += m_strLine + "\r\n";
        }
        if (ReadLine() == 1)
            break;
    }
    // Taken before the counter moves, and the counter moves for failed blocks too; otherwise later
    // blocks would get the changes of earlier ones.
    const int nBlock = m_nSent;
    ++m_nSent;
    SetProgressPos(m_nSent);
    // Reads ahead before mailing, so each way out below leaves the reader at the next block.
    ReadLine();
    CString strLabel = BlockLabel(nBlock);
    if (strLabel.IsEmpty())
        strLabel.Format("%d通目", nBlock + 1);
    // One foreign path fails the whole mail instead of sending it short of a picture; the rooms
    // keep their flags and stay due for a later upload.
    if (!strForeign.IsEmpty()) {
        CString strText;
        strText.Format("%sはこの送信で用意した画像ではないため、送信しません。",
                       (LPCSTR)UserPath(strForeign));
        AddLog(strText);
        m_arrAttach.RemoveAll();
        ++m_nFailed;
        m_arrFailures.Add(strLabel + "：" + strText);
        return FALSE;
    }
    if (SendMail()) {
        ++m_nAccepted;
        ApplyBlockChanges(nBlock);
    } else {
        ++m_nFailed;
        m_arrFailures.Add(strLabel + "：" + m_strLastError);
    }
    return FALSE;
}

// Turns m_strBody and m_arrAttach into one mail and sends it over its own connection. Returns TRUE
// only when transmit_message succeeded; otherwise the reason is in m_strLastError and the log. The
// attachment list is empty afterwards either way.
BOOL CSendKorvane::SendMail() {
    const CEnv& env = GetAgency()->m_env;
    CString strSubject, strBody;
    // For "Tavelin Data", CR, LF the LF is at index 13: the left part is the subject, with its CR
    // trimmed off, and the XML starts at index 14.
    const int nLf = m_strBody.Find('\n');
    if (nLf >= 0) {
        strSubject = m_strBody.Left(nLf);
        strSubject.TrimRight();
        strBody = m_strBody.Mid(nLf + 1);
    } else {
        strBody = m_strBody;
    }
    CMIMEMessage message;
    message.m_nCharset = 3;
    message.m_sFrom.Format("<%s>", (LPCSTR)env.m_strListingUser);
    message.m_sSubject = strSubject;
    message.m_body.Append(static_cast<LPCSTR>(strBody));
    message.AddRecipientList(env.m_strListingMailbox);
    for (INT_PTR i = 0; i < m_arrAttach.GetSize(); ++i)
        message.AddPart(m_arrAttach[i], CMIMEMessage::APPLICATION_OCTETSTREAM, 0, TRUE);

    // The port the account names, with a login or without one.
    UINT nPort = static_cast<UINT>(atoi(env.m_strListingPort));
    if (nPort == 0 || nPort > 65535)
        nPort = 25;
    // An account that logs in never mails without its password: a server that takes mail
    // without a login would otherwise take it as nobody's.
    if (env.m_bListingAuth && env.m_strListingPassword.IsEmpty()) {
        m_strLastError = "送信できません。(メールのパスワードがありません。送信設定をやり直してください)";
        AddLog(m_strLastError);
        m_arrAttach.RemoveAll();
        return FALSE;
    }
    // SetAllowPlainLogin is not called, so the default of CSMTP holds and a login needs an
    // encrypted connection.
    CSMTP smtp(env.m_strListingSmtpServer);
    if (!env.m_strListingPassword.IsEmpty())
        smtp.SetAccount(env.m_strListingUser, env.m_strListingPassword, env.m_strListingSmtpServer,
                        nPort);
    else
        smtp.SetAccount("", "", env.m_strListingSmtpServer, nPort);
    if (s_nSmtpTimeoutMs)
        smtp.SetTimeouts(s_nSmtpTimeoutMs, s_nSmtpTimeoutMs);
    BOOL bSent = FALSE;
    CString strText;
    // Formatting comes first, so a message that cannot be built costs no connection.
    if (!smtp.FormatMailMessage(&message)) {
        strText.Format("送信できません。(%s)", (LPCSTR)smtp.m_sError);
    } else if (!smtp.Connect()) {
        strText.Format("接続できません(%s)", (LPCSTR)smtp.m_sError);
    } else {
        if (!smtp.m_bConnected)
            smtp.m_sError = "Must be connected";
        else
            bSent = smtp.transmit_message(&message);
        if (!bSent)
            strText.Format("送信できません。(%s)", (LPCSTR)smtp.m_sError);
        // Reached only after a successful Connect. The error text was copied above, so nothing the
        // closing exchange does to m_sError can replace the real reason.
        smtp.Disconnect();
    }
    // One line per failure in the log; the upload ends with one summary instead of a box
    // per mail.
    strText.TrimRight();
    m_strLastError = strText;
    if (!bSent)
        AddLog(strText);
    m_arrAttach.RemoveAll();
    return bSent;
}

// Makes the run's own folder on first use and returns the same one until DeleteMadeFiles removes
// it. An empty string means it could not be made, and the callers handle that.
CString CSendKorvane::PrivateTempDir() {
    if (!m_strTempDir.IsEmpty())
        return m_strTempDir;
    char szTemp[MAX_PATH + 1];
    const DWORD n = GetTempPath(sizeof szTemp, szTemp);
    // A result as large as the buffer means the path did not fit and the buffer holds no usable
    // path.
    if (n == 0 || n >= sizeof szTemp)
        return CString();
    std::string pattern = OsPath(szTemp);
    while (!pattern.empty() && pattern.back() == '/')
        pattern.pop_back();
    // mkdtemp requires the six X at the end and overwrites them in place, which is why the pattern
    // is copied into a writable buffer with its own terminator.
    pattern += "/TavelinListing.XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // mkdtemp makes the folder 0700 under a name nobody can guess or take first.
    if (!mkdtemp(buf.data()))
        return CString();
    m_strTempDir = ProgramPath(buf.data());
    return m_strTempDir;
}

// Deletes what the run made. A directory can be removed only when empty, so the pictures and the
// data file go first, and the reader and writer are closed before that file is deleted.
// m_strDataPath keeps naming the old folder, so InitDataPath must run again before another
// PrepareData.
void CSendKorvane::DeleteMadeFiles() {
    for (INT_PTR i = 0; i < m_arrMadeFiles.GetSize(); ++i)
        DeleteFile(m_arrMadeFiles[i]);
    m_arrMadeFiles.RemoveAll();
    m_arrChosen.RemoveAll();
    if (!m_strTempDir.IsEmpty()) {
        CloseReader();
        if (m_fileOut.IsOpen())
            m_fileOut.Close();
        DeleteFile(m_strTempDir + "\\KORVANE.txt");
        RemoveDirectory(m_strTempDir);
        m_strTempDir.Empty();
    }
}
