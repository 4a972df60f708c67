// The PC's program start on Windows (the POSIX one is tested with shell
// scripts in tests/pc): a real Windows child, found by its name in the
// current directory only, its exit status returned.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pc/front.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ChildPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path probe = fs::absolute(CHILD_PROBE);
    dir_ = temp_dir::Make("pc-child-");
    ASSERT_FALSE(dir_.empty());
    fs::copy_file(probe, dir_ / "CHILD.EXE");
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  fs::path dir_, old_;
};

TEST_F(ChildPrograms, RunsRelativeToTheCurrentDirectoryWithoutArguments) {
  EXPECT_EQ(pc::RunChild("CHILD.EXE"), 7);
  std::ifstream in("args.txt");
  int argc = -1;
  in >> argc;
  EXPECT_EQ(argc, 0);
  EXPECT_EQ(pc::ShellStatus(7), 7);  // no signals: the exit code as it stands
}

TEST_F(ChildPrograms, MissingProgramIsNotLookedUpOnPath) {
  EXPECT_EQ(pc::RunChild("MISSING.EXE"), -1);
  EXPECT_EQ(pc::RunChild("cmd.exe"), -1);  // in the system directory and on PATH, not here
  EXPECT_EQ(pc::ReplaceProcess("MISSING.EXE"), -1);
}

}  // namespace
