/*
 * Reads the prepared data file back line by line. The buffer position and length also carry the
 * reader's state: position -1 means not opened yet, and both at zero means the end. ReadLine opens
 * the file on its first call, and CloseReader must run before the file can be read again from the
 * top.
 */
#include "net/SendManager.h"

#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"

CSendManager::CSendManager() : m_nCount(0), m_buf{}, m_nBufPos(-1), m_nBufLen(0), m_bDone(0) {}

CSendManager::~CSendManager() {
    if (m_file.IsOpen())
        m_file.Close();
}

void CSendManager::CloseReader() {
    if (m_file.IsOpen())
        m_file.Close();
    m_nBufPos = -1;
    m_nBufLen = 0;
    m_bDone = 0;
}

BOOL CSendManager::Refill() {
    UINT nRead = 0;
    try {
        nRead = m_file.Read(m_buf, sizeof m_buf);
    } catch (CFileException* e) {
        e->Delete();
        nRead = 0;
    }
    m_nBufLen = static_cast<int>(nRead);
    m_nBufPos = 0;
    return nRead != 0;
}

int CSendManager::ReadLine() {
    // A failed or empty Refill leaves both at zero, so later calls end here until CloseReader
    // resets the position to -1.
    if (m_nBufLen == 0 && m_nBufPos == 0) {
        m_strLine.Empty();
        return 1;
    }
    if (m_nBufPos == -1) {
        m_strLine.Empty();
        if (!m_file.Open(m_strDataPath, CFile::modeRead | CFile::shareDenyNone)) {
            AfxMessageBox("データファイルが開けません");
            m_nBufPos = 0;
            m_nBufLen = 0;
            return 1;
        }
        if (!Refill())
            return 1;
    }
    m_strLine.Empty();
    for (;;) {
        if (m_nBufPos >= m_nBufLen && !Refill())
            return 0;
        const BYTE c = m_buf[m_nBufPos];
        if (c < 0x20 && c != 0x09)
            break;
        m_strLine += static_cast<char>(c);
        ++m_nBufPos;
    }
    if (m_buf[m_nBufPos] == '\r') {
        ++m_nBufPos;
        if (m_nBufPos >= m_nBufLen && !Refill())
            return 0;
    }
    if (m_buf[m_nBufPos] == '\n') {
        ++m_nBufPos;
        // Refilling right after the line feed lets the next call report the end at once; otherwise
        // a file ending in a line break would yield one extra empty line.
        if (m_nBufPos >= m_nBufLen)
            Refill();
    }
    return 0;
}
