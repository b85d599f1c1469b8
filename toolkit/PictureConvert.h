#pragma once
// Prepares the pictures of a property listing for sending by mail.
//
// Reach-ups: the picture options of the agency's settings (`m_env`: m_bAutoLevel,
// m_nGammaX10, m_nJpegQuality) and the agency's `m_strImageError`, which
// ConvertImageForUpload empties at its start and sets on every failure.
#include "platform/core/String.h"

// Above this size a re-encoded picture is saved again at a lower quality.
const long long kUploadMaxBytes = 3145728;

// The path to send: the given one for a GIF or PNG of at most 640 x 480, otherwise a new
// JPEG file (a metafile rendered first, as a BMP is sent) "TAVE04<hex>.jpg" in the temporary folder (the sender deletes it), or an empty
// text on failure with the reason in m_strImageError.
CString ConvertImageForUpload(LPCSTR lpszPath);

// Writes the picture as an uncompressed 24-bit BMP beside it (same path, extension ".bmp",
// replacing any such file) and returns that path, or an empty text when the picture cannot
// be read or the file not written. A metafile (.wmf, .emf) is rendered at its own size.
CString ConvertPictureToBmp(LPCSTR lpszPath);
