/*
 * Converts CP932 text between full and half width, and builds on that to compare names, take
 * addresses apart and recognise organizations. The three width converters let ForEachChar hand
 * them one character at a time as a number, collect the result in a new string and assign it at
 * the end, so character ranges can be tested by plain comparison. Name comparison folds both sides
 * into stack buffers and falls back to strings when one doesn't fit. Space removal and the town
 * part return function-static buffers that their next call overwrites, so results must be copied
 * first.
 */
#include "model/WidthFold.h"

#include <cstring>

namespace {

// The CP932 code of a double-byte literal such as "０".
unsigned Code(LPCSTR dbcs) {
    // The casts keep a signed char from spreading its sign bit into the high byte. "０" is 0x82
    // 0x4F and gives 0x824F.
    return (static_cast<unsigned>(static_cast<BYTE>(dbcs[0])) << 8) | static_cast<BYTE>(dbcs[1]);
}

// The reverse of Code, for two-byte codes only; a single byte would get a NUL in front of it.
void AppendCode(CString& out, unsigned code) {
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

// Walks a CP932 text one character at a time: code is the byte or the two-byte code.
template <typename F> void ForEachChar(const CString& s, F f) {
    const int n = s.GetLength();
    for (int i = 0; i < n;) {
        BYTE c = static_cast<BYTE>(s[i]);
        // A lead byte with nothing after it is handed over as a single byte, so it is kept and
        // nothing past the end is read.
        if (IsDBCSLeadByte(c) && i + 1 < n) {
            f((static_cast<unsigned>(c) << 8) | static_cast<BYTE>(s[i + 1]), true);
            i += 2;
        } else {
            f(c, false);
            ++i;
        }
    }
}

// The half-width form is a string because a voiced kana such as ガ needs two bytes, the kana and
// its mark.
struct KanaForm {
    unsigned full;
    const char* half;
};

// Full-width katakana and hiragana with their half-width katakana, ordered by code.
const KanaForm kKana[] = {
#include "model/KanaTable.inc"
};

// Binary search: a match can only lie from lo up to but not including hi. It relies on the table
// being in ascending order of full; an entry out of place may not be found. Null means the code is
// not in the table.
const char* HalfKana(unsigned code) {
    size_t lo = 0, hi = sizeof kKana / sizeof kKana[0];
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (kKana[mid].full == code)
            return kKana[mid].half;
        if (kKana[mid].full < code)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

// The full-width character of each single byte, 0 where a byte has none.
const unsigned short kFullWidth[256] = {
#include "model/FullWidthTable.inc"
};

// Names carry their ending 都, 道, 府 or 県, so an address starting with 大阪市 matches none of them.
const char* const kPrefectures[] = {
    "北海道", "青森県", "岩手県",   "秋田県",   "宮城県", "山形県", "福島県",   "新潟県",
    "茨城県", "栃木県", "群馬県",   "埼玉県",   "千葉県", "東京都", "神奈川県", "山梨県",
    "静岡県", "長野県", "富山県",   "石川県",   "福井県", "岐阜県", "愛知県",   "三重県",
    "滋賀県", "京都府", "奈良県",   "和歌山県", "大阪府", "兵庫県", "鳥取県",   "岡山県",
    "広島県", "島根県", "山口県",   "香川県",   "徳島県", "高知県", "愛媛県",   "福岡県",
    "大分県", "宮崎県", "鹿児島県", "熊本県",   "佐賀県", "長崎県", "沖縄県",
};

bool StartsWith(const CString& s, LPCSTR prefix) {
    size_t n = strlen(prefix);
    return static_cast<size_t>(s.GetLength()) >= n && memcmp(s.GetString(), prefix, n) == 0;
}

} // namespace

// Letters, digits and the full-width space are converted anywhere, punctuation only straight after
// a converted letter or digit. So "１，０００" becomes "1,000", while the long mark in "アパート" stays.
// Letters and digits lie in unbroken code ranges, so the distance from the first one gives the
// ASCII character.
void ToHalfWidthAlnum(CString& strText) {
    static const unsigned kZero = Code("０"), kNine = Code("９");
    static const unsigned kUpperA = Code("Ａ"), kUpperZ = Code("Ｚ");
    static const unsigned kLowerA = Code("ａ"), kLowerZ = Code("ｚ");
    static const unsigned kIdeoComma = Code("、"), kComma = Code("，");
    static const unsigned kIdeoStop = Code("。"), kStop = Code("．");
    static const unsigned kLong = Code("ー"), kMinus = Code("－");
    static const unsigned kOpen = Code("（"), kClose = Code("）");
    static const unsigned kSpace = Code("　");

    CString out;
    bool digit = false;
    ForEachChar(strText, [&](unsigned code, bool dbcs) {
        if (!dbcs) {
            out += static_cast<char>(code);
            // A character that was already single-byte ends the run, even a digit: in "1ー２" the
            // long mark stays full-width.
            digit = false;
        } else if (code >= kZero && code <= kNine) {
            out += static_cast<char>('0' + (code - kZero));
            digit = true;
        } else if (code >= kUpperA && code <= kUpperZ) {
            out += static_cast<char>('A' + (code - kUpperA));
            digit = true;
        } else if (code >= kLowerA && code <= kLowerZ) {
            out += static_cast<char>('a' + (code - kLowerA));
            digit = true;
        } else if (digit && (code == kIdeoComma || code == kComma)) {
            out += ',';
            digit = false;
        } else if (digit && (code == kIdeoStop || code == kStop)) {
            // The flag stays set after a stop, so a mark following it is still converted: "１．－"
            // becomes "1.-".
            out += '.';
        } else if (digit && (code == kLong || code == kMinus)) {
            out += '-';
            digit = false;
        } else if (digit && code == kOpen) {
            out += '(';
            digit = false;
        } else if (digit && code == kClose) {
            out += ')';
            digit = false;
        } else if (code == kSpace) {
            out += ' ';
            digit = false;
        } else {
            AppendCode(out, code);
            digit = false;
        }
    });
    strText = out;
}

// Unlike ToHalfWidthAlnum, this converts symbols wherever they stand. It can't be undone, as
// several symbols share a half-width form: both “ and ” become a plain double quote.
void ToHalfWidthKana(CString& strText) {
    struct Symbol {
        const char* full;
        char half;
    };
    // The yen sign becomes 0x5C, the byte that Japanese fonts commonly show as a yen sign.
    static const Symbol kSymbols[] = {
        {"！", '!'}, {"＃", '#'},  {"＄", '$'}, {"％", '%'}, {"＆", '&'},    {"＊", '*'},
        {"＋", '+'}, {"，", ','},  {"－", '-'}, {"．", '.'}, {"／", '/'},    {"：", ':'},
        {"；", ';'}, {"＜", '<'},  {"＝", '='}, {"＞", '>'}, {"？", '?'},    {"＠", '@'},
        {"＾", '^'}, {"＿", '_'},  {"｛", '{'}, {"｜", '|'}, {"”", '"'},     {"“", '"'},
        {"’", '\''}, {"゜", '\''}, {"‘", '`'},  {"（", '('}, {"）", ')'},    {"［", '['},
        {"〔", '['}, {"］", ']'},  {"〕", ']'}, {"～", '~'}, {"￥", '\x5C'}, {"　", ' '},
    };
    static const unsigned kZero = Code("０"), kNine = Code("９");
    static const unsigned kUpperA = Code("Ａ"), kUpperZ = Code("Ｚ");
    static const unsigned kLowerA = Code("ａ"), kLowerZ = Code("ｚ");

    CString out;
    ForEachChar(strText, [&](unsigned code, bool dbcs) {
        if (!dbcs) {
            out += static_cast<char>(code);
            return;
        }
        // The kana table is asked first, so a code found there never reaches the symbol list.
        if (const char* half = HalfKana(code)) {
            out += half;
            return;
        }
        if (code >= kZero && code <= kNine) {
            out += static_cast<char>('0' + (code - kZero));
            return;
        }
        if (code >= kUpperA && code <= kUpperZ) {
            out += static_cast<char>('A' + (code - kUpperA));
            return;
        }
        if (code >= kLowerA && code <= kLowerZ) {
            out += static_cast<char>('a' + (code - kLowerA));
            return;
        }
        for (const Symbol& s : kSymbols) {
            if (Code(s.full) == code) {
                out += s.half;
                return;
            }
        }
        // Kanji and whatever else has no half-width form here pass unchanged.
        AppendCode(out, code);
    });
    strText = out;
}

// Flag 2 writes digits as kanji. Flag 4 makes this depend on the text: kanji digits then need both
// 日 and 月, and the formal 壱, 弐, 参 need 円 as well. With both flags "3月1日200円" becomes "参月壱日弐〇〇円",
// but "200円" loses flag 2 and becomes "２００円".
void ToFullWidth(CString& strText, UINT nFlags) {
    if (nFlags & 4) {
        if (strText.Find("円") < 0)
            nFlags &= ~4u;
        if ((nFlags & 2) && (strText.Find("日") < 0 || strText.Find("月") < 0))
            nFlags &= ~2u;
    }
    static const char* const kKanjiDigits[] = {"〇", "一", "二", "三", "四",
                                               "五", "六", "七", "八", "九"};
    static const char* const kFormal[] = {nullptr, "壱", "弐", "参"};
    static const unsigned kZero = Code("０"), kNine = Code("９");
    static const unsigned kHyphen = Code("‐"), kLong = Code("ー");

    auto digitText = [&](int d, CString& out) {
        if (nFlags & 2) {
            // The range test also keeps the null entry at index 0 from being appended.
            if ((nFlags & 4) && d >= 1 && d <= 3)
                out += kFormal[d];
            else
                out += kKanjiDigits[d];
        } else {
            AppendCode(out, kZero + static_cast<unsigned>(d));
        }
    };

    CString out;
    // The code of the last character written, for merging the voicing marks into it.
    unsigned last = 0;
    ForEachChar(strText, [&](unsigned code, bool dbcs) {
        if (dbcs) {
            if ((nFlags & 2) && code >= kZero && code <= kNine) {
                digitText(static_cast<int>(code - kZero), out);
                last = 0;
            } else if ((nFlags & 2) && code == kHyphen) {
                out += "｜";
                last = 0;
            } else if ((nFlags & 2) && code == kLong) {
                out += "丨";
                last = 0;
            } else {
                AppendCode(out, code);
                // Full-width kana are remembered too, so "カ" followed by a half-width ﾞ also
                // becomes "ガ".
                last = code;
            }
            return;
        }
        // Spaces and control characters stay single bytes.
        if (code < 0x21) {
            out += static_cast<char>(code);
            last = 0;
        } else if (code >= '0' && code <= '9') {
            digitText(static_cast<int>(code - '0'), out);
            last = 0;
        } else if (code == 0xDE || code == 0xDF) {
            // ﾞ and ﾟ join the kana before them; anywhere else they are dropped.
            static const char* const kVoiced[] = {"カ", "キ", "ク", "ケ", "コ", "サ", "シ",
                                                  "ス", "セ", "ソ", "タ", "チ", "ツ", "テ",
                                                  "ト", "ハ", "ヒ", "フ", "ヘ", "ホ"};
            bool voiced = false, semi = false;
            for (int k = 0; k < 20; ++k) {
                if (Code(kVoiced[k]) == last) {
                    voiced = true;
                    // The last five entries, from index 15, are the ハ row, which alone takes ﾟ as
                    // well as ﾞ.
                    semi = k >= 15;
                }
            }
            // Only a merge uses up the kana; a dropped mark leaves it for the next one.
            if ((code == 0xDE && voiced) || (code == 0xDF && semi)) {
                // Takes back the two bytes of the kana and writes its voiced form, which follows
                // it in CP932: ハ is 0x836E, バ 0x836F and パ 0x8370.
                out.Delete(out.GetLength() - 2, 2);
                AppendCode(out, last + (code == 0xDE ? 1 : 2));
                last = 0;
            }
        } else if (kFullWidth[code]) {
            AppendCode(out, kFullWidth[code]);
            // Remembers the full-width code, so that for ｶﾞ the mark finds カ as the character
            // before it.
            last = kFullWidth[code];
        } else {
            out += static_cast<char>(code);
            last = 0;
        }
    });
    strText = out;
}

// The two strings pair up by position: small ｧ (A7) becomes ｱ (B1) and the long mark (B0) a
// hyphen. The walk goes byte by byte, so the text must already be half-width, since these values
// also occur inside double-byte characters.
void FoldSmallKana(CString& strText) {
    static const char kSmall[] = "\xA7\xA8\xA9\xAA\xAB\xAC\xAD\xAE\xAF\xB0";
    static const char kLarge[] = "\xB1\xB2\xB3\xB4\xB5\xD4\xD5\xD6\xC2-";
    for (int i = 0; i < strText.GetLength(); ++i) {
        const char* p = strchr(kSmall, strText[i]);
        // strchr also finds the terminator when asked for a NUL, hence the second test.
        if (p && *p)
            strText.SetAt(i, kLarge[p - kSmall]);
    }
}

// Copies s without half-width and full-width spaces and, with bCut, stops at the first opening
// parenthesis of either width. On false the output has no terminator and must not be used.
bool FoldNameInto(const char* s, bool bCut, char* out, size_t nCap) {
    size_t n = 0;
    for (size_t i = 0; s[i];) {
        // A lead byte right before the terminator counts as one byte, so the walk can't step over
        // the end.
        const size_t len = IsDBCSLeadByte(static_cast<BYTE>(s[i])) && s[i + 1] ? 2 : 1;
        const bool bFull = len == 2 && s[i] == '\x81';
        if (bCut && ((bFull && s[i + 1] == '\x69') || (len == 1 && s[i] == '(')))
            break;
        if (!((len == 1 && s[i] == ' ') || (bFull && s[i + 1] == '\x40'))) {
            // One byte is kept for the terminator: a buffer of 256 holds at most 255 bytes of
            // name.
            if (n + len >= nCap)
                return false;
            memcpy(out + n, s + i, len);
            n += len;
        }
        i += len;
    }
    out[n] = '\0';
    return true;
}

// The sides are not alike: only a loses its part from the parenthesis on, so "家賃（4月分）" equals
// "家賃", but not with the arguments swapped. The result is -1, 0 or 1.
int CompareNames(const CString& a, LPCSTR b) {
    // Bill lines are compared by name in every ledger over every tenancy: names fold on the
    // stack, without a string made for either side.
    char left[256], right[256];
    if (FoldNameInto(a, true, left, sizeof left) &&
        FoldNameInto(b ? b : "", false, right, sizeof right)) {
        const int r = _mbscmp(reinterpret_cast<const unsigned char*>(left),
                              reinterpret_cast<const unsigned char*>(right));
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    CString cut = a;
    // Cutting at the full-width parenthesis and then at a half-width one in what remains leaves
    // the text before whichever comes first, as the stack route does.
    int nCut = cut.Find("（");
    if (nCut >= 0)
        cut = cut.Left(nCut);
    nCut = cut.Find('(');
    if (nCut >= 0)
        cut = cut.Left(nCut);
    // Each result needs its own copy, because the second call overwrites the buffer of the first.
    CString strLeft(RemoveSpaces(cut));
    CString strRight(RemoveSpaces(b));
    int r = strLeft.Compare(strRight);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

LPCSTR RemoveSpaces(LPCSTR lpszText) {
    static CString result;
    result = lpszText;
    // 0x20 is never a trail byte in CP932, so removing it can't split a character.
    result.Remove(' ');
    result.Replace("　", "");
    return result;
}

// Drops the prefecture and everything from the first digit on: "東京都港区芝１－２" becomes "港区芝1-2" and
// then "港区芝". Kanji numerals don't count as digits and stay.
LPCSTR GetAddressTownPart(LPCSTR lpszAddress) {
    static CString result;
    result = lpszAddress;
    for (const char* pref : kPrefectures) {
        if (StartsWith(result, pref))
            result = result.Mid(static_cast<int>(strlen(pref)));
    }
    // Must come before the search, which knows only ASCII digits. Full-width letters and spaces in
    // the town part come back half-width as a result.
    ToHalfWidthAlnum(result);
    int cut = result.FindOneOf("1234567890");
    if (cut >= 0)
        result = result.Left(cut);
    return result;
}

// Returns a table entry or a literal, so unlike the town part the result stays valid after later
// calls.
LPCSTR GetPrefectureOfAddress(CString strAddress) {
    for (const char* pref : kPrefectures) {
        if (StartsWith(strAddress, pref))
            return pref;
    }
    return "";
}

BOOL IsOrganizationName(CString strName) {
    if (strName.Find("裁判所") >= 0)
        return TRUE;
    // Words match anywhere in the name. The pieces form one string, so each but the last must end
    // with a comma, or two words would merge into one that matches neither.
    static const char kWords[] =
        "会社,組合,ＩＮＣ,協会,市役所,区役所,役場,事務所,社団法人,料金課,センター,金庫,法人,税務署,"
        "(株),(有),公庫,（株）,（有）,（財）,(財),（相）,(相),銀行,分室,事業団,監督署,支店,本部,"
        "支部,"
        "営業所,営業課,営業部,基金,（社）,(社),ショップ,産業,興産,㈱,㈲,ファイナンス,ﾌｧｲﾅﾝｽ,"
        "クレジット,"
        "ｸﾚｼﾞｯﾄ,信販,リース,ﾘｰｽ,商会";
    CString words(kWords);
    int pos = 0;
    // Tokenize sets pos to -1 only on the call after the last word, so the last word is tested
    // too.
    for (CString word = words.Tokenize(",", pos); pos >= 0; word = words.Tokenize(",", pos)) {
        if (strName.Find(word) >= 0)
            return TRUE;
    }
    return FALSE;
}

// Removes the first occurrence of each form, wherever it stands, so one name can lose several.
// Spaces next to it stay: "ABC 株式会社" becomes "ABC " with the space at the end.
void RemoveCompanyType(CString& strName) {
    static const char* const kTypes[] = {"株式会社", "有限会社", "（株）", "（有）",
                                         "(株)",     "(有)",     "㈱",     "㈲"};
    for (const char* type : kTypes) {
        int pos = strName.Find(type);
        if (pos >= 0)
            strName.Delete(pos, static_cast<int>(strlen(type)));
    }
}
