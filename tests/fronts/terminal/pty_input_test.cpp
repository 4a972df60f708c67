// What the terminal sends, as pcprobe takes it: pcprobe as a job on a pty of
// the test's, the terminal (libvterm) answering its questions when the test
// lets it.
#include <stdlib.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "pc/keycodes.h"
#include "pty_terminal.h"
#include "support/private_terminfo.h"

namespace {

using namespace std::chrono_literals;

// pcprobe's count and checksum line after the words.
std::string CountLine(const std::vector<std::uint16_t>& words) {
  std::uint32_t sum = 2166136261u;
  for (std::uint16_t w : words) sum = (sum ^ w) * 16777619u;
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08X", sum);
  return "COUNT " + std::to_string(words.size()) + " SUM " + hex;
}

// Reads for `time`, the terminal answering all it is asked.
void ReadAnswering(PtyTerminal& term, std::chrono::milliseconds time) {
  term.ReadUntil(
      [&] {
        term.Write(term.TakeAnswers());
        return false;
      },
      time);
}

bool Ready(PtyTerminal& term) {
  return term.ReadUntil([&] {
    term.Write(term.TakeAnswers());
    return term.Row(24).find("READY") != std::string::npos;
  });
}

// A paste in pieces: a piece of text, or a pause.
struct Piece {
  std::string text;
  std::chrono::milliseconds pause{0};
};
struct PasteCase {
  const char* name;
  std::vector<Piece> pieces;
};

std::string Lines(std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += "line " + std::to_string(text.size() % 10) + "\r\n";
  return text;
}

// A bracketed paste is text, however long it is and however long it pauses:
// its line ends and keys act on nothing. The key after it does.
TEST(PtyInput, APasteIsTextOnlyWhateverItsSizeOrPauses) {
  const std::vector<PasteCase> cases = {
      {"65 KB of lines", {{Lines(65 * 1024)}}},
      {"two lines, a pause between", {{"one\r\n"}, {"", 1100ms}, {"two\r\n\x1b[A"}}},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal term("--label=PASTE");
    ASSERT_TRUE(Ready(term)) << term.Output();
    std::vector<std::uint16_t> words;
    term.Write("\x1b[200~");
    for (const Piece& piece : c.pieces) {
      for (std::size_t at = 0; at < piece.text.size(); at += 512) {
        term.Write(piece.text.substr(at, 512));
        ReadAnswering(term, 1ms);
      }
      for (char ch : piece.text)
        if (ch >= 0x20 && ch < 0x7F) words.push_back(key::ForAscii(static_cast<unsigned char>(ch)));
      if (piece.pause > 0ms) ReadAnswering(term, piece.pause);
    }
    term.Write("\x1b[201~z");
    words.push_back(key::ForAscii('z'));
    // Only the escape's letter of ESC [ A would be text: none is.
    std::erase(words, key::ForAscii('['));
    std::erase(words, key::ForAscii('A'));
    const std::string want = CountLine(words);
    EXPECT_TRUE(term.ReadUntil([&] {
      term.Write(term.TakeAnswers());
      return term.Row(2).find(want) != std::string::npos;
    })) << term.Row(1) << "\n" << term.Row(2) << "\nwanted " << want;
    term.Write("\x11");  // Ctrl-Q
    const int status = term.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

// An entry whose F10 is the status question's answer: while an answer is
// owed, those bytes are the answer; else they are F10.
TEST(PtyInput, AKeyStringEqualToTheStatusAnswerIsTheAnswerWhileOneIsOwed) {
  const PrivateTerminfo terminfo;
  ASSERT_TRUE(terminfo.Compile("xterm-f10-answer", "xterm", "kf10=\\E[0n"));
  setenv("TERMINFO", terminfo.Dir().c_str(), 1);
  PtyTerminal term("--label=ANSWER", "xterm-f10-answer");
  unsetenv("TERMINFO");
  ASSERT_TRUE(Ready(term)) << term.Output();
  ReadAnswering(term, 300ms);
  const std::vector<std::uint16_t> keys = {key::ForAscii('x'), key::ForAscii('y')};
  for (std::uint16_t k : keys) {
    term.Write(std::string(1, static_cast<char>(k & 0xFF)));
    ReadAnswering(term, 300ms);
  }
  EXPECT_TRUE(term.ReadUntilRow(2, CountLine(keys))) << term.Row(1) << "\n" << term.Row(2);
  // Nothing owed now: F10 as the entry gives it.
  term.Write("\x1b[0n");
  EXPECT_TRUE(term.ReadUntilRow(1, "KEY 4400")) << term.Row(1) << "\n" << term.Row(2);
  term.Write("\x11");
  const int status = term.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
