#include "documents/Relationships.h"
#include "documents/ReplaceDoc.h"

int GetNextRelationshipId(const CString& /*strRels*/) {
    return 1;
}

int AddImageRelationship(CString& /*strRels*/, LPCSTR /*lpszFile*/) {
    return 0;
}

int AddDrawingRelationship(CString& /*strRels*/, LPCSTR /*lpszTarget*/) {
    return 0;
}

int CReplaceDoc::GetPropertyImage(const CString& /*strName*/, CString& /*strValue*/,
                                  CCust* /*pCust*/) {
    return 1;
}

CString CReplaceDoc::InsertPicture(LPCSTR /*lpszFile*/, int /*nBoxWidth*/, int /*nBoxHeight*/) {
    return CString();
}

void CReplaceDoc::ReadXlsxColumnWidths(int /*nSheet*/) {
    m_arrXlsxColWidths.RemoveAll();
}

void CReplaceDoc::ReadXlsxRowHeights(int /*nSheet*/) {
    m_arrXlsxRowHeights.RemoveAll();
}

void CReplaceDoc::ComputeXlsxAnchor(int nCol, int nRow, int /*nWidth*/, int /*nHeight*/,
                                    int& nEndCol, int& nEndColOff, int& nEndRow, int& nEndRowOff,
                                    int& nX, int& nY) {
    nEndCol = nCol;
    nEndRow = nRow;
    nEndColOff = nEndRowOff = nX = nY = 0;
}
