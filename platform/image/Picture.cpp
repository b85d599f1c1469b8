/*
 * Holds a picture as 24-bit RGB rows, top row first, and converts between that and common file
 * formats. Load hands a file's bytes to LoadMemory, which picks a decoder by the caller's format,
 * lets it fill a fresh picture and takes that over only on success. A decoder checks the size,
 * calls Create, which whitens the pixels and clears the resolution, and then sets resolution and
 * pixels. Save encodes fully in memory before it opens the file. m_nBpp records a depth and does
 * not change how the pixels are stored.
 */
#include "platform/image/Picture.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gif_lib.h>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "platform/gdi/Bitmap.h"
#include "platform/io/File.h"

namespace {

// Larger pictures are refused rather than risking the memory of the whole program.
const long long kMaxPixels = 50LL * 1000 * 1000;

// The decoders return one of these, or null for success, and LoadMemory passes it to Fail. They
// are literals with static storage, so the pointer outlives the decoder.
const char* const kErrOpen = "画像ファイルを開けません";
const char* const kErrBroken = "画像データが壊れているか、途中で切れています";
const char* const kErrUnsupported = "この形式の画像には対応していません";
const char* const kErrTooLarge = "画像が大きすぎます";
const char* const kErrEmpty = "画像がありません";
const char* const kErrWrite = "画像ファイルを書き込めません";

// Takes a long so that lround results outside the byte range arrive whole: -3 gives 0, 288 gives
// 255.
BYTE Clamp(long v) { return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

uint32_t Le32(const BYTE* p)
{
    // The top byte is widened to unsigned before its shift, since 0x80 and up shifted by 24 would
    // run into the sign bit of an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, uint16_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

// Rounds to nearest, an inch being 0.0254 m: 3780 gives 965120 / 10000 = 96 and 2835 gives 72. The
// 64-bit factor keeps a large value from the file from overflowing.
int DpiFromPixelsPerMetre(uint32_t ppm) { return static_cast<int>((ppm * 254ULL + 5000) / 10000); }

// ---- BMP (uncompressed and bit-field forms; the compressed ones are refused)

const char* DecodeBmp(const BYTE* d, size_t n, CPicture& pic)
{
    if (n < 14 + 40 || d[0] != 'B' || d[1] != 'M')
        return kErrBroken;
    uint32_t offset = Le32(d + 10);
    uint32_t hdr = Le32(d + 14);
    // Headers shorter than 40 bytes lay out their fields differently and are refused.
    if (hdr < 40 || 14ULL + hdr > n)
        return kErrBroken;
    int32_t w = static_cast<int32_t>(Le32(d + 18));
    int32_t h = static_cast<int32_t>(Le32(d + 22));
    uint16_t bpp = Le16(d + 28);
    uint32_t compression = Le32(d + 30);
    if (w <= 0 || h == 0 || h == INT32_MIN)
        return kErrBroken;
    // A negative height marks rows stored from the top down: -3 becomes 3 rows with topDown set.
    bool topDown = h < 0;
    long long height = topDown ? -static_cast<long long>(h) : h;
    if (static_cast<long long>(w) * height > kMaxPixels)
        return kErrTooLarge;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return kErrUnsupported;
    if (compression != 0 && !(compression == 3 && (bpp == 16 || bpp == 32)))
        return kErrUnsupported;
    uint32_t masks[3] = {0, 0, 0};
    if (compression == 3) {
        // The masks follow a 40-byte header, or lie inside a longer one.
        if (14ULL + 40 + 12 > n)
            return kErrBroken;
        for (int i = 0; i < 3; ++i)
            masks[i] = Le32(d + 14 + 40 + 4 * i);
    } else if (bpp == 16) {
        // Without masks in the file, 16 bits are read as 5-5-5 and 32 bits as 8-8-8 with the top
        // byte ignored.
        masks[0] = 0x7C00; masks[1] = 0x03E0; masks[2] = 0x001F;
    } else if (bpp == 32) {
        masks[0] = 0xFF0000; masks[1] = 0xFF00; masks[2] = 0xFF;
    }
    std::vector<BYTE> palette; // B, G, R, x
    if (bpp <= 8) {
        uint32_t count = Le32(d + 46);
        // 0 means the full table; a count beyond what the depth can index is cut to it, so 4 bits
        // read at most 16 entries.
        if (count == 0 || count > (1u << bpp))
            count = 1u << bpp;
        size_t at = 14 + hdr;
        if (at + 4ULL * count > n)
            return kErrBroken;
        palette.assign(d + at, d + at + 4 * count);
    }
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, 12
    // bytes.
    size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
    // offset is compared first, so n - offset cannot wrap; the pixel loop below relies on all rows
    // being present.
    if (offset > n || stride * height > n - offset)
        return kErrBroken;
    pic.Create(w, static_cast<int>(height), bpp);
    pic.SetXDpi(DpiFromPixelsPerMetre(Le32(d + 38)));
    pic.SetYDpi(DpiFromPixelsPerMetre(Le32(d + 42)));
    // Moves the mask down to bit 0 together with the value, then stretches the field to 0-255,
    // rounded: with mask 0x7C00 a field of 31 gives 255 and 16 gives (4080 + 15) / 31 = 132. A
    // zero mask would keep the loop running forever, hence the early 0.
    auto channel = [](uint32_t v, uint32_t mask) -> BYTE {
        if (!mask)
            return 0;
        int shift = 0;
        while (!(mask & 1)) { mask >>= 1; v >>= 1; ++shift; }
        return static_cast<BYTE>(((v & mask) * 255 + mask / 2) / mask);
    };
    for (long long row = 0; row < height; ++row) {
        // Bottom-up files keep the last row first: with height 3, row 0 is read from stored row 2.
        const BYTE* src = d + offset + stride * (topDown ? row : height - 1 - row);
        for (int x = 0; x < w; ++x) {
            BYTE r = 0, g = 0, b = 0;
            if (bpp <= 8) {
                int bit = x * bpp;
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0; at 1 bit, x = 9 takes byte 1 shifted by 6.
                unsigned idx = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                // An index past a short palette leaves the pixel black.
                if (idx * 4 + 2 < palette.size()) {
                    b = palette[idx * 4];
                    g = palette[idx * 4 + 1];
                    r = palette[idx * 4 + 2];
                }
            } else if (bpp == 24) {
                b = src[x * 3]; g = src[x * 3 + 1]; r = src[x * 3 + 2];
            } else {
                uint32_t v = bpp == 16 ? Le16(src + x * 2) : Le32(src + x * 4);
                r = channel(v, masks[0]); g = channel(v, masks[1]); b = channel(v, masks[2]);
            }
            pic.SetPixel(x, static_cast<int>(row), r, g, b);
        }
    }
    return nullptr;
}

// ---- GIF (the first image of the file)

struct GifSource {
    const BYTE* data;
    size_t size;
    size_t pos;
};

int ReadGif(GifFileType* gif, GifByteType* buf, int len)
{
    GifSource* s = static_cast<GifSource*>(gif->UserData);
    // A short count at the end of the data makes giflib report an error, which becomes kErrBroken.
    // A negative len reads nothing.
    size_t take = std::min(static_cast<size_t>(len < 0 ? 0 : len), s->size - s->pos);
    memcpy(buf, s->data + s->pos, take);
    s->pos += take;
    return static_cast<int>(take);
}

// Read record by record rather than all at once, so that an image's size is checked before
// anything is allocated for it.
const char* ReadFirstGifImage(GifFileType* gif, CPicture& pic)
{
    if (gif->SWidth <= 0 || gif->SHeight <= 0)
        return kErrBroken;
    if (static_cast<long long>(gif->SWidth) * gif->SHeight > kMaxPixels)
        return kErrTooLarge;
    int transparent = -1;
    // Walks the records up to the first image. An extension before it is read to its last
    // sub-block, so that the next record starts at the right place.
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) != GIF_OK)
            return kErrBroken;
        if (type == TERMINATE_RECORD_TYPE)
            return kErrBroken; // no image in the file
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) != GIF_OK)
                return kErrBroken;
            GraphicsControlBlock gcb;
            // ext[0] is the length of the block and the data follows it. TransparentColor is -1
            // when the block names none, which matches no index.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext &&
                DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK)
                transparent = gcb.TransparentColor;
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) != GIF_OK)
                    return kErrBroken;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) != GIF_OK)
            return kErrBroken;
        const GifImageDesc& desc = gif->Image;
        if (desc.Width <= 0 || desc.Height <= 0)
            return kErrBroken;
        if (static_cast<long long>(desc.Width) * desc.Height > kMaxPixels)
            return kErrTooLarge;
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!map)
            return kErrBroken;
        std::vector<GifPixelType> raster(static_cast<size_t>(desc.Width) * desc.Height);
        if (desc.Interlace) {
            // Interlaced rows arrive in four passes; with height 8 they are 0, then 4, then 2 and
            // 6, then 1, 3, 5 and 7. Each is put straight into its final place.
            static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < desc.Height; y += step[pass])
                    if (DGifGetLine(gif, raster.data() + static_cast<size_t>(y) * desc.Width,
                                    desc.Width) != GIF_OK)
                        return kErrBroken;
        } else {
            for (int y = 0; y < desc.Height; ++y)
                if (DGifGetLine(gif, raster.data() + static_cast<size_t>(y) * desc.Width,
                                desc.Width) != GIF_OK)
                    return kErrBroken;
        }
        // Outside the first image, and in its transparent pixels, the picture is white.
        pic.Create(gif->SWidth, gif->SHeight, 8);
        for (int y = 0; y < desc.Height; ++y) {
            // The image may reach beyond the logical screen; what lies outside is dropped, as
            // SetPixel does not check its position.
            int py = desc.Top + y;
            if (py < 0 || py >= gif->SHeight)
                continue;
            for (int x = 0; x < desc.Width; ++x) {
                int px = desc.Left + x;
                if (px < 0 || px >= gif->SWidth)
                    continue;
                int idx = raster[static_cast<size_t>(y) * desc.Width + x];
                // An index past the colour table is treated like a transparent one, which also
                // keeps Colors from being read beyond its end.
                if (idx == transparent || idx >= map->ColorCount)
                    continue;
                const GifColorType& c = map->Colors[idx];
                pic.SetPixel(px, py, c.Red, c.Green, c.Blue);
            }
        }
        return nullptr;
    }
}

const char* DecodeGif(const BYTE* d, size_t n, CPicture& pic)
{
    GifSource src{d, n, 0};
    int err = 0;
    GifFileType* gif = DGifOpen(&src, ReadGif, &err);
    if (!gif)
        return kErrBroken;
    const char* result = ReadFirstGifImage(gif, pic);
    DGifCloseFile(gif, &err);
    return result;
}

// ---- JPEG

struct JpegError {
    // Must stay the first member: libjpeg hands back a pointer to mgr, and the handlers cast it to
    // JpegError to reach jump.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void JpegFail(j_common_ptr cinfo)
{
    // libjpeg requires that error_exit does not return; the jump lands in the setjmp of the
    // decoder or encoder that is running.
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// A file cut short is a failure, not a picture with a grey lower part.
void JpegMessage(j_common_ptr cinfo, int level)
{
    // Warnings have a negative level. The other warnings and the trace messages are dropped, so
    // decoding goes on after them.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// The orientation tag (1-8) of a JPEG's Exif block, 1 when there is none or it cannot be
// read. Phones store portrait photos sideways and say so here.
int ExifOrientation(const jpeg_decompress_struct& cinfo)
{
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        // The 6-byte mark and the 8-byte TIFF header make 14, so t[0] to t[7] can be read below.
        if (m->marker != JPEG_APP0 + 1 || m->data_length < 14 ||
            memcmp(m->data, "Exif\0\0", 6) != 0)
            continue;
        const BYTE* t = m->data + 6; // the TIFF header
        const size_t len = m->data_length - 6;
        bool little;
        if (t[0] == 'I' && t[1] == 'I')
            little = true;
        else if (t[0] == 'M' && t[1] == 'M')
            little = false;
        else
            return 1;
        // The block names its own byte order: the bytes 01 12 read as 0x0112 under MM and as
        // 0x1201 under II. Neither reader checks its offset against len.
        auto u16 = [&](size_t at) -> unsigned {
            return little ? t[at] | t[at + 1] << 8 : t[at] << 8 | t[at + 1];
        };
        auto u32 = [&](size_t at) -> size_t {
            return little ? static_cast<size_t>(t[at]) | t[at + 1] << 8 | t[at + 2] << 16 |
                                static_cast<size_t>(t[at + 3]) << 24
                          : static_cast<size_t>(t[at]) << 24 | t[at + 1] << 16 |
                                t[at + 2] << 8 | t[at + 3];
        };
        const size_t ifd = u32(4);
        // Written as a subtraction after the first test, so that a huge offset from the file
        // cannot wrap a sum.
        if (ifd > len || len - ifd < 2)
            return 1;
        const unsigned count = u16(ifd);
        for (unsigned i = 0; i < count; ++i) {
            // An entry is 12 bytes with its value at + 8. The third entry of a directory at 8
            // starts at 8 + 2 + 24 = 34.
            const size_t entry = ifd + 2 + static_cast<size_t>(i) * 12;
            if (entry > len || len - entry < 12)
                return 1;
            if (u16(entry) == 0x0112) {
                const unsigned value = u16(entry + 8);
                return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
            }
        }
        return 1;
    }
    return 1;
}

const char* DecodeJpeg(const BYTE* d, size_t n, CPicture& pic)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    std::vector<BYTE> row;
    const char* volatile result = nullptr;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    err.mgr.emit_message = JpegMessage;
    jpeg_create_decompress(&cinfo);
    // Armed before any data is read, since from jpeg_read_header on a bad file leaves through
    // here.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return result ? result : kErrBroken;
    }
    jpeg_mem_src(&cinfo, d, static_cast<unsigned long>(n));
    // Has to precede jpeg_read_header, which otherwise skips the APP1 block and leaves marker_list
    // without it.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    const int orientation = ExifOrientation(cinfo);
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // Set between reading the header, which puts in a default, and starting the decompression,
    // which uses it. libjpeg turns YCCK into CMYK but not into RGB, so both four-channel forms are
    // converted by hand below.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    if (static_cast<long long>(cinfo.image_width) * cinfo.image_height > kMaxPixels) {
        jpeg_destroy_decompress(&cinfo);
        return kErrTooLarge;
    }
    jpeg_start_decompress(&cinfo);
    pic.Create(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
               cinfo.num_components == 1 ? 8 : 24);
    if (cinfo.density_unit == 1) {
        pic.SetXDpi(cinfo.X_density);
        pic.SetYDpi(cinfo.Y_density);
    } else if (cinfo.density_unit == 2) {
        // Unit 2 is dots per centimetre: 118 x 2.54 = 299.72, rounded to 300 dpi.
        pic.SetXDpi(static_cast<int>(std::lround(cinfo.X_density * 2.54)));
        pic.SetYDpi(static_cast<int>(std::lround(cinfo.Y_density * 2.54)));
    }
    row.resize(static_cast<size_t>(cinfo.output_width) * cinfo.output_components);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Read before jpeg_read_scanlines moves output_scanline on.
        int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
            const BYTE* p = row.data() + x * cinfo.output_components;
            if (cmyk) {
                // Adobe writes CMYK inverted: the values are already 255 - ink.
                int k = p[3];
                // The inverted values multiply: 255 with k = 255 (no ink) gives 255, while k = 0
                // (full black) gives 0 whatever the colour.
                pic.SetPixel(static_cast<int>(x), y, static_cast<BYTE>(p[0] * k / 255),
                             static_cast<BYTE>(p[1] * k / 255), static_cast<BYTE>(p[2] * k / 255));
            } else {
                pic.SetPixel(static_cast<int>(x), y, p[0], p[1], p[2]);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    // Comes last because it rearranges finished pixels and may swap the resolutions set above.
    pic.Orient(orientation);
    return nullptr;
}

BOOL EncodeJpeg(const CPicture& pic, int quality, std::string& out)
{
    jpeg_compress_struct cinfo;
    JpegError err;
    // libjpeg allocates the buffer; its address is handed over, so it stays valid after
    // an error jumps back here.
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    jpeg_create_compress(&cinfo);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        free(buf);
        return FALSE;
    }
    jpeg_mem_dest(&cinfo, &buf, &size);
    cinfo.image_width = static_cast<JDIMENSION>(pic.GetWidth());
    cinfo.image_height = static_cast<JDIMENSION>(pic.GetHeight());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and overwrite quality and density, so they come after
    // the one and before the others.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (pic.GetXDpi() > 0 && pic.GetYDpi() > 0) {
        // Unit 1 is dots per inch. The fields hold 16 bits, so a larger value is cut to 65535
        // rather than wrapping.
        cinfo.density_unit = 1;
        cinfo.X_density = static_cast<UINT16>(std::min(pic.GetXDpi(), 65535));
        cinfo.Y_density = static_cast<UINT16>(std::min(pic.GetYDpi(), 65535));
    }
    jpeg_start_compress(&cinfo, TRUE);
    const std::vector<BYTE>& px = pic.GetPixels();
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {const_cast<BYTE*>(px.data()) +
                            static_cast<size_t>(cinfo.next_scanline) * pic.GetWidth() * 3};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // jpeg_finish_compress writes out the rest and settles buf and size, so they are read after
    // it; the copy lets buf be freed.
    out.assign(reinterpret_cast<const char*>(buf), size);
    jpeg_destroy_compress(&cinfo);
    free(buf);
    return TRUE;
}

// ---- PNG

struct PngSource {
    const BYTE* data;
    size_t size;
    size_t pos;
};

void ReadPng(png_structp png, png_bytep buf, png_size_t len)
{
    PngSource* s = static_cast<PngSource*>(png_get_io_ptr(png));
    // png_error does not return but jumps to the setjmp in DecodePng, so memcpy runs only with len
    // bytes in hand.
    if (len > s->size - s->pos)
        png_error(png, "truncated");
    memcpy(buf, s->data + s->pos, len);
    s->pos += len;
}

// Takes the place of libpng's own handler, which would print to stderr.
void PngWarning(png_structp, png_const_charp) {}

// The depth a PNG is held at, in the few depths pictures have here: palettes and greys
// keep 1, 4 (from 2 and 4) or 8 bits (from 8 and 16), colour is 24 bits, anything with
// transparency 32.
int PngLoadedBpp(int colorType, int depth, bool transparency)
{
    if ((colorType & PNG_COLOR_MASK_ALPHA) || transparency)
        return 32;
    if (colorType == PNG_COLOR_TYPE_RGB)
        return 24;
    if (depth == 1)
        return 1;
    return depth <= 4 ? 4 : 8;
}

const char* DecodePng(const BYTE* d, size_t n, CPicture& pic)
{
    if (n < 8 || png_sig_cmp(d, 0, 8) != 0)
        return kErrBroken;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, PngWarning);
    if (!png)
        return kErrBroken;
    png_infop info = png_create_info_struct(png);
    PngSource src{d, n, 0};
    std::vector<BYTE> image;
    std::vector<png_bytep> rows;
    // Changed after the setjmp and read after the jump, hence volatile; it starts as the answer
    // for errors libpng raises itself.
    const char* volatile result = kErrBroken;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return result;
    }
    // Checked behind the setjmp so that this failure shares the clean-up above.
    if (!info)
        png_error(png, "no memory");
    png_set_read_fn(png, &src, ReadPng);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    if (static_cast<long long>(w) * h > kMaxPixels) {
        result = kErrTooLarge;
        png_error(png, "too large");
    }
    // Worked out before png_read_update_info, after which the header describes the expanded form
    // and not the file's.
    const int bpp = PngLoadedBpp(png_get_color_type(png, info), png_get_bit_depth(png, info),
                                 png_get_valid(png, info, PNG_INFO_tRNS) != 0);
    png_uint_32 xppm = 0, yppm = 0;
    int unit = 0;
    bool dpi = png_get_pHYs(png, info, &xppm, &yppm, &unit) && unit == PNG_RESOLUTION_METER;
    // These settings bring the file's form to four bytes a pixel, R G B A: palettes, small greys
    // and tRNS are expanded, 16 bits cut to 8, grey tripled, and opaque images get 0xFF as alpha.
    // The buffer and the row pointers below count on the 4.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    image.resize(static_cast<size_t>(w) * h * 4);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = image.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    pic.Create(static_cast<int>(w), static_cast<int>(h), bpp);
    if (dpi) {
        pic.SetXDpi(DpiFromPixelsPerMetre(xppm));
        pic.SetYDpi(DpiFromPixelsPerMetre(yppm));
    }
    // Transparent parts are shown on white.
    for (png_uint_32 y = 0; y < h; ++y) {
        for (png_uint_32 x = 0; x < w; ++x) {
            const BYTE* p = rows[y] + x * 4;
            int a = p[3];
            auto blend = [a](int v) {
                // A weighted mean with white, rounded: v = 0 at a = 128 gives (0 + 32385 + 127) /
                // 255 = 127; a = 0 gives 255 and a = 255 gives v.
                return static_cast<BYTE>((v * a + 255 * (255 - a) + 127) / 255);
            };
            pic.SetPixel(static_cast<int>(x), static_cast<int>(y), blend(p[0]), blend(p[1]),
                         blend(p[2]));
        }
    }
    return nullptr;
}

void WritePng(png_structp png, png_bytep buf, png_size_t len)
{
    // Appends, so the string handed to EncodePng has to start empty.
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(buf), len);
}

// There is nothing to flush, but passing null would make libpng use its own function, which treats
// the io pointer as a FILE.
void FlushPng(png_structp) {}

BOOL EncodePng(const CPicture& pic, std::string& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, PngWarning);
    if (!png)
        return FALSE;
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return FALSE;
    }
    if (!info)
        png_error(png, "no memory");
    png_set_write_fn(png, &out, WritePng, FlushPng);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pic.GetWidth()),
                 static_cast<png_uint_32>(pic.GetHeight()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Dpi become pixels per metre, rounded down: 96 gives 3779, which DpiFromPixelsPerMetre brings
    // back to 96. The chunk holds both directions, so both must be known.
    if (pic.GetXDpi() > 0 && pic.GetYDpi() > 0)
        png_set_pHYs(png, info, static_cast<png_uint_32>(pic.GetXDpi() * 10000LL / 254),
                     static_cast<png_uint_32>(pic.GetYDpi() * 10000LL / 254), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    rows.resize(static_cast<size_t>(pic.GetHeight()));
    for (int y = 0; y < pic.GetHeight(); ++y)
        rows[static_cast<size_t>(y)] =
            const_cast<BYTE*>(pic.GetPixels().data()) + static_cast<size_t>(y) * pic.GetWidth() * 3;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return TRUE;
}

// An uncompressed 24-bit BMP: file header, 40-byte information header with the image size,
// resolution and colour-count fields 0, rows bottom first padded to 4 bytes.
void EncodeBmp(const CPicture& pic, std::string& out)
{
    uint32_t w = static_cast<uint32_t>(pic.GetWidth()), h = static_cast<uint32_t>(pic.GetHeight());
    // Width 5 needs 15 bytes, (15 + 3) & ~3 = 16, so one byte of padding; 5 x 2 pixels then make a
    // file of 54 + 32 = 86 bytes.
    uint32_t stride = (w * 3 + 3) & ~3u;
    out.clear();
    out += "BM";
    Put32(out, 54 + stride * h);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, w);
    Put32(out, h);
    Put16(out, 1);
    Put16(out, 24);
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    const std::vector<BYTE>& px = pic.GetPixels();
    for (uint32_t row = 0; row < h; ++row) {
        const BYTE* src = px.data() + static_cast<size_t>(h - 1 - row) * w * 3;
        for (uint32_t x = 0; x < w; ++x) {
            out += static_cast<char>(src[x * 3 + 2]);
            out += static_cast<char>(src[x * 3 + 1]);
            out += static_cast<char>(src[x * 3]);
        }
        out.append(stride - w * 3, '\0');
    }
}

} // namespace

BOOL CPicture::Fail(LPCSTR lpszMessage)
{
    m_strError = lpszMessage;
    return FALSE;
}

BOOL CPicture::Create(int nWidth, int nHeight, int nBpp)
{
    // A refused size leaves the old picture in place. The product is formed in 64 bits, as 100000
    // x 100000 overflows an int.
    if (nWidth < 1 || nHeight < 1 || static_cast<long long>(nWidth) * nHeight > kMaxPixels)
        return Fail(kErrTooLarge);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nBpp = nBpp;
    m_nXDpi = m_nYDpi = 0;
    m_pixels.assign(static_cast<size_t>(nWidth) * nHeight * 3, 255);
    return TRUE;
}

void CPicture::Orient(int nOrientation)
{
    if (nOrientation < 2 || nOrientation > 8 || !IsValid())
        return;
    const int w = m_nWidth, h = m_nHeight;
    const bool swap = nOrientation >= 5;
    const int ow = swap ? h : w, oh = swap ? w : h;
    std::vector<BYTE> out(m_pixels.size());
    // Goes through the target and looks up the source, so each pixel is written once. With 4 x 3
    // and orientation 6 the target is 3 x 4 and its (0, 0) comes from (0, 2): the bottom left
    // corner moves to the top left.
    for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) {
            int sx = x, sy = y;
            switch (nOrientation) {
            case 2: sx = w - 1 - x; break;                 // mirrored
            case 3: sx = w - 1 - x; sy = h - 1 - y; break; // upside down
            case 4: sy = h - 1 - y; break;                 // mirrored upside down
            case 5: sx = y; sy = x; break;                 // transposed
            case 6: sx = y; sy = h - 1 - x; break;         // turned a quarter left
            case 7: sx = w - 1 - y; sy = h - 1 - x; break; // transverse
            case 8: sx = w - 1 - y; sy = x; break;         // turned a quarter right
            default: break;
            }
            const BYTE* src = m_pixels.data() + (static_cast<size_t>(sy) * w + sx) * 3;
            BYTE* dst = out.data() + (static_cast<size_t>(y) * ow + x) * 3;
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
    m_pixels.swap(out);
    m_nWidth = ow;
    m_nHeight = oh;
    if (swap)
        std::swap(m_nXDpi, m_nYDpi);
}

void CPicture::SetPixel(int x, int y, BYTE r, BYTE g, BYTE b)
{
    // No bounds check: the caller keeps x and y within the picture.
    BYTE* p = m_pixels.data() + (static_cast<size_t>(y) * m_nWidth + x) * 3;
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

BOOL CPicture::Load(LPCSTR lpszPath, int nFormat)
{
    std::ifstream in(OsPathExisting(lpszPath ? lpszPath : ""), std::ios::binary);
    if (!lpszPath || !*lpszPath || !in)
        return Fail(kErrOpen);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return Fail(kErrOpen);
    return LoadMemory(data.data(), data.size(), nFormat);
}

BOOL CPicture::LoadMemory(const void* pData, size_t nSize, int nFormat)
{
    const BYTE* d = static_cast<const BYTE*>(pData);
    if (!d || nSize == 0)
        return Fail(kErrBroken);
    // Decode into a fresh picture so that a failure keeps the one we have.
    CPicture fresh;
    // Carried over because the whole object is replaced below.
    fresh.m_nJpegQuality = m_nJpegQuality;
    const char* error = kErrUnsupported;
    switch (nFormat) {
    case formatBmp: error = DecodeBmp(d, nSize, fresh); break;
    case formatGif: error = DecodeGif(d, nSize, fresh); break;
    case formatJpeg: error = DecodeJpeg(d, nSize, fresh); break;
    case formatPng: error = DecodePng(d, nSize, fresh); break;
    default: break;
    }
    if (error)
        return Fail(error);
    fresh.m_nType = nFormat;
    *this = std::move(fresh);
    m_strError.Empty();
    return TRUE;
}

BOOL CPicture::Encode(int nFormat, std::string& out) const
{
    if (!IsValid())
        return FALSE;
    switch (nFormat) {
    case formatBmp: EncodeBmp(*this, out); return TRUE;
    case formatJpeg: return EncodeJpeg(*this, m_nJpegQuality, out);
    case formatPng: return EncodePng(*this, out);
    default: return FALSE;
    }
}

BOOL CPicture::Save(LPCSTR lpszPath, int nFormat)
{
    if (!IsValid())
        return Fail(kErrEmpty);
    std::string data;
    // Tested before encoding so that an unsupported format gets its own message and not the one
    // for writing.
    if (nFormat != formatBmp && nFormat != formatJpeg && nFormat != formatPng)
        return Fail(kErrUnsupported);
    // Encoding comes before fopen, whose w mode empties the file: a failed encode leaves an
    // existing file as it was.
    if (!Encode(nFormat, data))
        return Fail(kErrWrite);
    std::string path = OsPath(lpszPath ? lpszPath : "");
    FILE* f = lpszPath && *lpszPath ? fopen(path.c_str(), "wbe") : nullptr;
    if (!f)
        return Fail(kErrWrite);
    bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = (fclose(f) == 0) && ok;
    // A partly written file is not left behind. A failed fclose counts too, since the last
    // buffered bytes may be written only there.
    if (!ok) {
        remove(path.c_str());
        return Fail(kErrWrite);
    }
    return TRUE;
}

BOOL CPicture::IncreaseBpp(int nBits)
{
    // The pixels are held as 24-bit RGB already, so just the recorded depth changes. Asking for
    // the present depth of 24 or 32 succeeds; 32 to 24 is refused.
    if (!IsValid() || (nBits != 24 && nBits != 32) || nBits < m_nBpp)
        return FALSE;
    m_nBpp = nBits;
    return TRUE;
}

int CPicture::Mean() const
{
    if (!IsValid())
        return 0;
    unsigned long long sum = 0;
    // The weights are thousandths that add up to 1000, and count carries the same factor. A single
    // red pixel gives (76245 + 500) / 1000 = 76.
    for (size_t i = 0; i + 2 < m_pixels.size(); i += 3)
        sum += m_pixels[i] * 299u + m_pixels[i + 1] * 587u + m_pixels[i + 2] * 114u;
    unsigned long long count = static_cast<unsigned long long>(m_nWidth) * m_nHeight * 1000;
    return static_cast<int>((sum + count / 2) / count);
}

BOOL CPicture::Light(int nBrightness, int nContrast)
{
    if (!IsValid())
        return FALSE;
    double factor = 1.0 + nContrast / 100.0;
    BYTE table[256];
    // Contrast turns about 128: with contrast 50 and brightness 10, 200 becomes 72 x 1.5 + 10 +
    // 128 = 246, and 228 becomes 288, clamped to 255.
    for (int v = 0; v < 256; ++v)
        table[v] = Clamp(std::lround((v - 128) * factor + nBrightness + 128));
    for (BYTE& c : m_pixels)
        c = table[c];
    return TRUE;
}

BOOL CPicture::GammaCorrection(double dGamma)
{
    // Written as a negation so that NaN is refused too.
    if (!IsValid() || !(dGamma > 0))
        return FALSE;
    BYTE table[256];
    // 0 and 255 stay put while the middle moves: gamma 2 lifts 64 to 255 x sqrt(64 / 255), about
    // 128.
    for (int v = 0; v < 256; ++v)
        table[v] = Clamp(std::lround(255.0 * std::pow(v / 255.0, 1.0 / dGamma)));
    for (BYTE& c : m_pixels)
        c = table[c];
    return TRUE;
}

BOOL CPicture::ToBitmap(CBitmap* pBitmap) const
{
    if (!IsValid() || !pBitmap || !pBitmap->CreateCompatibleBitmap(nullptr, m_nWidth, m_nHeight))
        return FALSE;
    std::vector<uint32_t>& dst = pBitmap->Pixels();
    // Packs to 0x00RRGGBB: (1, 2, 3) gives 0x00010203. The loop runs by the bitmap's size, so it
    // relies on the bitmap holding width x height pixels.
    for (size_t i = 0; i < dst.size(); ++i)
        dst[i] = (static_cast<uint32_t>(m_pixels[i * 3]) << 16) |
                 (static_cast<uint32_t>(m_pixels[i * 3 + 1]) << 8) | m_pixels[i * 3 + 2];
    return TRUE;
}
