#include "toolkit/ImageBox.h"

#include <cstring>
#include <string>

#include "platform/core/Exception.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/io/File.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PaintDC.h"

BEGIN_MESSAGE_MAP(CImageBox, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
// The picture formats are told apart by their first bytes, as the file name says nothing
// reliable about them.
int SniffFormat(const std::string& data)
{
    auto starts = [&](const char* magic, size_t n) {
        return data.size() >= n && std::memcmp(data.data(), magic, n) == 0;
    };
    if (starts("BM", 2))
        return CPicture::formatBmp;
    if (starts("GIF8", 4))
        return CPicture::formatGif;
    if (starts("\xFF\xD8\xFF", 3))
        return CPicture::formatJpeg;
    if (starts("\x89PNG", 4))
        return CPicture::formatPng;
    return CPicture::formatUnknown;
}
} // namespace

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
    if (!lpszPath || !*lpszPath)
        return FALSE;
    std::string data;
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareExclusive))
        return FALSE;
    try {
        ULONGLONG size = file.GetLength();
        data.resize(static_cast<size_t>(size));
        if (size && file.Read(&data[0], static_cast<UINT>(size)) != size)
            data.clear();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    file.Close();
    auto picture = std::make_unique<CPicture>();
    int format = SniffFormat(data);
    if (format != CPicture::formatUnknown && picture->LoadMemory(data.data(), data.size(), format))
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
        double scale = std::max(h / client.Height(), w / client.Width());
        CBitmap bitmap;
        CDC memDC;
        if (m_pPicture->ToBitmap(&bitmap) && memDC.CreateCompatibleDC(pDC)) {
            CBitmap* pOld = memDC.SelectObject(&bitmap);
            pDC->StretchBlt(client.left, client.top, static_cast<int>(w / scale),
                            static_cast<int>(h / scale), &memDC, 0, 0, static_cast<int>(w),
                            static_cast<int>(h), SRCCOPY);
            memDC.SelectObject(pOld);
        }
    } else {
        pDC->MoveTo(client.left, client.top);
        pDC->LineTo(client.right, client.bottom);
        pDC->MoveTo(client.right, client.top);
        pDC->LineTo(client.left, client.bottom);
    }
}
