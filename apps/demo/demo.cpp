#include "demo.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "toolkit/console/aligned.h"
#include "toolkit/console/box.h"
#include "toolkit/console/video.h"
#include "toolkit/console/writesln.h"
#include "toolkit/dialog/calendar.h"
#include "toolkit/dialog/checkcha.h"
#include "toolkit/dialog/fields2.h"
#include "toolkit/dialog/lined.h"
#include "toolkit/dialog/listwnd.h"
#include "toolkit/dialog/mousebt.h"
#include "toolkit/dialog/scrwnd.h"
#include "toolkit/dialog/select.h"
#include "toolkit/dialog/tagitem.h"
#include "toolkit/input/misr.h"
#include "pc/keycodes.h"

namespace {

constexpr int kBackColour = 0x17, kTitleColour = 0x1E, kStatusColour = 0x30, kFieldColour = 0x70,
              kActiveColour = 0x4F, kTagColour = 0x1E;
constexpr int kStatusRow = 24;
constexpr std::size_t kMostLines = 5000, kMostFiles = 1000;
constexpr std::uintmax_t kLargestText = 1 << 20;

// The files of the current directory, directories marked with a slash: the
// first kMostFiles in sorted order, and how many more there were.
std::vector<std::string> file_names;
std::size_t files_left_out = 0;
std::string files_title;
std::vector<const char*> file_array;
std::vector<std::uint8_t> file_tags;

// The lines of the text on show.
std::vector<std::string> text_lines;
std::vector<const char*> text_array;
std::string text_title;

char call_buffer[11] = {};
constexpr std::array<char, 11> kStartDate = {"  /  /    "};
std::array<char, 11> date_buffer = kStartDate;

LineEditorData call_editor, date_editor;
ListWindowData files;
ScrollWindowData text;
ItemList ports[] = {{4, 42, "COM1"}, {4, 51, "COM2"}, {4, 60, "COM3"}, {4, 69, "COM4"}, {0, 0, nullptr}};
SelectData port;
TagItemData beep, seconds;
CalendarData calendar;
MouseButtonData ok_button, quit_button;

const char* const help_lines[] = {
    "This is the toolkit's demo.",
    "F1 shows this help at any time.",
    "",
    "Tab and Shift-Tab move between the",
    "controls; so do the arrows where a",
    "control does not use them.",
    "",
    "Files: Space tags a file, Enter shows",
    "it here. Text: Left and Right shift",
    "the lines sideways.",
    "Calendar: arrows move the day, PgUp",
    "and PgDn the month, + and - the year.",
    "",
    "The mouse works everything: click an",
    "item, a day, an arrow or a bar; drag",
    "a thumb; double-click to tag.",
    "",
    "ESC, OK or Quit ends the demo.",
};

std::vector<const char*> Pointers(const std::vector<std::string>& strings) {
  std::vector<const char*> p;
  for (const std::string& s : strings) p.push_back(s.c_str());
  p.push_back(nullptr);
  return p;
}

// A heap of the smallest names seen keeps memory bounded however large the
// directory is.
void ReadDirectory() {
  file_names.clear();
  files_left_out = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
    std::string name = entry.path().filename().string();
    if (entry.is_directory(error)) name += '/';
    file_names.push_back(std::move(name));
    std::push_heap(file_names.begin(), file_names.end());
    if (file_names.size() > kMostFiles) {
      std::pop_heap(file_names.begin(), file_names.end());
      file_names.pop_back();
      ++files_left_out;
    }
  }
  std::sort_heap(file_names.begin(), file_names.end());
  file_array = Pointers(file_names);
  file_tags.assign(file_names.size() + 1, 0);
  files_title = files_left_out == 0 ? " Files " : " Files, " + std::to_string(files_left_out) + " left out ";
}

// Tabs become blanks and other control characters dots, so that every line
// shows as it stands; a file with NUL bytes is taken for no text.
bool ReadText(const std::string& name, std::vector<std::string>& lines) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(name, error) || std::filesystem::file_size(name, error) > kLargestText)
    return false;
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  std::string line;
  lines.clear();
  while (lines.size() < kMostLines && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string shown;
    for (char c : line) {
      if (c == 0) return false;
      if (c == '\t') shown.append(8 - shown.size() % 8, ' ');
      else shown.push_back(static_cast<unsigned char>(c) < 0x20 ? '.' : c);
    }
    lines.push_back(shown);
  }
  return true;
}

void ShowText(const std::string& title, std::vector<std::string> lines) {
  text_lines = std::move(lines);
  text_array = Pointers(text_lines);
  text_title = " " + title.substr(0, 30) + " ";
  text.Array = text_array.data();
  text.Title = text_title.c_str();
  ScrollWindow(FLD_OPEN, &text);
}

void ShowHelp() { ShowText("Help", std::vector<std::string>(std::begin(help_lines), std::end(help_lines))); }

// The first file that reads as text, else the help.
void FirstText() {
  std::vector<std::string> lines;
  for (const std::string& name : file_names) {
    if (ReadText(name, lines)) {
      ShowText(name, lines);
      return;
    }
  }
  ShowHelp();
}

const char* EventName(int message) {
  switch (message) {
    case EV_EXITKEY: return "exit key";
    case EV_MOUSEOUT: return "mouse out";
    case EV_ATEND: return "at end";
    case EV_ATSTART: return "at start";
    case EV_OTHERKEY: return "other key";
    case EV_NOROOM: return "no room";
    case 7: return "last item";
    case EV_MOVED: return "moved";
    case EV_CLICKED: return "clicked";
    case EV_MOUSEHIT: return "mouse hit";
    case EV_MOUSEMOVED: return "mouse moved";
    case EV_DRAGTAGGED: return "drag tagged";
    case EV_NODELETE: return "no delete";
    case 0: return "thumb";
    default: return "event";
  }
}

const char* const control_names[] = {"Call sign", "Date", "Files", "Text", "Port",
                                     "Beep", "Seconds", "Calendar", "OK", "Quit"};

std::string Detail(int control) {
  char text_detail[80];
  switch (control) {
    case 0: return std::string("\"") + call_buffer + "\"";
    case 1: return std::string("\"") + date_buffer.data() + "\"";
    case 2: {
      if (files.Items == 0) return "no files";
      const long tagged = static_cast<long>(std::count(file_tags.begin(), file_tags.end() - 1, 1));
      std::snprintf(text_detail, sizeof text_detail, "%u/%u %.30s, %ld tagged", files.Position + 1u, files.Items,
                    file_names[files.Position].c_str(), tagged);
      return text_detail;
    }
    case 3:
      std::snprintf(text_detail, sizeof text_detail, "line %u/%u, column %u", text.Position + 1u, text.Lines,
                    text.FirstCol + 1u);
      return text_detail;
    case 4: return ports[port.Position].String;
    case 5: return beep.TagFl ? "on" : "off";
    case 6: return seconds.TagFl ? "on" : "off";
    case 7:
      std::snprintf(text_detail, sizeof text_detail, "%02d/%02d/%04d", calendar.Day, calendar.Month, calendar.Year);
      return text_detail;
    default: return "";
  }
}

// The key, when the control's answer came from one; otherwise EventInfo
// holds something else, or what an earlier key left there.
std::string KeyShown(const FieldsEvent* event) {
  if ((event->Message != EV_EXITKEY && event->Message != EV_OTHERKEY) || event->EventInfo == 0) return "";
  char key[16];
  std::snprintf(key, sizeof key, "key %04X, ", event->EventInfo);
  return key;
}

void Status(const FieldsEvent* event) {
  char line[96];
  std::snprintf(line, sizeof line, " %s: %s, %s%s", control_names[event->ActiveField], EventName(event->Message),
                KeyShown(event).c_str(), Detail(event->ActiveField).c_str());
  WriteScreenLen(kStatusColour, kStatusRow, 0, 80, line);
}

// Reports every run on the status line, then answers as the defaults do;
// F1 in any control shows the help in the text window.
int ReportCheck(FieldsEvent* event) {
  if (event->Message != EV_BEGIN && event->Message != EV_ENTER) Status(event);
  if (event->Message == EV_OTHERKEY && event->EventInfo == key::F(1)) {
    ShowHelp();
    ScrollWindow(FLD_PAINT, &text);
    return CHK_STAY;
  }
  return FieldCheck(event);
}

// The text window has no tags: a double click on a line chooses it, which
// here means nothing (the defaults would end the dialog).
int TextCheck(FieldsEvent* event) {
  const int answer = ReportCheck(event);
  return event->Message == EV_CLICKED ? CHK_STAY : answer;
}

// Enter on a file shows it in the text window.
int FilesCheck(FieldsEvent* event) {
  const bool enter = event->Message == EV_EXITKEY && (event->EventInfo == key::kEnter || event->EventInfo == key::kPadEnter);
  if (enter && files.Items > 0) {
    const std::string& name = file_names[files.Position];
    std::vector<std::string> lines;
    if (ReadText(name, lines)) ShowText(name, lines);
    else ShowText(name, {"(" + name + " is no text file)"});
    ScrollWindow(FLD_PAINT, &text);
  }
  return ReportCheck(event);
}

FieldItem fields[] = {
    {FT_LINEEDITOR, &call_editor, nullptr, ReportCheck},
    {FT_LINEEDITOR, &date_editor, nullptr, ReportCheck},
    {FT_LISTWINDOW, &files, nullptr, FilesCheck},
    {FT_SCROLLWINDOW, &text, nullptr, TextCheck},
    {FT_SELECT, ports, &port, ReportCheck},
    {FT_TAGITEM, &beep, nullptr, ReportCheck},
    {FT_TAGITEM, &seconds, nullptr, ReportCheck},
    {FT_CALENDAR, &calendar, nullptr, ReportCheck},
    {FT_MOUSEBUTTON, &ok_button, nullptr, ReportCheck},
    {FT_MOUSEBUTTON, &quit_button, nullptr, ReportCheck},
    {0, nullptr, nullptr, nullptr},
};

void Editor(LineEditorData& e, int row, int promptCol, const char* prompt, int fieldCol, char* buffer) {
  LineEditor(FLD_DEFAULT, &e);
  e.PColor = kBackColour;
  e.FColor = kFieldColour;
  e.PRow = e.FRow = static_cast<std::int16_t>(row);
  e.PCol = promptCol;
  e.Prompt = prompt;
  e.FCol = fieldCol;
  e.FLength = e.FSize = 10;
  e.Buffer = buffer;
}

void Window(auto& w, auto control, int upper, int left, int lower, int right) {
  control(FLD_DEFAULT, &w, 0, 0);
  w.UpperRow = static_cast<std::int16_t>(upper);
  w.LeftCol = static_cast<std::int16_t>(left);
  w.LowerRow = static_cast<std::int16_t>(lower);
  w.RightCol = static_cast<std::int16_t>(right);
  w.NColor = kBackColour;
  w.RColor = kFieldColour;
  w.BarColor = 0x13;
  w.TagColor = kTagColour;
  w.TitleColor = kTitleColour;
}

void Button(MouseButtonData& b, int left, const char* prompt) {
  MouseButton(FLD_DEFAULT, &b);
  b.NColor = kBackColour;
  b.RColor = kActiveColour;
  b.UpperRow = 21;
  b.LowerRow = 23;
  b.LeftCol = left;
  b.RightCol = left + 11;
  b.PRow = 22;
  b.PCol = left + 6 - static_cast<int>(std::char_traits<char>::length(prompt)) / 2;
  b.Prompt = prompt;
  b.BoxFlag = 1;
}

void Tag(TagItemData& t, int col, const char* label) {
  TagItem(FLD_DEFAULT, &t);
  t.Color = kBackColour;
  t.Row = 6;
  t.Col = static_cast<std::int16_t>(col);
  t.String = label;
}

void SetUp() {
  Editor(call_editor, 2, 1, "Call sign:", 12, call_buffer);
  call_editor.CType = static_cast<int>(CT_ALPHA | CT_DIGIT | CT_UPPER);
  Editor(date_editor, 2, 26, "Date:", 32, date_buffer.data());
  date_editor.FormatC = "/";
  date_editor.CType = static_cast<int>(CT_DIGIT);
  date_editor.InsFlag = 0;

  ReadDirectory();
  Window(files, [](int r, ListWindowData* w, int, int) { return ListWindow(r, w); }, 4, 0, 14, 39);
  files.Array = file_array.data();
  files.TagArray = file_tags.data();
  files.Title = files_title.c_str();
  Window(text, [](int r, ScrollWindowData* w, int, int) { return ScrollWindow(r, w); }, 15, 0, 22, 39);
  FirstText();

  Select(FLD_DEFAULT, ports, &port);
  port.Color = kBackColour;
  port.Prompt = "Port:";
  port.PRow = 3;
  port.PCol = 41;
  Tag(beep, 42, "Beep on errors");
  Tag(seconds, 62, "Seconds");

  Calendar(FLD_DEFAULT, &calendar);
  calendar.NColor = kBackColour;
  calendar.RColor = kFieldColour;
  calendar.Row = 8;
  calendar.Col = 44;
  Calendar(CAL_SHADOWOFF, &calendar);

  Button(ok_button, 44, "OK");
  Button(quit_button, 62, "Quit");
}

void PaintBackground() {
  Cls(kBackColour, 0, 0, 24, 79);
  WriteScreenCenterLen(kTitleColour, 0, 40, 80, "TORVA toolkit demo");
  WriteScreen(kBackColour, 23, 1, "Tab: next  Space: tag  F1: help  ESC: end");
  WriteScreenLen(kStatusColour, kStatusRow, 0, 80, " Ready. Tab moves between the controls; ESC ends.");
}

}  // namespace

void DemoReset() {
  file_names.clear();
  file_array.clear();
  file_tags.clear();
  text_lines.clear();
  text_array.clear();
  text_title.clear();
  std::memset(call_buffer, 0, sizeof call_buffer);
  date_buffer = kStartDate;
  call_editor = date_editor = LineEditorData{};
  files = ListWindowData{};
  text = ScrollWindowData{};
  port = SelectData{};
  beep = seconds = TagItemData{};
  calendar = CalendarData{};
  ok_button = quit_button = MouseButtonData{};
}

int DemoMain() {
  CheckMouse();
  SetMouseIsr();
  ShowMouse();
  SetUp();
  PaintBackground();
  FieldsEvent event{};
  Fields2(FLDS_INIT, fields, &event);
  Fields2(FLDS_OPEN, fields, &event);
  Fields2(FLDS_RUN, fields, &event);
  HideMouse();
  DisableMouseIsr();
  return 0;
}
