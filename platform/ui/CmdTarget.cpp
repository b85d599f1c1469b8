/*
 * Finds and calls the handler of a command or notification, and records what update handlers say
 * about a command. OnCmdMsg turns its arguments into a message, code and id, looks them up with
 * FindMessageEntry and calls the entry found. CCmdUI::DoUpdate sends itself through OnCmdMsg as
 * the extra, and the handler answers by calling Enable, SetCheck or SetText on it.
 */
#include "platform/ui/CmdTarget.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/CmdUI.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The entry with a null pfn ends the search of a map, and the null base function ends the
    // chain of maps.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    // Commands and notifications, reflected ones too, must also match the code and the id range;
    // any other message matches by number alone.
    const bool keyed = nMessage == WM_COMMAND || nMessage == WM_NOTIFY ||
                       nMessage == WM_REFLECT_BASE + WM_COMMAND ||
                       nMessage == WM_REFLECT_BASE + WM_NOTIFY;
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->nMessage != nMessage)
                continue;
            // The first match wins, so a derived class hides its base's entry. A range of 100 to
            // 105 takes id 103.
            if (!keyed || (e->nCode == nCode && nID >= e->nID && nID <= e->nLastID))
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMessage = WM_COMMAND;
    UINT code = static_cast<UINT>(nCode);
    AFX_NOTIFY* pNotify = nullptr;
    if (nCode == AFX_NOTIFY_CODE) {
        pNotify = static_cast<AFX_NOTIFY*>(pExtra);
        // The code is read from the header, so a notification without one cannot be routed.
        if (!pNotify || !pNotify->pNMHDR)
            return FALSE;
        nMessage = WM_NOTIFY;
        code = pNotify->pNMHDR->code;
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(nMessage, code, nID);
    if (!entry)
        return FALSE;
    // A caller that passes pHandlerInfo only asks who would handle the command; nothing is called.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    AFX_MSGCALL call{nMessage, 0, 0, nID, code, pExtra, 0, TRUE};
    if (pNotify)
        call.lParam = reinterpret_cast<LPARAM>(pNotify->pNMHDR);
    if (code == CN_UPDATE_COMMAND_UI) {
        CCmdUI* pCmdUI = static_cast<CCmdUI*>(pExtra);
        // Cleared before the call, so only this handler's ContinueRouting makes the result FALSE
        // and lets the caller look further.
        pCmdUI->m_bContinueRouting = FALSE;
        entry->pfn(this, call);
        return !pCmdUI->m_bContinueRouting;
    }
    entry->pfn(this, call);
    if (pNotify && pNotify->pResult)
        *pNotify->pResult = call.lResult;
    return call.bHandled;
}

void CCmdTarget::BeginWaitCursor() { AfxGetMessageBoxHandler()->SetWaitCursor(TRUE); }
void CCmdTarget::EndWaitCursor() { AfxGetMessageBoxHandler()->SetWaitCursor(FALSE); }
void CCmdTarget::RestoreWaitCursor() {}

void CCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn ? TRUE : FALSE;
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    m_nCheck = nCheck;
    m_bCheckChanged = TRUE;
}

// Goes through the virtual SetCheck, so an override of that also sees radio marks.
void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(LPCSTR lpszText)
{
    m_strText = lpszText;
    m_bTextChanged = TRUE;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (m_nID == 0 || !pTarget)
        return TRUE;
    // Cleared so that a handler's own Enable can be told apart below and is not overruled.
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    if (!bResult && bDisableIfNoHndler && !m_bEnableChanged) {
        // Enabled exactly while someone handles the command: a handler that comes with a
        // newly active view brings back what its absence greyed.
        AFX_CMDHANDLERINFO info{nullptr};
        // Passing info makes this a question only: the command itself does not run.
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return bResult;
}
