#pragma once
// The store of every charge formula, "CALC.DAT" in the settings (OTHER) folder, shared by
// all PCs. Users call ReloadIfChanged before looking a rule up by its function name (the
// first rule of that name wins), so a file another PC saved is read again.
#include "platform/core/ObArray.h"
#include "platform/core/Time.h"
#include "platform/core/TypedPtrArray.h"
#include "toolkit/CalcRule.h"

class CCalcData : public CObject {
    DECLARE_SERIAL(CCalcData)
public:
    enum { VERSION = 1 };

    CCalcData();
    ~CCalcData() override;
    void Serialize(CArchive& ar) override;

    BOOL Load();
    BOOL Save();
    BOOL ReloadIfChanged();

    // The settings folder the file lies in, without a trailing backslash. The application
    // sets it from its OTHER folder at start-up and whenever that folder changes.
    void SetFolder(const CString& strFolder) { m_strFolder = strFolder; }
    CString GetFilePath() const;

    BYTE m_byVersion;
    CTypedPtrArray<CObArray, CCalcRule*> m_arrRules; // owned
    CTime m_timeFile; // modification time of the file at this store's last read or write

private:
    void DeleteRules();

    CString m_strFolder;
};
