/*
 * Turns the text of a Windows resource script into tables of dialogs, menus, accelerators, tool
 * bars, strings and image names. CResourceParser works in two passes: Preprocess resolves includes
 * and conditions, stores #define values as symbols and collects the tokens of the lines that
 * count; Statement then consumes those tokens and writes each resource straight into the
 * CResourceSet. The Find and Load methods read these tables afterwards. AFX_RESOURCEINIT registers
 * embedded scripts, which AfxGetResources parses at its first call into the one set that
 * AfxLoadString reads.
 */
#include "platform/ui/ResourceSet.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/Codepage.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"

namespace {

// Names a script may use without defining them: style bits, standard ids and keys.
const std::map<std::string, long>& BuiltinSymbols()
{
    // S(name) pairs the spelling with the value: S(WS_CHILD) becomes the key "WS_CHILD" and that
    // constant as a long. The table is a function-local static, built once at the first lookup.
    static const std::map<std::string, long> table = {
#define S(name) {#name, (long)(name)}
        S(WS_OVERLAPPED), S(WS_POPUP), S(WS_CHILD), S(WS_MINIMIZE), S(WS_VISIBLE),
        S(WS_DISABLED), S(WS_CLIPSIBLINGS), S(WS_CLIPCHILDREN), S(WS_MAXIMIZE), S(WS_CAPTION),
        S(WS_BORDER), S(WS_DLGFRAME), S(WS_VSCROLL), S(WS_HSCROLL), S(WS_SYSMENU),
        S(WS_THICKFRAME), S(WS_GROUP), S(WS_TABSTOP), S(WS_MINIMIZEBOX), S(WS_MAXIMIZEBOX),
        S(WS_OVERLAPPEDWINDOW), S(WS_POPUPWINDOW), S(WS_CHILDWINDOW),
        S(WS_EX_DLGMODALFRAME), S(WS_EX_TOPMOST), S(WS_EX_ACCEPTFILES), S(WS_EX_TRANSPARENT),
        S(WS_EX_TOOLWINDOW), S(WS_EX_WINDOWEDGE), S(WS_EX_CLIENTEDGE), S(WS_EX_CONTEXTHELP),
        S(WS_EX_RIGHT), S(WS_EX_STATICEDGE), S(WS_EX_APPWINDOW),
        {"WS_EX_CONTROLPARENT", 0x00010000L},
        S(DS_ABSALIGN), S(DS_SYSMODAL), S(DS_LOCALEDIT), S(DS_SETFONT), S(DS_MODALFRAME),
        S(DS_NOIDLEMSG), S(DS_SETFOREGROUND), S(DS_3DLOOK), S(DS_FIXEDSYS), S(DS_NOFAILCREATE),
        S(DS_CONTROL), S(DS_CENTER), S(DS_CENTERMOUSE), S(DS_CONTEXTHELP), S(DS_SHELLFONT),
        S(ES_LEFT), S(ES_CENTER), S(ES_RIGHT), S(ES_MULTILINE), S(ES_UPPERCASE), S(ES_LOWERCASE),
        S(ES_PASSWORD), S(ES_AUTOVSCROLL), S(ES_AUTOHSCROLL), S(ES_NOHIDESEL), S(ES_OEMCONVERT),
        S(ES_READONLY), S(ES_WANTRETURN), S(ES_NUMBER),
        S(BS_PUSHBUTTON), S(BS_DEFPUSHBUTTON), S(BS_CHECKBOX), S(BS_AUTOCHECKBOX),
        S(BS_RADIOBUTTON), S(BS_3STATE), S(BS_AUTO3STATE), S(BS_GROUPBOX), S(BS_USERBUTTON),
        S(BS_AUTORADIOBUTTON), S(BS_OWNERDRAW), S(BS_LEFTTEXT), S(BS_TEXT), S(BS_ICON),
        S(BS_BITMAP), S(BS_LEFT), S(BS_RIGHT), S(BS_CENTER), S(BS_TOP), S(BS_BOTTOM),
        S(BS_VCENTER), S(BS_PUSHLIKE), S(BS_MULTILINE), S(BS_NOTIFY), S(BS_FLAT),
        S(SS_LEFT), S(SS_CENTER), S(SS_RIGHT), S(SS_ICON), S(SS_BLACKRECT), S(SS_GRAYRECT),
        S(SS_WHITERECT), S(SS_BLACKFRAME), S(SS_GRAYFRAME), S(SS_WHITEFRAME), S(SS_SIMPLE),
        S(SS_LEFTNOWORDWRAP), S(SS_OWNERDRAW), S(SS_BITMAP), S(SS_ETCHEDHORZ), S(SS_ETCHEDVERT),
        S(SS_ETCHEDFRAME), S(SS_NOPREFIX), S(SS_NOTIFY), S(SS_CENTERIMAGE), S(SS_RIGHTJUST),
        S(SS_SUNKEN),
        S(CBS_SIMPLE), S(CBS_DROPDOWN), S(CBS_DROPDOWNLIST), S(CBS_OWNERDRAWFIXED),
        S(CBS_OWNERDRAWVARIABLE), S(CBS_AUTOHSCROLL), S(CBS_OEMCONVERT), S(CBS_SORT),
        S(CBS_HASSTRINGS), S(CBS_NOINTEGRALHEIGHT), S(CBS_DISABLENOSCROLL),
        S(LBS_NOTIFY), S(LBS_SORT), S(LBS_NOREDRAW), S(LBS_MULTIPLESEL), S(LBS_OWNERDRAWFIXED),
        S(LBS_OWNERDRAWVARIABLE), S(LBS_HASSTRINGS), S(LBS_USETABSTOPS),
        S(LBS_NOINTEGRALHEIGHT), S(LBS_MULTICOLUMN), S(LBS_WANTKEYBOARDINPUT),
        S(LBS_EXTENDEDSEL), S(LBS_DISABLENOSCROLL), S(LBS_NOSEL), S(LBS_STANDARD),
        S(SBS_HORZ), S(SBS_VERT),
        S(LVS_ICON), S(LVS_REPORT), S(LVS_SMALLICON), S(LVS_LIST), S(LVS_SINGLESEL),
        S(LVS_SHOWSELALWAYS), S(LVS_SORTASCENDING), S(LVS_SORTDESCENDING),
        S(LVS_SHAREIMAGELISTS), S(LVS_NOLABELWRAP), S(LVS_AUTOARRANGE), S(LVS_EDITLABELS),
        S(LVS_OWNERDATA), S(LVS_NOSCROLL), S(LVS_ALIGNLEFT), S(LVS_OWNERDRAWFIXED),
        S(LVS_NOCOLUMNHEADER), S(LVS_NOSORTHEADER),
        S(TVS_HASBUTTONS), S(TVS_HASLINES), S(TVS_LINESATROOT), S(TVS_EDITLABELS),
        S(TVS_DISABLEDRAGDROP), S(TVS_SHOWSELALWAYS), S(TVS_CHECKBOXES), S(TVS_TRACKSELECT),
        S(TVS_FULLROWSELECT),
        S(TCS_TABS), S(TCS_BUTTONS), S(TCS_MULTILINE), S(TCS_FIXEDWIDTH), S(TCS_OWNERDRAWFIXED),
        S(UDS_WRAP), S(UDS_SETBUDDYINT), S(UDS_ALIGNRIGHT), S(UDS_ALIGNLEFT), S(UDS_AUTOBUDDY),
        S(UDS_ARROWKEYS), S(UDS_HORZ), S(UDS_NOTHOUSANDS), S(PBS_SMOOTH), S(PBS_VERTICAL),
        {"VS_VERSION_INFO", 1}, {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5},
        {"IDYES", 6}, {"IDNO", 7}, {"IDCLOSE", 8}, {"IDHELP", 9}, {"IDC_STATIC", -1},
        S(ID_FILE_NEW), S(ID_FILE_OPEN), S(ID_FILE_CLOSE), S(ID_FILE_SAVE), S(ID_FILE_SAVE_AS),
        S(ID_FILE_PAGE_SETUP), S(ID_FILE_PRINT_SETUP), S(ID_FILE_PRINT), S(ID_FILE_PRINT_DIRECT),
        S(ID_FILE_PRINT_PREVIEW), S(ID_FILE_MRU_FILE1), S(ID_EDIT_CLEAR), S(ID_EDIT_COPY),
        S(ID_EDIT_CUT), S(ID_EDIT_FIND), S(ID_EDIT_PASTE), S(ID_EDIT_SELECT_ALL),
        S(ID_EDIT_UNDO), S(ID_APP_ABOUT), S(ID_APP_EXIT), S(ID_HELP_INDEX), S(ID_HELP),
        S(ID_DEFAULT_HELP), S(ID_NEXT_PANE), S(ID_PREV_PANE), S(ID_INDICATOR_EXT),
        S(ID_INDICATOR_CAPS), S(ID_INDICATOR_NUM), S(ID_INDICATOR_SCRL), S(ID_INDICATOR_OVR),
        S(ID_INDICATOR_REC), S(ID_INDICATOR_KANA), S(ID_VIEW_TOOLBAR), S(ID_VIEW_STATUS_BAR),
        S(ID_SEPARATOR), S(AFX_IDS_APP_TITLE), S(AFX_IDS_IDLEMESSAGE),
        S(VK_BACK), S(VK_TAB), S(VK_RETURN), S(VK_SHIFT), S(VK_CONTROL), S(VK_MENU),
        S(VK_ESCAPE), S(VK_SPACE), S(VK_PRIOR), S(VK_NEXT), S(VK_END), S(VK_HOME), S(VK_LEFT),
        S(VK_UP), S(VK_RIGHT), S(VK_DOWN), S(VK_INSERT), S(VK_DELETE), S(VK_F1), S(VK_F2),
        S(VK_F3), S(VK_F4), S(VK_F5), S(VK_F6), S(VK_F7), S(VK_F8), S(VK_F9), S(VK_F10),
        S(VK_F11), S(VK_F12),
#undef S
    };
    return table;
}

// T_END is also the default kind of a Token, so a default-constructed one serves as the end
// marker.
enum TokKind { T_END, T_NAME, T_NUMBER, T_STRING, T_PUNCT };

// A number keeps its spelling in text, suffix included, for error messages; value holds the
// result.
struct Token {
    TokKind kind = T_END;
    std::string text; // name, punctuation, or the UTF-8 text of a string
    long value = 0;
    int line = 0;
};

} // namespace

// Reads one script: the preprocessor lines first (they decide which lines count), then
// the resource statements over the tokens of the lines that remain.
class CResourceParser {
public:
    CResourceParser(CResourceSet& set, const CResourceSet::IncludeResolver& resolver)
        : m_set(set), m_resolver(resolver)
    {
    }

    // Returns false with the message in pError when a parse error is thrown. Resources go into the
    // set as they are read, so those completed before the error remain there.
    bool Run(const std::string& text, const std::string& fileName, CString* pError)
    {
        try {
            Preprocess(text, fileName, 0);
            m_pos = 0;
            // Statements start after the whole preprocessor pass, so an id resolves to the last
            // value its name was given, even if the #define follows its use.
            while (Peek().kind != T_END)
                Statement();
            return true;
        } catch (const CString& message) {
            if (pError)
                *pError = message;
            return false;
        }
    }

private:
    CResourceSet& m_set;
    // Held by reference, so the resolver has to outlive the parser. Parse ensures this by keeping
    // the parser local to its call.
    const CResourceSet::IncludeResolver& m_resolver;
    std::vector<Token> m_tokens;
    // Runs parallel to m_tokens: entry i names the file that token i came from. Whatever changes
    // one list has to change the other.
    std::vector<std::string> m_tokenFiles;
    size_t m_pos = 0;
    std::string m_file;
    bool m_inDefine = false; // evaluating a #define: an unknown name makes it a text macro

    [[noreturn]] void Fail(int line, const std::string& file, const char* what, const std::string& detail)
    {
        CString message;
        message.Format("%s(%d行): %s %s", static_cast<LPCSTR>(Utf8ToCString(file)), line, what,
                       static_cast<LPCSTR>(Utf8ToCString(detail)));
        throw message;
    }
    [[noreturn]] void FailAt(const Token& t, const char* what)
    {
        const std::string& file = m_tokenFiles.empty() ? m_file
                                  : m_tokenFiles[std::min(m_pos ? m_pos - 1 : 0, m_tokenFiles.size() - 1)];
        Fail(t.line, file, what, t.text);
    }

    // ---- preprocessor ----

    static std::string Trim(const std::string& s)
    {
        size_t b = s.find_first_not_of(" \t\r");
        size_t e = s.find_last_not_of(" \t\r");
        // For an empty or blank string b is npos, and substr would throw on such a start, so this
        // case is answered first.
        return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    }

    // Evaluates a macro's value or a condition with the ordinary expression parser. With IDC_A at
    // 1000, "(IDC_A + 1)" gives 1001. A text that is not a whole numeric expression ends in throw
    // 0, an int, which callers tell apart from a CString error.
    long EvalDefineValue(const std::string& expr, int line, const std::string& file)
    {
        std::vector<Token> saved;
        // Expression reads from m_tokens, so the script tokens collected so far are set aside
        // while the expression has the list to itself.
        saved.swap(m_tokens);
        std::vector<std::string> savedFiles;
        savedFiles.swap(m_tokenFiles);
        size_t savedPos = m_pos;
        bool savedInDefine = m_inDefine;
        m_inDefine = true;
        Tokenize(expr, line, file);
        m_pos = 0;
        long v = 0;
        bool ok = true;
        try {
            if (Peek().kind == T_END)
                ok = false;
            else
                v = Expression();
            // A token left over means the text merely began like a number, so "1 2" is rejected
            // instead of counting as 1.
            if (Peek().kind != T_END)
                ok = false;
        } catch (...) {
            ok = false;
        }
        m_inDefine = savedInDefine;
        m_tokens.swap(saved);
        m_tokenFiles.swap(savedFiles);
        m_pos = savedPos;
        // Thrown only after the script's tokens and position are back, since the caller goes on
        // collecting after a text macro.
        if (!ok)
            throw 0;
        return v;
    }

    bool EvalCondition(const std::string& expr, int line, const std::string& file)
    {
        std::string e = Trim(expr);
        // defined(NAME) and !defined(NAME), the forms resource scripts use
        bool negate = false;
        std::string rest = e;
        if (!rest.empty() && rest[0] == '!') {
            negate = true;
            rest = Trim(rest.substr(1));
        }
        if (rest.compare(0, 7, "defined") == 0) {
            std::string name = rest.substr(7);
            std::string clean;
            // Keeping just the name characters gives NAME for both defined(NAME) and defined NAME.
            for (char ch : name)
                if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_')
                    clean += ch;
            // A name counts as defined with or without a numeric value, so both maps are asked.
            bool d = m_set.m_symbols.count(clean) || m_defined.count(clean);
            return negate ? !d : d;
        }
        try {
            long v = EvalDefineValue(e, line, file);
            return v != 0;
        } catch (int) {
            return false; // an unknown name counts as 0, as the preprocessor has it
        } catch (const CString&) {
            return false;
        }
    }

    // Holds each name seen in a #define, text macros included. It belongs to one parser, so it
    // starts empty for each Parse call, whereas the numeric symbols stay in the set.
    std::map<std::string, bool> m_defined;

    void Preprocess(const std::string& text, const std::string& fileName, int depth)
    {
        // The top script is depth 0, so includes may nest 16 deep. The limit also ends a file that
        // includes itself.
        if (depth > 16)
            Fail(0, fileName, "#include の入れ子が深すぎます", "");
        // One entry per open #if. active says whether lines count now, taken whether a branch has
        // already been chosen, and parentActive whether the enclosing region counts; without the
        // last, an #else inside a skipped region would switch lines on.
        struct Cond {
            bool active;
            bool taken;
            bool parentActive;
        };
        std::vector<Cond> conds;
        auto active = [&]() { return conds.empty() || conds.back().active; };
        std::istringstream in(text);
        std::string line;
        int lineNo = 0;
        std::string pending; // a line continued with a backslash
        bool inComment = false;
        while (std::getline(in, line)) {
            ++lineNo;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // Drops a UTF-8 byte order mark, which would otherwise hide a directive on the first
            // line.
            if (lineNo == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
                line.erase(0, 3);
            if (inComment) {
                size_t end = line.find("*/");
                if (end == std::string::npos)
                    continue;
                // Blanks replace the tail of the comment, so a token or directive after it on the
                // same line is still read.
                line = std::string(end + 2, ' ') + line.substr(end + 2);
                inComment = false;
            }
            std::string t = Trim(line);
            if (!t.empty() && t[0] == '#') {
                std::string directive = Trim(t.substr(1));
                // The parenthesis ends the word too, so "#if(X)" splits into "if" and "(X)".
                size_t sp = directive.find_first_of(" \t(");
                std::string word = directive.substr(0, sp);
                std::string arg = sp == std::string::npos ? "" : Trim(directive.substr(sp));
                size_t comment = arg.find("//");
                // An include name keeps any double slash, which may be part of its path.
                if (comment != std::string::npos && word != "include")
                    arg = Trim(arg.substr(0, comment));
                if (word == "if" || word == "ifdef" || word == "ifndef") {
                    bool parent = active();
                    bool v = false;
                    if (parent) {
                        if (word == "if")
                            v = EvalCondition(arg, lineNo, fileName);
                        else {
                            bool d = m_set.m_symbols.count(arg) || m_defined.count(arg);
                            v = word == "ifdef" ? d : !d;
                        }
                    }
                    // An entry is pushed even inside a skipped region, so that the #endif there
                    // closes this #if and not an outer one.
                    conds.push_back({parent && v, parent && v, parent});
                } else if (word == "elif") {
                    if (conds.empty())
                        Fail(lineNo, fileName, "対応する #if がありません", t);
                    Cond& c = conds.back();
                    // Evaluated only when the parent counts and no earlier branch was chosen.
                    // After a true #if, taken is already set and the #elif stays off.
                    bool v = c.parentActive && !c.taken && EvalCondition(arg, lineNo, fileName);
                    c.active = v;
                    c.taken = c.taken || v;
                } else if (word == "else") {
                    if (conds.empty())
                        Fail(lineNo, fileName, "対応する #if がありません", t);
                    Cond& c = conds.back();
                    c.active = c.parentActive && !c.taken;
                    c.taken = true;
                } else if (word == "endif") {
                    if (conds.empty())
                        Fail(lineNo, fileName, "対応する #if がありません", t);
                    conds.pop_back();
                } else if (!active()) {
                    // Conditions were handled above because nesting has to be tracked in skipped
                    // regions too. Other directives there have no effect, and even an unknown one
                    // is no error.
                    continue;
                } else if (word == "define") {
                    size_t nsp = arg.find_first_of(" \t");
                    std::string name = arg.substr(0, nsp);
                    std::string value = nsp == std::string::npos ? "" : Trim(arg.substr(nsp));
                    // Recorded before the value is tried, so a name without a number still
                    // satisfies #ifdef.
                    m_defined[name] = true;
                    if (!value.empty()) {
                        try {
                            m_set.m_symbols[name] = EvalDefineValue(value, lineNo, fileName);
                        } catch (int) {
                            // Not a number (a text macro): only its being defined counts.
                        } catch (const CString&) {
                        }
                    }
                } else if (word == "undef") {
                    // A numeric name sits in both maps, and leaving either entry would keep #ifdef
                    // true.
                    m_set.m_symbols.erase(arg);
                    m_defined.erase(arg);
                } else if (word == "include") {
                    std::string name = arg;
                    bool system = !name.empty() && name[0] == '<';
                    // Strips the quotes or angle brackets: "resource.h" in quotes becomes
                    // resource.h.
                    if (name.size() >= 2)
                        name = name.substr(1, name.size() - 2);
                    std::string body;
                    // The included text is processed at once, so its tokens and symbols precede
                    // whatever follows the #include. If the resolver finds nothing, a name in
                    // angle brackets or one of the three standard headers is passed over, and
                    // another quoted name is an error.
                    if (m_resolver(name, body))
                        Preprocess(body, name, depth + 1);
                    else if (!system && name != "afxres.h" && name != "winres.h" &&
                             name != "windows.h")
                        Fail(lineNo, fileName, "インクルードファイルが見つかりません", name);
                } else if (word == "pragma" || word == "error" || word == "line") {
                    // nothing a resource script needs
                } else {
                    Fail(lineNo, fileName, "不明な前処理指令です", t);
                }
                continue;
            }
            if (!active())
                continue;
            // Strip comments; strings may hold // and /*.
            std::string out;
            bool inString = false;
            for (size_t i = 0; i < line.size(); ++i) {
                char ch = line[i];
                if (inString) {
                    out += ch;
                    if (ch == '"') {
                        // A doubled quote stands for a quote inside the string, so both characters
                        // are copied and the string stays open.
                        if (i + 1 < line.size() && line[i + 1] == '"') {
                            out += line[++i];
                        } else {
                            inString = false;
                        }
                    } else if (ch == '\\' && i + 1 < line.size()) {
                        // Copies the escaped character unseen, so that the quote in \" does not
                        // close the string. Tokenize decodes the escape later.
                        out += line[++i];
                    }
                    continue;
                }
                if (ch == '"') {
                    inString = true;
                    out += ch;
                } else if (ch == '/' && i + 1 < line.size() && line[i + 1] == '/') {
                    break;
                } else if (ch == '/' && i + 1 < line.size() && line[i + 1] == '*') {
                    size_t end = line.find("*/", i + 2);
                    if (end == std::string::npos) {
                        // What precedes the opener is still tokenized; the following lines are
                        // dropped, directives included, until one holds the closing mark.
                        inComment = true;
                        break;
                    }
                    out += ' ';
                    // Leaves i on the closing slash, and the loop's own increment then steps past
                    // it.
                    i = end + 1;
                } else {
                    out += ch;
                }
            }
            // The check runs per line, so a string has to close on the line where it opens.
            if (inString)
                Fail(lineNo, fileName, "文字列が閉じていません", line);
            Tokenize(out, lineNo, fileName);
        }
        // The stack is local to this call, so an #if has to be closed in the file that opened it.
        if (!conds.empty())
            Fail(lineNo, fileName, "#endif がありません", "");
    }

    // Appends the tokens of one line to m_tokens, with their file. Comments are already gone when
    // Preprocess calls it.
    void Tokenize(const std::string& s, int line, const std::string& file)
    {
        size_t i = 0;
        while (i < s.size()) {
            char ch = s[i];
            if (ch == ' ' || ch == '\t' || ch == '\r') {
                ++i;
                continue;
            }
            Token t;
            t.line = line;
            if (ch == '"') {
                t.kind = T_STRING;
                ++i;
                for (; i < s.size(); ++i) {
                    char c = s[i];
                    if (c == '"') {
                        if (i + 1 < s.size() && s[i + 1] == '"') {
                            t.text += '"';
                            ++i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (c == '\\' && i + 1 < s.size()) {
                        char n = s[++i];
                        switch (n) {
                        case 'n': t.text += '\n'; break;
                        case 't': t.text += '\t'; break;
                        case 'a': t.text += '\b'; break; // right-align mark in menus
                        case '\\': t.text += '\\'; break;
                        case '"': t.text += '"'; break;
                        // An escape not listed here keeps its backslash: \q stays two characters.
                        default: t.text += '\\'; t.text += n; break;
                        }
                        continue;
                    }
                    t.text += c;
                }
            } else if (std::isdigit(static_cast<unsigned char>(ch))) {
                t.kind = T_NUMBER;
                size_t start = i;
                while (i < s.size() && std::isalnum(static_cast<unsigned char>(s[i])))
                    ++i;
                t.text = s.substr(start, i - start);
                std::string digits = t.text;
                // Suffixes come off before the conversion, so 0x10L is read as 0x10. U and L are
                // not hex digits, so no digit is lost.
                while (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l' ||
                                           digits.back() == 'U' || digits.back() == 'u'))
                    digits.pop_back();
                char* end = nullptr;
                // Base 0 follows the C prefixes: 0x10 is 16 and 010 is 8. The whole spelling has
                // to be used up, which rejects 12ab.
                unsigned long v = strtoul(digits.c_str(), &end, 0);
                if (!end || *end)
                    Fail(line, file, "数値の書き方が誤っています", t.text);
                // Values wrap to 32 signed bits even where long is wider: 0xFFFFFFFF becomes -1.
                t.value = static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(v)));
            } else if (std::isalpha(static_cast<unsigned char>(ch)) || ch == '_') {
                t.kind = T_NAME;
                size_t start = i;
                // A dot belongs to a name, so tool.bmp without quotes is a single T_NAME.
                while (i < s.size() &&
                       (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' || s[i] == '.'))
                    ++i;
                t.text = s.substr(start, i - start);
            } else {
                t.kind = T_PUNCT;
                // Punctuation is one character per token, so a shift arrives as two "<" tokens,
                // which Expression puts together.
                t.text = std::string(1, ch);
                ++i;
            }
            m_tokens.push_back(t);
            m_tokenFiles.push_back(file);
        }
    }

    // ---- token access ----

    const Token& Peek(size_t ahead = 0) const
    {
        // Past the last token a shared end token is returned, so the grammar code can look ahead
        // without checking bounds.
        static const Token end;
        return m_pos + ahead < m_tokens.size() ? m_tokens[m_pos + ahead] : end;
    }
    Token Next()
    {
        Token t = Peek();
        // The position stops at the end of the list, so further calls go on returning the end
        // token.
        if (m_pos < m_tokens.size())
            ++m_pos;
        return t;
    }
    bool IsPunct(const char* p) const { return Peek().kind == T_PUNCT && Peek().text == p; }
    bool IsName(const char* p) const { return Peek().kind == T_NAME && Peek().text == p; }
    // Consumes the token only on a match. Strings are not compared, so a quoted "END" stays text
    // and closes no block.
    bool Accept(const char* p)
    {
        if (IsPunct(p) || IsName(p)) {
            Next();
            return true;
        }
        return false;
    }
    void Comma()
    {
        if (!Accept(","))
            FailAt(Peek(), "「,」が必要です");
    }
    bool Begin()
    {
        return Accept("BEGIN") || Accept("{");
    }
    bool AtEnd() const { return IsName("END") || IsPunct("}"); }
    bool AtValue() const
    {
        const Token& t = Peek();
        // BEGIN, END and NOT are names to the tokenizer but cannot start a value, so they are
        // excluded here.
        return t.kind == T_NUMBER || (t.kind == T_NAME && !IsKeyword(t.text)) ||
               (t.kind == T_PUNCT && (t.text == "(" || t.text == "-" || t.text == "~"));
    }
    static bool IsKeyword(const std::string& s)
    {
        return s == "BEGIN" || s == "END" || s == "NOT";
    }

    CString Text(const Token& t) { return Utf8ToCString(t.text); }
    CString ExpectString()
    {
        if (Peek().kind != T_STRING)
            FailAt(Peek(), "文字列が必要です");
        return Text(Next());
    }

    // Reads one operand. The sign and the complement apply to the next operand alone, so -1 + 3 is
    // 2.
    long Primary()
    {
        Token t = Next();
        if (t.kind == T_NUMBER)
            return t.value;
        if (t.kind == T_PUNCT && t.text == "(") {
            long v = Expression();
            if (!Accept(")"))
                FailAt(Peek(), "「)」が必要です");
            return v;
        }
        if (t.kind == T_PUNCT && t.text == "-")
            return -Primary();
        if (t.kind == T_PUNCT && t.text == "~")
            return ~Primary();
        if (t.kind == T_NAME) {
            // The script's own symbols come first, so a #define overrides a built-in constant of
            // the same name.
            auto it = m_set.m_symbols.find(t.text);
            if (it != m_set.m_symbols.end())
                return it->second;
            auto b = BuiltinSymbols().find(t.text);
            if (b != BuiltinSymbols().end())
                return b->second;
            // An unknown name inside a #define or #if is no error of the script, so the int goes
            // to EvalDefineValue, which rejects the text as a number.
            if (m_inDefine)
                throw 0;
            FailAt(t, "識別子が定義されていません:");
        }
        if (m_inDefine)
            throw 0;
        FailAt(t, "式が必要です:");
    }

    // All operators share one precedence and apply from left to right: 1 | 1 + 1 is 2 and 1 << 4 |
    // 1 is 17. Parentheses group through Primary. The first token that is no operator ends the
    // expression and stays unread.
    long Expression()
    {
        long v = Primary();
        for (;;) {
            if (Accept("|"))
                v |= Primary();
            else if (Accept("+"))
                v += Primary();
            else if (Accept("-"))
                v -= Primary();
            else if (Accept("&"))
                v &= Primary();
            else if (IsPunct("<") && Peek(1).kind == T_PUNCT && Peek(1).text == "<") {
                Next();
                Next();
                v <<= Primary();
            } else
                return v;
        }
    }

    // A style list: "A | B | NOT C"; NOT removes bits from the defaults.
    void Style(DWORD& style, DWORD* pGiven = nullptr)
    {
        bool first = true;
        for (;;) {
            // Operands are read with Primary, not Expression, because the "|" between them has to
            // come back to this loop, where the next one may begin with NOT.
            if (Accept("NOT")) {
                style &= ~static_cast<DWORD>(Primary());
            } else if (AtValue()) {
                // The cast restores the bit pattern: 0x80000000 was tokenized as a negative long
                // and is 0x80000000 again as a DWORD.
                DWORD v = static_cast<DWORD>(Primary());
                style |= v;
                // Collects the bits the script wrote itself, apart from the defaults already in
                // style. Bits after NOT are not recorded.
                if (pGiven)
                    *pGiven |= v;
            } else if (first) {
                FailAt(Peek(), "スタイルが必要です:");
            }
            first = false;
            if (!Accept("|"))
                return;
        }
    }

    // A negative id wraps: IDC_STATIC, -1, becomes 0xFFFFFFFF.
    UINT Id() { return static_cast<UINT>(Expression()); }

    // ---- statements ----

    void Statement()
    {
        const Token& t = Peek();
        if (t.kind == T_NAME && (t.text == "LANGUAGE")) {
            // The language is read and dropped, so resources are not kept apart by it.
            Next();
            Expression();
            Comma();
            Expression();
            return;
        }
        if (t.kind == T_NAME && t.text == "STRINGTABLE") {
            Next();
            StringTable();
            return;
        }
        // <id> <TYPE> ...
        Token idTok = Peek();
        UINT nID = 0;
        std::string idName;
        if (idTok.kind == T_STRING) {
            Next();
            idName = idTok.text;
        } else {
            if (idTok.kind == T_NAME)
                idName = idTok.text;
            // The expression ends by itself before the type, as a name such as DIALOG is no
            // operator.
            nID = Id();
        }
        Token type = Next();
        if (type.kind != T_NAME)
            FailAt(type, "リソースの種類が必要です:");
        const std::string& k = type.text;
        if (k == "DIALOG" || k == "DIALOGEX")
            Dialog(nID, idName);
        else if (k == "MENU" || k == "MENUEX")
            Menu(nID);
        else if (k == "ACCELERATORS")
            Accelerators(nID);
        else if (k == "TOOLBAR")
            ToolBar(nID);
        else if (k == "ICON" || k == "BITMAP" || k == "CURSOR" || k == "PNG") {
            SkipOptions();
            if (Peek().kind != T_STRING)
                FailAt(Peek(), "ファイル名が必要です:");
            // Stores the file name alone; LoadImageData reads the contents when asked.
            m_set.m_images[nID] = Text(Next());
        } else {
            // VERSIONINFO, DLGINIT, TEXTINCLUDE, DESIGNINFO and other data the model
            // does not use: skip the options and the block or file name.
            while (Peek().kind != T_END && !IsName("BEGIN") && !IsPunct("{") &&
                   Peek().kind != T_STRING)
                Next();
            // A file name right after the options is the entire resource; otherwise a block must
            // follow, and SkipBlock fails if none does.
            if (Peek().kind == T_STRING)
                Next();
            else
                SkipBlock();
        }
    }

    void SkipOptions()
    {
        while (Peek().kind == T_NAME &&
               (Peek().text == "DISCARDABLE" || Peek().text == "MOVEABLE" ||
                Peek().text == "PURE" || Peek().text == "PRELOAD" || Peek().text == "LOADONCALL" ||
                Peek().text == "FIXED" || Peek().text == "IMPURE"))
            Next();
    }

    void SkipBlock()
    {
        if (!Begin())
            FailAt(Peek(), "BEGIN が必要です:");
        // Counts nested blocks, so the END of an inner BLOCK does not finish a VERSIONINFO early:
        // the depth goes 1, 2, 1, 0.
        int depth = 1;
        while (depth > 0) {
            if (Peek().kind == T_END)
                FailAt(Peek(), "END がありません");
            if (Begin())
                ++depth;
            else if (AtEnd()) {
                Next();
                --depth;
            } else
                Next();
        }
    }

    // Reads the position and size, then the option lines up to BEGIN, then one control per
    // statement up to END. The finished dialog replaces an earlier one under the same id.
    void Dialog(UINT nID, const std::string& name)
    {
        CResDialog d;
        d.nID = nID;
        d.strName = Utf8ToCString(name);
        SkipOptions();
        int x = static_cast<int>(Expression());
        Comma();
        int y = static_cast<int>(Expression());
        Comma();
        int cx = static_cast<int>(Expression());
        Comma();
        int cy = static_cast<int>(Expression());
        if (Accept(","))
            Expression(); // help id
        // Scripts give width and height while CRect takes edges: 10, 20, 100, 50 becomes (10, 20,
        // 110, 70).
        d.rect = CRect(x, y, x + cx, y + cy);
        d.dwStyle = WS_POPUP | WS_BORDER | WS_SYSMENU;
        bool styled = false;
        while (!IsName("BEGIN") && !IsPunct("{")) {
            // At the end of input Next returns T_END, which is no name, so a dialog without BEGIN
            // fails here instead of looping.
            Token opt = Next();
            if (opt.kind != T_NAME)
                FailAt(opt, "ダイアログの指定が誤っています:");
            if (opt.text == "STYLE") {
                // The first STYLE replaces the default style; a further one adds to it.
                if (!styled)
                    d.dwStyle = 0;
                styled = true;
                Style(d.dwStyle);
            } else if (opt.text == "EXSTYLE") {
                Style(d.dwExStyle);
            } else if (opt.text == "CAPTION") {
                d.strCaption = ExpectString();
                d.dwStyle |= WS_CAPTION;
            } else if (opt.text == "FONT") {
                d.nFontSize = static_cast<int>(Expression());
                Comma();
                d.strFont = ExpectString();
                // The extended form may have weight, italic and charset after the font name. They
                // are consumed without being stored.
                while (Accept(","))
                    Expression();
            } else if (opt.text == "MENU") {
                d.nMenu = Id();
            } else if (opt.text == "CLASS") {
                Next();
            } else if (opt.text == "LANGUAGE") {
                Expression();
                Comma();
                Expression();
            } else if (opt.text == "CHARACTERISTICS" || opt.text == "VERSION") {
                Expression();
            } else {
                FailAt(opt, "ダイアログの指定が誤っています:");
            }
        }
        Begin();
        while (!AtEnd()) {
            if (Peek().kind == T_END)
                FailAt(Peek(), "END がありません");
            d.controls.push_back(Control());
        }
        Next();
        m_set.m_dialogs[nID] = std::move(d);
    }

    // One row per control keyword: the window class, the style it implies, and whether a text
    // precedes the id.
    struct Kind {
        const char* keyword;
        const char* cls;
        DWORD style;
        bool hasText;
    };

    CResControl Control()
    {
        static const Kind kinds[] = {
            {"LTEXT", "Static", SS_LEFT | WS_GROUP, true},
            {"RTEXT", "Static", SS_RIGHT | WS_GROUP, true},
            {"CTEXT", "Static", SS_CENTER | WS_GROUP, true},
            {"PUSHBUTTON", "Button", BS_PUSHBUTTON | WS_TABSTOP, true},
            {"DEFPUSHBUTTON", "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
            {"CHECKBOX", "Button", BS_CHECKBOX | WS_TABSTOP, true},
            {"AUTOCHECKBOX", "Button", BS_AUTOCHECKBOX | WS_TABSTOP, true},
            {"RADIOBUTTON", "Button", BS_RADIOBUTTON, true},
            {"AUTORADIOBUTTON", "Button", BS_AUTORADIOBUTTON, true},
            {"STATE3", "Button", BS_3STATE | WS_TABSTOP, true},
            {"AUTO3STATE", "Button", BS_AUTO3STATE | WS_TABSTOP, true},
            {"GROUPBOX", "Button", BS_GROUPBOX, true},
            {"EDITTEXT", "Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
            {"COMBOBOX", "ComboBox", CBS_SIMPLE | WS_TABSTOP, false},
            {"LISTBOX", "ListBox", LBS_NOTIFY | WS_BORDER, false},
            {"SCROLLBAR", "ScrollBar", SBS_HORZ, false},
            {"ICON", "Static", SS_ICON, true},
        };
        Token kw = Next();
        if (kw.kind != T_NAME)
            FailAt(kw, "コントロールの種類が必要です:");
        CResControl c;
        c.strKeyword = Utf8ToCString(kw.text);
        // Both statement forms start as visible children, so hiding a control takes NOT
        // WS_VISIBLE.
        c.dwStyle = WS_CHILD | WS_VISIBLE;
        // The general form names its class and has the style before the rectangle, unlike the
        // keyword forms, where an optional style follows it.
        if (kw.text == "CONTROL") {
            c.strText = ControlText();
            Comma();
            c.nID = Id();
            Comma();
            c.strClass = ExpectString();
            Comma();
            Style(c.dwStyle);
            Comma();
            c.rect = Rect();
            if (Accept(","))
                Style(c.dwExStyle);
            return c;
        }
        const Kind* kind = nullptr;
        for (const Kind& k : kinds)
            if (kw.text == k.keyword)
                kind = &k;
        if (!kind)
            FailAt(kw, "不明なコントロールです:");
        c.strClass = kind->cls;
        // The implied style has to be in place before the script's own is read, or NOT WS_GROUP on
        // an LTEXT would have nothing to remove.
        c.dwStyle |= kind->style;
        if (kind->hasText) {
            c.strText = ControlText();
            Comma();
        }
        c.nID = Id();
        Comma();
        if (kw.text == "ICON") {
            int x = static_cast<int>(Expression());
            Comma();
            int y = static_cast<int>(Expression());
            // An icon may leave out its size; the rectangle then has zero width and height.
            int cx = 0, cy = 0;
            if (Accept(",")) {
                cx = static_cast<int>(Expression());
                Comma();
                cy = static_cast<int>(Expression());
            }
            c.rect = CRect(x, y, x + cx, y + cy);
        } else {
            c.rect = Rect();
        }
        if (Accept(",")) {
            DWORD given = 0;
            Style(c.dwStyle, &given);
            // A combo box's kind is a two-bit value, not a flag: a kind given replaces the
            // default simple box instead of being ORed into it.
            if (kw.text == "COMBOBOX" && (given & 0x3u))
                c.dwStyle = (c.dwStyle & ~0x3u) | (given & 0x3u);
            if (Accept(","))
                Style(c.dwExStyle);
        }
        return c;
    }

    CString ControlText()
    {
        if (Peek().kind == T_STRING)
            return Text(Next());
        // An icon named by its id
        CString s;
        // An id in place of a text is stored as "#" and its number: 128 becomes "#128".
        s.Format("#%ld", Expression());
        return s;
    }

    CRect Rect()
    {
        int x = static_cast<int>(Expression());
        Comma();
        int y = static_cast<int>(Expression());
        Comma();
        int cx = static_cast<int>(Expression());
        Comma();
        int cy = static_cast<int>(Expression());
        return CRect(x, y, x + cx, y + cy);
    }

    void Menu(UINT nID)
    {
        CResMenu m;
        m.nID = nID;
        SkipOptions();
        MenuItems(m.items);
        m_set.m_menus[nID] = std::move(m);
    }

    // Reads one block and calls itself for each POPUP, so the item tree mirrors the nesting in the
    // script. At the end of input the token is neither POPUP nor MENUITEM, so an unclosed menu
    // fails.
    void MenuItems(std::vector<CResMenuItem>& items)
    {
        if (!Begin())
            FailAt(Peek(), "BEGIN が必要です:");
        while (!AtEnd()) {
            Token kw = Next();
            CResMenuItem item;
            if (kw.kind == T_NAME && kw.text == "POPUP") {
                item.strText = ExpectString();
                // The options stand between the caption and BEGIN, so they are read before the
                // nested items.
                item.nFlags = MF_POPUP | MenuOptions();
                MenuItems(item.items);
            } else if (kw.kind == T_NAME && kw.text == "MENUITEM") {
                if (Accept("SEPARATOR")) {
                    item.nFlags = MF_SEPARATOR;
                } else {
                    item.strText = ExpectString();
                    Comma();
                    item.nID = Id();
                    item.nFlags = MenuOptions();
                }
            } else {
                FailAt(kw, "メニューの項目が誤っています:");
            }
            items.push_back(std::move(item));
        }
        Next();
    }

    UINT MenuOptions()
    {
        UINT flags = 0;
        // Options may be separated by commas or by blanks alone. A name that is no option, such as
        // the next MENUITEM or BEGIN, stays unread and ends the loop.
        while (Accept(",") || Peek().kind == T_NAME) {
            if (Accept("GRAYED"))
                flags |= MF_GRAYED;
            else if (Accept("INACTIVE"))
                flags |= MF_DISABLED;
            else if (Accept("CHECKED"))
                flags |= MF_CHECKED;
            else if (Accept("MENUBARBREAK"))
                flags |= MF_MENUBARBREAK;
            else if (Accept("MENUBREAK"))
                flags |= MF_MENUBREAK;
            else if (Accept("HELP"))
                flags |= MF_HELP;
            else
                break;
        }
        return flags;
    }

    void Accelerators(UINT nID)
    {
        SkipOptions();
        if (!Begin())
            FailAt(Peek(), "BEGIN が必要です:");
        std::vector<ACCEL> table;
        while (!AtEnd()) {
            ACCEL a{0, 0, 0};
            if (Peek().kind == T_STRING) {
                std::string key = Next().text;
                if (key.size() == 2 && key[0] == '^') {
                    // A caret makes a control character: for "^C" the code is 67 - 64 = 3, and
                    // "^c" gives the same through toupper.
                    a.key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(key[1])) - '@');
                } else if (key.size() == 1) {
                    // A single character keeps its case: "a" is 97 and "A" is 65.
                    a.key = static_cast<unsigned char>(key[0]);
                } else {
                    // Next has already moved past the key, so the token to report is the one
                    // before m_pos.
                    FailAt(m_tokens[m_pos - 1], "アクセラレータのキーが誤っています:");
                }
            } else {
                a.key = static_cast<WORD>(Expression());
            }
            Comma();
            // Keeps the low 16 bits of the id, the width of the command field in ACCEL.
            a.cmd = static_cast<WORD>(Id());
            while (Accept(",")) {
                if (Accept("VIRTKEY"))
                    a.fVirt |= FVIRTKEY;
                else if (Accept("ASCII"))
                    a.fVirt &= static_cast<BYTE>(~FVIRTKEY);
                else if (Accept("SHIFT"))
                    a.fVirt |= FSHIFT;
                else if (Accept("CONTROL"))
                    a.fVirt |= FCONTROL;
                else if (Accept("ALT"))
                    a.fVirt |= FALT;
                else if (Accept("NOINVERT"))
                    a.fVirt |= FNOINVERT;
                else
                    FailAt(Peek(), "アクセラレータの指定が誤っています:");
            }
            table.push_back(a);
        }
        Next();
        m_set.m_accels[nID] = std::move(table);
    }

    // Stores the button size and the command ids in script order, with ID_SEPARATOR standing for a
    // gap.
    void ToolBar(UINT nID)
    {
        CResToolBar bar;
        bar.nID = nID;
        SkipOptions();
        bar.cx = static_cast<int>(Expression());
        Comma();
        bar.cy = static_cast<int>(Expression());
        if (!Begin())
            FailAt(Peek(), "BEGIN が必要です:");
        while (!AtEnd()) {
            if (Accept("SEPARATOR")) {
                bar.buttons.push_back(ID_SEPARATOR);
            } else if (Accept("BUTTON")) {
                bar.buttons.push_back(Id());
            } else {
                FailAt(Peek(), "ツールバーの項目が誤っています:");
            }
        }
        Next();
        m_set.m_toolbars[nID] = std::move(bar);
    }

    void StringTable()
    {
        // Passes over options before the block; a LANGUAGE line also has its two values consumed.
        while (Peek().kind == T_NAME && !IsName("BEGIN")) {
            if (IsName("LANGUAGE")) {
                Next();
                Expression();
                Comma();
                Expression();
            } else {
                Next();
            }
        }
        if (!Begin())
            FailAt(Peek(), "BEGIN が必要です:");
        while (!AtEnd()) {
            UINT id = Id();
            Accept(",");
            // A later string with the same id replaces the earlier one. The comma before the text
            // is optional.
            m_set.m_strings[id] = ExpectString();
        }
        Next();
    }
};

// Adds to what the set already holds, so several scripts can be parsed into one. A null file name
// just leaves the name out of messages.
BOOL CResourceSet::Parse(const std::string& utf8Text, LPCSTR lpszFileName,
                         const IncludeResolver& resolver, CString* pError)
{
    CResourceParser parser(*this, resolver);
    return parser.Run(utf8Text, lpszFileName ? lpszFileName : "", pError) ? TRUE : FALSE;
}

BOOL CResourceSet::ParseFile(const std::string& osPath, CString* pError)
{
    std::ifstream in(osPath, std::ios::binary);
    if (!in) {
        if (pError)
            pError->Format("リソースファイル %s を開けません",
                           static_cast<LPCSTR>(Utf8ToCString(osPath)));
        return FALSE;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string dir;
    size_t slash = osPath.rfind('/');
    // For "/a/b/x.rc" dir is "/a/b/", its slash kept so names can be appended. Without a slash it
    // is empty and names are relative to the working directory.
    if (slash != std::string::npos)
        dir = osPath.substr(0, slash + 1);
    // Includes are looked up beside the main script, even when the #include stands in an included
    // file. dir is captured by value.
    IncludeResolver resolver = [dir](const std::string& name, std::string& text) {
        std::ifstream f(dir + name, std::ios::binary);
        if (!f)
            return false;
        std::ostringstream s;
        s << f.rdbuf();
        text = s.str();
        return true;
    };
    std::string file = slash == std::string::npos ? osPath : osPath.substr(slash + 1);
    // Kept for LoadImageData, which resolves relative image names against it after the parse.
    m_strBaseDir = dir;
    return Parse(ss.str(), file.c_str(), resolver, pError);
}

// Assigns a fresh set over this one. Pointers obtained earlier from the Find methods must not be
// used afterwards.
void CResourceSet::Clear() { *this = CResourceSet(); }

// Points into the set's own table and gives null for an unknown id. The set keeps ownership.
const CResDialog* CResourceSet::FindDialog(UINT nID) const
{
    auto it = m_dialogs.find(nID);
    return it == m_dialogs.end() ? nullptr : &it->second;
}

const CResMenu* CResourceSet::FindMenu(UINT nID) const
{
    auto it = m_menus.find(nID);
    return it == m_menus.end() ? nullptr : &it->second;
}

const std::vector<ACCEL>* CResourceSet::FindAccelerators(UINT nID) const
{
    auto it = m_accels.find(nID);
    return it == m_accels.end() ? nullptr : &it->second;
}

const CResToolBar* CResourceSet::FindToolBar(UINT nID) const
{
    auto it = m_toolbars.find(nID);
    return it == m_toolbars.end() ? nullptr : &it->second;
}

BOOL CResourceSet::LoadString(UINT nID, CString& rString) const
{
    auto it = m_strings.find(nID);
    if (it == m_strings.end()) {
        // A missing string empties the result, so the caller does not go on with old text.
        // FindImageFile, in contrast, leaves its argument as it was.
        rString.Empty();
        return FALSE;
    }
    rString = it->second;
    return TRUE;
}

BOOL CResourceSet::FindImageFile(UINT nID, CString& rFileName) const
{
    auto it = m_images.find(nID);
    if (it == m_images.end())
        return FALSE;
    rFileName = it->second;
    return TRUE;
}

// Returns the raw bytes of an image file. bytes is left untouched when the result is FALSE.
BOOL CResourceSet::LoadImageData(UINT nID, std::string& bytes) const
{
    CString name;
    if (!FindImageFile(nID, name))
        return FALSE;
    // Scripts name their files the Windows way ("res\\tool.bmp").
    std::string rel = CStringToUtf8(name);
    for (char& ch : rel)
        if (ch == '\\')
            ch = '/';
    // Files held in memory come before the disk. The lookup needs the forward slashes made above,
    // so in-memory names must use them too.
    auto it = m_files.find(rel);
    if (it != m_files.end()) {
        bytes = it->second;
        return TRUE;
    }
    // A path starting with a slash is taken as it is; another is appended to the script's
    // directory.
    std::ifstream in(!rel.empty() && rel[0] == '/' ? rel : m_strBaseDir + rel, std::ios::binary);
    if (!in)
        return FALSE;
    std::ostringstream ss;
    ss << in.rdbuf();
    bytes = ss.str();
    return TRUE;
}

// Searches in the same order as Primary, so code outside the parser sees the value that a script
// expression would.
BOOL CResourceSet::LookupSymbol(LPCSTR lpszName, long& value) const
{
    auto it = m_symbols.find(lpszName);
    if (it != m_symbols.end()) {
        value = it->second;
        return TRUE;
    }
    auto b = BuiltinSymbols().find(lpszName);
    if (b == BuiltinSymbols().end())
        return FALSE;
    value = b->second;
    return TRUE;
}

namespace {

struct Embedded {
    std::string mainName;
    std::map<std::string, std::string> files;
};

// The function-local static is created on first call, so a registration made during static
// initialisation finds the list ready, whichever source file is initialised first.
std::vector<Embedded>& EmbeddedSets()
{
    static std::vector<Embedded> sets;
    return sets;
}

} // namespace

// The three arrays run parallel and need count entries each. Contents are copied into the
// registered set.
AFX_RESOURCEINIT::AFX_RESOURCEINIT(const char* mainName, const char* const* names,
                                   const unsigned char* const* data, const unsigned* sizes,
                                   unsigned count)
{
    Embedded e;
    e.mainName = mainName;
    // The explicit size keeps zero bytes in binary data, where a plain C string would end at the
    // first.
    for (unsigned i = 0; i < count; ++i)
        e.files[names[i]] = std::string(reinterpret_cast<const char*>(data[i]), sizes[i]);
    EmbeddedSets().push_back(std::move(e));
}

// Builds the program's shared set on first use by parsing the registered scripts in turn. They
// share one set of tables, so a later script replaces an earlier entry of the same kind and id.
CResourceSet& AfxGetResources()
{
    static CResourceSet set;
    static bool loaded = false;
    if (!loaded) {
        // Set before the work begins: a script that failed is not parsed again, and a set
        // registered after this call is not picked up.
        loaded = true;
        for (const Embedded& e : EmbeddedSets()) {
            auto main = e.files.find(e.mainName);
            // Without its main script a registered set is passed over whole, its other files
            // included.
            if (main == e.files.end())
                continue;
            CString error;
            // Includes are served from the same registered set by exact name. A name not found
            // goes back to Preprocess, which decides whether that is an error.
            auto resolver = [&e](const std::string& name, std::string& text) {
                auto it = e.files.find(name);
                if (it == e.files.end())
                    return false;
                text = it->second;
                return true;
            };
            // The build checks the scripts; a fault here is a fault of the build.
            if (!set.Parse(main->second, e.mainName.c_str(), resolver, &error))
                fprintf(stderr, "%s\n", static_cast<LPCSTR>(error));
            // Also runs after a failed parse, so the embedded files are handed over either way.
            for (const auto& file : e.files)
                set.AddFile(file.first, file.second);
        }
    }
    return set;
}

// The first call may trigger the parsing of the embedded scripts. An unknown id gives FALSE and an
// empty string.
BOOL AfxLoadString(UINT nID, CString& rString) { return AfxGetResources().LoadString(nID, rString); }
