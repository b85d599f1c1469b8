#include "editors/AddressFields.h"

#include "app/TavelinApp.h"
#include "platform/core/MessageBox.h"
#include "search/PostCodeBook.h"
#include "toolkit/WidthFold.h"

namespace AddressFields {

CPostCodeBook& Book() {
    return static_cast<CTavelinApp*>(AfxGetApp())->m_postCodeBook;
}

BOOL FindPostCode(CString& strPostCode, CString& strAddress) {
    if (strAddress.IsEmpty()) {
        AfxMessageBox("住所を先に入力してください", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CPostCodeBook& book = Book();
    book.m_strQuery = strAddress;
    book.FindPostCode();
    strPostCode = book.m_strFoundCode;
    // The municipality part followed by the town part, as the dictionary spells them.
    CString strFound = book.m_strFoundAddress + book.m_strFoundRest;
    if (!strFound.IsEmpty()) {
        ToHalfWidthAlnum(strFound);
        strAddress = strFound;
    }
    return TRUE;
}

BOOL FillAddress(const CString& strPostCode, CString& strAddress) {
    if (strPostCode.IsEmpty() || !strAddress.IsEmpty())
        return FALSE;
    strAddress = Book().AddressFromPostCode(strPostCode);
    return !strAddress.IsEmpty();
}

} // namespace AddressFields
