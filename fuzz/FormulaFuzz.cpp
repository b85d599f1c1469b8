// Feeds arbitrary bytes to the formula interpreter as a formula text: compile, then run the
// first function the text defines twice, as the water-charge caller does. Nothing may crash,
// read outside the text or hang; every error only shows a message box.
#include <cstddef>
#include <cstdint>

#include "platform/core/MessageBox.h"
#include "toolkit/Parser.h"

namespace {

bool IsNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The first name followed by "(": the function a rule would name.
CString FirstFunctionName(const CString& text) {
    const int n = text.GetLength();
    for (int i = 0; i < n;) {
        if (!IsNameByte(text[i]) || (text[i] >= '0' && text[i] <= '9')) {
            ++i;
            continue;
        }
        int start = i;
        while (i < n && IsNameByte(text[i]))
            ++i;
        int j = i;
        while (j < n && (text[j] == ' ' || text[j] == '\t' || text[j] == '\r' || text[j] == '\n'))
            ++j;
        if (j < n && text[j] == '(')
            return text.Mid(start, i - start);
    }
    return "f";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    CParser parser;
    parser.SetSource(text);
    parser.Compile();
    const CString name = FirstFunctionName(text);
    parser.SetArg(1, 0, 30);
    parser.SetArg(2, 0, 13);
    parser.Execute(name);
    parser.SetArg(1, 0, 7);
    parser.Execute(name);
    AfxGetScriptedMessageBox().ClearShown();
    return 0;
}
