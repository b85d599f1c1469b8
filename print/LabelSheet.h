#pragma once
// Address labels drawn straight onto sheets of adhesive labels: where each label of a paper
// lies on the printer's page (hundredths of an inch, MM_LOENGLISH), and what one label holds
// (postal code, address, building line, the addressee with an honorific, the paper's bottom
// text), with long lines split or shortened to fit.
#include <vector>

#include "platform/core/String.h"

class CAddress;
class CDC;
class CLabel;

class CLabelSheet {
public:
    CLabelSheet();

    // Lays the paper out on a printable area of the given size (units). FALSE, with the
    // reason in strError, when not one label fits or the paper's sizes cannot be used.
    BOOL Layout(const CLabel& paper, int nPageWidth, int nPageHeight, CString& strError);
    // A start row the page has: FALSE with the reason otherwise.
    BOOL CheckStart(int nStartRow, int nCopies, CString& strError) const;
    // Prints every row nCopies times from column 1 of nStartRow as the job "宛名ラベル",
    // a page following as soon as a label does not fit. FALSE when the job could not be
    // started or a page could not be ended (the job is then aborted).
    BOOL Print(CDC* pDC, const CLabel& paper, const std::vector<const CAddress*>& rows,
               int nStartRow, int nCopies);

    int m_nWidth, m_nHeight, m_nGap, m_nTop, m_nSide;
    int m_nAcross, m_nRows;
};

// Draws one label with its top left corner at (x, y), y measured downwards.
void DrawAddressLabel(CDC* pDC, int x, int y, int nWidth, int nHeight, const CAddress& address,
                      const CString& strBottom);

// The addressee line: the name with " 御中" for an organisation, else " 様" unless it ends
// in "様" already; the honorific alone (without its blank) through pstrHonorific.
CString AddresseeWithHonorific(const CString& strName, CString* pstrHonorific = nullptr);
// The address without its prefecture: "北海道", "東京都", "大阪府", "京都府" at its start, or
// everything up to the first "県".
CString DropPrefecture(const CString& strAddress);
// The leading run of double-byte characters (at most 254 bytes) and the rest.
void SplitLeadingDoubleByte(const CString& strText, CString& strFirst, CString& strRest);
