#pragma once
// The main view of the document template. The tree of buildings and rooms, its start-up
// refresh and its commands join here with the main window.
#include "platform/ui/View.h"

class CTavelinDoc;

class CTavelinView : public CView {
    DECLARE_DYNCREATE(CTavelinView)
public:
    CTavelinView();

    CTavelinDoc* GetDocument() const;
};
