#pragma once
// Base of the drawing objects. An object is "created" once one of its Create calls has
// succeeded; m_hObject is then non-null, which is how callers test it. A device context
// copies what it needs when the object is selected, so deleting or destroying an object
// that is still selected never leaves the context drawing with freed memory.
#include "platform/core/Object.h"
#include "platform/gdi/GdiTypes.h"

typedef void* HGDIOBJ;

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    enum Kind { kindNone, kindPen, kindBrush, kindFont, kindBitmap, kindRgn };

    CGdiObject() = default;
    ~CGdiObject() override = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    BOOL DeleteObject();
    Kind GetKind() const { return m_kind; }

    HGDIOBJ m_hObject = nullptr;

protected:
    void MarkCreated(Kind kind)
    {
        m_kind = kind;
        m_hObject = this;
    }

private:
    Kind m_kind = kindNone;
};
