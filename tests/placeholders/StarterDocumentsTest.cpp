// Every document the program offers under its buttons, made from the starter set a new
// agency is given, for a fixture agency through the program's generator and values, and read
// back by LibreOffice as text and as a PDF: what a tenant or an owner would read. No name of
// the vocabulary is left, the record's own values are there, no unit is written twice, no
// figure of a page contradicts another, no date or rate is left in a raw form, and every line
// stays inside its paper. The agency's lists are made from the records their windows hand
// over and from a building whose tenancies are read back from the data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "documents/DocCatalog.h"
#include "documents/GenUi.h"
#include "documents/PlaceholderWord.h"
#include "documents/ReplaceDoc.h"
#include "documents/StarterTemplates.h"
#include "documents/WholeFile.h"
#include "ledger/RemitRows.h"
#include "model/Agency.h"
#include "model/MaintMaster.h"
#include "model/OwnerList.h"
#include "model/Room.h"
#include "model/TextFile.h"
#include "platform/core/Codepage.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"
#include "tests/documents/ScriptedDocShell.h"
#include "tests/placeholders/AgencyPersonFixture.h"
#include "tests/placeholders/ComplaintFixture.h"
#include "tests/placeholders/MoveOutThroughPage.h"
#include "tests/placeholders/TakingUi.h"
#include "tests/placeholders/TenantFixture.h"
#include "tests/placeholders/TotalsFixture.h"
#include "tests/support/OfficeReaders.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using namespace TestSupport::Office;

// Whose document a button makes: a tenancy's, a building's, or one of the whole agency
// (reports, and the lists whose record comes from their own window).
enum Context { kTenancy, kBuilding, kAgency };

Context ContextOf(const CString& strScreen) {
    if (strScreen.Find("一括/差引費用") == 0 || strScreen.Find("一括/収益計算") == 0 ||
        strScreen.Find("一括/水道料金") == 0 || strScreen.Find("建物/") == 0)
        return kBuilding;
    if (strScreen.Find("処理/") == 0 || strScreen.Find("一括/請求および入金処理") == 0)
        return kTenancy;
    return kAgency;
}

// The level an agency-wide button makes its documents at, as its caller passes it: the
// tool bar's reports, the vendor schedule and the debit list read the 明細表 and 集計 names
// over the buildings; the complaint, estimate and transfer windows hand over a record.
BYTE AgencyLevel(const CString& strScreen) {
    return strScreen == "ツールバー" || strScreen == "業者支払予定表" ||
           strScreen == "一括/口座引落";
}

// The fixture agency's tenancies: one paying by direct debit with a guarantor and a
// roommate and no bill in the month in view, the same paying by transfer with its bill of
// May 2025 in view, one moving out whose settlement the move-out page confirmed, a company
// with no birth date, and two moving in that pay ahead at contract: the parking up to its
// collection month, and every charge up to a prepaid-until month.
enum Tenancy { kDebit, kTransfer, kMovedOut, kCompany, kParking, kPrepaid, kTenancies };

const char* TenantName(Tenancy tenancy) {
    return tenancy == kCompany                          ? "株式会社青葉商事"
           : tenancy == kParking || tenancy == kPrepaid ? "高橋　次郎"
                                                        : "山田　太郎";
}

// The move-out of the tenancy that leaves, as the page goes through it.
void MoveOutThroughThePage(CCust& cust) {
    ::MoveOutThroughThePage(cust, CDate(2026, 2, 20), CDate(2026, 1, 15), CDate(2026, 2, 3), TRUE,
                            [](CSettlement& s) {
                                s.m_strName = "山田　太郎";
                                s.m_strPostCode = "530-0001";
                                s.m_strAddress = "大阪府大阪市北区梅田2-2-2";
                                s.m_strBuilding = "梅田コーポ303";
                            });
}

// What a reader must find in one document (texts joined by "|"), and what not. A case with
// a definition file the catalogue also makes is one more document, made for its tenancy.
struct SentCase {
    const char* pszDefFile;
    Tenancy tenancy;
    const char* pszMust;
    const char* pszMustNot;
    // "A|B|C": the figure after caption A less the one after B is the one after C (an empty
    // B is 0; "B1+B2" takes off both), the amounts taken without their sign: a page's totals
    // agree.
    const char* pszBalance;
};

// The figures are the fixture's: the room of 65,000 rent, 3,000 common charge and 5,000
// parking (plus 500 tax), 130,000 deposit held for the owner and 2,000 by the agency, a
// discount of 5,000; the owner's account 港銀行 吉祥寺支店 2222222 and the agency's 青葉銀行
// 新宿支店 1234567.
const SentCase kCases[] = {
    // One total: the calculation table's own, not a second set beside it; the discount and
    // the earnest money come off it.
    {"入居時計算書.TXT", kDebit, "合　計（Ａ＋Ｂ＋Ｃ）|値引き|残　金|青葉銀行",
     "入居時費用の合計|お支払総額", "合　計（Ａ＋Ｂ＋Ｃ）|値引き+手付金・申込金|残　金"},
    {"契約時必要書類.TXT", kDebit, "上表の合計額", "ご契約金合計", ""},
    // Paid ahead: the parking's months, or every charge's up to the prepaid-until month.
    {"入居時計算書.TXT", kParking, "7月分～10月分（4ヶ月分）", "",
     "合　計（Ａ＋Ｂ＋Ｃ）|手付金・申込金|残　金"},
    {"契約時必要書類.TXT", kParking, "先払駐車料金|7月分,8月分,9月分,10月分", "", ""},
    {"入居時計算書.TXT", kPrepaid, "7月分～3月分（9ヶ月分）", "",
     "合　計（Ａ＋Ｂ＋Ｃ）|手付金・申込金|残　金"},
    {"契約時必要書類.TXT", kPrepaid, "先払料金", "", ""},
    // The settlement the page confirmed: the deposit and the rent the tenancy had that day,
    // its move-in date, and a total the statement's table gives.
    {"敷金清算書.TXT", kMovedOut, "敷金の償却|山田　太郎|令和6年3月20日|（請求額）",
     "%円|償却 円|お預かり敷金", "合　　計||精算額"},
    {"解約チェック表.TXT", kMovedOut, "預り金（敷金等）\n132,000円|家賃\n65,000円|令和6年3月20日",
     "", ""},
    // The billing list shows the office fee a bill carries, on one line.
    {"請求一覧表.TXT", kDebit, "3,000\n事務手数料", "", ""},
    // The invoice's notes: the debit's sentence once, and no transfer account.
    {"家賃請求書.TXT", kDebit, "自動引落", "お振込先|青葉銀行", ""},
    {"家賃請求書.TXT", kTransfer, "青葉銀行", "自動引落", ""},
    // The owner's statement sends the money to the owner's account, from the agency's; its
    // sums are its tables', with no stored totals beside them.
    {"支払明細書B4.TXT", kDebit,
     "ご送金先（オーナー様のご指定口座）|港銀行|2222222|送金元（当社の口座）", "ご送金額|収入合計",
     ""},
    {"家賃支払清算書B5.TXT", kDebit, "ご送金先（オーナー様のご指定口座）|港銀行|2222222",
     "差引ご送金額|収入合計", ""},
    {"契約更新のお知らせ(入居者用).TXT", kDebit, "までの間に書面", "まで前まで", ""},
    // The invoice's total is its bill's; a month without a bill leaves it empty.
    {"家賃請求書.TXT", kTransfer, "", "", "ご請求金額（円）||合計"},
    {"保証人承諾書.TXT", kDebit, "賃借人との関係\n父", "", ""},
    // A company is written to 御中, on invoices and receipts alike.
    {"家賃請求書.TXT", kCompany, "株式会社青葉商事　御中", "青葉商事　様", ""},
    {"入金領収書.TXT", kCompany, "株式会社青葉商事　御中", "青葉商事　様", ""},
    {"入居申込書.TXT", kCompany, "株式会社青葉商事", "歳", ""},
    // The agency's lists: the figures and names of the records each is made from.
    {"クレーム処理手続き表.TXT", kDebit,
     "令和8年1月20日|受付　花子|グランドメゾン新宿御苑|101号室|山田　太郎|022-111-2222|水漏れ|"
     "山田設備|令和8年1月28日",
     "", ""},
    {"管理見積書.TXT", kDebit,
     "大家　三郎 様|51,700|令和8年2月末日|配管交換\n1\n式\n30,000\n30,000|"
     "天井補修\n3\n㎡\n5,000\n15,000|小計（税抜）\n47,000",
     "", ""},
    {"管理請求書.TXT", kDebit,
     "大家　三郎 様|51,700|養生\n1\n式\n2,000\n2,000|小計（税抜）\n47,000|お振込先|青葉銀行", "",
     ""},
    {"業者支払予定表.TXT", kDebit,
     "山田設備　御中|1月15日\nグランドメゾン新宿御苑\n101\n大家　三郎\n30,000\n3,000\n33,000|"
     "共用部\n大家　三郎\n10,000\n1,000\n11,000|40,000\n4,000\n44,000|紹介料の合計（円）\n4,000|"
     "七十七銀行",
     "", ""},
    {"振込データ一覧.txt", kDebit,
     "令和8年2月25日|青葉銀行|大家　三郎\n港銀行\n吉祥寺支店\n普通\n2222222\nｵｵﾔ ｻﾌﾞﾛｳ\n241,200|"
     "大家　二郎|3333333\nｵｵﾔ ｼﾞﾛｳ\n80,500|321,700",
     "", ""},
    // Two tenancies of one name, one paying from an account in another name.
    {"口座引落リスト.TXT", kDebit,
     "青葉銀行|新宿支店|令和8年1月27日|2件　138,800円|ﾔﾏﾀﾞ "
     "ﾊﾅｺ|1111111\n73,800\n65,000\n3,300\n5,500|"
     "ﾔﾏﾀﾞ ﾀﾛｳ|7654321\n65,000\n65,000",
     "", ""},
    // The tool bar's reports over every building: the store's and the data folder's.
    {"月間管理報告書.TXT", kDebit, "管理物件数\n4|家主数\n2|入居者数\n2", "", ""},
    {"家賃管理報告書.TXT", kDebit,
     "グランドメゾン新宿御苑\n0\n0\n0\n202,800\n\n\n176,170\n149,530|"
     "0\n0\n0\n119,000\n\n\n119,000\n119,000",
     "", ""},
    {"建物請求一覧表.TXT", kDebit,
     "B-012\nグランドメゾン新宿御苑\n163,000|B-040|＊＊ 合計 ＊＊\n163,000", "", ""},
    // The tenancies of the data folder, read back from their files.
    {"入金一覧表.TXT", kDebit,
     "B-040\n鈴木　一郎\n1月分家賃\n58,000\n振込|B-040\n鈴木　一郎\n1月分家賃\n61,000\n持参|"
     "（うち　持参合計）\n\n61,000|（うち　振込合計）\n\n58,000",
     "", ""},
    // Its row: rent 119,000, 合計 119,000, nothing deducted, 支払額 119,000 (no "ポ" here: its
    // second byte is the cases' "|").
    {"家賃支払総括表.TXT", kDebit, "B-040|119,000\n0\n0\n0\n0\n119,000\n0\n0\n0\n0\n0\n119,000", "",
     ""},
};

// Dates and numbers as no clerk writes them: an empty era date ("R . .", "R 年 月 日"), a
// date as typed ("2025/07/21"), a rate with its float digits ("88.888889").
std::vector<std::string> RawForms(const std::string& text) {
    std::vector<std::string> found;
    auto digits = [&](size_t i) {
        size_t n = 0;
        while (i + n < text.size() && std::isdigit(static_cast<unsigned char>(text[i + n])))
            ++n;
        return n;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 5, "R . .") == 0 || text.compare(i, 3, "R  ") == 0 ||
            (text.compare(i, 2, "R ") == 0 && text.compare(i + 2, 3, CStringToUtf8("年")) == 0)) {
            found.push_back(text.substr(i, 12));
            continue;
        }
        if (i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1])))
            continue;
        const size_t n = digits(i);
        if (n == 0)
            continue;
        const size_t after = i + n;
        if (n == 4 && after < text.size() && text[after] == '/' && digits(after + 1) > 0)
            found.push_back(text.substr(i, 10));
        else if (after < text.size() && text[after] == '.' && digits(after + 1) >= 4)
            found.push_back(text.substr(i, n + 1 + digits(after + 1)));
        i = after;
    }
    return found;
}

// Western years ("2024 年", "2024年3月") in a document that writes its dates in 令和.
std::vector<std::string> WesternYears(const std::string& text) {
    std::vector<std::string> found;
    if (text.find(CStringToUtf8("令和")) == std::string::npos)
        return found;
    const std::string year = CStringToUtf8("年");
    for (size_t i = 0; i + 4 <= text.size(); ++i) {
        if ((i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1]))) ||
            (text.compare(i, 2, "19") != 0 && text.compare(i, 2, "20") != 0))
            continue;
        if (!std::isdigit(static_cast<unsigned char>(text[i + 2])) ||
            !std::isdigit(static_cast<unsigned char>(text[i + 3])))
            continue;
        size_t after = i + 4;
        while (after < text.size() && text[after] == ' ')
            ++after;
        if (text.compare(after, year.size(), year) == 0)
            found.push_back(text.substr(i, after + year.size() - i + 6));
    }
    return found;
}

// The n-th figure (from 1) after a caption with its sign ("-" or "▲" before it); 0 and
// bFound FALSE when there are fewer.
long long SignedFigureAfter(const std::string& text, const std::string& caption, int n,
                            bool& bFound) {
    bFound = false;
    size_t i = text.find(caption);
    if (i == std::string::npos)
        return 0;
    i += caption.size();
    long long value = 0;
    for (int k = 0; k < n; ++k) {
        i = text.find_first_of("0123456789", i);
        if (i == std::string::npos)
            return 0;
        const std::string triangle = CStringToUtf8("▲");
        const bool bNegative = (i > 0 && text[i - 1] == '-') ||
                               (i >= triangle.size() &&
                                text.compare(i - triangle.size(), triangle.size(), triangle) == 0);
        value = 0;
        for (; i < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == ',');
             ++i)
            if (text[i] != ',')
                value = value * 10 + (text[i] - '0');
        if (bNegative)
            value = -value;
    }
    bFound = true;
    return value;
}

std::vector<std::string> Split(const char* psz) {
    std::vector<std::string> out;
    std::string s = psz;
    size_t start = 0;
    while (!s.empty()) {
        const size_t bar = s.find('|', start);
        out.push_back(s.substr(start, bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return out;
}

std::string Utf8(const char* pszCp932) {
    return CStringToUtf8(CString(pszCp932));
}

// The first figure after a caption (LibreOffice writes each table cell on a line of its
// own), without its sign and grouping; -1 when there is none.
long long FigureAfter(const std::string& text, const std::string& caption) {
    if (caption.empty())
        return 0;
    size_t i = text.find(caption);
    if (i == std::string::npos)
        return -1;
    i = text.find_first_of("0123456789", i + caption.size());
    if (i == std::string::npos)
        return -1;
    long long n = 0;
    for (; i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == ',');
         ++i)
        if (text[i] != ',')
            n = n * 10 + (text[i] - '0');
    return n;
}

// The sum of the first n figures after a caption; -1 when there are fewer.
long long FiguresAfter(const std::string& text, const std::string& caption, int n) {
    size_t i = text.find(caption);
    if (i == std::string::npos)
        return -1;
    i += caption.size();
    long long sum = 0;
    for (int k = 0; k < n; ++k) {
        i = text.find_first_of("0123456789", i);
        if (i == std::string::npos)
            return -1;
        long long one = 0;
        for (; i < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == ',');
             ++i)
            if (text[i] != ',')
                one = one * 10 + (text[i] - '0');
        sum += one;
    }
    return sum;
}

// A unit or a phrase the values already end with, written again by the template; and a
// period written inside its own parentheses ("…から…まで（…から…）").
std::vector<std::string> TwiceWritten(const std::string& text) {
    std::vector<std::string> found;
    for (const char* psz :
         {"円円", "円 円", "号室号室", "まで前まで", "までまで", "様様", "様　様", "御中　様"})
        if (text.find(Utf8(psz)) != std::string::npos)
            found.push_back(Utf8(psz));
    const std::string open = Utf8("（"), close = Utf8("）"), from = Utf8("から");
    for (size_t i = text.find(open); i != std::string::npos; i = text.find(open, i + 1)) {
        const size_t end = text.find(close, i);
        const size_t line = text.find('\n', i);
        const size_t stop = std::min(end, line);
        const size_t at = text.find(from, i);
        const size_t until = text.find(Utf8("まで"), i);
        if (at != std::string::npos && at < stop && until != std::string::npos && until < stop)
            found.push_back(text.substr(i, std::min<size_t>(stop - i, 60)));
    }
    return found;
}

// The words of a PDF that stand outside their page (pdftotext's word boxes against the
// page's width and height), as "page n: word".
std::vector<std::string> OutsideThePaper(const std::string& bbox) {
    std::vector<std::string> out;
    auto attr = [](const std::string& tag, const char* name) {
        const std::string key = std::string(" ") + name + "=\"";
        const size_t at = tag.find(key);
        return at == std::string::npos ? 0.0 : std::atof(tag.c_str() + at + key.size());
    };
    double width = 0, height = 0;
    int page = 0;
    for (size_t i = bbox.find('<'); i != std::string::npos; i = bbox.find('<', i + 1)) {
        const size_t end = bbox.find('>', i);
        if (end == std::string::npos)
            break;
        const std::string tag = bbox.substr(i, end - i);
        if (tag.rfind("<page ", 0) == 0) {
            width = attr(tag, "width");
            height = attr(tag, "height");
            ++page;
        } else if (tag.rfind("<word ", 0) == 0) {
            const size_t close = bbox.find("</word>", end);
            if (attr(tag, "xMin") < -0.5 || attr(tag, "xMax") > width + 0.5 ||
                attr(tag, "yMin") < -0.5 || attr(tag, "yMax") > height + 0.5)
                out.push_back("page " + std::to_string(page) + ": " +
                              bbox.substr(end + 1, close - end - 1));
        }
    }
    return out;
}

// Text without its blanks (ASCII and ideographic), so that a line LibreOffice wraps differently
// in print still reads the same.
std::string WithoutBlanks(const std::string& text) {
    const std::string wide = Utf8("　");
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, wide.size(), wide) == 0) {
            i += wide.size();
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(text[i])))
            out += text[i];
        ++i;
    }
    return out;
}

// A unit or an honorific printed without the figure or the name it belongs to: a line (a
// table cell is one) that is the unit alone, or an age, an honorific or a month's 分 alone in
// parentheses ("（歳）", "（分）"); a caption's unit ("金額（円）") is none.
std::vector<std::string> UnitsAlone(const std::string& text) {
    std::vector<std::string> found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        std::string bare;
        for (char c : line)
            if (!std::isspace(static_cast<unsigned char>(c)))
                bare += c;
        for (const char* psz : {"円", "歳", "様", "御中", "分"})
            if (bare == Utf8(psz) ||
                (CString(psz) != "円" && WithoutBlanks(line).find(Utf8("（") + Utf8(psz) +
                                                                  Utf8("）")) != std::string::npos))
                found.push_back(bare);
        start = end + 1;
    }
    return found;
}

// The words of the document's text that its print lacks: what stands off the paper is not
// printed (pdftotext keeps only what lies on the page), and a number broken over two lines
// of a narrow column reads as one in the order it is printed.
std::vector<std::string> NotPrinted(const std::string& text, const std::string& printed) {
    const std::string all = WithoutBlanks(printed);
    std::vector<std::string> out;
    std::string word;
    const std::string wide = Utf8("　");
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool bBlank = i == text.size() || std::isspace(static_cast<unsigned char>(text[i])) ||
                            text.compare(i, wide.size(), wide) == 0;
        if (!bBlank) {
            word += text[i];
            continue;
        }
        // Symbols printed from a fallback font that pdftotext cannot read back.
        std::string bare = word;
        for (const char* psz : {"○", "№"})
            for (size_t at; (at = bare.find(Utf8(psz))) != std::string::npos;)
                bare.erase(at, Utf8(psz).size());
        if (!bare.empty() && all.find(bare) == std::string::npos)
            out.push_back(word);
        word.clear();
        if (i < text.size() && text.compare(i, wide.size(), wide) == 0)
            i += wide.size() - 1;
    }
    return out;
}

// The vendor of the payment schedule.
const char* const kVendor = "山田設備";
// The building of the data folder and the name both its tenants bear.
const char* const kFolderBuilding = "コーポ青葉";
const char* const kSameName = "鈴木　一郎";

// The clerk closes the payment summary on the 25th, the fixture's buildings' closing day.
class StarterUi : public TakingUi {
public:
    using TakingUi::TakingUi;
    BOOL AskDay(const std::vector<int>& days, BOOL bAll, int& nDay) override {
        for (int n : days)
            if (n == 25) {
                nDay = n;
                return TRUE;
            }
        return TakingUi::AskDay(days, bAll, nDay);
    }
};

// The year the yearly income tab shows (今年 on 3 February 2026): not the year before, which a
// heading of its own would give.
const int kIncomeTabYear = 2026;

class StarterDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldHook = SetDocumentPauseHook([](DWORD) {});
        CAgency& agency = TestSupport::Agency();
        m_osTemplate = TestSupport::MakeTempSubdir("TEMPLATE");
        m_osDoc = TestSupport::MakeTempSubdir("DOC");
        agency.m_strTemplateDir = ProgramPath(m_osTemplate);
        agency.m_strDocDir = ProgramPath(m_osDoc);
        agency.m_strOtherDir = ProgramPath(TestSupport::MakeTempSubdir("other"));
        ASSERT_EQ(g_nStarterFiles, InstallStarterTemplates(agency.m_strTemplateDir));
        // One manager and one account: no document asks which.
        TestSupport::SetAgencySettings(Agency().m_env, 1, 1);
        TotalsFixture::SetToday(2026, 2, 3);
        TotalsFixture::MakeStore(m_store);
        TestSupport::SetOwner(m_store.m_arrBuildings[0]->m_owner);
        TestSupport::FakeAgency().m_pStore = &m_store;
        for (Tenancy t : {kDebit, kTransfer}) {
            m_tenancies[t] = TenantFixture::Make(TenantFixture::Current);
            CCust& cust = *m_tenancies[t];
            cust.m_res.m_bAutoDebit = t == kDebit;
            TestSupport::SetOwner(cust.m_owner);
            TestSupport::SetGuarantor(cust.m_comaker1, 1);
            cust.m_arrRoommates.Add(
                TenantFixture::Roommate("山田　一郎", "父", CDate(1960, 5, 1), "", ""));
        }
        // The month in view, as the screens set it: one without a bill, and for the transfer
        // tenancy one with its bill.
        m_tenancies[kDebit]->m_dateBillMonth = CDate(2026, 1, 1);
        m_tenancies[kTransfer]->m_dateBillMonth = CDate(2025, 5, 1);
        m_tenancies[kMovedOut] = TenantFixture::Make(TenantFixture::Current);
        MoveOutThroughThePage(*m_tenancies[kMovedOut]);
        m_tenancies[kParking] = TenantFixture::Make(TenantFixture::Parking);
        m_tenancies[kPrepaid] = TenantFixture::Make(TenantFixture::Prepaid);
        for (Tenancy t : {kParking, kPrepaid}) {
            TestSupport::SetOwner(m_tenancies[t]->m_owner);
            TestSupport::SetGuarantor(m_tenancies[t]->m_comaker1, 1);
        }
        // A room of the building whose bill of the month carries the office fee of its
        // arrears.
        CCust* pLate = new CCust;
        pLate->m_strName = "遅延　花子";
        pLate->m_arrBills.Add(
            TotalsFixture::Slip(2026, 2, "00000310",
                                {TotalsFixture::Line("家賃", 60000),
                                 TotalsFixture::Line("滞納分", 60000, 0, CBill::kindArrears),
                                 TotalsFixture::Line("事務手数料", 3000, 0, CBill::kindOfficeFee)},
                                CBillMonth::stateIssued));
        // It takes the room whose tenancy the totals leave unread, and every tenancy of the
        // building gets its room: the billing list reads the building room by room.
        CBuilding& building = *m_store.m_arrBuildings[0];
        for (INT_PTR i = 0; i < building.m_arrTenants.GetSize(); ++i) {
            if (!building.m_arrTenants[i])
                building.m_arrTenants.SetAt(i, pLate);
            CRoom* pRoom = new CRoom;
            pRoom->m_nCustId = static_cast<DWORD>(0x200 + i);
            pRoom->m_strRoomNo.Format("%d", static_cast<int>(101 + i));
            building.m_arrTenants[i]->m_res.m_strRoomNo = pRoom->m_strRoomNo;
            building.m_arrRooms.Add(pRoom);
        }
        m_tenancies[kCompany] = TenantFixture::Make(TenantFixture::Current);
        m_tenancies[kCompany]->m_strName = TenantName(kCompany);
        m_tenancies[kCompany]->m_strReading = "あおばしょうじ";
        m_tenancies[kCompany]->m_dateBirth = CDate();
        m_tenancies[kCompany]->m_dateBillMonth = CDate(2026, 1, 1);
        MakeRecordsOfTheLists();
        WriteBuildingOfTheFolder();
        Doc().SetShell(&m_shell);
        Doc().m_script.m_pUi = &m_ui;
        Agency().m_values.SetUi(&m_valuesUi);
        AfxGetScriptedMessageBox().ClearShown();
    }
    // The records the windows of the agency's lists hand over, of the fixture's building: a
    // complaint of a tenant whose name another tenancy bears too, an estimate to the owner,
    // two open payments to a vendor whose contact is not its name, a transfer to the owner
    // and one to another, and a debit of each of the two tenancies of one name, one from an
    // account in another name.
    void MakeRecordsOfTheLists() {
        CAgency& agency = TestSupport::Agency();
        CBuilding& building = *m_store.m_arrBuildings[0];
        building.m_nBuildingId = 0x12;
        ComplaintFixture::SetComplaint(m_complaint);
        m_complaint.m_dateReceived = CDate(2026, 1, 20);
        m_complaint.m_dateDone = CDate(2026, 1, 28);
        m_complaint.m_strBuildingName = building.m_res.m_strBuildingName;
        m_complaint.m_strRoomNo = "101";
        m_complaint.m_strTenantName = TenantName(kDebit);

        // 30,000 + 3 × 5,000 + 2,000 = 47,000, and 51,700 with its tax as typed.
        ComplaintFixture::SetEstimate(m_estimate, 3, "大家　三郎");
        m_estimate.m_strDeliveryDate = "令和8年2月末日";
        m_estimate.m_strDeliveryPlace = "グランドメゾン新宿御苑101号室";
        m_estimate.m_nTotal = 51700;

        CMaintMaster& master = agency.GetMaintMaster();
        COutSource* pVendor = new COutSource;
        ComplaintFixture::SetVendor(*pVendor);
        master.m_arrOutSources.Add(pVendor);
        ASSERT_TRUE(master.SaveOutSources(agency.m_strOtherDir));
        const struct {
            CDate bill;
            const char* place;
            int owner, fee, vendor;
        } payments[] = {{CDate(2026, 1, 15), "101", 33000, 3000, 30000},
                        {CDate(2026, 1, 22), "共用部", 11000, 1000, 10000}};
        for (const auto& payment : payments) {
            CPayOutSource* p = new CPayOutSource;
            p->m_strVendor = kVendor;
            p->m_dateBill = payment.bill;
            p->m_nBuildingId = building.m_nBuildingId;
            p->m_strPlace = payment.place;
            p->m_nOwnerAmount = payment.owner;
            p->m_nReferralFee = payment.fee;
            p->m_nVendorAmount = payment.vendor;
            Agency().m_payOutSource.m_arrPending.Add(p);
        }

        // The banks of the accounts below: the agency's, the owners' and the tenants'.
        for (const char* pszLine :
             {"M,青葉銀行,ｱｵﾊﾞ,0123", "S,本店,ﾎﾝﾃﾝ,001", "S,新宿支店,ｼﾝｼﾞﾕｸ,002",
              "M,港銀行,ﾐﾅﾄ,0125", "S,吉祥寺支店,ｷﾁｼﾞﾖｳｼﾞ,101"})
            Agency().m_bankInfo.ParseLine(pszLine);
        COwnerList& owners = Agency().m_ownerList;
        for (const auto& owner :
             {std::make_pair("12", "大家　三郎"), std::make_pair("7", "大家　二郎")}) {
            COwner* p = new COwner;
            p->m_strMgmtNo = owner.first;
            p->m_strName = owner.second;
            owners.Add(p);
        }
        owners.Save();
        // From the agency's account to the owners' on the 25th.
        ComplaintFixture::SetHeader(m_transfers.m_header);
        m_transfers.m_header.m_date = CDate(2026, 2, 25);
        m_transfers.m_header.m_strBankCode = "0123";
        m_transfers.m_header.m_strBranchCode = "002";
        m_transfers.m_header.m_strAccountNumber = "1234567";
        const struct {
            const char *owner, *number, *holder;
            int amount;
        } transfers[] = {{"0000000012", "2222222", "ｵｵﾔ ｻﾌﾞﾛｳ", 241200},
                         {"0000000007", "3333333", "ｵｵﾔ ｼﾞﾛｳ", 80500}};
        for (const auto& transfer : transfers) {
            CFbDataRecord* p = new CFbDataRecord;
            p->m_strCustomerCode1 = transfer.owner;
            p->m_strBankCode = "0125";
            p->m_strBranchCode = "101";
            p->m_nAccountType = 1;
            p->m_strAccountNumber = transfer.number;
            p->m_strName = transfer.holder;
            p->m_nAmount = transfer.amount;
            m_transfers.m_arrRecords.Add(p);
        }
        m_transfers.m_trailer.m_nCount = 2;
        m_transfers.m_trailer.m_nTotal = 241200 + 80500;

        // 65,000 rent, 3,000 + 300 common charge, 5,000 + 500 parking: 73,800 debited; the
        // other 65,000 rent alone.
        m_debitBills[0].reset(TotalsFixture::Slip(2026, 1, "00000601",
                                                  {TotalsFixture::Line("家賃", 65000),
                                                   TotalsFixture::Line("共益費", 3000, 300),
                                                   TotalsFixture::Line("駐車料", 5000, 500)},
                                                  CBillMonth::stateIssued));
        m_debitBills[1].reset(TotalsFixture::Slip(
            2026, 1, "00000602", {TotalsFixture::Line("家賃", 65000)}, CBillMonth::stateIssued));
        CFbHeaderRecord& header = m_debits.m_header;
        header.m_strRequesterCode = "1234567890";
        header.m_strRequesterName = "ｱｵﾊﾞﾌﾄﾞｳｻﾝ";
        header.m_date = CDate(2026, 1, 27);
        header.m_strBankCode = "0123";
        header.m_strBankName = "ｱｵﾊﾞｷﾞﾝｺｳ";
        header.m_strBranchCode = "002";
        header.m_strBranchName = "ｼﾝｼﾞﾕｸ";
        header.m_nAccountType = 1;
        header.m_strAccountNumber = "1234567";
        const struct {
            Tenancy tenancy;
            const char* holder;
            int amount;
        } debits[] = {{kDebit, "ﾔﾏﾀﾞ ﾊﾅｺ", 73800}, {kTransfer, "ﾔﾏﾀﾞ ﾀﾛｳ", 65000}};
        for (size_t i = 0; i < 2; ++i) {
            CFbDataRecord* p = new CFbDataRecord;
            p->m_strBankCode = "0123";
            p->m_strBranchCode = "001";
            p->m_strBranchName = "ﾎﾝﾃﾝ";
            p->m_nAccountType = 1;
            p->m_strAccountNumber = i ? "7654321" : "1111111";
            p->m_strName = debits[i].holder;
            p->m_nAmount = debits[i].amount;
            // What the debit run copies of the tenancy and the bill the record was made from.
            p->m_facts.Take(0, *m_tenancies[debits[i].tenancy], *m_debitBills[i], FALSE);
            m_debits.m_arrRecords.Add(p);
        }
        m_debits.m_trailer.m_nCount = 2;
        m_debits.m_trailer.m_nTotal = 73800 + 65000;
    }

    // A building of the data folder whose two tenancies bear one name, written through the
    // model and given back once read, as the program holds a building after its start: the
    // reports over every building read them again from their files. Each paid January's rent
    // (58,000 by transfer, 61,000 in person), both live there under contract, and the owner
    // has both rents open; it is settled on the 25th, as the fixture's first building is.
    void WriteBuildingOfTheFolder() {
        TestSupport::Agency().m_strDataDir = ProgramPath(TestSupport::MakeTempSubdir("DATA"));
        CBuilding* pBuilding = new CBuilding;
        m_store.m_arrBuildings.Add(pBuilding);
        pBuilding->m_nBuildingId = 0x40;
        pBuilding->m_strMgmtNo = "B-040";
        pBuilding->m_res.m_strBuildingName = kFolderBuilding;
        pBuilding->m_res.m_strStatementDay = "25";
        pBuilding->m_owner.m_strName = "大家　二郎";
        const struct {
            DWORD id;
            const char *room, *number;
            int rent;
            BYTE method;
            int day;
        } rooms[] = {{0x401, "201", "00000701", 58000, CObvention::methodTransfer, 26},
                     {0x402, "202", "00000702", 61000, CObvention::methodInPerson, 10}};
        for (const auto& room : rooms) {
            CRoom* pRoom = new CRoom;
            pRoom->m_nCustId = room.id;
            pRoom->m_strRoomNo = room.room;
            pRoom->m_strName = kSameName;
            pBuilding->m_arrRooms.Add(pRoom);
            CCust cust;
            cust.m_nCustId = room.id;
            cust.m_strName = kSameName;
            cust.m_bContracted = TRUE;
            cust.m_res.m_strBuildingName = kFolderBuilding;
            cust.m_res.m_strRoomNo = room.room;
            cust.m_arrBills.Add(TotalsFixture::Slip(2026, 1, room.number,
                                                    {TotalsFixture::Line("家賃", room.rent)},
                                                    CBillMonth::statePaid));
            TotalsFixture::Receive(&cust, room.number, room.rent, room.method, 2026, 1, room.day);
            CObvention& receipt = *cust.m_arrReceipts[0];
            receipt.m_strContent = "1月分家賃";
            receipt.m_strMemo = room.method == CObvention::methodTransfer ? "振込" : "持参";
            ASSERT_TRUE(cust.SaveToFile());
            pBuilding->m_arrOwnerSlips.Add(
                TotalsFixture::Slip(2026, 1, room.number, {TotalsFixture::Line("家賃", room.rent)},
                                    0, static_cast<int>(room.id)));
        }
        ASSERT_EQ(1, pBuilding->SaveToFile());
        pBuilding->LoadTenants();
        ASSERT_EQ(2, pBuilding->m_arrTenants.GetSize());
        ASSERT_TRUE(pBuilding->m_arrTenants[1] &&
                    pBuilding->m_arrTenants[1]->m_strName == kSameName);
        ASSERT_TRUE(pBuilding->ReleaseTenants());
    }

    void TearDown() override {
        CPayOutSourceArray& pending = Agency().m_payOutSource.m_arrPending;
        for (INT_PTR i = 0; i < pending.GetSize(); ++i)
            delete pending[i];
        pending.RemoveAll();
        Doc().m_strVendorName.Empty();
        Agency().m_values.SetUi(nullptr);
        Doc().m_script.m_pUi = nullptr;
        Doc().SetShell(nullptr);
        Doc().m_bBuildingLevel = 0;
        TestSupport::FakeAgency().m_pStore = nullptr;
        SetDocumentPauseHook(m_oldHook);
    }
    static TestSupport::CPlaceholdersAgency& Agency() { return TestSupport::PlaceholdersAgency(); }
    static CReplaceDoc& Doc() { return Agency().m_replaceDoc; }

    // Makes a document of the catalogue for a tenancy and moves it to a name of its own
    // (the generator writes every document of a definition under one name); the OS name.
    std::string Make(const CDefaultDocAssign& row, Tenancy tenancy, const std::string& osName) {
        const Context context = ContextOf(row.pszScreen);
        CBuilding* pBuilding = context == kBuilding ? m_store.m_arrBuildings[0] : nullptr;
        CCust* pCust = context == kTenancy ? m_tenancies[tenancy].get() : nullptr;
        CReplaceDoc& doc = Doc();
        const CString strScreen = row.pszScreen;
        doc.m_bBuildingLevel = context == kBuilding ? 1
                               : context == kAgency ? AgencyLevel(strScreen)
                                                    : 0;
        // The record a list's own window hands over, with the building and tenancy its
        // button passes.
        CBuilding& building = *m_store.m_arrBuildings[0];
        BYTE nKind = docRecordNone;
        void* pRecord = nullptr;
        if (strScreen == "クレームの詳細") {
            nKind = docRecordComplaint;
            pRecord = &m_complaint;
            pBuilding = &building;
        } else if (strScreen == "請求書または見積書作成") {
            nKind = docRecordEstimate;
            pRecord = &m_estimate;
            pBuilding = &building;
        } else if (strScreen == "振込データ一覧") {
            nKind = docRecordTransferList;
            pRecord = &m_transfers;
        } else if (strScreen == "一括/口座引落") {
            nKind = docRecordDebitFile;
            pRecord = &m_debits;
            pBuilding = &building;
            pCust = building.m_arrTenants[0];
        } else if (strScreen == "業者支払予定表") {
            doc.m_strVendorName = kVendor;
            pBuilding = &building;
        }
        CDocRecordScope record(&Agency(), nKind, pRecord);
        // Each document a run of its own, as its button makes it: the remittance tab gives
        // its month and the yearly income tab the year it shows; elsewhere they are asked.
        CDocumentRun run(doc);
        if (CString(row.pszScreen) == "一括/差引費用および送金処理")
            run.SetReportMonth(CDate(2026, 2, 3));
        if (CString(row.pszScreen) == "一括/収益計算")
            run.SetReportYear(kIncomeTabYear);
        EXPECT_TRUE(doc.LoadDefinition(row.pszDefFile, pBuilding, pCust)) << row.pszDefFile;
        EXPECT_TRUE(doc.Generate(pBuilding, pCust, 0)) << row.pszDefFile;
        for (const auto& shown : AfxGetScriptedMessageBox().GetShown())
            ADD_FAILURE() << row.pszDefFile << ": " << CStringToUtf8(shown.text);
        AfxGetScriptedMessageBox().ClearShown();
        const std::string made = OsPath(MakeRtfPath(row.pszDefFile));
        const std::string osExt = made.substr(made.rfind('.'));
        RunCommand("mv '" + m_osDoc + "/" + made + "' '" + m_osDoc + "/" + osName + osExt + "'");
        return osName + osExt;
    }

    // The records of the lists made from a window of their own, and the bills the debits
    // pay.
    CCleme m_complaint;
    CDemand m_estimate;
    CFbFile m_transfers, m_debits; // own their records
    std::unique_ptr<CBillMonth> m_debitBills[2];
    TestSupport::ScriptedValuesUi m_valuesUi;
    StarterUi m_ui{"令和7年12月1日", "令和8年1月31日", 2026, 1};
    ScriptedDocShell m_shell;
    DocumentPauseHook m_oldHook = nullptr;
    std::string m_osTemplate, m_osDoc;
    CBuildingStore m_store;
    std::unique_ptr<CCust> m_tenancies[kTenancies];
};

// One document made: the catalogue's row, its tenancy, the case it answers (or none) and
// the file it was written as.
struct Made {
    const CDefaultDocAssign* pRow;
    Tenancy tenancy;
    const SentCase* pCase;
    std::string file;
    std::string text; // as LibreOffice reads it
};

} // namespace

TEST_F(StarterDocumentsTest, EveryBuiltInDocumentReadsBackAsOneToSend) {
    if (!HaveCommand("soffice"))
        GTEST_SKIP() << "LibreOffice (libreoffice-writer) is not installed";
    if (!HaveCommand("pdftotext"))
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    m_valuesUi.answers.assign(200, 0);
    std::vector<Made> made;
    for (int i = 0; i < g_nDefaultDocAssigns; ++i) {
        const CDefaultDocAssign& row = g_defaultDocAssigns[i];
        // A move-out document is the moved-out tenancy's.
        const Tenancy tenancy = CString(row.pszScreen).Find("退去処理") >= 0 ? kMovedOut : kDebit;
        made.push_back({&row, tenancy, nullptr, "doc" + std::to_string(i)});
    }
    for (const SentCase& sent : kCases) {
        bool bFound = false;
        for (Made& m : made)
            if (CString(m.pRow->pszDefFile) == sent.pszDefFile && m.tenancy == sent.tenancy &&
                !m.pCase) {
                m.pCase = &sent;
                bFound = true;
                break;
            }
        if (bFound)
            continue;
        for (int i = 0; i < g_nDefaultDocAssigns; ++i)
            if (CString(g_defaultDocAssigns[i].pszDefFile) == sent.pszDefFile) {
                made.push_back({&g_defaultDocAssigns[i], sent.tenancy, &sent,
                                "case" + std::to_string(made.size())});
                bFound = true;
                break;
            }
        ASSERT_TRUE(bFound) << Utf8(sent.pszDefFile) << " is made by no button";
    }
    std::string list;
    for (Made& m : made) {
        m.file = Make(*m.pRow, m.tenancy, m.file);
        list += " '" + m.file + "'";
    }
    // One run of LibreOffice reads them all, once as text and once printed.
    const std::string office =
        "cd '" + m_osDoc + "' && timeout 600 soffice -env:UserInstallation=file://" +
        TestSupport::TempDir() + "/lo-profile --headless --norestore --convert-to ";
    RunCommand(office + "'txt:Text (encoded):UTF8' --outdir '" + m_osDoc + "'" + list);
    RunCommand(office + "pdf --outdir '" + m_osDoc + "'" + list);
    std::vector<std::string> names;
    for (const CString& name : GetPlaceholderNames())
        names.push_back(CStringToUtf8(name));
    for (Made& m : made) {
        const std::string base = m_osDoc + "/" + m.file.substr(0, m.file.rfind('.'));
        const std::string doc = Utf8(m.pRow->pszDefFile) + " (" + m.file + ")";
        const std::string text = PlainLines(TestSupport::ReadFileBytes(base + ".txt"));
        m.text = text;
        ASSERT_FALSE(text.empty()) << doc;
        const std::string pdf = TestSupport::ReadFileBytes(base + ".pdf");
        EXPECT_EQ(0u, pdf.rfind("%PDF", 0)) << doc;
        const std::string kind =
            OsPath(m.pRow->pszDocName) + "-" + m.file.substr(0, m.file.rfind('.'));
        TestSupport::SaveArtifact(base + ".pdf", kind.c_str());
        TestSupport::SaveArtifact(base + ".txt", kind.c_str());
        TestSupport::SaveArtifact(m_osDoc + "/" + m.file, kind.c_str());
        for (const std::string& name : names)
            EXPECT_EQ(std::string::npos, text.find(name)) << doc << " still says " << name;
        for (const std::string& twice : TwiceWritten(text))
            ADD_FAILURE() << doc << " writes twice: " << twice << "\n" << text;
        for (const std::string& alone : UnitsAlone(text))
            ADD_FAILURE() << doc << " prints a unit without its figure: " << alone << "\n" << text;
        for (const std::string& western : WesternYears(text))
            ADD_FAILURE() << doc << " writes a Western year in a 令和 document: " << western;
        // Every line inside its paper.
        RunCommand("pdftotext -bbox '" + base + ".pdf' '" + base + ".html'");
        const std::string bbox = TestSupport::ReadFileBytes(base + ".html");
        EXPECT_NE(std::string::npos, bbox.find("<page ")) << doc;
        for (const std::string& word : OutsideThePaper(bbox))
            ADD_FAILURE() << doc << " runs off its paper: " << word;
        for (const std::string& word :
             NotPrinted(text, RunCommand("pdftotext -raw -enc UTF-8 '" + base + ".pdf' -")))
            ADD_FAILURE() << doc << " does not print " << word;
        for (const std::string& raw : RawForms(text))
            ADD_FAILURE() << doc << " prints a raw form: " << raw;
        // The record's own values.
        switch (ContextOf(m.pRow->pszScreen)) {
        case kTenancy:
            // The flyer is the room's, not the tenant's.
            EXPECT_NE(std::string::npos,
                      text.find(Utf8(CString(m.pRow->pszDocName) == "チラシ画像付"
                                         ? "青葉荘"
                                         : TenantName(m.tenancy))))
                << doc << "\n"
                << text;
            break;
        case kBuilding:
            EXPECT_NE(std::string::npos, text.find(Utf8("グランドメゾン新宿御苑"))) << doc << "\n"
                                                                                    << text;
            break;
        case kAgency:
            // Each list of the agency is made from records of its own (below).
            EXPECT_TRUE(m.pCase) << doc << " is checked against no record of its own";
            break;
        }
        if (!m.pCase)
            continue;
        for (const std::string& must : Split(m.pCase->pszMust))
            EXPECT_NE(std::string::npos, text.find(Utf8(must.c_str())))
                << doc << " does not say " << Utf8(must.c_str()) << "\n"
                << text;
        for (const std::string& not_ : Split(m.pCase->pszMustNot))
            EXPECT_EQ(std::string::npos, text.find(Utf8(not_.c_str())))
                << doc << " says " << Utf8(not_.c_str()) << "\n"
                << text;
        if (*m.pCase->pszBalance) {
            const std::vector<std::string> captions = Split(m.pCase->pszBalance);
            ASSERT_EQ(3u, captions.size()) << m.pCase->pszBalance;
            const long long a = FigureAfter(text, Utf8(captions[0].c_str()));
            long long b = 0;
            for (size_t start = 0; start <= captions[1].size();) {
                size_t plus = captions[1].find('+', start);
                if (plus == std::string::npos)
                    plus = captions[1].size();
                const long long n =
                    FigureAfter(text, Utf8(captions[1].substr(start, plus - start).c_str()));
                b = b < 0 || n < 0 ? -1 : b + n;
                start = plus + 1;
            }
            const long long c = FigureAfter(text, Utf8(captions[2].c_str()));
            EXPECT_TRUE(a > 0 && b >= 0 && a - b == c)
                << doc << ": " << a << " - " << b << " is not " << c << "\n"
                << text;
        }
    }
    // The owner is sent one amount whichever statement he reads, the remittance tab's: the
    // payment statement's total sent and the settlement's last figure (the five amounts of
    // its line of arithmetic come first), and both give the tab's fee.
    const CRemitRows::Figures tab = CRemitRows::FiguresOf(*m_store.m_arrBuildings[0]);
    ASSERT_NE(0, tab.nToRemit);
    ASSERT_NE(0, tab.nFee);
    const std::string* pPayment = nullptr;
    const std::string* pSettlement = nullptr;
    const std::string* pYearly = nullptr;
    for (const Made& m : made) {
        if (CString(m.pRow->pszDefFile) == "支払明細書B4.TXT")
            pPayment = &m.text;
        if (CString(m.pRow->pszDefFile) == "家賃支払清算書B5.TXT")
            pSettlement = &m.text;
        if (CString(m.pRow->pszDefFile) == "年間収支報告書.TXT")
            pYearly = &m.text;
    }
    ASSERT_TRUE(pPayment && pSettlement && pYearly);
    bool bFound = false;
    EXPECT_EQ(tab.nToRemit, SignedFigureAfter(*pPayment, Utf8("＊送金額合計＊"), 1, bFound))
        << *pPayment;
    EXPECT_TRUE(bFound);
    EXPECT_EQ(tab.nFee, SignedFigureAfter(*pPayment, "\n" + Utf8("管理手数料"), 1, bFound))
        << *pPayment;
    EXPECT_EQ(tab.nReceived, SignedFigureAfter(*pSettlement, Utf8("家主の直接受取額"), 1, bFound))
        << *pSettlement;
    EXPECT_EQ(tab.nFee, SignedFigureAfter(*pSettlement, Utf8("家主の直接受取額"), 2, bFound))
        << *pSettlement;
    EXPECT_EQ(tab.nToRemit, SignedFigureAfter(*pSettlement, Utf8("家主の直接受取額"), 6, bFound))
        << *pSettlement;
    EXPECT_TRUE(bFound);
    // The yearly report is headed with the year the tab counts.
    EXPECT_NE(std::string::npos, WithoutBlanks(*pYearly).find(Utf8("令和8年1月～令和8年12月")))
        << *pYearly;

    // The money asked at contract is one figure whichever paper the tenant reads: the
    // calculation statement's balance, the total of the table of the papers to bring (its
    // amounts and their tax) and the contract money's total.
    Doc().m_bBuildingLevel = 0;
    for (Tenancy tenancy : {kDebit, kParking, kPrepaid}) {
        const std::string* pStatement = nullptr;
        const std::string* pPapers = nullptr;
        for (const Made& m : made) {
            if (m.tenancy != tenancy)
                continue;
            if (CString(m.pRow->pszDefFile) == "入居時計算書.TXT")
                pStatement = &m.text;
            if (CString(m.pRow->pszDefFile) == "契約時必要書類.TXT")
                pPapers = &m.text;
        }
        ASSERT_TRUE(pStatement && pPapers) << tenancy;
        const long long balance = FigureAfter(*pStatement, Utf8("残　金"));
        const long long papers = FiguresAfter(*pPapers, "\n" + Utf8("合計") + "\n", 2);
        const CString strTotal =
            TestSupport::ValueOf("物件の契約金合計", m_tenancies[tenancy].get()).text;
        long long total = 0;
        for (char c : std::string(strTotal.GetString()))
            if (std::isdigit(static_cast<unsigned char>(c)))
                total = total * 10 + (c - '0');
        EXPECT_GT(balance, 0) << tenancy;
        EXPECT_EQ(balance, papers) << tenancy << "\n" << *pStatement << "\n" << *pPapers;
        EXPECT_EQ(balance, total) << tenancy;
    }
}
