#pragma once
// The tenant-mail settings shared by the agency's PCs ("mail.lst" in the settings folder):
// the SMTP account that sends tenant mails and the rules that pick the tenants. Held once
// by the application (`m_userMail`). The rules, the file and the mail window join with
// the tenant-mail feature; until then the application holds an empty record.
#include "platform/core/String.h"

class CManageUserMail {
public:
    CManageUserMail();

    BYTE m_byVersion;
    CString m_strServer;
};
