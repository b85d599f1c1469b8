/*
 * Decides by bit masks whether a document button can be used, enabling it when every value it
 * needs is built.
 */
#include "documents/DocButtons.h"

#include "platform/ui/Wnd.h"

DWORD GetBuiltDocValues() {
    return docValuesCore | docValuesStatements | docValuesAllBuildings | docValuesArrears |
           docValuesReports | docValuesMaintenance | docValuesWater;
}

BOOL DocValuesBuilt(DWORD dwNeeded) {
    // Bits left after masking are needs not built: 0x80 fails, while a need of 0 passes.
    return (dwNeeded & ~GetBuiltDocValues()) == 0;
}

void EnableDocButton(CWnd* pParent, int nID, DWORD dwNeeded) {
    // A missing window or control is passed over.
    if (CWnd* pButton = pParent ? pParent->GetDlgItem(nID) : nullptr)
        pButton->EnableWindow(DocValuesBuilt(dwNeeded));
}
