/*
 * Holds at most one picture, which it owns, and paints that or a diagonal cross. LoadPicture swaps
 * the picture and asks for a repaint, which arrives through OnPaint at Paint.
 */
#include "toolkit/ImageBox.h"

#include <algorithm>
#include <memory>

#include "platform/core/Exception.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/image/Metafile.h"
#include "platform/io/File.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PaintDC.h"

BEGIN_MESSAGE_MAP(CImageBox, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CImageBox::~CImageBox() { delete m_pPicture; }

void CImageBox::OnPaint()
{
    CPaintDC dc(this);
    Paint(&dc);
}

BOOL CImageBox::LoadPicture(LPCSTR lpszPath)
{
    delete m_pPicture;
    m_pPicture = nullptr;
    m_strError.Empty();
    if (!lpszPath || !*lpszPath)
        return FALSE;
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareExclusive))
        return FALSE;
    // Opened only to see whether it can be read, and closed at once because the exclusive share
    // would keep the reader from opening it.
    file.Close();
    // The reader every picture goes through: a floor plan drawn as a metafile shows too.
    auto picture = std::make_unique<CPicture>();
    if (ReadPictureFile(lpszPath, *picture, m_strError))
        m_pPicture = picture.release();
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

void CImageBox::Paint(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, 0x808080);
    if (m_pPicture && m_pPicture->IsValid() && client.Width() > 0 && client.Height() > 0) {
        double w = m_pPicture->GetWidth(), h = m_pPicture->GetHeight();
        // The larger ratio fits both ways: 800 x 600 in a 200 x 200 box gives max(3, 4) = 4 and
        // draws 200 x 150. A ratio below 1 enlarges.
        double scale = std::max(h / client.Height(), w / client.Width());
        CBitmap bitmap;
        CDC memDC;
        if (m_pPicture->ToBitmap(&bitmap) && memDC.CreateCompatibleDC(pDC)) {
            CBitmap* pOld = memDC.SelectObject(&bitmap);
            pDC->StretchBlt(client.left, client.top, static_cast<int>(w / scale),
                            static_cast<int>(h / scale), &memDC, 0, 0, static_cast<int>(w),
                            static_cast<int>(h), SRCCOPY);
            // GDI wants the first bitmap back in the context before it is destroyed.
            memDC.SelectObject(pOld);
        }
    } else {
        pDC->MoveTo(client.left, client.top);
        pDC->LineTo(client.right, client.bottom);
        pDC->MoveTo(client.right, client.top);
        pDC->LineTo(client.left, client.bottom);
    }
}
