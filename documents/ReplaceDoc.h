#pragma once
// The document generator: the entry of every document button (choice, definition, output,
// history), the generation context shared by the engines and the placeholder providers, the
// dispatch of placeholder names to their providers and the RTF engine.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "documents/DocumentCancelled.h"
#include "documents/DocShell.h"
#include "documents/MyScript.h"
#include "documents/TableItem.h"
#include "model/Agency.h"
#include "model/TenancyWalk.h"
#include "platform/core/Exception.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"
#include "platform/core/UIntArray.h"

class CBuilding;
class CCust;
class CPlaceholderSource;
class IGenUi;

// Asks whether to stop when the temporary folder's file system has 4 MiB or less free:
// FALSE when the user chose to stop.
BOOL CheckTempDiskSpace();

class CReplaceDoc;

// One document run of the generator, for as long as the object lives: every document made
// meanwhile (under one button, or for every record of a bulk loop with bChooseOnce, which
// chooses the documents at the first record) asks each question once, and nothing it was
// told is kept past its end. A run opened inside another is part of it.
class CDocumentRun {
public:
    explicit CDocumentRun(CReplaceDoc& gen, BOOL bChooseOnce = FALSE);
    ~CDocumentRun();
    CDocumentRun(const CDocumentRun&) = delete;
    CDocumentRun& operator=(const CDocumentRun&) = delete;

    // The place's own month (the statements of a settlement month): #SHUKEI_MONTH asks
    // nothing and no period is asked ahead of it.
    void SetReportMonth(const CDate& month);
    // The year the place counts (the yearly income tab's choice).
    void SetReportYear(int nYear);

private:
    CReplaceDoc& m_gen;
};

class CReplaceDoc {
public:
    enum { kRtf = docOutputRtf, kDocx = docOutputDocx, kXlsx = docOutputXlsx };

    // The hidden command of the selection that also normalises the chosen templates again.
    enum { kRenormaliseCommand = 1744 };

    CReplaceDoc();
    CReplaceDoc(const CReplaceDoc&) = delete;
    CReplaceDoc& operator=(const CReplaceDoc&) = delete;

    // The road of every document button. Rebuilds the catalogue for the building and tenancy
    // (either may be NULL), lets the user choose among the documents assigned to the screen
    // path and button name (lpszPattern only goes to the selection), and for each chosen
    // document, in the order chosen: loads its definition, generates it, opens it or with
    // bPrint prints it without showing, and records it in the tenancy's history. With
    // bBuildingLevel the 物件, 明細表 and 集計 names use their building-level providers.
    // Each call is a document run of its own unless a caller's CDocumentRun is open; a bulk
    // loop's run chooses once: at the first record, the choice then used for every later one.
    // Returns 1 when every chosen document was handled, 0 when the user cancelled or a
    // document failed (the documents after it are not generated): bulk loops stop at 0.
    int GenerateForButton(LPCSTR lpszScreen, LPCSTR lpszButton, LPCSTR lpszPattern,
                          CBuilding* pBuilding, CCust* pCust, BYTE bPrint, BYTE bBuildingLevel);
    // The choice of documents under a button: catalogue index of the first chosen, -1 when
    // none. Fills m_arrChosenIndex, m_arrChosenNames and m_arrChosenDefFiles.
    int SelectDocuments(LPCSTR lpszScreen, LPCSTR lpszButton, LPCSTR lpszPattern,
                        CBuilding* pBuilding, CCust* pCust);
    // Every catalogue entry of the screen path and button, in catalogue order, into
    // m_arrAssignedIndex and m_arrAssignedNames.
    void CollectAssignedDocs(LPCSTR lpszScreen, LPCSTR lpszButton);
    // A definition of the TEMPLATE folder by its extension: ".txt" a text definition, ".rtf"
    // a template that is its own definition; any other is refused with a message.
    BOOL LoadDefinition(LPCSTR lpszDefFile, CBuilding* pBuilding, CCust* pCust);
    BOOL LoadTextDefinition(LPCSTR lpszDefFile, CBuilding* pBuilding, CCust* pCust);
    BOOL LoadRtfDefinition(LPCSTR lpszDefFile, CBuilding* pBuilding, CCust* pCust);
    // Renders the loaded definition's template with the engine of its extension.
    BOOL Generate(CBuilding* pBuilding, CCust* pCust, BYTE bPrint);
    // The engines of Word and Excel templates: the package is read into memory (bounded: a
    // template is outside input), the text part filled, every part written back into the
    // DOC folder under the template's name, and the document opened or printed.
    BOOL GenerateDocx(CBuilding* pBuilding, CCust* pCust, BYTE bPrint);
    BOOL GenerateXlsx(CBuilding* pBuilding, CCust* pCust, BYTE bPrint);
    // Index of the part of that name (case ignored) in the part arrays, or -1.
    int FindPart(LPCSTR lpszName) const;
    // Excel: where the placeholder being filled stands: the first cell of sheets 1-10 (slot,
    // 0-based row and column) that shows its shared string. Tables and pictures go there.
    BOOL FindXlsxPlaceholderCell(int& nSheet, int& nRow, int& nCol) const;
    // Excel: declares a drawing part beside the sheet (index 0-9) that now shows it, unless
    // the package declares it already or lacks the sheet's own declaration.
    void AddDrawingContentType(int nSheet, LPCSTR lpszDrawingPart);
    // The current entry of the open template into the text: 0 or minizip's error number.
    int ReadZipPart(void* hZip, ULONGLONG nSize, CString& strOut);
    // Opens the finished document, or prints it: through "MyPrint" when the setting asks for
    // it, else the desktop's print road followed by the pause between prints.
    BOOL OpenOrPrint(LPCSTR lpszPath, BYTE bPrint);

    // The desktop the generator works with; NULL puts back the real one. Not owned.
    void SetShell(IDocShell* pShell);
    IDocShell& Shell() const { return *m_pShell; }
    // Who answers the document choice and the definition's questions: m_script.m_pUi, else
    // the program's dialogs.
    IGenUi& Ui();

    // A document run (CDocumentRun opens and ends one): the outermost begins and ends with
    // no answer kept: the questions of the definitions, the documents chosen, the manager,
    // the account and the subrogation claim picked, and the providers' own answers.
    void BeginRun(BOOL bChooseOnce);
    void EndRun();
    // Where a run's tables give back the tenancies they read for a building: the records are
    // deleted on its threads while the run goes on to the next building, and all of them by
    // the end of the outermost run. NULL outside a run (the table then deletes them itself).
    CTenancyReaper* RunReaper();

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
    // RTF font numbers of the template: Mincho else Gothic, each standing in for the other.
    // A template with neither gets new numbers for both, added to its font table when used.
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

    // The last choice: catalogue indices, document names and definition files, in the
    // order chosen. Names and definition files find the documents again after the
    // catalogue was rebuilt (the next record of a bulk loop).
    CUIntArray m_arrChosenIndex;
    CStringArray m_arrChosenNames;
    CStringArray m_arrChosenDefFiles;
    // The documents of the current button: catalogue indices and names, same order.
    CUIntArray m_arrAssignedIndex;
    CStringArray m_arrAssignedNames;
    // Set when the choice was made with the re-normalising command.
    BOOL m_bForceNormalise;
    // The table every table provider fills and renders, and the text it renders into.
    CTableItem m_tableItem;
    CString m_strTableText;
    // The billing month of the last bill a monthly line was classified from, and whether
    // the room's water charge goes to the owner (ClassifySubject); the payment tables show
    // both beside the amounts they classified.
    int m_nClassifiedYear = 0;
    int m_nClassifiedMonth = 0;
    BYTE m_bWaterToOwner = 0;
    // Picture shape number and z-order counter, reset at the start of every document.
    int m_nNextShapeId;
    int m_nShapeZ;
    // The licensed manager and the company account picked for the 利用者 names, each
    // remembered apart; -1 asks.
    int m_nChiefIndex;
    int m_nAccountIndex;
    // The user's answers to those two questions, kept for the run (a document, the
    // documents under one button, a bulk loop's rooms), which asks each once: a pick
    // forgotten at a new block takes the answer again. -1 until asked; cleared where the
    // run's documents are chosen.
    int m_nRunChief = -1;
    int m_nRunAccount = -1;
    // The run chooses its documents once (a bulk loop's CDocumentRun sets it), and the
    // index of the first chosen, -1 until chosen.
    BYTE m_bKeepSelection;
    int m_nKeptSelection;
    // The subrogation claim chosen in the guarantee-company dialog: the company and the
    // district code (empty for all districts). Kept for the rest of the run.
    CString m_strClaimCompany;
    CString m_strClaimDistrict;
    // Made at a run's first give-back, ended (waiting for its deletes) with the run.
    std::unique_ptr<CTenancyReaper> m_pRunReaper;
    // Pictures: the picture phrases of the 物件 category ("物件の間取図大" …) and the two
    // sales texts; 1 plain text, 0 markup. A phrase not its own gives 1 and leaves the value.
    int GetPropertyImage(const CString& strName, CString& strValue, CCust* pCust);
    // The markup that links the picture file into the document of the current output kind,
    // fitted into a box of the given twips keeping its aspect; empty when the file is
    // missing or no picture. Excel pictures go into the sheet's drawing and give "".
    CString InsertPicture(LPCSTR lpszFile, int nBoxWidth, int nBoxHeight);
    // Word: whether a markup value is a picture that stands in a run of its own, and what
    // puts it where a name stands in the text of a run (the text as the template holds it):
    // the run's text ends, the picture goes in as a run with the run's properties, and the
    // text goes on in a new run of the same look. Empty where the place is no run's text.
    static bool IsWordRunMarkup(const CString& strValue);
    static std::string WordRunMarkupAt(std::string_view xml, size_t nPos,
                                       const std::string& markup);
    // Word: the picture markup (UTF-8) once more as a shape of its own, with the next shape
    // number and layer, for a phrase that stands in the document more than once.
    std::string RenumberWordPicture(const std::string& markup);
    // Excel: the pixel widths of the columns and heights of the rows of sheet slot nSheet.
    void ReadXlsxColumnWidths(int nSheet);
    void ReadXlsxRowHeights(int nSheet);
    void ComputeXlsxAnchor(int nCol, int nRow, int nWidth, int nHeight, int& nEndCol,
                           int& nEndColOff, int& nEndRow, int& nEndRowOff, int& nX, int& nY);
    // Excel pictures: the sheet's column widths and row heights in pixels (index = number
    // - 1; 0 = default) and its default row height.
    CUIntArray m_arrXlsxColWidths;
    CUIntArray m_arrXlsxRowHeights;
    int m_nXlsxDefaultRowHeight;

    // The records of the running selection.
    CBuilding* m_pSelBuilding;
    CCust* m_pSelCust;

    // The package being generated: part names in archive order, their unpacked sizes, their
    // bytes, and per part 0 as read, 1 filled (written from its new text), 2 binary.
    CStringArray m_arrPartNames;
    CUIntArray m_arrPartSizes;
    CStringArray m_arrPartTexts;
    CUIntArray m_arrPartStates;
    // Word: the document's relationships part (pictures add theirs), -1 when absent.
    int m_nDocRelsPart;
    // Excel: working copies of sheets 1-10 and their relationships, drawings and drawing
    // relationships (slot n-1 = number n; empty when the package has no such part).
    CString m_strSheetXml[10];
    CString m_strSheetRels[10];
    CString m_strDrawingXml[10];
    CString m_strDrawingRels[10];

private:
    BOOL TemplatePathOf(CString& strPath);
    // Reads the template package into the part arrays; FALSE after a message.
    BOOL ReadPackage(const CString& strPath, LPCSTR lpszKind);
    // Writes the part arrays to the path; FALSE after a message (nothing left behind).
    BOOL WritePackage(const CString& strPath);
    void EmptyParts();
    // The definition's #REPLACE pairs on a UTF-8 part, as plain text.
    void ReplacePairsInPart(CString& strPart);

    CPlaceholderSource* m_pSource;
    IDocShell* m_pShell;
};
