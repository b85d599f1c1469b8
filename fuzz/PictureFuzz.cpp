// Feeds arbitrary bytes to the picture loader, as users' photos and downloaded pictures
// reach it. The first byte names the format the rest is handed over as (the program picks
// the decoder by the file's extension, so any bytes may meet any decoder). A picture that
// loads must hold the depth and size it reports and survive turning and re-encoding; a
// file that does not load must leave the picture it had.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/image/Picture.h"

namespace {

void Check(bool ok) {
    if (!ok)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int format = data[0] % 5; // 0 is no format and must be refused
    CPicture pic;
    pic.Create(1, 1, 24);
    pic.SetPixel(0, 0, 1, 2, 3);
    if (!pic.LoadMemory(data + 1, size - 1, format)) {
        Check(!pic.GetLastError().IsEmpty());
        Check(pic.GetWidth() == 1 && pic.GetHeight() == 1 && pic.GetPixels()[2] == 3);
        return 0;
    }
    const int bpp = pic.GetBpp();
    Check(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32);
    Check(pic.GetPixels().size() ==
          static_cast<size_t>(pic.GetWidth()) * static_cast<size_t>(pic.GetHeight()) * 3);
    pic.Mean();
    if (static_cast<long long>(pic.GetWidth()) * pic.GetHeight() <= 4096) {
        const int w = pic.GetWidth(), h = pic.GetHeight();
        pic.Orient(6);
        Check(pic.GetWidth() == h && pic.GetHeight() == w);
        for (int nFormat : {CPicture::formatBmp, CPicture::formatJpeg, CPicture::formatPng}) {
            std::string out;
            Check(pic.Encode(nFormat, out));
            CPicture again;
            Check(again.LoadMemory(out.data(), out.size(), nFormat));
            Check(again.GetWidth() == h && again.GetHeight() == w);
        }
    }
    return 0;
}
