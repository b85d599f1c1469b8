// The floor-plan page "間取図・物件案内書" of the room processing window: what it shows, how
// the photo list is edited, what its store routine does to the listing flags, and the copies
// to and from the building's picture memory, the first written to the building file at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DlgMenu.h"
#include "app/TavelinApp.h"
#include "app/TavelinDoc.h"
#include "app/TavelinView.h"
#include "editors/FloorPlanPage.h"
#include "editors/PictureDlg.h"
#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/RecordFile.h"
#include "platform/core/MessageBox.h"
#include "platform/image/Picture.h"
#include "platform/io/Profile.h"
#include "platform/shell/FileDialog.h"
#include "platform/shell/Process.h"
#include "platform/ui/Button.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/picture_ids.h"
#include "resources/tavelin/toolkit_ids.h"
#include "tests/model/BuildingStoreFixture.h"
#include "tests/platform/image/MetafileBytes.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/DateChoice.h"

namespace {

const DWORD kModified = RECORD_MODIFIED;

// A click the button does not accept fails the test, but ASSERT returns from this helper only, so
// the caller's next lines still run.
void Click(CWnd& d, UINT nID) {
    ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(static_cast<int>(nID)))->Click());
}
CString Text(CWnd& w, UINT nID) {
    CString s;
    w.GetDlgItemText(static_cast<int>(nID), s);
    return s;
}
// Reading the messages also clears them, so each call gives what was shown since the last one. A
// second call straight after the first gives an empty list.
std::vector<CString> Shown() {
    std::vector<CString> texts;
    for (const auto& s : AfxGetScriptedMessageBox().GetShown())
        texts.push_back(s.text);
    AfxGetScriptedMessageBox().ClearShown();
    return texts;
}
// Joins the two parallel arrays into "path|note" texts, so that one comparison checks order, paths
// and the pairing of notes. A photo without an entry in the notes array reads as "path|".
std::vector<std::string> Photos(const CRes& res) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < res.m_arrPictureFiles.GetSize(); ++i)
        out.push_back(std::string(res.m_arrPictureFiles[i]) + "|" +
                      std::string(i < res.m_arrPictureNotes.GetSize() ? res.m_arrPictureNotes[i]
                                                                      : CString()));
    return out;
}
// Prepares the answer to the picture dialog and must come before the click that opens it, as that
// click does not return until the dialog has closed. The lambda copies path and note because it
// runs after this function has returned.
void AnswerInfo(const CString& path, const CString& note) {
    AfxGetDialogDriver().OnDialog(IDD_PICTURE_INFO, [=](CDialog& d) {
        d.SetDlgItemText(IDC_PIC_INFO_PATH, path);
        d.SetDlgItemText(IDC_PIC_INFO_NOTE, note);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
}

// ---- the page over records in memory ------------------------------------------------------

class FloorPlanPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxResetUiState();
        AfxGetResources().Clear();
        // The resource script is found from this source's own path:
        // /src/tests/editors/FloorPlanPageTest.cpp is cut at the last "/tests/" and gives
        // /src/resources/tavelin/tavelin.rc.
        std::string file = __FILE__;
        CString error;
        ASSERT_TRUE(AfxGetResources().ParseFile(
            file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc", &error))
            << error;
        m_savedRights = theApp.m_nRights;
        // 1023 is 0x3FF, the ten lowest bits all set. The test of refused edits takes 0x2 out of
        // this same value.
        theApp.m_nRights = 1023;
        std::string dir = TestSupport::MakeTempSubdir("floorplan");
        CPicture picture;
        // A real picture file is needed, since the opening test expects the page to have loaded a
        // picture and not just to show its path.
        ASSERT_TRUE(picture.Create(32, 24, 24));
        ASSERT_TRUE(picture.Save((dir + "/plan.png").c_str(), CPicture::formatPng));
        m_plan = ProgramPath(dir + "/plan.png");

        // The tests rely on these starting values: an edit counts as a change only if it differs
        // from them, and clicking the special offer box turns TRUE into FALSE.
        CRes& res = m_cust.m_res;
        res.m_strFloorPlanFile = m_plan;
        res.m_strSalesPoint = "南向きの明るい部屋です。";
        res.m_bSpecialOffer = TRUE;
        res.m_arrPictureFiles.Add("C:\\写真\\洋室.jpg");
        res.m_arrPictureNotes.Add("洋室");
        m_cust.m_strShortDescription = "駅近";
        m_cust.m_strVideoUrl = "https://example.jp/v/1";
        m_cust.m_strAvailableDate = "即入居可";
        m_cust.m_bRecruiting = TRUE;
        // The lookup is a plain function pointer, which a lambda with captures cannot become. The
        // building therefore goes through a static member, and the old pointer is kept for
        // TearDown.
        s_pBuilding = &m_building;
        m_pfnFindBuilding = CCust::s_pfnFindBuilding;
        CCust::s_pfnFindBuilding = [](const CCust&) { return s_pBuilding; };
    }
    void TearDown() override {
        CCust::s_pfnFindBuilding = m_pfnFindBuilding; // the application's own lookup
        // m_building dies with the fixture, so the static pointer to it must not outlive the test.
        s_pBuilding = nullptr;
        theApp.m_nRights = m_savedRights;
        AfxGetResources().Clear();
    }

    // The room window on the floor-plan tab, closed with "閉じる" (which stores the page).
    void Run(std::function<void(CMenuResMadorizuKv&)> script) {
        CDlgMenu dlg;
        dlg.m_pCust = &m_cust;
        dlg.m_bStartGiven = TRUE;
        dlg.m_nStartCategory = 0;
        dlg.m_nStartTab = 3;
        AfxGetDialogDriver().OnDialog(IDD_DLG_MENU, [&](CDialog& d) {
            auto& menu = static_cast<CMenuWindow&>(d);
            // The cast also proves that tab 3 really holds the floor-plan page; a different page
            // gives a null pointer and fails here.
            auto* pPage = dynamic_cast<CMenuResMadorizuKv*>(menu.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(*pPage);
            // A script may have ended the window itself; the closing command is sent only if it
            // has not.
            if (!d.IsEnded())
                d.SendMessage(WM_COMMAND, IDOK, 0);
        });
        dlg.DoModal();
    }

    static CBuilding* s_pBuilding;
    CBuilding* (*m_pfnFindBuilding)(const CCust&) = nullptr;
    CBuilding m_building;
    CCust m_cust;
    CString m_plan;
    int m_savedRights = 0;
};
CBuilding* FloorPlanPageTest::s_pBuilding = nullptr;

TEST_F(FloorPlanPageTest, OpensOnTheRecordWithTheDocumentButtonWaitingForTheGenerator) {
    CString guide;
    Run([&](CMenuResMadorizuKv& page) {
        // Copied out while the window exists, to be compared after it has closed.
        guide = page.m_pHost->m_pWindow->m_guide.m_strText;
        EXPECT_EQ(m_plan, Text(page, IDC_PIC_FILE));
        EXPECT_TRUE(page.m_box.HasPicture());
        EXPECT_EQ(CString("南向きの明るい部屋です。"), Text(page, IDC_MADORI_LONG_PR));
        EXPECT_EQ(CString("駅近"), Text(page, IDC_MADORI_SHORT_PR));
        EXPECT_EQ(CString("https://example.jp/v/1"), Text(page, IDC_MADORI_VIDEO_URL));
        EXPECT_EQ(CString("即入居可"), Text(page, IDC_MADORI_AVAILABLE));
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_MADORI_SPECIAL_OFFER));
        EXPECT_EQ(BST_UNCHECKED, page.IsDlgButtonChecked(IDC_MADORI_NO_WEB_AD));
        // The heading counts as a row: one photo makes two rows, and the first photo is row 1.
        EXPECT_EQ(2, page.m_grid.m_nRows);
        EXPECT_EQ(CString("洋室"), page.m_grid.m_arrCells[3]->m_strText);
        EXPECT_TRUE(page.GetDlgItem(IDC_MADORI_DOCUMENT)->IsWindowEnabled());
        EXPECT_FALSE(page.GetDlgItem(IDC_MADORI_UP)->IsWindowVisible());
    });
    EXPECT_EQ(CString("物件の写真や間取図・セールスポイント等の情報を入力してください"), guide);
    EXPECT_FALSE(m_cust.m_dwFlags & kModified) << "nothing changed";
}

TEST_F(FloorPlanPageTest, NoWebAdvertisingSetsRemoveAndStaysSoWithoutMarkingTheRecordAgain) {
    // Starting from ADD shows that REMOVE replaces it: the flags are compared whole, so an ADD
    // left behind would fail.
    m_cust.m_dwFlags = CCust::ADD;
    Run([](CMenuResMadorizuKv& page) { Click(page, IDC_MADORI_NO_WEB_AD); });
    EXPECT_EQ(CCust::REMOVE | CCust::EDIT | kModified, m_cust.m_dwFlags);
    EXPECT_FALSE(m_cust.m_bRecruiting);
    EXPECT_TRUE(m_cust.m_res.m_bNoInternetAd);

    // Puts the record back as if it had been saved, but with recruiting switched on again. The
    // second run touches nothing, yet the box still ticked in the record must turn recruiting off
    // without setting EDIT or the modified bit.
    m_cust.m_dwFlags &= ~(kModified | CCust::EDIT);
    m_cust.m_bRecruiting = TRUE;
    Run([](CMenuResMadorizuKv&) {});
    EXPECT_EQ(CCust::REMOVE, m_cust.m_dwFlags);
    EXPECT_FALSE(m_cust.m_bRecruiting);
}

// The cases run one after another on the same record, and only the flags are reset between them.
// Each edit must therefore differ from what the earlier ones left, and "nothing" comes last to
// show that values already stored are not taken for new changes.
TEST_F(FloorPlanPageTest, WhatEachFieldSetsWhenStored) {
    struct Case {
        const char* what;
        std::function<void(CMenuResMadorizuKv&)> edit;
        DWORD dwFlags;
    } const cases[] = {
        {"long description",
         [](CMenuResMadorizuKv& p) { p.SetDlgItemText(IDC_MADORI_LONG_PR, "角部屋"); },
         CCust::EDIT | kModified},
        {"floor plan typed", [](CMenuResMadorizuKv& p) { p.SetDlgItemText(IDC_PIC_FILE, ""); },
         CCust::EDIT | kModified},
        // Each is in the listing message too (URL, Equipment, Catch, AvailableDate).
        {"video", [](CMenuResMadorizuKv& p) { p.SetDlgItemText(IDC_MADORI_VIDEO_URL, ""); },
         CCust::EDIT | kModified},
        {"special offer", [](CMenuResMadorizuKv& p) { Click(p, IDC_MADORI_SPECIAL_OFFER); },
         CCust::EDIT | kModified},
        {"short description",
         [](CMenuResMadorizuKv& p) { p.SetDlgItemText(IDC_MADORI_SHORT_PR, "南向き"); },
         CCust::EDIT | kModified},
        {"available date",
         [](CMenuResMadorizuKv& p) { p.SetDlgItemText(IDC_MADORI_AVAILABLE, "2026/04/01"); },
         CCust::EDIT | kModified},
        {"nothing", [](CMenuResMadorizuKv&) {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_cust.m_dwFlags = 0;
        Run(c.edit);
        EXPECT_EQ(c.dwFlags, m_cust.m_dwFlags);
    }
    EXPECT_EQ(CString("角部屋"), m_cust.m_res.m_strSalesPoint);
    EXPECT_EQ(CString(""), m_cust.m_res.m_strFloorPlanFile);
    EXPECT_FALSE(m_cust.m_res.m_bSpecialOffer);

    // 1023 without 0x2 is 1021. Without that right the typed text is dropped when the window
    // closes, while the add and copy buttons answer with a message.
    theApp.m_nRights = 1023 & ~0x2;
    m_cust.m_dwFlags = 0;
    Run([](CMenuResMadorizuKv& p) {
        p.SetDlgItemText(IDC_MADORI_SHORT_PR, "変更");
        Click(p, IDC_PIC_ADD);
        Click(p, IDC_MADORI_TO_BUILDING);
        // Round brackets make two copies of the message, one for each of the two clicks; typing
        // into the field shows none.
        EXPECT_EQ(std::vector<CString>(2, "操作許可がありません"), Shown());
    });
    EXPECT_EQ(CString("南向き"), m_cust.m_strShortDescription); // as the table left it
    EXPECT_EQ(0u, m_cust.m_dwFlags);
}

TEST_F(FloorPlanPageTest, ThePhotoListIsEditedInTheRecordAtOnce) {
    Run([&](CMenuResMadorizuKv& page) {
        // The note is filled in on purpose: a note alone must not add a row. The record is checked
        // while the window is still open, since photo edits do not wait for the page to be stored.
        AnswerInfo("", "空");
        Click(page, IDC_PIC_ADD);
        EXPECT_EQ(1, m_cust.m_res.m_arrPictureFiles.GetSize()) << "an empty path adds nothing";
        EXPECT_FALSE(m_cust.m_dwFlags & kModified);

        AnswerInfo("C:\\写真\\浴室.jpg", "浴室");
        Click(page, IDC_PIC_ADD);
        AnswerInfo("C:\\写真\\玄関.jpg", "玄関");
        Click(page, IDC_PIC_ADD);
        EXPECT_TRUE(m_cust.m_dwFlags & kModified);
        EXPECT_EQ(4, page.m_grid.m_nRows);

        // No row is selected after the adding, so both buttons stop at their message. No picture
        // dialog opens, and none is prepared.
        Click(page, IDC_PIC_EDIT);
        Click(page, IDC_PIC_DELETE);
        EXPECT_EQ((std::vector<CString>{"修正したい行を選択してください",
                                        "削除したい行を選択してください"}),
                  Shown());

        // The last photo up, then the first down.
        ASSERT_TRUE(page.m_grid.SelectRow(3));
        // Up is hidden, as the opening test checks, so the command goes to the page directly. From
        // 洋室, 浴室, 玄関, row 3 up gives 洋室, 玄関, 浴室; then row 1 down gives 玄関, 洋室, 浴室.
        page.SendMessage(WM_COMMAND, IDC_MADORI_UP, 0);
        ASSERT_TRUE(page.m_grid.SelectRow(1));
        page.SendMessage(WM_COMMAND, IDC_MADORI_DOWN, 0);
        // The extra round brackets are needed because the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces.
        EXPECT_EQ((std::vector<std::string>{"C:\\写真\\玄関.jpg|玄関", "C:\\写真\\洋室.jpg|洋室",
                                            "C:\\写真\\浴室.jpg|浴室"}),
                  Photos(m_cust.m_res));

        // A modified photo with an empty path keeps the row as it was.
        ASSERT_TRUE(page.m_grid.SelectRow(2));
        AnswerInfo("", "消す");
        Click(page, IDC_PIC_EDIT);
        EXPECT_EQ("C:\\写真\\洋室.jpg|洋室", Photos(m_cust.m_res)[1]);
        AnswerInfo("C:\\写真\\和室.jpg", "和室");
        Click(page, IDC_PIC_EDIT);
        // The answer must be queued before the click that asks. The row just edited is still
        // selected, and the question names it by its new note. No keeps it, so the list is now 玄関,
        // 和室, 浴室.
        AfxGetScriptedMessageBox().Answer(IDNO);
        Click(page, IDC_PIC_DELETE);
        EXPECT_EQ(std::vector<CString>{"和室を削除してもよろしいですか"}, Shown());
        // Row 1 is now 玄関, moved there by the steps above; Yes removes it and leaves 和室 and 浴室.
        ASSERT_TRUE(page.m_grid.SelectRow(1));
        AfxGetScriptedMessageBox().Answer(IDYES);
        Click(page, IDC_PIC_DELETE);
        EXPECT_EQ(std::vector<CString>{"玄関を削除してもよろしいですか"}, Shown());
    });
    EXPECT_EQ((std::vector<std::string>{"C:\\写真\\和室.jpg|和室", "C:\\写真\\浴室.jpg|浴室"}),
              Photos(m_cust.m_res));
    EXPECT_EQ(CCust::EDIT | kModified, m_cust.m_dwFlags);

    // With one photo Up and Down do nothing.
    m_cust.m_res.m_arrPictureFiles.RemoveAt(1);
    // File and note are removed at the same index, or the notes would slip to the wrong photos.
    // Only 和室 is left.
    m_cust.m_res.m_arrPictureNotes.RemoveAt(1);
    m_cust.m_dwFlags = 0;
    Run([&](CMenuResMadorizuKv& page) {
        ASSERT_TRUE(page.m_grid.SelectRow(1));
        page.SendMessage(WM_COMMAND, IDC_MADORI_UP, 0);
        page.SendMessage(WM_COMMAND, IDC_MADORI_DOWN, 0);
    });
    // Neither the two moves nor the store on closing may mark the record.
    EXPECT_EQ(0u, m_cust.m_dwFlags);
}

// A floor plan drawn as a metafile is chosen through "参照..." and shown like any picture;
// one that holds no drawing is refused, the message naming it as this system spells paths.
TEST_F(FloorPlanPageTest, BrowseTakesAndShowsAWmfAndAnEmfAndRefusesABrokenOne) {
    if (AfxFindProgram("soffice").empty())
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-draw-nogui)";
    const std::string dir = TestSupport::MakeTempSubdir("metafiles");
    TestSupport::WriteFileBytes(dir + "/plan.wmf", TestSupport::RedWmf());
    TestSupport::WriteFileBytes(dir + "/plan.emf", TestSupport::BlueEmf());
    // Twelve bytes are less than the 18-byte header of a WMF, so no drawing record is left in the
    // file.
    TestSupport::WriteFileBytes(dir + "/broken.wmf", TestSupport::RedWmf().substr(0, 12));
    // Prepares the file dialog for the next click on the browse button. The path is captured by
    // value because the handler runs after choose has returned.
    auto choose = [](const std::string& osPath) {
        AfxGetDialogDriver().OnDialog("CFileDialog", [osPath](CDialog& d) {
            d.SetDlgItemText(IDC_FILE_NAME, ProgramPath(osPath));
            d.SendMessage(WM_COMMAND, IDOK, 0);
        });
    };
    Run([&](CMenuResMadorizuKv& page) {
        const struct {
            const char* name;
            int width, height;
        } plans[] = {{"plan.wmf", 107, 53}, {"plan.emf", 400, 200}};
        for (const auto& plan : plans) {
            SCOPED_TRACE(plan.name);
            choose(dir + "/" + plan.name);
            Click(page, IDC_PIC_BROWSE);
            // This also empties the message list, so the one message counted later can only come
            // from the broken file.
            EXPECT_TRUE(Shown().empty());
            EXPECT_EQ(ProgramPath(dir + "/" + plan.name), Text(page, IDC_PIC_FILE));
            ASSERT_TRUE(page.m_box.HasPicture());
            // One pixel either way is allowed for rounding when the drawing is turned into a
            // picture.
            EXPECT_NEAR(plan.width, page.m_box.m_pPicture->GetWidth(), 1);
            EXPECT_NEAR(plan.height, page.m_box.m_pPicture->GetHeight(), 1);
        }
        choose(dir + "/broken.wmf");
        Click(page, IDC_PIC_BROWSE);
        const std::vector<CString> shown = Shown();
        ASSERT_EQ(1u, shown.size());
        // Find giving 0 means that the message begins with this text; more may follow the path.
        EXPECT_EQ(0, shown[0].Find(CString("画像ファイルとして読み込めません。\n") +
                                    (dir + "/broken.wmf").c_str()))
            << shown[0];
        EXPECT_EQ(-1, shown[0].Find('\\')) << shown[0];
        // The refused file changes nothing: path and picture stay those of plan.emf, the last one
        // taken, and closing the window stores that path.
        EXPECT_EQ(ProgramPath(dir + "/plan.emf"), Text(page, IDC_PIC_FILE));
        EXPECT_TRUE(page.m_box.HasPicture());
    });
    EXPECT_EQ(ProgramPath(dir + "/plan.emf"), m_cust.m_res.m_strFloorPlanFile);
}

TEST_F(FloorPlanPageTest, TheDateButtonPutsThePickedTextIntoTheAvailableDate) {
    // Handlers are kept by dialog id, so this one waits while Run adds its own for the room
    // window. The picker must open with the text now in the field.
    AfxGetDialogDriver().OnDialog(IDD_DATE_CHOICE, [](CDialog& d) {
        auto& picker = static_cast<CDateChoice&>(d);
        EXPECT_EQ(CString("即入居可"), picker.m_strDate);
        picker.m_strDate = "令和7年7月1日";
        // EndDialog closes the picker without sending its OK command, so the text set just above
        // is what the page reads.
        d.EndDialog(IDOK);
    });
    Run([](CMenuResMadorizuKv& page) { Click(page, IDC_MADORI_DATE_CHOICE); });
    EXPECT_EQ(CString("令和7年7月1日"), m_cust.m_strAvailableDate);
    EXPECT_EQ(CCust::EDIT | kModified, m_cust.m_dwFlags); // the listing carries the date
}

// ---- the copies through the building file -------------------------------------------------

const DWORD kBuilding = 0x5E000030;
// The rooms need ids of their own, because Cached and the reload from file find a room by its id.
const DWORD kRoom101 = 0x5E000031;
const DWORD kRoom102 = 0x5E000032;

// Runs the application itself over files in the test's data folder, unlike the fixture above with
// its records in memory. This lets the tests tell what was really written from what is only held
// in memory.
class FloorPlanCopyTest : public StoreTest::Fixture {
protected:
    void SetUp() override {
        StoreTest::Fixture::SetUp();
        std::string profile = CProfile::PathFor("VOR", "Tavelin");
        // Entries of an earlier run would otherwise remain in the profile. A file that is not
        // there is no error, so the result is not looked at.
        unlink(profile.c_str());
        CProfile p(profile);
        p.WriteInt("env", "VERSION", 2);
        p.WriteString("env", "DATA", theApp.m_strDataDir);
        p.WriteString("env", "OTHER", theApp.m_strDataDir);
        m_pfnDailyUpdate = CTavelinView::s_pfnDailyUpdate;
        // The daily update is replaced by a function that does nothing, so the records change only
        // through what the test does.
        CTavelinView::s_pfnDailyUpdate = [](CCust&) { return 0; };
        MakeBuilding(kBuilding, "メゾン青葉", "1",
                     {{kRoom101, "101", "山田太郎"}, {kRoom102, "102", ""}});
        // Profile and building file must exist before this call: the application loads its
        // buildings on starting, and the test takes the first of them just below.
        ASSERT_TRUE(theApp.InitInstance());
        CFrameWnd* pFrame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
        m_pView = static_cast<CTavelinView*>(pFrame->GetActiveView());
        ASSERT_NE(nullptr, m_pView);
        m_pBuilding = theApp.GetTavelinDoc()->m_buildingStore.m_arrBuildings[0];
        // Fills m_arrTenants, which Cached searches; without it no room would be found.
        m_pBuilding->LoadTenants();
    }
    // Takes things down in reverse: the document closes while the application still runs, then the
    // application ends, and the base fixture goes last. The tests for the document and the mutex
    // cover a SetUp that stopped early.
    void TearDown() override {
        CTavelinView::s_pfnDailyUpdate = m_pfnDailyUpdate;
        if (CTavelinDoc* pDoc = theApp.GetTavelinDoc())
            pDoc->OnCloseDocument();
        if (theApp.m_hMutex)
            theApp.ExitInstance();
        StoreTest::Fixture::TearDown();
    }
    // Slots of the array may be null and are passed over. The building keeps the record, so the
    // caller must not delete it; an unknown id gives nullptr.
    CCust* Cached(DWORD nId) {
        for (INT_PTR i = 0; i < m_pBuilding->m_arrTenants.GetSize(); ++i)
            if (m_pBuilding->m_arrTenants[i] && m_pBuilding->m_arrTenants[i]->m_nCustId == nId)
                return m_pBuilding->m_arrTenants[i];
        return nullptr;
    }
    // Opens a room from the view on its floor-plan tab.
    void Open(DWORD nRoom, std::function<void(CMenuResMadorizuKv&)> script) {
        // The window is opened by the view, so the tab is chosen as a user would. Open closes the
        // window itself after the script, so the script must leave it open.
        AfxGetDialogDriver().OnDialog(IDD_DLG_MENU, [script](CDialog& d) {
            auto& menu = static_cast<CMenuWindow&>(d);
            ASSERT_TRUE(menu.m_pHost->m_tab.SelectByUser(3));
            auto* pPage = dynamic_cast<CMenuResMadorizuKv*>(menu.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(*pPage);
            Click(d, IDOK);
        });
        m_pView->OpenRoomMenu(Cached(nRoom));
    }
    // A new object that knows only the id reads the file afresh, so nothing held in m_pBuilding
    // can hide a missing write.
    std::unique_ptr<CBuilding> OnDisk() {
        auto building = std::make_unique<CBuilding>();
        building->m_nBuildingId = kBuilding;
        EXPECT_EQ(1, building->Reload());
        return building;
    }

    int (*m_pfnDailyUpdate)(CCust&) = nullptr;
    CTavelinView* m_pView = nullptr;
    CBuilding* m_pBuilding = nullptr;
};

TEST_F(FloorPlanCopyTest, TheCopyReachesTheBuildingFileAndAnotherRoomTakesItBack) {
    Open(kRoom101, [&](CMenuResMadorizuKv& page) {
        // Path and description are so far only typed into the page, while the photos go into the
        // record at once. The copy has to carry both kinds.
        page.SetDlgItemText(IDC_PIC_FILE, "C:\\図面\\101.png");
        page.SetDlgItemText(IDC_MADORI_LONG_PR, "角部屋で日当たり良好");
        AnswerInfo("C:\\写真\\洋室.jpg", "洋室");
        Click(page, IDC_PIC_ADD);
        AnswerInfo("C:\\写真\\浴室.jpg", "浴室");
        Click(page, IDC_PIC_ADD);
        Click(page, IDC_MADORI_TO_BUILDING);
        EXPECT_TRUE(LockIsFree(BuildingFileName(kBuilding))) << "given back at once";
        // Written before the window closes: nothing the window's own save does can lose it.
        auto written = OnDisk();
        EXPECT_EQ(CString("C:\\図面\\101.png"), written->m_res.m_strFloorPlanFile);
        EXPECT_EQ(CString("角部屋で日当たり良好"), written->m_res.m_strSalesPoint);
        EXPECT_EQ((std::vector<std::string>{"C:\\写真\\洋室.jpg|洋室", "C:\\写真\\浴室.jpg|浴室"}),
                  Photos(written->m_res));
    });
    // Read again after closing: the window's own save must not put an older building record over
    // the copy.
    auto after = OnDisk();
    EXPECT_EQ(CString("C:\\図面\\101.png"), after->m_res.m_strFloorPlanFile)
        << "still there after the room window's save";
    EXPECT_EQ(2, after->m_res.m_arrPictureFiles.GetSize());

    Open(kRoom102, [&](CMenuResMadorizuKv& page) {
        Click(page, IDC_MADORI_FROM_BUILDING);
        EXPECT_EQ(CString("C:\\図面\\101.png"), Text(page, IDC_PIC_FILE));
        EXPECT_EQ(CString("角部屋で日当たり良好"), Text(page, IDC_MADORI_LONG_PR));
        // Two photos and the heading.
        EXPECT_EQ(3, page.m_grid.m_nRows);
    });
    // Room 102 is loaded from its file into a separate record, which shows that closing the window
    // saved what was taken from the building.
    CCust room102;
    room102.m_nCustId = kRoom102;
    ASSERT_TRUE(room102.LoadFromFile());
    EXPECT_EQ(CString("C:\\図面\\101.png"), room102.m_res.m_strFloorPlanFile);
    EXPECT_EQ(CString("角部屋で日当たり良好"), room102.m_res.m_strSalesPoint);
    EXPECT_EQ((std::vector<std::string>{"C:\\写真\\洋室.jpg|洋室", "C:\\写真\\浴室.jpg|浴室"}),
              Photos(room102.m_res));
    // The flag comes from the file too, so the change is still marked after a reload.
    EXPECT_TRUE(room102.m_dwFlags & CCust::EDIT);
    // Nothing has read the messages before this, so the empty list covers both windows.
    EXPECT_EQ(std::vector<CString>{}, Shown());
}

} // namespace
