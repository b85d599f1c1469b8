#pragma once
// The listing sender: walks the document's buildings, decides per room what the listing
// service is told (a room added or changed, removed, still listed, or everything cleared),
// writes each message as one block into "KORVANE.txt", and mails the blocks one by one
// (SendNext).
//
// The data file is this run's own, in a private folder (0700) beside the converted pictures:
// the settings folder is shared by every PC of the agency, and a file there could be
// rewritten by another PC's upload between the preparation and the mailing. A block is
// mailed only with pictures this run converted itself.
//
// The listing bits a block changes are kept with the block and applied only once its mail
// was accepted (ApplyBlockChanges): a failed or cancelled mail leaves its rooms as they were,
// so the next upload sends them again. A full upload's clear, once accepted, saves every room
// the service dropped as not listed.
//
// Reach-ups: the agency's `m_env` (company, customer number, tax rate, listing account),
// `m_strOtherDir` and `m_strImageError`.
#include <vector>

#include "net/SendManager.h"
#include "platform/core/StringArray.h"

class CBuilding;
class CBuildingStore;
class CCust;
class CListBox;
class CSendProcessKv;

// One change of a record's listing bits, made when the block's mail is accepted.
struct CListingChange {
    CCust* pCust;
    DWORD dwClear;
    DWORD dwSet; // RECORD_MODIFIED among them where the record must be saved
};

class CSendKorvane : public CSendManager {
public:
    CSendKorvane();
    ~CSendKorvane() override;

    void InitDataPath() override;
    BOOL SendNext() override;

    // Writes the data file for m_nMode and the rows selected in m_pList. TRUE when it was
    // written (a cancelled full upload too); FALSE when it cannot be created or written.
    BOOL PrepareData();
    void WriteAgent();
    void WriteRemove(CCust* pCust);
    BOOL WriteRent(CBuilding* pBuilding, CCust* pCust);
    // Mails m_strBody with m_arrAttach; TRUE when the server accepted it. A failure goes to
    // the log (the caller counts and sums up).
    BOOL SendMail();

    // Mails the blocks of the prepared file one by one until the end, a line that starts no
    // block, or the progress window's 中止; m_nAccepted and m_nFailed count the mails.
    void RunMailing();

    // Applies the listing changes of block nBlock (0 = the first of the file), once.
    void ApplyBlockChanges(int nBlock);
    // The changes block nBlock carries; empty past the end.
    const std::vector<CListingChange>& BlockChanges(int nBlock) const;
    // What block nBlock tells the service, for the summary ("ケヤキ荘 101" ...).
    CString BlockLabel(int nBlock) const;

    // One log line: to the progress window, or kept in m_arrLog when there is none.
    void AddLog(LPCSTR lpszText);

    CString m_strBody;
    CStringArray m_arrAttach;
    CListBox* m_pList;
    int m_nMode; // 0 full upload, 1 changed rooms only, 2 selected rooms only
    CString m_strSepLine;
    CBuildingStore* m_pDoc; // the document's buildings
    CSendProcessKv* m_pProgress;
    CFile m_fileOut;
    int m_bClearFirst;
    int m_nSent;
    // Mails the server accepted and refused in this run of the mailing.
    int m_nAccepted;
    int m_nFailed;
    // One line per refused mail: the rooms it carried, "：" and the reason.
    CStringArray m_arrFailures;
    // One line per picture the upload could not convert and sent its room without: the
    // room, which picture and why. Such a room stays changed for the next 高速更新.
    CStringArray m_arrLeftOut;
    // The reason the last SendMail gave for a refusal ("接続できません(...)").
    CString m_strLastError;
    CStringArray m_arrLog;

    // Set when the customer number is 1 (the maker's own test account); never cleared.
    static int s_bTestUpload;
    // Seconds the coordinate query may take in all.
    static long s_nGeocodeTimeout;
    // Time limit of each SMTP step in milliseconds; 0 keeps the client's own.
    static DWORD s_nSmtpTimeoutMs;

    // The converted pictures and the data file this sender made (in its private folder),
    // deleted with the folder; nothing else in the temporary folder is touched.
    void DeleteMadeFiles();
    CStringArray m_arrMadeFiles;
    // The pictures this run chose to attach, as their lines in the data file say them.
    CStringArray m_arrChosen;

    // A value as it stands in the message: control characters dropped, and "&", "<", ">"
    // as entities so that no typed text can close an element or open another.
    static CString XmlValue(LPCSTR lpszValue);

private:
    void BeginMessage(BOOL bClearLine);
    void AddElement(LPCSTR lpszName, LPCSTR lpszValue);
    BOOL WriteBlock(BOOL bAttachments);
    // Adds the change to the block being written.
    void Change(CCust* pCust, DWORD dwClear, DWORD dwSet);
    // Converts a picture for the mail; the converted path, or "" when it cannot be.
    CString ConvertPicture(LPCSTR lpszPath);
    // Notes a picture of the room that was not converted (the reason is the agency's
    // m_strImageError) and keeps the room changed.
    void LeaveOut(CCust* pCust, LPCSTR lpszWhat);
    void QueryCoordinates(CBuilding* pBuilding, CCust* pCust);
    BOOL IsCancelled() const;
    // This run's own folder for converted pictures, made 0700 on first use; "" when none.
    CString PrivateTempDir();
    CString m_strTempDir;
    void SetProgressRange(int nMax);
    void SetProgressPos(int nPos);

    std::vector<std::vector<CListingChange>> m_arrBlockChanges;
    std::vector<CString> m_arrBlockLabels;
    std::vector<CListingChange> m_arrPending; // of the block being written
    CString m_strPendingLabel;
    BOOL IsChosen(LPCSTR lpszPath) const;
    std::vector<bool> m_arrApplied;
    BOOL m_bWriteFailed;
};
