/*
 * Turns a requested Windows face name into an installed family by stripping blanks from the name
 * and searching a fixed table without regard to case.
 */
#include "platform/gdi/FontFaces.h"

#include <cstring>

#include "platform/core/Codepage.h"
#include "platform/core/String.h"

namespace {

struct FaceMapping {
    // A key spelled with a blank could never match, since the requested name is stripped first.
    const char* windowsFace; // CP932, blanks removed
    const char* family;      // UTF-8
};

// The family names must stay plain ASCII: they are compared and handed on as UTF-8.
const FaceMapping kFaces[] = {
    {"ＭＳゴシック", "IPAGothic"},
    {"ＭＳ明朝", "IPAMincho"},
    {"ＭＳＰゴシック", "IPAPGothic"},
    {"ＭＳＰ明朝", "IPAPMincho"},
    {"ＭＳＵＩGothic", "IPAPGothic"},
    {"MSGothic", "IPAGothic"},
    {"MSMincho", "IPAMincho"},
    {"MSPGothic", "IPAPGothic"},
    {"MSPMincho", "IPAPMincho"},
    {"MSUIGothic", "IPAPGothic"},
    {"IPAGothic", "IPAGothic"},
    {"IPAMincho", "IPAMincho"},
    {"IPAPGothic", "IPAPGothic"},
    {"IPAPMincho", "IPAPMincho"},
};

const char* const kDefaultFamily = "IPAPGothic";

CString WithoutBlanks(LPCSTR face)
{
    CString s(face);
    // Neither step can split a character: a space byte is never the second byte of a CP932 pair.
    s.Replace("　", "");
    s.Remove(' ');
    return s;
}

} // namespace

std::string MapFontFace(LPCSTR lpszFaceName)
{
    if (!lpszFaceName || !*lpszFaceName)
        return kDefaultFamily;
    // "MS UI Gothic" becomes "MSUIGothic" and yields IPAPGothic.
    CString key = WithoutBlanks(lpszFaceName);
    for (const FaceMapping& m : kFaces) {
        if (key.CompareNoCase(m.windowsFace) == 0)
            return m.family;
    }
    return kDefaultFamily;
}
