#pragma once
// One document definition file found in the template folder: the texts and numbers of its
// first line and its name as found.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CDocSub : public CObject {
public:
    CDocSub(const CString& strTitle, const CString& strRemark, const CString& strTemplate,
            const CString& strFileName, int nFirst, int nSecond)
        : m_strTitle(strTitle), m_strRemark(strRemark), m_strTemplate(strTemplate),
          m_strFileName(strFileName), m_nFirst(nFirst), m_nSecond(nSecond) {}

    CString m_strTitle;
    CString m_strRemark;
    CString m_strTemplate;
    CString m_strFileName;
    int m_nFirst;
    int m_nSecond;
};
