/*
 * Keeps the table of registered dialog classes and checks them against a program's resources.
 * Static AFX_DIALOGINIT objects fill the table during start-up, and AfxCheckDialogResources hands
 * the entries of one program to AfxCheckDialogClass. That function constructs the dialog, finds
 * its template, runs the data exchange to collect control ids and then walks the message maps.
 * What the template lacks comes back as text; nothing is thrown for it.
 */
#include "platform/ui/DialogRegistry.h"

#include <algorithm>
#include <memory>
#include <set>

#include "platform/core/Exception.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ResourceSet.h"

namespace {

// The table is a local static, made on first use. Registrations run from static objects in other
// source files, whose order of construction is not fixed, so a plain global might not exist yet.
std::vector<AFX_DIALOGCLASS>& Registry()
{
    static std::vector<AFX_DIALOGCLASS> classes;
    return classes;
}

void CollectMenuIds(const std::vector<CResMenuItem>& items, std::set<UINT>& out)
{
    for (const CResMenuItem& item : items) {
        // An item with id 0 adds nothing itself, but the items below it are still visited.
        if (item.nID)
            out.insert(item.nID);
        CollectMenuIds(item.items, out);
    }
}

// The commands the program's menus, accelerators and tool bars carry.
std::set<UINT> ProgramCommands(const CResourceSet& resources)
{
    std::set<UINT> ids;
    for (const auto& menu : resources.GetMenus())
        CollectMenuIds(menu.second.items, ids);
    // Accelerators and tool bars are looked up under the menus' ids, so only those that share an
    // id with a menu are counted.
    for (const auto& menu : resources.GetMenus())
        if (const auto* accels = resources.FindAccelerators(menu.first))
            for (const ACCEL& a : *accels)
                ids.insert(a.cmd);
    for (const auto& menu : resources.GetMenus())
        if (const CResToolBar* bar = resources.FindToolBar(menu.first))
            ids.insert(bar->buttons.begin(), bar->buttons.end());
    return ids;
}

// Several symbols can share one number. The first name found is kept until one starting with IDC_
// replaces it, so with IDD_A and IDC_B both 1775 the text is "IDC_B(1775)". A number with no
// symbol is shown alone.
CString IdName(const CResourceSet& resources, UINT nID)
{
    std::string name;
    for (const auto& sym : resources.GetSymbols()) {
        if (static_cast<UINT>(sym.second) != nID)
            continue;
        if (name.empty() || sym.first.compare(0, 4, "IDC_") == 0)
            name = sym.first;
    }
    CString text;
    if (name.empty())
        text.Format("%u", nID);
    else
        text.Format("%s(%u)", name.c_str(), nID);
    return text;
}

} // namespace

const std::vector<AFX_DIALOGCLASS>& AfxGetDialogClasses() { return Registry(); }

AFX_DIALOGINIT::AFX_DIALOGINIT(LPCSTR lpszProgram, LPCSTR lpszClass, CDialog* (*pfnCreate)(),
                               std::initializer_list<UINT> commands)
{
    // The two strings are kept as pointers, so they must live as long as the program, as the
    // macro's literals do.
    Registry().push_back({lpszProgram, lpszClass, pfnCreate, std::vector<UINT>(commands)});
}

std::vector<CString> AfxCheckDialogClass(const CResourceSet& resources,
                                         const AFX_DIALOGCLASS& dialogClass)
{
    std::vector<CString> faults;
    auto fault = [&](const CString& text) {
        faults.push_back(CString(dialogClass.lpszClass) + ": " + text);
    };
    std::unique_ptr<CDialog> dialog(dialogClass.pfnCreate());
    UINT nIDD = dialog->GetTemplateID();
    const CResDialog* tmpl = resources.FindDialog(nIDD);
    // Without a template there is nothing to compare with, so this is the only fault given for the
    // class.
    if (!tmpl) {
        CString text;
        text.Format("ダイアログ %u が %s のリソースにありません", nIDD, dialogClass.lpszProgram);
        fault(text);
        return faults;
    }
    std::set<UINT> controls;
    for (const CResControl& c : tmpl->controls)
        controls.insert(c.nID);
    auto missing = [&](UINT nID, LPCSTR lpszWhere) {
        CString text;
        text.Format("%s の %s がダイアログ %s(%u) にありません", lpszWhere,
                    static_cast<LPCSTR>(IdName(resources, nID)), static_cast<LPCSTR>(tmpl->strName),
                    nIDD);
        fault(text);
    };

    // The data exchange, run over a window made from the template.
    std::vector<UINT> exchanged;
    {
        // The host is a plain CDialog, so the checked class's own OnInitDialog does not run. If
        // the host cannot be made, no exchange ids are collected.
        CDialog host;
        if (host.CreateIndirect(*tmpl, nullptr)) {
            CDataExchange dx(&host, FALSE);
            dx.m_pProbeIds = &exchanged;
            // An exchange that throws just stops early; the ids gathered up to then are still
            // checked.
            try {
                static_cast<CWnd*>(dialog.get())->DoDataExchange(&dx);
            } catch (CDataExchangeFailure&) {
            } catch (CException* e) {
                e->Delete();
            }
            host.DestroyWindow();
        }
    }
    // A control used by two exchange calls, say DDX_Text and DDX_Control, would otherwise be
    // reported twice.
    std::sort(exchanged.begin(), exchanged.end());
    exchanged.erase(std::unique(exchanged.begin(), exchanged.end()), exchanged.end());
    for (UINT nID : exchanged)
        if (!controls.count(nID))
            missing(nID, "データ交換");

    // The message map: notifications name controls; a command is a control or one of the
    // program's (or the class's own) commands.
    static const std::set<UINT> standard = {IDOK, IDCANCEL, 9 /* IDHELP */, ID_APPLY_NOW, ID_HELP};
    std::set<UINT> commands = ProgramCommands(resources);
    commands.insert(dialogClass.commands.begin(), dialogClass.commands.end());
    std::set<UINT> reported;
    // The walk goes from the class's own map up through its bases, so inherited handlers are
    // checked as well.
    for (const AFX_MSGMAP* map = dialog->GetCommandMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            bool notify = e->nMessage == WM_NOTIFY;
            // Command-update entries are left out: only handlers that run a command or take a
            // notification are checked.
            bool command = e->nMessage == WM_COMMAND && e->nCode != CN_UPDATE_COMMAND_UI;
            if (!notify && !command)
                continue;
            // A range is checked at its ends.
            for (UINT nID : {e->nID, e->nLastID}) {
                // An id missing from the template is reported once per class, even if several
                // entries name it or a range begins and ends with it.
                if (nID == 0 || controls.count(nID) || standard.count(nID) || reported.count(nID))
                    continue;
                // Only plain commands may come from a menu. An EN_CHANGE entry for a menu
                // command's id is still a fault, because that notification needs a control.
                if (command && e->nCode == CN_COMMAND && commands.count(nID))
                    continue;
                reported.insert(nID);
                missing(nID, command && e->nCode == CN_COMMAND ? "コマンド" : "通知");
            }
        }
    }
    return faults;
}

std::vector<CString> AfxCheckDialogResources(const CResourceSet& resources, LPCSTR lpszProgram)
{
    std::vector<CString> faults;
    for (const AFX_DIALOGCLASS& c : AfxGetDialogClasses()) {
        // CString compares the text; comparing the two pointers would fail for equal literals from
        // different files. A program name that no class uses gives an empty result, the same as no
        // faults.
        if (CString(c.lpszProgram) != lpszProgram)
            continue;
        std::vector<CString> more = AfxCheckDialogClass(resources, c);
        faults.insert(faults.end(), more.begin(), more.end());
    }
    return faults;
}
