/*
 * Feeds small C-like formula texts to CParser and checks the returned values and the exact message
 * boxes. Table tests go through RunFormula, which uses a new parser for each call and gathers the
 * messages of compiling and running together. Tests about repeated runs keep one parser instead,
 * because argument slots, globals and the last result live in it. The scripted message box is
 * shared by all parsers, so it must be emptied between runs whose messages are compared.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/core/MessageBox.h"
#include "toolkit/Parser.h"

namespace {

// Formula texts are stored with CR LF line ends; "\n" in the sources below stands for one.
CString Source(const std::string& text) {
    // The length is passed explicitly, so the text is taken in full and not measured up to a zero
    // byte.
    CString s(text.c_str(), static_cast<int>(text.size()));
    // Pass texts with bare "\n" only: an existing CR LF would become CR CR LF.
    s.Replace("\n", "\r\n");
    return s;
}

// Copies the texts before clearing the list, so a call returns just the boxes shown since the list
// was last emptied. Calling it twice in a row gives an empty second result.
std::vector<CString> TakeMessages() {
    std::vector<CString> texts;
    for (const CScriptedMessageBox::Shown& shown : AfxGetScriptedMessageBox().GetShown())
        texts.push_back(shown.text);
    AfxGetScriptedMessageBox().ClearShown();
    return texts;
}

// What one compile and one run left behind. nResult is filled in even when the run failed, and
// messages holds the boxes in the order shown, those of the compile first.
struct Outcome {
    BOOL bCompiled;
    BOOL bExecuted;
    int nResult;
    std::vector<CString> messages;
};

// The order every caller of the system follows: source, compile, arguments, run, result.
Outcome RunFormula(const std::string& text, const char* pszFunction, std::vector<int> args = {}) {
    AfxGetScriptedMessageBox().ClearShown();
    CParser parser;
    parser.SetSource(Source(text));
    Outcome outcome;
    // A failed compile does not end the helper: Execute is still called, so the refusal it shows
    // becomes part of the outcome.
    outcome.bCompiled = parser.Compile();
    // Slots are numbered from 1, so args[0] goes to slot 1, the function's first parameter.
    for (size_t i = 0; i < args.size(); ++i)
        parser.SetArg(static_cast<int>(i) + 1, 0, args[i]);
    outcome.bExecuted = parser.Execute(pszFunction);
    outcome.nResult = parser.m_nResult;
    outcome.messages = TakeMessages();
    return outcome;
}

// The function under test must be called "f". The args fill the slots from 1 upward and may be
// left empty.
struct ResultCase {
    std::string source;
    std::vector<int> args;
    int nExpected;
};

// Every case must compile and run without a single message.
void ExpectResults(const std::vector<ResultCase>& cases) {
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.source);
        Outcome outcome = RunFormula(c.source, "f", c.args);
        EXPECT_TRUE(outcome.bCompiled);
        EXPECT_TRUE(outcome.bExecuted);
        EXPECT_EQ(c.nExpected, outcome.nResult);
        // front() is evaluated only when the expectation fails, that is, when there is at least
        // one message.
        EXPECT_TRUE(outcome.messages.empty()) << outcome.messages.front();
    }
}

// Values are 32 bits wide, and division, remainder, comparison and right shift treat them as
// unsigned. So -7 counts as 4294967289: halved it gives 2147483644, its remainder by 2 is 1, and
// -1 < 0 is false. Shift counts wrap at 32, which makes 1 << 33 the same as 1 << 1.
TEST(ParserTest, IntegerArithmeticWrapsAndDividesUnsigned) {
    // Operators group as in C: 5 & 3 | 8 ^ 1 is (5 & 3) | (8 ^ 1), or 1 | 9 = 9, and 10 - 2 << 1
    // subtracts first and gives 16. Logical operators yield 0 or 1, so 1 && 0 || 2 is 1 and not 2.
    ExpectResults({
        {"int f(int u) { return u * 150 / 100; }", {30}, 45},
        {"int f() { return 7 - 3 - 2; }", {}, 2},
        {"int f(int u) { return (u + 5) * 2; }", {30}, 70},
        {"int f() { return 10 - 2 << 1; }", {}, 16},
        {"int f() { return -7 / 2; }", {}, 2147483644},
        {"int f() { return -7 % 2; }", {}, 1},
        {"int f() { return -1 < 0; }", {}, 0},
        {"int f() { return -1 > 0; }", {}, 1},
        {"int f() { return 1 << 33; }", {}, 2},
        {"int f() { return -1 >> 28; }", {}, 15},
        {"int f() { return 2147483647 + 1; }", {}, INT_MIN},
        {"int f() { return 65536 * 65536 + 7; }", {}, 7},
        {"int f() { return 5 & 3 | 8 ^ 1; }", {}, 9},
        {"int f() { return !0 + !7 + ~0; }", {}, 0},
        {"int f() { return 3 == 3 != 0; }", {}, 1},
        {"int f() { return 1 && 0 || 2; }", {}, 1},
        {"int f(int u) { return u > 10 ? u * 2 : u; }", {30}, 60},
        {"int f(int u) { return u > 10 ? u * 2 : u; }", {7}, 7},
        {"int f() { return (1, 2, 3); }", {}, 3},
        {"int f() { return - -5 + +2; }", {}, 7},
    });
}

// The sums let one case cover several notations: 31 + 31 + 15 = 77 for hexadecimal and octal, and
// three times 65 for 'A' written plainly, in octal and in hexadecimal. Suffixes change nothing,
// and a decimal constant too large for 32 bits wraps, so 4294967297 is 1.
TEST(ParserTest, ConstantsInEveryNotation) {
    ExpectResults({
        {"int f() { return 0x1F + 0X1f + 017; }", {}, 77},
        {"int f() { return 'A' + '\\101' + '\\x41'; }", {}, 195},
        {"int f() { return '\\n' + '\\t' + '\\\\' + '\\''; }", {}, 10 + 9 + 92 + 39},
        {"int f() { return '\\a' + '\\b' + '\\f' + '\\r' + '\\v' + '\\\"' + '\\?'; }",
         {},
         7 + 8 + 12 + 13 + 11 + 34 + 63},
        {"int f() { return 10UL + 5lu + 3u + 2L; }", {}, 20},
        {"int f() { return 4294967297; }", {}, 1},
        // A character constant without its closing quote ends at its character.
        {"int f() { return 'A ; }", {}, 65},
        // "09" is the constant 0, and the 9 after it ends the statement.
        {"int f() { int x; x = 09; return x; }", {}, 0},
        // "0x" before a character that is no hexadecimal digit is 0.
        {"int f() { int x; x = 0x; return x; }", {}, 0},
    });
}

// Narrowing keeps the low bits and then applies the type's sign: 300 - 256 = 44 for char, 200
// becomes -56, and 70000 - 65536 = 4464 for short and WORD. It takes place at a cast and when a
// function returns; a cast to a pointer type leaves the value alone.
TEST(ParserTest, CastsAndReturnTypesNarrow) {
    ExpectResults({
        {"int f() { return (char)300; }", {}, 44},
        {"int f() { return (char)200; }", {}, -56},
        {"int f() { return (BYTE)-1; }", {}, 255},
        {"int f() { return (short)70000; }", {}, 4464},
        {"int f() { return (WORD)-1; }", {}, 65535},
        {"int f() { return (char *)300; }", {}, 300},
        {"int f() { return -(char)200; }", {}, 56},
        {"WORD f() { return 70000; }", {}, 4464},
        {"char f() { return 200; }", {}, -56},
        {"BYTE f(int u) { return u; }", {-1}, 255},
        // Variables are not narrowed by their type.
        {"int f() { char c; c = 300; return c; }", {}, 300},
    });
}

// Operands are evaluated from left to right, with increments taking effect at once: x-- + --x from
// 5 is 5 + 3 = 8. In the long chain x runs through 10, 9, 36, 6, 22, 20 and 17. Compound division
// is unsigned like the plain one.
TEST(ParserTest, AssignmentsAndIncrements) {
    ExpectResults({
        {"int f() { int a, b; a = b = 5; return a * 10 + b; }", {}, 55},
        {"int f() { int x; x = 5; return x++ * 100 + x; }", {}, 506},
        {"int f() { int x; x = 5; return ++x * 100 + x; }", {}, 606},
        {"int f() { int x; x = 5; return x-- + --x; }", {}, 8},
        {"int f() { int x; x = 256; x >>= 2; x <<= 1; x %= 100; return x; }", {}, 28},
        {"int f() { int x; x = 7; x += 3; x -= 1; x *= 4; x /= 6; x |= 16; x &= 0x1C; x ^= 5; "
         "return x; }",
         {},
         17},
        {"int f() { int x; x = -8; x /= 2; return x; }", {}, 2147483644},
        {"int f() { int x; x = 1; x <<= 33; return x; }", {}, 2},
        {"int f() { int x = 3, y = x * 2; return y; }", {}, 6},
        {"int f(int u) { u = u + 1; return u; }", {41}, 42},
    });
}

TEST(ParserTest, DeclarationsAtFileLevel) {
    ExpectResults({
        {"int g = 150 * 2;\nint f() { return g; }", {}, 300},
        {"int g = 1;\nint g = 2;\nint f() { return g; }", {}, 2},
        {"int a = 5, b = a * 2;\nint f() { return b; }", {}, 10},
        {"f() { return 5; }", {}, 5},
        {"int f /* name */ (int u) { return u; }", {7}, 7},
        {"int f\n// name\n(int u) { return u; }", {7}, 7},
        {"int f(int);\nint f(int u) { return u + 1; }", {1}, 2},
        {"int f() { return 1; };", {}, 1},
        {"int g(int a) { return a * 3; }\nint x = g(4);\nint f() { return x; }", {}, 12},
        {"/* 水道料金 */\nint f() // 基本料金\n{ return atoi(\"料金*/\") + 1; }", {}, 1},
    });
}

// Lookup follows the running calls, not the program text, so a callee can see its caller's locals.
// Names of enclosing blocks stay visible in an inner one: with u = 4, u2 is 8 and u3 is 9, and the
// return in the inner block ends the whole function.
TEST(ParserTest, NamesResolveGlobalFirstThenLocalThenParameter) {
    ExpectResults({
        // A function without a local x sees the local x of its caller.
        {"int g() { return x; }\nint f() { int x; x = 9; return g(); }", {}, 9},
        // A global x is found before a local x, even right after the local was declared.
        {"int x = 1;\nint f() { int x = 7; return x; }", {}, 1},
        {"int f(int u) { int u2; u2 = u * 2; { int u3; u3 = u2 + 1; return u3; } }", {4}, 9},
        {"int f(int n) { if (n <= 1) return 1; return n * f(n - 1); }", {5}, 120},
    });
}

// In a for loop continue still runs the increment, so the even numbers 0 to 8 add up to 20. The
// while and do loops increment first and therefore add 2 to 10, which is 30. A break leaves only
// the innermost loop: three outer rounds of two counts each give 6. An empty for condition counts
// as true.
TEST(ParserTest, LoopsBreakAndContinue) {
    ExpectResults({
        {"int f() { int i, s; s = 0; for (i = 0; ; i++) { if (i == 5) break; s += i; } return s; }",
         {},
         10},
        {"int f() { int i; for (i = 0; i < 5; ) i += 2; return i; }", {}, 6},
        {"int f() { int i, s; s = 0; for (i = 0; i < 10; i++) { if (i % 2) continue; s += i; } "
         "return s; }",
         {},
         20},
        {"int f() { int i, s; i = 0; s = 0; while (i < 10) { i++; if (i % 2) continue; s += i; } "
         "return s; }",
         {},
         30},
        {"int f() { int i, s; i = 0; s = 0; do { i++; if (i % 2) continue; s += i; } "
         "while (i < 10); return s; }",
         {},
         30},
        {"int f() { int n; n = 0; do n++; while (0); return n; }", {}, 1},
        {"int f() { int i, j, c; c = 0; for (i = 0; i < 3; i++) for (j = 0; j < 10; j++) "
         "{ if (j == 2) break; c++; } return c; }",
         {},
         6},
        {"int f() { int i; i = 0; while (1) { if (++i == 4) return i * 10; } return 0; }", {}, 40},
        // A loop in the branch not taken is passed over once, never repeated.
        {"int f() { int n; n = 0; if (n) while (1) n++; else n = 3; return n; }", {}, 3},
        // A break outside any loop ends the function like a return without a value.
        {"int f() { int n; n = 1; break; return 5; }", {}, 0},
        // The token after an expression statement ends it, whatever it is.
        {"int f() { int n; n = 4 ) n = n + 1; return n; }", {}, 5},
    });
}

// Labels may be constant expressions, so 2 - 4 matches -2, and of two equal labels the later one
// wins. Without a match or a default the body is skipped. A continue inside a switch belongs to
// the surrounding loop: in that case s gains 0, nothing, 2, 103 and 4 over the five rounds, which
// makes 109.
TEST(ParserTest, SwitchJumpsFallsThroughAndBreaks) {
    const char* kPick = "int f(int u) { switch (u) { case 1: return 10; case 2: return 20; "
                        "default: return 99; } return 0; }";
    ExpectResults({
        {kPick, {2}, 20},
        {kPick, {5}, 99},
        {"int f(int u) { int r; r = 1; switch (u) { case 1: r = 10; } return r; }", {3}, 1},
        {"int f(int u) { int r; r = 0; switch (u) { case 1: r += 1; case 2: r += 2; break; "
         "case 3: r += 4; } return r; }",
         {1},
         3},
        {"int f(int u) { switch (u) { case 1: return 10; case 1: return 11; } return 0; }",
         {1},
         11},
        {"int f(int u) { switch (u) { case -1: return 5; case 2 - 4: return 6; } return 0; }",
         {-2},
         6},
        {"int f(int u) { switch (u) { case 1: case 2: case 3: return 7; } return 0; }", {2}, 7},
        {"int f() { int i, s; s = 0; for (i = 0; i < 5; i++) { switch (i) { case 1: continue; "
         "case 3: s += 100; break; } s += i; } return s; }",
         {},
         109},
        {"int f(int u) { switch (u) { case 'a': return 1; default: } return 2; }", {0}, 2},
    });
}

// The same tariff as the formula text below, computed in C++, so that the parser's results can be
// compared over many inputs. Each tier adds its price for the cubic metres that fall within it,
// capped at the tier's width, and a diameter other than 13, 20 or 25 takes the largest basic
// charge. A change to the rates must be made in both places.
int WaterReference(int u, int d) {
    int base = d == 13 ? 860 : d == 20 ? 1170 : d == 25 ? 1460 : 3435;
    int charge = 0;
    if (u > 5)
        charge += (u > 10 ? 5 : u - 5) * 22;
    if (u > 10)
        charge += (u > 20 ? 10 : u - 10) * 128;
    if (u > 20)
        charge += (u > 30 ? 10 : u - 20) * 163;
    if (u > 30)
        charge += (u - 30) * 202;
    // Multiplying before dividing keeps the tax in integers; the division then drops the fraction
    // of a yen once, on the whole sum.
    return (base + charge) * 110 / 100;
}

// A tiered water tariff as agencies write them: a basic charge by pipe diameter, a price
// per cubic metre rising by tier, and the consumption tax truncated to whole yen.
const char kWaterFormula[] = "/* 上水道 */\n"
                             "int water(int u, int d)\n"
                             "{\n"
                             "    int base;\n"
                             "    int charge;\n"
                             "    switch (d) {\n"
                             "    case 13: base = 860; break;\n"
                             "    case 20: base = 1170; break;\n"
                             "    case 25: base = 1460; break;\n"
                             "    default: base = 3435; break;\n"
                             "    }\n"
                             "    charge = 0;\n"
                             "    if (u > 5) charge += (u > 10 ? 5 : u - 5) * 22;\n"
                             "    if (u > 10) charge += (u > 20 ? 10 : u - 10) * 128;\n"
                             "    if (u > 20) charge += (u > 30 ? 10 : u - 20) * 163;\n"
                             "    if (u > 30) charge += (u - 30) * 202;\n"
                             "    return (base + charge) * 110 / 100;\n"
                             "}\n";

TEST(ParserTest, TieredWaterTariff) {
    CParser parser;
    parser.SetSource(Source(kWaterFormula));
    ASSERT_TRUE(parser.Compile());
    // 40 has no case of its own and takes the formula's default branch.
    for (int d : {13, 20, 25, 40}) {
        // The values lie on both sides of each tier edge at 5, 10, 20 and 30, where a wrong
        // comparison or cap would show first.
        for (int u : {0, 5, 6, 10, 11, 20, 21, 30, 31, 45, 100}) {
            SCOPED_TRACE(testing::Message() << "usage " << u << " diameter " << d);
            parser.SetArg(1, 0, u);
            parser.SetArg(2, 0, d);
            EXPECT_TRUE(parser.Execute("water"));
            EXPECT_EQ(WaterReference(u, d), parser.m_nResult);
        }
    }
    // 860 + 5 * 22 + 10 * 128 + 10 * 163 = 3880, and 3880 * 110 / 100 = 4268.
    EXPECT_EQ(4268, WaterReference(30, 13)); // the reference itself, worked by hand
    EXPECT_TRUE(TakeMessages().empty());
}

TEST(ParserTest, TariffsWithLoopsAndRounding) {
    // Sewer: 560 yen up to 8 m3, then a price per m3 that rises by tier, counted in a loop.
    const char* kSewer = "int f(int u) { int i, c; c = 560; for (i = 8; i < u; i++) {\n"
                         "  if (i < 20) c += 110; else if (i < 30) c += 140; else c += 170; }\n"
                         "  return c; }";
    // Electricity in sen per kWh by tier, truncated to yen at the end.
    const char* kElectricity = "int f(int kwh) { int sen; sen = 0;\n"
                               "  if (kwh > 300) { sen += (kwh - 300) * 3057; kwh = 300; }\n"
                               "  if (kwh > 120) { sen += (kwh - 120) * 3000; kwh = 120; }\n"
                               "  sen += kwh * 2980;\n"
                               "  return 85800 / 100 + sen / 100; }";
    // For 35 m3 the sewer loop runs i from 8 to 34: 12 rounds at 110, 10 at 140 and 5 at 170. The
    // electricity formula lowers kwh to the tier's edge after charging what lies above it, so 350
    // kWh splits into 50, 180 and 120. In the rounding cases 1234 * 108 is 133272, and what is
    // added before the division decides whether 1332 becomes 1333.
    ExpectResults({
        {kSewer, {0}, 560},
        {kSewer, {8}, 560},
        {kSewer, {9}, 670},
        {kSewer, {20}, 560 + 12 * 110},
        {kSewer, {35}, 560 + 12 * 110 + 10 * 140 + 5 * 170},
        {kElectricity, {0}, 858},
        {kElectricity, {100}, 858 + 2980},
        {kElectricity, {350}, 858 + (50 * 3057 + 180 * 3000 + 120 * 2980) / 100},
        // Tax of 8 percent on 1234 yen (1332.72): truncated, half up, up, and to ten yen.
        {"int f(int x) { return x * 108 / 100; }", {1234}, 1332},
        {"int f(int x) { return (x * 108 + 50) / 100; }", {1234}, 1333},
        {"int f(int x) { return (x * 108 + 99) / 100; }", {1234}, 1333},
        {"int f(int x) { return (x * 108 + 50) / 100; }", {1250}, 1350},
        {"int f(int x) { return (x + 5) / 10 * 10; }", {1234}, 1230},
        {"int f(int x) { return (x + 5) / 10 * 10; }", {1235}, 1240},
    });
}

// One parser serves for many runs without compiling again; only the argument slots are set anew.
// The loop includes both ends, hence 101 entries for usages 0 to 100.
TEST(ParserTest, QuickTableFromOneParser) {
    // Turning a formula into a quick table compiles once and runs it for every usage.
    CParser parser;
    parser.SetSource(Source("int f(int u, int d) { return u * 100; }"));
    parser.Compile();
    std::vector<int> table;
    for (int u = 0; u <= 100; ++u) {
        parser.SetArg(1, 0, u);
        parser.SetArg(2, 0, 13);
        parser.Execute("f");
        table.push_back(parser.m_nResult);
    }
    // An assertion rather than an expectation, because the loop below indexes the table up to 100.
    ASSERT_EQ(101u, table.size());
    for (int u = 0; u <= 100; ++u)
        EXPECT_EQ(u * 100, table[static_cast<size_t>(u)]);

    CParser water;
    water.SetSource(Source(kWaterFormula));
    water.Compile();
    for (int u = 0; u <= 50; ++u) {
        water.SetArg(1, 0, u);
        water.SetArg(2, 0, 20);
        water.Execute("water");
        EXPECT_EQ(WaterReference(u, 20), water.m_nResult) << "usage " << u;
    }
    // Both parsers report to the same message box, so this one check covers the two tables.
    EXPECT_TRUE(TakeMessages().empty());
}

// The first run gives 25 * 10 + 0 + 5 = 255. The second changes only slot 1 and must still find 25
// in slot 2.
TEST(ParserTest, SlotsKeepTheirValuesBetweenRuns) {
    // The water caller's second run sets only the usage; the diameter stays. A helper the
    // formula calls with two arguments of its own must not change that.
    CParser parser;
    parser.SetSource(Source("int fixed(int d, int k) { return d * 10 + k; }\n"
                            "int f(int u, int d) { return fixed(d, 0) + u; }"));
    ASSERT_TRUE(parser.Compile());
    parser.SetArg(1, 0, 5);
    parser.SetArg(2, 0, 25);
    ASSERT_TRUE(parser.Execute("f"));
    EXPECT_EQ(255, parser.m_nResult);
    parser.SetArg(1, 0, 7);
    parser.SetArg(7, 0, 1000); // no such slot: nothing changes
    ASSERT_TRUE(parser.Execute("f"));
    // Had the inner call fixed(d, 0) left its own arguments in the slots, d would be 0 in this run
    // and the result 7 instead of 257.
    EXPECT_EQ(257, parser.m_nResult);
}

// The inner call g(2, 3) yields 203 while the outer call is still gathering its arguments. If it
// overwrote the outer first argument, the sum would be 2 * 100 + 203 and not 1 * 100 + 203.
TEST(ParserTest, CallsInsideArgumentsKeepTheOuterArguments) {
    ExpectResults({
        {"int g(int a, int b) { return a * 100 + b; }\n"
         "int f() { return g(1, g(2, 3)); }",
         {},
         100 + 203},
        // Parameters beyond the arguments given take the caller's slots, as the first run
        // gets the slots its caller set.
        {"int g(int a, int b) { return b; }\nint f(int u, int d) { return g(u); }", {1, 13}, 13},
    });
}

// The character tests are false for codes outside ASCII, such as 200 or 300, and tolower returns
// 321 unchanged. Combining them with && brings the answers to 0 or 1, so the cases do not depend
// on which nonzero value a test returns. The absolute value of the smallest integer has no 32-bit
// counterpart and stays INT_MIN. atoi and atol skip leading spaces and stop at the first character
// that is no digit.
TEST(ParserTest, BuiltinFunctions) {
    ExpectResults({
        {"int f() { return isalnum('a') && isalnum('7') && !isalnum('!') && !isalnum(300); }",
         {},
         1},
        {"int f() { return isalpha('Z') && !isalpha('1') && !isalpha(200); }", {}, 1},
        {"int f() { return iscntrl(0) && iscntrl(31) && iscntrl(127) && !iscntrl(' '); }", {}, 1},
        {"int f() { return isdigit('0') && isdigit('9') && !isdigit('a'); }", {}, 1},
        {"int f() { return islower('q') && !islower('Q'); }", {}, 1},
        {"int f() { return isprint(' ') && isprint(126) && !isprint(127) && !isprint(200); }",
         {},
         1},
        {"int f() { return ispunct('!') && ispunct('~') && !ispunct(' ') && !ispunct('a'); }",
         {},
         1},
        {"int f() { return isspace(' ') && isspace(9) && isspace(13) && !isspace(14); }", {}, 1},
        {"int f() { return isupper('Q') && !isupper('q'); }", {}, 1},
        {"int f() { return isxdigit('f') && isxdigit('F') && !isxdigit('g'); }", {}, 1},
        {"int f() { return isleadbyte(0x81) + isleadbyte('a'); }", {}, 0},
        {"int f() { return tolower('A') * 1000 + tolower('a'); }", {}, 97097},
        {"int f() { return toupper('z') + tolower(321); }", {}, 90 + 321},
        {"int f() { return abs(-5) + labs(5) + abs(7); }", {}, 17},
        {"int f() { return abs(-2147483647 - 1); }", {}, INT_MIN},
        {"int f() { return atoi(\"120\"); }", {}, 120},
        {"int f() { return atol(\"  -42yen\"); }", {}, -42},
        {"int f() { return atoi(\"+7\") + atoi(\"abc\"); }", {}, 7},
        {"int f() { int s; s = \"77\"; return atoi(s); }", {}, 77},
        // Only a kept literal is read; any other value gives 0.
        {"int f() { return atoi(12345) + atol(0) + atoi(\"120\" + 1); }", {}, 0},
        // Of several arguments the last counts.
        {"int f() { return abs(1, -3); }", {}, 3},
    });
}

// The same literal is evaluated in 1000 rounds and atoi must be able to read it in each of them,
// so the sum is 1000 * 2.
TEST(ParserTest, LiteralsInALoopAreKeptOnce) {
    ExpectResults({
        {"int f() { int i, s; s = 0; for (i = 0; i < 1000; i++) s += atoi(\"2\"); return s; }",
         {},
         2000},
    });
}

// The writes in g are dropped without a message and its reads give 0. This differs from a name
// that was never declared, which is reported as an error.
TEST(ParserTest, NamesThatNoLongerLiveReadZeroAndAreNeverWritten) {
    // After f has run, "x" still scans as its parameter, though none is alive.
    CParser parser;
    parser.SetSource(Source("int f(int x) { return x; }\n"
                            "int g() { x = 5; x++; x += 2; x = ++x; return x; }"));
    ASSERT_TRUE(parser.Compile());
    parser.SetArg(1, 0, 3);
    ASSERT_TRUE(parser.Execute("f"));
    EXPECT_EQ(3, parser.m_nResult);
    ASSERT_TRUE(parser.Execute("g"));
    EXPECT_EQ(0, parser.m_nResult);
    // Runs f again to show that the assignments in g left its parameter working: the new argument
    // arrives as usual.
    parser.SetArg(1, 0, 4);
    ASSERT_TRUE(parser.Execute("f"));
    EXPECT_EQ(4, parser.m_nResult);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST(ParserTest, FailedRunKeepsTheLastReturnedValue) {
    CParser parser;
    parser.SetSource(Source("int f(int u) { if (u == 1) return 7; y = 1; return 8; }"));
    // The undeclared y does not fail the compile. It is met only when a run gets past the if, so
    // the same parser can succeed with 1 and fail with 2.
    ASSERT_TRUE(parser.Compile());
    parser.SetArg(1, 0, 1);
    EXPECT_TRUE(parser.Execute("f"));
    EXPECT_EQ(7, parser.m_nResult);
    parser.SetArg(1, 0, 2);
    EXPECT_FALSE(parser.Execute("f"));
    EXPECT_EQ(7, parser.m_nResult);
    // Not narrowed either: the return type applies only to a completed run.
    CParser narrow;
    narrow.SetSource(Source("BYTE f(int u) { if (u) return 300; y = 1; }"));
    ASSERT_TRUE(narrow.Compile());
    narrow.SetArg(1, 0, 1);
    narrow.Execute("f");
    // 300 is cut to the BYTE return type: 300 - 256 = 44.
    EXPECT_EQ(44, narrow.m_nResult);
    narrow.SetArg(1, 0, 0);
    EXPECT_FALSE(narrow.Execute("f"));
    EXPECT_EQ(44, narrow.m_nResult);
}

TEST(ParserTest, SourceOfOnlyCommentsCompilesButHasNoFunction) {
    Outcome outcome = RunFormula("  // 料金\n/* なし */\n", "f");
    EXPECT_TRUE(outcome.bCompiled);
    EXPECT_FALSE(outcome.bExecuted);
    EXPECT_EQ(std::vector<CString>({"(3) : error C820 : f : 関数が見つかりません"}),
              outcome.messages);
}

// A leading byte 0xFF ends the text at once, so the second case behaves like the empty one. In the
// third the scanner rejects "#" first, and the complaint about having no valid token follows from
// that. In all three the run is refused as well and the result stays 0.
TEST(ParserTest, EmptySourceOrFirstTokenUnreadable) {
    struct Case {
        std::string source;
        std::vector<CString> messages;
    } cases[] = {
        {"",
         {"ソースコードがありません", " : error C790 : f : 計算式に誤りがあるため実行できません"}},
        {"\xFFint f() { return 1; }",
         {"ソースコードがありません", " : error C790 : f : 計算式に誤りがあるため実行できません"}},
        {"# int f() { return 1; }",
         {"(1) : error C996 : このシンボルは使用できません.", "有効なトークンがありません",
          " : error C790 : f : 計算式に誤りがあるため実行できません"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Outcome outcome = RunFormula(c.source, "f");
        EXPECT_FALSE(outcome.bCompiled);
        EXPECT_FALSE(outcome.bExecuted);
        EXPECT_EQ(0, outcome.nResult);
        EXPECT_EQ(c.messages, outcome.messages);
    }
}

// What follows the 0xFF byte is not scanned; otherwise the "#" characters would bring up error
// C996 as they do elsewhere.
TEST(ParserTest, ByteFFEndsTheSource) {
    ExpectResults({{"int f() { return 3; }\xFF garbage ###", {}, 3}});
}

struct ErrorCase {
    const char* pszSource;
    std::vector<CString> messages; // every box shown, compiling and then running "f"
};

void ExpectErrors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.pszSource);
        Outcome outcome = RunFormula(c.pszSource, "f");
        // Compares the whole list, so an additional, absent or reordered box fails the case too.
        EXPECT_EQ(c.messages, outcome.messages);
    }
}

// Execute shows this text when the compile before it failed. A row that ends with it therefore
// describes an error that already stopped the compile.
const CString kNotRun = " : error C790 : f : 計算式に誤りがあるため実行できません";

// These messages carry no line number in front, unlike the expression errors further down. The
// syntax of statements is checked while compiling, even in functions that have not been run.
TEST(ParserTest, StatementErrors) {
    // The first row lacks kNotRun because an assignment to an unknown name passes the compile and
    // fails in the run. A statement that begins with goto or ++ is turned down while compiling.
    ExpectErrors({
        {"int f() { y = 1; return 1; }", {" : error C700 : y : 未定義の識別子です"}},
        {"int f() { goto x; }", {" : error C700 : goto : 未定義の識別子です", kNotRun}},
        {"int f() { ++y; }", {" : error C700 : ++ : 未定義の識別子です", kNotRun}},
        {"int f() { int", {" : error C701 : 予期せぬEOFを検出しました.", kNotRun}},
        // The end of the text where a statement should begin is no declaration's end.
        {"int f() { return 1;", {" : error C700 :  : 未定義の識別子です", kNotRun}},
        {"int f() { if (1)", {" : error C700 :  : 未定義の識別子です", kNotRun}},
        {"int f(void) { return 1; }", {" : error C702 : 関数宣言で')'がありません"}},
        {"int f() { while 1; }", {" : error C703 : whileの次に'('がありません", kNotRun}},
        {"int f() { while (1; }",
         {" : error C704 : whileの次の'('に対応する')'がありません", kNotRun}},
        {"int f() { while (1) break }", {" : error C705 : breakの後に';'がありません", kNotRun}},
        {"int f() { while (1) continue }",
         {" : error C706 : continueの後に';'がありません", kNotRun}},
        {"int x;\nint f() { do x++; return 1; }",
         {" : error C707 : doループの後にwhile命令がありません", kNotRun}},
        {"int x;\nint f() { do x++; while 1; }",
         {" : error C708 : do ... whileの後に'('がありません", kNotRun}},
        {"int x;\nint f() { do x++; while (1; }",
         {" : error C709 : do ... whileの後の'('に対応する')'がありません", kNotRun}},
        {"int x;\nint f() { do x++; while (0) }",
         {" : error C710 : do ... whileの最後に';'がありません", kNotRun}},
        {"int f() { for ; }", {" : error C711 : forの後に')'がありません", kNotRun}},
        {"int x;\nint f() { for (x = 0 x) ; }",
         {" : error C712 : for(式の後に';'がありません", kNotRun}},
        {"int f() { for (;1 ) ; }", {" : error C713 : for(式;式の後に';'がありません", kNotRun}},
        {"int x;\nint f() { for (;;x++ ; }",
         {" : error C714 : forの(に対応する')'がありません", kNotRun}},
        {"int f() { if 1; }", {" : error C715 : ifの後に'('がありません", kNotRun}},
        {"int f() { if (1; }", {" : error C716 : ifの(に対応する')'がありません", kNotRun}},
        {"int f() { switch 1; }", {" : error C717 : switchの後に'('がありません", kNotRun}},
        {"int f() { switch (1 {} }",
         {" : error C718 : switchの後の(に対応した')'がありません", kNotRun}},
        {"int f() { switch (1) return 1; }",
         {" : error C719 : switch()の後に'{'がありません", kNotRun}},
        {"int f(int u) { switch (u) { case 1 return 1; } }",
         {" : error C720 : case 定数式の後に':'がありません", kNotRun}},
        {"int f(int u) { switch (u) { default return 1; } }",
         {" : error C721 : defaultの後に':'がありません", kNotRun}},
        {"int f() { return 1 }", {" : error C723 : return の後の';'がありません", kNotRun}},
        // A statement left without its ';' before the closing brace: the brace is named, not
        // the end of the text after it.
        {"int f(int u)\n{\n    u = 1\n}", {" : error C700 : } : 未定義の識別子です", kNotRun}},
        {"int f(int u)\n{\n    if (u) { u = 2 }\n    return u;\n}",
         {" : error C700 : } : 未定義の識別子です", kNotRun}},
        // A label outside a switch fails the declaration pass without a message of its own.
        {"int f() { case 1: return 1; }", {kNotRun}},
        // So does a parameter without a type.
        {"int f(u) { return u; }", {kNotRun}},
    });
}

// An error inside an expression does not by itself fail the compile, so several rows show the same
// box twice, once from compiling and once from running. Division by zero appears once, because
// only the run really divides. Where the scan stops short of the ";", as after x.y, x[1] or the
// open cast, the return statement fails with C723, and that does end the compile.
TEST(ParserTest, ExpressionErrorsGiveZeroAndGoOn) {
    ExpectErrors({
        {"int g(int a) { return a; }\nint f() { return g(1, 2, 3, 4, 5, 6, 7); }",
         {" : error C724 : 関数引数の数は最大６個までです"}},
        {"int f() { return abs(1; }",
         {"(1) : error C994 : 関数宣言で')'がありません",
          " : error C725 : 引数の指定に間違いがあります"}},
        {"int f() { return (1; }",
         {"(1) : error C801 : 基本式の終わりの')'がありません",
          "(1) : error C801 : 基本式の終わりの')'がありません"}},
        {"int f() { return 1 + ; }",
         {"(1) : error C802 : 基本式に誤りがあります",
          "(1) : error C802 : 基本式に誤りがあります"}},
        {"int f() { return abs; }",
         {"(1) : error C804 : 関数名の後に'('がありません",
          "(1) : error C804 : 関数名の後に'('がありません"}},
        {"int x;\nint f() { return x.y; }",
         {"(2) : error C805 : 構造体はサポートとしていません",
          " : error C723 : return の後の';'がありません", kNotRun}},
        {"int x;\nint f() { return x[1]; }",
         {"(2) : error C806 : 配列はサポートとしていません",
          " : error C723 : return の後の';'がありません", kNotRun}},
        {"int f() { return ++5; }",
         {"(1) : error C807 :  : インクリメント・デクリメントは単純変数に対してのみ適用できます",
          "(1) : error C807 :  : インクリメント・デクリメントは単純変数に対してのみ適用できます"}},
        {"int f() { return (char 300; }",
         {"(1) : error C810 : キャスト演算子 : 終わりの')'がありません",
          " : error C723 : return の後の';'がありません", kNotRun}},
        {"int f() { return 1 / 0; }", {"(1) : error C812 : 0で割り算しました"}},
        {"int f() { return 1 % 0; }", {"(1) : error C812 : 0で割り算しました"}},
        {"int f() { return 1 ? 2 ; }",
         {"(1) : error C813 : 条件式の終わりの':'がありません",
          "(1) : error C813 : 条件式の終わりの':'がありません"}},
        {"int f() { return 1 = 2; }",
         {"(1) : error C814 : 代入式の左側は単純変数しか記述できません",
          "(1) : error C814 : 代入式の左側は単純変数しか記述できません"}},
        {"int f() { abs = 2; return 3; }",
         {"(1) : error C814 : 代入式の左側は単純変数しか記述できません",
          "(1) : error C814 : 代入式の左側は単純変数しか記述できません"}},
    });
}

// A second body for f is reported, yet the text still compiles and runs. The rows ending in
// kNotRun are fatal: among them are a global's name reused for a function or a parameter, and a
// built-in's name used for a variable. A stray ";" after a function's body is rejected here when
// the function has no return type, although it is accepted after "int f() { return 1; }".
TEST(ParserTest, DeclarationErrors) {
    ExpectErrors({
        {"int f() { return 1; }\nint f() { return 2; }",
         {"(2) : error C815 : 関数は既に本体を持っています"}},
        {"int f(int u) { return 1; }\nint f(int);",
         {"(2) : error C821 : f : 関数の宣言はありますが、本体がありません"}},
        {"int x;\nx() { return 1; }\nint f() { return 1; }",
         {"(2) : error C993 : x : 関数名として変数名が使われました", kNotRun}},
        {"int f(int a, int b { return 1; }",
         {"(1) : error C994 : 関数宣言で')'がありません", kNotRun}},
        {"int a;\nint f(int a) { return a; }",
         {"(2) : error C994 : 関数宣言で')'がありません", kNotRun}},
        {"int abs;", {"(1) : error C995 : abs : この識別子は使用できません", kNotRun}},
        {"f() { return 1; };", {"(1) : error C995 : ; : この識別子は使用できません", kNotRun}},
        {"Int x;", {"(1) : error C995 : ; : この識別子は使用できません", kNotRun}},
        {"int a, *b;", {"(1) : error C997 : ダブルポインタは使用できません.", kNotRun}},
        {"int", {"(1) : error C1004 : 予期せぬEOFを検出しました.", kNotRun}},
        {"int a,", {"(1) : error C1004 : 予期せぬEOFを検出しました.", kNotRun}},
    });
    // The first body stays in force.
    EXPECT_EQ(1, RunFormula("int f() { return 1; }\nint f() { return 2; }", "f").nResult);
}

TEST(ParserTest, ScannerErrors) {
    ExpectErrors({
        {"int f() { return 1 # 2; }",
         {"(1) : error C996 : このシンボルは使用できません.", kNotRun}},
        {"int f() { return 料金; }", {"(1) : error C996 : このシンボルは使用できません.", kNotRun}},
        {"int f() { return 1 /", {"(1) : error C1004 : 予期せぬEOFを検出しました.", kNotRun}},
        {"int f() { return 1; }\n/* open",
         {"(2) : error C1071 : ｺﾒﾝﾄをｽｷｬﾝ中に予期せぬ EOF が検出されました。", kNotRun}},
        {"int f() { return 1; }\n// last line",
         {"(2) : error C1071 : ｺﾒﾝﾄをｽｷｬﾝ中に予期せぬ EOF が検出されました。", kNotRun}},
        {"int f() { return atoi(\"12); }",
         {"(1) : error C2001 : 定数が 2 行目に続いています。", kNotRun}},
        {"int f() { return 1; } \"x\"",
         {"(1) : error C2001 : 定数が 2 行目に続いています。", kNotRun}},
        {"int f() { return 0x",
         {"(1) : error C2153 : 16 進型定数で 0x、0X の後には、少なくとも 1 桁の 16 "
          "進数が必要です。",
          kNotRun}},
        {"int f() { return '\\x",
         {"(1) : error C2153 : 16 進型定数で 0x、0X の後には、少なくとも 1 桁の 16 "
          "進数が必要です。",
          kNotRun}},
        {"int f() { return '\\q'; }",
         {"(1) : error C4129 : 'q' : ｴｽｹｰﾌﾟ ｼｰｹﾝｽとして正しく認識されませんでした。", kNotRun}},
    });
}

// Operators written without spaces must be taken at their longest, or x>>=2 would fall apart into
// a shift and an assignment. In the first case x goes from 1024 to 256, 512 and 12, and the final
// shift gives 6.
TEST(ParserTest, ScannerJoinsOperatorsAndSkipsDoubleByteTextInCommentsAndLiterals) {
    ExpectResults({
        {"int f() { int x; x = 1024; x>>=2; x<<=1; x%=100; return x>>1; }", {}, 6},
        {"int f() { return 8>>1<<2; }", {}, 16},
        // "ー" is 0x81 0x5B and "＊" 0x81 0x96: no second byte ends a comment or literal.
        {"int f() { /* ー＊/ */ return atoi(\"12ー\"); }", {}, 12},
        // A second byte of 0x2A ('*') cannot occur in CP932, yet is still taken as part of
        // its character.
        {"int f() { /* \x81*/ */ return 4; }", {}, 4},
    });
}

TEST(ParserTest, ErrorHeadNamesTheLineOfTheToken) {
    Outcome outcome =
        RunFormula("int f(int u)\n{\n    int x;\n    x = u / 0;\n    return x;\n}\n", "f", {30});
    EXPECT_EQ(std::vector<CString>({"(4) : error C812 : 0で割り算しました"}), outcome.messages);
    // The failed division yields 0, which is then assigned to x and returned; the run itself goes
    // on to its end.
    EXPECT_EQ(0, outcome.nResult);
    // After a jump back to a loop's condition the line is still right.
    outcome = RunFormula("int f()\n{\n    int i;\n    for (i = 0;\n         i < 2;\n         i++)\n"
                         "        i + 1 / i;\n    return i;\n}\n",
                         "f");
    EXPECT_EQ(std::vector<CString>({"(7) : error C812 : 0で割り算しました"}), outcome.messages);
}

// The division fails in all 1000 rounds and contributes 0 each time, so s stays 0 and the result
// is 1. Showing the box once keeps a faulty loop from burying the user in messages.
TEST(ParserTest, AnErrorMetOnEveryRoundIsShownOncePerRun) {
    const char* kLoop = "int f(int u) { int i, s; s = 0;\n"
                        "  for (i = 0; i < u; i++) s += 100 / (i - i);\n"
                        "  return s + 1; }";
    CParser parser;
    parser.SetSource(Source(kLoop));
    ASSERT_TRUE(parser.Compile());
    // The second pass runs without a new compile and expects the message again: what has been
    // shown is remembered for one run only.
    for (int run = 0; run < 2; ++run) {
        parser.SetArg(1, 0, 1000);
        EXPECT_TRUE(parser.Execute("f"));
        EXPECT_EQ(1, parser.m_nResult);
        EXPECT_EQ(std::vector<CString>({"(2) : error C812 : 0で割り算しました"}), TakeMessages());
    }
    // An endless loop with a fault in it: the fault once, then the end of the budget.
    Outcome outcome = RunFormula("int f(int u) { while (1) u = x; }", "f");
    EXPECT_EQ(std::vector<CString>({"(1) : error C802 : 基本式に誤りがあります",
                                    "(1) : error C832 : 計算の手順が上限を超えました"
                                    "（終わらない繰り返しの可能性があります）"}),
              outcome.messages);
}

// A division by zero in a compound assignment stores 0 in the variable, so x + 1 gives 1. Since ?:
// evaluates both arms, it cannot be used in a formula to guard a division: the box appears even if
// the other arm is chosen.
TEST(ParserTest, DivisionByZeroInAssignmentOrUnchosenArm) {
    Outcome outcome = RunFormula("int f() { int x; x = 9; x /= 0; return x + 1; }", "f");
    EXPECT_EQ(1, outcome.nResult);
    EXPECT_EQ(std::vector<CString>({"(1) : error C812 : 0で割り算しました"}), outcome.messages);
    // Both arms of a conditional are evaluated; the chosen one gives the value.
    outcome = RunFormula("int f() { return 1 ? 5 : 1 / 0; }", "f");
    EXPECT_EQ(5, outcome.nResult);
    EXPECT_EQ(std::vector<CString>({"(1) : error C812 : 0で割り算しました"}), outcome.messages);
}

TEST(ParserTest, MissingFunctionAndRunAfterFailedCompile) {
    CParser missing;
    missing.SetSource(Source("int f() { return 1; }"));
    missing.Compile();
    missing.Execute("g");
    // Nothing clears the list in this test before this point, so it relies on earlier tests having
    // taken their messages.
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(UINT(MB_OK), AfxGetScriptedMessageBox().GetShown().front().type);
    Outcome outcome = RunFormula("int f() { return 1; }", "g");
    EXPECT_TRUE(outcome.bCompiled);
    EXPECT_FALSE(outcome.bExecuted);
    EXPECT_EQ(std::vector<CString>({"(1) : error C820 : g : 関数が見つかりません"}),
              outcome.messages);

    // A text that did not compile is not run; the user is told once per parser.
    CParser parser;
    // f is correct by itself, but the error in g fails the whole text, so f is refused too.
    parser.SetSource(Source("int f(int u) { return u * 2; }\nint g() { goto x; }"));
    EXPECT_FALSE(parser.Compile());
    // A caller that fills a table would run the formula for many usages. The three refusals here
    // must add a single box, and m_nResult stays 0 throughout.
    for (int u = 0; u < 3; ++u) {
        parser.SetArg(1, 0, u + 10);
        EXPECT_FALSE(parser.Execute("f"));
        EXPECT_EQ(0, parser.m_nResult);
    }
    EXPECT_EQ(std::vector<CString>({" : error C700 : goto : 未定義の識別子です", kNotRun}),
              TakeMessages());
}

// f(n) calls itself down to 0, which makes n + 1 nested calls counting the first. An argument of
// MAX_CALL_DEPTH - 1 therefore uses the limit exactly, and one more goes beyond it.
TEST(ParserTest, RecursionStopsAtTheDepthLimit) {
    const char* kCount = "int f(int n) { if (n == 0) return 0; return f(n - 1) + 1; }";
    Outcome outcome = RunFormula(kCount, "f", {CParser::MAX_CALL_DEPTH - 1});
    EXPECT_TRUE(outcome.bExecuted);
    EXPECT_EQ(CParser::MAX_CALL_DEPTH - 1, outcome.nResult);
    EXPECT_TRUE(outcome.messages.empty());

    outcome = RunFormula(kCount, "f", {CParser::MAX_CALL_DEPTH});
    EXPECT_FALSE(outcome.bExecuted);
    EXPECT_EQ(std::vector<CString>(
                  {"(1) : error C830 : f : 関数の呼び出しが深すぎます（再帰の上限を超えました）"}),
              outcome.messages);

    outcome = RunFormula("int f(int n) { return f(n + 1); }", "f", {0});
    EXPECT_FALSE(outcome.bExecuted);
    // The error is met at the deepest call, and leaving all the calls above it must not add
    // further boxes.
    EXPECT_EQ(1u, outcome.messages.size());

    // The same from a global initializer ends the declaration pass.
    outcome =
        RunFormula("int g(int n) { return g(n + 1); }\nint x = g(0);\nint f() { return x; }", "f");
    // The initializer of x runs as part of the compile, so the depth error makes Compile fail
    // instead of Execute.
    EXPECT_FALSE(outcome.bCompiled);
    EXPECT_EQ(std::vector<CString>(
                  {"(1) : error C830 : g : 関数の呼び出しが深すぎます（再帰の上限を超えました）",
                   kNotRun}),
              outcome.messages);
}

// Loops that cannot finish by themselves must end with one message and a failed run. The fourth
// source sets i back to 0 in its body, so the condition stays true although the loop looks finite.
TEST(ParserTest, EndlessLoopsStopAtTheStepBudget) {
    const CString kSteps =
        "(1) : error C832 : 計算の手順が上限を超えました（終わらない繰り返しの可能性があります）";
    for (const char* pszSource : {
             "int f() { while (1) ; return 1; }",
             "int f() { for (;;) {} return 1; }",
             "int f() { do {} while (1); return 1; }",
             "int f() { int i; for (i = 0; i < 10; i++) i = 0; return 1; }",
             // Recursion that branches stays shallow but never ends either.
             "int f(int n) { if (n == 0) return 1; return f(n - 1) + f(n - 1); }",
         }) {
        SCOPED_TRACE(pszSource);
        // The 40 matters only to the recursive source: it nests at most 41 calls deep, but the two
        // calls per level grow to about 2 to the power of 40. That is why a limit on depth alone
        // would not stop it.
        Outcome outcome = RunFormula(pszSource, "f", {40});
        EXPECT_FALSE(outcome.bExecuted);
        EXPECT_EQ(std::vector<CString>({kSteps}), outcome.messages);
    }
    // A long but finite loop is well inside the budget.
    ExpectResults({{"int f(int u) { int i, s; s = 0; for (i = 0; i < u; i++) s += 2; return s; }",
                    {100000},
                    200000}});
}

// Counting statements alone would let a loop with a long body run far longer than one with a short
// body. The amount of text read is therefore limited as well, and the test measures this by the
// number of rounds completed.
TEST(ParserTest, ALoopWithALargeBodyStopsAfterNoMoreTextThanASmallOne) {
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    // Bodies that run hardly a statement per round but read kilobytes: passed over, one long
    // expression, and an eleven-kilobyte one.
    const std::string bodies[] = {
        "if (0) { " + repeat("n = n + 1; ", 200) + "}",
        "x = " + repeat("n + ", 500) + "0;",
        "if (0) { " + repeat("n = n * 2 + 1; ", 750) + "}",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body.size());
        CParser parser;
        // n, r and x are globals, so the round counter r outlives the failed run of f and g can
        // return it afterwards.
        parser.SetSource(Source("int n, r, x;\nint f() { while (1) { r++; " + body +
                                " } return 1; }\nint g() { return r; }"));
        ASSERT_TRUE(parser.Compile());
        EXPECT_FALSE(parser.Execute("f"));
        std::vector<CString> messages = TakeMessages();
        ASSERT_EQ(1u, messages.size());
        // Find returns -1 when the text does not occur, so zero or more means that the message
        // contains the code.
        EXPECT_GE(messages[0].Find("error C832"), 0) << messages[0];
        // The rounds it ran, read back from the same parser: the work limit, not the
        // statement limit, ended it.
        ASSERT_TRUE(parser.Execute("g"));
        EXPECT_GT(parser.m_nResult, 1000);
        // A round reads at least the body's length, so MAX_WORK divided by that length bounds the
        // complete rounds. The extra 1 allows for a last round that had already raised r when it
        // was cut off.
        EXPECT_LE(parser.m_nResult, CParser::MAX_WORK / static_cast<int>(body.size()) + 1);
    }
}

// Apart from their depth the four texts are well formed, so the nesting limit is the only reason
// to refuse them. They reach it by parentheses, blocks, unary operators and if statements, because
// a limit on just one of these would leave the others open.
TEST(ParserTest, DeepNestingEndsWithAFormulaError) {
    const CString kNesting = "(1) : error C831 : 式または文の入れ子が深すぎます";
    const int kDepth = 5000;
    std::string parens =
        "int f() { return " + std::string(kDepth, '(') + "1" + std::string(kDepth, ')') + "; }";
    std::string blocks =
        "int f() { " + std::string(kDepth, '{') + std::string(kDepth, '}') + " return 1; }";
    std::string unary = "int f() { return " + std::string(kDepth, '!') + " 1; }";
    std::string ifs = "int f() { ";
    for (int i = 0; i < kDepth; ++i)
        ifs += "if (1) ";
    ifs += "return 1; }";
    for (const std::string& source : {parens, blocks, unary, ifs}) {
        // The sources are thousands of characters long; the first 40 are enough to tell them apart
        // in a failure report.
        SCOPED_TRACE(source.substr(0, 40));
        Outcome outcome = RunFormula(source, "f");
        EXPECT_FALSE(outcome.bCompiled);
        // A single nesting error is expected, not one for each level that is abandoned, followed
        // by the refusal to run.
        EXPECT_EQ(std::vector<CString>({kNesting, kNotRun}), outcome.messages);
    }
    // Nesting real formulas use is nowhere near the limit.
    ExpectResults(
        {{"int f() { return " + std::string(100, '(') + "1" + std::string(100, ')') + "; }",
          {},
          1}});
}

} // namespace
