#pragma once
// The agency of the tests of the document generator and the floors on it: the toolkit's
// lists, the generator, and the catalogue built as the program builds it.
#include "documents/DocAssignList.h"
#include "documents/DocCatalog.h"
#include "documents/ReplaceDoc.h"
#include "tests/support/agency/ToolkitAgency.h"

namespace TestSupport {

class CDocumentsAgency : public CToolkitAgency {
public:
    ~CDocumentsAgency() override { ClearDocItems(m_docCatalog); }

    CReplaceDoc& GetReplaceDoc() override { return m_replaceDoc; }
    int GetDocOutputKind() const override { return m_replaceDoc.m_nOutputKind; }
    void LoadDocCatalog(CBuilding* pBuilding, CCust* pCust) override {
        ClearDocItems(m_docCatalog);
        m_docAssignList.ReloadIfChanged();
        BuildDocCatalog(m_docCatalog, m_docAssignList, pBuilding, pCust);
    }

    CDocAssignList& GetDocAssignList() override { return m_docAssignList; }

    CReplaceDoc m_replaceDoc;
    CDocAssignList m_docAssignList;
};

} // namespace TestSupport
