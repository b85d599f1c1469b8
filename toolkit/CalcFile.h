#pragma once
// Formula files (".cal"): CP932 text, line 1 the function name, line 2 the description,
// line 3 on the source, or a quick table of one charge per line when line 3 starts with a
// digit. The library imports them, and the formula download installs what it fetched here.
#include "platform/core/String.h"
#include "toolkit/CalcData.h"

// Bit of the agency's m_dwModified: the formula store changed in memory.
const DWORD kCalcDataModified = 0x4;

// Reads a formula file into rule (name, description, source or quick table). FALSE when the
// file cannot be read or holds fewer than two lines; rule is then untouched.
BOOL ReadCalcFile(LPCSTR lpszPath, CCalcRule& rule);

// Installs the formula of a file into the store: a formula of the same function name is
// replaced where it stands, any other is appended; the download number, the price and the
// time of installation go with it, and kCalcDataModified is set in dwModified. A file that
// cannot be read says "計算式ファイルを読み込めませんでした" and leaves the store as it was.
// With bDelete the file is removed afterwards, installed or not (a downloaded copy serves
// nothing once read). TRUE only when the formula went into the store: only then may a
// download be reported to the server as installed.
BOOL InstallCalcFile(CCalcData& data, DWORD& dwModified, LPCSTR lpszPath, DWORD dwServerNo,
                     DWORD dwPrice, BOOL bDelete);

// A file name from the maker's server is used as a local name in the settings folder: only
// a bare name of letters, digits, "_", "-" and "." (not starting with ".") ending in ".cal"
// is taken. Fills strPath with "<folder>\<name>" and returns TRUE; otherwise says why and
// returns FALSE.
BOOL MakeCalcDownloadPath(const CString& strFolder, const CString& strFileName, CString& strPath);
BOOL IsSafeCalcFileName(const CString& strFileName);
