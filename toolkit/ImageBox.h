#pragma once
// A static that shows a picture file (exterior, map, floor plan, room photos) scaled to fit
// with its proportions kept, at the top-left corner on grey, or a cross when it has none.
#include <memory>

#include "platform/image/Picture.h"
#include "platform/ui/Static.h"

class CDC;

class CImageBox : public CStatic {
public:
    CImageBox() = default;
    ~CImageBox() override;

    // FALSE when the file cannot be read; TRUE also when it holds no picture this system
    // can load (the box then shows its cross, and GetLoadError says why). A metafile is
    // drawn through LibreOffice, as the listing upload draws it.
    BOOL LoadPicture(LPCSTR lpszPath);
    const CString& GetLoadError() const { return m_strError; }
    BOOL HasPicture() const { return m_pPicture != nullptr; }
    // Draws the box into a device context of its client area (what its paint does).
    void Paint(CDC* pDC);

    CPicture* m_pPicture = nullptr;

protected:
    CString m_strError;

    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()
};
