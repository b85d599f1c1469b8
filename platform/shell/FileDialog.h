#pragma once
// The open and save file dialogs. The model is a small dialog with the file name in an
// edit (IDC_FILE_NAME), so tests script it by class name like any dialog; the screen shows
// the desktop's own file chooser and hands the chosen path to the same OK. OK resolves the
// name against the starting folder, adds the default extension to a name without one,
// refuses a missing file where it must exist and asks before a save replaces a file.
// Paths are in the program's spelling (CP932, backslashes).
#include "platform/shell/CommonDialog.h"

#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u
#define OFN_CREATEPROMPT 0x00002000u
#define OFN_EXPLORER 0x00080000u
#define OFN_ENABLESIZING 0x00800000u

#define IDC_FILE_NAME 1152

struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = nullptr;
    LPCSTR lpstrFilter = nullptr;
    DWORD nFilterIndex = 1;
    LPCSTR lpstrInitialDir = nullptr;
    LPCSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    LPCSTR lpstrDefExt = nullptr;
};

class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr,
                         LPCSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);

    INT_PTR DoModal() override;
    CString GetPathName() const { return m_strPath; }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;

    // For the screen: what the chooser should offer.
    BOOL IsOpenDialog() const { return m_bOpen; }
    // The filter as "text|patterns|text|patterns" (the trailing "||" dropped).
    CString GetFilterText() const;
    // The folder to start in and the name to offer (program spelling).
    CString GetInitialFolder() const;
    CString GetInitialName() const { return m_strFileName; }

    OPENFILENAME m_ofn;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    BOOL m_bOpen;
    CString m_strDefExt;
    CString m_strFileName;
    CString m_strFilter;
    CString m_strInitialDir;
    CString m_strTitle;
    CString m_strPath;
};
