// The terminal of Windows, its console: paints the grid as console cells and
// turns console key events into the program's key form. The only code that
// talks to the console.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/cp437.h"
#include "ui/terminal.h"
#include "ui/terminal_size.h"
#include "ui/win32/changed_rectangles.h"
#include "ui/win32/windows_api.h"

namespace faithedit {
namespace {

// The handles, and the console as it was found, to be put back at the end.
struct Console {
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE out = INVALID_HANDLE_VALUE;
  DWORD input_mode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  COORD cursor_position{};
  // What the window showed when the program started, put back at the end.
  SMALL_RECT window{};
  std::vector<CHAR_INFO> cells;
};

// The console has no SIGHUP; the program ends with the status a terminal that
// went away gives on the other platforms.
constexpr int kHangUp = 1;

std::atomic<int> g_quit_signal{0};
// The console input a key wait reads, once the terminal has started.
std::atomic<HANDLE> g_console_input{INVALID_HANDLE_VALUE};

// A key wait blocks in the console read itself, since only a pending read
// learns that the console's input has ended. A record of no meaning put into
// the input wakes it, and it then finds the flag.
void WakeKeyWait() {
  const HANDLE in = g_console_input;
  if (in == INVALID_HANDLE_VALUE) return;
  INPUT_RECORD wake{};
  wake.EventType = FOCUS_EVENT;
  wake.Event.FocusEvent.bSetFocus = TRUE;
  DWORD written = 0;
  WriteConsoleInputW(in, &wake, 1, &written);
}

BOOL WINAPI NoteQuitEvent(DWORD type) {
  const bool closing = type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT;
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && !closing) return FALSE;
  g_quit_signal = type == CTRL_C_EVENT ? SIGINT : type == CTRL_BREAK_EVENT ? SIGBREAK : kHangUp;
  WakeKeyWait();
  // For a closing console the system ends the process as soon as this
  // returns. Held here, the program gets the few seconds the system allows to
  // finish its writes and end in order; its own exit ends this thread.
  if (closing) Sleep(INFINITE);
  return TRUE;
}

// Ctrl-C and Ctrl-Break reach the handler instead of the key buffer. Quick
// edit is off: with it, a click in the window would start a selection and
// stop every write to the console until a key ends it.
constexpr DWORD kInputMode = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;

constexpr WORD kNormalAttribute = 7;

COORD SizeOf(const SMALL_RECT& window) {
  return COORD{static_cast<SHORT>(window.Right - window.Left + 1), static_cast<SHORT>(window.Bottom - window.Top + 1)};
}

bool SameWindow(const SMALL_RECT& a, const SMALL_RECT& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

bool IsExtendedScan(WORD scan_code) {
  constexpr WORD kF10 = scan::F1 + 9;
  switch (scan_code) {
    case scan::Home:
    case scan::Up:
    case scan::PgUp:
    case scan::Left:
    case scan::Right:
    case scan::End:
    case scan::Down:
    case scan::PgDn:
    case scan::Ins:
    case scan::Del: return true;
    default: return scan_code >= scan::F1 && scan_code <= kF10;
  }
}

// The program's key for a console key event; nothing for a release, a lone
// modifier, or the second half of a character outside the 16-bit range.
std::optional<Key> KeyOf(const KEY_EVENT_RECORD& event) {
  if (!event.bKeyDown) return std::nullopt;
  const DWORD held = event.dwControlKeyState;
  const bool alt = held & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED);
  const bool ctrl = held & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED);
  const bool shift = held & SHIFT_PRESSED;
  if (const wchar_t wc = event.uChar.UnicodeChar; wc != 0) {
    // Alt with a key was a key of its own on the console, and no screen has
    // one; Ctrl with Alt is AltGr, which types characters.
    if (alt && !ctrl) return Key::Extended(scan::Unmapped);
    if (wc >= 0xDC00 && wc <= 0xDFFF) return std::nullopt;
    if (wc == L'\t' && shift) return Key::Extended(scan::Unmapped);
    return KeyOfCharacter(wc);  // DEL is Ctrl-Backspace
  }
  switch (event.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN: return std::nullopt;
    case VK_ESCAPE: return Key::Char(ch::Esc);  // wine sends it with no character
    default: break;
  }
  // A shifted or controlled extended key had a scan code of its own, which
  // no screen reacts to.
  if (alt || ctrl || shift) return Key::Extended(scan::Unmapped);
  constexpr WORD kF11 = 87, kF12 = 88;
  if (event.wVirtualScanCode == kF11) return Key::Extended(scan::F11);
  if (event.wVirtualScanCode == kF12) return Key::Extended(scan::F12);
  if (IsExtendedScan(event.wVirtualScanCode)) return Key::Extended(static_cast<std::uint8_t>(event.wVirtualScanCode));
  return Key::Extended(scan::Unmapped);
}

// The console is gone (its window closed, its handle broken): nobody is left
// to type.
[[noreturn]] void ConsoleGone() {
  g_quit_signal = kHangUp;
  throw QuitRequested{};
}

class ConsoleTerminal : public Terminal {
 public:
  static std::unique_ptr<Terminal> Start();
  ~ConsoleTerminal() override;

  void Show(const Grid& grid) override;
  Key ReadKey(const Grid& grid) override;
  bool QuitAsked() override { return g_quit_signal != 0; }

 private:
  explicit ConsoleTerminal(std::unique_ptr<Console> console);
  void Paint(const Grid& grid);

  std::unique_ptr<Console> console_;
  // The cells the window shows, as last painted: a paint writes only those
  // that differ. Empty while what it shows is not known, at the start and
  // after anything that may have lost it, so that the next paint writes all.
  std::vector<CHAR_INFO> painted_;
  SMALL_RECT painted_window_{};
  bool too_small_ = false;
  // A key the console reported as held down for several repeats.
  Key repeated_ = Key::Extended(scan::Unmapped);
  int repeats_left_ = 0;
};

}  // namespace

void InstallQuitSignals() { SetConsoleCtrlHandler(NoteQuitEvent, TRUE); }

int QuitSignal() { return g_quit_signal; }

std::unique_ptr<Terminal> StartTerminal() { return ConsoleTerminal::Start(); }

ConsoleTerminal::ConsoleTerminal(std::unique_ptr<Console> console) : console_(std::move(console)) {}

std::unique_ptr<Terminal> ConsoleTerminal::Start() {
  auto console = std::make_unique<Console>();
  console->in = GetStdHandle(STD_INPUT_HANDLE);
  console->out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleMode(console->in, &console->input_mode) || !GetConsoleScreenBufferInfo(console->out, &info) ||
      !GetConsoleCursorInfo(console->out, &console->cursor))
    throw TerminalUnusable("faithedit needs a console: standard input and output must be a console.");
  console->cursor_position = info.dwCursorPosition;
  console->window = info.srWindow;
  const COORD size = SizeOf(console->window);
  console->cells.resize(static_cast<std::size_t>(size.X) * static_cast<std::size_t>(size.Y));
  SMALL_RECT region = console->window;
  // Without the old contents the end can only leave the last screen.
  if (!ReadConsoleOutputW(console->out, console->cells.data(), size, COORD{0, 0}, &region)) console->cells.clear();
  SetConsoleMode(console->in, kInputMode);
  // Wine's console host takes its terminal out of line editing only when the
  // input is first asked about; until then a key typed at the first screen
  // would reach it edited, Enter as a line feed. Asked now, before anything
  // is shown.
  DWORD pending = 0;
  GetNumberOfConsoleInputEvents(console->in, &pending);
  CONSOLE_CURSOR_INFO hidden = console->cursor;
  hidden.bVisible = FALSE;
  SetConsoleCursorInfo(console->out, &hidden);
  g_console_input = console->in;
  return std::unique_ptr<Terminal>(new ConsoleTerminal(std::move(console)));
}

ConsoleTerminal::~ConsoleTerminal() {
  Console& c = *console_;
  g_console_input = INVALID_HANDLE_VALUE;
  if (!c.cells.empty()) {
    SMALL_RECT region = c.window;
    WriteConsoleOutputW(c.out, c.cells.data(), SizeOf(c.window), COORD{0, 0}, &region);
  }
  SetConsoleCursorInfo(c.out, &c.cursor);
  SetConsoleCursorPosition(c.out, c.cursor_position);
  SetConsoleMode(c.in, c.input_mode);
}

void ConsoleTerminal::Paint(const Grid& grid) {
  const Console& c = *console_;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // A console that cannot be asked has gone; the next key wait finds out.
  if (!GetConsoleScreenBufferInfo(c.out, &info)) return;
  // The window can be larger than the grid, or show part of a taller buffer:
  // all of it is painted, the grid in its upper left corner.
  SMALL_RECT window = info.srWindow;
  const COORD size = SizeOf(window);
  const int width = size.X;
  const int height = size.Y;
  const std::optional<Grid> request = RoomRequest(grid, TerminalSize{width, height});
  too_small_ = request.has_value();
  const Grid& shown = request ? *request : grid;
  CHAR_INFO blank{};
  blank.Char.UnicodeChar = L' ';
  blank.Attributes = kNormalAttribute;
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), blank);
  // A window of 24 rows lacks row 25, which then holds nothing; one too small
  // for the grid shows the part of the request that fits.
  for (int row = 1; row <= std::min(height, Grid::kRows); ++row) {
    for (int col = 1; col <= std::min(width, Grid::kCols); ++col) {
      const Cell& cell = shown.At(row, col);
      CHAR_INFO& painted = cells[(row - 1) * width + (col - 1)];
      // Every code page 437 glyph is in the 16-bit range.
      painted.Char.UnicodeChar = static_cast<wchar_t>(Cp437ToUnicode(cell.ch));
      // The cells hold console colour numbers, which are what the
      // attribute's two halves take.
      painted.Attributes = static_cast<WORD>((cell.fg & 0x0F) | ((cell.bg & 0x0F) << 4));
    }
  }
  // A window moved over the buffer, or of another size, shows what the
  // last paint did not write.
  if (!SameWindow(window, painted_window_)) painted_.clear();
  bool all_written = true;
  for (const SMALL_RECT& changed : ChangedRectangles(painted_, cells, width)) {
    SMALL_RECT region{static_cast<SHORT>(window.Left + changed.Left), static_cast<SHORT>(window.Top + changed.Top),
                      static_cast<SHORT>(window.Left + changed.Right),
                      static_cast<SHORT>(window.Top + changed.Bottom)};
    if (!WriteConsoleOutputW(c.out, cells.data(), size, COORD{changed.Left, changed.Top}, &region)) all_written = false;
  }
  painted_window_ = window;
  painted_ = std::move(cells);
  // While the window is too small the console may wrap or drop what it
  // shows as it is resized; the paint after the request writes everything.
  if (!all_written || too_small_) painted_.clear();
}

void ConsoleTerminal::Show(const Grid& grid) { Paint(grid); }

Key ConsoleTerminal::ReadKey(const Grid& grid) {
  Paint(grid);
  const Console& c = *console_;
  for (;;) {
    if (g_quit_signal) throw QuitRequested{};
    if (repeats_left_ > 0) {
      --repeats_left_;
      if (!too_small_) return repeated_;
      continue;
    }
    // Sleeps until the console has an event; a quit puts one there. A read
    // that fails has lost the console's input: its terminal went away or
    // refuses to be read.
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(c.in, &record, 1, &got)) ConsoleGone();
    if (g_quit_signal) throw QuitRequested{};
    if (got == 0) continue;
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      // A buffer resized may have had its lines wrapped or cut.
      painted_.clear();
      Paint(grid);
      continue;
    }
    if (record.EventType != KEY_EVENT || too_small_) continue;
    const std::optional<Key> key = KeyOf(record.Event.KeyEvent);
    if (!key) continue;
    repeated_ = *key;
    repeats_left_ = record.Event.KeyEvent.wRepeatCount - 1;
    return *key;
  }
}

}  // namespace faithedit
