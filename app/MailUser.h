#pragma once
// "入居者に電子メールを送る": the tenants a rule of the tenant-mail settings chooses, each
// "未送信" or "送信済" under that rule in this run, the rules and the account to edit, a
// preview of one tenant's mail and the send to all of them. The send asks first how many
// it mails (Enter never starts it), shows its progress, can be stopped between two mails,
// goes on past a tenant it could not mail and lists every such tenant with the cause at
// the end; the window stays open then, and a second send mails only those still "未送信".
#include <vector>

#include "net/TenantMail.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "toolkit/FlxGrid.h"

class CCust;
class CTavelinDoc;

class CMailUser : public CDialog {
    DECLARE_DYNAMIC(CMailUser)
public:
    explicit CMailUser(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The rows of the selected rule, chosen through the walk: the window holds what it
    // shows, and no tenancy record once the list is made.
    void FillList();
    // List row nRow (from 0), NULL when there is none.
    const CTenantMailRow* RowAt(int nRow) const;
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // "送信済" when the row's tenancy was mailed under the selected rule in this run.
    LPCSTR StateText(const CTenantMailRow& row) const;

    CTavelinDoc* m_pDoc;
    std::vector<CTenantMailRow> m_rows;
    CFlxGrid m_grid;
    int m_nRule;
    CComboBox m_comboRule;
    CMailBankChoices m_banks;
    CTenantMailSentMarks m_sent; // per rule, for this opening of the window
    std::vector<CTenantMailFailure> m_failures; // of the last send

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void FillRuleCombo();
    CMailRule* Rule() const;
    void NoteChanged();
    afx_msg void OnRuleCloseUp();
    afx_msg void OnViewRule();
    afx_msg void OnAddRule();
    afx_msg void OnDeleteRule();
    afx_msg void OnPreview();
    afx_msg void OnMailAccount();
    DECLARE_MESSAGE_MAP()

private:
    static void OnTenantSent(void* pContext, const CTenancyKey& key);
    // The first list reads the tenancies as the listing load does (repairing a damaged
    // file); later ones read again only what was given back.
    CTenancyWalk::Kind m_kind = CTenancyWalk::readListing;
};

// The mail command: loads the settings (the default rules when there are none), reloads the
// tenancies in memory (the window reads the others through the walk), runs the window, gives
// the heap's free pages back when it closes and saves the settings when they changed; a save that fails is said, and the user may try it again (the changes stay in
// memory either way).
void RunTenantMailWindow(CTavelinDoc& doc, CWnd* pParent);
