#pragma once
// The document generator: the generation context shared by the engines and the placeholder
// providers, the dispatch of placeholder names to their providers and the RTF engine.
#include <functional>
#include <vector>

#include "documents/MyScript.h"
#include "platform/core/Types.h"

class CBuilding;
class CCust;
class CPlaceholderSource;

class CReplaceDoc {
public:
    enum { kRtf = 0, kDocx = 1, kXlsx = 2 };

    CReplaceDoc();
    CReplaceDoc(const CReplaceDoc&) = delete;
    CReplaceDoc& operator=(const CReplaceDoc&) = delete;

    // Before a template is rendered: the kind from its extension, compared without regard
    // to case; any other extension leaves the kind as it was.
    void SetOutputKindFromTemplate(LPCSTR lpszTemplatePath);

    // The value of one placeholder name, by its category word: 1 plain text, 0 markup or
    // nothing (a name no provider knows gives an empty value and 0).
    int GetPlaceholderValue(const CString& strName, CString& strValue, CCust* pCust,
                            CBuilding* pBuilding);
    // The providers asked by GetPlaceholderValue; NULL puts back the built-in ones, which
    // know no name. The generator does not own them.
    void SetPlaceholderSource(CPlaceholderSource* pSource);
    CPlaceholderSource* GetPlaceholderSource() const { return m_pSource; }

    // Fills the RTF template m_strTemplate of the TEMPLATE folder for the building and
    // tenancy, writes it to the DOC folder and opens or prints it.
    BOOL GenerateRtf(CBuilding* pBuilding, CCust* pCust, BYTE bPrint);
    // The steps of GenerateRtf between reading the template and writing the document.
    void RenderRtf(CString& strText, CBuilding* pBuilding, CCust* pCust);
    // Every vocabulary name in the text (as it stands in this output kind) replaced by its
    // value, in one pass over the text: a value is never searched for names again.
    void FillPlaceholders(CString& strText, CBuilding* pBuilding, CCust* pCust);
    // The template's colour table into m_rtfColorTable: FALSE when it has none.
    BOOL ParseRtfColorTable(const CString& strRtf);
    // RTF colour number (from 1) of the colour, 0 when the table lacks it.
    int FindColorIndex(COLORREF color) const;
    // Every occurrence of the name replaced by the value (kind 1 plain text, escaped for
    // RTF; 0 markup). Values put in are not scanned again. Returns 1.
    int ReplaceAll(CString& strText, LPCSTR lpszName, LPCSTR lpszValue, int nKind);
    // Cuts the block between "雛形開始" and "雛形終了" out of the text into m_strSubTemplate.
    void CutSubTemplate(CString& strText);

    // 0 RTF, 1 DOCX, 2 XLSX; kept after a generation until the next one.
    int m_nOutputKind;
    // Building-level context: 物件, 明細表 and 集計 use their building-level providers.
    BYTE m_bBuildingLevel;
    // RTF font numbers of the template: Mincho else Gothic; each -1 when neither exists.
    int m_nDefaultFont;
    int m_nMinchoFont;
    int m_nGothicFont;
    // The running definition: replacement pairs and the names to leave alone.
    CMyScript m_script;
    // The definition's template file (relative to the TEMPLATE folder) and its conversion
    // flags: full-width, or vertical writing (full-width with kanji numerals).
    CString m_strTemplate;
    int m_nFullWidth;
    int m_nVertical;
    // The template's colour table: entry k is RTF colour k+1. It grows with the template.
    std::vector<COLORREF> m_rtfColorTable;
    int m_nRtfColorCount;
    // The placeholder being filled (the spreadsheet writer and the pictures look it up).
    CString m_strCurrentPlaceholder;
    // Caller: the vendor of the 業者 names, and the transfer list of the 振込 names.
    CString m_strVendorName;
    void* m_pTransferData;
    // The block cut out between "雛形開始" and "雛形終了"; providers that repeat a block per
    // record fill copies of it.
    CString m_strSubTemplate;
    // Opens or prints a finished document (path, print flag); unset, the document is only
    // written.
    std::function<BOOL(LPCSTR, BYTE)> m_fnOpenOrPrint;

private:
    CPlaceholderSource* m_pSource;
};
