#include "app/TavelinViewLegend.h"

#include <algorithm>

#include "app/TavelinView.h"
#include "model/Building.h"
#include "model/Cust.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PaintDC.h"

namespace {

// Asked of the strip by its own paint once it finds it needs another number of lines.
const UINT kRelayout = WM_APP + 0x51;
const COLORREF kSwatchFrame = 0x404040;

COLORREF RoomColor(DWORD dwFlags) {
    CCust cust;
    cust.m_dwFlags = dwFlags;
    return cust.GetStateColor();
}

COLORREF BuildingColor(BOOL bBrokerageOnly) {
    CBuilding building;
    building.m_res.m_bBrokerageOnly = bBrokerageOnly;
    return CTavelinView::GetBuildingColor(building);
}

DWORD Stage(DWORD nStage) { return nStage << 24; }

} // namespace

IMPLEMENT_DYNAMIC(CTavelinViewLegend, CControlBar)

BEGIN_MESSAGE_MAP(CTavelinViewLegend, CControlBar)
ON_WM_PAINT()
ON_MESSAGE(kRelayout, OnRelayout)
END_MESSAGE_MAP()

BOOL CTavelinViewLegend::Create(CWnd* pFrame, UINT nID) {
    if (!m_font.GetSafeHandle())
        m_font.CreatePointFont(90, "ＭＳ Ｐゴシック");
    return CreateBar("TavelinLegend", WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0, pFrame, nID);
}

std::vector<CTavelinViewLegend::Entry> CTavelinViewLegend::Entries() {
    // A tenancy behind with its rent shares the colour of 契約手続中.
    const DWORD kRenewalNotice = 0x00040000, kDeleted = 0x80000000;
    return {
        {BuildingColor(FALSE), "建物"},
        {BuildingColor(TRUE), "仲介のみの建物"},
        {RoomColor(Stage(0)), "物件登録中"},
        {RoomColor(Stage(1)), "空室"},
        {RoomColor(Stage(2)), "契約手続中・滞納あり"},
        {RoomColor(Stage(3)), "入居中"},
        {RoomColor(Stage(4)), "更新手続中"},
        {RoomColor(Stage(5)), "退去手続中"},
        {RoomColor(Stage(3) | kRenewalNotice), "定期借家の更新通知"},
        {RoomColor(Stage(3) | kDeleted), "削除済み"},
    };
}

int CTavelinViewLegend::LineHeight(CDC* pDC) {
    return std::max<int>(kSwatchHeight, pDC->GetTextExtent("国").cy) + kGap;
}

std::vector<CTavelinViewLegend::Placed>
CTavelinViewLegend::LayOut(CDC* pDC, const std::vector<Entry>& entries, int nWidth,
                           int& nLines) {
    const int nLine = LineHeight(pDC);
    std::vector<Placed> placed;
    int x = kMargin, y = kGap;
    nLines = 1;
    for (const Entry& entry : entries) {
        const CSize text = pDC->GetTextExtent(entry.strText);
        const int nEntry = kSwatchWidth + kGap + text.cx;
        // An entry never splits from its swatch: it goes whole to the next line.
        if (x > kMargin && x + nEntry > nWidth - kMargin) {
            x = kMargin;
            y += nLine;
            ++nLines;
        }
        Placed p;
        const int nSwatchTop = y + (nLine - kGap - kSwatchHeight) / 2;
        p.rcSwatch = CRect(x, nSwatchTop, x + kSwatchWidth, nSwatchTop + kSwatchHeight);
        const int nTextTop = y + (nLine - kGap - text.cy) / 2;
        p.rcText = CRect(x + kSwatchWidth + kGap, nTextTop, x + nEntry, nTextTop + text.cy);
        placed.push_back(p);
        x += nEntry + kSpacing;
    }
    return placed;
}

CSize CTavelinViewLegend::CalcFixedLayout(BOOL, BOOL) {
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(&m_font);
    const int nHeight = LineHeight(&dc) * m_nLines + kGap;
    dc.SelectObject(pOld);
    return CSize(32767, nHeight);
}

void CTavelinViewLegend::Paint(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    CFont* pOld = pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    const std::vector<Entry> entries = Entries();
    int nLines = 1;
    const std::vector<Placed> placed = LayOut(pDC, entries, client.Width(), nLines);
    for (size_t i = 0; i < entries.size(); ++i) {
        CRect rc = placed[i].rcSwatch;
        pDC->FillSolidRect(&rc, kSwatchFrame);
        rc.DeflateRect(1, 1);
        pDC->FillSolidRect(&rc, entries[i].crBack);
        pDC->TextOut(placed[i].rcText.left, placed[i].rcText.top, entries[i].strText);
    }
    pDC->SelectObject(pOld);
    // The screen measures the captions only as it paints: a frame too narrow (or wide) for
    // the lines the strip has is laid out again, after this paint. A strip the frame has not
    // given its width yet would ask for a line per caption: the list, squeezed to a sliver
    // for a moment, left the screen repainting the strip on every pass of the event loop,
    // which made two quick clicks on a row too slow to be a double click.
    if (client.Width() > 0 && nLines != m_nLines) {
        m_nLines = nLines;
        PostMessage(kRelayout);
    }
}

void CTavelinViewLegend::OnPaint() {
    CPaintDC dc(this);
    Paint(&dc);
}

LRESULT CTavelinViewLegend::OnRelayout(WPARAM, LPARAM) {
    if (CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, GetParent()))
        pFrame->RecalcLayout();
    return 0;
}
