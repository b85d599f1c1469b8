#pragma once
// Which of this PC's network addresses is its LAN address: the mail client's name for the
// PC and the key of its record in "drives.dat".
#include <vector>

#include "platform/core/String.h"

struct LanInterface {
    bool bUp;
    DWORD dwAddress; // IPv4, first byte in the top bits
    DWORD dwMask;
};

// The last interface of the list that is up and has a private address of 192.168.x.x with
// a mask of at least 255.255, or of 172.16.x.x-172.31.x.x; "localhost" when none has.
// Other ranges (10.x.x.x included) and link-local addresses never qualify.
CString ChooseLanAddress(const std::vector<LanInterface>& interfaces);
// This PC's IPv4 interfaces in the system's order; FALSE when they cannot be listed.
BOOL ListLanInterfaces(std::vector<LanInterface>& interfaces);
