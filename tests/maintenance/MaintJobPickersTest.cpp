// What the job editors offer beside their fields: the vendor list filtered by field, the vendor
// detail that adds an unknown vendor to "OUTSOURCE.DAT" only on OK, the earlier texts of
// complaints with the same content in the candidate list, and the kind choice of a new job.
#include <gtest/gtest.h>

#include "maintenance/ClemeDetail.h"
#include "model/Cleaning.h"
#include "model/Change.h"
#include "model/Cleme.h"
#include "maintenance/MaintJobEdit.h"
#include "maintenance/SelectClemeKind.h"
#include "maintenance/SelectKouho.h"
#include "model/Building.h"
#include "platform/ui/ListBox.h"
#include "resources/tavelin/maintenance_ids.h"
#include "resources/tavelin/options_ids.h"
#include "tests/maintenance/MaintJobFixture.h"
#include "tests/support/agency/FakeAgency.h"

namespace {

using MaintTest::Fixture;

class MaintJobPickersTest : public Fixture {
protected:
    static std::vector<CString> Items(CDialog& d, int nID) {
        auto* pCombo = static_cast<CComboBox*>(d.GetDlgItem(nID));
        std::vector<CString> items;
        for (int i = 0; i < pCombo->GetCount(); ++i) {
            CString s;
            pCombo->GetLBText(i, s);
            items.push_back(s);
        }
        return items;
    }
    static std::vector<CString> VendorsOnDisk() {
        CTypedPtrArray<CObArray, COutSource*> vendors;
        EXPECT_EQ(CMaintMaster::readDone,
                  CMaintMaster::ReadOutSources(TestSupport::Agency().m_strOtherDir, vendors));
        std::vector<CString> names;
        for (INT_PTR i = 0; i < vendors.GetSize(); ++i)
            names.push_back(vendors[i]->m_strName);
        CMaintMaster::DeleteOutSources(vendors);
        return names;
    }
};

TEST_F(MaintJobPickersTest, TheFieldFilterNarrowsTheVendorsAndKeepsTheTypedOne) {
    AddVendor("青葉水道センター", "水道");
    m_pBuilding->m_maintenance.m_arrCleaning.Add(new CCleaning);
    OnDialog(IDD_CLEANING_DETAIL, [&](CDialog& d) {
        EXPECT_EQ((std::vector<CString>{"全て", "水道", "清掃"}), Items(d, IDC_MJOB_FIELD));
        EXPECT_EQ(0, static_cast<CComboBox*>(d.GetDlgItem(IDC_MJOB_FIELD))->GetCurSel());
        Type(d, IDC_CLND_VENDOR, "未登録の業者");
        Pick(d, IDC_MJOB_FIELD, 1);
        EXPECT_EQ((std::vector<CString>{"青葉設備工業", "青葉水道センター"}),
                  Items(d, IDC_CLND_VENDOR));
        EXPECT_EQ(CString("未登録の業者"), Text(d, IDC_CLND_VENDOR));
        Pick(d, IDC_MJOB_FIELD, 0);
        EXPECT_EQ(3u, Items(d, IDC_CLND_VENDOR).size());
        Click(d, IDCANCEL);
    });
    EXPECT_FALSE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEANING, 0));
}

// 詳細 on a vendor the list lacks: Cancel adds nothing, OK adds it with what was typed; on a
// listed vendor it edits that one.
TEST_F(MaintJobPickersTest, TheVendorDetailAddsAnUnknownVendorOnlyOnOK) {
    m_pBuilding->m_maintenance.m_arrCleme.Add(new CCleme);
    OnDialog(IDD_CLEME_DETAIL, [&](CDialog& d) {
        Type(d, IDC_CLMD_VENDOR, "さくら電気");
        OnDialog(IDD_OUTSOURCEINFO, [](CDialog& v) {
            EXPECT_EQ(CString("さくら電気"), Text(v, IDC_OS_NAME));
            Type(v, IDC_OS_TEL, "022-555-0101");
            Click(v, IDCANCEL);
        });
        Click(d, IDC_MJOB_VENDOR_DETAIL);
        EXPECT_EQ(2, TestSupport::Agency().GetMaintMaster().m_arrOutSources.GetSize());
        OnDialog(IDD_OUTSOURCEINFO, [](CDialog& v) {
            Type(v, IDC_OS_TEL, "022-555-0101");
            Click(v, IDOK);
        });
        Click(d, IDC_MJOB_VENDOR_DETAIL);
        Type(d, IDC_CLMD_VENDOR, "青葉設備工業");
        OnDialog(IDD_OUTSOURCEINFO, [](CDialog& v) {
            EXPECT_EQ(CString("青葉設備工業"), Text(v, IDC_OS_NAME));
            Type(v, IDC_OS_CONTACT, "工藤");
            Click(v, IDOK);
        });
        Click(d, IDC_MJOB_VENDOR_DETAIL);
        Click(d, IDCANCEL);
    });
    EXPECT_FALSE(EditMaintenanceJob(nullptr, m_pBuilding, MAINT_KIND_CLEME, 0));
    const auto& vendors = TestSupport::Agency().GetMaintMaster().m_arrOutSources;
    ASSERT_EQ(3, vendors.GetSize());
    EXPECT_EQ(CString("さくら電気"), vendors[2]->m_strName);
    EXPECT_EQ(CString("022-555-0101"), vendors[2]->m_strTel);
    EXPECT_EQ(CString("工藤"), vendors[0]->m_strContact);
    const std::vector<CString> onDisk = VendorsOnDisk();
    ASSERT_EQ(3u, onDisk.size());
    EXPECT_EQ(CString("さくら電気"), onDisk[2]);
}

// Earlier texts come from every complaint with the same content, empty ones too; the picked
// one is appended to the field.
TEST_F(MaintJobPickersTest, EarlierTextsOfTheSameContentArePicked) {
    auto complaint = [](const char* content, const char* site, const char* process) {
        CCleme* p = new CCleme;
        p->m_strSubject = content;
        p->m_strSiteState = site;
        p->m_strProgress = process;
        return p;
    };
    m_pBuilding->m_maintenance.m_arrCleme.Add(complaint("水漏れ", "天井に染み", "パッキン交換"));
    m_pBuilding->m_maintenance.m_arrCleme.Add(complaint("騒音", "深夜の足音", ""));
    m_pBuilding->m_maintenance.m_arrCleme.Add(complaint("水漏れ", "", "配管交換"));
    CStringArray sites, processes;
    CClemeDetail::CollectPastTexts(m_store, "水漏れ", FALSE, sites);
    CClemeDetail::CollectPastTexts(m_store, "水漏れ", TRUE, processes);
    ASSERT_EQ(2, sites.GetSize());
    EXPECT_EQ(CString("天井に染み"), sites[0]);
    EXPECT_EQ(CString(), sites[1]);
    ASSERT_EQ(2, processes.GetSize());
    EXPECT_EQ(CString("配管交換"), processes[1]);

    // The list tells repeated and empty lines apart by their place.
    CSelectKouho pick;
    pick.m_arrCandidates.Append(sites);
    pick.m_arrCandidates.Add("天井に染み");
    OnDialog(IDD_SELECT_KOUHO, [](CDialog& d) {
        auto* pList = static_cast<CListBox*>(d.GetDlgItem(IDC_KOUHO_LIST));
        EXPECT_EQ(3, pList->GetCount());
        EXPECT_EQ(CString(), Text(d, IDC_KOUHO_LABEL));
        pList->SetCurSel(1);
        Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, pick.DoModal());
    EXPECT_EQ(CString(), pick.m_strChosen);
    OnDialog(IDD_SELECT_KOUHO, [](CDialog& d) {
        static_cast<CListBox*>(d.GetDlgItem(IDC_KOUHO_LIST))->SetCurSel(2);
        Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, pick.DoModal());
    EXPECT_EQ(CString("天井に染み"), pick.m_strChosen);
}

// The staff lists of every job editor come from "EMPLOYEE.TXT" as it stands: the first editor
// after a start (nothing read yet) offers the staff, and one opened after another PC saved the
// file offers the new list.
TEST_F(MaintJobPickersTest, EveryEditorOffersTheStaffFileAsItStandsNow) {
    m_pBuilding->m_maintenance.m_arrCleme.Add(new CCleme);
    m_pBuilding->m_maintenance.m_arrChange.Add(new CChange);
    m_pBuilding->m_maintenance.m_arrCleaning.Add(new CCleaning);
    const struct {
        const char* what;
        int nKind;
        UINT nDialog;
        std::vector<int> combos;
    } cases[] = {
        {"交換品の詳細", MAINT_KIND_CHANGE, IDD_CHANGE_DETAIL, {IDC_CHGD_RECEIVER, IDC_CHGD_STAFF}},
        {"苦情の詳細",
         MAINT_KIND_CLEME,
         IDD_CLEME_DETAIL,
         {IDC_CLMD_RECEIVER, IDC_CLMD_SITE_CHECKER}},
        {"清掃の詳細", MAINT_KIND_CLEANING, IDD_CLEANING_DETAIL, {IDC_CLND_CLEANER}},
    };
    const std::string file = m_osOther + "/EMPLOYEE.TXT";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // As a start leaves it: nothing read, the file written by the options of some PC.
        TestSupport::Agency().GetMaintMaster().m_arrEmployees.RemoveAll();
        TestSupport::WriteFileBytes(file, "山田　太郎\r\n佐藤　花子\r\n");
        std::vector<std::vector<CString>> offered;
        for (int nOpen = 0; nOpen < 2; ++nOpen) {
            OnDialog(c.nDialog, [&](CDialog& d) {
                for (int nID : c.combos)
                    offered.push_back(Items(d, nID));
                Click(d, IDCANCEL);
            });
            EXPECT_FALSE(EditMaintenanceJob(nullptr, m_pBuilding, c.nKind, 0));
            // Another PC adds a name between the two openings.
            TestSupport::WriteFileBytes(file, "山田　太郎\r\n佐藤　花子\r\n鈴木　一郎\r\n");
        }
        ASSERT_EQ(2 * c.combos.size(), offered.size());
        for (size_t i = 0; i < offered.size(); ++i) {
            if (i < c.combos.size())
                EXPECT_EQ((std::vector<CString>{"山田　太郎", "佐藤　花子"}), offered[i]);
            else
                EXPECT_EQ((std::vector<CString>{"山田　太郎", "佐藤　花子", "鈴木　一郎"}),
                          offered[i]);
        }
    }
    EXPECT_TRUE(Box().GetShown().empty());
}

TEST_F(MaintJobPickersTest, TheKindChoiceNumbersTheJobsAsTheListsDo) {
    const struct {
        int nButton;
        int nKind;
    } cases[] = {{IDC_CKIND_CLEME, MAINT_KIND_CLEME},
                 {IDC_CKIND_CHANGE, MAINT_KIND_CHANGE},
                 {IDC_CKIND_CLEANING, MAINT_KIND_CLEANING}};
    for (const auto& c : cases) {
        CSelectClemeKind choice;
        OnDialog(IDD_SELECT_CLEME_KIND, [&](CDialog& d) {
            EXPECT_TRUE(d.IsDlgButtonChecked(IDC_CKIND_CLEME));
            Click(d, c.nButton);
            Click(d, IDOK);
        });
        ASSERT_EQ(IDOK, choice.DoModal());
        EXPECT_EQ(c.nKind, choice.m_nKind);
    }
}

} // namespace
