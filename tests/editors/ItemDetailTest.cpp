// The charge-item editor and the list choice: what the caller's filling shows, what the
// copying back stores (bits kept and cleared, amounts typed with separators and full-width
// digits), the months of the base amount, the fee controls and the owner warning.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editors/ItemDetail.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/item_ids.h"
#include "tests/support/ProgramResources.h"

namespace {

std::string RepoRoot() {
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/tests/"));
}

// The object comes from new and belongs to the caller. SetUp puts two of them into m_monthly, and
// TearDown deletes them there.
CItem* Item(LPCSTR name, int nAmount) {
    CItem* p = new CItem(name);
    p->m_nAmount = nAmount;
    return p;
}

// The editor tests follow one order of calls: LoadItem fills the dialog's values, Run shows it and
// plays a script as the user, and StoreItem, where the result matters, copies the values into an
// item after the dialog has closed.
class ItemDetailTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        // A message left from an earlier test would spoil the exact count of one in the owner
        // test.
        AfxGetScriptedMessageBox().ClearShown();
        ASSERT_TRUE(TestSupport::LoadProgramResources());
        // The order matters: the months field multiplies the first entry only. Two months must
        // give 100,000; a sum over both entries would give 106,000.
        m_monthly.Add(Item("賃貸料", 50000));
        m_monthly.Add(Item("共益費", 3000));
    }
    void TearDown() override {
        for (INT_PTR i = 0; i < m_monthly.GetSize(); ++i)
            delete m_monthly[i];
        AfxGetResources().Clear();
        AfxResetUiState();
    }
    // The control must exist in the dialog, as the pointer is used without a check; the same holds
    // for the helpers below.
    static CString Text(CDialog& d, int nID) {
        CString s;
        d.GetDlgItem(nID)->GetWindowText(s);
        return s;
    }
    static void Type(CDialog& d, int nID, LPCSTR text) { d.GetDlgItem(nID)->SetWindowText(text); }
    static void Click(CDialog& d, int nID) {
        static_cast<CButton*>(d.GetDlgItem(nID))->Click();
    }
    static BOOL Enabled(CDialog& d, int nID) { return d.GetDlgItem(nID)->IsWindowEnabled(); }
    // The script is registered before DoModal, which plays it and returns only once the dialog has
    // ended. A script must therefore finish with a click on OK or Cancel, and that button's id is
    // the result.
    INT_PTR Run(CItemDetail& dlg, std::function<void(CDialog&)> script) {
        AfxGetDialogDriver().OnDialog(IDD_ITEM_DETAIL, std::move(script));
        return dlg.DoModal();
    }

    CItemArray m_monthly;
};

TEST_F(ItemDetailTest, FillingShowsTheItemAndCopyingBackKeepsKindAndClearsTheUnshownBits) {
    // The no-bill box is checked when the bits 0x30 read exactly 0x10. So 0x11 opens checked and
    // comes back as 0x11, while 0x31 opens unchecked and loses both bits, leaving 0x01. Bit 0x40
    // is dropped on storing, so 0x44 becomes 0x04. With bMonthly FALSE the box is greyed, but its
    // bit is still stored and 0x13 stays 0x13.
    struct Case {
        const char* name;
        BYTE nNature;
        BOOL bMonthly;
        bool bShownNoBill;
        BYTE nStoredNature;
    } const cases[] = {
        {"owner's money, not billed at contract", 0x11, TRUE, true, 0x11},
        {"0x30 reads as billed and is stored without 0x10", 0x31, TRUE, false, 0x01},
        {"separate transfer is never kept", 0x44, TRUE, false, 0x04},
        {"a move-in item shows its bit, greyed", 0x13, FALSE, true, 0x13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CItem item("水道代");
        item.m_nAmount = 1234567;
        item.m_nKind = CItem::kindWater;
        item.m_bAddTax = TRUE;
        item.m_nNature = c.nNature;
        item.m_nFeeMode = 1;
        item.m_dRatio = 5.25;
        item.m_nFixedFee = 1000;
        item.m_strMemo = "使用量に応じて徴収";
        CItemDetail dlg;
        dlg.LoadItem(&item, m_monthly, "青葉一郎", c.bMonthly);
        EXPECT_EQ(IDOK, Run(dlg, [&](CDialog& d) {
                      EXPECT_EQ(CString("水道代"), Text(d, IDC_ITEM_NAME));
                      EXPECT_EQ(CString("1,234,567"), Text(d, IDC_ITEM_AMOUNT));
                      // The months open at 0 without touching the loaded amount. Only typing into
                      // the field recalculates; a typed 0 would set the amount to 0.
                      EXPECT_EQ(CString("0"), Text(d, IDC_ITEM_MONTHS));
                      EXPECT_EQ(CString("5.25"), Text(d, IDC_ITEM_RATIO));
                      EXPECT_EQ(CString("1,000"), Text(d, IDC_ITEM_FIXED_FEE));
                      EXPECT_EQ(c.bShownNoBill ? BST_CHECKED : BST_UNCHECKED,
                                d.IsDlgButtonChecked(IDC_ITEM_NO_BILL));
                      EXPECT_EQ(c.bMonthly, Enabled(d, IDC_ITEM_NO_BILL));
                      EXPECT_FALSE(d.GetDlgItem(IDC_ITEM_SEPARATE)->IsWindowVisible());
                      EXPECT_FALSE(d.GetDlgItem(IDC_ITEM_NATURE_HIDDEN)->IsWindowVisible());
                      Click(d, IDOK);
                  }));
        // The item that was loaded also receives the result, so a field StoreItem leaves alone,
        // such as the kind, must still hold its value from above.
        dlg.StoreItem(item);
        EXPECT_EQ(c.nStoredNature, item.m_nNature);
        EXPECT_EQ(CItem::kindWater, item.m_nKind) << "the kind is not the editor's";
        EXPECT_EQ(1234567, item.m_nAmount);
        EXPECT_EQ(1, item.m_nFeeMode);
        EXPECT_DOUBLE_EQ(5.25, item.m_dRatio);
        // Mode 1 works with the ratio, yet the fixed fee of the other mode survives the round
        // trip.
        EXPECT_EQ(1000, item.m_nFixedFee);
        EXPECT_TRUE(item.m_bAddTax);
    }
}

TEST_F(ItemDetailTest, TypedAmountsTakeSeparatorsFullWidthDigitsAndYen) {
    // Each text is typed into both the amount and the fixed fee, which must parse alike. Text
    // without digits gives 0, and 2,147,483,647 is the largest 32-bit int, so it has to pass
    // without overflowing.
    struct Case {
        const char* typed;
        int nAmount;
    } const cases[] = {
        {"120,000", 120000}, {"１２０，０００円", 120000}, {"", 0}, {"abc", 0}, {"2,147,483,647", 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CItemDetail dlg;
        dlg.LoadItem(nullptr, m_monthly, "青葉一郎", TRUE);
        Run(dlg, [&](CDialog& d) {
            Type(d, IDC_ITEM_NAME, "礼金");
            Type(d, IDC_ITEM_AMOUNT, c.typed);
            Type(d, IDC_ITEM_FIXED_FEE, c.typed);
            Type(d, IDC_ITEM_RATIO, "５．５％");
            Click(d, IDOK);
        });
        CItem item;
        dlg.StoreItem(item);
        EXPECT_EQ(CString("礼金"), item.m_strName);
        EXPECT_EQ(c.nAmount, item.m_nAmount);
        EXPECT_EQ(c.nAmount, item.m_nFixedFee);
        EXPECT_DOUBLE_EQ(5.5, item.m_dRatio) << "full-width digits in the ratio too";
        EXPECT_EQ(0, item.m_nKind);
        // The nature stays 0 for a new item, and the typed fee and ratio were stored along with
        // it.
        EXPECT_EQ(0, item.m_nNature);
    }
}

TEST_F(ItemDetailTest, MonthsMultiplyTheFirstMonthlyAmountAndAreOffWithoutOne) {
    CItemDetail dlg;
    dlg.LoadItem(nullptr, m_monthly, "青葉一郎", FALSE);
    CString after2, after0;
    Run(dlg, [&](CDialog& d) {
        EXPECT_TRUE(Enabled(d, IDC_ITEM_MONTHS));
        Type(d, IDC_ITEM_MONTHS, "2");
        after2 = Text(d, IDC_ITEM_AMOUNT);
        // Zero months must write "0" over the 100,000 from the step before, not leave it standing.
        Type(d, IDC_ITEM_MONTHS, "0");
        after0 = Text(d, IDC_ITEM_AMOUNT);
        // The last typed value counts: 3 times 50,000 is the 150,000 stored below.
        Type(d, IDC_ITEM_MONTHS, "3");
        Click(d, IDOK);
    });
    EXPECT_EQ(CString("100,000"), after2);
    EXPECT_EQ(CString("0"), after0);
    CItem item;
    dlg.StoreItem(item);
    EXPECT_EQ(150000, item.m_nAmount);

    // An empty list leaves no base amount to multiply, so the field is disabled.
    CItemArray none;
    CItemDetail bare;
    bare.LoadItem(nullptr, none, "青葉一郎", TRUE);
    Run(bare, [&](CDialog& d) {
        EXPECT_FALSE(Enabled(d, IDC_ITEM_MONTHS)) << "no monthly item: the amount is typed";
        Click(d, IDCANCEL);
    });
}

TEST_F(ItemDetailTest, TheAgentsOwnSalesTakeNoManagementFee) {
    CItem item("仲介手数料");
    item.m_nNature = 0;
    // Mode 1 is set although nature 0 greys the fee controls; it decides which edit opens once the
    // owner's nature is clicked.
    item.m_nFeeMode = 1;
    CItemDetail dlg;
    dlg.LoadItem(&item, m_monthly, "青葉一郎", FALSE);
    Run(dlg, [&](CDialog& d) {
        for (int id : {IDC_ITEM_FEE_FIXED, IDC_ITEM_FEE_RATIO, IDC_ITEM_FIXED_FEE, IDC_ITEM_RATIO})
            EXPECT_FALSE(Enabled(d, id)) << id;
        Click(d, IDC_ITEM_NATURE_OWNER);
        EXPECT_TRUE(Enabled(d, IDC_ITEM_FEE_FIXED));
        EXPECT_TRUE(Enabled(d, IDC_ITEM_FEE_RATIO));
        EXPECT_FALSE(Enabled(d, IDC_ITEM_FIXED_FEE));
        EXPECT_TRUE(Enabled(d, IDC_ITEM_RATIO)) << "the edit of the current mode";
        Click(d, IDC_ITEM_FEE_FIXED);
        EXPECT_TRUE(Enabled(d, IDC_ITEM_FIXED_FEE));
        EXPECT_FALSE(Enabled(d, IDC_ITEM_RATIO));
        Click(d, IDC_ITEM_NATURE_SALES);
        EXPECT_FALSE(Enabled(d, IDC_ITEM_FEE_FIXED));
        EXPECT_FALSE(Enabled(d, IDC_ITEM_FIXED_FEE));
        Click(d, IDC_ITEM_NATURE_OWNER_HELD);
        Click(d, IDOK);
    });
    dlg.StoreItem(item);
    EXPECT_EQ(CItem::natureOwnerHeld, item.m_nNature) << "the hidden button keeps its place";
    // The click on the fixed fee outlives the change to sales and back: the mode went from 1 to 0
    // and stayed there.
    EXPECT_EQ(0, item.m_nFeeMode);
}

TEST_F(ItemDetailTest, WithoutAnOwnerOkWarnsAndStillCloses) {
    CItemDetail dlg;
    dlg.LoadItem(nullptr, m_monthly, "", TRUE);
    EXPECT_EQ(IDOK, Run(dlg, [](CDialog& d) { Click(d, IDOK); }));
    const auto& shown = AfxGetScriptedMessageBox().GetShown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(CString("物件情報タブで[家主]が設定されていません。\n家主を設定しておいてください"),
              shown[0].text);

    // Cleared so that the empty list at the end speaks for the second dialog alone.
    AfxGetScriptedMessageBox().ClearShown();
    CItemDetail owned;
    owned.LoadItem(nullptr, m_monthly, "青葉一郎", TRUE);
    EXPECT_EQ(IDOK, Run(owned, [](CDialog& d) { Click(d, IDOK); }));
    EXPECT_TRUE(AfxGetScriptedMessageBox().GetShown().empty());
}

TEST_F(ItemDetailTest, TheListChoiceStartsOnTheMonthlyList) {
    CItemKind kind;
    // Neither check state is -1, so a script that never ran would fail the comparison below.
    int nShown = -1;
    AfxGetDialogDriver().OnDialog(IDD_ITEM_KIND, [&](CDialog& d) {
        nShown = d.IsDlgButtonChecked(IDC_ITEM_KIND_MONTHLY);
        Click(d, IDC_ITEM_KIND_RENEWAL);
        Click(d, IDOK);
    });
    EXPECT_EQ(IDOK, kind.DoModal());
    EXPECT_EQ(BST_CHECKED, nShown);
    EXPECT_EQ(CItemKind::kindRenewal, kind.m_nKind);
}

} // namespace
