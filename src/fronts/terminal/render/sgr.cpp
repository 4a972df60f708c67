#include "fronts/terminal/render/sgr.h"

#include <cctype>

#include "pc/vga_palette.h"

namespace host {

bool ParseSgr(std::string_view s, Sgr& sgr) {
  const std::size_t csi = s.find("\x1b[");
  if (csi == std::string_view::npos) return false;
  std::size_t end = csi + 2;
  while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == ';')) ++end;
  if (end >= s.size() || s[end] != 'm') return false;
  sgr = {s.substr(0, csi), s.substr(csi + 2, end - csi - 2), s.substr(end + 1)};
  return sgr.after.find("\x1b[") == std::string_view::npos;
}

std::string Combine(std::initializer_list<std::string_view> parts) {
  std::string before, params, after, plain;
  bool sgrs = true, first = true;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    plain += part;
    Sgr sgr;
    if (!sgrs || !ParseSgr(part, sgr)) {
      sgrs = false;
      continue;
    }
    before += sgr.before;
    if (!first) params += ';';
    params += sgr.params;
    after += sgr.after;
    first = false;
  }
  if (!sgrs || first) return plain;
  return before + "\x1b[" + params + "m" + after;
}

SgrWriter::SgrWriter(const Capabilities& caps, Colours colours)
    : sgr0_(caps.sgr0),
      op_(caps.op),
      blink_(caps.blink),
      bold_(caps.bold),
      smul_(caps.smul),
      rmul_(caps.rmul),
      rev_(caps.rev),
      normal_(caps.normalIntensity),
      colours_(colours),
      setaf_(caps.setaf),
      setab_(caps.setab),
      setafBright_(caps.setafBright),
      brightIsBold_(caps.brightIsBold),
      blankIntensity_(caps.blankIntensity) {
  Sgr rmul;
  rmulOnly_ = ParseSgr(caps.rmul, rmul) && rmul.params == "24";
}

void SgrWriter::Reset() {
  pen_ = ShownCell{};
  known_ = true;
}

bool SgrWriter::Fits(const ShownCell& cell) const {
  if (!known_ || cell.fg != pen_.fg || cell.bg != pen_.bg) return false;
  return cell.style == pen_.style || (!blankIntensity_ && cell.glyph == ' ' && cell.style == (pen_.style & ~kBold));
}

std::string SgrWriter::Styles(std::uint8_t bits) const {
  return std::string(bits & kBlink ? blink_ : "") + (bits & kBold ? bold_ : "") + (bits & kUnderline ? smul_ : "") +
         (bits & kReverse ? rev_ : "");
}

const std::string& SgrWriter::Foreground(std::uint8_t colour) {
  if (colours_ == Colours::Direct) return setaf_(static_cast<int>(vga::kPaletteOfAnsi[colour]));
  if (colour >= 8 && colour < 16 && setafBright_.Present()) return setafBright_(colour - 8);
  return setaf_(colour);
}

const std::string& SgrWriter::Background(std::uint8_t colour) {
  return setab_(colours_ == Colours::Direct ? static_cast<int>(vga::kPaletteOfAnsi[colour]) : colour);
}

std::string SgrWriter::ForegroundWith(const ShownCell& cell, std::uint8_t& on) {
  if (cell.fg == kDefaultColour) return {};
  // Spelled so whenever it is written, bold or not before: what the bytes
  // mean then does not rest on the bold they leave on.
  if (brightIsBold_ && (cell.style & kBold) && cell.fg < 8 && setafBright_.Present()) {
    on &= static_cast<std::uint8_t>(~kBold);
    return setafBright_(cell.fg);
  }
  return Foreground(cell.fg);
}

bool SgrWriter::Change(const ShownCell& cell, const std::string& bg, std::string& bytes) {
  const auto off = static_cast<std::uint8_t>(pen_.style & ~cell.style);
  const bool toDefault =
      (cell.fg == kDefaultColour && pen_.fg != kDefaultColour) || (cell.bg == kDefaultColour && pen_.bg != kDefaultColour);
  if ((off & ~(kUnderline | kBold)) != 0 || ((off & kUnderline) && !rmulOnly_) || ((off & kBold) && normal_.empty()) ||
      (toDefault && op_.empty()))
    return false;
  auto on = static_cast<std::uint8_t>(cell.style & ~pen_.style);
  const bool boldOn = on & kBold;
  const std::string fg = ForegroundWith(cell, on);
  // Bold that was a bright colour goes off with the colour written again:
  // the bytes then mean the same where 90-97 are colours of their own.
  const bool boldInColour = brightIsBold_ && ((boldOn && !(on & kBold)) || (off & kBold));
  const bool fgChanges = cell.fg != pen_.fg || toDefault || boldInColour;
  bytes = Combine({off & kUnderline ? rmul_ : "", off & kBold ? normal_ : "", toDefault ? op_ : "",
                   fgChanges ? fg : "", cell.bg != pen_.bg || toDefault ? bg : "", Styles(on)});
  return true;
}

bool SgrWriter::Set(const ShownCell& cell, std::string& out) {
  if (Fits(cell)) return false;
  const std::string bg = cell.bg != kDefaultColour ? Background(cell.bg) : std::string();
  std::uint8_t styles = cell.style;
  const std::string fg = ForegroundWith(cell, styles);
  const std::string reset = Combine({sgr0_.empty() ? op_ : sgr0_, fg, bg, Styles(styles)});
  std::string change;
  const bool changes = known_ && Change(cell, bg, change) && change.size() <= reset.size();
  out += changes ? change : reset;
  pen_ = cell;
  known_ = true;
  return !changes && !sgr0_.empty();
}

}  // namespace host
