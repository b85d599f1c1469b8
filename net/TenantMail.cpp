/*
 * Chooses the tenancies a mail rule applies to, fills the placeholders in its text and mails each
 * tenant separately. CTenantMailRun::Run takes the rows of ChooseTenantMailRows less those already
 * marked as sent, finds each record again by its ids, checks the address, fills in the body, sends
 * it and marks the success. Rows carry indexes and ids instead of record pointers, since the store
 * may change between choosing and sending. TemplateFromEditedText goes the opposite way and puts
 * the placeholders back into a filled text that was edited.
 */
#include "net/TenantMail.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "model/Building.h"
#include "model/BuildingStore.h"
#include "model/Cust.h"
#include "model/SharedList.h"
#include "net/MIMEMessage.h"
#include "net/MailHeader.h"
#include "net/SMTP.h"
#include "platform/core/Codepage.h"
#include "platform/core/Exception.h"
#include "platform/io/File.h"
#include "toolkit/Encoding.h"
#include "toolkit/JobProgress.h"

namespace {

const char kBankFile[] = "mailbank.txt";
const char kAmountPlaceholder[] = "＠振替額";
const char kResultPlaceholder[] = "＠振替結果";
const char kArrearsPlaceholder[] = "＠滞納額";

// Tells the first byte of a two-byte Shift-JIS character. The second byte can have the value of an
// ASCII character, so text must be stepped through from a character start.
bool IsLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

CMailBankChoice Choice(LPCSTR lpszText, LPCSTR lpszPrefix, int nCode) {
    CMailBankChoice c;
    c.strText = lpszText;
    c.strPrefix = lpszPrefix;
    c.nCode = nCode;
    return c;
}

CString DebitResultText(int nCode) {
    static const char* const kSentences[] = {
        "正常に振替できたことをご連絡申し上げます。",
        "残高不足のため振替できませんでした。",
        "振替情報が不正確のため振替できませんでした。",
        "振替停止状態になっているため振替できませんでした。",
        "振替情報が登録されていないため振替できませんでした。",
        "振替契約解除のため振替できませんでした。",
        "",
        "銀行側の都合により振替できませんでした。",
        "銀行側の都合により振替できませんでした。",
        "銀行側の都合により振替できませんでした。",
        "事前に入金があったため振替を行いませんでした。",
        "預かり金を相殺したため振替を行いませんでした。",
        "入金処理されたことをご報告申し上げます。",
    };
    if (nCode < 0 || nCode > 12)
        return CString();
    CString s = kSentences[nCode];
    // Codes 1 to 9 add a request to contact the office about the payment; 0 and 10 to 12 report
    // something that needs no action from the tenant.
    if (nCode >= 1 && nCode <= 9)
        s += "\r\nつきましては，支払方法について当社までご連絡ください。";
    return s;
}

CString PlaceholderValue(const CString& strPlaceholder, const CCust& cust) {
    if (strPlaceholder == kAmountPlaceholder) {
        // A tenancy without a bill has no amount to debit: the value is empty.
        const INT_PTR n = cust.m_arrBills.GetSize();
        if (n == 0)
            return CString();
        // The last bill in the array supplies the amount.
        return TenantMailYen(
            cust.m_arrBills[n - 1]->GetTotal(CBillMonth::totalWithoutArrearsAndFees));
    }
    if (strPlaceholder == kResultPlaceholder)
        return DebitResultText(cust.m_nDebitResult);
    // Whatever is not one of the two placeholders above is treated as the arrears one. Unpaid
    // bills of 50000 and 30000 with a deposit balance of 10000 give "70,000円"; a deposit larger
    // than the debt gives a negative amount.
    LONGLONG nDue = 0;
    for (INT_PTR i = 0; i < cust.m_arrBills.GetSize(); ++i) {
        const CBillMonth* pBill = cust.m_arrBills[i];
        if (!(pBill->m_nState & CBillMonth::statePaid))
            nDue += pBill->GetTotal(CBillMonth::totalWithoutArrearsAndFees);
    }
    return TenantMailYen(nDue - cust.m_nDepositBalance);
}

} // namespace

CString TenantMailYen(LONGLONG nValue) {
    const bool bNegative = nValue < 0;
    // Negating in unsigned arithmetic also works for the lowest LONGLONG, which has no positive
    // counterpart.
    unsigned long long n = bNegative ? 0ULL - static_cast<unsigned long long>(nValue)
                                     : static_cast<unsigned long long>(nValue);
    CString digits;
    digits.Format("%I64u", n);
    CString s;
    const int nLen = digits.GetLength();
    for (int i = 0; i < nLen; ++i) {
        // A comma goes wherever the number of digits still to come is a multiple of three: for
        // 1234567 that is before index 1 and index 4, giving "1,234,567円".
        if (i > 0 && (nLen - i) % 3 == 0)
            s += ',';
        s += digits[i];
    }
    return (bNegative ? CString("-") : CString()) + s + "円";
}

CString TenantMailName(const CCust& cust) {
    CString s;
    s.Format("%s %s %s", (LPCSTR)cust.m_res.m_strBuildingName, (LPCSTR)cust.m_res.m_strRoomNo,
             (LPCSTR)cust.m_strName);
    return s;
}

CMailBankChoices::CMailBankChoices() {
    // "All banks" must stay at index 0: IsTenantMailTarget takes a bank index of 0 as no
    // restriction and so does not compare the -1.
    m_arr.push_back(Choice("全て", "全ての銀行で", -1));
    m_arr.push_back(Choice("郵便局", "郵便局で", 9900));
}

CString CMailBankChoices::FilePath() {
    return SharedListPath(kBankFile);
}

void CMailBankChoices::ParseLines(LPCSTR lpszText) {
    std::vector<CMailBankChoice> banks;
    CString text(lpszText);
    int nStart = 0;
    while (nStart < text.GetLength()) {
        int nEnd = text.Find('\n', nStart);
        if (nEnd < 0)
            nEnd = text.GetLength();
        CString line = text.Mid(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        line.Trim();
        // The last comma separates the code, so a bank name may itself contain commas. A line with
        // no comma, or with nothing before it, is skipped.
        const int nComma = line.ReverseFind(',');
        if (nComma <= 0)
            continue;
        CString strName = line.Left(nComma);
        CString strCode = line.Mid(nComma + 1);
        strName.Trim();
        strCode.Trim();
        // Only one to four digits count as a code. The line "A銀行,0123" gives the name "A銀行", the
        // prefix "A銀行で" and the code 123.
        if (strName.IsEmpty() || strCode.IsEmpty() ||
            strCode.SpanIncluding("0123456789") != strCode || strCode.GetLength() > 4)
            continue;
        banks.push_back(Choice(strName, strName + "で", atoi(strCode)));
    }
    // Text without one usable line leaves the built-in choices in place instead of an almost empty
    // list.
    if (banks.empty())
        return;
    // Keeps only the "all banks" entry. The built-in post office goes too, so the file must list
    // it if it is to remain a choice.
    m_arr.resize(1);
    m_arr.insert(m_arr.end(), banks.begin(), banks.end());
}

CMailBankChoices CMailBankChoices::Load() {
    CMailBankChoices choices;
    CFile file;
    if (!file.Open(FilePath(), CFile::modeRead | CFile::shareDenyNone))
        return choices;
    try {
        const ULONGLONG nLength = file.GetLength();
        // A file over 64 KB is not taken for a bank list, and the built-in choices are returned.
        if (nLength > 65536)
            return choices;
        CString text;
        const UINT n = static_cast<UINT>(nLength);
        file.Read(text.GetBuffer(static_cast<int>(n) + 1), n);
        text.ReleaseBuffer(static_cast<int>(n));
        choices.ParseLines(text);
    } catch (CException* e) {
        // When reading fails, the caller still gets the built-in choices.
        e->Delete();
    }
    return choices;
}

// Decides whether one tenancy gets the rule's mail. A tenancy without a mail address never does.
// The debit and no-debit targets go on to the arrears and bank tests below the switch, while
// targetAll returns from its own case and so ignores the rule's bank.
BOOL IsTenantMailTarget(const CMailRule& rule, const CCust& cust, const CMailBankChoices& banks) {
    if (cust.m_strMail.IsEmpty())
        return FALSE;
    const BOOL bArrears = (cust.m_dwFlags & kTenantArrearsFlag) != 0;
    const BOOL bDebit = cust.m_res.m_bAutoDebit != 0;
    switch (rule.m_wTarget) {
    case CMailRule::targetAll:
        if (rule.m_wArrears == 0)
            return TRUE;
        return rule.m_wArrears == 1 && bArrears;
    case CMailRule::targetDebit:
        if (!bDebit)
            return FALSE;
        break;
    case CMailRule::targetNoDebit:
        if (bDebit)
            return FALSE;
        break;
    default:
        return FALSE;
    }
    if (rule.m_wArrears == 1 && !bArrears)
        return FALSE;
    if (rule.m_wBank == 0)
        return TRUE;
    // The rule holds an index into a list that mailbank.txt can shorten; an index past its end
    // selects nobody.
    if (rule.m_wBank >= banks.m_arr.size())
        return FALSE;
    const CString& strCode = cust.m_account.m_strBankCode;
    // Codes are compared as numbers, so "0009" matches 9. The test for an empty code is needed
    // because atoi would make it 0, which equals a bank listed as "0000".
    return !strCode.IsEmpty() && atoi(strCode) == banks.m_arr[rule.m_wBank].nCode;
}

// Replaces the placeholders in strText and, when pSpans is given, appends where each value landed,
// as byte offsets in the filled text. "Fee ＠振替額" with an amount of 50000 becomes "Fee 50,000円" and
// yields the span start 4, length 8. TemplateFromEditedText needs these spans in this
// left-to-right order.
void ExpandTenantMailPlaceholders(CString& strText, const CCust& cust,
                                  std::vector<CFilledSpan>* pSpans) {
    static const char* const kPlaceholders[] = {kAmountPlaceholder, kResultPlaceholder,
                                                kArrearsPlaceholder};
    // Left to right in one pass: no value holds "＠", so this is the same as replacing one
    // placeholder after the other, and the places of the values are known.
    CString out;
    const int nLen = strText.GetLength();
    int i = 0;
    while (i < nLen) {
        bool bReplaced = false;
        for (LPCSTR pszPlaceholder : kPlaceholders) {
            const int nPh = static_cast<int>(strlen(pszPlaceholder));
            if (strText.Mid(i, nPh) != pszPlaceholder)
                continue;
            const CString strValue = PlaceholderValue(pszPlaceholder, cust);
            if (pSpans)
                pSpans->push_back({out.GetLength(), strValue.GetLength(), pszPlaceholder});
            out += strValue;
            i += nPh;
            bReplaced = true;
            break;
        }
        if (bReplaced)
            continue;
        // Moving on by whole characters means a placeholder is looked for only at character
        // starts, never at the second byte of another character.
        const int nChar = IsLead(static_cast<unsigned char>(strText[i])) && i + 1 < nLen ? 2 : 1;
        out += strText.Mid(i, nChar);
        i += nChar;
    }
    strText = out;
}

namespace {

// One stretch of edits: the text between the common beginning and the common end. A value
// that reaches into it was changed by hand (or cut).
BOOL TemplateFromOneEdit(const CString& strFilled, const std::vector<CFilledSpan>& spans,
                         const CString& strEdited, CString& strTemplate) {
    const int nFilled = strFilled.GetLength();
    const int nEdited = strEdited.GetLength();
    int nPrefix = 0;
    while (nPrefix < nFilled && nPrefix < nEdited && strFilled[nPrefix] == strEdited[nPrefix])
        ++nPrefix;
    // Two different characters can share their first byte, so the common beginning is moved back
    // to where the differing character starts.
    if (nPrefix < nFilled)
        nPrefix = CharStartOf(strFilled, nPrefix);
    int nSuffix = 0;
    // The limits keep the common end from overlapping the common beginning in either text. Without
    // them, "aa" edited to "aaa" would count the same letters twice.
    while (nSuffix < nFilled - nPrefix && nSuffix < nEdited - nPrefix &&
           strFilled[nFilled - 1 - nSuffix] == strEdited[nEdited - 1 - nSuffix])
        ++nSuffix;
    // Keep the common end on a character boundary of the filled text.
    while (nSuffix > 0 && CharStartOf(strFilled, nFilled - nSuffix) != nFilled - nSuffix)
        --nSuffix;
    const int nChangedEnd = nFilled - nSuffix; // in the filled text
    const int nShift = nEdited - nFilled;
    CString out;
    int nPos = 0; // in the edited text
    for (const CFilledSpan& span : spans) {
        // Filled "Pay 500円 now" has a span at 4, length 5. Edited to "To pay 500円 now", the texts
        // share no beginning but 12 bytes at the end, so the changed part ends at 1 and the shift
        // is 3. The value lies behind the change and is found at 7, which gives "To pay " +
        // placeholder + " now". An empty value exactly where text was inserted counts as standing
        // before it.
        const bool bBefore = span.nStart + span.nLength <= nPrefix;
        const bool bAfter = span.nStart >= nChangedEnd;
        if (!bBefore && !bAfter)
            return FALSE;
        const int nStartEdited = bBefore ? span.nStart : span.nStart + nShift;
        out += strEdited.Mid(nPos, nStartEdited - nPos);
        out += span.strPlaceholder;
        nPos = nStartEdited + span.nLength;
    }
    out += strEdited.Mid(nPos);
    strTemplate = out;
    return TRUE;
}

// Edits in several places: each value must still stand whole, in its order. An empty value
// has no place to be found by, so it allows only one stretch of edits.
BOOL TemplateFromValuesInOrder(const std::vector<CFilledSpan>& spans, const CString& strFilled,
                               const CString& strEdited, CString& strTemplate) {
    CString out;
    int nPos = 0;
    for (const CFilledSpan& span : spans) {
        if (span.nLength == 0)
            return FALSE;
        const CString strValue = strFilled.Mid(span.nStart, span.nLength);
        // Searching on from the end of the previous value enforces the order and keeps two equal
        // values from matching the same place.
        const int nFound = strEdited.Find(strValue, nPos);
        // A hit that begins on the second byte of a character only looks like the value, and the
        // text is then refused.
        if (nFound < 0 || CharStartOf(strEdited, nFound) != nFound)
            return FALSE;
        out += strEdited.Mid(nPos, nFound - nPos);
        out += span.strPlaceholder;
        nPos = nFound + span.nLength;
    }
    out += strEdited.Mid(nPos);
    strTemplate = out;
    return TRUE;
}

} // namespace

// Restores the template from a filled text that the user has edited; FALSE means a value can no
// longer be placed with certainty. The single-edit comparison comes first because it works by
// position and so copes with empty values and with values that occur twice. strTemplate is written
// only on success.
BOOL TemplateFromEditedText(const CString& strFilled, const std::vector<CFilledSpan>& spans,
                            const CString& strEdited, CString& strTemplate) {
    if (TemplateFromOneEdit(strFilled, spans, strEdited, strTemplate))
        return TRUE;
    // Values found in order after one of them was changed would put another figure in its
    // place: a changed value is refused even when the same text stands elsewhere.
    CString strCandidate;
    if (!TemplateFromValuesInOrder(spans, strFilled, strEdited, strCandidate))
        return FALSE;
    // Counts every value's occurrences in the edited text less those in the filled one. Take
    // "Total 500円. Note: 500円 min" with only the first amount filled in, edited to "Total 600円.
    // Note! 500円 min": the ordered search would put the placeholder into the note, but the count
    // is 1 - 2 = -1 and the text is refused. Empty values cannot get here, as the ordered search
    // turns them down.
    int nCount = 0;
    for (const CFilledSpan& span : spans) {
        const CString strValue = strFilled.Mid(span.nStart, span.nLength);
        for (int n = strEdited.Find(strValue); n >= 0; n = strEdited.Find(strValue, n + 1))
            ++nCount;
        for (int n = strFilled.Find(strValue); n >= 0; n = strFilled.Find(strValue, n + 1))
            --nCount;
    }
    if (nCount != 0)
        return FALSE;
    strTemplate = strCandidate;
    return TRUE;
}

BOOL CheckTenantMailAddress(const CCust& cust, CString& strError) {
    return CheckTenantMailAddress(cust.m_strMail, TenantMailName(cust), strError);
}

BOOL CheckTenantMailAddress(LPCSTR lpszAddress, LPCSTR lpszTenant, CString& strError) {
    const CString strAddress(lpszAddress);
    // With the tenant's name the text stands alone; without it, it follows the name in a list.
    const CString strWhose =
        lpszTenant && *lpszTenant ? CString(lpszTenant) + "のメールアドレス" : CString("メールアドレス");
    for (int i = 0; i < strAddress.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(strAddress[i]);
        // Such a byte would alter the header or command line the address is put into, so the
        // address is refused, not repaired. This message leaves the address out, since it may hold
        // a line break; the one below can quote it because these bytes are already excluded.
        if (c < 0x20 || c == 0x7F || c == ' ' || c == '<' || c == '>' || c >= 0x80) {
            strError.Format("%sに使えない文字（空白、改行、山括弧など）が"
                            "含まれているので送信しません。",
                            (LPCSTR)strWhose);
            return FALSE;
        }
    }
    if (!IsPlainAddrSpec(strAddress)) {
        strError.Format("%s「%s」は正しくないので送信しません。", (LPCSTR)strWhose,
                        (LPCSTR)strAddress);
        return FALSE;
    }
    return TRUE;
}

// Lists the lines of the subject and the body that contain "〓", or returns an empty text when
// there are none. It finds the mark wherever it stands, so one the user typed is reported as well.
CString TenantMailUnsendableNote(LPCSTR lpszSubject, LPCSTR lpszBody) {
    const int kLinesNamed = 5;
    const struct {
        const char* pszField;
        const char* pszText;
    } fields[] = {{"件名", lpszSubject ? lpszSubject : ""}, {"本文", lpszBody ? lpszBody : ""}};
    CString strWhere;
    int nNamed = 0, nMore = 0;
    for (const auto& field : fields) {
        const CString strText = field.pszText;
        int nLine = 1, nLineStart = 0;
        bool bLineNamed = false;
        for (int i = 0; i < strText.GetLength(); ++i) {
            const unsigned char c = static_cast<unsigned char>(strText[i]);
            if (c == '\n') {
                ++nLine;
                nLineStart = i + 1;
                bLineNamed = false;
                continue;
            }
            const bool bLead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
            if (!bLead || i + 1 >= strText.GetLength())
                continue;
            const unsigned char t = static_cast<unsigned char>(strText[i + 1]);
            // Skipping the second byte keeps the scan on character starts; otherwise the second
            // byte of one character and the first of the next could pass for the mark.
            ++i;
            if (c != 0x81 || t != 0xAC || bLineNamed)
                continue;
            // A line is reported once however many marks it holds.
            bLineNamed = true;
            // The limit of five covers subject and body together: seven marked lines give five
            // entries and "ほか2行".
            if (nNamed >= kLinesNamed) {
                ++nMore;
                continue;
            }
            int nEnd = strText.Find('\n', nLineStart);
            if (nEnd < 0)
                nEnd = strText.GetLength();
            CString strLine = strText.Mid(nLineStart, nEnd - nLineStart);
            strLine.TrimRight("\r");
            CString strEntry;
            strEntry.Format("\n%s %d行目「%s」", field.pszField, nLine, (LPCSTR)strLine);
            strWhere += strEntry;
            ++nNamed;
        }
    }
    if (nNamed == 0)
        return CString();
    if (nMore > 0) {
        CString strMore;
        strMore.Format("\nほか%d行", nMore);
        strWhere += strMore;
    }
    return "メールで送れない文字（ユーロ記号、商標記号など）は「〓」に置き換わっています。送信すると「〓」のまま届きます："
           + strWhere;
}

BOOL CTenantMailSender::Send(LPCSTR lpszTo, LPCSTR lpszSubject, LPCSTR lpszBody,
                             CString& strError) {
    CMIMEMessage message;
    // ISO-2022-JP as tenants' mail programs have always read it, UTF-8 for a text it cannot
    // carry whole: each header word and the body on its own.
    const CString strName = EncodeMailHeader(m_settings.m_strFromName);
    message.m_sFrom.Format("\"%s\"<%s>", (LPCSTR)strName, (LPCSTR)m_settings.m_strFromAddress);
    message.m_sSubject = EncodeMailHeader(lpszSubject);
    if (IsIso2022JpText(lpszBody)) {
        message.m_body.Append(SjisToJis(lpszBody).c_str());
        // The charset number has to agree with the encoding just appended, so each branch sets
        // both together.
        message.m_nCharset = 2;
    } else {
        message.m_body.Append(CStringToUtf8(CString(lpszBody)).c_str());
        message.m_nCharset = 6;
    }
    message.AddRecipientList(lpszTo);

    // The account's port whether or not it logs in: a server on 587 without a login is
    // still on 587.
    const UINT nPort = m_settings.m_wPort ? m_settings.m_wPort : 25;
    CSMTP smtp(m_settings.m_strServer);
    if (!m_settings.m_strAccount.IsEmpty())
        smtp.SetAccount(m_settings.m_strAccount, m_settings.m_strPassword, m_settings.m_strServer,
                        nPort);
    else
        smtp.SetAccount("", "", m_settings.m_strServer, nPort);
    smtp.SetHost(m_pHost);
    smtp.SetTimeouts(m_dwConnectTimeout, m_dwReplyTimeout);

    // The message is built before connecting, so one that cannot be formatted never opens a
    // connection.
    if (!smtp.FormatMailMessage(&message)) {
        strError = smtp.m_sError;
        return FALSE;
    }
    // Stored before the connection is tried, so the header is available even when sending then
    // fails.
    m_strLastHeader = message.m_sHeader;
    smtp.Connect();
    if (!smtp.m_bConnected) {
        strError = smtp.m_sError.IsEmpty() ? CString("Must be connected") : smtp.m_sError;
        return FALSE;
    }
    if (!smtp.transmit_message(&message)) {
        strError = smtp.m_sError;
        // The connection is open from here on, so the failure path has to close it just as the
        // success path does. The error text is copied out first.
        smtp.Disconnect();
        return FALSE;
    }
    smtp.Disconnect();
    return TRUE;
}

// Both ids make up the key, so a sent mark still fits its tenancy after array positions have
// shifted.
CTenancyKey TenancyKeyOf(const CBuilding& building, const CCust& cust) {
    return {building.m_nBuildingId, cust.m_nCustId};
}

// Marks are filed under the rule's address, not its content: the rule object must stay where it is
// for its marks to be found, and a copy of it starts with none.
BOOL CTenantMailSentMarks::IsSent(const CMailRule* pRule, const CTenancyKey& key) const {
    const auto it = m_marks.find(pRule);
    return it != m_marks.end() && it->second.count(key) != 0;
}

void CTenantMailSentMarks::MarkSent(const CMailRule* pRule, const CTenancyKey& key) {
    m_marks[pRule].insert(key);
}

// Collects a row for each tenancy the rule selects, in store order. Run relies on that order to
// handle all rows of a building together. The rows also carry the names, so a record that has
// vanished by the time of sending can still be named in the failure list.
std::vector<CTenantMailRow> ChooseTenantMailRows(CBuildingStore& store, const CMailRule& rule,
                                                 const CMailBankChoices& banks,
                                                 CTenancyWalk::Kind kind) {
    std::vector<CTenantMailRow> rows;
    CBuildingArray& buildings = store.m_arrBuildings;
    INT_PTR nBuilding = 0;
    // Buildings come in array order: the index is counted beside the walk.
    ForEachBuildingThroughWalk(buildings, kind, [&](CBuilding& building) {
        // The index only moves forward, passing buildings the walk left out and null entries.
        while (nBuilding < buildings.GetSize() && buildings[nBuilding] != &building)
            ++nBuilding;
        for (INT_PTR t = 0; t < building.m_arrTenants.GetSize(); ++t) {
            const CCust* pCust = building.m_arrTenants[t];
            if (!pCust || !IsTenantMailTarget(rule, *pCust, banks))
                continue;
            rows.push_back({nBuilding, t, TenancyKeyOf(building, *pCust),
                            pCust->m_res.m_strBuildingName, pCust->m_res.m_strRoomNo,
                            pCust->m_strName, pCust->m_strMail});
        }
    });
    return rows;
}

CBuilding* BuildingOfRow(CBuildingStore& store, const CTenantMailRow& row) {
    CBuildingArray& buildings = store.m_arrBuildings;
    // The stored index is only a shortcut and counts only if the building there still has the
    // row's id.
    if (row.nBuilding < buildings.GetSize() && buildings[row.nBuilding] &&
        buildings[row.nBuilding]->m_nBuildingId == row.key.nBuildingId)
        return buildings[row.nBuilding];
    // A building added or deleted since the choosing moved the others.
    for (INT_PTR b = 0; b < buildings.GetSize(); ++b)
        if (buildings[b] && buildings[b]->m_nBuildingId == row.key.nBuildingId)
            return buildings[b];
    return nullptr;
}

// Finds the row's record again, by position first and then by id; null when the building or the
// tenancy is gone. Run takes the building's loan before calling this, and the pointer should not
// be kept beyond that loan.
CCust* TenancyOfRow(CBuildingStore& store, const CTenantMailRow& row) {
    CBuilding* pBuilding = BuildingOfRow(store, row);
    if (!pBuilding)
        return nullptr;
    CTenantCache& tenants = pBuilding->m_arrTenants;
    if (row.nTenancy < tenants.GetSize()) {
        CCust* pCust = tenants[row.nTenancy];
        if (pCust && pCust->m_nCustId == row.key.nCustId)
            return pCust;
    }
    for (INT_PTR t = 0; t < tenants.GetSize(); ++t) {
        CCust* pCust = tenants[t];
        if (pCust && pCust->m_nCustId == row.key.nCustId)
            return pCust;
    }
    return nullptr;
}

std::vector<CTenantMailRow> CTenantMailRun::Targets(CBuildingStore& store) const {
    std::vector<CTenantMailRow> targets =
        ChooseTenantMailRows(store, m_rule, m_banks, CTenancyWalk::readGivenBack);
    // Leaving out marked tenancies makes a repeated run send only to those who failed or were not
    // reached before.
    targets.erase(std::remove_if(targets.begin(), targets.end(),
                                 [&](const CTenantMailRow& row) {
                                     return m_marks.IsSent(&m_rule, row.key);
                                 }),
                  targets.end());
    return targets;
}

// Goes through the whole choice again on every call, and Run chooses afresh too, so the two can
// differ if the store or the marks change in between.
int CTenantMailRun::CountToSend(CBuildingStore& store) const {
    return static_cast<int>(Targets(store).size());
}

// FALSE means only that the rule has no body and nothing was tried. TRUE comes back even after
// failed mails or a cancel; the outcome is in m_nSent, m_failures and m_bStopped.
BOOL CTenantMailRun::Run(CBuildingStore& store, CTenantMailSender& sender,
                         CJobProgress* pProgress) {
    if (m_rule.m_strWorkBody.IsEmpty())
        return FALSE;
    const std::vector<CTenantMailRow> targets = Targets(store);
    if (pProgress)
        pProgress->Begin(static_cast<int>(targets.size()));
    // One loan for the rows of a building (they come in store order): each building is read
    // once for its mails and given back before the next one's.
    std::unique_ptr<CTenancyLoan> pLoan;
    const CBuilding* pLoaned = nullptr;
    for (size_t i = 0; i < targets.size(); ++i) {
        // Cancelling takes effect between two tenants, never in the middle of a mail. Those
        // already mailed keep their marks, so the next run carries on with the rest.
        if (pProgress && pProgress->IsCancelled()) {
            m_bStopped = TRUE;
            break;
        }
        const CTenantMailRow& row = targets[i];
        CBuilding* pBuilding = BuildingOfRow(store, row);
        if (pBuilding && pBuilding != pLoaned) {
            // The old loan must be released first: a plain assignment would create the new one
            // before destroying the old, and two buildings would be on loan at once.
            pLoan.reset();
            pLoan = std::make_unique<CTenancyLoan>(pBuilding);
            pLoaned = pBuilding;
        }
        const CCust* pCust = pBuilding ? TenancyOfRow(store, row) : nullptr;
        CString strError;
        if (!pCust) {
            m_failures.push_back({row.strBuilding + " " + row.strRoom + " " + row.strName,
                                  "入居者の記録が見つからないので送信しません。"});
        } else if (CheckTenantMailAddress(pCust->m_strMail, nullptr, strError)) {
            // The list names the tenant; the cause says the rest once.
            CString strBody = m_rule.m_strWorkBody;
            // Works on a fresh copy of the body for each tenant, so one tenant's amounts cannot
            // reach the next. The subject is sent as it stands, without placeholders being filled.
            ExpandTenantMailPlaceholders(strBody, *pCust);
            if (sender.Send(pCust->m_strMail, m_rule.m_strWorkSubject, strBody, strError)) {
                // Marked as soon as the mail is accepted, before the callback or the next tenant,
                // so a later failure or cancel cannot cause a second mail.
                m_marks.MarkSent(&m_rule, row.key);
                ++m_nSent;
                if (m_pfnSent)
                    m_pfnSent(m_pContext, row.key);
            } else {
                m_failures.push_back({TenantMailName(*pCust), strError});
            }
        } else {
            m_failures.push_back({TenantMailName(*pCust), strError});
        }
        // Failed and missing tenants advance the bar too, so it reaches the full count unless the
        // run is cancelled.
        if (pProgress)
            pProgress->Step(static_cast<int>(i + 1));
    }
    return TRUE;
}
