#pragma once
// Text between the program (CP932) and wx (Unicode): the one crossing point.
#include <wx/string.h>

#include "platform/core/Codepage.h"
#include "platform/core/String.h"

inline wxString ToWx(const CString& s) { return wxString::FromUTF8(CStringToUtf8(s)); }
inline CString FromWx(const wxString& s)
{
    wxScopedCharBuffer utf8 = s.utf8_str();
    return Utf8ToCString(std::string(utf8.data(), utf8.length()));
}
