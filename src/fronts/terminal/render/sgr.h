// The pen changes a terminal is sent: the SGR strings of its entry, joined
// into one CSI m where they are all SGRs, and the shortest way from the pen
// the bytes so far leave to the next one.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "fronts/terminal/caps/capabilities.h"
#include "fronts/terminal/render/expansion.h"
#include "fronts/terminal/render/pen.h"

namespace host {

// A parsed SGR string: bytes before it (a charset switch in some sgr0),
// its parameters, bytes after it.
struct Sgr {
  std::string_view before, params, after;
};

// False unless s holds one CSI ... m with nothing but digits and ';' in it
// (and no other CSI after it).
bool ParseSgr(std::string_view s, Sgr& sgr);

// The pen strings one after another. Where every one is an SGR, as one:
// the parameters of a CSI m apply in order, so the join means the same.
std::string Combine(std::initializer_list<std::string_view> parts);

class SgrWriter {
 public:
  SgrWriter(const Capabilities& caps, Colours colours);

  // The terminal's pen is its default (after sgr0 and a clear).
  void Reset();
  bool Known() const { return known_; }
  const ShownCell& Current() const { return pen_; }
  // Whether writing `cell` needs no pen change: the same pen, or a blank
  // in the pen it has but for bold, which shows on no blank (where the
  // terminal keeps no blank's intensity).
  bool Fits(const ShownCell& cell) const;

  // Appends the bytes that set the pen of `cell`. True when they include
  // sgr0, which on some terminals also switches the line-drawing set off.
  bool Set(const ShownCell& cell, std::string& out);

 private:
  std::string Styles(std::uint8_t bits) const;
  const std::string& Foreground(std::uint8_t colour);
  const std::string& Background(std::uint8_t colour);
  // The foreground of `cell` as it goes on with the style bits `on`: where
  // the bright colours are bold, a bold foreground is one string, which
  // takes bold out of `on`.
  std::string ForegroundWith(const ShownCell& cell, std::uint8_t& on);
  // From the pen as it is, where what goes off has a string of its own: an
  // underline with SGR 24, bold with SGR 22, default colours with op. False
  // when it has not.
  bool Change(const ShownCell& cell, const std::string& bg, std::string& bytes);

  std::string sgr0_, op_, blink_, bold_, smul_, rmul_, rev_, normal_;
  Colours colours_;
  Expansion setaf_, setab_, setafBright_;
  bool rmulOnly_;  // rmul ends underline alone (SGR 24), so a pen change may use it
  bool brightIsBold_, blankIntensity_;
  ShownCell pen_;
  bool known_ = false;
};

}  // namespace host
