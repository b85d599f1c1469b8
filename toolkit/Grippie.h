#pragma once
// The size grip in the bottom-right corner of a resizable dialog. Owners create it in
// OnInitDialog and put it back into the corner after every size change.
#include "platform/ui/Wnd.h"

#ifndef SBS_SIZEGRIP
#define SBS_SIZEGRIP 0x0010u
#endif

class CGrippie : public CWnd {
    DECLARE_DYNAMIC(CGrippie)
public:
    CGrippie() = default;

    BOOL Create(CWnd* pOwner);
    void Reposition();

    CWnd* m_pOwner = nullptr;

    static const int kSize = 11;
};
