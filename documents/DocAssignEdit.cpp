/*
 * Turns a user's edit of a catalogue entry into rows of an assignment list. The entry's level
 * decides how: an entry from a lower level is left alone and a modify or delete row naming it is
 * added, while an entry of the list's own level has its row changed or removed. Changing or
 * deleting through a building's or tenancy's list refuses entries of a higher level. The lists
 * hold bare pointers: a row made here with new passes to the list, and a removed row is deleted
 * here.
 */
#include "documents/DocAssignEdit.h"

#include "documents/DocAssignList.h"
#include "model/Building.h"

namespace {

// The place (screen, button, pattern) comes from the clicked entry, the document from the dialog's
// answer. The target texts are not set here; NewModifyRow adds them.
CGenItem* NewRow(BYTE nLevel, BYTE nOperation, const CGenItem& entry, const CDocChoice& choice) {
    auto* pRow = new CGenItem;
    pRow->m_nLevel = nLevel;
    pRow->m_nOperation = nOperation;
    pRow->m_strScreen = entry.m_strScreen;
    pRow->m_strButton = entry.m_strButton;
    pRow->m_strPattern = entry.m_strPattern;
    pRow->m_strDocName = choice.strDocName;
    pRow->m_strDefFile = choice.strDefFile;
    pRow->m_strTemplate = choice.strTemplate;
    pRow->m_strNote = choice.strRemark;
    return pRow;
}

// The targets keep the entry's old name and definition file, so the row says which document it
// replaces: entry A answered with B gives document B, target A.
CGenItem* NewModifyRow(BYTE nLevel, const CGenItem& entry, const CDocChoice& choice) {
    CGenItem* pRow = NewRow(nLevel, CGenItem::opModify, entry, choice);
    pRow->m_strTargetDoc = entry.m_strDocName;
    pRow->m_strTargetDef = entry.m_strDefFile;
    return pRow;
}

// Document and target both name the entry, as there is no new document.
CGenItem* NewDeleteRow(BYTE nLevel, const CGenItem& entry) {
    auto* pRow = new CGenItem;
    pRow->m_nLevel = nLevel;
    pRow->m_nOperation = CGenItem::opDelete;
    pRow->m_strScreen = entry.m_strScreen;
    pRow->m_strButton = entry.m_strButton;
    pRow->m_strPattern = entry.m_strPattern;
    pRow->m_strDocName = entry.m_strDocName;
    pRow->m_strDefFile = entry.m_strDefFile;
    pRow->m_strTemplate = entry.m_strTemplate;
    pRow->m_strNote = entry.m_strNote;
    pRow->m_strTargetDoc = entry.m_strDocName;
    pRow->m_strTargetDef = entry.m_strDefFile;
    return pRow;
}

// Level, operation, place and targets stay, so a modify row goes on replacing the same document
// after a second edit.
void TakeChoice(CGenItem& row, const CDocChoice& choice) {
    row.m_strDocName = choice.strDocName;
    row.m_strDefFile = choice.strDefFile;
    row.m_strTemplate = choice.strTemplate;
    row.m_strNote = choice.strRemark;
}

// The first row with the entry's name and definition file counts; -1 when there is none.
int IndexOfOwn(const CGenItemArray& own, const CGenItem& entry) {
    for (INT_PTR i = 0; i < own.GetSize(); ++i) {
        const CGenItem* pRow = own[i];
        if (pRow->m_strDocName == entry.m_strDocName && pRow->m_strDefFile == entry.m_strDefFile)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

// The template is not compared: an answer that differs only there counts as unchanged.
BOOL IsUnchangedChoice(const CGenItem& entry, const CDocChoice& choice) {
    return choice.strDocName == entry.m_strDocName && choice.strDefFile == entry.m_strDefFile &&
           choice.strRemark == entry.m_strNote;
}

CGenItem* FindSourceRow(const CDocAssignList& list, const CGenItem& entry) {
    // A modify or add row is copied whole into the entry it makes, so every text the user
    // sees names it: another button's row with the same template is not it.
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        CGenItem* pRow = list[i];
        if ((pRow->m_nOperation == CGenItem::opModify || pRow->m_nOperation == CGenItem::opAdd) &&
            pRow->m_strScreen == entry.m_strScreen && pRow->m_strButton == entry.m_strButton &&
            pRow->m_strDocName == entry.m_strDocName && pRow->m_strDefFile == entry.m_strDefFile &&
            pRow->m_strTemplate == entry.m_strTemplate && pRow->m_strNote == entry.m_strNote)
            return pRow;
    }
    return nullptr;
}

BOOL ModifyInAgencyList(CDocAssignList& list, const CGenItem& entry, const CDocChoice& choice) {
    if (IsUnchangedChoice(entry, choice))
        return FALSE;
    // A built-in entry has no row in this list to edit, so a new modify row overrides it.
    if (entry.m_nLevel == CGenItem::levelBuiltIn) {
        list.Add(NewModifyRow(CGenItem::levelGlobal, entry, choice));
        return TRUE;
    }
    if (entry.m_nLevel != CGenItem::levelGlobal)
        return FALSE;
    CGenItem* pRow = FindSourceRow(list, entry);
    if (!pRow)
        return FALSE;
    TakeChoice(*pRow, choice);
    return TRUE;
}

BOOL AddToAgencyList(CDocAssignList& list, const CGenItem& entry, const CDocChoice& choice) {
    list.Add(NewRow(CGenItem::levelGlobal, CGenItem::opAdd, entry, choice));
    return TRUE;
}

BOOL DeleteFromAgencyList(CDocAssignList& list, const CGenItem& entry) {
    if (entry.m_nLevel == CGenItem::levelBuiltIn) {
        list.Add(NewDeleteRow(CGenItem::levelGlobal, entry));
        return TRUE;
    }
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        CGenItem* pRow = list[i];
        if (pRow->m_strScreen == entry.m_strScreen && pRow->m_strButton == entry.m_strButton &&
            pRow->m_strDocName == entry.m_strDocName) {
            list.RemoveAt(i);
            delete pRow;
            return TRUE;
        }
    }
    return FALSE;
}

void AddVirtualToAgencyList(CDocAssignList& list, const CString& strScreen,
                            const CString& strButton, const CDocChoice& choice) {
    // A local entry carries just the place into NewRow, which copies it; screen "S" gives the
    // pattern "S*.*".
    CGenItem entry;
    entry.m_strScreen = strScreen;
    entry.m_strButton = strButton;
    entry.m_strPattern = strScreen + "*.*";
    list.Add(NewRow(CGenItem::levelGlobal, CGenItem::opAdd, entry, choice));
}

int ModifyInOwnList(CGenItemArray& own, BYTE nLevel, const CGenItem& entry,
                    const CDocChoice& choice) {
    // With nLevel 2, an entry of level 3 is refused, one of level 1 gets a new modify row, and one
    // of level 2 is edited in its own row.
    if (IsUnchangedChoice(entry, choice) || entry.m_nLevel > nLevel)
        return ownUnchanged;
    if (entry.m_nLevel < nLevel) {
        own.Add(NewModifyRow(nLevel, entry, choice));
        return ownChanged;
    }
    const int nRow = IndexOfOwn(own, entry);
    if (nRow < 0)
        return ownMissing;
    TakeChoice(*own[nRow], choice);
    return ownChanged;
}

void AddToOwnList(CGenItemArray& own, BYTE nLevel, const CGenItem& entry,
                  const CDocChoice& choice) {
    own.Add(NewRow(nLevel, CGenItem::opAdd, entry, choice));
}

BOOL DeleteFromOwnList(CGenItemArray& own, BYTE nLevel, const CGenItem& entry,
                       CBuilding* pBuilding) {
    if (entry.m_nLevel > nLevel)
        return FALSE;
    if (entry.m_nLevel < nLevel) {
        own.Add(NewDeleteRow(nLevel, entry));
        return TRUE;
    }
    const int nRow = IndexOfOwn(own, entry);
    if (nRow < 0)
        return FALSE;
    CGenItem* pRow = own[nRow];
    // Runs before the row goes, because its texts are still needed: if the row replaced A with B,
    // room rows that targeted B are to target A.
    if (pBuilding)
        pBuilding->ReplaceDocAssignment(pRow->m_strDocName, pRow->m_strDefFile,
                                        pRow->m_strTargetDoc, pRow->m_strTargetDef);
    own.RemoveAt(nRow);
    delete pRow;
    return TRUE;
}
