// The command "会社情報...": the sheet edits the live settings record; OK saves it, Cancel
// puts back the copy taken before the sheet opened (with whatever postal options were
// saved meanwhile).
#include "app/CompanyInfoPages.h"
#include "app/TavelinApp.h"
#include "platform/ui/PropertySheet.h"

void CTavelinApp::OnCompanyInfo() {
    m_env.ReloadIfChanged();
    CPropertySheet sheet("会社情報", m_pMainWnd);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    CUserPage1 page1;
    CUserPage2 page2;
    CUserPage3 page3;
    page1.m_pEnv = page2.m_pEnv = page3.m_pEnv = &m_env;
    sheet.AddPage(&page1);
    sheet.AddPage(&page2);
    sheet.AddPage(&page3);
    CEnv envKept(m_env);
    page3.m_pEnvAtOpening = &envKept;
    if (sheet.DoModal() == IDOK)
        m_env.Save();
    else
        m_env = envKept;
}
