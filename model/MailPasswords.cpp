#include "model/MailPasswords.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/io/Profile.h"
#include "platform/io/SecretStore.h"

namespace {

// The key ring's name of each kind, and its entry in the older file.
const char* const kKindNames[] = {"tenant-mail", "support-mail", "listing-mail"};
const char* const kOldEntries[] = {"UserMailPassword", "SupportPassword", "ListingPassword"};
const char kOldSection[] = "mail";
// What CProfile gives for an entry the file does not hold (no password holds these bytes).
const char kNoEntry[] = "\x01\x02";

// What this run knows of each kind: read from or written to the key ring, or kept in
// memory alone when there is none.
struct CKnown {
    bool bSet = false;
    CString strServer, strAccount, strPassword;
    CMailPasswords::Kept kept = CMailPasswords::keptInKeyRing;
};
CKnown s_known[3];
bool s_bNotePending = false;
bool s_bNoted = false;

void Remember(CMailPasswords::Kind kind, LPCSTR lpszServer, LPCSTR lpszAccount,
              LPCSTR lpszPassword, CMailPasswords::Kept kept) {
    CKnown& k = s_known[kind];
    k.bSet = true;
    k.strServer = lpszServer;
    k.strAccount = lpszAccount;
    k.strPassword = lpszPassword;
    k.kept = kept;
}

// The kind's entry in the older file, or kNoEntry.
CString OldEntry(CMailPasswords::Kind kind) {
    const std::string path = CMailPasswords::OldFilePath();
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return kNoEntry;
    CProfile profile(path);
    return profile.GetString(kOldSection, kOldEntries[kind], kNoEntry);
}

// Takes the kind's entry out of the older file, and the file itself once it holds none.
void RemoveOld(CMailPasswords::Kind kind) {
    const std::string path = CMailPasswords::OldFilePath();
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return;
    CProfile profile(path);
    if (profile.GetString(kOldSection, kOldEntries[kind], kNoEntry) != kNoEntry)
        profile.WriteString(kOldSection, kOldEntries[kind], nullptr);
    for (LPCSTR entry : kOldEntries)
        if (profile.GetString(kOldSection, entry, kNoEntry) != kNoEntry)
            return;
    unlink(path.c_str());
}

} // namespace

std::string CMailPasswords::OldFilePath() {
    return CProfile::PathFor("VOR", "MailPasswords");
}

CString CMailPasswords::Load(Kind kind, LPCSTR lpszServer, LPCSTR lpszAccount) {
    const CString strServer(lpszServer ? lpszServer : "");
    const CString strAccount(lpszAccount ? lpszAccount : "");
    // An empty one known is looked for again: an older version's file may still hold one.
    const CKnown& k = s_known[kind];
    if (k.bSet && k.strServer == strServer && k.strAccount == strAccount &&
        !k.strPassword.IsEmpty())
        return k.strPassword;
    // No server, no account to log in to: nothing to ask the key ring for.
    if (strServer.IsEmpty())
        return CString();
    CString strPassword;
    const CSecretStore::Result result =
        CSecretStore::Lookup(kKindNames[kind], strServer, strAccount, strPassword);
    if (result == CSecretStore::secretDone) {
        Remember(kind, strServer, strAccount, strPassword, keptInKeyRing);
        return strPassword;
    }
    // An older version's file: its password moves into the key ring. Without a key ring it
    // stays where it is, still used: taking it away would lose it at the end of the run.
    struct stat st;
    if (stat(OldFilePath().c_str(), &st) != 0)
        return CString();
    CProfile profile(OldFilePath());
    const CString strOld = profile.GetString(kOldSection, kOldEntries[kind], kNoEntry);
    if (strOld == kNoEntry)
        return CString();
    if (result == CSecretStore::secretNotFound &&
        CSecretStore::Store(kKindNames[kind], strServer, strAccount, strOld) ==
            CSecretStore::secretDone) {
        RemoveOld(kind);
        Remember(kind, strServer, strAccount, strOld, keptInKeyRing);
    } else {
        Remember(kind, strServer, strAccount, strOld, keptForThisRun);
    }
    return strOld;
}

CMailPasswords::Kept CMailPasswords::Keep(Kind kind, LPCSTR lpszServer, LPCSTR lpszAccount,
                                          LPCSTR lpszPassword) {
    const CString strServer(lpszServer ? lpszServer : "");
    const CString strAccount(lpszAccount ? lpszAccount : "");
    const CString strPassword(lpszPassword ? lpszPassword : "");
    // The settings are saved often and mostly with the password they had.
    const CKnown& k = s_known[kind];
    if (k.bSet && k.strServer == strServer && k.strAccount == strAccount &&
        k.strPassword == strPassword)
        return k.kept;
    if (CSecretStore::Store(kKindNames[kind], strServer, strAccount, strPassword) ==
        CSecretStore::secretDone) {
        RemoveOld(kind);
        Remember(kind, strServer, strAccount, strPassword, keptInKeyRing);
        return keptInKeyRing;
    }
    // No key ring: nothing is written anywhere. A password taken away or changed is taken
    // out of the older file too: its entry would otherwise be read at the next start in
    // place of what the user gave since.
    if (strPassword.IsEmpty() || OldEntry(kind) != strPassword)
        RemoveOld(kind);
    if (!strPassword.IsEmpty() && !s_bNoted)
        s_bNotePending = true;
    Remember(kind, strServer, strAccount, strPassword, keptForThisRun);
    return keptForThisRun;
}

CString CMailPasswords::SessionOnlyNote() {
    if (!s_bNotePending)
        return CString();
    s_bNotePending = false;
    s_bNoted = true;
    return "このPCではパスワードを保管するキーリングが使えないため，メールのパスワードは"
           "保存せず，このプログラムを終了するまで使います。次に起動したときは，もう一度"
           "設定してください。";
}
