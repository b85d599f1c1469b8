#pragma once
// Two small Windows metafiles built byte by byte, for the tests of whatever draws them.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace TestSupport {

inline void AppendLe16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
inline void AppendLe32(std::string& s, uint32_t v) {
    AppendLe16(s, static_cast<uint16_t>(v & 0xFFFF));
    AppendLe16(s, static_cast<uint16_t>(v >> 16));
}

// A placeable WMF of 400 x 200 units at 360 units an inch (107 x 53 pixels at 96 dpi): a red
// rectangle over its middle half, on nothing.
inline std::string RedWmf() {
    std::string records;
    auto record = [&records](uint16_t func, std::initializer_list<int16_t> params) {
        AppendLe32(records, 3 + static_cast<uint32_t>(params.size()));
        AppendLe16(records, func);
        for (int16_t p : params)
            AppendLe16(records, static_cast<uint16_t>(p));
    };
    record(0x020B, {0, 0});     // SetWindowOrg
    record(0x020C, {200, 400}); // SetWindowExt (y, x)
    AppendLe32(records, 7);          // CreateBrushIndirect: solid red
    AppendLe16(records, 0x02FC);
    AppendLe16(records, 0);
    AppendLe32(records, 0x000000FF);
    AppendLe16(records, 0);
    record(0x012D, {0});                 // SelectObject
    record(0x041B, {150, 300, 50, 100}); // Rectangle (bottom, right, top, left)
    record(0x0000, {});                  // end
    std::string header;
    AppendLe16(header, 1);
    AppendLe16(header, 9);
    AppendLe16(header, 0x300);
    AppendLe32(header, static_cast<uint32_t>((18 + records.size()) / 2));
    AppendLe16(header, 1);
    AppendLe32(header, 16);
    AppendLe16(header, 0);
    std::string placeable;
    AppendLe32(placeable, 0x9AC6CDD7);
    for (int16_t v : {0, 0, 0, 400, 200, 360})
        AppendLe16(placeable, static_cast<uint16_t>(v));
    AppendLe32(placeable, 0);
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2)
        sum ^= static_cast<uint16_t>(static_cast<unsigned char>(placeable[i]) |
                                     (static_cast<unsigned char>(placeable[i + 1]) << 8));
    AppendLe16(placeable, sum);
    return placeable + header + records;
}

// An EMF whose frame is 105.83 x 52.91 mm (400 x 200 pixels at 96 dpi), a blue rectangle
// over its middle half.
inline std::string BlueEmf() {
    std::string records;
    auto record = [&records](uint32_t type, std::initializer_list<uint32_t> params) {
        AppendLe32(records, type);
        AppendLe32(records, 8 + 4 * static_cast<uint32_t>(params.size()));
        for (uint32_t p : params)
            AppendLe32(records, p);
    };
    record(39, {1, 0, 0x00FF0000, 0}); // CreateBrushIndirect: solid blue
    record(37, {1});                   // SelectObject
    record(43, {100, 50, 300, 150});   // Rectangle
    record(14, {0, 0, 20});            // end
    std::string header;
    for (uint32_t v : {0u, 0u, 399u, 199u, 0u, 0u, 10583u, 5291u})
        AppendLe32(header, v);
    const uint32_t nHeader = 8 + 4 * 8 + 48;
    AppendLe32(header, 0x464D4520); // " EMF"
    AppendLe32(header, 0x10000);
    AppendLe32(header, nHeader + static_cast<uint32_t>(records.size()));
    AppendLe32(header, 5);
    AppendLe16(header, 2);
    AppendLe16(header, 0);
    for (uint32_t v : {0u, 0u, 0u, 1024u, 768u, 270u, 203u})
        AppendLe32(header, v);
    std::string emf;
    AppendLe32(emf, 1);
    AppendLe32(emf, nHeader);
    return emf + header + records;
}

} // namespace TestSupport
