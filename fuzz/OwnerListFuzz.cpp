// Feeds arbitrary bytes to the owner list's reader as the file "OOYA.LST". A damaged file
// may only make Read report 0; nothing may read out of bounds, allocate beyond the input,
// leak or leave an empty slot. A list that reads whole is saved and reads back to the same
// bytes.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/TavelinApp.h"
#include "model/OwnerList.h"
#include "platform/core/MessageBox.h"
#include "platform/io/File.h"

namespace {

void Check(bool ok) {
    if (!ok)
        abort();
}

// One private folder for the whole run, made at the first input and removed at exit.
const std::string& Folder() {
    static const std::string* folder = [] {
        const char* tmp = getenv("TMPDIR");
        auto* path =
            new std::string(std::string(tmp && *tmp ? tmp : "/tmp") + "/ownerlist-fuzz-XXXXXX");
        Check(mkdtemp(path->data()) != nullptr);
        atexit([] { rmdir(Folder().c_str()); });
        return path;
    }();
    return *folder;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void CheckNoEmptySlot(const COwnerList& list) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        Check(list.GetAt(i) != nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = Folder() + "/OOYA.LST";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    theApp.m_strOtherDir = ProgramPath(Folder());
    AfxGetScriptedMessageBox().ClearShown();

    COwnerList list;
    int nRead = list.Read();
    CheckNoEmptySlot(list);
    if (nRead == 1) {
        Check(list.Save() == 1);
        std::string first = ReadBytes(path);
        COwnerList again;
        Check(again.Read() == 1);
        Check(again.Save() == 1);
        Check(ReadBytes(path) == first);
    }
    unlink(path.c_str());
    return 0;
}
