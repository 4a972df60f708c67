// A terminal in the test: libvterm fed with the renderer's bytes, read back
// cell by cell, with the cursor's position, visibility and shape.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace render_test {

struct TermCell {
  char32_t ch;        // 0 for a cell never written or erased
  int fg, bg;         // indexed colour 0-15; -1 default; -2 RGB
  std::uint32_t fgRgb, bgRgb;  // when RGB
  bool blink, underline, bold, reverse;
};

class VtermScreen {
 public:
  VtermScreen(int rows = 25, int cols = 80);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes);
  // The window changes size; what it showed stays where it still fits.
  void Resize(int rows, int cols);
  TermCell Cell(int row, int col) const;
  int CursorRow() const;
  int CursorCol() const;
  bool CursorVisible() const { return props_.cursor.visible; }
  int CursorShape() const { return props_.cursor.shape; }  // VTERM_PROP_CURSORSHAPE_*
  bool CursorBlinks() const { return props_.cursor.blink; }

  // Keys typed on the terminal: a VTermKey, or a character. They come out
  // of TakeOutput in the forms the terminal's modes ask for.
  void TypeKey(int key);
  void TypeChar(char32_t c);
  // What the terminal sent since the last call: its answers to queries
  // (device attributes, status reports) and the keys typed.
  std::string TakeOutput();
  // The OSC strings libvterm does not act on itself (the palette's 4 and
  // 104), their bodies in order.
  const std::vector<std::string>& Oscs() const { return props_.oscs; }
  // The window's title (OSC 0 and 2), and the titles saved on its stack
  // (CSI 22 ; 0/2 t saves, CSI 23 ; 0/2 t gives the last back, as xterm
  // keeps them: libvterm has no stack of its own).
  const std::string& Title() const { return props_.title; }
  const std::vector<std::string>& SavedTitles() const { return props_.savedTitles; }

  // What the terminal's properties say of the cursor.
  struct CursorProps {
    bool visible = true, blink = true;
    int shape = 1;
  };
  // And of the window, with the OSCs kept.
  struct Props {
    CursorProps cursor;
    std::string title;
    std::vector<std::string> savedTitles;
    std::vector<std::string> oscs;
  };

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  Props props_;
};

}  // namespace render_test
