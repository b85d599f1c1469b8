#pragma once
// The postal code and address pair that owner, workplace, building and tenant forms share:
// the postal-code button looks up the code of the typed address, and leaving the postal
// code fills an empty address from it. The dialog keeps the two texts; this does the look-ups
// on them with the agency's postal dictionary (model/Agency.h).
#include "platform/core/String.h"

class CPostCodeBook;

namespace AddressFields {

// The dictionary the forms share.
CPostCodeBook& Book();
// Postal-code button: "住所を先に入力してください" without an address (nothing changes);
// otherwise the code found and the normalised address in half-width letters and digits. An
// address the dictionary does not know changes neither field. FALSE when nothing was changed.
BOOL FindPostCode(CString& strPostCode, CString& strAddress);
// Leaving the postal code: an empty address becomes the address of a non-empty code.
BOOL FillAddress(const CString& strPostCode, CString& strAddress);

} // namespace AddressFields

class CWnd;
class CAddressChoice1Dlg;
class CAddressChoice2Dlg;

// The page's side of the address pickers: at most one open, placed below the address edit
// (1039); the look-up buttons 1038 and 1040 are disabled while it is open.
class CAddressPickerHost {
public:
    CAddressPickerHost() = default;
    ~CAddressPickerHost();
    CAddressPickerHost(const CAddressPickerHost&) = delete;
    CAddressPickerHost& operator=(const CAddressPickerHost&) = delete;

    // Button 1040: the candidate list when the dictionary has a next level for the
    // address, else the keypad.
    void Open(CWnd* pPage, const CString& strAddress);
    // Command 1062: the address becomes the picker's; the list shows the next level, or
    // gives way to the keypad at the same place when there is none. TRUE when the address
    // changed.
    BOOL OnChoice(CString& strAddress);
    // Command 1061, and leaving the postal code: closes an open picker.
    void Close();

    // 0 none, 1 candidate list, 2 keypad.
    int m_nState = 0;
    CAddressChoice1Dlg* m_pList = nullptr;
    CAddressChoice2Dlg* m_pKeypad = nullptr;

private:
    void OpenKeypad(const CString& strAddress);
    void Place(CWnd* pPicker);
    void EnableButtons(BOOL bEnable);
    CWnd* m_pPage = nullptr;
};
