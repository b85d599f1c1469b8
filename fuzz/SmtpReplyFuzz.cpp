// Feeds arbitrary server bytes to the SMTP reply reader: splitting a stream into whole
// replies, reading their codes and looking for STARTTLS. Every reply found must lie inside
// the input and end with a line end; the split must consume the input without looping.
#include <cstdint>
#include <cstdlib>

#include "net/SMTP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* p = reinterpret_cast<const char*>(data);
    size_t nLeft = size;
    while (nLeft > 0) {
        size_t nEnd = CSMTP::FindReplyEnd(p, nLeft);
        if (nEnd == 0)
            break;
        if (nEnd > nLeft || p[nEnd - 1] != '\n')
            abort();
        CString reply(p, static_cast<int>(nEnd));
        int nCode = CSMTP::ReplyCodeOf(reply);
        if (nCode < 0 || nCode > 999)
            abort();
        CSMTP::OffersStartTls(reply);
        p += nEnd;
        nLeft -= nEnd;
    }
    return 0;
}
