#include "sql/GbkOrder.h"

#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <memory>

namespace oraql::gbk {

namespace {

constexpr std::uint32_t kNotInGbk = 0x10000; // keys of characters GBK cannot hold start here

// The GBK code of every character of the Basic Multilingual Plane, as the key it sorts by: one
// byte for ASCII, (lead << 8) | trail for two bytes; kNotInGbk + code point where GBK has none.
struct KeyTable {
    std::unique_ptr<std::uint32_t[]> keys{new std::uint32_t[0x10000]};

    KeyTable() {
        for (std::uint32_t c = 0; c < 0x10000; ++c)
            keys[c] = c < 0x80 ? c : kNotInGbk + c;
        iconv_t cd = iconv_open("CP936", "UTF-32LE");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return; // without the codec the order is the code points'
        for (std::uint32_t c = 0x80; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            unsigned char in[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8), 0, 0};
            unsigned char out[8];
            char* src = reinterpret_cast<char*>(in);
            char* dst = reinterpret_cast<char*>(out);
            std::size_t srcLeft = sizeof in;
            std::size_t dstLeft = sizeof out;
            if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                continue;
            }
            const std::size_t n = sizeof out - dstLeft;
            if (n == 1)
                keys[c] = out[0];
            else if (n == 2)
                keys[c] = (std::uint32_t(out[0]) << 8) | out[1];
        }
        iconv_close(cd);
    }
};

const std::uint32_t* keyTable() {
    static const KeyTable table;
    return table.keys.get();
}

// The next character of UTF-8 text as its key. A byte that starts no valid sequence stands for
// itself above every character.
std::uint32_t nextKey(const unsigned char*& p, const unsigned char* end, const std::uint32_t* keys) {
    const unsigned char c = *p;
    int length = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
        ++p;
        return c;
    }
    if (c < 0xC0) {
        ++p;
        return 0x200000u + c; // a stray continuation byte
    }
    if (c < 0xE0) {
        length = 2;
        cp = c & 0x1F;
    } else if (c < 0xF0) {
        length = 3;
        cp = c & 0x0F;
    } else {
        length = 4;
        cp = c & 0x07;
    }
    if (end - p < length) {
        ++p;
        return 0x200000u + c;
    }
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return 0x200000u + c;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += length;
    return cp < 0x10000 ? keys[cp] : kNotInGbk + cp;
}

} // namespace

int compare(const unsigned char* a, std::size_t na, const unsigned char* b, std::size_t nb) {
    const unsigned char* pa = a;
    const unsigned char* pb = b;
    const unsigned char* ea = a + na;
    const unsigned char* eb = b + nb;
    const std::uint32_t* keys = nullptr;
    while (pa < ea && pb < eb) {
        if (*pa < 0x80 && *pb < 0x80) {
            if (*pa != *pb)
                return *pa < *pb ? -1 : 1;
            ++pa;
            ++pb;
            continue;
        }
        if (!keys)
            keys = keyTable();
        const std::uint32_t ka = nextKey(pa, ea, keys);
        const std::uint32_t kb = nextKey(pb, eb, keys);
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    const int c = std::memcmp(a, b, na < nb ? na : nb);
    if (c != 0)
        return c < 0 ? -1 : 1;
    return na < nb ? -1 : na > nb ? 1 : 0;
}

} // namespace oraql::gbk
