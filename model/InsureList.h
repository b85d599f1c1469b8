#pragma once
// The insurer names of "insure.txt" in the settings folder, held once by the application
// (`m_insureList`) and refreshed before every insurer choice. The program only reads the
// file; without it the five insurers the agencies use most stand in.
//
// Asks the running agency (model/Agency.h) for the settings folder (`m_strOtherDir`).
#include "platform/core/StringArray.h"
#include "platform/core/Time.h"

class CInsureList : public CStringArray {
public:
    CInsureList();

    // "insure.txt" of the settings folder.
    static CString GetFilePath();
    // Reads the file into the list. A missing file gives the built-in list; any other
    // failure is shown and keeps the list as it was. FALSE unless the file was read.
    BOOL Load();
    // Reads the file when it changed since the last read, or gives the built-in list when
    // there is none. Always TRUE.
    BOOL Refresh();
    // The built-in list, in memory only.
    void SetDefault();

    // The modification time of the file last read; 1980-01-01 until the first read, so that
    // the first refresh always reads the file.
    CTime m_timeLoaded;
};
