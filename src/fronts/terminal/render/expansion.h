// A parametrized capability of the terminal, expanded once per distinct
// parameter: a frame asks for the same few moves and colours again and
// again.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace host {

class Expansion {
 public:
  Expansion() = default;
  explicit Expansion(std::string cap) : cap_(std::move(cap)) {}
  bool Present() const { return !cap_.empty(); }
  const std::string& operator()(int p1, int p2 = 0);

 private:
  std::string cap_;
  std::unordered_map<std::uint64_t, std::string> byValue_;
};

}  // namespace host
