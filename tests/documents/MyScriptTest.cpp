/*
 * Runs the script interpreter one directive or expression at a time and checks the pairs,
 * variables, messages and line numbers it leaves behind. A test first queues its answers in a
 * scripted question port, then feeds lines. The port hands the answers out in order and records
 * what was asked, and the fixture fails the test if an answer is left over. Faults are read from
 * the scripted message box, which has to be cleared between checks because it keeps what it has
 * shown. The last tests give the script no port and answer real dialogs through handlers
 * registered beforehand.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "documents/GenUi.h"
#include "documents/MyScript.h"
#include "documents/ReplaceDoc.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/DateText.h"
#include "model/WidthFold.h"
#include "platform/core/Clock.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "resources/tavelin/dialogs_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "tests/support/agency/FakeAgency.h"
#include "tests/toolkit/ToolkitUiFixture.h"
#include "toolkit/AddScript.h"

namespace {

// Month and day carry no leading zero, so the end of January 2026 reads 2026-1-31.
std::string Ymd(const CDate& d) {
    return std::to_string(d.GetYear()) + "-" + std::to_string(d.GetMonth()) + "-" +
           std::to_string(d.GetDay());
}

// Expected dates go through the program's own formatter, so these tests check which day was
// reckoned and not how a date is written.
CString DateText(int y, int m, int d) {
    return FormatDateText(
        CDate(static_cast<short>(y), static_cast<short>(m), static_cast<short>(d)), FALSE);
}

// A failed ASSERT leaves this helper only. The calling test goes on with the clock as it stood.
void FreezeAt(const char* when) {
    __time64_t t = 0;
    ASSERT_TRUE(Clock::ParseLocal(when, &t)) << when;
    Clock::Freeze(t);
}

// Answers the questions from a queue and records what was asked.
class ScriptedUi : public IGenUi {
public:
    // One answer for any kind of question. Choices and days take index, the other kinds take text,
    // and ok as FALSE stands for a cancelled dialog.
    struct Answer {
        BOOL ok;
        CString text;
        int index;
    };
    // Fields are reused where a question has no prompt or candidates. A term puts its start in
    // candidates and its end in preset, and a day question sets preset to "payment" or leaves it
    // empty.
    struct Asked {
        std::string kind;
        CString prompt;
        CString candidates;
        CString preset;
    };
    std::deque<Answer> answers;
    std::vector<Asked> asked;

    void Ok(LPCSTR text, int index = 0) { answers.push_back({TRUE, text, index}); }
    void Cancel() { answers.push_back({FALSE, "", -1}); }

    // The incoming v is recorded as the preset before it is overwritten. On a cancel it keeps its
    // value.
    BOOL AskText(const CString& p, const CString& c, CString& v) override {
        Answer a;
        if (!Next("text", p, c, v, a))
            return FALSE;
        v = a.text;
        return TRUE;
    }
    BOOL AskNumber(const CString& p, CString& v) override {
        Answer a;
        if (!Next("number", p, "", v, a))
            return FALSE;
        v = a.text;
        return TRUE;
    }
    BOOL AskChoice(const CString& p, const CStringArray& arr, int& n) override {
        CString joined;
        // The choices are joined as they appear in a script, so an array of 甲, 乙 and 丙 is recorded
        // as 甲|乙|丙.
        for (INT_PTR i = 0; i < arr.GetSize(); ++i)
            joined += (i ? "|" : "") + arr[i];
        Answer a;
        if (!Next("choice", p, joined, "", a))
            return FALSE;
        n = a.index;
        return TRUE;
    }
    BOOL AskSeveral(const CString& p, const CString& c, CString& v) override {
        Answer a;
        if (!Next("several", p, c, "", a))
            return FALSE;
        v = a.text;
        return TRUE;
    }
    BOOL AskTerm(CString& from, CString& to) override {
        Answer a;
        if (!Next("term", "", from, to, a))
            return FALSE;
        // One queued text serves as both ends, so a scripted period starts and ends on the same
        // day.
        from = a.text;
        to = a.text;
        return TRUE;
    }
    BOOL AskDay(const std::vector<int>& days, BOOL bPayment, int& nDay) override {
        CString joined;
        for (size_t i = 0; i < days.size(); ++i)
            joined.AppendFormat(i ? "|%d" : "%d", days[i]);
        Answer a;
        if (!Next("day", "", joined, bPayment ? "payment" : "", a))
            return FALSE;
        // The index is handed over as the day of the month itself, not as a position in the list:
        // Ok("", 10) chooses the 10th.
        nDay = a.index;
        return TRUE;
    }
    BOOL AskMonth(const CString& p, const CString& c, CString& v) override {
        Answer a;
        if (!Next("month", p, c, v, a))
            return FALSE;
        v = a.text;
        return TRUE;
    }

private:
    BOOL Next(const char* kind, const CString& p, const CString& c, const CString& preset,
              Answer& a) {
        // The question is recorded before the queue is looked at, so cancelled and unexpected
        // questions are counted too.
        asked.push_back({kind, p, c, preset});
        // front() on an empty deque is undefined. An unexpected question therefore fails the test
        // and then acts as a cancel, which lets the script come to an end.
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << kind << " " << p;
            return FALSE;
        }
        a = answers.front();
        answers.pop_front();
        return a.ok;
    }
};

class MyScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The message box is shared by the tests, so texts left by an earlier one would be counted
        // here.
        AfxGetScriptedMessageBox().ClearShown();
        // The port and the file name survive a Reset, which is why tests can reset in mid-course
        // and still be asked through ui and find TEST.TXT in the messages.
        script.m_pUi = &ui;
        script.m_strDefFile = "TEST.TXT";
        script.Reset();
    }
    // An answer left over means that a question the test counted on was never asked.
    void TearDown() override { EXPECT_TRUE(ui.answers.empty()) << "answers left over"; }

    std::vector<CString> Messages() const {
        std::vector<CString> texts;
        for (const auto& shown : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(shown.text);
        return texts;
    }
    // The pairs as "search=replace", in order.
    std::vector<CString> Pairs() const {
        // Reads the pairs in the order in which the directives added them. An empty replacement
        // shows as a name followed by a bare equals sign.
        std::vector<CString> pairs;
        for (INT_PTR i = 0; i < script.m_arrReplaces.GetSize(); ++i)
            pairs.push_back(script.m_arrReplaces[i]->m_strSearch + "=" +
                            script.m_arrReplaces[i]->m_strReplace);
        return pairs;
    }
    int Run(std::initializer_list<const char*> lines) {
        // Stops at the first line that is refused and returns 0, so the lines after it have no
        // effect on what the test then checks.
        for (const char* line : lines) {
            if (!script.ExecuteLine(line))
                return 0;
        }
        return 1;
    }
    // Evaluates one expression: its type, and its value as a number or a text.
    int Eval(LPCSTR expr) {
        // The parser works from the current token, so the first one must be fetched before it is
        // called. The line does not pass through ExecuteLine here.
        script.m_strLine = expr;
        script.GetToken();
        return script.ParseExpression();
    }

    ScriptedUi ui;
    CMyScript script;
};

TEST_F(MyScriptTest, NextArgReadsQuotedEmptyAndComputedArguments) {
    struct {
        const char* line;
        std::vector<const char*> args;
        // What must remain of the line once the listed arguments have been taken.
        const char* rest;
    } cases[] = {
        {" \"a\",\"b\"", {"a", "b", ""}, ""},
        {"\"a\" , \"b c\"", {"a", "b c"}, ""},
        {"\"a\",,\"c\"", {"a", "", "c"}, ""},
        {"\"\",\"\",\"\"", {"", "", ""}, ""},
        {"\"様,殿\"", {"様,殿", ""}, ""},
        {"\"no end", {"no end", ""}, ""},
        {"\"ソ\"\"ポ\"", {"ソ", "ポ"}, ""},
        {"\"a\" rest", {"a"}, " rest"},
        {"", {"", ""}, ""},
        // Unquoted arguments are expressions; numbers come as grouped digits.
        {"1000 * 12, \"x\"", {"12,000", "x"}, ""},
        {"1 + \"1,000円\" , 2 - 5", {"1,001", "-3"}, ""},
        {"-2147483648 * 1000", {"-2,147,483,648,000"}, ""},
        {"\"a\" + \"b\"", {"a"}, " + \"b\""}, // a quote starts a quoted argument
    };
    // NextArg eats the line from the front, so the line is set once and the arguments are drawn in
    // turn. Asking past the end gives an empty text. A comma within quotes belongs to the text: 1
    // + "1,000円" , 2 - 5 gives 1,001 and then -3.
    for (const auto& c : cases) {
        script.m_strLine = c.line;
        for (size_t i = 0; i < c.args.size(); ++i)
            EXPECT_EQ(CString(c.args[i]), CString(script.NextArg()))
                << CString(c.line) << " #" << i;
        EXPECT_EQ(CString(c.rest), script.m_strLine) << CString(c.line);
    }
    // Even an unclosed quote and a missing argument are accepted without a word.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MyScriptTest, ExpressionsFollowTheirPrecedenceAndGrouping) {
    // The smallest value is written as a sum in the scripts, -9223372036854775807 - 1, because the
    // sign is an operator there and the digits alone would already be past the largest value.
    const int64_t kMin = INT64_MIN, kMax = INT64_MAX;
    struct {
        // Examples that tell the groupings apart: 1 | 2 ^ 3 is 1 | 1 = 1, where grouping from the
        // left would give 0, and 1 << 4 + 1 is 1 << 5 = 32, where shifting first would give 17.
        // The literal of twenty nines wraps modulo 2 to the 64th, leaving 7766279631452241919.
        const char* expr;
        int64_t value;
    } cases[] = {
        {"100/10/5", 50},  // groups to the right: 100 / (10 / 5)
        {"10 - 4 - 3", 3}, // + and - alone go from left to right
        {"2 + 3 * 4", 14},
        {"(2 + 3) * 4", 20},
        {"2 * 3 % 4", 6}, // 2 * (3 % 4)
        {"2 < 3 < 1", 0}, // 2 < (3 < 1)
        {"1 || 0 && 0", 1},
        {"1 | 2 ^ 3", 1},  // | below ^
        {"1 ^ 3 & 2", 3},  // & binds tighter than ^
        {"6 & 3 == 3", 0}, // equality binds tighter than &
        {"1 << 4 + 1", 32},
        {"-8 >> 1", -4},
        {"2 == 1 + 1", 1},
        {"3 = 3", 1},
        {"3 <> 3", 0},
        {"3 != 4", 1},
        {"3 >= 3", 1},
        {"-+-5", 5},
        {"!0 + !7", 1},
        {"~0", -1},
        {"2<1", 2}, // one word: read by its leading digits
        {"12ab", 12},
        {"1.5", 1},
        // Texts where a number is wanted are read as amounts.
        {"\"1,000円\" + 1", 1001},
        {"1 + \"1,000円\"", 1001},
        {"\"300\" - \"100\"", 200},
        {"\"2,000\" * 3", 6000},
        {"-\"500\"", -500},
        {"!\"0\"", 1},
        {"\"1,000\" == 1000", 1},
        {"999 < \"1,000円\"", 1},
        {"\"abc\" < \"abd\"", 1},
        {"\"b\" > \"abc\"", 1},
        {"\"x\" == \"x\"", 1},
        // 64 bits, wrapping at the ends.
        {"3000000000 * 3", 9000000000LL},
        {"9223372036854775807 + 1", kMin},
        {"-9223372036854775807 - 1 - 1", kMax},
        {"4294967296 * 4294967296", 0},
        {"99999999999999999999", static_cast<int64_t>(7766279631452241919ULL)},
        {"(-9223372036854775807 - 1) / -1", kMin},
        {"(-9223372036854775807 - 1) % -1", 0},
        {"1 << 63", kMin},
        {"-1 >> 63", -1},
        // Nothing undefined: these give 0.
        {"7 / 0", 0},
        {"7 % 0", 0},
        {"\"abc\" / \"\"", 0},
        {"1 << 64", 0},
        {"1 << -1", 0},
        {"-1 >> 64", 0},
        {"1 >> -3", 0},
    };
    for (const auto& c : cases) {
        // Comparisons and sums with a number on either side give the number type, even where the
        // other operand is a text.
        EXPECT_EQ(CMyScript::kNumber, Eval(c.expr)) << c.expr;
        EXPECT_EQ(c.value, script.m_nValue) << c.expr;
    }
    EXPECT_TRUE(Messages().empty());

    // Plus joins only when both sides are texts. The same operator with a number on one side reads
    // the text as an amount and adds.
    EXPECT_EQ(CMyScript::kText, Eval("\"a\" + \"b\" + \"c\""));
    EXPECT_EQ(CString("abc"), script.m_strValue);
}

TEST_F(MyScriptTest, ExpressionFaultsSayWhatIsWrongAndGoOn) {
    // Inside parentheses only additions are read: the comparison needs its ")" afterwards.
    EXPECT_EQ(CMyScript::kNumber, Eval("(1 < 2)"));
    // The parenthesis gives 1, its missing end is reported, and < 2 is then applied outside it.
    // The value is still 1 < 2 = 1, with a single message.
    EXPECT_EQ(1, script.m_nValue);
    EXPECT_EQ(std::vector<CString>{"閉じ括弧がありません"}, Messages());

    AfxGetScriptedMessageBox().ClearShown();
    // Without blanks a<b is read as one word and sought as one variable, so there is a single
    // message and not one for a and one for b.
    EXPECT_EQ(CMyScript::kNone, Eval("a<b"));
    EXPECT_EQ(std::vector<CString>{"変数が見つかりません"}, Messages());
}

TEST_F(MyScriptTest, DateWordsAroundMonthAndYearEnds) {
    struct {
        const char* today;
        const char* word;
        int y, m, d;
    } cases[] = {
        {"2025-06-16", "今日", 2025, 6, 16},   {"2025-12-31", "明日", 2026, 1, 1},
        {"2025-02-27", "明後日", 2025, 3, 1},  {"2025-12-25", "来週", 2026, 1, 1},
        {"2024-02-20", "再来週", 2024, 3, 5},  {"2025-01-31", "来月", 2025, 2, 28},
        {"2024-01-31", "来月", 2024, 2, 29},   {"2025-12-31", "来月", 2026, 1, 31},
        {"2024-02-10", "今月末", 2024, 2, 29}, {"2025-02-10", "今月末", 2025, 2, 28},
        {"2025-12-15", "来月末", 2026, 1, 31}, {"2025-01-31", "来月末", 2025, 2, 28},
    };
    // The clock is set anew for each row because the words count from the current day. 来月 keeps
    // the day of the month where it can and otherwise takes the last one: 2025-01-31 gives 02-28,
    // and in the leap year 2024 it gives 02-29.
    for (const auto& c : cases) {
        FreezeAt(c.today);
        EXPECT_EQ(CMyScript::kText, Eval(c.word)) << c.today << " " << c.word;
        EXPECT_EQ(DateText(c.y, c.m, c.d), script.m_strValue) << c.today << " " << c.word;
    }
}

TEST_F(MyScriptTest, LetKeepsTheTypeOfTheFirstValue) {
    // Blanks decide how c and c2 come out: 2<1 is one word read as 2, while 2 < 1 is a comparison
    // and gives 0. In the last line the slash is read as the amount 0, so the sum is 2 + 0 + 0.
    ASSERT_EQ(1, Run({
                     "#LET n = \"1,000円\" + 1",
                     "#REPLACE \"[n]\", n",
                     "#LET n = \"abc\"", // a number variable reads texts as amounts
                     "#REPLACE \"[n0]\", n",
                     "#LET s = \"東京\" + \"都\"",
                     "#LET s = 1234567", // a text variable takes grouped digits
                     "#REPLACE \"[s]\", s",
                     "#LET d = \"5,000\" - \"1,200\"",
                     "#REPLACE \"[d]\", d",
                     "#LET c = 2<1",
                     "#LET c2 = 2 < 1",
                     "#REPLACE \"[c]\", c + \"/\" + c2",
                 }));
    EXPECT_EQ((std::vector<CString>{"[n]=1,001", "[n0]=0", "[s]=1,234,567", "[d]=3,800", "[c]=2"}),
              Pairs())
        << "c + text is a number: 2 + 0";
    EXPECT_TRUE(Messages().empty());

    // A later variable of the same name hides the earlier one.
    ASSERT_EQ(1, Run({"#DIM v", "#LET v = \"first\"", "#DIM v", "#LET v = \"second\"",
                      "#REPLACE \"[v]\", v"}));
    EXPECT_EQ(CString("[v]=second"), Pairs().back());
    // Five names from the first run, n, s, d, c and c2, and then v twice.
    EXPECT_EQ(7, script.m_arrVariables.GetSize()) << "#DIM appends without looking";
}

TEST_F(MyScriptTest, LetAndArgumentFaultsShowTheirMessages) {
    // None of these faults stops the script: the lines all return 1, and the messages pile up in
    // order. #LET y = without an expression passes with no message at all.
    ASSERT_EQ(1, Run({"#LET", "#LET x 5", "#LET y =", "#REPLACE \"[y]\", nothing",
                      "#REPLACE \"[x]\", x"}));
    EXPECT_EQ((std::vector<CString>{"変数名がありません。", "文法エラー：#LET 変数名 = 数式",
                                    "変数が見つかりません"}),
              Messages());
    // An unknown name takes the text slot as it stands; x exists but has no value.
    EXPECT_EQ((std::vector<CString>{"[y]=", "[x]="}), Pairs());
}

TEST_F(MyScriptTest, InputDirectivesAskConvertAndAddTheirPairs) {
    // With this set, answers are widened as their pairs are made, so 12 is stored as １２. The
    // questions themselves still carry their texts as written.
    script.m_nFullWidth = 1;
    ui.Ok("12");
    ui.Ok("B");
    ui.Ok("3000");
    // A choice is answered by position, counted from 0, so index 1 of 甲|乙|丙 gives 乙.
    ui.Ok("", 1);
    ui.Ok("x");
    ASSERT_EQ(1, Run({
                     "#INPUT_STR \"[a]\",\"名前は？\",\"初期\"",
                     "#INPUT_STR \"[b]\",\"どれ？\",\"A|B\"",
                     "#INPUT_NUM \"[n]\",\"金額は？\",\"1000\"",
                     "#SELECT \"[s]\",\"種別？\",\"甲|乙|丙\"",
                     "#MULTI \"[m]\",\"特約？\",\"x|y\"",
                 }));
    ASSERT_EQ(5u, ui.asked.size());
    EXPECT_EQ("text", ui.asked[0].kind);
    EXPECT_EQ(CString("名前は？"), ui.asked[0].prompt);
    EXPECT_EQ(CString(""), ui.asked[0].candidates);
    EXPECT_EQ(CString("初期"), ui.asked[0].preset);
    EXPECT_EQ(CString("A|B"), ui.asked[1].candidates) << "a default with | offers choices";
    EXPECT_EQ(CString(""), ui.asked[1].preset);
    EXPECT_EQ("number", ui.asked[2].kind);
    EXPECT_EQ(CString("1000"), ui.asked[2].preset);
    EXPECT_EQ("choice", ui.asked[3].kind);
    EXPECT_EQ(CString("甲|乙|丙"), ui.asked[3].candidates);
    EXPECT_EQ("several", ui.asked[4].kind);
    EXPECT_EQ((std::vector<CString>{"[a]=１２", "[b]=Ｂ", "[n]=３０００", "[s]=乙", "[m]=ｘ"}),
              Pairs());
}

TEST_F(MyScriptTest, CancellingAQuestionStopsTheDocument) {
    const char* lines[] = {
        "#INPUT_STR \"[a]\",\"?\",\"\"",
        "#INPUT_STR \"[a]\",\"?\",\"x|y\"",
        "#INPUT_NUM \"[a]\",\"?\",\"\"",
        "#SELECT \"[a]\",\"?\",\"x|y\"",
        "#SEL_REPLACE \"[a]\",\"?\",\"x|y\",\"[b]\",\"1\",\"2\"",
        "#MULTI \"[a]\",\"?\",\"x|y\"",
        "#TERM \"先月\",\"今日\"",
    };
    // One cancel is queued per line. Together with the check in TearDown this shows that the line
    // really asked before it returned 0.
    for (const char* line : lines) {
        ui.Cancel();
        EXPECT_EQ(0, script.ExecuteLine(line)) << line;
    }
    // A cancelled line leaves no half-made pair behind, and it shows no message, since the user
    // chose to stop.
    EXPECT_EQ(0, script.m_arrReplaces.GetSize());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MyScriptTest, InDocAsksOnlyForNamesInItsText) {
    // The first answer itself contains the name [敬称]. It is added to the text being searched,
    // which is why the third question is asked although the original text lacks that name.
    ui.Ok("[敬称]を付ける");
    ui.Ok("様");
    // Lines whose name is absent still return 1, so the script runs on. Only two answers are
    // queued, so a question for [住所] or [種] would fail the test.
    ASSERT_EQ(1, Run({
                     "#IN_DOC \"本文[氏名]\"",
                     "#INPUT_STR \"[住所]\",\"住所？\",\"\"", // not in the text: no question
                     "#INPUT_STR \"[氏名]\",\"氏名？\",\"\"",
                     "#INPUT_STR \"[敬称]\",\"敬称？\",\"\"", // named by the answer above
                     "#SEL_REPLACE \"[種]\",\"?\",\"a|b\",\"[x]\",\"1\",\"2\"",
                 }));
    ASSERT_EQ(2u, ui.asked.size());
    EXPECT_EQ(CString("氏名？"), ui.asked[0].prompt);
    EXPECT_EQ(CString("敬称？"), ui.asked[1].prompt);
    EXPECT_EQ(CString("本文[氏名][敬称]を付ける様"), script.m_strInDoc);
}

TEST_F(MyScriptTest, SelReplaceAddsTheChosenRowsParts) {
    // Index 1 picks 特別 and with it the second row. That row is split at the bar, and its parts go
    // to [A] and [B] in order.
    ui.Ok("", 1);
    ASSERT_EQ(1, Run({"#SEL_REPLACE \"[種別]\",\"種別？\",\"普通|特別\",\"[A]|[B]\","
                      "\"a1|b1\",\"a2\\r続き|b2\""}));
    // In the script the row holds a backslash followed by r, which becomes a single carriage
    // return in the pair.
    EXPECT_EQ((std::vector<CString>{"[種別]=特別", "[A]=a2\r続き", "[B]=b2"}), Pairs());

    // Rows may go on over continuation lines; a "\" ending a double-byte character stays.
    char text[] = "\"ソr1|x\"\n";
    // The second byte of ソ in CP932 is 0x5C, the backslash. Read byte by byte, ソr would look like
    // the escape for a carriage return and spoil the character. The size leaves out the
    // terminating zero, which is no part of the file.
    FILE* pFile = fmemopen(text, sizeof text - 1, "r");
    script.m_pFile = pFile;
    ui.Ok("", 0);
    EXPECT_EQ(1, script.ExecuteLine("#SEL_REPLACE \"[k]\",\"?\",\"甲|乙\",\"[p]|[q]\", _"));
    std::fclose(pFile);
    script.m_pFile = nullptr;
    // The pairs of the first directive are still held, so only the last three belong to this one.
    auto pairs = Pairs();
    EXPECT_EQ((std::vector<CString>{"[k]=甲", "[p]=ソr1", "[q]=x"}),
              std::vector<CString>(pairs.end() - 3, pairs.end()));

    // A chosen candidate without its row ends the document, saying where.
    ui.Ok("", 1);
    EXPECT_EQ(0, script.ExecuteLine("#SEL_REPLACE \"[t]\",\"?\",\"x|y\",\"[u]\",\"1\""));
    ASSERT_EQ(1u, Messages().size());
    EXPECT_NE(-1, Messages()[0].Find("「TEST.TXT」の5行目"));
    EXPECT_NE(-1, Messages()[0].Find("「y」"));
}

TEST_F(MyScriptTest, ReplaceIgnoreColorTableOptionAndLastDate) {
    // The empty second argument is taken as the replacement and the third is not used, so [x] is
    // replaced by nothing.
    ASSERT_EQ(1, Run({
                     "#REPLACE \"[x]\",,\"ignored\"",
                     "#IGNORE \"様\"",
                     "#IGNORE \"殿,,御中\"",
                     "#COLOR \"赤字\",\"3\"",
                     "#TABLEOPTION L100 T50 C",
                     "#TABLEOPTION K",
                     "#LAST_DATE \"[日]\",\"1/7/20\",\"0\"",
                     "#LAST_DATE \"[全]\",\"1/1/1\",\"1\"",
                 }));
    ASSERT_EQ(3, script.m_arrReplaces.GetSize());
    EXPECT_EQ(CString("[x]="), Pairs()[0]);
    // One name comes from the first #IGNORE and three from the second, which is split at its
    // commas. The empty name between them is kept as an entry.
    ASSERT_EQ(4, script.m_arrIgnore.GetSize());
    EXPECT_EQ(CString("様"), script.m_arrIgnore[0]);
    EXPECT_EQ(CString(""), script.m_arrIgnore[2]);
    EXPECT_EQ(CString("御中"), script.m_arrIgnore[3]);
    ASSERT_EQ(1, script.m_arrColors.GetSize());
    EXPECT_EQ(CString("赤字"), script.m_arrColors[0]->m_strText);
    EXPECT_EQ(3, script.m_arrColors[0]->m_nColor);
    // The second #TABLEOPTION adds to the first: K is switched on while L100, T50 and C stay.
    // Sides that were not named remain 0.
    const CTableOptions& o = script.m_tableOptions;
    EXPECT_EQ(100, o.m_nLeft);
    EXPECT_EQ(50, o.m_nTop);
    EXPECT_EQ(0, o.m_nBottom);
    EXPECT_EQ(0, o.m_nRight);
    EXPECT_EQ(1, o.m_bC);
    EXPECT_EQ(1, o.m_bK);
    // From 2025-06-16: month 13 rolls into 2027, day 36 past January into February.
    EXPECT_EQ(CString("[日]=") + DateText(2027, 2, 5), Pairs()[1]);
    // The three numbers add years, months and days, so 1/1/1 from 2025-06-16 is 2026-07-17. The
    // last argument, 1, asks for full-width digits, and the expected text is widened in the same
    // way.
    CString wide = DateText(2026, 7, 17);
    ToFullWidth(wide, 1);
    EXPECT_EQ(CString("[全]=") + wide, Pairs()[2]);
}

TEST_F(MyScriptTest, ResetForgetsWhatTheLastDefinitionLeft) {
    // Puts something into each store that the checks below look at, so none of them passes merely
    // because it was empty from the start.
    ASSERT_EQ(1, Run({"#REPLACE \"a\",\"b\"", "#IGNORE \"[氏名]\"", "#LET v = 1",
                      "#COLOR \"x\",\"1\"", "#TABLEOPTION L100 K", "#IN_DOC \"x\""}));
    script.Reset();
    EXPECT_EQ(0, script.m_arrReplaces.GetSize());
    EXPECT_EQ(0, script.m_arrIgnore.GetSize()) << "a later document fills every name";
    EXPECT_EQ(0, script.m_arrVariables.GetSize());
    EXPECT_EQ(0, script.m_arrColors.GetSize());
    EXPECT_EQ(0, script.m_tableOptions.m_nLeft) << "tables keep no other definition's layout";
    EXPECT_EQ(0, script.m_tableOptions.m_bK);
    EXPECT_EQ(0, script.m_bInDoc);
    ASSERT_EQ(1, Run({"#REPLACE \"[v]\", v"}));
    EXPECT_EQ(std::vector<CString>{"変数が見つかりません"}, Messages());
}

// The program's document run (CDocumentRun): whatever its documents ask (the month, the
// period) is asked once for the run, and nothing it was told outlives it.
TEST_F(MyScriptTest, ADocumentRunAsksEachQuestionOnceAndKeepsNothingPastItsEnd) {
    // On the last day of the year the next month falls in another year, so the report date has to
    // change its year as well as its month.
    FreezeAt("2025-12-31");
    CReplaceDoc gen;
    gen.m_script.m_pUi = &ui;
    // Three documents of one run, each asking the month and the period.
    auto makeThree = [&]() {
        for (int i = 0; i < 3; ++i) {
            // A Reset comes between the documents, as it would between definitions, and yet the
            // answers hold. They live as long as the run, not as long as one definition.
            gen.m_script.Reset();
            EXPECT_EQ(1, gen.m_script.ExecuteLine("#SHUKEI_MONTH"));
            EXPECT_EQ(1, gen.m_script.ExecuteLine("#TERM \"先月\",\"今日\""));
        }
    };
    auto kinds = [&]() {
        std::vector<std::string> k;
        for (const auto& a : ui.asked)
            k.push_back(a.kind);
        return k;
    };
    {
        // The run lasts until the closing brace destroys this object. The checks that its answers
        // are gone therefore stand after the block.
        CDocumentRun run(gen);
        ui.Ok("1月");
        ui.Ok("令和7年11月1日");
        makeThree();
        EXPECT_EQ((std::vector<std::string>{"month", "term"}), kinds());
        EXPECT_EQ(CString("12月|1月"), ui.asked[0].candidates);
        // The candidates are this month and the next. January, chosen in December 2025, is the
        // next one and so lies in 2026. The day stays 31.
        EXPECT_EQ("2026-1-31", Ymd(gen.m_script.m_dateReport)) << "January of the next year";
        EXPECT_EQ("2025-11-1", Ymd(gen.m_script.m_dateFrom));
        // A button pressed inside the run (a bulk loop's next record) is part of it.
        CDocumentRun inner(gen);
        makeThree();
        EXPECT_EQ(2u, ui.asked.size());
    }
    // The run's end forgets every answer: the next run asks again.
    EXPECT_EQ(0, gen.m_script.m_bMonthAsked);
    // A year of 0 marks a date that has not been set. The report date, unlike the period, goes
    // back to today.
    EXPECT_EQ(0, gen.m_script.m_dateFrom.GetYear());
    EXPECT_EQ("2025-12-31", Ymd(gen.m_script.m_dateReport));
    {
        CDocumentRun run(gen);
        ui.Ok("12月");
        ui.Ok("令和7年12月1日");
        makeThree();
        // Two questions from the first run and two from this one, so the new run really asked
        // again.
        EXPECT_EQ(4u, ui.asked.size());
        EXPECT_EQ("2025-12-31", Ymd(gen.m_script.m_dateReport));
    }

    // Cancelling the month lets the document go on with the month it had, and the next
    // document of the run asks again.
    {
        CDocumentRun run(gen);
        // A cancelled month returns 1, where a cancelled period would return 0. It does not count
        // as answered, so the same directive asks again: the questions go from 4 to 5 and then 6.
        ui.Cancel();
        EXPECT_EQ(1, gen.m_script.ExecuteLine("#SHUKEI_MONTH"));
        EXPECT_EQ("2025-12-31", Ymd(gen.m_script.m_dateReport));
        ui.Ok("1月");
        EXPECT_EQ(1, gen.m_script.ExecuteLine("#SHUKEI_MONTH"));
        EXPECT_EQ(6u, ui.asked.size());
    }

    // A place that knows its month and year gives them: nothing is asked, and a bulk run
    // chooses its documents once; after it nothing of either is left.
    {
        // The second argument makes the run keep the choice of documents. The kept choice starts
        // at -1, which stands for none made yet.
        CDocumentRun run(gen, TRUE);
        run.SetReportMonth(CDate(2025, 12, 16));
        run.SetReportYear(2024);
        EXPECT_EQ(1, gen.m_script.ExecuteLine("#SHUKEI_MONTH"));
        EXPECT_EQ("2025-12-16", Ymd(gen.m_script.m_dateReport));
        EXPECT_EQ(1, gen.m_bKeepSelection);
        EXPECT_EQ(-1, gen.m_nKeptSelection);
        // Values that a bulk run would gather are set by hand here, so that the checks after the
        // block can see them cleared by its end.
        gen.m_nKeptSelection = 3;
        gen.m_nRunChief = 1;
        gen.m_strClaimCompany = "保証会社";
    }
    // Still 6: the month given through the run took the place of the question.
    EXPECT_EQ(6u, ui.asked.size());
    EXPECT_EQ(0, gen.m_script.m_bMonthAsked);
    EXPECT_EQ(0, gen.m_script.m_nReportYear);
    EXPECT_EQ(0, gen.m_bKeepSelection);
    EXPECT_EQ(-1, gen.m_nKeptSelection);
    EXPECT_EQ(-1, gen.m_nRunChief);
    EXPECT_EQ(CString(), gen.m_strClaimCompany);
    gen.m_script.m_pUi = nullptr;
}

TEST_F(MyScriptTest, ClosingAndPaymentDaysComeFromTheBuildings) {
    CBuildingStore store;
    script.m_pStore = &store;
    // Adds one building with its statement day, its payment day and the mark for brokerage only.
    // The days are texts, as they are typed in.
    auto add = [&](LPCSTR name, LPCSTR statement, LPCSTR remit, BOOL brokerageOnly) {
        CBuilding* p = new CBuilding;
        p->m_res.m_strBuildingName = name;
        p->m_res.m_strStatementDay = statement;
        p->m_res.m_strRemitDay = remit;
        p->m_res.m_bBrokerageOnly = brokerageOnly;
        store.m_arrBuildings.Add(p);
    };
    EXPECT_EQ(0, script.ExecuteLine("#CLOSE_DATE"));
    EXPECT_EQ(std::vector<CString>{"物件の清算日がどれも指定されていません"}, Messages());

    AfxGetScriptedMessageBox().ClearShown();
    add("甲荘", "", "", FALSE);
    add("他社", "10", "10", TRUE); // brokered only: not ours to settle
    // 甲荘 has no days, and the brokered building's 10 is left out. One message names the building,
    // the next says that no day is left to choose from, and the line returns 0 without asking.
    EXPECT_EQ(0, script.ExecuteLine("#SEND_DATE"));
    EXPECT_EQ((std::vector<CString>{"物件甲荘の計算書の作成日（建物メニュー/物件情報/"
                                    "請求・振込日画面）が入力されていません",
                                    "物件の支払日がどれも指定されていません"}),
              Messages());

    AfxGetScriptedMessageBox().ClearShown();
    add("乙荘", "25", "5", FALSE);
    add("丙荘", "25日", "20", FALSE);
    EXPECT_EQ(1, script.ExecuteLine("#CLOSE_DATE"));
    // 25 and 25日 are read as the same day. With a single day left there is nothing to choose, so
    // it is taken at once.
    EXPECT_EQ(25, script.m_nSummaryDay) << "one day: no question";
    EXPECT_TRUE(ui.asked.empty());

    add("丁荘", "45", "5", FALSE);
    add("戊荘", "10", "5", FALSE);
    ui.Ok("", 10);
    EXPECT_EQ(1, script.ExecuteLine("#CLOSE_DATE"));
    ASSERT_EQ(1u, ui.asked.size());
    // 45 is offered although 丁荘 also gets a message: the message does not remove the day from the
    // choice.
    EXPECT_EQ(CString("10|25|45"), ui.asked[0].candidates) << "sorted, each day once";
    EXPECT_EQ(CString(""), ui.asked[0].preset);
    EXPECT_EQ(10, script.m_nSummaryDay);
    EXPECT_NE(-1, Messages().back().Find("物件丁荘の"));

    ui.Cancel();
    EXPECT_EQ(0, script.ExecuteLine("#SEND_DATE"));
    // The payment days 5, 20, 5 and 5 leave two to choose from. The 10 of the brokered building is
    // absent here too.
    EXPECT_EQ(CString("5|20"), ui.asked[1].candidates);
    EXPECT_EQ(CString("payment"), ui.asked[1].preset);
}

TEST_F(MyScriptTest, BoundsEndTheDocumentNamingFileAndLine) {
    auto expectFailure = [&](const char* what, int line) {
        auto messages = Messages();
        ASSERT_EQ(1u, messages.size()) << what;
        CString where;
        where.Format("定義ファイル「TEST.TXT」の%d行目", line);
        EXPECT_NE(-1, messages[0].Find(where)) << what;
        EXPECT_NE(-1, messages[0].Find(what)) << what;
        AfxGetScriptedMessageBox().ClearShown();
        script.Reset();
    };

    std::string longLine = "#REPLACE \"a\",\"" + std::string(4100, 'x') + "\"";
    EXPECT_EQ(0, Run({"#REPLACE \"a\",\"b\"", longLine.c_str()}));
    expectFailure("1行が長すぎます", 3);

    std::string parens = "#LET x = " + std::string(300, '(') + "1";
    EXPECT_EQ(0, script.ExecuteLine(parens.c_str()));
    expectFailure("式の入れ子が深すぎます", 2);

    // Multiplication groups to the right, so each further *1 goes one level deeper. A long chain
    // without a single parenthesis thus runs into the same limit as the 300 brackets above.
    std::string chain = "#REPLACE \"a\", 1";
    for (int i = 0; i < 1300; ++i)
        chain += "*1";
    EXPECT_EQ(0, script.ExecuteLine(chain.c_str()));
    expectFailure("式の入れ子が深すぎます", 2);
    // The failing directive had read its first argument but added no pair.
    EXPECT_EQ(0, script.m_arrReplaces.GetSize());

    std::string text;
    for (int i = 0; i < 150; ++i)
        text += "_\n";
    FILE* pFile = fmemopen(&text[0], text.size(), "r");
    script.m_pFile = pFile;
    EXPECT_EQ(0, script.ExecuteLine("#REPLACE \"a\", _"));
    expectFailure("続く行が多すぎます", 102);
    std::fclose(pFile);

    std::string tooLong = std::string(5000, 'y') + "\n\"z\"\n";
    pFile = fmemopen(&tooLong[0], tooLong.size(), "r");
    script.m_pFile = pFile;
    EXPECT_EQ(0, script.ExecuteLine("#REPLACE \"a\", _"));
    expectFailure("1行が長すぎます", 3);
    std::fclose(pFile);
    // The file is closed, so the script must not keep pointing at it for the lines that follow.
    script.m_pFile = nullptr;

    // These lines are numbered from 2 to kMaxVariables + 1 and fill the table exactly. The #DIM
    // after them is the first that does not fit.
    for (int i = 0; i < CMyScript::kMaxVariables; ++i) {
        CString line;
        line.Format("#LET v%d = %d", i, i);
        ASSERT_EQ(1, script.ExecuteLine(line));
    }
    EXPECT_EQ(0, script.ExecuteLine("#DIM one_more"));
    expectFailure("変数が多すぎます", CMyScript::kMaxVariables + 2);
}

// "#DIM s" and "ab" doubled by #LET n times: s holds 2 << n bytes after line n + 3.
std::vector<std::string> Doubling(int n) {
    std::vector<std::string> lines = {"#DIM s", "#LET s = \"ab\""};
    lines.insert(lines.end(), n, "#LET s = s + s");
    return lines;
}

// Builds n lines from their index, counted from 0, for cases that need many lines differing only
// in a number.
std::vector<std::string> Numbered(int n, const std::function<std::string(int)>& line) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i)
        lines.push_back(line(i));
    return lines;
}

// On Linux this is the highest memory use of the process so far, in kilobytes. It does not fall
// when memory is freed, so a difference shows only growth beyond the earlier peak.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(MyScriptTest, DoublingATextStopsAtOnceWithoutTheMemory) {
    // Doubling line after line, and a sum of a hundred 1 MiB terms on one line: each stops
    // at the first text past the bound, before that text is made.
    std::string sum = "#LET t = s";
    for (int i = 0; i < 100; ++i)
        sum += " + s";
    std::vector<std::string> summing = Doubling(19);
    summing.push_back(sum);
    struct {
        std::vector<std::string> lines;
        int failingLine;
    } cases[] = {{Doubling(30), 23}, {summing, 23}};
    for (const auto& c : cases) {
        script.Reset();
        AfxGetScriptedMessageBox().ClearShown();
        const long peakBefore = PeakKilobytes();
        const auto start = std::chrono::steady_clock::now();
        int result = 1;
        for (const std::string& line : c.lines) {
            // The assignment is meant: the result is kept for the check below, and the loop ends
            // at the first refused line.
            if (!(result = script.ExecuteLine(line.c_str())))
                break;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(0, result) << c.lines.back();
        EXPECT_EQ(c.failingLine, script.m_nLine) << c.lines.back();
        EXPECT_LT(took.count(), 1.0) << c.lines.back();
        // The peak is in kilobytes, so this allows 512 MiB. The margin is wide because the aim is
        // to catch runaway growth, not to measure the script's use.
        EXPECT_LT(PeakKilobytes() - peakBefore, 512L * 1024) << "no text was built past the bound";
        auto messages = Messages();
        ASSERT_EQ(1u, messages.size());
        CString where;
        where.Format("定義ファイル「TEST.TXT」の%d行目", c.failingLine);
        EXPECT_NE(-1, messages[0].Find(where)) << messages[0].GetString();
        EXPECT_NE(-1, messages[0].Find("文字列が長すぎます（1,048,576バイトまで）"));
        ASSERT_LE(1, script.m_arrVariables.GetSize());
        EXPECT_EQ(CMyScript::kMaxTextBytes, script.m_arrVariables[0]->m_strValue.GetLength())
            << "the last text that fitted is kept";
    }
}

// Every way a definition can pile up text: s holds exactly 1 MiB after line 22, and each case
// goes on from there.
TEST_F(MyScriptTest, TextsAndTheirTotalAreBounded) {
    const int kMiB = CMyScript::kMaxTextBytes;
    const int kCopies = CMyScript::kMaxHeldBytes / kMiB; // s and its copies that fit at once
    const char* kLong = "文字列が長すぎます";
    const char* kTotal = "合計で多すぎます";
    auto copies = [](const char* format) {
        // The format is held as a pointer. That works because it is given string literals, which
        // last as long as the program.
        return [format](int i) {
            CString line;
            line.Format(format, i);
            return line.str();
        };
    };
    std::string rows = "#SEL_REPLACE \"[k]\",\"?\",\"a|b\",\"[p]\"";
    // Passes kCopies rows of 1 MiB while s itself is already held, one more than fits. No answer
    // is queued, so the directive has to fail before it asks its question.
    for (int i = 0; i < kCopies; ++i)
        rows += ", s";
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int failingLine; // 0: every line runs
        const char* what;
    } cases[] = {
        {"at the bound", {"#LET t = s", "#REPLACE \"[s]\", s"}, 0, ""},
        {"one byte more", {"#LET s = s + \"x\""}, 23, kLong},
        {"in front", {"#LET t = \"x\" + s"}, 23, kLong},
        {"several terms", {"#LET h = \"\"", "#LET t = h + h + s + \"\" + \"y\""}, 24, kLong},
        {"an argument", {"#REPLACE \"[a]\", s + s"}, 23, kLong},
        {"variables fit", Numbered(kCopies - 1, copies("#LET v%d = s")), 0, ""},
        {"variables", Numbered(kCopies, copies("#LET v%d = s")), 22 + kCopies, kTotal},
        // A pair also holds its sought text, so one pair fewer fits.
        {"pairs", Numbered(kCopies, copies("#REPLACE \"%d\", s")), 21 + kCopies, kTotal},
        {"ignored names", Numbered(kCopies, copies("#IGNORE s")), 22 + kCopies, kTotal},
        {"colours", Numbered(kCopies, copies("#COLOR s, \"1\"")), 22 + kCopies, kTotal},
        {"rows", {rows}, 23, kTotal},
    };
    for (const Case& c : cases) {
        script.Reset();
        AfxGetScriptedMessageBox().ClearShown();
        std::vector<std::string> lines = Doubling(19);
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        // Stays 0 when the lines all run, which is also what the cases expecting no failure hold.
        int failedAt = 0;
        for (const std::string& line : lines) {
            if (!script.ExecuteLine(line.c_str())) {
                failedAt = script.m_nLine;
                break;
            }
        }
        EXPECT_EQ(c.failingLine, failedAt) << c.name;
        auto messages = Messages();
        if (c.failingLine == 0) {
            EXPECT_TRUE(messages.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(1u, messages.size()) << c.name;
        CString where;
        where.Format("定義ファイル「TEST.TXT」の%d行目", c.failingLine);
        EXPECT_NE(-1, messages[0].Find(where)) << c.name;
        EXPECT_NE(-1, messages[0].Find(c.what)) << c.name << ": " << messages[0].GetString();
        // What was held before stays as it was.
        EXPECT_EQ(kMiB, script.m_arrVariables[0]->m_strValue.GetLength()) << c.name;
    }
    // The bound is per definition: the next one may hold as much again.
    script.Reset();
    AfxGetScriptedMessageBox().ClearShown();
    // The doubling is run once more after a Reset. It would fail if the bytes counted for the last
    // definition were still held against this one.
    for (const std::string& line : Doubling(19))
        ASSERT_EQ(1, script.ExecuteLine(line.c_str()));
    ASSERT_EQ(1, script.ExecuteLine("#REPLACE \"[s]\", s"));
    EXPECT_EQ(kMiB, script.m_arrReplaces[0]->m_strReplace.GetLength());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MyScriptTest, ContinuationTakesTheArgumentFromTheNextLine) {
    // Only the first of these lines is read. Its second argument is not needed by #REPLACE, and
    // the directive on the next line stays in the file, so a single pair results.
    char text[] = "\"山田\" , \"ignored\"\r\n#REPLACE \"x\",\"y\"\n";
    FILE* pFile = fmemopen(text, sizeof text - 1, "r");
    script.m_pFile = pFile;
    EXPECT_EQ(1, script.ExecuteLine("#REPLACE \"[氏名]\", _ whatever follows is lost"));
    std::fclose(pFile);
    script.m_pFile = nullptr;
    EXPECT_EQ(std::vector<CString>{"[氏名]=山田"}, Pairs());
}

class MyScriptTermTest : public ToolkitTest::UiFixture {
protected:
    void SetUp() override {
        // The base fixture sets up the dialog surroundings first. The agency's settings are then
        // put back to their defaults, as they are shared and an earlier test may have changed
        // them.
        ToolkitTest::UiFixture::SetUp();
        TestSupport::Agency().m_env = CEnv();
    }
};

// Today is 2025-06-16 in every test. Without a port of its own the script asks with the
// program's dialogs.
TEST_F(MyScriptTermTest, TermAsksForThePeriodPresetFromItsWords) {
    CString presetFrom, presetTo;
    // The handler has to be registered before the line runs, because the dialog is modal and
    // ExecuteLine returns only after it has closed.
    AfxGetDialogDriver().OnDialog(IDD_GET_TERM, [&](CDialog& d) {
        d.GetDlgItemText(IDC_TERM_FROM, presetFrom);
        d.GetDlgItemText(IDC_TERM_TO, presetTo);
        // Only the start is typed over. The end keeps its preset, so the script must read both
        // fields back and not just the one that changed.
        d.SetDlgItemText(IDC_TERM_FROM, "令和7年4月1日");
        d.SendMessage(WM_COMMAND, IDOK);
    });
    CMyScript script;
    EXPECT_EQ(1, script.ExecuteLine("#TERM \"先月\",\"今日\""));
    EXPECT_EQ(CString("令和7年5月16日"), presetFrom);
    EXPECT_EQ(CString("令和7年6月16日"), presetTo);
    EXPECT_EQ("2025-4-1", Ymd(script.m_dateFrom));
    EXPECT_EQ("2025-6-16", Ymd(script.m_dateTo));

    AfxGetDialogDriver().OnDialog(IDD_GET_TERM, [](CDialog& d) { d.EndDialog(IDCANCEL); });
    EXPECT_EQ(0, script.ExecuteLine("#TERM \"今日\",\"今日\"")) << "cancel stops the document";
    // A cancelled question leaves the period of the earlier #TERM in place.
    EXPECT_EQ("2025-4-1", Ymd(script.m_dateFrom));
}

// The month opens on this month and refuses a typed answer that is no candidate (the
// choice of one candidate has its own dialog: DirectiveDialogsTest).
TEST_F(MyScriptTermTest, MonthDialogKeepsToItsCandidates) {
    CMyScript script;
    CString shown;
    AfxGetDialogDriver().OnDialog(IDD_INPUT_SELECT, [&](CDialog& d) {
        d.GetDlgItemText(IDC_INPUT_TEXT, shown);
        d.SetDlgItemText(IDC_INPUT_TEXT, "13月");
        d.SendMessage(WM_COMMAND, IDOK);
    });
    // A second handler for the same dialog, for the time after the refusal. It types nothing and
    // presses OK, so the month that is accepted is the one the dialog offers by itself.
    AfxGetDialogDriver().OnDialog(IDD_INPUT_SELECT,
                                  [](CDialog& d) { d.SendMessage(WM_COMMAND, IDOK); });
    EXPECT_EQ(1, script.ExecuteLine("#SHUKEI_MONTH"));
    EXPECT_EQ(CString("6月"), shown);
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(CString("候補の中から選択してください"),
              AfxGetScriptedMessageBox().GetShown()[0].text);
    // The 6月 that was chosen gives the current date in full, day included.
    EXPECT_EQ("2025-6-16", Ymd(script.m_dateReport));
}

// What the wizard writes, the interpreter reads back.
TEST_F(MyScriptTermTest, WizardLinesReadBack) {
    AfxGetDialogDriver().OnDialog("CAddScript", [](CDialog& d) {
        ASSERT_TRUE(static_cast<CComboBox*>(d.GetDlgItem(IDC_SCRIPT_DIRECTIVE))->SelectByUser(0));
        // The comma and the blank would end or change an argument outside quotes, so the wizard
        // has to quote what was typed.
        static_cast<CEdit*>(d.GetDlgItem(IDC_SCRIPT_ARG1))->TypeText("[住所], 番地");
        // In CP932 ソ ends in the byte of a backslash and ポ in the byte of a bar. Both characters
        // must pass through writing and reading without being taken for an escape or a separator.
        static_cast<CEdit*>(d.GetDlgItem(IDC_SCRIPT_ARG2))->TypeText("東京都　ソポ区");
        d.SendMessage(WM_COMMAND, IDOK);
    });
    CAddScript wizard(&parent);
    ASSERT_EQ(IDOK, wizard.DoModal());
    CMyScript script;
    EXPECT_EQ(1, script.ExecuteLine(wizard.m_strLine));
    ASSERT_EQ(1, script.m_arrReplaces.GetSize());
    EXPECT_EQ(CString("[住所], 番地"), script.m_arrReplaces[0]->m_strSearch);
    EXPECT_EQ(CString("東京都　ソポ区"), script.m_arrReplaces[0]->m_strReplace);
}

} // namespace
