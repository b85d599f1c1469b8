#pragma once
// The reading side of a sender: the data file a preparation wrote, read back line by line
// through a small buffer, and the number of blocks it holds. A sender says how one block is
// read and sent (SendNext).
#include "platform/io/File.h"

class CSendManager {
public:
    CSendManager();
    virtual ~CSendManager();
    CSendManager(const CSendManager&) = delete;
    CSendManager& operator=(const CSendManager&) = delete;

    virtual void InitDataPath() = 0;
    // Reads and sends the block whose first line is m_strLine; FALSE to go on, TRUE to stop.
    virtual BOOL SendNext() = 0;

    // The next line into m_strLine: 0 when a line was read (possibly empty), 1 at the end of
    // the file or when it cannot be opened (m_strLine empty then).
    int ReadLine();
    // Closes the data file and starts the next ReadLine at the file's beginning.
    void CloseReader();

    CFile m_file;
    int m_nCount;
    CString m_strLine;
    BYTE m_buf[512];
    int m_nBufPos; // -1: the file is not opened yet
    int m_nBufLen;
    CString m_strDataPath;
    int m_bDone;

private:
    BOOL Refill();
};
