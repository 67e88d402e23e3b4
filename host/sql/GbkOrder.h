#pragma once

// The order of text in the system's database, whose character set is GBK: texts compare by the
// bytes of their GBK encoding, so Chinese names come in the order of their GBK codes (by pinyin
// for the common characters) rather than of their Unicode code points. Engine-free.

#include <cstddef>

namespace oraql::gbk {

// Compares two UTF-8 texts: -1, 0 or 1. ASCII keeps its order; characters GBK cannot hold sort
// after every GBK character, by code point. Texts that differ in their bytes never compare equal
// (their bytes decide where their GBK codes are the same), so the order agrees with equality.
int compare(const unsigned char* a, std::size_t na, const unsigned char* b, std::size_t nb);

} // namespace oraql::gbk
