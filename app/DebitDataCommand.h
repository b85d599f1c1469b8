#pragma once
// "引落データ作成" of the billing tab: the company account chosen, the month's direct-debit
// request built (CDebitRun) under a progress box, shown in its window for checking and
// saving, and the bills of the records that went into a well-closed file marked as done.
//
// Reaches up to the application object for the settings (m_env) and the document record
// the documents of the debit list read (m_pDocRecord).
#include "model/Date.h"

class CBuildingStore;
class CWnd;

void RunDebitDataCommand(CBuildingStore& store, const CDate& period, CWnd* pParent);
