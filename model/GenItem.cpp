/*
 * Holds one document assignment, reads it from any of its three stored layouts and writes only the
 * newest. Loading brings an older record up to the current form, deriving the definition file from
 * the template where none was stored.
 */
#include "model/GenItem.h"

#include "model/TextFile.h"
#include "platform/io/Archive.h"

IMPLEMENT_SERIAL(CGenItem, CObject, 1)

namespace {

const BYTE kCurrentVersion = 3;

} // namespace

CGenItem::CGenItem() : m_nVersion(kCurrentVersion), m_nLevel(levelBuiltIn), m_nOperation(opNone) {}

CGenItem::~CGenItem() = default;

CGenItem& CGenItem::operator=(const CGenItem& other) {
    m_nVersion = other.m_nVersion;
    m_strScreen = other.m_strScreen;
    m_strButton = other.m_strButton;
    m_strDocName = other.m_strDocName;
    m_strTemplate = other.m_strTemplate;
    m_strPattern = other.m_strPattern;
    m_strNote = other.m_strNote;
    m_nLevel = other.m_nLevel;
    m_nOperation = other.m_nOperation;
    m_strTargetDoc = other.m_strTargetDoc;
    m_strTargetDef = other.m_strTargetDef;
    m_strDefFile = other.m_strDefFile;
    return *this;
}

void CGenItem::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The definition file goes before the target definition because a version 2 record ends
        // right after it; the loader reads the two in the same order.
        ar << m_nVersion << m_strScreen << m_strButton << m_strDocName << m_strTemplate
           << m_strPattern << m_strNote << m_nLevel << m_nOperation << m_strTargetDoc
           << m_strDefFile << m_strTargetDef;
        return;
    }
    BYTE nVersion;
    ar >> nVersion;
    ar >> m_strScreen >> m_strButton >> m_strDocName >> m_strTemplate >> m_strPattern >>
        m_strNote >> m_nLevel >> m_nOperation >> m_strTargetDoc;
    if (nVersion >= 2)
        ar >> m_strDefFile;
    else
        m_strDefFile = MakeTxtPath(m_strTemplate);
    if (nVersion >= 3)
        ar >> m_strTargetDef;
    // A record read as version 1 is held as 3 from here on, so the next store, which writes every
    // field, labels it with the layout it really has.
    m_nVersion = kCurrentVersion;
}
