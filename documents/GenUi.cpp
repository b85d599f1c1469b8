/*
 * Port defaults: choosing documents cancels, and GetKeyState's sign bit reports Ctrl.
 */
#include "documents/GenUi.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/Keyboard.h"

int IGenUi::ChooseDocuments(CDocSelection&) {
    return IDCANCEL;
}

BOOL IGenUi::IsControlHeld() {
    return GetKeyState(VK_CONTROL) < 0;
}
