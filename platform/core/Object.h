/*
 * Gives each class a static record linked to its base's record, and a virtual GetRuntimeClass that
 * leads from an object to that record. The DECLARE macros go in the class body and the matching
 * IMPLEMENT macros in one source file. Three levels build on each other: DYNAMIC allows type
 * tests, DYNCREATE adds creation by name through the registry, and SERIAL adds a schema number and
 * a typed read from an archive.
 */
#pragma once
// CObject with run-time class information, dynamic creation and the class registry that
// creates an object from its class name.
#include "platform/core/Types.h"

class CObject;
class CArchive;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF for classes that are not serialisable
    // Null for a class that cannot be created dynamically; the non-static CreateObject then
    // returns null.
    CObject* (*m_pfnCreateObject)();
    // Null in CObject's own record, which ends the walk in IsDerivedFrom.
    CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // Registered classes (DYNCREATE and SERIAL) by name; NULL when unknown.
    static CRuntimeClass* FromName(LPCSTR lpszClassName);
    // The creators registered by the macros use new, so the caller owns the result; an unknown
    // name gives null.
    static CObject* CreateObject(LPCSTR lpszClassName);
};

// Adds a class to the registry; called from the static initialisers of IMPLEMENT_DYNCREATE
// and IMPLEMENT_SERIAL.
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
};

// The protected constructors allow this class only as a base. A derived class that leaves out the
// macros reports the record of its nearest base that has them.
class CObject {
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& ar);

    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const;

    static CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                               \
public:                                                                                           \
    static CRuntimeClass class##class_name;                                                       \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                             \
    DECLARE_DYNAMIC(class_name)                                                                   \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)                                                                \
    DECLARE_DYNCREATE(class_name)                                                                 \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

// With a constant wSchema the record holds constants only, so it is filled before any constructor
// runs at start-up. A registration can therefore rely on it, and on the base's record, whatever
// the order of the source files.
#define IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, wSchema, pfnNew)                     \
    CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class class_name),         \
                                                   wSchema, pfnNew,                               \
                                                   RUNTIME_CLASS(base_class_name)};              \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                            \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, 0xFFFF, nullptr)

// CreateObject calls new without arguments, so the class needs a default constructor. The schema
// stays 0xFFFF: creatable by name, yet not serialisable.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                          \
    CObject* class_name::CreateObject() { return new class_name; }                                \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, 0xFFFF, class_name::CreateObject)        \
    static AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));

// The archive never stores class information (a record's class follows from its place),
// so reading through operator>> creates the named class itself.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                    \
    CObject* class_name::CreateObject() { return new class_name; }                                \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, wSchema, class_name::CreateObject)      \
    static AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));                           \
    CArchive& operator>>(CArchive& ar, class_name*& pOb)                                          \
    {                                                                                             \
        pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                 \
        return ar;                                                                                \
    }

// Nothing is checked here: the object must really be of the named class.
#define STATIC_DOWNCAST(class_name, pobject) (static_cast<class_name*>(pobject))
// Gives null for a null pointer or an object of an unrelated class. The argument is evaluated up
// to three times, so it must have no side effects.
#define DYNAMIC_DOWNCAST(class_name, pobject)                                                     \
    ((pobject) && (pobject)->IsKindOf(RUNTIME_CLASS(class_name))                                  \
         ? static_cast<class_name*>(pobject)                                                      \
         : nullptr)
