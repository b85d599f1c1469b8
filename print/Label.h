#pragma once
// A label paper of the address labels, and "PAPER.LST" of the settings folder that keeps
// the user's papers: a count, then each paper's fields without a class tag.
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/TypedPtrArray.h"

class CLabel : public CObject {
    DECLARE_SERIAL(CLabel)
public:
    enum { methodDirect = 0, methodTemplate = 1 };

    CLabel();

    // Writes version 4 when there is a bottom text, else 3 when the first reserved value is
    // set, else the version read (2 at least): an older program reading the file meets only
    // the fields it knows of unless a newer one is in use.
    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    CString m_strName;
    double m_dWidth; // millimetres
    double m_dHeight;
    double m_dGap; // between two labels side by side
    double m_dTopMargin;
    double m_dSideMargin;
    int m_nMethod;
    CString m_strTemplate; // file name in the template folder
    LONG m_nWaitSeconds;
    short m_nReserved1;
    short m_nReserved2;
    CString m_strBottomText; // lines separated by line breaks
    CString m_strReserved;
};

class CPaperList : public CObject {
public:
    CPaperList() = default;
    ~CPaperList() override;

    void Serialize(CArchive& ar) override;
    void RemoveAll();

    // "PAPER.LST" of the settings folder. A missing or unreadable file leaves the list
    // empty, without a message: the user has simply defined no paper yet.
    void Load();
    // Writes the whole list to a new file that replaces "PAPER.LST" (made when missing).
    // FALSE after a message naming the file when it could not be written; the old file
    // stays whole.
    BOOL Save();

    CTypedPtrArray<CObArray, CLabel*> m_arrPapers;

private:
    CPaperList(const CPaperList&) = delete;
    CPaperList& operator=(const CPaperList&) = delete;
};
