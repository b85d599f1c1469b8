#pragma once
// Windows metafiles (WMF, EMF) as pictures. Nothing on Linux draws them directly; LibreOffice
// (Debian's libreoffice-draw-nogui), which printing already runs headless, imports both and
// exports a PNG of its page, from which the drawing is cut at its own size.
#include <string>

#include "platform/core/String.h"

class CPicture;

// The drawing's size in pixels at 96 dots per inch, from the header of a placeable WMF or of
// an EMF: pixels = (96 x size in 0.01 mm + 1270) / 2540. FALSE when the bytes are neither,
// or the header gives no usable size (a WMF without the placeable header).
BOOL MetafilePixelSize(const std::string& head, int& nWidth, int& nHeight);

// Renders the metafile on white into the picture (24 bits) at its own size; a metafile
// without a size is cut to what it draws. FALSE with a Japanese message in strError when
// LibreOffice is missing, fails or takes longer than the time limit; at the limit it is
// ended with everything it started.
BOOL RenderMetafile(LPCSTR lpszPath, CPicture& picture, CString& strError);

// The one reader of picture files for everything that shows or checks a picture: BMP, GIF,
// JPEG and PNG told apart by their first bytes, a WMF or EMF (by its header or its
// extension) drawn through RenderMetafile. The last metafile drawn is kept, so that showing
// the same unchanged file again does not start LibreOffice again. FALSE with a Japanese
// message naming the file in strError.
BOOL ReadPictureFile(LPCSTR lpszPath, CPicture& picture, CString& strError);

// Milliseconds LibreOffice may take for one metafile.
extern DWORD g_nMetafileTimeoutMs;
