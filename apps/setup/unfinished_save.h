// The names of a save's new files, which the clean-up at start looks for.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>

// Whether `name` is that of a save's new file: `prefix` (the target's name
// and the save's mark) and `unique` letters and digits after it.
inline bool IsUnfinishedSave(const std::string& name, const std::string& prefix, std::size_t unique) {
  if (name.size() != prefix.size() + unique || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}
