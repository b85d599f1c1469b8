/*
 * Deletes each owned branch first, since emptying the array frees only pointers.
 */
#include "bank/BankItem.h"

CBranchItem::~CBranchItem() = default;

CBankItem::~CBankItem() {
    for (INT_PTR i = 0; i < m_arrBranches.GetSize(); ++i)
        delete m_arrBranches[i];
    m_arrBranches.RemoveAll();
}
