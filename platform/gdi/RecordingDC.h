#pragma once
// A device context that records its calls: tests draw on it and read back what was drawn,
// where, and with which colours and font. By default it is a 96 dpi screen; give it the
// caps of a sheet (PaperCaps) to stand for a printer.
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/RecordingBackend.h"

class CRecordingDC : public CDC {
public:
    explicit CRecordingDC(const CDeviceCaps& caps = CDeviceCaps());

    const std::vector<CGdiCall>& GetCalls() const;
    // The calls of one name ("DrawText", "LineTo" ...) in order.
    std::vector<CGdiCall> GetCalls(LPCSTR lpszName) const;
    // What the calls came down to on the device: "Fill" (rectangle, m_crFill), "Line" (two
    // points, m_crPen), "String" (text box, then the clip box when DrawText clips; m_strText,
    // m_crText), "Bitmap" (destination, then source rectangle).
    const std::vector<CGdiCall>& GetOutput() const;
    std::vector<CGdiCall> GetOutput(LPCSTR lpszName) const;
    void ClearCalls();

private:
    CRecordingBackend* m_pRecorder;
};
