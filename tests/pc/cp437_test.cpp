// Code page 437 and UTF-8: the glyph table both ways, and the encoder held
// against the C library's UTF-8 decoder.
#include "pc/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>

namespace {

// What the C library reads from the bytes (-1 when they are not one whole
// character).
long LibcDecode(const std::string& bytes) {
  std::mbstate_t state{};
  wchar_t c = 0;
  const std::size_t n = std::mbrtowc(&c, bytes.data(), bytes.size(), &state);
  return n == bytes.size() ? static_cast<long>(c) : -1;
}

TEST(Cp437, EncoderAgreesWithTheCLibraryAtEveryLengthsEdges) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  const char32_t points[] = {0x01,   0x41,   0x7F,    0x80,    0xA0,    0x7FF,    0x800,   0x2302,
                             0xD7FF, 0xE000, 0xFFFD,  0xFFFF,  0x10000, 0x1F600, 0x10FFFF};
  for (const char32_t c : points) {
    std::string bytes;
    cp437::AppendUtf8(bytes, c);
    EXPECT_EQ(LibcDecode(bytes), static_cast<long>(c)) << std::hex << static_cast<std::uint32_t>(c);
    std::size_t i = 0;
    EXPECT_EQ(cp437::DecodeUtf8(bytes.c_str(), i), c);
    EXPECT_EQ(i, bytes.size());
  }
  for (int b = 0; b < 256; ++b) {
    const cp437::Utf8& u = cp437::kGlyphUtf8[b];
    EXPECT_EQ(LibcDecode(std::string(u.bytes, u.length)), static_cast<long>(cp437::kGlyph[b])) << b;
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
