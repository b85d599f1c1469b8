#pragma once
// "サーバーに空室物件情報を送信する": the candidate rooms of the document, the upload mode,
// the listing account fetched from the maker's server, the picture options, and the upload
// itself (the data file, then one mail per block in the progress window). The dialog stays
// open when a preparation or a mail failed, or the user stopped the mailing, and says so.
#include "net/SendKorvane.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CBuildingStore;
class CSendProcessKv;

class CSendWebKv : public CDialog {
    DECLARE_DYNAMIC(CSendWebKv)
public:
    explicit CSendWebKv(CWnd* pParent = nullptr);
    ~CSendWebKv() override;

    CBuildingStore* m_pDoc; // the document's buildings
    CSendKorvane m_sender;
    CListBox m_listRooms;
    int m_nMode;
    CSendProcessKv* m_pProgress;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnSelectAll();
    void OnSend();
    void OnMailSettings();
    void OnImageSettings();
    void CloseProgress();

    DECLARE_MESSAGE_MAP()
};

// The summary's lines for the refused mails: "\n<rooms>：<reason>" each, the first few only.
CString ListingFailureLines(const CStringArray& arrFailures);

// Saves, under their locks, the tenancies and buildings of the store that the upload marked
// modified: the listing bits of each tenancy and the coordinates of each building are put
// onto the record as its file holds it now.
void SaveListingChanges(CBuildingStore& store);
