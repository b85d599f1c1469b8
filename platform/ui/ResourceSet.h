#pragma once
// The program's resources, read from resource scripts (UTF-8 .rc files with a resource.h of
// ids): dialog templates, menus, accelerator tables, the string table, tool bars and the
// file names of icons and bitmaps. Texts are CP932 once read.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/String.h"
#include "platform/gdi/Rect.h"

struct CResControl {
    CString strKeyword;   // the statement that made it ("EDITTEXT", "CONTROL" ...)
    CString strClass;     // window class ("Edit", "Button", "SysListView32" ...)
    CString strText;
    UINT nID = 0;
    CRect rect;           // dialog units
    DWORD dwStyle = 0;
    DWORD dwExStyle = 0;
};

struct CResDialog {
    UINT nID = 0;
    CString strName;      // the symbol the script used for the id
    CRect rect;           // dialog units
    DWORD dwStyle = 0;
    DWORD dwExStyle = 0;
    CString strCaption;
    CString strFont;
    int nFontSize = 0;
    UINT nMenu = 0;
    std::vector<CResControl> controls;
};

#define MF_STRING 0x0000u
#define MF_GRAYED 0x0001u
#define MF_DISABLED 0x0002u
#define MF_CHECKED 0x0008u
#define MF_POPUP 0x0010u
#define MF_MENUBARBREAK 0x0020u
#define MF_MENUBREAK 0x0040u
#define MF_HELP 0x4000u
#define MF_SEPARATOR 0x0800u

struct CResMenuItem {
    CString strText;
    UINT nID = 0;
    UINT nFlags = 0;
    std::vector<CResMenuItem> items; // a popup's items
};

struct CResMenu {
    UINT nID = 0;
    std::vector<CResMenuItem> items;
};

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

struct CResToolBar {
    UINT nID = 0;
    int cx = 16;
    int cy = 15;
    std::vector<UINT> buttons; // ID_SEPARATOR (0) for a gap
};

class CResourceSet {
public:
    // Reads a script; #include names are found beside it. On failure pError says where and
    // why, and what was read before the fault stays.
    BOOL ParseFile(const std::string& osPath, CString* pError = nullptr);
    // Reads a script from memory; includes are asked of the resolver (name -> UTF-8 text).
    typedef std::function<bool(const std::string& name, std::string& text)> IncludeResolver;
    BOOL Parse(const std::string& utf8Text, LPCSTR lpszFileName, const IncludeResolver& resolver,
               CString* pError = nullptr);
    void Clear();

    const CResDialog* FindDialog(UINT nID) const;
    const CResMenu* FindMenu(UINT nID) const;
    const std::vector<ACCEL>* FindAccelerators(UINT nID) const;
    const CResToolBar* FindToolBar(UINT nID) const;
    BOOL LoadString(UINT nID, CString& rString) const;
    // File name of an icon, bitmap or cursor resource (as the script gives it).
    BOOL FindImageFile(UINT nID, CString& rFileName) const;
    BOOL LookupSymbol(LPCSTR lpszName, long& value) const;
    // The bytes of an icon, bitmap or cursor resource: a file embedded with the scripts, or
    // read from beside the script that was parsed.
    BOOL LoadImageData(UINT nID, std::string& bytes) const;
    // A file embedded with the scripts, by its name relative to their folder.
    void AddFile(const std::string& name, const std::string& bytes) { m_files[name] = bytes; }

    const std::map<UINT, CResDialog>& GetDialogs() const { return m_dialogs; }
    const std::map<UINT, CResMenu>& GetMenus() const { return m_menus; }
    const std::map<UINT, CString>& GetStrings() const { return m_strings; }
    const std::map<std::string, long>& GetSymbols() const { return m_symbols; }

private:
    friend class CResourceParser;
    std::map<UINT, CResDialog> m_dialogs;
    std::map<UINT, CResMenu> m_menus;
    std::map<UINT, std::vector<ACCEL>> m_accels;
    std::map<UINT, CResToolBar> m_toolbars;
    std::map<UINT, CString> m_strings;
    std::map<UINT, CString> m_images;
    std::map<std::string, long> m_symbols;
    std::map<std::string, std::string> m_files; // embedded files by relative name
    std::string m_strBaseDir;                    // folder of the script parsed from disk
};

// The program's resource set. The build embeds the program's scripts, which register here
// before main; tests load their own.
CResourceSet& AfxGetResources();
BOOL AfxLoadString(UINT nID, CString& rString);
// Registers an embedded script set (done by the code the build generates).
struct AFX_RESOURCEINIT {
    AFX_RESOURCEINIT(const char* mainName, const char* const* names, const unsigned char* const* data,
                     const unsigned* sizes, unsigned count);
};
