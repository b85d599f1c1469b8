#pragma once
// The sheets that edit an owner or a payee account in place, for the building and room
// pages: "オーナー情報" (owner page and account page) and "振込先口座情報" (account page).
#include "model/Owner.h"

// Without rights bit 0x1 of the operator: "操作許可がありません" and nothing changes.
// Otherwise runs the sheet; on OK copies the pages into owner, gives a new owner its number
// and stores it in the shared owner list at once. TRUE when owner was changed.
BOOL EditOwnerSheet(COwner& owner);
// The payee account alone; TRUE on OK with account changed. The caller checks the rights.
BOOL EditPayeeAccount(CAccount& account);
