// The owner page on the screen: its picture box shows the owner's picture, scaled into the
// box with its proportions kept, and a cross on grey when there is none.
#include <gtest/gtest.h>

#include <string>

#include "app/TavelinApp.h"
#include "editors/AccountPage.h"
#include "editors/OwnerPage.h"
#include "platform/gdi/Bitmap.h"
#include "platform/image/Picture.h"
#include "platform/ui/PropertySheet.h"
#include "resources/tavelin/owner_ids.h"
#include "tests/support/TestEnvironment.h"
#include "tests/wx/PagesScreenFixture.h"

namespace {

class OwnerPageScreenTest : public WxTest::PagesScreenFixture {
protected:
    // What the box shows: pixels of the picture's red, of the grey ground and dark ones.
    struct Box {
        int nRed = 0, nGrey = 0, nDark = 0, nTotal = 0;
        bool redTopLeft = false, greyBottomRight = false;
    };
    // Opens the sheet with the page showing the given picture file (or, with strTyped, types
    // that name into the file field and leaves it) and reads the box.
    Box ShowOwner(const CString& strPicture, const char* pszShot, const CString& strTyped = "") {
        Box box;
        COwnerPage page;
        page.m_strName = "青木一郎";
        page.m_strPictureFile = strPicture;
        CAccountPage account;
        CPropertySheet sheet("オーナー情報");
        sheet.AddPage(&page);
        sheet.AddPage(&account);
        bool bRan = false;
        Wx().After(300, [&] {
            bRan = true;
            Wx().Sync();
            if (!strTyped.IsEmpty()) {
                page.GetDlgItem(IDC_OWNER_PICTURE_FILE)->SetFocus();
                Wx().InsertText(page.GetDlgItem(IDC_OWNER_PICTURE_FILE)->GetSafeHwnd(), strTyped);
                Wx().Sync();
                page.GetDlgItem(IDC_PERSON_NAME)->SetFocus();
                Wx().Sync();
                Wx().Pump();
            }
            CBitmap shot;
            if (Wx().GrabWidget(page.GetDlgItem(IDC_OWNER_PICTURE)->GetSafeHwnd(), &shot) &&
                shot.Width() > 20 && shot.Height() > 20) {
                for (int y = 0; y < shot.Height(); ++y)
                    for (int x = 0; x < shot.Width(); ++x) {
                        const COLORREF c = shot.GetPixelColor(x, y);
                        const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
                        ++box.nTotal;
                        box.nRed += r > 0xB0 && g < 0x50 && b < 0x50;
                        box.nGrey += c == RGB(0x80, 0x80, 0x80);
                        box.nDark += r < 0x40 && g < 0x40 && b < 0x40;
                    }
                const COLORREF tl = shot.GetPixelColor(shot.Width() / 4, shot.Height() / 8);
                const COLORREF br = shot.GetPixelColor(shot.Width() - 6, shot.Height() - 6);
                box.redTopLeft = GetRValue(tl) > 0xB0 && GetGValue(tl) < 0x50;
                box.greyBottomRight = br == RGB(0x80, 0x80, 0x80);
            }
            Shot(sheet, pszShot);
            sheet.EndDialog(IDCANCEL);
        });
        Wx().After(30000, [&sheet] {
            if (sheet.GetSafeHwnd() && !sheet.IsEnded())
                sheet.EndDialog(-2);
        });
        EXPECT_EQ(IDCANCEL, sheet.DoModal());
        EXPECT_TRUE(bRan);
        return box;
    }
};

TEST_F(OwnerPageScreenTest, ThePictureBoxShowsTheOwnersPictureOrACross) {
    // A red picture twice as wide as high: scaled into the box it fills the box's width and
    // leaves grey below.
    std::string dir = TestSupport::MakeTempSubdir("owner-pictures");
    CPicture picture;
    ASSERT_TRUE(picture.Create(80, 40, 24));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            picture.SetPixel(x, y, 0xE0, 0x10, 0x10);
    ASSERT_TRUE(picture.Save((dir + "/owner.png").c_str(), CPicture::formatPng));

    Box shown = ShowOwner(ProgramPath(dir + "/owner.png"), "owner-page-picture");
    EXPECT_TRUE(shown.redTopLeft) << "the picture is drawn in the box";
    EXPECT_TRUE(shown.greyBottomRight) << "with its proportions kept";
    EXPECT_GT(shown.nRed * 3, shown.nTotal);

    Box none = ShowOwner("", "owner-page-no-picture");
    EXPECT_EQ(0, none.nRed);
    EXPECT_GT(none.nGrey * 2, none.nTotal) << "an empty box is grey";
    EXPECT_GT(none.nDark, 20) << "with its cross";

    Box typed = ShowOwner("", "owner-page-typed-picture", ProgramPath(dir + "/owner.png"));
    EXPECT_TRUE(typed.redTopLeft) << "a file name typed and left shows its picture at once";
    EXPECT_TRUE(typed.greyBottomRight);
}

} // namespace
