#include "platform/core/StringArray.h"

#include "platform/io/Archive.h"

IMPLEMENT_DYNAMIC(CStringArray, CObject)

void CStringArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
        for (INT_PTR i = 0; i < GetSize(); ++i)
            ar << GetAt(i);
        return;
    }
    DWORD_PTR nCount = ar.ReadCount();
    // Every string takes at least its one-byte prefix, so a count beyond the remaining
    // bytes is damage, found before anything is allocated.
    ar.CheckCount(nCount, 1);
    CStringArray loaded;
    loaded.SetSize(static_cast<INT_PTR>(nCount));
    for (INT_PTR i = 0; i < loaded.GetSize(); ++i)
        ar >> loaded.ElementAt(i);
    Swap(loaded);
}
