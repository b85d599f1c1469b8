/*
 * Puts a recording backend under a device context and reads its lists back, whole or filtered by
 * name. The context owns the backend, while m_pRecorder is a plain pointer to it for the queries.
 */
#include "platform/gdi/RecordingDC.h"

CRecordingDC::CRecordingDC(const CDeviceCaps& caps)
{
    auto recorder = std::make_unique<CRecordingBackend>(caps);
    // Taken before the move, which leaves recorder empty.
    m_pRecorder = recorder.get();
    AttachBackend(std::move(recorder));
    m_bPrinting = caps.nTechnology == DT_RASPRINTER;
}

const std::vector<CGdiCall>& CRecordingDC::GetCalls() const { return m_pRecorder->Calls(); }

// Copies the matches, so the result outlasts ClearCalls.
std::vector<CGdiCall> CRecordingDC::GetCalls(LPCSTR lpszName) const
{
    std::vector<CGdiCall> found;
    for (const CGdiCall& call : m_pRecorder->Calls()) {
        if (call.m_strName == lpszName)
            found.push_back(call);
    }
    return found;
}

const std::vector<CGdiCall>& CRecordingDC::GetOutput() const { return m_pRecorder->Output(); }

std::vector<CGdiCall> CRecordingDC::GetOutput(LPCSTR lpszName) const
{
    std::vector<CGdiCall> found;
    for (const CGdiCall& out : m_pRecorder->Output()) {
        if (out.m_strName == lpszName)
            found.push_back(out);
    }
    return found;
}

void CRecordingDC::ClearCalls() { m_pRecorder->Clear(); }
