#pragma once
// Document packages ("*.UDC" of the TEMPLATE folder) as downloaded from the maker: sections
// that carry templates, pictures and definition files, each definition also registered as
// a document under a button. A package comes from outside: every name it writes is a plain
// file name of the TEMPLATE folder of a kind a document uses, each section and the number of
// them are bounded, and a package that breaks any rule is refused whole (with a message
// naming it) before any of its files is written. Files are written to new files beside their
// target and renamed over it, so nothing is ever half unpacked.
#include "model/Res.h"
#include "platform/core/String.h"

class CDocAssignList;

// The largest file one section may carry, and the largest package read.
constexpr size_t kMaxPackageSectionBytes = 4u * 1024 * 1024;
constexpr size_t kMaxPackageBytes = 64u * 1024 * 1024;
// The most files one package may carry. Each is written and flushed on its own, so a small
// package of many thousand tiny files would hold the program for minutes; the maker's
// packages carry a few dozen.
constexpr size_t kMaxPackageEntries = 2000;

// A plain file name of the TEMPLATE folder: no folder part, drive, "." or "..", no control
// characters, nothing empty.
BOOL IsPlainTemplateFolderName(LPCSTR lpszName);
// A plain name of a template the generator renders: ".rtf", ".docx" or ".xlsx".
BOOL IsTemplateDocumentName(LPCSTR lpszName);
// A plain name of a kind a package may write: a template, a ".txt" definition or text, or a
// picture (".jpg", ".jpeg", ".png", ".gif", ".bmp").
BOOL IsPackageFileName(LPCSTR lpszName);

// Unpacks and registers every package of the TEMPLATE folder, in name order: nLevel 0 into
// ASSIGN.LST (saved), 1 into the building's list, 2 into the room's list, under the screen
// and button given. Each package registered is moved to the recycle bin; a damaged one is
// refused and left where it is. FALSE when a file could not be written: registration stops
// there and the remaining packages stay in the folder.
BOOL RegisterUdcFiles(CDocAssignList& list, LPCSTR lpszScreen, LPCSTR lpszButton,
                      CGenItemArray* pBuildingList, CGenItemArray* pRoomList, int nLevel);
// Moves every package of the TEMPLATE folder to the recycle bin (before a new download).
void DeleteUdcFiles();
