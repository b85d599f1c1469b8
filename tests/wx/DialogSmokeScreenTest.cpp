// Every dialog template of the program on the real screen: each is opened as a plain dialog
// (a page inside a host dialog) and each of its push buttons is clicked once. Whatever a
// click raises as a message box is answered, so that no click can hang the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/Styles.h"
#include "tests/wx/PagesScreenFixture.h"

namespace {

class DialogSmokeScreenTest : public WxTest::PagesScreenFixture {
protected:
    // The push buttons of a template in their order, as the template lists them.
    static std::vector<UINT> PushButtons(const CResDialog& tmpl) {
        std::vector<UINT> ids;
        for (const CResControl& c : tmpl.controls) {
            const DWORD type = c.dwStyle & BS_TYPEMASK;
            if (c.strClass == "Button" && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) &&
                c.nID != 0 && c.nID != 0xFFFF && c.nID != static_cast<UINT>(-1))
                ids.push_back(c.nID);
        }
        return ids;
    }

    // Clicks the buttons of dlg from *pNext on, until one ends the dialog or none is left.
    // A message box a click raises is answered by the timer the caller set.
    void ClickFrom(CDialog& dlg, const std::vector<UINT>& ids, size_t* pNext, int* pClicks) {
        while (*pNext < ids.size() && dlg.GetSafeHwnd() && !dlg.IsEnded()) {
            CWnd* pButton = dlg.GetDlgItem(static_cast<int>(ids[(*pNext)++]));
            if (!pButton || !pButton->IsWindowVisible() || !pButton->IsWindowEnabled())
                continue;
            Wx().Sync();
            ASSERT_TRUE(Wx().ClickButton(pButton->GetSafeHwnd()));
            ++*pClicks;
        }
    }

    void SetUp() override {
        WxTest::PagesScreenFixture::SetUp();
        AnswerBoxes();
        // A click that never comes back ends the run here rather than at the test's time limit.
        Wx().After(240000, [] {
            while (CDialog* p = TopDialog())
                p->EndDialog(-2);
        });
    }

    // Answers a message box, whichever buttons it has, for as long as the test runs.
    void AnswerBoxes() {
        Wx().After(400, [this] {
            for (int nID : {IDOK, IDNO, IDCANCEL})
                if (!Wx().GetMessageBoxButton(nID).IsEmpty()) {
                    Wx().AnswerMessageBox(nID);
                    break;
                }
            AnswerBoxes();
        });
    }
};

// The pages are children: all are shown in one host, the largest pop-up template. A page
// that a click ended is made again for the next button.
TEST_F(DialogSmokeScreenTest, EveryPageTemplateOpensAndTakesAClickOnEachButton) {
    const auto& dialogs = AfxGetResources().GetDialogs();
    UINT nHost = 0;
    for (const auto& kv : dialogs)
        if (!(kv.second.dwStyle & WS_CHILD) &&
            (!nHost || kv.second.rect.Width() * kv.second.rect.Height() >
                           dialogs.at(nHost).rect.Width() * dialogs.at(nHost).rect.Height()))
            nHost = kv.first;
    ASSERT_NE(nHost, 0u);
    int nPages = 0, nClicks = 0;
    CDialog host(nHost);
    Wx().After(10, [&] {
        for (const auto& kv : dialogs) {
            if (!(kv.second.dwStyle & WS_CHILD))
                continue;
            ++nPages;
            SCOPED_TRACE(std::string("page ") + static_cast<LPCSTR>(kv.second.strName));
            const std::vector<UINT> ids = PushButtons(kv.second);
            size_t next = 0;
            do {
                CDialog page;
                if (!page.Create(kv.first, &host)) {
                    ADD_FAILURE() << "the page could not be made";
                    break;
                }
                page.ShowWindow(SW_SHOW);
                Wx().Sync();
                ClickFrom(page, ids, &next, &nClicks);
                if (page.GetSafeHwnd())
                    page.DestroyWindow();
            } while (next < ids.size());
        }
        host.EndDialog(IDCANCEL);
    });
    host.DoModal();
    Wx().CancelAfter();
    EXPECT_GT(nPages, 40);
    EXPECT_GT(nClicks, 30);
}

// The pop-up templates, each opened as a plain dialog; one that a click ended is opened
// again for the next button.
TEST_F(DialogSmokeScreenTest, EveryDialogTemplateOpensAndTakesAClickOnEachButton) {
    int nDialogs = 0, nClicks = 0;
    for (const auto& kv : AfxGetResources().GetDialogs()) {
        const CResDialog& tmpl = kv.second;
        if (tmpl.dwStyle & WS_CHILD)
            continue;
        ++nDialogs;
        const std::vector<UINT> ids = PushButtons(tmpl);
        SCOPED_TRACE(std::string("dialog ") + static_cast<LPCSTR>(tmpl.strName));
        size_t next = 0;
        do {
            CDialog dlg(kv.first);
            Wx().After(10, [&] {
                Wx().Sync();
                ClickFrom(dlg, ids, &next, &nClicks);
                if (dlg.GetSafeHwnd() && !dlg.IsEnded())
                    dlg.EndDialog(IDCANCEL);
            });
            EXPECT_NE(dlg.DoModal(), -1) << "the dialog did not open";
        } while (next < ids.size());
    }
    Wx().CancelAfter();
    EXPECT_GT(nDialogs, 50);
    EXPECT_GT(nClicks, 100);
}

} // namespace
