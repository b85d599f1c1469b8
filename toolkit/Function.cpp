#include "toolkit/Function.h"

IMPLEMENT_DYNAMIC(CFunction, CObject)

CFunction::CFunction() : m_strName("未定義"), m_nReturnType(161), m_nBodyPos(0), m_nParamCount(0) {
    for (int& type : m_nParamTypes)
        type = 161;
}

CFunction::~CFunction() = default;

// Functions live only inside one parser and are never stored.
void CFunction::Serialize(CArchive&) {}
