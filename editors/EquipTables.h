#pragma once
// Where the room and building equipment pages keep each of their check boxes and each box of
// the condition sheet, and which boxes the sheet disables for a kind of property. The pages
// and their tests read these tables, so one row says everything about one box.
#include "platform/core/String.h"

class CRes;

// An equipment check box of the equipment pages and the flag of the terms it edits.
struct EQUIP_CHECK {
    UINT nID;
    LPCSTR pszCaption;
    BOOL CRes::*pFlag;
    BOOL bRoomOnly; // the building page has no such box
};
extern const EQUIP_CHECK kEquipChecks[];
extern const int kEquipCheckCount;
// The row of an equipment box, -1 for none.
int FindEquipCheck(UINT nID);

// Where the equipment page keeps a box of the condition sheet.
enum COND_KEEP {
    COND_WORD,        // a bit of a search-attribute word
    COND_EQUIP,       // the page's equipment box nEquipID
    COND_PARKING,     // the parking flag
    COND_INSTRUMENTS, // the musical-instruments flag
    COND_WOMEN_ONLY,  // the women-only flag
    COND_PETS,        // shown from the pet choice of the rent page, never taken back
};

struct COND_BOX {
    UINT nID;
    LPCSTR pszCaption;
    COND_KEEP nKeep;
    int nWord;       // COND_WORD: 1 to 12
    DWORD dwBit;     // COND_WORD
    UINT nEquipID;   // COND_EQUIP
};

enum { COND_PAGE_COUNT = 4, COND_CLASS_COUNT = 6, COND_MAX_BOXES = 40 };

struct COND_PAGE_TABLE {
    UINT nIDTemplate;
    const COND_BOX* pBoxes;
    int nBoxes;
};
extern const COND_PAGE_TABLE kCondPages[COND_PAGE_COUNT];

// The radio pair of the first page: where the parking lies.
#define COND_RADIO_ON_SITE 1016
#define COND_RADIO_NEARBY 1017

// Whether a page (0-3) disables the control (box or radio) for a property class; a class
// outside 0 to 5 disables nothing.
BOOL IsCondBoxDisabled(int nPage, int nClass, UINT nID);

// The class of a property for the condition sheet from the kind text: 0 apartment, 1 house,
// 2 parking or land, 3 office or shop, 4 warehouse or factory, 5 other. A room counts "貸地"
// as land; a building's kind list holds it among the others.
int PropertyClassOfRoom(LPCSTR lpszKind);
int PropertyClassOfBuilding(LPCSTR lpszKind);

// The caption of the condition sheet.
extern const char kCondSheetCaption[];
