// A terminfo directory of the test's own (TERMINFO=Dir()), with entries
// compiled by tic from the machine's own, one capability changed.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class PrivateTerminfo {
 public:
  PrivateTerminfo() {
    char templ[] = "/tmp/torva-terminfo-XXXXXX";
    if (mkdtemp(templ) != nullptr) dir_ = templ;
  }
  ~PrivateTerminfo() {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  PrivateTerminfo(const PrivateTerminfo&) = delete;
  PrivateTerminfo& operator=(const PrivateTerminfo&) = delete;

  const std::string& Dir() const { return dir_; }

  // Compiles `name`: tmux-256color with `cap` made `bytes` bytes of SGR 0
  // (ESC [ m, the last with zeros to make up the length), which changes
  // nothing on the screen. False when tic refuses it.
  bool CompileLong(const std::string& name, const std::string& cap, std::size_t bytes) const {
    std::string value;
    for (std::size_t n = 0; n + 3 <= bytes; n += 3)
      value += n + 6 <= bytes ? "\\E[m" : "\\E[" + std::string(bytes - n - 3, '0') + "m";
    return Compile(name, "tmux-256color", cap + "=" + value);
  }

  // Compiles `name`: the machine's entry `base` with `cap` (terminfo's
  // source form, "kf10=\\E[0n") over it. False when tic refuses it.
  bool Compile(const std::string& name, const std::string& base, const std::string& cap) const {
    if (dir_.empty()) return false;
    const std::string source = dir_ + "/" + name + ".src";
    std::ofstream(source) << name << "|" << base << " with " << name << ",\n\t" << cap << ",\n\tuse=" << base << ",\n";
    return std::system(("tic -x -o " + dir_ + " " + source + " 2>/dev/null").c_str()) == 0;
  }

 private:
  std::string dir_;
};
