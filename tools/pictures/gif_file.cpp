#include "gif_file.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>

namespace pictures {
namespace {

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

void Put16(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

std::uint32_t RgbAt(const Pixels& p, std::size_t pixel) {
  const std::uint8_t* c = &p.rgb[pixel * 3];
  return static_cast<std::uint32_t>(c[0]) << 16 | c[1] << 8 | c[2];
}

// Codes of variable width, packed from the low bit up, as GIF's LZW data.
class CodeWriter {
 public:
  void Put(int code, int bits) {
    pending_ |= static_cast<std::uint32_t>(code) << count_;
    count_ += bits;
    for (; count_ >= 8; count_ -= 8, pending_ >>= 8) bytes_ += static_cast<char>(pending_ & 0xFF);
  }
  std::string Finish() {
    if (count_ > 0) bytes_ += static_cast<char>(pending_ & 0xFF);
    return bytes_;
  }

 private:
  std::string bytes_;
  std::uint32_t pending_ = 0;
  int count_ = 0;
};

// LZW as GIF has it: a clear code first, codes one bit wider than the
// colour indexes to start with and at most 12 bits, the table begun anew
// when it is full, an end code last.
std::string Lzw(const std::vector<std::uint8_t>& indexes, int minBits) {
  const int clear = 1 << minBits, end = clear + 1;
  constexpr int kLastCode = 4095;
  std::unordered_map<std::uint32_t, int> table;  // (prefix code << 8 | index) -> code
  int bits = minBits + 1, last = end;
  CodeWriter out;
  out.Put(clear, bits);
  int prefix = indexes[0];
  for (std::size_t i = 1; i < indexes.size(); ++i) {
    const std::uint32_t key = static_cast<std::uint32_t>(prefix) << 8 | indexes[i];
    if (const auto found = table.find(key); found != table.end()) {
      prefix = found->second;
      continue;
    }
    out.Put(prefix, bits);
    table[key] = ++last;
    if (last >= 1 << bits && bits < 12) ++bits;
    if (last == kLastCode) {
      out.Put(clear, bits);
      table.clear();
      bits = minBits + 1;
      last = end;
    }
    prefix = indexes[i];
  }
  out.Put(prefix, bits);
  out.Put(end, bits);
  return out.Finish();
}

// The smallest rectangle holding every pixel in which the frames differ;
// empty when none does.
Rect Changed(const Pixels& before, const Pixels& now) {
  int left = now.width, top = now.height, right = -1, bottom = -1;
  for (int y = 0; y < now.height; ++y)
    for (int x = 0; x < now.width; ++x) {
      const std::size_t pixel = static_cast<std::size_t>(y * now.width + x);
      if (RgbAt(before, pixel) == RgbAt(now, pixel)) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

class Palette {
 public:
  explicit Palette(const std::vector<GifFrame>& frames) {
    for (const GifFrame& frame : frames)
      for (std::size_t pixel = 0; pixel < frame.pixels.rgb.size() / 3; ++pixel)
        index_.try_emplace(RgbAt(frame.pixels, pixel), static_cast<int>(index_.size()));
    if (index_.size() > 256) throw std::runtime_error("a GIF has at most 256 colours");
    while (1 << bits_ < static_cast<int>(index_.size())) ++bits_;
  }
  int Bits() const { return bits_; }  // the table's size is 2^Bits()
  std::uint8_t Of(std::uint32_t rgb) const { return static_cast<std::uint8_t>(index_.at(rgb)); }
  std::string Table() const {
    std::string table(static_cast<std::size_t>(3 << bits_), '\0');
    for (const auto& [rgb, index] : index_) {
      table[static_cast<std::size_t>(index * 3)] = static_cast<char>(rgb >> 16);
      table[static_cast<std::size_t>(index * 3 + 1)] = static_cast<char>(rgb >> 8 & 0xFF);
      table[static_cast<std::size_t>(index * 3 + 2)] = static_cast<char>(rgb & 0xFF);
    }
    return table;
  }

 private:
  std::unordered_map<std::uint32_t, int> index_;  // numbered in the order they first appear
  int bits_ = 1;
};

// A graphic control extension (its time; drawn over the frame before) and
// the image of the rectangle.
void PutFrame(std::string& out, const Pixels& pixels, const Rect& r, int hundredths, const Palette& palette) {
  out += "\x21\xF9\x04\x04";
  Put16(out, hundredths);
  out += std::string("\0\0", 2);
  out += '\x2C';
  for (int v : {r.left, r.top, r.width, r.height}) Put16(out, v);
  out += '\0';
  std::vector<std::uint8_t> indexes;
  indexes.reserve(static_cast<std::size_t>(r.width * r.height));
  for (int y = r.top; y < r.top + r.height; ++y)
    for (int x = r.left; x < r.left + r.width; ++x)
      indexes.push_back(palette.Of(RgbAt(pixels, static_cast<std::size_t>(y * pixels.width + x))));
  const int minBits = std::max(2, palette.Bits());
  out += static_cast<char>(minBits);
  const std::string data = Lzw(indexes, minBits);
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    out += static_cast<char>(n);
    out.append(data, at, n);
  }
  out += '\0';
}

}  // namespace

std::string EncodeGif(const std::vector<GifFrame>& frames) {
  if (frames.empty()) throw std::runtime_error("a GIF needs a frame");
  const int width = frames[0].pixels.width, height = frames[0].pixels.height;
  for (const GifFrame& f : frames)
    if (f.pixels.width != width || f.pixels.height != height) throw std::runtime_error("GIF frames of two sizes");
  const Palette palette(frames);
  std::string out = "GIF89a";
  Put16(out, width);
  Put16(out, height);
  out += static_cast<char>(0xF0 | (palette.Bits() - 1));  // a global table of 2^Bits() colours
  out += std::string("\0\0", 2);
  out += palette.Table();
  out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19);  // loop for ever
  // Each frame with the time of those after it that are the same.
  std::vector<std::pair<std::size_t, int>> shown;  // frame, time
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (i > 0 && Changed(frames[shown.back().first].pixels, frames[i].pixels).width == 0)
      shown.back().second += frames[i].hundredths;
    else
      shown.emplace_back(i, frames[i].hundredths);
  }
  for (std::size_t k = 0; k < shown.size(); ++k) {
    const Pixels& now = frames[shown[k].first].pixels;
    const Rect whole{0, 0, width, height};
    PutFrame(out, now, k == 0 ? whole : Changed(frames[shown[k - 1].first].pixels, now), shown[k].second, palette);
  }
  out += '\x3B';
  return out;
}

}  // namespace pictures
