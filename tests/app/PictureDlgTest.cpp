// The picture dialogs and the building's picture page over small pictures made by the test
// (a JPEG, a PNG and a damaged file): what they show, what reaches the records, and that a
// damaged picture chosen through "参照..." is refused with a message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/TavelinApp.h"
#include "editors/BldMenu.h"
#include "editors/BldPicturePage.h"
#include "editors/PictureDlg.h"
#include "model/Building.h"
#include "model/RecordFile.h"
#include "model/Res.h"
#include "platform/core/MessageBox.h"
#include "platform/image/Picture.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/ResourceSet.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/UiState.h"
#include "resources/tavelin/menu_ids.h"
#include "resources/tavelin/picture_ids.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Drives the picture windows through their own controls and compares what they leave in their
// members and in the records. A test first queues a script with the dialog driver, then opens the
// window; the script sets fields and clicks buttons while the window is open, and once DoModal
// returns the test reads the results. A click that opens a further window needs the script for
// that window queued beforehand. The driver, the message box, the resources and the rights are
// global, so the fixture prepares them before each test and the building page's fixture builds on
// it.
class PictureDlgTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp early, and gtest then skips the test body, so no test runs with
    // some of the pictures missing.
    void SetUp() override {
        AfxResetUiState();
        AfxGetResources().Clear();
        std::string file = __FILE__;
        CString error;
        // The project root is whatever stands before the last "/tests/" in this source's own path:
        // "/x/tests/app/PictureDlgTest.cpp" gives "/x". Searching from the end keeps this right
        // when a parent folder is called tests too.
        ASSERT_TRUE(AfxGetResources().ParseFile(
            file.substr(0, file.rfind("/tests/")) + "/resources/tavelin/tavelin.rc", &error))
            << error;
        m_savedRights = theApp.m_nRights;
        // 1023 is 0x3FF, the ten lowest bits all set. Bit 0x2 is among them; the last test clears
        // it to see the picture buttons refuse.
        theApp.m_nRights = 1023;
        std::string dir = TestSupport::MakeTempSubdir("pictures");
        CPicture picture;
        ASSERT_TRUE(picture.Create(64, 48, 24));
        // The factors keep both colour ramps inside a BYTE: x reaches 63 * 4 = 252 and y reaches
        // 47 * 5 = 235, so neither wraps round.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                picture.SetPixel(x, y, static_cast<BYTE>(x * 4), 0x80, static_cast<BYTE>(y * 5));
        ASSERT_TRUE(picture.Save((dir + "/plan.jpg").c_str(), CPicture::formatJpeg));
        ASSERT_TRUE(picture.Save((dir + "/room.png").c_str(), CPicture::formatPng));
        // A JPEG cut after its first bytes: the name and the magic say JPEG, the rest is gone.
        std::string jpeg = TestSupport::ReadFileBytes(dir + "/plan.jpg");
        TestSupport::WriteFileBytes(dir + "/broken.jpg", jpeg.substr(0, 40));
        m_jpeg = ProgramPath(dir + "/plan.jpg");
        m_png = ProgramPath(dir + "/room.png");
        m_broken = ProgramPath(dir + "/broken.jpg");
        // The same damaged file in the system's own spelling, kept beside m_broken because the
        // refusal message shows this form while the path field uses the program's.
        m_osBroken = (dir + "/broken.jpg").c_str();
        // Nothing is written under this name, so the path stands for a file that does not exist.
        m_missing = ProgramPath(dir + "/missing.png");
    }
    void TearDown() override {
        theApp.m_nRights = m_savedRights;
        AfxGetResources().Clear();
    }

    // ASSERT needs a function returning void, and it leaves only this helper: after a failed click
    // the calling script carries on.
    static void Click(CWnd& d, UINT nID) {
        ASSERT_TRUE(static_cast<CButton*>(d.GetDlgItem(static_cast<int>(nID)))->Click());
    }
    static CString Text(CWnd& w, UINT nID) {
        CString s;
        w.GetDlgItemText(static_cast<int>(nID), s);
        return s;
    }
    // Types into a field and leaves it.
    static void Type(CWnd& d, UINT nID, const CString& text, UINT nNext) {
        // The field must hold the focus first, otherwise moving on to nNext would not count as
        // leaving it. nNext therefore has to be another control than nID.
        d.GetDlgItem(static_cast<int>(nID))->SetFocus();
        d.SetDlgItemText(static_cast<int>(nID), text);
        d.GetDlgItem(static_cast<int>(nNext))->SetFocus();
    }
    // The next file chooser answers with path.
    static void Choose(const CString& path, const char* filter = nullptr) {
        // The script runs only when the chooser opens, after Choose has returned, so path is
        // captured by value. Call this before the click that opens the chooser.
        AfxGetDialogDriver().OnDialog("CFileDialog", [path, filter](CDialog& d) {
            if (filter) {
                EXPECT_EQ(CString(filter), static_cast<CFileDialog&>(d).GetFilterText());
            }
            d.SetDlgItemText(IDC_FILE_NAME, path);
            d.SendMessage(WM_COMMAND, IDOK, 0);
        });
    }
    // The next picture information dialog is given path and caption and closed with OK.
    static void AnswerInfo(const CString& path, const CString& note, CString* pPathIn = nullptr,
                           CString* pNoteIn = nullptr) {
        // Captures copies for the same reason, but pPathIn and pNoteIn are copied as pointers: the
        // variables behind them must live until the dialog has closed. They receive what the
        // dialog showed on opening, which is why they are read before the fields are overwritten.
        AfxGetDialogDriver().OnDialog(IDD_PICTURE_INFO, [=](CDialog& d) {
            if (pPathIn)
                *pPathIn = Text(d, IDC_PIC_INFO_PATH);
            if (pNoteIn)
                *pNoteIn = Text(d, IDC_PIC_INFO_NOTE);
            d.SetDlgItemText(IDC_PIC_INFO_PATH, path);
            d.SetDlgItemText(IDC_PIC_INFO_NOTE, note);
            d.SendMessage(WM_COMMAND, IDOK, 0);
        });
    }
    // Empties the list as it reads it, so each call returns just the messages shown since the
    // previous one. Calling it twice in a row gives an empty second result.
    static std::vector<CString> Shown() {
        std::vector<CString> texts;
        for (const auto& s : AfxGetScriptedMessageBox().GetShown())
            texts.push_back(s.text);
        AfxGetScriptedMessageBox().ClearShown();
        return texts;
    }
    // Files and notes lie in two parallel arrays where index i belongs to the same photo. Joining
    // them as "path|note" lets one comparison cover both and their order; a photo without a path
    // reads "|note".
    static std::vector<std::string> Photos(const CRes& res) {
        std::vector<std::string> out;
        for (INT_PTR i = 0; i < res.m_arrPictureFiles.GetSize(); ++i)
            out.push_back(std::string(res.m_arrPictureFiles[i]) + "|" +
                          std::string(res.m_arrPictureNotes[i]));
        return out;
    }

    int m_savedRights = 0;
    CString m_jpeg, m_png, m_broken, m_missing, m_osBroken;
};

TEST_F(PictureDlgTest, ThePictureInfoShowsJpegAndPngAndRefusesADamagedChoice) {
    CPictureInfo dlg;
    dlg.m_strPath = m_jpeg;
    dlg.m_strNote = "洋室";
    AfxGetDialogDriver().OnDialog(IDD_PICTURE_INFO, [&](CDialog& d) {
        auto& info = static_cast<CPictureInfo&>(d);
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(CString("建物・部屋内部の写真の情報"), title);
        // ASSERT rather than EXPECT, because the next check goes through m_pPicture.
        ASSERT_TRUE(info.m_box.HasPicture()) << "loaded on opening";
        EXPECT_EQ(64, info.m_box.m_pPicture->GetWidth());
        EXPECT_EQ(CString("洋室"), Text(d, IDC_PIC_INFO_NOTE));

        // A typed name is loaded when the field is left; a bad one empties the box silently
        // and stays, as typed.
        const struct {
            CString path;
            bool shown;
        } cases[] = {{m_png, true}, {m_broken, false}, {m_missing, false}, {m_jpeg, true}};
        // The order matters: the damaged file follows a good one, so the box really has something
        // to empty, and the JPEG comes last so that the refused choice below has a picture and a
        // path to preserve.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path.GetString());
            Type(d, IDC_PIC_INFO_PATH, c.path, IDC_PIC_INFO_NOTE);
            EXPECT_EQ(c.shown, bool(info.m_box.HasPicture()));
            EXPECT_EQ(c.path, Text(d, IDC_PIC_INFO_PATH));
        }
        EXPECT_TRUE(Shown().empty());

        // Chosen through "参照...": a damaged file is refused with a message naming it.
        Choose(m_broken, "画像ﾌｧｲﾙ|*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.ico;*.emf;*.wmf");
        Click(d, IDC_PIC_BROWSE);
        // The message spells the path as this system does, not with the program's "\\".
        EXPECT_EQ(std::vector<CString>{"画像ファイルとして読み込めません。\n" + m_osBroken},
                  Shown());
        // A refused choice changes nothing: the path typed last and its picture are still there.
        // Typing the same damaged name above did empty the box.
        EXPECT_EQ(m_jpeg, Text(d, IDC_PIC_INFO_PATH));
        EXPECT_TRUE(info.m_box.HasPicture());

        Choose(m_png);
        Click(d, IDC_PIC_BROWSE);
        EXPECT_EQ(m_png, Text(d, IDC_PIC_INFO_PATH));
        EXPECT_TRUE(info.m_box.HasPicture());
        d.SetDlgItemText(IDC_PIC_INFO_NOTE, "和室");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(m_png, dlg.m_strPath);
    EXPECT_EQ(CString("和室"), dlg.m_strNote);
    // A script left waiting would mean that one of the expected windows never opened.
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
}

// Both runs share one CRes, so the second starts from what the first left behind. Photo changes
// reach its arrays while the window is open; the floor plan's name is written when the window is
// closed with OK.
TEST_F(PictureDlgTest, TheTemporaryPlaceEditsPhotosAtOnceAndTheFloorPlanOnlyOnClose) {
    CRes res;
    res.m_strFloorPlanFile = m_jpeg;
    res.m_arrPictureFiles.Add(m_png);
    res.m_arrPictureNotes.Add("洋室");
    res.m_arrPictureFiles.Add(m_jpeg);
    res.m_arrPictureNotes.Add("浴室");

    auto run = [&](std::function<void(CEtcPic&)> script) {
        // Capturing script by reference is sound here because DoModal runs it before this function
        // returns.
        AfxGetDialogDriver().OnDialog(IDD_ETC_PIC,
                                      [&](CDialog& d) { script(static_cast<CEtcPic&>(d)); });
        CEtcPic dlg(IDD_ETC_PIC, nullptr);
        dlg.m_pRes = &res;
        return dlg.DoModal();
    };
    CString pathIn, noteIn;
    EXPECT_EQ(IDCANCEL, run([&](CEtcPic& d) {
                  CString title;
                  d.GetWindowText(title);
                  EXPECT_EQ(CString("写真設定の一時置き場所"), title);
                  EXPECT_TRUE(d.m_box.HasPicture());
                  EXPECT_FALSE(d.GetDlgItem(IDCANCEL)->IsWindowVisible());
                  EXPECT_EQ(3, d.m_grid.m_nRows) << "header and two photos";
                  EXPECT_EQ(CString("ファイル名"), d.m_grid.m_arrCells[0]->m_strText);
                  EXPECT_EQ(CString("説明"), d.m_grid.m_arrCells[1]->m_strText);
                  // Cells are numbered row by row with two columns, so index 5 is row 2, column 1
                  // (2 * 2 + 1): the second photo's note.
                  EXPECT_EQ(CString("浴室"), d.m_grid.m_arrCells[5]->m_strText);

                  // Without a selected row modify and delete say so.
                  Click(d, IDC_PIC_EDIT);
                  Click(d, IDC_PIC_DELETE);
                  EXPECT_EQ((std::vector<CString>{"修正したい行を選択してください",
                                                  "削除したい行を選択してください"}),
                            Shown());

                  // The photos go from two to three with the added one, the empty path leaves
                  // three, the edit of row 2 changes one in place, and deleting row 1 leaves two.
                  // With the header that makes the 3 rows checked below.
                  AnswerInfo(m_png, "玄関");
                  Click(d, IDC_PIC_ADD);
                  AnswerInfo("", "何もない");
                  Click(d, IDC_PIC_ADD); // an empty path adds nothing
                  ASSERT_TRUE(d.m_grid.SelectRow(2));
                  AnswerInfo("", "浴室（差替予定）", &pathIn, &noteIn);
                  Click(d, IDC_PIC_EDIT); // kept, with its path emptied
                  ASSERT_TRUE(d.m_grid.SelectRow(1));
                  // The answer has to be waiting before the click, since the question is asked
                  // inside it.
                  AfxGetScriptedMessageBox().Answer(IDYES);
                  Click(d, IDC_PIC_DELETE);
                  EXPECT_EQ(std::vector<CString>{"洋室を削除してもよろしいですか？"}, Shown());
                  EXPECT_EQ(3, d.m_grid.m_nRows);

                  // A new floor plan, then the close box: the name is not taken.
                  Choose(m_png, "画像ファイル|*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.emf;*.wmf");
                  Click(d, IDC_PIC_BROWSE);
                  EXPECT_EQ(m_png, Text(d, IDC_PIC_FILE));
                  d.SendMessage(WM_CLOSE);
              }));
    EXPECT_EQ(m_jpeg, pathIn);
    EXPECT_EQ(CString("浴室"), noteIn);
    // The photo changes survive although the window returned IDCANCEL, while the floor plan below
    // still has its old name.
    EXPECT_EQ((std::vector<std::string>{"|浴室（差替予定）", std::string(m_png) + "|玄関"}),
              Photos(res));
    EXPECT_EQ(m_jpeg, res.m_strFloorPlanFile);

    EXPECT_EQ(IDOK, run([&](CEtcPic& d) {
                  Type(d, IDC_PIC_FILE, m_png, IDC_PIC_LIST);
                  EXPECT_TRUE(d.m_box.HasPicture());
                  Click(d, IDOK);
              }));
    EXPECT_EQ(m_png, res.m_strFloorPlanFile);
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
}

// The options move the four values and limit none of them.
TEST_F(PictureDlgTest, TheImageOptionsMoveTheirFourValues) {
    CImageOption dlg(IDD_IMAGE_OPTION, nullptr);
    EXPECT_EQ(0, dlg.m_nJpegQuality);
    dlg.m_bAutoLevel = 1;
    dlg.m_fGamma = 1.0f;
    dlg.m_nJpegQuality = 80;
    AfxGetDialogDriver().OnDialog(IDD_IMAGE_OPTION, [](CDialog& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(CString("画像オプション"), title);
        EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(IDC_IMGOPT_AUTO_LEVEL));
        EXPECT_EQ(BST_UNCHECKED, d.IsDlgButtonChecked(IDC_IMGOPT_THUMB_FLOOR_PLAN));
        EXPECT_EQ(CString("80"), Text(d, IDC_IMGOPT_JPEG_QUALITY));
        // The box starts unchecked, so one click checks it and the member comes back as 1.
        Click(d, IDC_IMGOPT_THUMB_FLOOR_PLAN);
        d.SetDlgItemText(IDC_IMGOPT_GAMMA, "1.05");
        // 150 lies above the usual 0 to 100 range of a JPEG quality, and the dialog must hand it
        // back unchanged.
        d.SetDlgItemText(IDC_IMGOPT_JPEG_QUALITY, "150");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(1, dlg.m_bThumbnailIsFloorPlan);
    EXPECT_EQ(1, dlg.m_bAutoLevel);
    // 1.05 has no exact binary form, so the parsed value is compared with a tolerance.
    EXPECT_FLOAT_EQ(1.05f, dlg.m_fGamma);
    EXPECT_EQ(150, dlg.m_nJpegQuality);
}

// ---- the building's picture page ------------------------------------------------------------

class BldPicturePageTest : public PictureDlgTest {
protected:
    // Opens the building window on m_building, moves to the picture page and hands both to the
    // script. A script may close the window itself; otherwise it is closed with OK, which makes
    // the page store its names.
    void Run(std::function<void(CBldMenu&, CMenuBldPicture&)> script) {
        CBldMenu dlg;
        dlg.m_pBuilding = &m_building;
        AfxGetDialogDriver().OnDialog(IDD_BLD_MENU, [&](CDialog& d) {
            auto& menu = static_cast<CBldMenu&>(d);
            ASSERT_TRUE(menu.m_pHost->m_tab.SelectByUser(6));
            auto* pPage = dynamic_cast<CMenuBldPicture*>(menu.m_pHost->GetVisiblePage());
            ASSERT_NE(nullptr, pPage);
            script(menu, *pPage);
            if (!d.IsEnded())
                d.SendMessage(WM_COMMAND, IDOK, 0);
        });
        dlg.DoModal();
    }
    CBuilding m_building;
};

TEST_F(BldPicturePageTest, ShowsBothPicturesAndStoresBothNamesMarkingTheBuildingEveryTime) {
    m_building.m_res.m_strExteriorPhoto = m_jpeg;
    m_building.m_res.m_strMapFile = m_broken;
    CString guide;
    Run([&](CBldMenu& menu, CMenuBldPicture& page) {
        // Copied out because the window no longer exists when Run returns.
        guide = menu.m_guide.m_strText;
        EXPECT_TRUE(page.m_boxPhoto.HasPicture());
        EXPECT_FALSE(page.m_boxMap.HasPicture()) << "a damaged map leaves its box empty";
        EXPECT_EQ(m_broken, Text(page, IDC_BLDPIC_MAP_FILE));
        EXPECT_TRUE(Shown().empty());
    });
    EXPECT_EQ(CString("物件の外観写真と地図を登録します"), guide);
    EXPECT_TRUE(m_building.m_dwFlags & RECORD_MODIFIED) << "even unchanged";

    m_building.m_dwFlags = 0;
    Run([&](CBldMenu&, CMenuBldPicture& page) {
        Choose(m_png);
        Click(page, IDC_BLDPIC_MAP_BROWSE);
        EXPECT_TRUE(page.m_boxMap.HasPicture());
        // On this page IDC_PIC_FILE holds the exterior photo's name, while in the dialog of other
        // pictures the same id is the floor plan. Clearing the field empties the box, and the
        // empty name is stored on OK.
        Type(page, IDC_PIC_FILE, "", IDC_BLDPIC_MAP_FILE);
        EXPECT_FALSE(page.m_boxPhoto.HasPicture());
    });
    EXPECT_EQ(m_png, m_building.m_res.m_strMapFile);
    EXPECT_EQ(CString(""), m_building.m_res.m_strExteriorPhoto);
}

TEST_F(BldPicturePageTest, TheOtherPicturesEditTheBuildingsMemoryAndCloseMarksIt) {
    m_building.m_res.m_strFloorPlanFile = m_jpeg;
    Run([&](CBldMenu& menu, CMenuBldPicture& page) {
        AfxGetDialogDriver().OnDialog(IDD_ETC_PIC, [&](CDialog& d) {
            EXPECT_EQ(m_jpeg, Text(d, IDC_PIC_FILE));
            AnswerInfo(m_png, "外観（夜）");
            Click(d, IDC_PIC_ADD);
            d.SendMessage(WM_CLOSE);
        });
        Click(page, IDC_BLDPIC_OTHERS);
        // The photo added a moment ago is already in the building's arrays, yet the close box
        // leaves the building unmarked; OK in the second round sets the mark without any further
        // change.
        EXPECT_FALSE(m_building.m_dwFlags & RECORD_MODIFIED) << "closed with the close box";
        AfxGetDialogDriver().OnDialog(IDD_ETC_PIC, [&](CDialog& d) { Click(d, IDOK); });
        Click(page, IDC_BLDPIC_OTHERS);
        EXPECT_TRUE(m_building.m_dwFlags & RECORD_MODIFIED);
        // Leaves by the close box, so the photo checked below did not depend on an OK in the
        // building window.
        menu.SendMessage(WM_CLOSE);
    });
    EXPECT_EQ(std::vector<std::string>{std::string(m_png) + "|外観（夜）"},
              Photos(m_building.m_res));
}

TEST_F(BldPicturePageTest, WithoutThePictureRightTheButtonsRefuseAndNothingIsStored) {
    // Gives 1021: just bit 0x2 is cleared and the other rights remain. TearDown puts the saved
    // rights back.
    theApp.m_nRights = 1023 & ~0x2;
    Run([&](CBldMenu&, CMenuBldPicture& page) {
        Click(page, IDC_BLDPIC_PHOTO_BROWSE);
        Click(page, IDC_BLDPIC_MAP_BROWSE);
        Click(page, IDC_BLDPIC_OTHERS);
        EXPECT_EQ(std::vector<CString>(3, "操作許可がありません"), Shown());
        // Puts a name into the field past the refused buttons. Run then closes with OK, and the
        // page must still neither store it nor mark the building.
        page.SetDlgItemText(IDC_PIC_FILE, m_png);
    });
    EXPECT_EQ(CString(""), m_building.m_res.m_strExteriorPhoto);
    EXPECT_FALSE(m_building.m_dwFlags & RECORD_MODIFIED);
    EXPECT_EQ(0u, AfxGetDialogDriver().PendingScripts());
}

} // namespace
