// The readers of the banks' result files and deposit notices on arbitrary bytes: every
// input either reads or is refused, nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bank/FbFile.h"
#include "bank/FbObvFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    CFbFile result;
    if (result.ReadBytes(bytes, "R.TXT")) {
        // What was read formats back into records of the layout.
        result.m_header.Format();
        for (INT_PTR i = 0; i < result.m_arrRecords.GetSize(); ++i)
            result.m_arrRecords[i]->Format();
        result.m_trailer.Format();
    }
    CFbObvFile notice;
    notice.ReadBytes(bytes, "N.TXT");
    return 0;
}
