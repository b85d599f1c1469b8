#pragma once
// An envelope or postcard of the address labels: the user's RTF template filled with one
// address. Kept apart from the dialog so that the document can be checked without printing.
#include "platform/core/String.h"

class CAddress;

// The document of each address, written into the template folder and overwritten by the next.
#define ATENA_DOCUMENT_NAME "ATENA.RTF"

// TRUE for the document's own name (case ignored): a template of that name would be
// overwritten by its first print, and every later address would print the first one's.
BOOL IsAtenaDocumentName(LPCSTR lpszName);

// The template's text (as read from its file) made into the document of one address. The
// template is first brought into the form the document generator fills (line breaks of the
// markup dropped, Japanese as escapes, placeholders a word processor split joined again),
// then every placeholder is replaced by its value escaped as RTF, in one pass over the
// template's own text: where two names start at one place the longer wins, and a value is
// never searched for names, so a building called "社名ビル" keeps its name.
//
//   郵便番号 the postal code without its first "-"   横書住所, 横書建物名 as given
//   住所, 建物名, 社名 full-width, digits as kanji     支店名, 担当者 empty
//   敬称 "御中" for an organisation, else "様"
void FillAtenaTemplate(CString& strText, const CAddress& row);
