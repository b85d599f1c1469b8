#pragma once
// The settings the options dialog edits, as copies: the options command fills them from the
// application object and the settings record before the dialog opens and, after OK,
// applies them back (CTavelinApp::FillOptionValues / ApplyOptionValues). The options
// dialog holds one of these.
#include "platform/core/String.h"

struct COptionValues {
    CString m_strDataDir;
    CString m_strTemplateDir;
    CString m_strOtherDir;
    CString m_strDocDir;
    int m_nProRataMethod = -1; // 0-4 for 0x100-0x500 of the option word; -1 none chosen
    int m_nRounding = 0;       // 0 as is, 1 round under 10, 2 cut under 10, 3 cut under 100
    int m_nProRataFee = 0;     // 1: bits 25 and 27
    BOOL m_bDepositAmortization = FALSE; // bit 26
    BOOL m_bSettlePartial = FALSE;       // bit 28
    BOOL m_bSettleFromTop = FALSE;       // bit 29
    BOOL m_bDebitArrears = FALSE;        // bit 30
    BOOL m_bMatchByHolder = FALSE;       // second word 0x4
    int m_nDateStyle = 0;                // bits 0-2
    int m_nStatementAmount = 0;          // bit 16
    int m_nMoveOutEntry = 0;             // bit 18
    int m_nTaxRate = 0;
    int m_nArrearsDays = 0;
    int m_nBuildingDigits = 0;
    BOOL m_bRoundTax = FALSE;      // second word 0x8
    BOOL m_bOwnerFb = FALSE;       // second word 0x10
    BOOL m_bNoRenewalRent = FALSE; // second word 0x2
    CString m_strImagePrefix;
    CString m_strViewPoint; // decimal texts, empty for 0
    CString m_strGridPoint;
    CString m_strGridSpace;
    BOOL m_bStartMax = FALSE;
};
