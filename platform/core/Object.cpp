/*
 * Answers class questions by following base pointers between static class records, and creates
 * objects by name through a map from name to record. AFX_CLASSINIT fills that map during static
 * initialisation; FromName reads it, and the static CreateObject goes through FromName.
 */
#include "platform/core/Object.h"

#include <cstring>
#include <map>
#include <string>

namespace {

// The registry is a function-local static so that registration from any static
// initialiser finds it constructed.
std::map<std::string, CRuntimeClass*>& Registry()
{
    static std::map<std::string, CRuntimeClass*> classes;
    return classes;
}

} // namespace

CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // Records are compared by address, so a class must have exactly one. A class counts as derived
    // from itself, and a null argument gives FALSE.
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass) {
        if (p == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (!lpszClassName)
        return nullptr;
    auto it = Registry().find(lpszClassName);
    return it == Registry().end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* p = FromName(lpszClassName);
    return p ? p->CreateObject() : nullptr;
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass)
{
    // Only the pointer is kept, and a second class of the same name replaces the first.
    Registry()[pNewClass->m_lpszClassName] = pNewClass;
}
