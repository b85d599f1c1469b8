#pragma once
// The mail account of the listing upload, asked of the maker's web server
// ("/tavelin_kv/get_mail_account.php" with the customer number and the last four digits of
// the company telephone). The reply is a JSON object with the texts "status", "Account" and
// "Password"; anything else changes nothing.
//
// Reach-ups: the agency's `m_env` (customer number, telephone, listing account group), and
// the profile's [Server] ListingMailServer, ListingMailDomain and ListingMailbox.
#include "platform/core/String.h"

class CEnv;

enum EListingAccountReply {
    accountReplyInvalid,  // not a JSON object: "サーバーの応答が不正です"
    accountReplyRefused,  // "status" is not "SUCCESS"
    accountReplyNotReady, // "Account" or "Password" empty
    accountReplyReady,
};

// Reads the reply; strAccount and strPassword are filled only for accountReplyReady.
EListingAccountReply ParseListingAccountReply(const CString& strReply, CString& strAccount,
                                              CString& strPassword);

// The last four bytes of the telephone in half-width form (the whole text when shorter).
CString ListingTelephoneKey(const CString& strTel);

// Fetches the account into env's listing group and saves the settings when the server gave
// one. TRUE only then; the user has been told the outcome in every case.
BOOL FetchListingAccount(CEnv& env);
