/*
 * Looks addresses and postal codes up in a dictionary made of an index, a records file and a table
 * by the code's first three digits. Open loads the index into m_header and keeps the records file
 * open; LoadDetails then reads one municipality at a time into m_details, which the look-ups
 * share, so a new read replaces the one before. FindPostCode lets each record judge the address
 * through MatchDetail. Number patterns are split by NextToken, turned into entries by
 * ParseNumberList and compared by CompareGroup, all through members, so a nested match has to save
 * the tokeniser state.
 */
#include "search/PostCodeBook.h"

#include <cstring>

#include "model/Agency.h"
#include "platform/core/MessageBox.h"
#include "platform/io/Archive.h"
#include "platform/io/UserPath.h"
#include "search/AddressMatch.h"

namespace {

const char kPrefectureList[] =
    "東京都,神奈川県,千葉県,埼玉県,茨城県,栃木県,群馬県,山梨県,静岡県,長野県,福島県,新潟県,"
    "秋田県,宮城県,岩手県,山形県,青森県,北海道,富山県,石川県,福井県,岐阜県,愛知県,三重県,"
    "滋賀県,京都府,奈良県,和歌山県,大阪府,兵庫県,香川県,徳島県,高知県,愛媛県,岡山県,鳥取県,"
    "島根県,広島県,山口県,福岡県,大分県,長崎県,佐賀県,熊本県,宮崎県,鹿児島県,沖縄県";

const char* const kBuildingWords[] = {"ビル",         "タワー",   "プレイス",    "サンシャイン",
                                      "アークヒルズ", "モノリス", "オペラシティ"};

BOOL IsAnyOf(const CString& s, std::initializer_list<LPCSTR> words)
{
    for (LPCSTR w : words) {
        if (s == w)
            return TRUE;
    }
    return FALSE;
}

// The unit word after a number tells its level: the first set stands for m_n1, the second for
// m_n2, the third for m_n3. IsSep accepts the signs that join numbers without a unit.
BOOL IsC1(const CString& t) { return IsAnyOf(t, {"丁目", "線", "線南", "地割"}); }
BOOL IsC2(const CString& t) { return IsAnyOf(t, {"番地", "番"}); }
BOOL IsC3(const CString& t) { return IsAnyOf(t, {"区", "号", "階", "部"}); }
BOOL IsSep(const CString& t) { return IsAnyOf(t, {"－", "の"}); }

// The first character of a text (one or two bytes).
CString FirstChar(LPCSTR p) { return CString(p, CharBytes(p)); }

BOOL EndsWith(const CString& s, LPCSTR tail)
{
    // In CP932 a second byte can look like the start of another character, so equal bytes are not
    // enough: the tail also has to begin at a character start.
    int n = static_cast<int>(strlen(tail));
    return s.GetLength() >= n && s.Right(n) == tail &&
           CharStartOf(s, s.GetLength() - n) == s.GetLength() - n;
}

// Where the text matches the name, counted on the text cut at the name's length (the
// prefecture and municipality comparisons), or 0.
int MatchCut(const CString& text, const CString& name)
{
    return MatchNamePrefix(text.Left(name.GetLength()), name);
}

// Tokeniser position: restored when a reading turns out to belong to the next group.
struct TokenState {
    // chr has already been taken off pattern, so the three are valid only together.
    CString chr, pattern, token;
};

} // namespace

CPostCodeBook::CPostCodeBook()
    : m_bBuilding(FALSE), m_pDataArchive(nullptr), m_nRangeKind(0), m_bOpened(FALSE)
{
}

CPostCodeBook::~CPostCodeBook()
{
    if (m_pDataArchive) {
        m_pDataArchive->Abort();
        delete m_pDataArchive;
        m_pDataArchive = nullptr;
    }
    m_fileData.Abort();
}

// Tries once per object: m_bOpened is set whether or not Open succeeds, so a missing dictionary is
// not asked for at every look-up.
void CPostCodeBook::OpenIfNeeded()
{
    if (m_bOpened)
        return;
    CString path = GetAgency()->m_strOtherDir;
    if (path.IsEmpty() || FindLastPathSeparator(path) != path.GetLength() - 1)
        path += "\\";
    path += "PostCode.IDX";
    Open(path);
    m_bOpened = TRUE;
}

// Repeats until a file opens or no other one is chosen. strPath then names the file really opened,
// from which Open derives the names beside it. Other programs may read the file meanwhile but not
// write it.
BOOL CPostCodeBook::OpenShared(CFile& file, CString& strPath, LPCSTR lpszDefExt, LPCSTR lpszFilter)
{
    while (!file.Open(strPath, CFile::modeRead | CFile::shareDenyWrite)) {
        CString chosen = strPath;
        if (!m_pfnChooseFile || !m_pfnChooseFile(lpszDefExt, lpszFilter, chosen))
            return FALSE;
        strPath = chosen;
    }
    return TRUE;
}

// FALSE means no records file is open; LoadDetails then gives 0 records, while names can still be
// found in whatever m_header holds. TRUE does not depend on the prefix table's file, since the
// table can be derived.
BOOL CPostCodeBook::Open(LPCSTR lpszPath)
{
    // A second Open starts from nothing rather than leave an archive on a reopened file.
    if (m_pDataArchive) {
        m_pDataArchive->Abort();
        delete m_pDataArchive;
        m_pDataArchive = nullptr;
    }
    m_fileData.Abort();
    m_prefixTable.Clear();
    m_strFileName = lpszPath;
    if (m_strFileName.Right(4).CompareNoCase(".idx") != 0) {
        int dot = m_strFileName.ReverseFind('.');
        if (dot >= 0)
            m_strFileName = m_strFileName.Left(dot);
        m_strFileName += ".idx";
    }

    CFile fileIndex;
    if (!OpenShared(fileIndex, m_strFileName, ".idx",
                    "郵便番号簿ﾌｧｲﾙ(*.idx)|*.idx|すべてのﾌｧｲﾙ(*.*)|*.*||"))
        return FALSE;
    try {
        CArchive ar(&fileIndex, CArchive::load, 4096);
        ar.m_strFileName = m_strFileName;
        m_header.Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
        fileIndex.Abort();
        CheckIndexLimits(); // what was read stays, but never beyond the tables
        return FALSE;
    }
    fileIndex.Abort();
    CString limits = CheckIndexLimits();
    if (!limits.IsEmpty()) {
        AfxMessageBox(UserPath(m_strFileName) + "\n" + limits, MB_ICONEXCLAMATION);
        return FALSE;
    }

    CString dataPath = m_strFileName;
    int dot = dataPath.ReverseFind('.');
    if (dot >= 0)
        dataPath = dataPath.Left(dot);
    // Kept before the extension is added, so the prefix table is sought beside the index even when
    // the user picks a records file elsewhere.
    CString base = dataPath;
    dataPath += ".dat";
    if (!OpenShared(m_fileData, dataPath, ".dat", "ﾃﾞｰﾀﾌｧｲﾙ(*.dat)|*.dat|すべてのﾌｧｲﾙ(*.*)|*.*||"))
        return FALSE;
    // From here m_strFileName names the records file, no longer the index.
    m_strFileName = dataPath;
    m_pDataArchive = new CArchive(&m_fileData, CArchive::load, 4096);
    m_pDataArchive->m_strFileName = dataPath;

    // The prefix table written with the dictionary; without it (a dictionary from
    // elsewhere) it is derived from the records once.
    CString prefixPath = base + ".pfx";
    CFileStatus status;
    if (CFile::GetStatus(prefixPath, status)) {
        // Read returns an error text, empty on success. A table that cannot be read is reported
        // and then derived like a missing one.
        CString error = m_prefixTable.Read(prefixPath);
        if (error.IsEmpty())
            return TRUE;
        AfxMessageBox(UserPath(prefixPath) + "\n郵便番号の先頭３桁の表を読めませんでした。" +
                          error + "\n住所のファイルから作り直します。",
                      MB_ICONEXCLAMATION);
    }
    DerivePrefixTable();
    return TRUE;
}

// Cuts damaged counts to zero instead of rejecting the whole index, and returns the first error
// found, empty when all is in range. Afterwards the loops over m_index2 can use the ranges without
// checks of their own. The total is tested first because the prefecture ranges are measured
// against it: with 1900 in all, a range from 1890 with 20 entries would end at 1910 and is
// emptied.
CString CPostCodeBook::CheckIndexLimits()
{
    CString error;
    if (m_header.m_wCount > CHeader::nMunicipalities) {
        error.Format(
            "郵便番号簿の索引が正しくありません。市区町村の数 %u が上限の %d を超えています。",
            (UINT)m_header.m_wCount, (int)CHeader::nMunicipalities);
        m_header.m_wCount = 0;
    }
    for (CIndex1& pref : m_header.m_index1) {
        if ((UINT)pref.m_wFirst + pref.m_wCount > m_header.m_wCount) {
            if (error.IsEmpty())
                error.Format(
                    "郵便番号簿の索引が正しくありません。%s の市区町村が索引の範囲を越えています。",
                    (LPCSTR)pref.m_strName);
            pref.m_wFirst = 0;
            pref.m_wCount = 0;
        }
    }
    for (int i = 0; i < m_header.m_wCount; ++i) {
        CIndex2& muni = m_header.m_index2[i];
        if (muni.m_wCount > nDetailSlots) {
            if (error.IsEmpty())
                error.Format("郵便番号簿の索引が正しくありません。%s の住所の数 %u が上限の %d "
                             "を超えています。",
                             (LPCSTR)muni.m_strName, (UINT)muni.m_wCount, (int)nDetailSlots);
            muni.m_wCount = 0;
        }
    }
    return error;
}

// For look-ups that treat a failed read like a municipality without records; DerivePrefixTable
// needs the difference and calls LoadDetails.
int CPostCodeBook::ReadDetails(int nMunicipality)
{
    int count = LoadDetails(nMunicipality);
    return count < 0 ? 0 : count;
}

// Fills m_details from slot 0 and returns the count: 0 for an index out of range or without an
// open archive, -1 after a read error already shown to the user. Slots from the count on may hold
// older records, so callers must stop there.
int CPostCodeBook::LoadDetails(int nMunicipality)
{
    if (!m_pDataArchive || nMunicipality < 0 || nMunicipality >= m_header.m_wCount)
        return 0;
    const CIndex2& muni = m_header.m_index2[nMunicipality];
    int count = muni.m_wCount < nDetailSlots ? muni.m_wCount : (int)nDetailSlots;
    try {
        // The archive reads ahead; drop that so the seek below sets its real position.
        m_pDataArchive->Flush();
        m_fileData.Seek(muni.m_dwOffset, CFile::begin);
        for (int i = 0; i < count; ++i)
            m_details[i].Serialize(*m_pDataArchive);
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
        return -1;
    }
    return count;
}

// Goes through the records of every municipality that a prefecture's range names. Each is entered
// under prefecture and municipality name joined, the form AddressFromPostCode splits again.
void CPostCodeBook::DerivePrefixTable()
{
    m_prefixTable.Clear();
    CString codes[nDetailSlots];
    for (int p = 0; p < CHeader::nPrefectures; ++p) {
        const CIndex1& pref = m_header.m_index1[p];
        for (int i = pref.m_wFirst; i < pref.m_wFirst + pref.m_wCount; ++i) {
            int count = LoadDetails(i);
            if (count < 0)
                return; // said once; a damaged records file gives only part of the table
            for (int k = 0; k < count; ++k)
                codes[k] = m_details[k].m_strCode;
            m_prefixTable.AddMunicipality(pref.m_strName + m_header.m_index2[i].m_strName, codes,
                                          count);
        }
    }
}

int CPostCodeBook::FindPrefecture(const CString& strText) const
{
    for (int p = 0; p < CHeader::nPrefectures; ++p) {
        if (MatchCut(strText, m_header.m_index1[p].m_strName))
            return p;
    }
    return -1;
}

// strText starts after the prefecture, and only that prefecture's range is searched, so equal
// names elsewhere do not interfere. The first match in index order wins. nPrefecture must be a
// result of FindPrefecture other than -1.
int CPostCodeBook::FindMunicipality(int nPrefecture, const CString& strText) const
{
    const CIndex1& pref = m_header.m_index1[nPrefecture];
    for (int i = pref.m_wFirst; i < pref.m_wFirst + pref.m_wCount; ++i) {
        if (MatchCut(strText, m_header.m_index2[i].m_strName))
            return i;
    }
    return -1;
}

int CPostCodeBook::PrefectureOf(int nMunicipality) const
{
    for (int p = 0; p < CHeader::nPrefectures; ++p) {
        const CIndex1& pref = m_header.m_index1[p];
        if (nMunicipality >= pref.m_wFirst && nMunicipality < pref.m_wFirst + pref.m_wCount)
            return p;
    }
    return -1;
}

// Offers the next level for an address that ends exactly at a level: the prefectures for an empty
// one, the municipalities after a prefecture, the towns after a municipality. In any other case
// the result is empty.
CString CPostCodeBook::GetCandidates(const CString& strAddress)
{
    m_strCandidates.Empty();
    if (strAddress.IsEmpty()) {
        m_strCandidates = kPrefectureList;
        return m_strCandidates;
    }
    int p = FindPrefecture(strAddress);
    if (p < 0)
        return m_strCandidates;
    const CIndex1& pref = m_header.m_index1[p];
    CString rest = strAddress.Mid(pref.m_strName.GetLength());
    if (rest.IsEmpty()) {
        for (int i = pref.m_wFirst; i < pref.m_wFirst + pref.m_wCount; ++i) {
            if (i > pref.m_wFirst)
                m_strCandidates += ",";
            m_strCandidates += m_header.m_index2[i].m_strName;
        }
        return m_strCandidates;
    }
    int m = FindMunicipality(p, rest);
    // FindMunicipality tests only the beginning, so equal lengths make sure that nothing follows
    // the municipality's name.
    if (m < 0 || rest.GetLength() != m_header.m_index2[m].m_strName.GetLength())
        return m_strCandidates;
    int count = ReadDetails(m);
    for (int i = 0; i < count; ++i) {
        const CString& town = m_details[i].m_strTown;
        if (town.IsEmpty())
            continue;
        BOOL seen = FALSE;
        // A town can have several records with different notes; comparing with the earlier slots
        // lists it once.
        for (int k = 0; k < i && !seen; ++k)
            seen = m_details[k].m_strTown == town;
        if (seen)
            continue;
        if (!m_strCandidates.IsEmpty())
            m_strCandidates += ",";
        m_strCandidates += town;
    }
    return m_strCandidates;
}

// Accepts seven digits with or without one hyphen; anything else gives an empty address. The first
// three digits, 123 for 123-4567, choose the municipalities to search, so only their records are
// read, and the first record with the code wins.
CString CPostCodeBook::AddressFromPostCode(const CString& strCode)
{
    m_strAddress.Empty();
    CString code = strCode;
    int hyphen = code.Find('-');
    if (hyphen >= 0)
        code.Delete(hyphen);
    if (code.GetLength() != 7)
        return m_strAddress;
    for (int i = 0; i < 7; ++i) {
        if (code[i] < '0' || code[i] > '9')
            return m_strAddress;
    }
    int prefix = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
    const CString& candidates = m_prefixTable.Get(prefix);
    int start = 0;
    while (start < candidates.GetLength()) {
        int bar = candidates.Find('|', start);
        CString candidate = candidates.Mid(start, (bar < 0 ? candidates.GetLength() : bar) - start);
        start = bar < 0 ? candidates.GetLength() : bar + 1;

        int p = FindPrefecture(candidate);
        if (p < 0)
            continue;
        const CIndex1& pref = m_header.m_index1[p];
        int m = FindMunicipality(p, candidate.Mid(pref.m_strName.GetLength()));
        if (m < 0)
            continue;
        int count = ReadDetails(m);
        for (int k = 0; k < count; ++k) {
            const CDetail& detail = m_details[k];
            if (detail.m_strCode != code)
                continue;
            m_strAddress = pref.m_strName + m_header.m_index2[m].m_strName + detail.m_strTown;
            // Such a note says when the record applies and is no part of a place name, so it is
            // left off.
            if (!detail.m_strNote.IsEmpty() && !EndsWith(detail.m_strNote, "の次に番地がくる場合"))
                m_strAddress += "（" + detail.m_strNote + "）";
            return m_strAddress;
        }
    }
    return m_strAddress;
}

// The conversion empties m_strQuery. On failure m_strFoundAddress may still hold the prefecture,
// or prefecture and municipality, as far as they were recognised; a code is set only with TRUE.
BOOL CPostCodeBook::FindPostCode()
{
    CString q = ToFullWidthAddress(m_strQuery);
    m_strFoundAddress.Empty();
    m_strFoundRest.Empty();
    m_strFoundCode.Empty();

    // The four prefectures tested by name do not end in 県; for the others the character anywhere
    // in the text counts as naming one.
    BOOL named = StartsWith(q, "北海道") || StartsWith(q, "東京都") || StartsWith(q, "京都府") ||
                 StartsWith(q, "大阪府") || q.Find("県") >= 0;
    if (!named) {
        // No prefecture: a municipality name that only one prefecture has gives it.
        int found = -1, hits = 0;
        for (int i = 0; i < m_header.m_wCount; ++i) {
            if (MatchCut(q, m_header.m_index2[i].m_strName)) {
                found = i;
                ++hits;
            }
        }
        // Second try for a town written without its district: 郡 takes two bytes, so gun + 2 is
        // where 瑞穂町 begins in 西多摩郡瑞穂町.
        if (hits == 0) {
            for (int i = 0; i < m_header.m_wCount; ++i) {
                const CString& name = m_header.m_index2[i].m_strName;
                int gun = name.Find("郡");
                if (gun < 0)
                    continue;
                if (MatchCut(q, name.Mid(gun + 2))) {
                    found = i;
                    ++hits;
                }
            }
        }
        if (hits != 1)
            return FALSE;
        int p = PrefectureOf(found);
        if (p < 0)
            return FALSE;
        const CString& w = m_header.m_index2[found].m_strName;
        // Splits the name after 郡 or 市 so that a query without the district is completed: 瑞穂町１ is
        // put together again from 東京都, 西多摩郡, 瑞穂町 and １. When nothing follows the split, the whole
        // name is looked up.
        int cut = w.Find("郡");
        if (cut < 0)
            cut = w.Find("市");
        CString head = cut < 0 ? w : w.Left(cut + 2);
        CString tail = cut < 0 ? CString() : w.Mid(cut + 2);
        const CString& look = tail.IsEmpty() ? w : tail;
        int at = q.Find(look);
        CString r = at < 0 ? CString() : q.Mid(at + look.GetLength());
        q = m_header.m_index1[p].m_strName + head + tail + r;
    }

    int p = FindPrefecture(q);
    if (p < 0)
        return FALSE;
    const CIndex1& pref = m_header.m_index1[p];
    m_strFoundAddress = pref.m_strName;
    q = q.Mid(pref.m_strName.GetLength());
    int m = FindMunicipality(p, q);
    if (m < 0)
        return FALSE;
    const CString& muni = m_header.m_index2[m].m_strName;
    m_strFoundAddress += muni;
    q = q.Mid(muni.GetLength());
    if (StartsWith(q, "字"))
        q = q.Mid(2);

    int count = ReadDetails(m);
    m_strFallbackCode.Empty();
    m_bBuilding = FALSE;
    for (int i = 0; i < count; ++i) {
        // The first record that decides ends the loop. The rest handed back is everything after
        // the municipality, the town's name included.
        if (MatchDetail(i, q)) {
            m_strFoundRest = q;
            m_strFoundCode = FormatPostCode(m_details[i].m_strCode);
            return TRUE;
        }
    }
    // No record decided, so a loose fit gives the code; a later one has replaced an earlier one.
    if (m_strFallbackCode.IsEmpty())
        return FALSE;
    m_strFoundRest = q;
    m_strFoundCode = m_strFallbackCode;
    return TRUE;
}

// Whether the record in the slot decides the search for the rest q; records that only
// fit loosely leave their code as the fallback.
BOOL CPostCodeBook::MatchDetail(int nSlot, CString& q)
{
    const CDetail& d = m_details[nSlot];
    const CString& town = d.m_strTown;
    const CString& note = d.m_strNote;
    CString code = FormatPostCode(d.m_strCode);
    // A ～ in the town makes the town itself a number pattern. For 地割 records the town or the note
    // may settle the match; for others both must, and an empty note matches nothing.
    if (town.Find("～") >= 0) {
        BOOL matched = MatchTownPattern(town, q, d.m_strCode);
        if (town.Find("地割") >= 0)
            return matched || MatchTownPattern(note, q, d.m_strCode);
        return matched && MatchTownPattern(note, q, d.m_strCode);
    }
    if (town.IsEmpty()) {
        m_strFallbackCode = code;
        return FALSE;
    }
    // Counted in bytes of the address, a leading 大字 included, so that Mid below starts right
    // behind the town.
    int taken = MatchNamePrefixLength(q, town);
    if (!taken) {
        if (MatchNamePrefix(q, note))
            m_strFallbackCode = code;
        return FALSE;
    }
    // The record for unknown floors of a building: a building word in the address sets
    // m_bBuilding, so that a later record for the town without its buildings does not replace this
    // code.
    if (note == "地階・階層不明") {
        for (LPCSTR word : kBuildingWords) {
            if (q.Find(word) >= 0) {
                m_bBuilding = TRUE;
                break;
            }
        }
        m_strFallbackCode = code;
    }
    // A town without a note covers all its house numbers, so this record decides.
    if (note.IsEmpty())
        return TRUE;
    // その他 stands for what the town's other records leave over; returning FALSE lets one of them
    // still decide.
    if (note == "その他") {
        m_strFallbackCode = code;
        return FALSE;
    }
    if (note == "次のビルを除く") {
        if (!m_bBuilding)
            m_strFallbackCode = code;
        return FALSE;
    }
    return MatchTownPattern(note, q.Mid(taken), d.m_strCode);
}

// --- Town-area pattern matcher ------------------------------------------------------------

BOOL CPostCodeBook::NextChar()
{
    // m_strChar is the look-ahead, already removed from m_strPattern. An empty m_strChar marks the
    // end, which NextToken tests.
    if (m_strPattern.IsEmpty()) {
        m_strChar.Empty();
        return FALSE;
    }
    m_strChar = FirstChar(m_strPattern);
    m_strPattern = m_strPattern.Mid(m_strChar.GetLength());
    return TRUE;
}

void CPostCodeBook::PushBackChar(const CString& strChar)
{
    m_strPattern = m_strChar + m_strPattern;
    m_strChar = strChar;
}

// Takes the next word, number or sign off the pattern into m_strToken. m_strChar has to hold the
// first unread character, so NextChar must have run once before. １～３丁目 gives １, ～, ３ and 丁目; at
// the end the result is FALSE with an empty token. The order of the tests matters, as some longer
// words begin with a character that is also a token alone.
BOOL CPostCodeBook::NextToken()
{
    m_strToken.Empty();
    auto skip = [this](int nChars) {
        for (int i = 0; i < nChars; ++i)
            NextChar();
    };
    for (;;) {
        if (m_strChar.IsEmpty())
            return FALSE;
        CString rest = m_strChar + m_strPattern;
        // Three steps move the look-ahead just past the phrase. Tested before the single signs, or
        // の would come out as a token.
        if (StartsWith(rest, "の一部") || StartsWith(rest, "を含む")) {
            skip(3);
            continue;
        }
        if (m_strChar == "第") {
            skip(1);
            continue;
        }
        break;
    }
    CString rest = m_strChar + m_strPattern;
    if (StartsWith(rest, "「その他」")) {
        m_strToken = "その他";
        skip(5);
        return TRUE;
    }
    if (IsAnyOf(m_strChar, {"、", "～", "－", "の", "区", "号", "階", "部", "・", "「", "」"})) {
        m_strToken = m_strChar;
        NextChar();
        return TRUE;
    }
    if (StartsWith(rest, "及び")) {
        m_strToken = "、";
        skip(2);
        return TRUE;
    }
    if (m_strChar == "線") {
        m_strToken = "線";
        NextChar();
        if (m_strChar == "南") {
            m_strToken = "線南";
            NextChar();
        }
        return TRUE;
    }
    if (m_strChar == "番") {
        m_strToken = "番";
        NextChar();
        if (m_strChar == "地") {
            m_strToken = "番地";
            NextChar();
            // The の after 番地 is swallowed: ５番地の２ gives ５, 番地 and ２.
            if (m_strChar == "の")
                NextChar();
        }
        return TRUE;
    }
    for (LPCSTR word : {"地割", "以上", "以下", "以外", "を除く", "その他", "丁目"}) {
        if (StartsWith(rest, word)) {
            m_strToken = word;
            skip(static_cast<int>(strlen(word)) / 2);
            return TRUE;
        }
    }
    if (IsNumberStart(rest)) {
        while (!m_strChar.IsEmpty() && IsNumeral(m_strChar)) {
            m_strToken += m_strChar;
            NextChar();
        }
        return TRUE;
    }
    // Anything else is a name and runs to the next 、, which is dropped, so digits inside it stay
    // part of the word.
    while (!m_strChar.IsEmpty() && m_strChar != "、") {
        m_strToken += m_strChar;
        NextChar();
    }
    if (m_strChar == "、")
        NextChar();
    return TRUE;
}

BOOL CPostCodeBook::IsNumberToken() const { return IsNumberStart(m_strToken); }

// A token that is no number reads as 0, the value of a level not given, so a missing number leaves
// its level open.
int CPostCodeBook::TokenNumber() const { return KanjiNumber(m_strToken); }

void CPostCodeBook::AddNumber(int n1, int n2, int n3) { m_arrNumbers.Add(CNumAddress(n1, n2, n3)); }

// Reads one group of numbers, starting at the current token, into m_arrNumbers and sets
// m_nRangeKind, whose values CompareGroup interprets. The next call goes on from the token left
// current. If no number starts here, m_nRangeKind is not touched; MatchTownPattern presets it to
// -1 to notice that.
CString CPostCodeBook::ParseNumberList()
{
    auto next = [this] { NextToken(); };
    auto save = [this] { return TokenState{m_strChar, m_strPattern, m_strToken}; };
    auto restore = [this](const TokenState& s) {
        m_strChar = s.chr;
        m_strPattern = s.pattern;
        m_strToken = s.token;
    };
    auto consume = [this, &next](BOOL (*test)(const CString&)) {
        if (test(m_strToken))
            next();
    };
    auto is = [this](LPCSTR t) { return m_strToken == t; };

    m_arrNumbers.RemoveAll();
    if (is("、"))
        next();
    if (!IsNumberToken())
        return m_strToken;
    int n = TokenNumber();
    next();

    if (is("、")) { // A: a list
        m_nRangeKind = 0;
        // The unit comes only after the last number, so the numbers wait in the first level and
        // are moved once it is known: １、３、５番地 first gives (1,0,0), (3,0,0), (5,0,0) and then
        // (0,1,0), (0,3,0), (0,5,0).
        AddNumber(n, 0, 0);
        int b = 0;
        while (is("、")) {
            next();
            int a = TokenNumber();
            next();
            if (IsSep(m_strToken)) {
                next();
                b = TokenNumber();
                next();
            }
            AddNumber(a, b, 0);
        }
        BOOL c1 = IsC1(m_strToken), c2 = IsC2(m_strToken), c3 = IsC3(m_strToken);
        for (INT_PTR i = 0; i < m_arrNumbers.GetSize(); ++i) {
            CNumAddress& e = m_arrNumbers.ElementAt(i);
            if (c2)
                e = CNumAddress(0, e.m_n1, e.m_n2);
            else if (c3)
                e = CNumAddress(0, e.m_n2, e.m_n1);
            else if (!c1)
                e = CNumAddress(0, e.m_n1, e.m_n3);
        }
        if (c1 || c2 || c3)
            next();
        if (is("を除く")) {
            m_nRangeKind = 4;
            next();
        }
    } else if (is("～")) { // B: a range
        // A range keeps its lower end in entry 0 and its upper end in entry 1: ５～９番地 gives (0,5,0)
        // and (0,9,0).
        m_nRangeKind = 3;
        next();
        int m = TokenNumber();
        next();
        if (IsSep(m_strToken)) {
            AddNumber(0, n, 0);
            next();
            AddNumber(0, m, TokenNumber());
        } else if (IsC1(m_strToken)) {
            AddNumber(n, 0, 0);
            next();
            // The upper chōme may carry a banchi: １～３丁目５番地 ends at (3,5,0), and １～３丁目 alone at
            // (3,0,0), which takes in the whole of chōme 3.
            if (!IsNumberToken()) {
                AddNumber(m, 0, 0);
            } else {
                TokenState mark = save();
                int b = TokenNumber();
                next();
                if (IsC2(m_strToken)) {
                    next();
                    AddNumber(m, b, 0);
                } else if (is("～")) {
                    // １～３丁目５～８番地 gives (1,0,0), (3,5,0) and (3,8,0): chōme 1 and 2 whole, then
                    // banchi 5 to 8 of chōme 3.
                    AddNumber(m, b, 0);
                    next();
                    int b2 = TokenNumber();
                    next();
                    consume(IsC2);
                    AddNumber(m, b2, 0);
                    m_nRangeKind = 6;
                } else if (is("丁目")) {
                    // The number already read is itself a chōme and belongs to the next group, so
                    // the state goes back to it.
                    AddNumber(m, 0, 0);
                    restore(mark);
                } else {
                    AddNumber(m, b, 0);
                }
            }
        } else if (IsC2(m_strToken)) {
            AddNumber(0, n, 0);
            AddNumber(0, m, 0);
            next();
        } else if (IsC3(m_strToken)) {
            AddNumber(0, 0, n);
            AddNumber(0, 0, m);
            next();
        } else {
            AddNumber(0, n, 0);
            AddNumber(0, m, 0);
        }
    } else if (IsC1(m_strToken)) { // C: chōme first
        next();
        if (is("～")) {
            AddNumber(n, 0, 0);
            next();
            m_nRangeKind = 3;
            AddNumber(TokenNumber(), 0, 0);
            next();
            consume(IsC1);
        } else if (is("、")) {
            // Only this chōme forms the group; the numbers after the comma are read by the next
            // call.
            AddNumber(n, 0, 0);
            m_nRangeKind = 0;
            next();
        } else if (is("「")) {
            next();
            int a = TokenNumber();
            next();
            if (is("～")) { // banchi ranges across chōme
                // A fixed layout, walked by counted steps: １丁目「５～９」～３丁目「１～４」 gives (1,5,9) and
                // (3,1,4). Here the second and third levels hold the first and last banchi, not
                // banchi and gō.
                next();
                int c = TokenNumber();
                AddNumber(n, a, c);
                next(), next(), next();
                int m = TokenNumber();
                next(), next(), next();
                int b = TokenNumber();
                next(), next();
                int c2 = TokenNumber();
                next(), next();
                AddNumber(m, b, c2);
                m_nRangeKind = 8;
            } else { // two house numbers named
                // Also a fixed layout: １丁目「５番地２号」、３丁目「７番地４号」 gives (1,5,2) and (3,7,4), the two
                // house numbers that kind 7 excludes.
                if (IsC2(m_strToken) || IsSep(m_strToken))
                    next();
                int c = TokenNumber();
                next(), next();
                AddNumber(n, a, c);
                next(), next();
                int m = TokenNumber();
                next();
                if (IsAnyOf(m_strToken, {"丁目", "線", "地割"}))
                    next();
                next();
                int b = TokenNumber();
                next();
                if (IsC2(m_strToken) || IsSep(m_strToken))
                    next();
                int c2 = TokenNumber();
                next(), next();
                AddNumber(m, b, c2);
                m_nRangeKind = 7;
                next();
            }
        } else {
            // With nothing after the chōme this is 0, so ２丁目 becomes (2,0,0) and covers every
            // house number in it.
            int b = TokenNumber();
            AddNumber(n, b, 0);
            m_nRangeKind = 0;
            next();
            if (is("・")) {
                next();
                AddNumber(n, TokenNumber(), 0);
                next();
                consume(IsC2);
            } else if (is("～")) {
                next();
                int b2 = TokenNumber();
                next();
                int c = 0;
                if (IsC2(m_strToken) || IsSep(m_strToken)) {
                    next();
                    if (IsNumberToken()) {
                        c = TokenNumber();
                        next();
                        if (is("号"))
                            next();
                    }
                }
                AddNumber(n, b2, c);
                m_nRangeKind = 3;
            } else if (is("、")) {
                // The chōme holds for each number of the list: １丁目５、７、９番地 gives (1,5,0), (1,7,0)
                // and (1,9,0). A number with its own gō ends the list.
                do {
                    next();
                    int x = TokenNumber();
                    next();
                    if (IsC2(m_strToken) || IsSep(m_strToken)) {
                        next();
                        if (IsNumberToken()) {
                            int c = TokenNumber();
                            next();
                            if (is("号"))
                                next();
                            AddNumber(n, x, c);
                            break;
                        }
                    }
                    AddNumber(n, x, 0);
                } while (is("、"));
                if (is("を除く") || is("以外")) {
                    m_nRangeKind = 4;
                    next();
                }
            } else if (IsC2(m_strToken) || IsSep(m_strToken)) {
                next();
                int c = 0;
                if (IsNumberToken()) {
                    c = TokenNumber();
                    next();
                    if (is("号"))
                        next();
                    AddNumber(n, b, c);
                }
                if (is("、")) {
                    next();
                    int x = TokenNumber();
                    next();
                    if (IsC1(m_strToken) || IsSep(m_strToken)) {
                        next();
                        AddNumber(x, TokenNumber(), c);
                        next();
                        consume(IsC2);
                    } else {
                        consume(IsC2);
                        AddNumber(n, x, 0);
                    }
                }
                if (is("以上")) {
                    m_nRangeKind = 1;
                    next();
                } else if (is("以下")) {
                    m_nRangeKind = 2;
                    next();
                }
            }
        }
    } else if (IsSep(m_strToken)) { // D: joined numbers
        next();
        int k = TokenNumber();
        m_nRangeKind = 0;
        next();
        if (is("・")) {
            AddNumber(0, n, k);
            while (is("・")) {
                next();
                AddNumber(0, n, TokenNumber());
                next();
            }
            consume(IsC2);
        } else if (is("～")) {
            m_nRangeKind = 3;
            AddNumber(0, n, k);
            next();
            int k2 = TokenNumber();
            // A larger number after ～ may be a new banchi, but only a further joining sign makes
            // it one: ５の２～７ ends at (0,5,7), ５の２～８の３ at (0,8,3).
            if (k2 > k) {
                next();
                if (IsSep(m_strToken)) {
                    next();
                    AddNumber(0, k2, TokenNumber());
                    next();
                } else {
                    AddNumber(0, n, k2);
                }
            } else {
                AddNumber(0, n, k2);
                next();
            }
            consume(IsC2);
        } else if (is("、")) {
            TokenState mark = save();
            AddNumber(0, n, k);
            do {
                next();
                int x = TokenNumber();
                CNumAddress entry(0, x, 0);
                next();
                if (IsSep(m_strToken)) {
                    next();
                    entry.m_n3 = TokenNumber();
                    next();
                }
                if (is("～")) {
                    // A number with ～ behind it opens a range of its own: in ５の２、７～９ the state
                    // returns to the comma, and the next call reads ７～９ as a group.
                    restore(mark);
                    break;
                }
                m_arrNumbers.Add(entry);
            } while (is("、"));
            consume(IsC2);
            if (is("を除く") || is("以外")) {
                m_nRangeKind = 4;
                next();
            }
        } else if (IsSep(m_strToken)) {
            next();
            AddNumber(n, k, TokenNumber());
            next();
        } else {
            AddNumber(0, n, k);
            next();
        }
    } else if (IsC2(m_strToken)) { // E: banchi
        // ５番地３号 gives (0,5,3); a word such as 以上 behind it turns the entry into a bound or an
        // exclusion.
        next();
        CNumAddress entry(0, n, 0);
        if (IsNumberToken()) {
            entry.m_n3 = TokenNumber();
            next();
            if (is("号"))
                next();
        }
        int kind = 0;
        if (is("以上")) {
            kind = 1;
            next();
        } else if (is("以下")) {
            kind = 2;
            next();
        } else if (is("を除く") || is("以外")) {
            // "２番地を除く" excludes that banchi, as the other lists' exclusions do.
            kind = 4;
            next();
        }
        m_arrNumbers.Add(entry);
        m_nRangeKind = kind;
    } else if (IsC3(m_strToken)) { // F
        next();
        AddNumber(0, 0, n);
        m_nRangeKind = 0;
    } else if (is("を除く")) { // G
        next();
        AddNumber(0, n, 0);
        m_nRangeKind = 4;
    } else { // H
        AddNumber(0, n, 0);
        m_nRangeKind = 0;
    }
    return m_strToken;
}

// Reads up to three numbers of the address into m_numWork, in the same levels as the entries; a
// level not found stays 0. Text before the first numeral is skipped, and without a numeral all
// three levels are 0.
void CPostCodeBook::ParseAddressNumbers(const CString& strRest)
{
    m_numWork = CNumAddress();
    LPCSTR p = strRest;
    auto readRun = [&p] {
        LPCSTR start = p;
        while (*p && IsNumeral(p))
            p += CharBytes(p);
        // The run is cut out first, because KanjiNumber looks for 十, 百 and 千 in the whole text it
        // gets: uncut, 二三番十号 would read as 3 instead of 23.
        return KanjiNumber(CString(start, static_cast<int>(p - start)));
    };
    auto skipIf = [&p](LPCSTR word) {
        if (!StartsWith(p, word))
            return FALSE;
        p += strlen(word);
        return TRUE;
    };
    auto startsAny = [&p](std::initializer_list<LPCSTR> words) {
        for (LPCSTR w : words) {
            if (StartsWith(p, w))
                return TRUE;
        }
        return FALSE;
    };

    while (*p && !IsNumeral(p))
        p += CharBytes(p);
    if (!*p)
        return;
    int x1 = readRun();
    if (skipIf("丁目") || skipIf("線南") || skipIf("地割") || skipIf("線")) {
        m_numWork.m_n1 = x1;
    } else if (skipIf("番地") || skipIf("番")) {
        m_numWork.m_n2 = x1;
    } else if (startsAny({"区", "号", "階", "部", "Ｆ"})) {
        m_numWork.m_n3 = x1;
        return;
    } else {
        m_numWork.m_n2 = x1;
        if (!skipIf("－") && !skipIf("の"))
            return;
    }
    if (!IsNumeral(p))
        return;
    int x2 = readRun();
    if (startsAny({"区", "号", "階", "部"})) {
        m_numWork.m_n3 = x2;
        return;
    }
    if (m_numWork.m_n2 == 0)
        m_numWork.m_n2 = x2;
    else
        m_numWork.m_n3 = x2;
    skipIf("番地") || skipIf("番") || skipIf("－") || skipIf("の");
    if (!IsNumeral(p))
        return;
    int x3 = readRun();
    // A third number shows that the first was the chōme: ２－５－３ stands as (0,2,5) until here and
    // moves to (2,5,3), while ５－３ stays (0,5,3).
    if (m_numWork.m_n3 != 0 && m_numWork.m_n1 == 0) {
        m_numWork.m_n1 = m_numWork.m_n2;
        m_numWork.m_n2 = m_numWork.m_n3;
    }
    m_numWork.m_n3 = x3;
}

BOOL CPostCodeBook::CompareGroup() const
{
    // Kind 0 wants one entry to match, kind 4 none. Kinds 1 and 2 take entry 0 as the lower or
    // upper bound, and kind 3 lies between entries 0 and 1. Kinds 6, 7 and 8 are the special
    // layouts of ParseNumberList. Levels an entry leaves at 0 are open in an exact match, so
    // (0,5,0) accepts 2-5-3. Too few entries for a bound or layout, and any other kind, give
    // FALSE.
    const CNumAddress& w = m_numWork;
    INT_PTR n = m_arrNumbers.GetSize();
    auto e = [this](int i) -> const CNumAddress& { return m_arrNumbers[i]; };
    switch (m_nRangeKind) {
    case 0:
        for (INT_PTR i = 0; i < n; ++i) {
            if (m_arrNumbers[i].Matches(w))
                return TRUE;
        }
        return FALSE;
    case 1:
        return n >= 1 && e(0).AddressAtLeast(w);
    case 2:
        return n >= 1 && e(0).AddressAtMost(w);
    case 3:
        return n >= 2 && e(0).AddressAtLeast(w) && e(1).AddressAtMost(w);
    case 4:
        for (INT_PTR i = 0; i < n; ++i) {
            if (m_arrNumbers[i].Matches(w))
                return FALSE;
        }
        return TRUE;
    case 6: {
        if (n < 3)
            return FALSE;
        BOOL below = e(1).m_n1 == 1 ? w.m_n3 <= 0 : w.m_n1 <= e(1).m_n1 - 1;
        return (e(0).AddressAtLeast(w) && below) ||
               (e(1).AddressAtLeast(w) && e(2).AddressAtMost(w));
    }
    case 7: {
        if (n < 2)
            return FALSE;
        auto differs = [&w](const CNumAddress& x) {
            return (x.m_n2 != 0 && w.m_n2 != x.m_n2) || (x.m_n3 != 0 && w.m_n3 != x.m_n3);
        };
        // A chōme that neither entry names is outside the exclusion.
        if (w.m_n1 != e(0).m_n1 && w.m_n1 != e(1).m_n1)
            return TRUE;
        if (w.m_n1 == e(0).m_n1)
            return differs(e(0));
        return differs(e(1));
    }
    case 8:
        if (n < 2)
            return FALSE;
        // With (1,5,9) and (3,1,4) this accepts chōme 1 from banchi 5 to 9, all of chōme 2, and
        // chōme 3 from banchi 1 to 4.
        return (w.m_n1 == e(0).m_n1 && e(0).m_n2 <= w.m_n2 && w.m_n2 <= e(0).m_n3) ||
               (e(0).m_n1 < w.m_n1 && w.m_n1 < e(1).m_n1) ||
               (w.m_n1 == e(1).m_n1 && e(1).m_n2 <= w.m_n2 && w.m_n2 <= e(1).m_n3);
    default:
        return FALSE;
    }
}

// Decides whether the rest of an address fits a town or note pattern. Words are compared with the
// start of the rest, number groups with its house number, and one fit is enough. If the words run
// out without a fit, the literal text in front of the numbers is taken off both and the remainder
// tried again. An empty pattern gives FALSE.
BOOL CPostCodeBook::MatchTownPattern(const CString& strPattern, const CString& strRest,
                                     const CString& strCode)
{
    CString pattern = strPattern;
    CString rest = strRest; // the working copy a literal prefix is taken from
    m_strPattern = pattern;
    for (;;) {
        NextChar();
        NextToken();
        BOOL parsed = FALSE;
        for (;;) {
            m_nRangeKind = -1;
            ParseNumberList();
            if (m_nRangeKind != -1) {
                parsed = TRUE;
                break;
            }
            if (m_strToken.IsEmpty())
                return FALSE;
            // Nothing is left of the address to judge, so the code is kept in case no record
            // decides.
            if (strRest.IsEmpty())
                m_strFallbackCode = FormatPostCode(strCode);
            // Walk the words; a number start begins the next group.
            while (!m_strToken.IsEmpty() && !IsNumberToken()) {
                int taken = MatchNamePrefixLength(rest, m_strToken);
                if (!taken) {
                    NextToken();
                    continue;
                }
                NextToken();
                if (m_strToken != "「")
                    return TRUE;
                CString sub;
                while (NextToken() && m_strToken != "」")
                    sub += m_strToken;
                // The nested call runs on the same tokeniser members, so the place reached at 」 is
                // kept and put back.
                TokenState mark{m_strChar, m_strPattern, m_strToken};
                BOOL matched = MatchTownPattern(sub, rest.Mid(taken), strCode);
                m_strChar = mark.chr;
                m_strPattern = mark.pattern;
                m_strToken = mark.token;
                if (matched)
                    return TRUE;
                NextToken();
            }
            if (m_strToken.IsEmpty())
                break;
        }
        if (parsed) {
            // Each group of numbers in turn against the address's house number.
            for (;;) {
                ParseAddressNumbers(rest);
                if (CompareGroup())
                    return TRUE;
                // The next group may still fit: in １丁目、３丁目 the second call yields (3,0,0).
                m_nRangeKind = -1;
                ParseNumberList();
                if (m_nRangeKind == -1)
                    return FALSE;
            }
        }
        // The tokens ran out: a literal word before the numbers must begin the address.
        LPCSTR p = pattern;
        // 本町１～５番地 came out as one word token. Here it is split into 本町 and １～５番地; an address rest
        // 本町３番地 becomes ３番地, and the next round finds banchi 3 between 1 and 5.
        while (*p && !IsNumberStart(p) && !StartsWith(p, "その他"))
            p += CharBytes(p);
        CString lead(static_cast<LPCSTR>(pattern), static_cast<int>(p - pattern));
        CString tail(p);
        if (tail.IsEmpty() || !StartsWith(rest, lead))
            return FALSE;
        // その他 behind the literal accepts whatever follows it in the address.
        if (StartsWith(tail, "その他"))
            return TRUE;
        if (lead.IsEmpty()) // nothing to take off: the same pattern would come round again
            return FALSE;
        rest = rest.Mid(lead.GetLength());
        pattern = tail;
        m_strPattern = pattern;
    }
}
