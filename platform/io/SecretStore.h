#pragma once
// Secrets of this user kept by the desktop's secret service (the key ring) in its default
// collection, never in a file of ours. Each secret is found by its kind and the server and
// account it belongs to; a kind holds one secret at a time.
//
// Nothing here ever asks the user anything: a key ring that is missing, locked or has no
// default collection counts as no key ring (a prompt would stop the program's only thread).
// libsecret stays inside the source file.
#include "platform/core/String.h"

class CSecretStore {
public:
    enum Result {
        secretDone,     // found, stored or removed
        secretNotFound, // the key ring answered and holds no such secret
        secretNoService // no key ring answered, or it refused
    };

    // The secret of the kind kept for this server and account.
    static Result Lookup(LPCSTR lpszKind, LPCSTR lpszServer, LPCSTR lpszAccount,
                         CString& strSecret);
    // Replaces whatever the kind held by this secret; an empty secret removes the kind's.
    static Result Store(LPCSTR lpszKind, LPCSTR lpszServer, LPCSTR lpszAccount,
                        LPCSTR lpszSecret);
    // The reason of the last secretNoService, for the trace (not shown to the user).
    static CString LastError();
};
