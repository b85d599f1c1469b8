/*
 * Builds a static table per class that ties messages to member functions. DECLARE_MESSAGE_MAP goes
 * in the class; in its source file BEGIN_MESSAGE_MAP opens the table, the ON_ macros add entries
 * and END_MESSAGE_MAP closes it and links it to the base class's map. An entry holds the message,
 * a notification code, a first and last id, and an invoker. The invoker reads its arguments from
 * an AFX_MSGCALL and writes lResult or bHandled back when the handler's answer matters. Entries
 * bring their own trailing comma, so map lines take none.
 */
#pragma once
// The message-map macros. Each entry carries a small invoker that casts the target to the
// class whose map holds it and calls the handler with the arguments its message packs, so
// a handler of the wrong signature fails to compile instead of misbehaving.

#define afx_msg

// The static function lets a derived class's map link here without an object; the virtual one
// gives the map of the object's real class. The macro leaves the access at protected, so members
// declared after it need their own access specifier.
#define DECLARE_MESSAGE_MAP()                                                                     \
protected:                                                                                        \
    static const AFX_MSGMAP* GetThisMessageMap();                                                 \
    const AFX_MSGMAP* GetMessageMap() const override;

// Leaves the function body and the table open, so END_MESSAGE_MAP must follow in the same source
// file. ThisClass is what the invokers cast to; it is marked maybe_unused for a map without
// entries. As the table sits inside a member function, its lambdas may call the class's protected
// and private handlers.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                    \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }             \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                               \
    {                                                                                             \
        using ThisClass [[maybe_unused]] = theClass;                                              \
        using TheBaseClass = baseClass;                                                           \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The closing entry of zeros with a null invoker marks the end of the table, which carries no
// length. The base is stored as a function pointer, not as a map, so building this map does not
// need the base's map to be built first. Both statics are set up once and stay valid for the life
// of the program.
#define END_MESSAGE_MAP()                                                                         \
    {0, 0, 0, 0, nullptr}                                                                         \
    }                                                                                             \
    ;                                                                                             \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                           \
    }

// The cast is not checked at run time: an entry may only be invoked on an object of the class
// whose map holds it, or of one derived from it.
#define AFX_TARGET_ static_cast<ThisClass*>(pTarget)
// The lambda captures nothing, so it converts to a plain function pointer; the body reaches its
// data only through the names pTarget and c. Commas in the body must stand inside parentheses, or
// the preprocessor would split it into several macro arguments.
#define AFX_INVOKE_(body) [](CCmdTarget* pTarget, AFX_MSGCALL& c) { body; }

// Commands (menus, accelerators, tool bar buttons, and button clicks)
#define ON_COMMAND(id, memberFxn)                                                                 \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AFX_INVOKE_(AFX_TARGET_->memberFxn())},
// The handler gets the id and its return value becomes bHandled, so it can decline a command by
// returning FALSE. ON_COMMAND ignores what its handler returns and leaves bHandled as it was.
#define ON_COMMAND_EX(id, memberFxn)                                                              \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id),                                              \
     AFX_INVOKE_(c.bHandled = AFX_TARGET_->memberFxn(c.nID))},
// Both ends belong to the range, as a single command is stored with the same id twice. One handler
// serves them and tells them apart by its argument: 102 arrives as 102 for a range of 100 to 104.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                   \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast),                                          \
     AFX_INVOKE_(AFX_TARGET_->memberFxn(c.nID))},
// Shares message and id with the command's own entry and differs in the code, which keeps the two
// apart. The caller must put a CCmdUI in pExtra, as the cast does not check it.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                       \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id),                                    \
     AFX_INVOKE_(AFX_TARGET_->memberFxn(static_cast<CCmdUI*>(c.pExtra)))},
// Unlike ON_COMMAND_RANGE, the handler is not given the id as an argument; it has to read m_nID of
// the CCmdUI.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                         \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast),                                \
     AFX_INVOKE_(AFX_TARGET_->memberFxn(static_cast<CCmdUI*>(c.pExtra)))},

// Control notifications through WM_COMMAND
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                    \
    {WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), AFX_INVOKE_(AFX_TARGET_->memberFxn())},
// The handler receives the id of the control, since the code alone would not say which one in the
// range sent it.
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                      \
    {WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast),                                 \
     AFX_INVOKE_(AFX_TARGET_->memberFxn(c.nID))},
// The wrappers from here to ON_STN_DBLCLK only fill in the notification code. Their handlers take
// no arguments.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
// Codes of different control kinds share numbers in Windows, so the id has to tell the controls
// apart. A macro of the wrong family still compiles, because nothing here checks what kind of
// control the id names.
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// Notifications through WM_NOTIFY
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                     \
    {WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id),                                      \
     AFX_INVOKE_(AFX_TARGET_->memberFxn(reinterpret_cast<NMHDR*>(c.lParam), &c.lResult))},
// The handler takes the id first, then the header and the result pointer. The cast turns a code
// written as a negative int into its unsigned form, -2 into 0xFFFFFFFE, which braces would
// otherwise reject as narrowing.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                       \
    {WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast),                                  \
     AFX_INVOKE_(AFX_TARGET_->memberFxn(c.nID, reinterpret_cast<NMHDR*>(c.lParam), &c.lResult))},
// Takes the same arguments as a range handler, though for a single id, and returns whether it
// handled the notification. The message result still goes through the pointer, separate from that
// answer.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                  \
    {WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id),                                      \
     AFX_INVOKE_(c.bHandled = AFX_TARGET_->memberFxn(c.nID, reinterpret_cast<NMHDR*>(c.lParam),   \
                                                     &c.lResult))},

// Window messages
#define ON_MESSAGE(message, memberFxn)                                                            \
    {(UINT)(message), 0, 0, 0, AFX_INVOKE_(c.lResult = AFX_TARGET_->memberFxn(c.wParam, c.lParam))},
// The ON_WM_ macros take no handler name: the class must have a member with exactly the name used
// here, OnCreate in this case. Its return value becomes the message's result.
#define ON_WM_CREATE()                                                                            \
    {WM_CREATE, 0, 0, 0,                                                                          \
     AFX_INVOKE_(c.lResult = AFX_TARGET_->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c.lParam)))},
// A handler without a result leaves lResult as the caller set it.
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, AFX_INVOKE_(AFX_TARGET_->OnDestroy())},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, AFX_INVOKE_(AFX_TARGET_->OnClose())},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, AFX_INVOKE_(AFX_TARGET_->OnPaint())},
// wParam is read as a pointer to a CDC object, not as a device context handle, so whoever sends
// this message must pass a CDC*.
#define ON_WM_ERASEBKGND()                                                                        \
    {WM_ERASEBKGND, 0, 0, 0,                                                                      \
     AFX_INVOKE_(c.lResult = AFX_TARGET_->OnEraseBkgnd(reinterpret_cast<CDC*>(c.wParam)))},
#define ON_WM_TIMER()                                                                             \
    {WM_TIMER, 0, 0, 0, AFX_INVOKE_(AFX_TARGET_->OnTimer(static_cast<UINT_PTR>(c.wParam)))},
// Width and height are unsigned words: an lParam of 0x00C80140 gives 320 by 200.
#define ON_WM_SIZE()                                                                              \
    {WM_SIZE, 0, 0, 0,                                                                            \
     AFX_INVOKE_(AFX_TARGET_->OnSize((UINT)c.wParam, LOWORD(c.lParam), HIWORD(c.lParam)))},
// Positions can be negative, so the signed macros are needed: a low word of 0xFFF6 is -10, where
// LOWORD would give 65526.
#define ON_WM_MOVE()                                                                              \
    {WM_MOVE, 0, 0, 0,                                                                            \
     AFX_INVOKE_(AFX_TARGET_->OnMove(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)))},
#define ON_WM_SHOWWINDOW()                                                                        \
    {WM_SHOWWINDOW, 0, 0, 0,                                                                      \
     AFX_INVOKE_(AFX_TARGET_->OnShowWindow((BOOL)c.wParam, (UINT)c.lParam))},
// wParam holds the handle of the window losing the focus.
#define ON_WM_SETFOCUS()                                                                          \
    {WM_SETFOCUS, 0, 0, 0,                                                                        \
     AFX_INVOKE_(AFX_TARGET_->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))))},
// Here wParam is the other side of the change, the window gaining the focus.
#define ON_WM_KILLFOCUS()                                                                         \
    {WM_KILLFOCUS, 0, 0, 0,                                                                       \
     AFX_INVOKE_(AFX_TARGET_->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))))},
#define ON_WM_CONTEXTMENU()                                                                       \
    {WM_CONTEXTMENU, 0, 0, 0,                                                                     \
     AFX_INVOKE_(AFX_TARGET_->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)),  \
                                            CPoint(c.lParam)))},
// Shared by the mouse messages whose wParam holds only key flags. The wheel packs its wParam
// differently and has its own macro.
#define AFX_MOUSE_(message, memberFxn)                                                            \
    {message, 0, 0, 0, AFX_INVOKE_(AFX_TARGET_->memberFxn((UINT)c.wParam, CPoint(c.lParam)))},
#define ON_WM_MOUSEMOVE() AFX_MOUSE_(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_(WM_RBUTTONDBLCLK, OnRButtonDblClk)
// The upper word is the signed turn of the wheel; without the cast to short a backward step of
// -120 (0xFF88) would arrive as 65416.
#define ON_WM_MOUSEWHEEL()                                                                        \
    {WM_MOUSEWHEEL, 0, 0, 0,                                                                      \
     AFX_INVOKE_(c.lResult = AFX_TARGET_->OnMouseWheel(LOWORD(c.wParam), (short)HIWORD(c.wParam), \
                                                       CPoint(c.lParam)))},
// Splits lParam into repeat count and flags: 0x00390001 gives 1 and 0x39.
#define AFX_KEY_(message, memberFxn)                                                              \
    {message, 0, 0, 0,                                                                            \
     AFX_INVOKE_(AFX_TARGET_->memberFxn((UINT)c.wParam, LOWORD(c.lParam), HIWORD(c.lParam)))},
#define ON_WM_KEYDOWN() AFX_KEY_(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_KEY_(WM_SYSKEYDOWN, OnSysKeyDown)
// The position travels in 16 bits and is read as signed, so values above 32767 do not survive; a
// handler needing more must get the position another way. The cast to CScrollBar is unchecked and
// holds only if the window in lParam is a scroll bar.
#define AFX_SCROLL_(message, memberFxn)                                                           \
    {message, 0, 0, 0,                                                                            \
     AFX_INVOKE_(AFX_TARGET_->memberFxn(LOWORD(c.wParam), (short)HIWORD(c.wParam),                \
                                        reinterpret_cast<CScrollBar*>(                            \
                                            CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)))))},
#define ON_WM_HSCROLL() AFX_SCROLL_(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() AFX_SCROLL_(WM_VSCROLL, OnVScroll)

// FromHandle yields the attached CMenu or the menu's temporary one, so the handler must not keep
// the pointer beyond the menu's life. The sends in Menu.cpp pass an lParam of 0, so their handlers
// see index 0 and FALSE.
#define ON_WM_INITMENUPOPUP()                                                                     \
    {WM_INITMENUPOPUP, 0, 0, 0,                                                                   \
     AFX_INVOKE_(AFX_TARGET_->OnInitMenuPopup(                                                    \
         CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)), LOWORD(c.lParam),                  \
         (BOOL)HIWORD(c.lParam)))},

// Notifications a control handles itself: the parent hands them back to the control that
// sent them before its own map sees them (a handled one never reaches the parent's map).
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                 \
    {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(wNotifyCode), 0, 0,                                      \
     AFX_INVOKE_(AFX_TARGET_->memberFxn(reinterpret_cast<NMHDR*>(c.lParam), &c.lResult))},
// Returning FALSE marks the notification as not handled, so the parent's map can still get it;
// ON_NOTIFY_REFLECT gives its handler no such choice.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                              \
    {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(wNotifyCode), 0, 0,                                      \
     AFX_INVOKE_(c.bHandled =                                                                     \
                     AFX_TARGET_->memberFxn(reinterpret_cast<NMHDR*>(c.lParam), &c.lResult))},
// The added base keeps a control's own notifications apart from WM_COMMAND messages its children
// send it. The id fields are 0 because the sender is the control itself.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                \
    {WM_REFLECT_BASE + WM_COMMAND, (UINT)(wNotifyCode), 0, 0, AFX_INVOKE_(AFX_TARGET_->memberFxn())},
// The handler takes no arguments and its return value decides, as with ON_NOTIFY_REFLECT_EX,
// whether the parent still gets a turn.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                             \
    {WM_REFLECT_BASE + WM_COMMAND, (UINT)(wNotifyCode), 0, 0,                                     \
     AFX_INVOKE_(c.bHandled = AFX_TARGET_->memberFxn())},
