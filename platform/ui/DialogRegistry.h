#pragma once
// Every dialog class (dialogs, property pages) names the program whose resources hold its
// template, with one line beside its IMPLEMENT_DYNAMIC:
//     IMPLEMENT_DIALOG_RESOURCES(CAboutDlg, "tavelin")
// and, when its map carries commands that are no control of its template (those of a pop-up
// menu it builds in code), lists them:
//     IMPLEMENT_DIALOG_RESOURCES(CKeshikomiDlg, "tavelin", 1775, 1776)
// A test then checks each class against the program's resources: the template exists, and
// each control id its data exchange and its message map use is a control of it. So a
// misspelt or missing id fails a test, not a user. The class needs a constructor that
// takes no arguments (defaults count); it is only constructed and exchanged, never shown.
#include <initializer_list>
#include <vector>

#include "platform/core/String.h"

class CDialog;
class CResourceSet;

struct AFX_DIALOGCLASS {
    LPCSTR lpszProgram;
    LPCSTR lpszClass;
    CDialog* (*pfnCreate)();
    std::vector<UINT> commands; // commands of the class that are no control of its template
};

// The registered classes, in registration order.
const std::vector<AFX_DIALOGCLASS>& AfxGetDialogClasses();

struct AFX_DIALOGINIT {
    AFX_DIALOGINIT(LPCSTR lpszProgram, LPCSTR lpszClass, CDialog* (*pfnCreate)(),
                   std::initializer_list<UINT> commands = {});
};

#define IMPLEMENT_DIALOG_RESOURCES(theClass, program, ...)                                      \
    static AFX_DIALOGINIT _dialogInit_##theClass(                                               \
        program, #theClass, []() -> CDialog* { return new theClass; }, {__VA_ARGS__});

// Checks the classes registered for lpszProgram against its resources; one text per fault
// (empty when all is well).
std::vector<CString> AfxCheckDialogResources(const CResourceSet& resources, LPCSTR lpszProgram);
// The same for one class.
std::vector<CString> AfxCheckDialogClass(const CResourceSet& resources,
                                         const AFX_DIALOGCLASS& dialogClass);
