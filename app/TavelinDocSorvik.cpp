// "Sorvik用データ作成...": the data file of the Sorvik mobile app.
#include "app/TavelinDoc.h"
#include "model/Building.h"
#include "model/Date.h"
#include "model/TenancyWalk.h"
#include "platform/core/MessageBox.h"
#include "platform/io/UserPath.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/WinApp.h"
#include "print/SorvikWriter.h"
#include "toolkit/InputBox.h"

namespace {

// The agency may agree another alphabet with the app's maker; a setting that is not one keeps
// the built-in alphabet.
CString PasswordAlphabet() {
    CString strAlphabet;
    if (CWinApp* pApp = AfxGetApp())
        strAlphabet = pApp->GetProfileString("Sorvik", "PasswordAlphabet", kSorvikDefaultAlphabet);
    return IsSorvikAlphabet(strAlphabet) ? strAlphabet : CString(kSorvikDefaultAlphabet);
}

} // namespace

void CTavelinDoc::OnSorvikExport() {
    CInputBox box(AfxGetMainWnd());
    box.m_strPrompt = "パスワード(数字とアルファベットのみ）";
    if (box.DoModal() != IDOK)
        return;
    const CString strPassword = EncodeSorvikPassword(box.m_strValue, PasswordAlphabet());
    if (strPassword.IsEmpty()) {
        AfxMessageBox("使用できる文字は半角の数字とアルファベットのみです",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CFileDialog dlg(FALSE, "json", "sorvik.tjx", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Sorvikファイル|*.tjx||", AfxGetMainWnd());
    if (dlg.DoModal() != IDOK)
        return;
    const CString strPath = dlg.GetPathName();

    CDate limit;
    limit.SetToday();
    limit.NextMonth();
    CWaitCursor wait;
    // The file lists every tenancy: those given back after the start are read through the
    // read-ahead and given back again once the text is made, but for the buildings open in
    // the tree.
    std::string text;
    {
        CTenancyWalk walk(m_buildingStore.m_arrBuildings, CTenancyWalk::readGivenBack);
        for (INT_PTR i = 0; i < m_buildingStore.m_arrBuildings.GetSize(); ++i)
            walk.Load(i);
        text = CSorvikWriter::Build(m_buildingStore, strPassword, limit);
        walk.End([](const CBuilding& building) {
            return (building.m_dwFlags & CBuilding::flagSearchMark) != 0;
        });
    }
    if (!CSorvikWriter::WriteFile(strPath, text))
        AfxMessageBox("ファイルが開けません。\n" + UserPath(strPath), MB_OK | MB_ICONEXCLAMATION);
}
