/*
 * Turns the text of a postal-code list into an index, a stream of address records and a table of
 * three-digit prefixes. AddCsv checks the lines and gathers them in m_rows, and LoadCsv feeds it
 * the bytes of a file. BuildImages walks those rows once in city-code order, so offsets, counts
 * and prefix candidates come from the same pass. WriteFiles puts the three images on disk under
 * temporary names and then renames them. Rows have to be added before either of the last two is
 * called, and a failed check leaves its text in m_strError.
 */
#include "search/PostCodeBuilder.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/io/Archive.h"
#include "platform/io/FileSystem.h"
#include "platform/io/MemFile.h"
#include "platform/io/UserPath.h"
#include "search/Detail.h"
#include "search/Header.h"
#include "search/PostCodeBook.h"

namespace {

// One line of the list split into its fields; quotes removed ("" inside a quoted field is
// a quote). FALSE when a quote is left open.
BOOL SplitCsvLine(const std::string& line, std::vector<CString>& fields)
{
    fields.clear();
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            // A double-byte character is copied as a pair, so its second byte is never tested as a
            // quote or a comma.
            if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < line.size()) {
                field += c;
                field += line[++i];
            } else if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                // The pair "" stands for one quote and the field stays open: "a""b",c gives the
                // two fields a"b and c.
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(CString(field));
            field.clear();
        } else {
            field += c;
            if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < line.size())
                field += line[++i];
        }
    }
    // The last field has no comma after it and is added here, so a line ending in a comma yields a
    // final empty field.
    fields.push_back(CString(field));
    return !quoted;
}

// The length is in bytes and only ASCII digits pass, so full-width digits are refused and atoi can
// take the text afterwards.
BOOL AllDigits(const CString& s, int nLength)
{
    if (s.GetLength() != nLength)
        return FALSE;
    for (int i = 0; i < nLength; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return FALSE;
    }
    return TRUE;
}

// Full-width parentheses counted by character, so a trail byte never counts.
int CountChar(const CString& s, LPCSTR ch)
{
    int n = 0;
    // The step of 2 skips the whole match, because the characters searched for take two bytes each
    // in CP932.
    for (int at = s.Find(ch); at >= 0; at = s.Find(ch, at + 2))
        ++n;
    return n;
}

// Equal bytes at the end are not enough: the match must also start on a character boundary, or the
// second byte of one character could pass for the start of the tail.
BOOL EndsWithText(const CString& s, LPCSTR tail)
{
    int n = static_cast<int>(strlen(tail));
    return s.GetLength() >= n && s.Right(n) == tail &&
           CharStartOf(s, s.GetLength() - n) == s.GetLength() - n;
}

std::string TakeBytes(CMemFile& file)
{
    // The length is read before Detach, which leaves the memory file empty. Detach also hands over
    // the buffer, so it is freed here once copied.
    ULONGLONG length = file.GetLength();
    BYTE* data = file.Detach();
    std::string bytes(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    free(data);
    return bytes;
}

} // namespace

// A line number of 0 leaves out the line prefix, for errors that belong to no single line. The
// constant FALSE lets callers report and leave in one statement.
BOOL CPostCodeBuilder::Fail(int nLine, LPCSTR lpszText)
{
    if (nLine > 0)
        m_strError.Format("%d 行目: %s", nLine, lpszText);
    else
        m_strError = lpszText;
    return FALSE;
}

int CPostCodeBuilder::GetMunicipalityCount() const
{
    std::vector<int> cities;
    for (const Row& row : m_rows)
        cities.push_back(row.nCity);
    std::sort(cities.begin(), cities.end());
    // std::unique only drops neighbouring duplicates, hence the sort before it.
    return static_cast<int>(std::unique(cities.begin(), cities.end()) - cities.begin());
}

BOOL CPostCodeBuilder::LoadCsv(LPCSTR lpszPath)
{
    CFile file;
    CFileException error;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite, &error))
        return Fail(0, UserPath(lpszPath) + "\n" + error.GetMessage());
    try {
        ULONGLONG length = file.GetLength();
        // The limit keeps the later cast to UINT from cutting the length short.
        if (length > 0x7FFFFFFF)
            return Fail(0, "郵便番号の一覧が大きすぎます。");
        std::string bytes(static_cast<size_t>(length), '\0');
        UINT got = bytes.empty() ? 0 : file.Read(&bytes[0], static_cast<UINT>(length));
        // Read may deliver fewer bytes than asked for; without the cut, the zero filling would be
        // parsed as part of the list.
        bytes.resize(got);
        file.Close();
        return AddCsv(bytes);
    } catch (CException* e) {
        CString text = e->GetMessage();
        e->Delete();
        file.Abort();
        return Fail(0, UserPath(lpszPath) + "\n" + text);
    }
}

// Appends to the rows already held, and m_nLines runs on from an earlier call. When a line is
// refused, the rows taken before it stay in m_rows.
BOOL CPostCodeBuilder::AddCsv(const std::string& bytes)
{
    std::vector<CString> fields;
    Row* open = nullptr; // a row whose parenthesis has not closed yet
    int openLine = 0;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        // A last line without a newline ends at the end of the data; pos then passes the size and
        // the loop stops.
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank lines are skipped, so the numbers in messages match the lines of
        // the input.
        ++m_nLines;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (!SplitCsvLine(line, fields))
            return Fail(m_nLines, "引用符 \" が閉じていません。");
        if (fields.size() != 15)
            return Fail(m_nLines, "項目の数が 15 ではありません。");
        const CString& city = fields[0];
        const CString& code = fields[2];
        if (!AllDigits(city, 5))
            return Fail(m_nLines, "全国地方公共団体コードが 5 桁の数字ではありません。");
        if (!AllDigits(code, 7))
            return Fail(m_nLines, "郵便番号が 7 桁の数字ではありません。");
        int nCity = atoi(city);
        // The first two of the five digits are the prefecture: "13101" becomes 13101, and 13101 /
        // 1000 is 13.
        int pref = nCity / 1000;
        if (pref < 1 || pref > 47)
            return Fail(m_nLines, "都道府県のコードが 01 から 47 の範囲にありません。");
        if (fields[6].IsEmpty() || fields[7].IsEmpty())
            return Fail(m_nLines, "都道府県名か市区町村名が空です。");
        // The prefix table joins candidates with "|" and refuses lists holding a comma, so neither
        // character may get into a name.
        for (int i : {6, 7, 8}) {
            if (fields[i].Find(",") >= 0 || fields[i].Find("|") >= 0)
                return Fail(m_nLines, "名前に使えない文字（, または |）があります。");
        }

        // While a parenthesis is open, the line must carry the same postal and city codes, and
        // only its town text is used. The error names the line where the row began.
        if (open) {
            if (open->strCode != code || open->nCity != nCity)
                return Fail(openLine, "町域名の括弧が閉じないまま次の郵便番号になっています。");
            open->strTown += fields[8];
        } else {
            m_rows.push_back(
                Row{nCity, m_nLines, fields[6], fields[7], fields[8], CString(), code});
            // The pointer into m_rows stays valid because nothing is pushed while it is set;
            // another push could move the rows.
            open = &m_rows.back();
            openLine = m_nLines;
        }
        // "泉（１、" has one opening and no closing parenthesis, so the row stays open. After "２）" is
        // appended the counts are equal, and the split below gives town "泉" and note "１、２".
        if (CountChar(open->strTown, "（") > CountChar(open->strTown, "）"))
            continue;

        // The whole town text is known: split off the note.
        CString& town = open->strTown;
        if (town == "以下に掲載がない場合") {
            town.Empty();
        } else if (EndsWithText(town, "の次に番地がくる場合")) {
            // Here the whole phrase is kept as the note, and the town is left empty.
            open->strNote = town;
            town.Empty();
        } else {
            int paren = town.Find("（");
            if (paren >= 0) {
                // The split is at the first opening parenthesis, whose two bytes are skipped. A
                // closing one is removed only at the very end, so text after it stays in the note.
                CString inner = town.Mid(paren + 2);
                if (EndsWithText(inner, "）"))
                    inner = inner.Left(inner.GetLength() - 2);
                open->strNote = inner;
                town = town.Left(paren);
            }
        }
        open = nullptr;
    }
    if (open)
        return Fail(openLine, "町域名の括弧が閉じないまま一覧が終わっています。");
    return TRUE;
}

// Leaves m_rows unchanged. The strings index and records are assigned only after the limit and
// name checks have passed, but prefixes is cleared and filled along the way and may be partly
// filled on FALSE.
BOOL CPostCodeBuilder::BuildImages(std::string& index, std::string& records,
                                   CPostPrefixTable& prefixes)
{
    std::vector<const Row*> order;
    for (const Row& row : m_rows)
        order.push_back(&row);
    // The stable sort keeps rows of the same city code in list order. Grouping by code also makes
    // each prefecture and municipality one unbroken run, which the loops below rely on.
    std::stable_sort(order.begin(), order.end(),
                     [](const Row* a, const Row* b) { return a->nCity < b->nCity; });

    CHeader* header = new CHeader; // large: kept off the stack
    std::unique_ptr<CHeader> owner(header);
    prefixes.Clear();
    CMemFile recordFile(64 * 1024);
    CArchive ar(&recordFile, CArchive::store, 4096);
    std::vector<CString> codes;
    int nMuni = 0;
    size_t i = 0;
    ULONGLONG offset = 0;
    // Both i and nMuni run on across prefectures. One without rows gets a count of 0, and its
    // m_wFirst is the position where the next municipality will go.
    for (int p = 1; p <= CHeader::nPrefectures; ++p) {
        CIndex1& pref = header->m_index1[p - 1];
        pref.m_wFirst = static_cast<WORD>(std::min(nMuni, 0xFFFF));
        for (; i < order.size() && order[i]->nCity / 1000 == p; ++nMuni) {
            const Row& first = *order[i];
            if (nMuni >= CHeader::nMunicipalities)
                return Fail(0, "市区町村の数が索引の上限 3400 を超えています。");
            if (!pref.m_strName.IsEmpty() && pref.m_strName != first.strPref)
                return Fail(first.nLine, "同じ都道府県のコードに別の都道府県名があります。");
            pref.m_strName = first.strPref;
            CIndex2& muni = header->m_index2[nMuni];
            muni.m_strName = first.strCity;
            // The offset is where this municipality's first record begins: 0 for the first one,
            // and 300 for the second if the first one's records took 300 bytes.
            muni.m_dwOffset = static_cast<DWORD>(offset);
            codes.clear();
            // This loop advances i past the whole municipality; the loop around it only counts
            // municipalities.
            for (; i < order.size() && order[i]->nCity == first.nCity; ++i) {
                const Row& row = *order[i];
                if (row.strPref != first.strPref || row.strCity != first.strCity)
                    return Fail(
                        row.nLine,
                        "同じ全国地方公共団体コードに別の都道府県名か市区町村名があります。");
                if (codes.size() >= CPostCodeBook::nDetailSlots)
                    return Fail(row.nLine, "一つの市区町村の住所が上限の 2000 件を超えています。");
                CDetail detail;
                detail.m_strTown = row.strTown;
                detail.m_strNote = row.strNote;
                detail.m_strCode = row.strCode;
                detail.Serialize(ar);
                codes.push_back(row.strCode);
            }
            // The archive buffers its output, so without this flush the file length would lag and
            // the next offset would be too small.
            ar.Flush();
            offset = recordFile.GetLength();
            if (offset > 0xFFFFFFFFull)
                return Fail(0, "住所のファイルが 4 GB を超えます。");
            muni.m_wCount = static_cast<WORD>(codes.size());
            prefixes.AddMunicipality(pref.m_strName + muni.m_strName, codes.data(),
                                     static_cast<int>(codes.size()));
        }
        pref.m_wCount = static_cast<WORD>(nMuni - pref.m_wFirst);
    }
    // Closing writes out what the archive still buffers, so it has to come before the bytes are
    // taken.
    ar.Close();
    header->m_wCount = static_cast<WORD>(nMuni);
    records = TakeBytes(recordFile);

    CMemFile indexFile(64 * 1024);
    CArchive arIndex(&indexFile, CArchive::store, 4096);
    header->Serialize(arIndex);
    arIndex.Close();
    index = TakeBytes(indexFile);
    return TRUE;
}

// The images are built before a file is touched, so data that break a limit leave the disk as it
// was.
BOOL CPostCodeBuilder::WriteFiles(LPCSTR lpszIndexPath)
{
    std::string index, records;
    CPostPrefixTable* prefixes = new CPostPrefixTable;
    std::unique_ptr<CPostPrefixTable> owner(prefixes);
    if (!BuildImages(index, records, *prefixes))
        return FALSE;
    CString base = lpszIndexPath;
    int dot = base.ReverseFind('.');
    int sep = FindLastPathSeparator(base);
    // A dot counts as the start of an extension only after the last separator. For "dir.v1/POST"
    // the dot is at 3 and the separator at 6, so the base stays whole and ".IDX" is added.
    if (dot > sep)
        base = base.Left(dot);
    CString idxPath = CString(lpszIndexPath);
    if (dot <= sep)
        idxPath += ".IDX";
    // Each file is written whole beside its final name first, so a failure leaves the
    // dictionary that was there (or none) rather than a part of a new one.
    const CString finals[] = {base + ".dat", idxPath, base + ".pfx"};
    // The images are in the same order as the names in finals, since the loop pairs them by
    // position.
    const std::string images[] = {records, index, prefixes->ToBytes()};
    try {
        for (int i = 0; i < 3; ++i) {
            CFile file(finals[i] + ".new",
                       CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
            file.Write(images[i].data(), static_cast<UINT>(images[i].size()));
            file.Flush();
            file.Close();
        }
        // Reached only when the three temporary files have been written and closed.
        for (const CString& path : finals) {
            CFileStatus status;
            if (CFile::GetStatus(path, status))
                CFile::Remove(path);
            CFile::Rename(path + ".new", path);
        }
    } catch (CException* e) {
        m_strError = e->GetMessage();
        e->Delete();
        for (const CString& path : finals)
            DeleteFile(path + ".new");
        return FALSE;
    }
    return TRUE;
}
