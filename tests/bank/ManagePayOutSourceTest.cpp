/*
 * Checks the lists of payments to vendors, pending ones in PAYMENT.LST and paid ones in PAYED.LST,
 * when several PCs work on the same files. A CManagePayOutSource object plays one PC: it loads a
 * list, collects marks, changes, additions and removals in memory, and on a save or reload applies
 * them again to what the file holds by then. ArchivePaidPayments moves paid entries from the first
 * file to the second. The helpers turn lists into short texts, so that order and state are
 * compared together.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>

#include "bank/ManagePayOutSource.h"
#include "model/CheckRetry.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/store_ids.h"
#include "tests/bank/BankMaster.h"
#include "tests/support/TestEnvironment.h"

namespace {

using BankMaster::OtherFolder;
using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

const BYTE kPaid = CManagePayOutSource::statePaid;

// Only vendor and amounts differ between payments, so two calls with the same arguments give equal
// ones. The vendor's share is what the fee leaves, so rounding loses nothing: 11000 gives 1100 and
// 9900, and 1 gives 0 and 1.
CPayOutSource* NewPayment(const std::string& vendor, int nAmount) {
    CPayOutSource* p = new CPayOutSource;
    p->m_dateBill = CDate(2025, 6, 16);
    p->m_nBuildingId = 3;
    p->m_strPlace = "101";
    p->m_strContent = "鍵交換";
    p->m_strVendor = vendor.c_str();
    p->m_nOwnerAmount = nAmount;
    p->m_nReferralFee = nAmount / 10;
    p->m_nVendorAmount = nAmount - nAmount / 10;
    p->m_strNote = "";
    return p;
}

// Returns the first match, or null when the vendor is not in the list, which the two-process test
// relies on.
CPayOutSource* Find(CPayOutSourceArray& list, const std::string& vendor) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (std::string(list[i]->m_strVendor) == vendor)
            return list[i];
    return nullptr;
}

// "vendor:state" of each payment in order.
std::string Dump(const CPayOutSourceArray& list) {
    std::string out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        out += std::string(list[i]->m_strVendor) + ":" + std::to_string(list[i]->m_nState) + " ";
    return out;
}

// What another PC reads from the files now.
std::string FileDump(const char* lpszName) {
    // A fresh object holds no unsaved changes, so the dump shows the file alone.
    CManagePayOutSource book;
    if (std::string(lpszName) == "PAYED.LST") {
        EXPECT_TRUE(book.LoadPaidPayments());
        return Dump(book.m_arrPaid);
    }
    EXPECT_TRUE(book.LoadPayments());
    return Dump(book.m_arrPending);
}

TEST(ManagePayOutSourceTest, ListsRoundTripAndAnEmptyListIsWritten) {
    OtherFolder other("pay-roundtrip");
    CManagePayOutSource book;
    // No file yet: nothing to read, the list stays empty.
    EXPECT_TRUE(book.ReloadPaymentsIfChanged());
    EXPECT_TRUE(book.LoadPayments());
    // With no file, m_timeListFile holds 1980-01-01; a missing file counts as an empty list and
    // not as an error.
    EXPECT_EQ(CTime(1980, 1, 1, 0, 0, 0).GetTime(), book.m_timeListFile.GetTime());
    EXPECT_EQ(0, book.m_arrPending.GetSize());

    book.AddPayment(NewPayment("青葉設備", 11000));
    ASSERT_TRUE(book.SavePayments());
    EXPECT_FALSE(book.HasUnsavedChanges());
    const std::string bytes = ReadFileBytes(other.Os("PAYMENT.LST"));
    ASSERT_GE(bytes.size(), 6u);
    // The record count comes first, 4 bytes with the low byte in front. The length 6 is given
    // because the text holds zero bytes, where a plain literal would end.
    EXPECT_EQ(std::string("\x01\x00\x00\x00\x01\x00", 6), bytes.substr(0, 6));
    TestSupport::SaveArtifact(other.Os("PAYMENT.LST"), "paymentlst");

    CManagePayOutSource other2;
    ASSERT_TRUE(other2.LoadPayments());
    ASSERT_EQ(1, other2.m_arrPending.GetSize());
    CPayOutSource* p = other2.m_arrPending[0];
    EXPECT_EQ(CString("青葉設備"), p->m_strVendor);
    EXPECT_EQ(11000, p->m_nOwnerAmount);
    EXPECT_EQ(1100, p->m_nReferralFee);
    EXPECT_EQ(9900, p->m_nVendorAmount);
    EXPECT_EQ(2025, p->m_dateBill.m_nYear);

    // The last pending payment removed: the file says so, and nothing comes back.
    book.RemovePayment(book.m_arrPending[0]);
    ASSERT_TRUE(book.SavePayments());
    // An emptied list is still a file, a count of 0 and nothing more, and reading it is what
    // clears the payment in other2.
    EXPECT_EQ(std::string("\0\0\0\0", 4), ReadFileBytes(other.Os("PAYMENT.LST")));
    EXPECT_TRUE(other2.ReloadPaymentsIfChanged());
    EXPECT_EQ(0, other2.m_arrPending.GetSize());
}

TEST(ManagePayOutSourceTest, ADamagedListIsReportedAndKeepsTheListInMemory) {
    OtherFolder other("pay-damaged");
    CManagePayOutSource book;
    book.AddPayment(NewPayment("残る", 100));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut in the count", std::string("\x02\x00", 2)},
        {"count beyond the records", std::string("\x05\x00\x00\x00\x01\x00", 6)},
    };
    // The first case ends inside the 4-byte count; the second promises 5 records and has only 2
    // bytes after the count. One book goes through both, so the second also shows that the first
    // left its payment alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(other.Os("PAYMENT.LST"), c.bytes);
        AfxGetScriptedMessageBox().ClearShown();
        EXPECT_FALSE(book.LoadPayments());
        EXPECT_EQ("残る:0 ", Dump(book.m_arrPending));
        ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
        EXPECT_EQ(CString("業者支払データの読込中にエラーが発生しました"),
                  AfxGetScriptedMessageBox().GetShown()[0].text);
        // Never written over a file that could not be read.
        EXPECT_FALSE(book.SavePayments());
        EXPECT_EQ(c.bytes, ReadFileBytes(other.Os("PAYMENT.LST")));
        EXPECT_TRUE(book.HasUnsavedChanges());
    }
    WriteFileBytes(other.Os("PAYED.LST"), std::string("\x01\x00\x00\x00", 4));
    AfxGetScriptedMessageBox().ClearShown();
    EXPECT_FALSE(book.LoadPaidPayments());
    ASSERT_EQ(1u, AfxGetScriptedMessageBox().GetShown().size());
    EXPECT_EQ(CString("業者支払済みデータの読込中にエラーが発生しました"),
              AfxGetScriptedMessageBox().GetShown()[0].text);
}

// Another PC's save is read; this PC's marks, changes and additions not yet saved are
// applied again to what it wrote.
TEST(ManagePayOutSourceTest, AReloadKeepsThisPcsUnsavedChanges) {
    OtherFolder other("pay-reapply");
    CManagePayOutSource there;
    there.AddPayment(NewPayment("A", 100));
    there.AddPayment(NewPayment("B", 200));
    there.AddPayment(NewPayment("C", 300));
    ASSERT_TRUE(there.SavePayments());

    CManagePayOutSource here;
    // A book that has loaded nothing yet treats the existing file as changed, so this first reload
    // is a full load.
    ASSERT_TRUE(here.ReloadPaymentsIfChanged());
    ASSERT_EQ(3, here.m_arrPending.GetSize());
    here.MarkPayment(Find(here.m_arrPending, "A"), kPaid, 0);
    CPayOutSource values;
    values = *Find(here.m_arrPending, "B");
    values.m_strNote = "値引き";
    values.m_nVendorAmount = 150;
    here.ChangePayment(Find(here.m_arrPending, "B"), values);
    here.RemovePayment(Find(here.m_arrPending, "C"));
    here.AddPayment(NewPayment("H", 400));

    there.AddPayment(NewPayment("T", 500));
    // Marked there but removed here: C shows which side wins when both PCs touch one payment.
    // After the reload it is gone.
    there.MarkPayment(Find(there.m_arrPending, "C"), CManagePayOutSource::stateDocumented, 0);
    ASSERT_TRUE(there.SavePayments());

    ASSERT_TRUE(here.ReloadPaymentsIfChanged());
    // A and B keep this PC's mark and change, T comes from the file, and H, not yet saved, goes
    // last.
    EXPECT_EQ("A:4 B:0 T:0 H:0 ", Dump(here.m_arrPending));
    EXPECT_EQ(CString("値引き"), Find(here.m_arrPending, "B")->m_strNote);
    EXPECT_EQ(150, Find(here.m_arrPending, "B")->m_nVendorAmount);
    EXPECT_TRUE(here.HasUnsavedChanges());

    // A later save of the other PC is merged under the lock, not written over.
    there.AddPayment(NewPayment("U", 600));
    ASSERT_TRUE(there.SavePayments());
    // This book has not seen U yet. The save reads the file itself before writing; otherwise U
    // would be lost.
    ASSERT_TRUE(here.SavePayments());
    // This PC's addition goes after what the other PC wrote meanwhile.
    EXPECT_EQ("A:4 B:0 T:0 U:0 H:0 ", FileDump("PAYMENT.LST"));
    EXPECT_FALSE(here.HasUnsavedChanges());
}

// Two equal payments are told apart by their place among equals.
TEST(ManagePayOutSourceTest, EqualPaymentsKeepTheirOwnMarks) {
    OtherFolder other("pay-equal");
    CManagePayOutSource there;
    there.AddPayment(NewPayment("同", 100));
    there.AddPayment(NewPayment("同", 100));
    ASSERT_TRUE(there.SavePayments());
    CManagePayOutSource here;
    ASSERT_TRUE(here.LoadPayments());
    // This is the second of two payments with the same fields. After the reload the mark must sit
    // on the second equal one again and not slip to the first.
    here.MarkPayment(here.m_arrPending[1], kPaid, 0);
    there.AddPayment(NewPayment("他", 1));
    ASSERT_TRUE(there.SavePayments());
    ASSERT_TRUE(here.ReloadPaymentsIfChanged());
    EXPECT_EQ("同:0 同:4 他:0 ", Dump(here.m_arrPending));
}

TEST(ManagePayOutSourceTest, PaidPaymentsMoveToTheArchiveOnce) {
    OtherFolder other("pay-archive");
    CManagePayOutSource setup;
    for (const char* v : {"A", "B", "C"})
        setup.AddPayment(NewPayment(v, 100));
    ASSERT_TRUE(setup.SavePayments());

    CManagePayOutSource pc1, pc2;
    ASSERT_TRUE(pc1.LoadPayments());
    ASSERT_TRUE(pc2.LoadPayments());
    pc1.MarkPayment(Find(pc1.m_arrPending, "A"), kPaid, 0);
    pc1.MarkPayment(Find(pc1.m_arrPending, "C"), kPaid, 0);
    // The other PC set one of them paid too, and another one.
    pc2.MarkPayment(Find(pc2.m_arrPending, "C"), kPaid, 0);
    pc2.MarkPayment(Find(pc2.m_arrPending, "B"), kPaid, 0);

    // No save comes before this: archiving writes the marks itself, moving A and C and leaving B,
    // whose mark so far exists only in pc2.
    ASSERT_TRUE(pc1.ArchivePaidPayments());
    EXPECT_EQ("B:0 ", FileDump("PAYMENT.LST"));
    EXPECT_EQ("A:4 C:4 ", FileDump("PAYED.LST"));
    // C is no longer in the pending file, so pc2's mark on it finds nothing to move and only B is
    // appended. Archiving from the list pc2 loaded earlier would put C in twice.
    ASSERT_TRUE(pc2.ArchivePaidPayments());
    EXPECT_EQ("", Dump(pc2.m_arrPending));
    EXPECT_EQ("A:4 C:4 B:4 ", Dump(pc2.m_arrPaid));
    EXPECT_EQ(std::string("\0\0\0\0", 4), ReadFileBytes(other.Os("PAYMENT.LST")));
    EXPECT_EQ("A:4 C:4 B:4 ", FileDump("PAYED.LST"));
    TestSupport::SaveArtifact(other.Os("PAYED.LST"), "payedlst");

    // Nothing left to archive: both files stay as they are.
    const std::string paid = ReadFileBytes(other.Os("PAYED.LST"));
    ASSERT_TRUE(pc1.ArchivePaidPayments());
    EXPECT_EQ(paid, ReadFileBytes(other.Os("PAYED.LST")));
}

TEST(ManagePayOutSourceTest, GivingUpOnTheBusyPromptKeepsTheChanges) {
    OtherFolder other("pay-busy");
    BankMaster::DialogResources resources;
    ASSERT_TRUE(resources.loaded);
    CManagePayOutSource book;
    book.AddPayment(NewPayment("A", 100));
    // Held open exclusively, the lock file makes the list busy for the book until held is closed.
    CFile held;
    ASSERT_TRUE(held.Open(other.Program("PAYMENT.LST.lck"),
                          CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive));
    for (int nAnswer : {IDCANCEL, IDC_OPEN_READONLY}) {
        CString shown;
        // The answer is registered before the call that opens the dialog. Capturing shown and
        // nAnswer by reference works because the dialog opens and closes within this pass of the
        // loop.
        AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [&](CDialog& d) {
            d.GetDlgItemText(IDC_CHECK_RETRY_NAME, shown);
            d.EndDialog(nAnswer);
        });
        EXPECT_FALSE(book.SavePayments());
        EXPECT_EQ(CString("業者支払データ(PAYMENT.LST)"), shown);
    }
    AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [&](CDialog& d) { d.EndDialog(IDCANCEL); });
    EXPECT_FALSE(book.ArchivePaidPayments());
    EXPECT_TRUE(book.HasUnsavedChanges());
    // Neither the refused saves nor the refused archive created the list file, not even an empty
    // one.
    EXPECT_NE(0, ::access(other.Os("PAYMENT.LST").c_str(), F_OK));
    held.Close();
    EXPECT_TRUE(book.SavePayments());
    EXPECT_EQ("A:0 ", FileDump("PAYMENT.LST"));
}

// Two processes add, mark and archive payments at the same time, waiting for each other
// through the busy prompt: every payment ends up exactly once, paid ones in the archive.
TEST(ManagePayOutSourceTest, TwoProcessesMarkingAtOnceLoseNothingAndPayNothingTwice) {
    OtherFolder other("pay-two");
    BankMaster::DialogResources resources;
    ASSERT_TRUE(resources.loaded);
    const int kShared = 24;
    {
        CManagePayOutSource setup;
        for (int i = 0; i < kShared; ++i)
            setup.AddPayment(NewPayment("共有" + std::to_string(i), 1000 + i));
        ASSERT_TRUE(setup.SavePayments());
    }
    const int kAdded = 2 * 8; // i % 3 == 1 of 24, in each process
    pid_t children[2];
    for (int k = 0; k < 2; ++k) {
        // In the child fork returns 0 and k keeps its number, so the rest of the loop body is the
        // child's work; the parent goes on to start the next one.
        children[k] = fork();
        ASSERT_GE(children[k], 0);
        if (children[k] != 0)
            continue;
        // The busy prompt answers "try again" after a moment, as a waiting user would.
        for (int n = 0; n < 20000; ++n)
            AfxGetDialogDriver().OnDialog(IDD_CHECK_RETRY, [](CDialog& d) {
                // The pause gives the other process time to release the lock before the next try.
                usleep(200);
                d.EndDialog(IDOK);
            });
        CManagePayOutSource book;
        int nFailures = 0;
        // The halves by i % 2 cover all the shared payments, and multiples of 3 are contested: 9
        // belongs to process 1, yet process 0 tries it too. Added payments are never marked, so
        // they stay pending.
        for (int i = 0; i < kShared; ++i) {
            book.ReloadPaymentsIfChanged();
            // Each process pays its own half, and both pay every third one.
            if (i % 2 == k || i % 3 == 0) {
                // Null when the other process has already archived the payment; then there is
                // nothing left to mark.
                CPayOutSource* p = Find(book.m_arrPending, "共有" + std::to_string(i));
                if (p)
                    book.MarkPayment(p, kPaid, 0);
            }
            if (i % 3 == 1)
                book.AddPayment(
                    NewPayment("追加" + std::to_string(k) + "-" + std::to_string(i), k * 100 + i));
            if (!book.SavePayments())
                ++nFailures;
            if (i % 5 == 4 && !book.ArchivePaidPayments())
                ++nFailures;
        }
        if (!book.ArchivePaidPayments())
            ++nFailures;
        // _exit keeps the child from running the parent's checks and the destructor of other.
        // Failures travel in the exit code, since test results recorded in the child do not reach
        // the parent.
        _exit(nFailures == 0 ? 0 : 1);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    CManagePayOutSource book;
    ASSERT_TRUE(book.LoadPayments());
    ASSERT_TRUE(book.LoadPaidPayments());
    std::map<std::string, int> paid, pending;
    for (INT_PTR i = 0; i < book.m_arrPaid.GetSize(); ++i) {
        EXPECT_EQ(kPaid, book.m_arrPaid[i]->m_nState & kPaid);
        ++paid[std::string(book.m_arrPaid[i]->m_strVendor)];
    }
    for (INT_PTR i = 0; i < book.m_arrPending.GetSize(); ++i) {
        EXPECT_EQ(0, book.m_arrPending[i]->m_nState & kPaid);
        ++pending[std::string(book.m_arrPending[i]->m_strVendor)];
    }
    // Checked before the loop, because paid[...] adds a missing name with a count of 0 and would
    // change the size. A payment archived twice would show as 2.
    EXPECT_EQ(static_cast<size_t>(kShared), paid.size());
    for (int i = 0; i < kShared; ++i)
        EXPECT_EQ(1, paid["共有" + std::to_string(i)]) << i;
    EXPECT_EQ(static_cast<size_t>(kAdded), pending.size());
    for (const auto& entry : pending)
        EXPECT_EQ(1, entry.second) << entry.first;
    TestSupport::SaveArtifact(other.Os("PAYED.LST"), "payedlst");
}

} // namespace
