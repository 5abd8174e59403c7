// The terminal of a POSIX system: paints the grid with ncursesw and turns
// terminal keys into the program's key form. The only code that talks to the
// terminal.
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

#include "ui/cp437.h"
#include "ui/ncurses/escape_sequence.h"
#include "ui/ncurses/terminal_type.h"
#include "ui/terminal.h"
#include "ui/terminal_size.h"

namespace faithedit {
namespace {

volatile sig_atomic_t g_quit_signal = 0;
sigset_t g_quit_set;

extern "C" void NoteQuitSignal(int signo) { g_quit_signal = signo; }

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Console colour numbers 0-7 in curses order.
constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

constexpr int kEscDelayMs = 25;

// The program's key for a curses function key: one that no screen reacts to
// when the console had no such key.
Key FunctionKey(wint_t k) {
  struct Map {
    wint_t curses;
    std::uint8_t scan;
  };
  static const Map kMap[] = {
      {KEY_UP, scan::Up},       {KEY_DOWN, scan::Down}, {KEY_LEFT, scan::Left}, {KEY_RIGHT, scan::Right},
      {KEY_PPAGE, scan::PgUp},  {KEY_NPAGE, scan::PgDn}, {KEY_HOME, scan::Home}, {KEY_END, scan::End},
      {KEY_IC, scan::Ins},      {KEY_DC, scan::Del},    {KEY_F(11), scan::F11}, {KEY_F(12), scan::F12},
  };
  for (const Map& m : kMap)
    if (k == m.curses) return Key::Extended(m.scan);
  if (k >= KEY_F(1) && k <= KEY_F(10)) return Key::Extended(static_cast<std::uint8_t>(scan::F1 + (k - KEY_F(1))));
  if (k == KEY_BACKSPACE) return Key::Char(ch::Backspace);
  if (k == KEY_ENTER) return Key::Char(ch::Enter);
  return Key::Extended(scan::Unmapped);
}

// wget_wch for a character set that is not UTF-8. wget_wch would swallow
// the bytes of a character the locale does not have, such as the UTF-8 bytes
// of a euro sign under the C locale, and the key would be lost; read byte by
// byte, such a byte comes back as WEOF.
int GetByteAsWideChar(wint_t& wc) {
  const int c = wgetch(stdscr);
  if (c == ERR) return ERR;
  if (c >= KEY_MIN) {
    wc = static_cast<wint_t>(c);
    return KEY_CODE_YES;
  }
  wc = btowc(c);
  return OK;
}

// The key that began with an Esc curses did not match to a key of the
// terminal type, as the terminal type does not list it or its bytes had not
// all come: they are read on as long as they can grow into a longer sequence
// and each comes within delay_ms, so an Esc alone acts after one wait. What
// the key does not take is read again as keys of its own.
Key ReadEscapeSequence(int delay_ms) {
  std::string bytes(1, '\x1b');
  wtimeout(stdscr, delay_ms);
  for (;;) {
    std::optional<EscapeKey> key = DecodeEscapeSequence(bytes, false);
    if (!key) {
      const int c = wgetch(stdscr);
      if (c != ERR && c < KEY_MIN) {
        bytes += static_cast<char>(c);
        continue;
      }
      // Esc before a key the terminal type knows is that key with Alt, as
      // rxvt sends it: a key no screen has.
      if (c != ERR && c != KEY_RESIZE && bytes.size() == 1) return Key::Extended(scan::Unmapped);
      if (c != ERR) ungetch(c);
      key = DecodeEscapeSequence(bytes, true);
    }
    for (std::size_t i = bytes.size(); i > key->length; --i) ungetch(static_cast<unsigned char>(bytes[i - 1]));
    return key->key;
  }
}

// What a terminal without Unicode is sent for a glyph: a line piece as the
// terminal's own line-drawing character (curses puts in an ASCII stand-in
// where the terminal has none), anything else as its look-alike.
chtype AsciiCharacter(AsciiGlyph glyph) {
  switch (glyph.line) {
    case LinePiece::UpperLeft: return ACS_ULCORNER;
    case LinePiece::UpperRight: return ACS_URCORNER;
    case LinePiece::LowerLeft: return ACS_LLCORNER;
    case LinePiece::LowerRight: return ACS_LRCORNER;
    case LinePiece::Horizontal: return ACS_HLINE;
    case LinePiece::Vertical: return ACS_VLINE;
    case LinePiece::LeftTee: return ACS_LTEE;
    case LinePiece::RightTee: return ACS_RTEE;
    case LinePiece::TopTee: return ACS_TTEE;
    case LinePiece::BottomTee: return ACS_BTEE;
    case LinePiece::Cross: return ACS_PLUS;
    case LinePiece::None: break;
  }
  return static_cast<chtype>(glyph.look_alike);
}

class NcursesTerminal : public Terminal {
 public:
  static std::unique_ptr<Terminal> Start();
  ~NcursesTerminal() override;

  void Show(const Grid& grid) override;
  Key ReadKey(const Grid& grid) override;
  bool QuitAsked() override { return QuitSignal() != 0; }

 private:
  NcursesTerminal() = default;
  void Paint(const Grid& grid);
  void PutCell(int row, int col, const Cell& cell);
  short Pair(std::uint8_t fg, std::uint8_t bg);

  struct screen* screen_ = nullptr;
  // Whether the terminal's character set is UTF-8. Otherwise it gets line
  // pieces and ASCII look-alikes, never a byte it would show as something else.
  bool unicode_ = true;
  bool too_small_ = false;
  // How long the bytes after an Esc are waited for, each.
  int esc_delay_ms_ = kEscDelayMs;
  // The grid curses was last given and the terminal's size then: a paint
  // gives curses only the cells that differ from it. Nothing before the
  // first paint and after a resize, when every cell is given again.
  std::optional<Grid> painted_;
  TerminalSize painted_size_{};
  // The colour pair of each foreground (0-15) and background (0-7), by
  // foreground + 16 * background; 0 until curses has been given it.
  std::array<short, 16 * 8> pairs_{};
  short pairs_made_ = 0;
};

}  // namespace

void InstallQuitSignals() {
  sigemptyset(&g_quit_set);
  for (int sig : kQuitSignals) sigaddset(&g_quit_set, sig);
  sigprocmask(SIG_BLOCK, &g_quit_set, nullptr);
  struct sigaction sa {};
  sa.sa_handler = NoteQuitSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : kQuitSignals) sigaction(sig, &sa, nullptr);
}

int QuitSignal() {
  // Outside a key wait the quit signals are held back: one that came waits,
  // pending, and is let through to its handler here.
  sigset_t pending;
  if (g_quit_signal == 0 && sigpending(&pending) == 0 &&
      std::any_of(std::begin(kQuitSignals), std::end(kQuitSignals),
                  [&pending](int sig) { return sigismember(&pending, sig) == 1; })) {
    sigset_t held;
    sigprocmask(SIG_UNBLOCK, &g_quit_set, &held);
    sigprocmask(SIG_SETMASK, &held, nullptr);
  }
  return g_quit_signal;
}

std::unique_ptr<Terminal> StartTerminal() { return NcursesTerminal::Start(); }

std::unique_ptr<Terminal> NcursesTerminal::Start() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw TerminalUnusable("faithedit needs a terminal: standard input and output must be a terminal.");
  const char* term = std::getenv("TERM");
  if (!term || !*term) throw TerminalUnusable("faithedit needs a terminal: TERM is not set.");
  if (CannotDrawScreens(term)) {
    throw TerminalUnusable(std::string("faithedit cannot use the terminal type \"") + term +
                           "\": it cannot place the cursor or clear the screen. Run faithedit in a terminal window, "
                           "with TERM set to its type.");
  }
  std::unique_ptr<NcursesTerminal> t(new NcursesTerminal());
  t->screen_ = newterm(nullptr, stdout, stdin);
  if (!t->screen_)
    throw TerminalUnusable(std::string("faithedit cannot use the terminal type \"") + term + "\".");
  set_term(t->screen_);
  t->unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // The Esc delay is waited once, in ReadEscapeSequence. Curses itself waits
  // none: it matches the keys of the terminal type whose bytes have all come,
  // and an Esc alone reaches ReadEscapeSequence at once.
  if (std::getenv("ESCDELAY")) t->esc_delay_ms_ = get_escdelay();
  set_escdelay(0);
  cbreak();
  noecho();
  nonl();
  // Without flow control Ctrl-S and Ctrl-Q are keys like any other, instead
  // of freezing the screen in a way that looks like a hang. The interrupt
  // keys still raise their signals.
  struct termios modes {};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF));
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  curs_set(0);
  if (has_colors()) start_color();
  // Until the program has once left curses and come back, curses sends what
  // it has at every cursor move, as it would for a program that only moves
  // the cursor: a screen went out in a write for each line. Left and come
  // back to before anything is drawn, it sends each paint in one write.
  endwin();
  doupdate();
  return std::unique_ptr<Terminal>(std::move(t));
}

NcursesTerminal::~NcursesTerminal() {
  if (!screen_) return;
  erase();
  refresh();
  curs_set(1);
  endwin();
  delscreen(screen_);
}

short NcursesTerminal::Pair(std::uint8_t fg, std::uint8_t bg) {
  short& known = pairs_[(fg & 15) + 16 * (bg & 7)];
  if (known != 0) return known;
  const short number = static_cast<short>(pairs_made_ + 1);
  if (number >= COLOR_PAIRS) return 0;
  const bool many = COLORS >= 16;
  const short f = static_cast<short>(kCursesColor[fg & 7] + ((fg & 8) && many ? 8 : 0));
  const short b = kCursesColor[bg & 7];
  init_pair(number, f, b);
  pairs_made_ = number;
  known = number;
  return number;
}

void NcursesTerminal::PutCell(int row, int col, const Cell& c) {
  attr_t attr = A_NORMAL;
  short pair = 0;
  if (has_colors()) {
    pair = Pair(c.fg, c.bg);
    if ((c.fg & 8) && COLORS < 16) attr |= A_BOLD;
  } else if (c.fg & 8) {
    attr |= A_BOLD;
  }
  // The bottom-right cell: curses writes it and reports that the cursor
  // could not advance; the screen does not scroll.
  if (unicode_) {
    const wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(c.ch)), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attr, pair, nullptr);
    mvadd_wch(row - 1, col - 1, &cc);
  } else {
    mvaddch(row - 1, col - 1, AsciiCharacter(Cp437ToAscii(c.ch)) | attr | COLOR_PAIR(pair));
  }
}

void NcursesTerminal::Paint(const Grid& grid) {
  const TerminalSize size{COLS, LINES};
  const std::optional<Grid> request = RoomRequest(grid, size);
  too_small_ = request.has_value();
  const Grid& shown = request ? *request : grid;
  if (painted_ && (painted_size_.cols != size.cols || painted_size_.rows != size.rows)) painted_.reset();
  // A terminal of 24 rows lacks row 25, which then holds nothing; one too
  // small for the grid shows the part of the request that fits.
  const int rows = std::min(size.rows, Grid::kRows);
  const int cols = std::min(size.cols, Grid::kCols);
  bool changed = false;
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= cols; ++col) {
      const Cell& c = shown.At(row, col);
      if (painted_ && painted_->At(row, col) == c) continue;
      PutCell(row, col, c);
      changed = true;
    }
  }
  painted_ = shown;
  painted_size_ = size;
  if (changed) refresh();
}

void NcursesTerminal::Show(const Grid& grid) { Paint(grid); }

Key NcursesTerminal::ReadKey(const Grid& grid) {
  Paint(grid);
  sigset_t waiting;
  sigprocmask(SIG_SETMASK, nullptr, &waiting);
  sigdelset(&waiting, SIGWINCH);
  for (int sig : kQuitSignals) sigdelset(&waiting, sig);
  for (;;) {
    if (g_quit_signal) throw QuitRequested{};
    nodelay(stdscr, TRUE);
    wint_t wc = 0;
    errno = 0;
    const int got = unicode_ ? wget_wch(stdscr, &wc) : GetByteAsWideChar(wc);
    if (got == KEY_CODE_YES) {
      if (wc == KEY_RESIZE) {
        clearok(curscr, TRUE);
        erase();
        painted_.reset();
        Paint(grid);
        continue;
      }
      if (too_small_) continue;
      return FunctionKey(wc);
    }
    if (got == OK) {
      if (wc == ch::Esc) {
        // Read whole even while it is ignored, so that none of it is left.
        const Key key = ReadEscapeSequence(esc_delay_ms_);
        if (too_small_) continue;
        return key;
      }
      if (too_small_) continue;
      // WEOF, a byte the character set lacks, is no character of the code
      // page either.
      return KeyOfCharacter(static_cast<char32_t>(wc));
    }
    if (errno == EIO) {
      // The terminal refuses to be read, as it does a job in the background
      // that may not stop for it. The key it has stays unread, so waiting on
      // would spin: nobody can type here.
      g_quit_signal = SIGHUP;
      continue;
    }
    // Nothing buffered: sleep until the keyboard, a resize or a quit signal.
    struct pollfd pfd {STDIN_FILENO, POLLIN, 0};
    if (ppoll(&pfd, 1, nullptr, &waiting) < 0 && errno != EINTR) throw QuitRequested{};
    if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) {
      // The terminal went away: nobody is left to type.
      g_quit_signal = SIGHUP;
    }
  }
}

}  // namespace faithedit
