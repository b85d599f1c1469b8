#pragma once
// Templates and generated documents are read and written whole. The pauses after a write
// give a word processor that is about to open the file time to see it complete; they go
// through one seam so that tests need not wait.
#include "platform/core/String.h"

// The whole file into the text. A file that cannot be opened, or one too large to hold
// (above kMaxWholeFile), is refused with a message and FALSE.
BOOL ReadWholeFile(LPCSTR lpszPath, CString& strText);
// The text as the file's whole content, then the pause. The text is written beside the old
// file and replaces it only once whole and on the disk; a failure leaves the old file as it
// was. A file in use asks whether to stop (and waits 3 seconds before each retry); any other
// error says why (DocumentWriteMessage) and offers Retry/Cancel.
BOOL SaveWholeFile(LPCSTR lpszPath, const CString& strText);
// The message for a document that could not be written: its path, why (from the errno of
// the failure) and that the old document stays unchanged.
CString DocumentWriteMessage(LPCSTR lpszPath, int nErrno);

// Templates beyond this size are refused rather than taken into memory and walked.
constexpr ULONGLONG kMaxWholeFile = 32ull * 1024 * 1024;

// Waits the given milliseconds (through the hook, when one is set).
void DocumentPause(DWORD dwMilliseconds);
// Tests set a hook that records the pauses instead of sleeping; NULL sleeps again.
typedef void (*DocumentPauseHook)(DWORD dwMilliseconds);
DocumentPauseHook SetDocumentPauseHook(DocumentPauseHook pfnHook);
