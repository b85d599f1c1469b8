#pragma once
// The SMTP passwords of this PC's mail accounts (tenant mail, support requests, the listing
// feed). They are kept in the desktop's key ring (platform/io/SecretStore.h), never in a
// file: not in the shared settings, not beside the profile.
//
// Where no key ring answers, a password is used for this run of the program only and
// nothing is stored; the caller tells the user once (SessionOnlyNote). A password that an
// older version left in clear in the per-PC file ("MailPasswords.ini") is moved into the
// key ring when it is first read and removed from the file. Without a key ring that entry
// stays in use until another password is kept for its kind: then it is removed, so that it
// never comes back at a later start over what the user gave since.
#include <string>

#include "platform/core/String.h"

class CMailPasswords {
public:
    enum Kind { tenantMail, supportMail, listingMail };
    enum Kept {
        keptInKeyRing, // or removed from it, for an empty password
        keptForThisRun // no key ring: in memory until the program ends
    };

    // The password kept for the account; empty when there is none.
    static CString Load(Kind kind, LPCSTR lpszServer, LPCSTR lpszAccount);
    // Keeps the password for the account (an empty one removes the kind's).
    static Kept Keep(Kind kind, LPCSTR lpszServer, LPCSTR lpszAccount, LPCSTR lpszPassword);

    // The sentence that tells the user that passwords are kept for this run only: once per
    // run, after the first password that had to be kept so; empty at any other time.
    static CString SessionOnlyNote();

    // The older per-PC file of passwords in clear (an OS path).
    static std::string OldFilePath();
};
