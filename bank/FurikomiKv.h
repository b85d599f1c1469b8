#pragma once
// "振込依頼": the owner transfer requests queued by remittances, narrowed to chosen destination
// banks, corrected one by one, and written as a transfer request file from one of the
// agency's accounts. Requests written once are shown grey and go into a file again only
// when the user says so; their written bit is kept in the list file at once.
//
// Asks the running agency (model/Agency.h) for the settings (company accounts), the transfer
// list, the owner list and the profile ("FB_DIR").
#include <functional>

#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CFbFile;
class CTransferFileBuilder;

class CFurikomiKv : public CDialog {
    DECLARE_DYNAMIC(CFurikomiKv)
public:
    explicit CFurikomiKv(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

    // Rebuilds the list from the transfer list: the requests of the selected banks.
    void FillList();
    // Offers every bank the requests go to, all selected.
    void CollectBanks();
    // Fills the file from the chosen account, the date and the listed requests (written
    // ones only when bWithWritten). FALSE after a message when nothing can be built.
    BOOL BuildTransferFile(CTransferFileBuilder& builder, CFbFile& file, BOOL bForFile,
                           BOOL bWithWritten);

    CUIntArray m_arrRowMap;
    CUIntArray m_arrBankCodes;
    CStringArray m_arrBankNames;
    CUIntArray m_arrBankSelected;
    CComboBox m_account;
    CString m_strDate;
    CFlxGrid m_grid;
    CString m_strBanks;
    // Makes the documents of "書類作成" from the file built for them; set by the window
    // that opens the dialog, which reaches the document generator.
    std::function<void(CFbFile& file)> m_makeDocuments;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDateChoice();
    afx_msg void OnSelectBanks();
    afx_msg void OnOutputFile();
    afx_msg void OnMakeDocuments();
    afx_msg void OnEditRequest(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void ShowBanks();

    CBitmap m_bmpDate;
};
