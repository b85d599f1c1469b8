#pragma once
// One parameter of the function declarator being read: its type code and its name (empty
// in a prototype that names no parameter).
#include "platform/core/String.h"

class CParameterTypeList {
public:
    CParameterTypeList() : m_nType(161) {}
    CParameterTypeList(int nType, const CString& strName) : m_nType(nType), m_strName(strName) {}

    int m_nType;
    CString m_strName;
};
