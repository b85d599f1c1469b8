/*
 * Copies the system's interface list into plain records, then picks one private address from such
 * records as dotted text. The choice itself makes no system call, so it works on whatever list it
 * is given.
 */
#include "app/LanAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

CString ChooseLanAddress(const std::vector<LanInterface>& interfaces) {
    CString strAddress = "localhost";
    for (const LanInterface& item : interfaces) {
        const DWORD a = item.dwAddress;
        const DWORD first = a >> 24, second = (a >> 16) & 0xFF;
        if (!item.bUp || first == 0 || (first == 169 && second == 254))
            continue;
        const bool bHome = first == 192 && second == 168 && (item.dwMask >> 16) == 0xFFFF;
        const bool bOffice = first == 172 && second >= 16 && second <= 31;
        if (bHome || bOffice)
            strAddress.Format("%u.%u.%u.%u", first, second, (a >> 8) & 0xFF, a & 0xFF);
    }
    return strAddress;
}

BOOL ListLanInterfaces(std::vector<LanInterface>& interfaces) {
    interfaces.clear();
    struct ifaddrs* pList = nullptr;
    if (getifaddrs(&pList) != 0)
        return FALSE;
    for (struct ifaddrs* p = pList; p; p = p->ifa_next) {
        if (!p->ifa_addr || p->ifa_addr->sa_family != AF_INET)
            continue;
        LanInterface item;
        item.bUp = (p->ifa_flags & IFF_UP) != 0;
        item.dwAddress = ntohl(reinterpret_cast<const sockaddr_in*>(p->ifa_addr)->sin_addr.s_addr);
        item.dwMask =
            p->ifa_netmask
                ? ntohl(reinterpret_cast<const sockaddr_in*>(p->ifa_netmask)->sin_addr.s_addr)
                : 0;
        interfaces.push_back(item);
    }
    freeifaddrs(pList);
    return TRUE;
}
