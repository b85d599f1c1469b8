// Feeds arbitrary bytes to the RTF template path as a template: the three normalisation
// passes, then the engine's walk with providers that answer every name, once as plain text
// and once as markup. Nothing may crash, read outside the text or hang on unbalanced
// braces, cut escapes or stray \u words.
#include <cstddef>
#include <cstdint>

#include "documents/PlaceholderSource.h"
#include "documents/ReplaceDoc.h"
#include "documents/RtfNormalise.h"
#include "platform/core/MessageBox.h"

namespace {

// Every name gets a value that holds names, braces and a line end, so the walk sees values
// it must not search again.
class EchoSource : public CPlaceholderSource {
public:
    int m_nKind = 1;
    int Echo(const CString& n, CString& v) {
        v = n + "{\\}\r\n物件の名称";
        return m_nKind;
    }
    int GetPropertyValue(CReplaceDoc&, const CString& n, CString& v, CCust*) override {
        return Echo(n, v);
    }
    int GetTenantValue(CReplaceDoc&, const CString& n, CString& v, CCust*) override {
        return Echo(n, v);
    }
    int GetDateValue(CReplaceDoc&, const CString& n, CString& v) override { return Echo(n, v); }
    int GetDetailTable(CReplaceDoc&, const CString& n, CString& v, CCust*) override {
        return Echo(n, v);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString input(reinterpret_cast<const char*>(data), static_cast<int>(size));
    CString text = EncodeRtfDbcsText(JoinSplitPlaceholdersText(DecodeRtfHexBytesText(input)));
    EchoSource source;
    for (int kind : {1, 0}) {
        CReplaceDoc doc;
        doc.SetPlaceholderSource(&source);
        source.m_nKind = kind;
        doc.m_nFullWidth = kind;
        CString out = text;
        doc.RenderRtf(out, nullptr, nullptr);
        doc.FindColorIndex(0);
    }
    AfxGetScriptedMessageBox().ClearShown();
    return 0;
}
