// SETUP.CFG's load and atomic save on Windows (config_file_windows.cpp),
// under wine: the same rules as the POSIX save where Windows has them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Put(const char* name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

int NewFiles() {
  int n = 0;
  for (const auto& entry : fs::directory_iterator("."))
    n += entry.path().filename().string().starts_with("SETUP.CFG.new-");
  return n;
}

class ConfigFileWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_dir::Make("config-file-");
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    save_fault = nullptr;
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  fs::path dir_, old_;
};

TEST_F(ConfigFileWindows, SaveReplacesTheFileWholeAndLeavesNoNewFile) {
  Put(kConfigFile, "OLD\n1\n");
  std::string why;
  ASSERT_TRUE(SaveConfig("DL1ABC\n4\n", SaveMode::Replace, why)) << why;
  EXPECT_EQ(Contents(kConfigFile), "DL1ABC\n4\n");
  EXPECT_EQ(NewFiles(), 0);
  Found found = Found::Nothing;
  std::FILE* file = OpenConfig(found, why);
  ASSERT_NE(file, nullptr) << why;
  EXPECT_EQ(found, Found::File);
  std::fclose(file);
}

TEST_F(ConfigFileWindows, CreateOnlyLeavesAFileThatTookTheName) {
  std::string why;
  ASSERT_TRUE(SaveConfig("FIRST\n", SaveMode::CreateOnly, why)) << why;
  EXPECT_FALSE(SaveConfig("SECOND\n", SaveMode::CreateOnly, why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(Contents(kConfigFile), "FIRST\n");
  EXPECT_EQ(NewFiles(), 0);
}

TEST_F(ConfigFileWindows, NothingOfTheNameIsFoundAsNothing) {
  Found found = Found::File;
  std::string why;
  EXPECT_EQ(OpenConfig(found, why), nullptr);
  EXPECT_EQ(found, Found::Nothing);
}

TEST_F(ConfigFileWindows, ADirectoryOfTheNameIsRefusedForLoadAndSave) {
  fs::create_directory(kConfigFile);
  Found found = Found::Nothing;
  std::string why;
  EXPECT_EQ(OpenConfig(found, why), nullptr);
  EXPECT_EQ(found, Found::Unreadable);
  EXPECT_EQ(why, std::strerror(EISDIR));
  why.clear();
  EXPECT_FALSE(SaveConfig("X\n", SaveMode::Replace, why));
  EXPECT_EQ(why, std::strerror(EISDIR));
  EXPECT_TRUE(fs::is_directory(kConfigFile));
  EXPECT_EQ(NewFiles(), 0);
}

TEST_F(ConfigFileWindows, AFailedStepKeepsTheOldFileAndRemovesTheNewOne) {
  for (const SaveStep failing : {SaveStep::Write, SaveStep::Sync, SaveStep::Close, SaveStep::Rename}) {
    Put(kConfigFile, "OLD\n");
    static SaveStep step;
    step = failing;
    save_fault = [](SaveStep s) { return s == step ? ENOSPC : 0; };
    std::string why;
    EXPECT_FALSE(SaveConfig("NEW\n", SaveMode::Replace, why));
    EXPECT_EQ(why, std::strerror(ENOSPC));
    EXPECT_EQ(Contents(kConfigFile), "OLD\n");
    EXPECT_EQ(NewFiles(), 0) << static_cast<int>(failing);
    save_fault = nullptr;
  }
}

TEST_F(ConfigFileWindows, UnfinishedSavesGoButOneStillOpenStays) {
  Put("SETUP.CFG.new-abc123", "left by a save that was killed");
  Put("SETUP.CFG.new-held12", "a save in progress");
  Put("SETUP.CFG.new-toolong1", "not a save's name");
  const HANDLE held = CreateFileW(L"SETUP.CFG.new-held12", GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  RemoveUnfinishedSaves();
  CloseHandle(held);
  EXPECT_FALSE(fs::exists("SETUP.CFG.new-abc123"));
  EXPECT_TRUE(fs::exists("SETUP.CFG.new-held12"));
  EXPECT_TRUE(fs::exists("SETUP.CFG.new-toolong1"));
}

}  // namespace
