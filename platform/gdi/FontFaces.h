#pragma once
// The one table from the Windows face names the system asks for to the families
// installed here (the IPA fonts). Names are compared without their blanks (half- or
// full-width), so "ＭＳ ゴシック" and "ＭＳ　ゴシック" are one face. A face that is not in
// the table and is no installed family name either becomes the proportional Gothic.
#include <string>

#include "platform/core/Types.h"

// The fontconfig family (UTF-8) for a face name in CP932.
std::string MapFontFace(LPCSTR lpszFaceName);
