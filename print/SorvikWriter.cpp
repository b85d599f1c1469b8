/*
 * Turns the building store into the JSON text of the mobile app's data file and writes such a text
 * to disk. CSorvikWriter::Build walks the buildings and appends each to one string; AppendBuilding
 * adds the owner, then goes through rooms and claims. Nearly all values pass through AppendPair,
 * MakeJsonPair and EscapeJsonValue, which keeps quotes and line breaks from ending a string early.
 * Build puts the password in as it is given, so a caller wanting the substituted form runs
 * EncodeSorvikPassword first. WriteFile is a separate step that takes the finished text.
 */
#include "print/SorvikWriter.h"

#include <cstring>
#include <initializer_list>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cleme.h"
#include "model/Cust.h"
#include "model/DateText.h"
#include "model/Money.h"
#include "platform/io/File.h"
#include "platform/io/FileSystem.h"

const char kSorvikDefaultAlphabet[] =
    "6nZQU9vKwAME2psa7ijykgeoVSPb8Od3huql4F0L5fBxIctRCJHXD1zNTmYGrW";

namespace {

// A finished complaint stays out of the app.
const BYTE kComplaintFinished = 3;

// Gives '0' to '9' 0 to 9, 'A' to 'Z' 10 to 35 and 'a' to 'z' 36 to 61. Checking an alphabet and
// encoding with it both rest on this numbering.
int AlphabetIndex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return 10 + (c - 'A');
    if (c >= 'a' && c <= 'z')
        return 36 + (c - 'a');
    return -1;
}

void AppendPair(std::string& out, LPCSTR lpszKey, LPCSTR lpszValue, BOOL bComma) {
    const CString strPair = MakeJsonPair(lpszKey, lpszValue, bComma);
    out.append(static_cast<LPCSTR>(strPair), static_cast<size_t>(strPair.GetLength()));
}

// The amount of the last monthly item carrying one of the names, or 0 when none does.
int LastAmountNamed(const CCust& cust, std::initializer_list<const char*> names) {
    // Later items overwrite earlier ones, whatever the order of the names: "駐車場" at 5000 followed
    // by "駐車代" at 3000 gives 3000. An item with amount 0 looks the same as none.
    int nAmount = 0;
    const CItemArray& items = cust.m_res.m_arrMonthlyItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem* pItem = items[i];
        if (!pItem)
            continue;
        for (const char* name : names)
            if (pItem->m_strName == name)
                nAmount = pItem->m_nAmount;
    }
    return nAmount;
}

} // namespace

CString EscapeJsonValue(LPCSTR lpszValue) {
    CString strOut;
    if (!lpszValue)
        return strOut;
    for (const char* p = lpszValue; *p; ++p) {
        // As a signed char, a byte above 0x7F would be negative and be taken for a control
        // character further down.
        const BYTE c = static_cast<BYTE>(*p);
        // Tested before the switch so that a trail byte is never escaped: "表" is 0x95 0x5C, and
        // doubling its second byte would damage the text. A lead byte at the very end has no
        // partner and is copied alone.
        if (IsDBCSLeadByte(c) && p[1]) {
            strOut += *p;
            strOut += *++p;
            continue;
        }
        switch (c) {
        // With CR dropped, a CR LF pair comes out as a single \n.
        case '\r':
            break;
        case '\n':
            strOut += "\\n";
            break;
        case '\t':
            strOut += "\\t";
            break;
        case '\\':
            strOut += "\\\\";
            break;
        case '"':
            strOut += "\\\"";
            break;
        default:
            if (c < 0x20) {
                CString strCode;
                strCode.Format("\\u%04x", static_cast<int>(c));
                strOut += strCode;
            } else {
                strOut += *p;
            }
            break;
        }
    }
    return strOut;
}

// Only the value is escaped; the key goes in as it stands, so it must not contain quotes,
// backslashes or control characters.
CString MakeJsonPair(LPCSTR lpszKey, LPCSTR lpszValue, BOOL bComma) {
    CString strPair = "\"";
    strPair += lpszKey;
    strPair += "\":\"";
    strPair += EscapeJsonValue(lpszValue);
    strPair += bComma ? "\"," : "\"";
    return strPair;
}

BOOL IsSorvikAlphabet(LPCSTR lpszAlphabet) {
    if (!lpszAlphabet || std::strlen(lpszAlphabet) != 62)
        return FALSE;
    // 62 characters, all valid and none repeated, must use each of the 62 indexes once. The
    // replacement is therefore one to one and can be undone.
    bool seen[62] = {};
    for (const char* p = lpszAlphabet; *p; ++p) {
        const int i = AlphabetIndex(*p);
        if (i < 0 || seen[i])
            return FALSE;
        seen[i] = true;
    }
    return TRUE;
}

CString EncodeSorvikPassword(LPCSTR lpszPassword, LPCSTR lpszAlphabet) {
    CString strOut;
    if (!lpszPassword || !IsSorvikAlphabet(lpszAlphabet))
        return strOut;
    for (const char* p = lpszPassword; *p; ++p) {
        const int i = AlphabetIndex(*p);
        // One unsuitable character discards the whole result instead of leaving a partial one. The
        // caller sees the same "" as for an empty password or an unusable alphabet.
        if (i < 0)
            return CString();
        // 'B' takes the character at position 11 and 'b' the one at 37; the check above ensures
        // the alphabet reaches to 61.
        strOut += lpszAlphabet[i];
    }
    return strOut;
}

std::string CSorvikWriter::Build(const CBuildingStore& store, LPCSTR lpszPassword,
                                 const CDate& limit) {
    // One room object runs to some 400 bytes; reserving for the whole store up front keeps
    // the text from being copied as it grows.
    size_t nRooms = 0, nClaims = 0;
    const INT_PTR nBuildings = store.m_arrBuildings.GetSize();
    for (INT_PTR b = 0; b < nBuildings; ++b)
        if (const CBuilding* pBuilding = store.m_arrBuildings[b]) {
            nRooms += static_cast<size_t>(pBuilding->m_arrTenants.GetSize());
            nClaims += static_cast<size_t>(pBuilding->m_maintenance.m_arrCleme.GetSize());
        }
    std::string out;
    // An estimate, not a limit, as the string still grows past it. Two buildings with ten rooms
    // and three complaints reserve 256 + 1024 + 5120 + 1536 = 7936 bytes.
    out.reserve(256 + static_cast<size_t>(nBuildings) * 512 + nRooms * 512 + nClaims * 512);

    CString strLimit;
    strLimit.Format("%04d-%02d-%02d", static_cast<int>(limit.m_nYear),
                    static_cast<int>(limit.m_nMonth), static_cast<int>(limit.m_nDay));
    out += "{\"manage\":{\"password\":\"";
    out += EscapeJsonValue(lpszPassword);
    out += "\", \"limit\":\"";
    // Needs no escaping, being made of numbers and hyphens only.
    out += strLimit;
    out += "\"},\"buildings\":[";
    BOOL bFirst = TRUE;
    for (INT_PTR b = 0; b < nBuildings; ++b) {
        const CBuilding* pBuilding = store.m_arrBuildings[b];
        if (!pBuilding)
            continue;
        const CString& strAddress = pBuilding->m_res.m_strAddress;
        // The app places buildings by their address; one without cannot be shown.
        if (strAddress.IsEmpty() || strAddress.Find('"') >= 0)
            continue;
        // The comma goes before an entry, and only once one has been written, so skipped buildings
        // leave no stray comma. The line break lies outside any string, where JSON allows it.
        if (!bFirst)
            out += ",\r\n";
        bFirst = FALSE;
        AppendBuilding(out, *pBuilding);
    }
    out += "]}";
    return out;
}

void CSorvikWriter::AppendBuilding(std::string& out, const CBuilding& building) {
    const CRes& res = building.m_res;
    out += "{";
    AppendPair(out, "name", res.m_strBuildingName, TRUE);
    AppendPair(out, "number", building.m_strMgmtNo, TRUE);
    AppendPair(out, "address", res.m_strAddress, TRUE);
    AppendPair(out, "longitude", res.m_strLongitude, TRUE);
    AppendPair(out, "latitude", res.m_strLatitude, TRUE);
    out += "\"owner\":{";
    AppendPair(out, "name", building.m_owner.m_strName, TRUE);
    AppendPair(out, "yomi", building.m_owner.m_strReading, TRUE);
    AppendPair(out, "tel", building.m_owner.m_strTel, TRUE);
    // The last pair of an object passes FALSE, since JSON allows no comma before the closing
    // brace; a field added after it has to take that over.
    AppendPair(out, "cellular", building.m_owner.m_strMobile, FALSE);
    out += "},\"room\":[";
    BOOL bFirst = TRUE;
    for (INT_PTR i = 0; i < building.m_arrTenants.GetSize(); ++i) {
        const CCust* pCust = building.m_arrTenants[i];
        if (!pCust)
            continue;
        if (!bFirst)
            out += ",";
        bFirst = FALSE;
        AppendRoom(out, *pCust);
    }
    out += "],\"claim\":[";
    // Set again because the claims are an array of their own; an array without entries comes out
    // as [].
    bFirst = TRUE;
    // Newest first, as the complaint list is kept oldest first.
    const CClemeArray& claims = building.m_maintenance.m_arrCleme;
    // The index is signed, so the loop ends at -1 and an empty list is passed over.
    for (INT_PTR i = claims.GetSize() - 1; i >= 0; --i) {
        const CCleme* pCleme = claims[i];
        if (!pCleme || pCleme->m_nState == kComplaintFinished)
            continue;
        if (!bFirst)
            out += ",";
        bFirst = FALSE;
        AppendClaim(out, *pCleme);
    }
    out += "]}";
}

void CSorvikWriter::AppendRoom(std::string& out, const CCust& cust) {
    const CRes& res = cust.m_res;
    const int nParking = LastAmountNamed(cust, {"駐車場", "駐車代", "駐車場代"});
    CString strParking;
    // An amount wins over the flag. Without one, m_bParking decides between "込み" and "なし", so this
    // field can hold a word instead of a figure.
    if (nParking != 0)
        strParking = FormatMoney(nParking);
    else
        strParking = res.m_bParking ? "込み" : "なし";
    out += "{";
    AppendPair(out, "number", res.m_strRoomNo, TRUE);
    AppendPair(out, "name", cust.m_strName, TRUE);
    AppendPair(out, "kind", res.m_strPropertyKind, TRUE);
    AppendPair(out, "layout", res.m_strLayoutType, TRUE);
    AppendPair(out, "area", res.m_strArea, TRUE);
    AppendPair(out, "yachin", FormatMoney(LastAmountNamed(cust, {"家賃", "賃料", "賃貸料"})), TRUE);
    AppendPair(out, "kyoueki", FormatMoney(LastAmountNamed(cust, {"共益費"})), TRUE);
    AppendPair(out, "parking", strParking, TRUE);
    AppendPair(out, "parking_desc", res.m_strParkingNote, TRUE);
    AppendPair(out, "yomi", cust.m_strReading, TRUE);
    AppendPair(out, "tel", cust.m_strTel, TRUE);
    AppendPair(out, "mobile", cust.m_strMobile, TRUE);
    AppendPair(out, "office_name", cust.m_corp.m_strName, TRUE);
    AppendPair(out, "office_tel", cust.m_corp.m_strTel, FALSE);
    out += "}";
}

// Tenant name, room number and telephone come from the complaint itself, not from the building's
// rooms.
void CSorvikWriter::AppendClaim(std::string& out, const CCleme& cleme) {
    out += "{";
    AppendPair(out, "date", CString(FormatDateText(cleme.m_dateReceived, FALSE)), TRUE);
    AppendPair(out, "name", cleme.m_strTenantName, TRUE);
    AppendPair(out, "number", cleme.m_strRoomNo, TRUE);
    AppendPair(out, "tel", cleme.m_strTel, TRUE);
    AppendPair(out, "title", cleme.m_strSubject, TRUE);
    AppendPair(out, "comment", cleme.m_strDetail, TRUE);
    AppendPair(out, "description", cleme.m_strSiteState, TRUE);
    AppendPair(out, "process", cleme.m_strProgress, TRUE);
    AppendPair(out, "outsource", cleme.m_strVendor, FALSE);
    out += "}";
}

BOOL CSorvikWriter::WriteFile(LPCSTR lpszPath, const std::string& text) {
    CFile file;
    CString strTemp;
    if (!CreateTempFileBeside(lpszPath, file, strTemp))
        return FALSE;
    BOOL bDone = FALSE;
    try {
        // Everything is written, flushed and closed before the replacement, so the target is
        // touched only once the new contents are complete.
        file.Write(text.data(), static_cast<UINT>(text.size()));
        file.Flush();
        file.Close();
        bDone = ReplaceFileWith(strTemp, lpszPath);
    } catch (CException* e) {
        // The exception is caught by pointer and has to be released here. Abort then closes the
        // file without throwing again, so that the temporary file can be deleted.
        e->Delete();
        file.Abort();
    }
    // Reached after an exception as well as after a replacement that returned FALSE.
    if (!bDone)
        DeleteFile(strTemp);
    return bDone;
}
