#pragma once
// The editor pages on the screen: the program's own dialog resources over the shared back
// end, an OTHER folder of the test's own without menu pictures, and the ways the tests read
// what the screen shows. The operator rights and the OTHER folder come back after each test,
// so a test sets the rights it needs after SetUp.
#include <string>

#include "platform/core/String.h"
#include "tests/wx/WxFixture.h"

class CDialog;
class CFlxGrid;
class CWnd;

namespace WxTest {

class PagesScreenFixture : public WxFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The text the screen shows in a control of a page or dialog.
    CString Shown(CWnd& w, UINT nID);
    // A picture of the window, left with the test artifacts under name.
    void Shot(CWnd& w, const char* name);
    // Ends dlg after 30 seconds, so that a test whose script never closes it fails instead
    // of hanging; the bare form ends every dialog still open then.
    void Guard(CDialog& dlg);
    void Guard();
    // The uppermost dialog that is still running, or NULL.
    static CDialog* TopDialog();
    // Dark (text) pixels the screen shows inside one cell of a drawn grid; -1 when the grid
    // cannot be grabbed.
    int DarkPixelsOfCell(CFlxGrid& grid, int nRow, int nCol);

private:
    CString m_savedOther;
    int m_nSavedRights = 0;
};

} // namespace WxTest
