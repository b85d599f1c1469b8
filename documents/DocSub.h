#pragma once
// One document definition file found in the template folder: the texts and flags of its
// first line and its name as found.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CDocSub : public CObject {
public:
    CDocSub() : m_nFullWidth(0), m_nVertical(0) {}

    CString m_strTitle;
    CString m_strRemark;
    CString m_strTemplate;
    CString m_strDefFile;
    int m_nFullWidth;
    int m_nVertical;
};
