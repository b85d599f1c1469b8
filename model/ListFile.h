#pragma once
// Shared list files that are read and written whole (no edit lock between PCs; the last
// writer wins).
#include "platform/core/Object.h"

// Reads the record from the file with a 4096-byte archive, the file opened for reading with
// sharing for everybody. FALSE when the file is missing, cannot be opened, or is damaged or
// cut short; the record then holds what its Serialize kept.
BOOL LoadListFile(LPCSTR lpszPath, CObject& record);

// Writes the record's image to a new temporary file of a unique name beside the file
// (created exclusively, never through a link), flushes it to the disk and renames it over
// the file, so that a reader or a failed write never meets a partly written list. FALSE,
// with nothing changed, when the temporary file cannot be created (the folder is missing
// or read-only). A failure while writing or renaming (another PC holds the list denying
// writes) removes the temporary file, keeps the old list and throws the framework's
// exception to the caller.
BOOL StoreListFile(LPCSTR lpszPath, CObject& record);
