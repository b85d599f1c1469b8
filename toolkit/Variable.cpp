#include "toolkit/Variable.h"

IMPLEMENT_DYNAMIC(CVariable, CObject)

CVariable::CVariable() : m_strName("未定義"), m_nType(161), m_nValue(0) {}

CVariable::~CVariable() = default;

// Variables live only inside one parser and are never stored.
void CVariable::Serialize(CArchive&) {}
