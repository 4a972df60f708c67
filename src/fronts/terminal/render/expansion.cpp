#include "fronts/terminal/render/expansion.h"

#include "fronts/terminal/caps/capabilities.h"

namespace host {
namespace {

// A frame asks for a few hundred distinct parameters at most; past that
// the terminal's size changed, and the old ones are let go.
constexpr std::size_t kMostKept = 1024;

}  // namespace

const std::string& Expansion::operator()(int p1, int p2) {
  const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(p1)) << 32 | static_cast<std::uint32_t>(p2);
  auto it = byValue_.find(key);
  if (it != byValue_.end()) return it->second;
  if (byValue_.size() >= kMostKept) byValue_.clear();
  it = byValue_.emplace(key, Expand(cap_, p1, p2)).first;
  return it->second;
}

}  // namespace host
