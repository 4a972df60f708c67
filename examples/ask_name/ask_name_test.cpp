// The dialog key by key on the headless front.
#include "ask_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fronts/headless/headless.h"
#include "fronts/headless/headless_screen.h"
#include "pc/keycodes.h"

namespace {

struct Case {
  const char* name;
  std::vector<std::uint16_t> keys;  // after typing "ada"
  int status;
};

class AskNameTest : public ::testing::TestWithParam<Case> {};

TEST_P(AskNameTest, EndsOnTheChosenButtonWithTheTypedName) {
  std::memset(name_buffer, 0, sizeof name_buffer);
  headless::Session session;
  std::string shown;
  session.Text("ada").Then([&] { shown = headless::RowText(10); });
  for (std::uint16_t key : GetParam().keys) session.Key(key);
  EXPECT_EQ(AskName(), GetParam().status);
  EXPECT_TRUE(session.ScriptDone());
  EXPECT_STREQ(name_buffer, "ada");
  EXPECT_NE(shown.find("Name: ada "), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(Keys, AskNameTest,
                         ::testing::Values(Case{"OkByTab", {key::kTab, key::kEnter}, 0},
                                           Case{"OkByDown", {key::kDown, key::kEnter}, 0},
                                           Case{"CancelButton", {key::kTab, key::kTab, key::kEnter}, 1},
                                           Case{"EscOnOk", {key::kTab, key::kEsc}, 1},
                                           Case{"EscInTheEditor", {key::kEsc}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AskNameScreen, ShowsThePromptAndBothButtons) {
  headless::Session session;
  std::string rows;
  session.Then([&] { rows = headless::RowText(10) + headless::RowText(14); }).Key(key::kEsc);
  AskName();
  EXPECT_NE(rows.find("Name:"), std::string::npos) << rows;
  EXPECT_NE(rows.find("  OK  "), std::string::npos) << rows;
  EXPECT_NE(rows.find("Cancel"), std::string::npos) << rows;
}

}  // namespace
