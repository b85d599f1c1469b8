#pragma once
// One document assignment: the screen and button it belongs to, the document, its template
// and definition file, and for user entries what it does to the catalogue. Items are known
// by their document name together with their definition file.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CGenItem : public CObject {
    DECLARE_SERIAL(CGenItem)
public:
    enum { levelBuiltIn = 0, levelGlobal = 1, levelBuilding = 2, levelRoom = 3 };
    enum { opNone = 0, opModify = 1, opAdd = 2, opDelete = 3 };

    CGenItem();
    ~CGenItem() override;
    CGenItem& operator=(const CGenItem& other);

    void Serialize(CArchive& ar) override;

    BYTE m_nVersion;
    CString m_strScreen;
    CString m_strButton;
    CString m_strDocName;
    CString m_strTemplate;
    CString m_strPattern;
    CString m_strNote;
    BYTE m_nLevel;
    BYTE m_nOperation;
    CString m_strTargetDoc;
    CString m_strTargetDef; // from version 3
    CString m_strDefFile;   // from version 2; derived from the template before
};
