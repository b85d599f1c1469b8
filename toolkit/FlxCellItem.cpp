/*
 * Gives the cell class its run-time class record for dynamic creation.
 */
#include "toolkit/FlxCellItem.h"

IMPLEMENT_DYNCREATE(CFlxCellItem, CObject)
