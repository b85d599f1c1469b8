#pragma once
// The base of every object that takes commands: its message map and the command path.
#include "platform/core/Object.h"
#include "platform/ui/Messages.h"

class CCmdTarget;
class CCmdUI;

// One message on its way to a handler. The invoker of a map entry unpacks what its
// handler takes and leaves the result in lResult.
struct AFX_MSGCALL {
    UINT nMessage;
    WPARAM wParam;
    LPARAM lParam;
    UINT nID;
    UINT nCode;
    void* pExtra;
    LRESULT lResult;
    BOOL bHandled; // ON_COMMAND_EX and ON_NOTIFY_EX handlers may pass a command on
};

typedef void (*AFX_PMSGINVOKE)(CCmdTarget* pTarget, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // WM_COMMAND, WM_NOTIFY or the window message
    UINT nCode;    // command or notification code (WM_COMMAND and WM_NOTIFY only)
    UINT nID;      // first control or command id
    UINT nLastID;  // last id of a range
    AFX_PMSGINVOKE pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// What OnCmdMsg reports instead of calling, when asked only whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
};

// The extra of a WM_NOTIFY on the command path.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// nCode of OnCmdMsg for a WM_NOTIFY: the message in the high word, as the framework does.
#define AFX_NOTIFY_CODE ((int)((UINT)WM_NOTIFY << 16))

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Routes a command (nCode CN_COMMAND, CN_UPDATE_COMMAND_UI, a control's notification
    // code, or AFX_NOTIFY_CODE with an AFX_NOTIFY extra) to this object's own map.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // The entry of this object's map (most derived first) that takes the call, or NULL.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
    // The map itself, for the checks that walk every entry (ids against the resources).
    const AFX_MSGMAP* GetCommandMap() const { return GetMessageMap(); }

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

#include "platform/ui/MessageMap.h"
