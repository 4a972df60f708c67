// Code page 437 and UTF-8: the glyph table both ways, and the encoder held
// against the C++ library's UTF-8 decoder (its codecvt facet, which no
// locale of the system's changes: Windows' C runtime has no UTF-8 locale).
#include "pc/cp437.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <locale>
#include <string>

namespace {

// What the C++ library reads from the bytes (-1 when they are not one whole
// character).
long LibraryDecode(const std::string& bytes) {
  using Utf8To32 = std::codecvt<char32_t, char8_t, std::mbstate_t>;
  const auto& facet = std::use_facet<Utf8To32>(std::locale::classic());
  const std::u8string in(bytes.begin(), bytes.end());
  std::mbstate_t state{};
  const char8_t* next = nullptr;
  char32_t c = 0;
  char32_t* written = nullptr;
  const auto result = facet.in(state, in.data(), in.data() + in.size(), next, &c, &c + 1, written);
  const bool whole = result == Utf8To32::ok && next == in.data() + in.size() && written == &c + 1;
  return whole ? static_cast<long>(c) : -1;
}

TEST(Cp437, EncoderAgreesWithTheCppLibraryAtEveryLengthsEdges) {
  ASSERT_EQ(LibraryDecode("\xE2\x8C"), -1);  // the oracle tells a cut sequence from a whole one
  const char32_t points[] = {0x01,   0x41,   0x7F,    0x80,    0xA0,    0x7FF,    0x800,   0x2302,
                             0xD7FF, 0xE000, 0xFFFD,  0xFFFF,  0x10000, 0x1F600, 0x10FFFF};
  for (const char32_t c : points) {
    std::string bytes;
    cp437::AppendUtf8(bytes, c);
    EXPECT_EQ(LibraryDecode(bytes), static_cast<long>(c)) << std::hex << static_cast<std::uint32_t>(c);
    std::size_t i = 0;
    EXPECT_EQ(cp437::DecodeUtf8(bytes.c_str(), i), c);
    EXPECT_EQ(i, bytes.size());
  }
  for (int b = 0; b < 256; ++b) {
    const cp437::Utf8& u = cp437::kGlyphUtf8[b];
    EXPECT_EQ(LibraryDecode(std::string(u.bytes, u.length)), static_cast<long>(cp437::kGlyph[b])) << b;
  }
}

TEST(Cp437, EveryGlyphLeadsBackToItsByte) {
  for (int b = 1; b < 255; ++b) EXPECT_EQ(cp437::FromUnicode(cp437::kGlyph[b]), b) << b;
  EXPECT_EQ(cp437::FromUnicode(U' '), 0x20);  // the blanks 0x00 and 0xFF show as it
  EXPECT_EQ(cp437::FromUnicode(U'\u00A0'), 0xFF);
  EXPECT_EQ(cp437::FromUnicode(U'\t'), '\t');  // ASCII control codes as themselves
  for (const char32_t none : {U'\u00C0', U'\u20AC', U'\u2603', U'\U0001F600'}) EXPECT_EQ(cp437::FromUnicode(none), -1);
}

}  // namespace
