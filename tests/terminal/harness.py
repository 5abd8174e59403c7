"""Helpers for driving the real faithedit binary inside tmux.

Every Term starts its own tmux server (its own -L socket), so tests can run in
parallel without seeing each other's panes.  Screens are read with
capture-pane; nothing here sleeps for a fixed time: every wait polls until its
condition holds or its timeout runs out, and a timeout fails with the screen
in the message.
"""

import datetime
import hashlib
import os
import re
import shlex
import shutil
import signal as signals
import subprocess
import sys
import tempfile
import time

POLL_SECONDS = 0.02
HERE = os.path.dirname(os.path.abspath(__file__))

# The highlight colour 11 is bright cyan: SGR 96 on a 16-colour terminal,
# bold + 36 on an 8-colour one, 38;5;14 on a 256-colour one, bold alone on
# one without colours.
_SGR = re.compile(r"\x1b\[([0-9;]*)m")
_OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;?]*[A-Za-z]|\][^\x07]*\x07|[()][A-Za-z0-9])")


# How long a program that should end is given to do so, sanitizer builds on
# small machines included.
EXIT_SECONDS = 10


class Skipped(Exception):
    """Raised by a test that cannot run here; the message says why."""


# The reasons the tests that cannot run under wine give for their skip.
WINE_SIGNAL_SKIP = "under wine SIGTERM, SIGHUP and SIGQUIT never reach the Windows program's handler"
WINE_RESIZE_SKIP = "under wine a resize of the terminal sends the Windows program no event"
# The Windows program has no locale: wine's console host converts its cells
# and the typed bytes in the terminal's character set, US-ASCII (code page
# 20127) under the C locale, which drops the top bit of a byte typed and
# gives "?" for every character outside ASCII, line pieces included.
WINE_C_LOCALE_OUTPUT_SKIP = ("under wine in the C locale the console host, not the program, writes every character "
                             "outside ASCII as '?', line pieces and look-alikes included")
WINE_C_LOCALE_INPUT_SKIP = ("under wine in the C locale the console host reads a byte above 127 as the ASCII one "
                            "without its top bit, so a non-ASCII character typed arrives as ordinary keys")


def system_reason(ctx, posix, windows):
    """The reason the system gives for a failure as the program shows it: the
    C library's text natively, FormatMessageW's as wine words it under wine."""
    return windows if ctx.under_wine else posix


def wine_wrapper(program, folder):
    """A script in folder that runs the Windows program under wine with its
    arguments, as the program itself would run: its process id is the
    program's, since wine execs its way to it.

    Wine refuses a prefix that another user owns, so a test that runs the
    program as another user gets a prefix of that user's own in folder. That
    user may not be let into the build folder, so wine runs a copy of the
    program in folder."""
    prefixes = os.path.join(folder, "prefixes")
    os.makedirs(prefixes, exist_ok=True)
    os.chmod(prefixes, 0o1777)
    copy = os.path.join(folder, os.path.basename(program))
    shutil.copy(program, copy)
    program = copy
    wrapper = os.path.join(folder, os.path.basename(program)[: -len(".exe")])
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\n"
                "[ \"$(id -u)\" = %d ] || { export WINEPREFIX=%s/$(id -u); mkdir -p \"$WINEPREFIX\"; }\n"
                "WINEDEBUG=-all exec wine %s \"$@\"\n"
                % (os.getuid(), shlex.quote(prefixes), shlex.quote(os.path.abspath(program))))
    os.chmod(wrapper, 0o755)
    return wrapper


class Context:
    """What each test function gets. Under wine, faithedit and savegen are
    wrappers that run the Windows programs (see wine_wrapper)."""

    def __init__(self, name, faithedit, savegen, tmpdir, under_wine=False):
        self.name = name
        self.under_wine = under_wine
        self.program = faithedit  # as given, whatever a test wraps it in
        self.faithedit = faithedit
        self.savegen = savegen
        self.tmpdir = tmpdir
        self.workdir = os.path.join(tmpdir, "work")
        os.makedirs(self.workdir)
        self.last_screen = None  # the last capture of the last Term, for failure reports
        self._terms = 0

    def new_socket(self):
        """A tmux socket name of its own: the name's end is kept short for the
        socket's path, and its hash tells apart two tests of one name in two
        files."""
        self._terms += 1
        whole = hashlib.sha1(self.name.encode()).hexdigest()[:8]
        return "fe%d-%s-%s-%d" % (os.getpid(), re.sub(r"\W", "", self.name)[-32:], whole, self._terms)


def sanitizer_runtime(binary):
    """A reason why LD_PRELOAD cannot be used with binary, or None."""
    linked = subprocess.run(["ldd", binary], capture_output=True, text=True).stdout
    if "libasan" in linked or "libtsan" in linked:
        return "linked against a sanitizer runtime"
    with open(binary, "rb") as f:
        if b"__asan_init" in f.read():
            return "built with AddressSanitizer"
    return None


def preload_shim(ctx, name, source, what):
    """source, C code, built into a library to put before faithedit with
    LD_PRELOAD; its path. Skipped where the program or the machine cannot
    have one (what names it in the reason)."""
    why_not = sanitizer_runtime(ctx.faithedit)
    if why_not:
        raise Skipped("faithedit is %s, which does not mix with an LD_PRELOAD shim" % why_not)
    if shutil.which("cc") is None:
        raise Skipped("no C compiler (cc) to build the %s" % what)
    source_path = os.path.join(ctx.tmpdir, name + ".c")
    shim = os.path.join(ctx.tmpdir, name + ".so")
    with open(source_path, "w") as f:
        f.write(source)
    subprocess.run(["cc", "-Wall", "-Werror", "-shared", "-fPIC", "-o", shim, source_path, "-ldl"], check=True)
    return shim


def make_savegame(ctx, variant=2, name="GAME1.SAV", extra_args=()):
    """Writes a synthetic save into ctx.workdir/SAVEGAME; returns (path, layout).

    layout maps each `key offset` line of the generator's --layout output to
    its value, an int where the value is numeric.
    """
    folder = os.path.join(ctx.workdir, "SAVEGAME")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    args = [ctx.savegen, "--variant", str(variant), *extra_args, "--layout", path]
    done = subprocess.run(args, capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError("%s failed (%d): %s" % (shlex.join(args), done.returncode, done.stderr))
    return path, _parse_layout(done.stdout)


def make_broken_savegame(ctx, name="BROKEN.SAV"):
    folder = os.path.join(ctx.workdir, "SAVEGAME")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    subprocess.run([ctx.savegen, "--broken", path], check=True, capture_output=True)
    return path


def _parse_layout(text):
    layout = {}
    for line in text.splitlines():
        parts = line.split(None, 1)
        if len(parts) != 2:
            continue
        key, value = parts
        value = value.strip()
        try:
            layout[key] = int(value)
        except ValueError:
            layout[key] = value
    return layout


def run_faithedit_through(ctx, command_prefix):
    """Makes the pane start faithedit through command_prefix (a list of words,
    e.g. an env or setpriv call that ends in exec), keeping its process id.
    Each call wraps what the last one made."""
    wrapper = os.path.join(ctx.tmpdir, "run-faithedit-%d" % len([n for n in os.listdir(ctx.tmpdir)
                                                                 if n.startswith("run-faithedit-")]))
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\nexec %s %s \"$@\"\n"
                % (shlex.join(command_prefix), shlex.quote(os.path.abspath(ctx.faithedit))))
    os.chmod(wrapper, 0o755)
    ctx.faithedit = wrapper


def run_as_foreground_job(ctx):
    """Starts faithedit as a shell starts a job, so that Ctrl-C interrupts it
    and not the pane's shell."""
    run_faithedit_through(ctx, [sys.executable, os.path.join(HERE, "foreground_job.py")])


_listed = {}


def _listed_by_program(ctx, option):
    """The lines the program prints for one of the hidden options that serve
    these tests. They go through a file: under wine the processes a program
    leaves behind would hold a pipe open for ever."""
    key = (ctx.program, option)
    if key not in _listed:
        with tempfile.TemporaryFile() as out:
            subprocess.run([ctx.program, option], stdout=out, stderr=subprocess.DEVNULL, check=True)
            out.seek(0)
            _listed[key] = out.read().decode("ascii").splitlines()
    return _listed[key]


def menu_labels(ctx):
    """The main menu's labels, top to bottom, as the program lists them."""
    return _listed_by_program(ctx, "--list-menu")


def screen_places(ctx):
    """Where the program's screen puts its parts, as it lists them, by name:
    "rows" and "columns" of the screen, "interior_top" (the first row inside
    the frame), "status_top" (the first row of the status area below it),
    "menu_row" (the row of the main menu's first entry) and "menu_column"."""
    return {name: int(at) for name, at in (line.split() for line in _listed_by_program(ctx, "--list-screen"))}


def menu_place(ctx, entry):
    """The (row, column) of the main menu's entry of that label."""
    places = screen_places(ctx)
    return places["menu_row"] + menu_labels(ctx).index(entry), places["menu_column"]


MENU_PROMPT = "Use up or down arrow to make selection and press <enter>."


def wait_for_menu(term):
    """Waits for the main menu's prompt on its row."""
    term.wait_for(MENU_PROMPT, row=screen_places(term.ctx)["status_top"])


def shown_path(ctx, path):
    """A path as the program shows it: the real path's characters in code page
    437, or "?" for one it lacks, when the path is UTF-8 (as every path is
    under wine, the Windows path on drive Z:, which wine gives the root of the
    Unix tree); else its bytes as code page 437 glyphs."""
    real = os.path.realpath(path)
    if ctx.under_wine:
        return ("Z:" + real.replace("/", "\\")).encode("cp437", "replace").decode("cp437")
    try:
        return os.fsencode(real).decode("utf-8").encode("cp437", "replace").decode("cp437")
    except UnicodeDecodeError:
        return os.fsencode(real).decode("cp437")


def save_folder(ctx):
    """The folder the program lists, as it shows it: "<workdir>/SAVEGAME/"."""
    separator = "\\" if ctx.under_wine else "/"
    return shown_path(ctx, os.path.join(ctx.workdir, "SAVEGAME")) + separator


def highlight_in_chooser(term, name, names_in_order):
    """Moves the chooser's highlight from the name it stands on (the first, or
    the file chosen last) to name."""
    on = []

    def settled():
        on[:] = [text for _, _, text in term.highlighted()]
        return len(on) == 1 and on[0] in names_in_order

    term.wait_until(settled, "the highlight on one of %r" % names_in_order)
    steps = names_in_order.index(name) - names_in_order.index(on[0])
    if steps:
        term.keys(*["Down" if steps > 0 else "Up"] * abs(steps))
        term.wait_highlighted(name)


def open_from_chooser(term, ctx, name="GAME1.SAV", names_in_order=None):
    """Highlights name in the chooser, opens it and waits for the main menu's
    "Editing" line."""
    highlight_in_chooser(term, name, names_in_order or [name])
    term.keys("Enter")
    term.wait_for("Editing " + save_folder(ctx) + name, row=screen_places(ctx)["interior_top"])


def choose_menu_entry(term, entry):
    """From the main menu, its highlight on "Show Map" or already on entry,
    moves down to entry and presses Enter."""
    wait_for_menu(term)
    on = []

    def settled():
        on[:] = [text for _, _, text in term.highlighted()]
        return on in (["Show Map"], [entry])

    term.wait_until(settled, "the highlight on 'Show Map' or %r" % entry)
    if on != [entry]:
        term.keys(*["Down"] * menu_labels(term.ctx).index(entry))
    term.wait_highlighted(entry)
    term.keys("Enter")


def back_in_menu(term, entry):
    """Waits for the main menu with entry highlighted; returns its (row, col)."""
    wait_for_menu(term)
    return term.wait_highlighted(entry)


def leave_program(term, open_name="GAME1.SAV"):
    """From the main menu: Esc to the chooser, its highlight on the file that
    was open, Esc again; returns the exit status."""
    term.keys("Escape")
    term.wait_highlighted(open_name)
    term.keys("Escape")
    return term.wait_exit()


def file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def assert_only_changed(before, after, allowed_offsets):
    """Fails unless every byte that differs lies in allowed_offsets."""
    if len(before) != len(after):
        raise AssertionError("file length changed from %d to %d" % (len(before), len(after)))
    allowed = set(allowed_offsets)
    unexpected = [i for i, (a, b) in enumerate(zip(before, after)) if a != b and i not in allowed]
    if unexpected:
        shown = ", ".join("%#x: %d -> %d" % (i, before[i], after[i]) for i in unexpected[:10])
        more = " (and %d more)" % (len(unexpected) - 10) if len(unexpected) > 10 else ""
        raise AssertionError("%d bytes changed outside the allowed offsets: %s%s" % (len(unexpected), shown, more))


def _parse_cells(line, width):
    """One capture-pane -e line of a pane width columns wide as a list of
    (char, highlighted) per column."""
    cells = []
    fg = None  # None: default, else an SGR colour spec
    bold = False
    pos = 0
    while pos < len(line):
        m = _SGR.match(line, pos)
        if m:
            codes = [int(c) if c else 0 for c in m.group(1).split(";")]
            i = 0
            while i < len(codes):
                c = codes[i]
                if c == 0:
                    fg, bold = None, False
                elif c == 1:
                    bold = True
                elif c == 22:
                    bold = False
                elif 30 <= c <= 37 or 90 <= c <= 97:
                    fg = c
                elif c == 39:
                    fg = None
                elif c == 38 and i + 2 < len(codes) and codes[i + 1] == 5:
                    fg = ("256", codes[i + 2])
                    i += 2
                elif c == 48 and i + 2 < len(codes) and codes[i + 1] == 5:
                    i += 2
                i += 1
            pos = m.end()
            continue
        m = _OTHER_ESCAPE.match(line, pos)
        if m:
            pos = m.end()
            continue
        if line[pos] in "\x0e\x0f":  # shift out and in: the line-drawing set, its cells still one column each
            pos += 1
            continue
        bright_cyan = fg == 96 or (fg == 36 and bold) or fg == ("256", 14)
        # A terminal without colours, such as a vt100, shows the bright
        # colour of the highlight in bold.
        bold_alone = fg is None and bold
        cells.append((line[pos], bright_cyan or bold_alone))
        pos += 1
    while len(cells) < width:
        cells.append((" ", False))
    return cells


class Term:
    """faithedit running in a fresh tmux pane of the program's size unless
    told another, cwd ctx.workdir (or cwd), with args.

    The pane runs a small shell wrapper: faithedit, then its exit status into
    a file and onto the screen as "EXITED <n>", then `stty -a` into a file, then
    a long sleep so the pane stays readable.

    tmux and the program both run under locale (LANG and LC_ALL).

    Leaving the block ends the session and fails the test if faithedit is
    still running afterwards; it is killed then, so none is left behind.
    """

    def __init__(self, ctx, width=None, height=None, locale="C.UTF-8", args=(), cwd=None):
        self.ctx = ctx
        self.width = width or screen_places(ctx)["columns"]
        self.height = height or screen_places(ctx)["rows"]
        self.socket = ctx.new_socket()
        self._dir = os.path.join(ctx.tmpdir, self.socket)
        os.makedirs(self._dir)
        self._status_file = os.path.join(self._dir, "status")
        self._pid_file = os.path.join(self._dir, "pid")
        self._stty_file = os.path.join(self._dir, "stty")
        self._socket_path = ""
        self._process = None  # (pid, start time) of faithedit, once it has started
        self.locale = locale
        self.args = tuple(args)  # faithedit's arguments, quoted so that each reaches it as it is
        self.cwd = cwd or ctx.workdir
        self.env = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE", "ESCDELAY")}
        self.env.update(LANG=locale, LC_ALL=locale)

    # --- lifetime -----------------------------------------------------------

    def __enter__(self):
        q = shlex.quote

        def publish(command, path):  # readers never see a half-written file
            return "%s > %s.tmp; mv %s.tmp %s" % (command, q(path), q(path), q(path))

        command = shlex.join([os.path.abspath(self.ctx.faithedit), *self.args])
        inner = "%s; exec %s" % (publish("echo $$", self._pid_file), command)
        script = "sh -c %s; s=$?; %s; echo EXITED $s; %s; exec sleep 3600" % (
            q(inner), publish("echo $s", self._status_file), publish("stty -a", self._stty_file))
        self._tmux(
            "-f", "/dev/null",
            "new-session", "-d", "-x", str(self.width), "-y", str(self.height), "-s", "main",
            "-c", self.cwd,
            "env LANG=%s LC_ALL=%s sh -c %s" % (q(self.locale), q(self.locale), q(script)),
            ";", "set", "-s", "escape-time", "0",
        )
        try:
            self._socket_path = self._tmux("display-message", "-p", "#{socket_path}").strip()
            self.wait_until(lambda: os.path.exists(self._pid_file), "faithedit to start")
            pid = self.pid()
            self._process = (pid, _start_time(pid))
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, exc_type, exc, traceback):
        try:
            self.ctx.last_screen = self.screen_text()
        except AssertionError:  # the server is already gone; keep the last capture
            pass
        # A program still running is asked to end by a signal of its own
        # before its terminal goes away. The hang-up that killing the server
        # causes comes with a SIGCONT, which, arriving while the leak check of
        # a sanitizer build stops the program's threads at exit, cancels that
        # stop and leaves the program spinning for ever.
        left_running = None
        if self.running():
            os.kill(self._process[0], signals.SIGTERM)
            left_running = self._still_running_after("SIGTERM at the end of the session")
        self._kill_server()
        if left_running is None:
            left_running = self._still_running_after("the end of its tmux session")
        if left_running and exc_type is None:
            raise AssertionError(left_running)
        return False

    def _kill_server(self):
        subprocess.run(self._tmux_args("kill-server"), capture_output=True, env=self.env)
        # The server leaves its socket behind; one per test would pile up.
        if self._socket_path.endswith(self.socket):
            try:
                os.unlink(self._socket_path)
            except FileNotFoundError:
                pass

    # --- tmux plumbing ------------------------------------------------------

    def _tmux_args(self, *args):
        return ["tmux", "-L", self.socket, *args]

    def _tmux(self, *args):
        done = subprocess.run(self._tmux_args(*args), capture_output=True, text=True, env=self.env)
        if done.returncode != 0:
            raise AssertionError("tmux %s failed: %s" % (" ".join(args), done.stderr.strip()))
        return done.stdout

    # --- reading the screen -------------------------------------------------

    def screen(self):
        """The pane as a list of `height` lines (row 1 first), trailing blanks cut."""
        lines = self._tmux("capture-pane", "-p", "-t", "main").split("\n")[: self.height]
        lines += [""] * (self.height - len(lines))
        self.ctx.last_screen = "\n".join(lines)
        return lines

    def screen_text(self):
        return "\n".join(self.screen())

    def row(self, n):
        """Row n (1-based), padded to the full width."""
        return self.screen()[n - 1].ljust(self.width)

    def highlighted(self):
        """Runs of highlighted cells as (row, col, text), 1-based, in screen order."""
        lines = self._tmux("capture-pane", "-e", "-p", "-t", "main").split("\n")[: self.height]
        runs = []
        for r, line in enumerate(lines, start=1):
            cells = _parse_cells(line, self.width)
            c = 0
            while c < len(cells):
                if cells[c][1]:
                    start = c
                    while c < len(cells) and cells[c][1]:
                        c += 1
                    runs.append((r, start + 1, "".join(ch for ch, _ in cells[start:c]).rstrip()))
                else:
                    c += 1
        return runs

    # --- waiting ------------------------------------------------------------

    def wait_until(self, condition, what, timeout=10):
        deadline = time.monotonic() + timeout
        while True:
            if condition():
                return
            if time.monotonic() > deadline:
                raise AssertionError("timed out after %gs waiting for %s; screen:\n%s" % (timeout, what, self.screen_text()))
            time.sleep(POLL_SECONDS)

    def wait_for(self, text, timeout=10, row=None):
        """Waits until text is on the screen (or on row, 1-based)."""
        if row is None:
            self.wait_until(lambda: text in self.screen_text(), repr(text), timeout)
        else:
            self.wait_until(lambda: text in self.row(row), "%r on row %d" % (text, row), timeout)

    def wait_gone(self, text, timeout=10):
        self.wait_until(lambda: text not in self.screen_text(), "%r to disappear" % text, timeout)

    def wait_highlighted(self, text, timeout=10):
        """Waits until text is the one highlighted item; returns its (row, col)."""
        found = []

        def only_that():
            runs = self.highlighted()
            found[:] = runs
            return len(runs) == 1 and runs[0][2] == text

        try:
            self.wait_until(only_that, "only %r highlighted" % text, timeout)
        except AssertionError as e:
            raise AssertionError("%s\nhighlighted: %r" % (e, found)) from None
        return found[0][0], found[0][1]

    # --- typing -------------------------------------------------------------

    def keys(self, *names):
        """tmux key names: Up, Down, Left, Right, Enter, Escape, BSpace, F1, y ...

        A lone Escape followed at once by another key reaches the program as
        one Alt-key; wait for Escape's effect before typing on.
        """
        if not self.ctx.under_wine:
            self._tmux("send-keys", "-t", "main", *names)
            return
        # Wine's console reads Home and End only in their xterm form, and an
        # Escape sent in one burst with what follows it merges into Alt-key.
        run = []
        for name in names + (None,):
            if name in ("Home", "End", "Escape", None) and run:
                self._tmux("send-keys", "-t", "main", *run)
                run = []
            if name in ("Home", "End"):
                self._tmux("send-keys", "-t", "main", "-l", "\x1b[H" if name == "Home" else "\x1b[F")
            elif name == "Escape":
                self._tmux("send-keys", "-t", "main", name)
            elif name is not None:
                run.append(name)

    def type(self, text):
        self._tmux("send-keys", "-t", "main", "-l", text)

    def resize(self, width, height):
        if self.ctx.under_wine:
            raise Skipped(WINE_RESIZE_SKIP)
        self._tmux("resize-window", "-t", "main", "-x", str(width), "-y", str(height))
        self.width, self.height = width, height

    def record_output(self):
        """From now on copies every byte the program sends to the terminal into
        a file; returns a function that reads what has been copied so far."""
        path = os.path.join(self._dir, "output")
        self._tmux("pipe-pane", "-O", "-t", "main", "cat > %s" % shlex.quote(path))

        def so_far():
            try:
                with open(path, "rb") as f:
                    return f.read()
            except FileNotFoundError:
                return b""

        return so_far

    # --- the process --------------------------------------------------------

    def pid(self):
        with open(self._pid_file) as f:
            return int(f.read())

    def signal(self, sig=signals.SIGTERM):
        if self.ctx.under_wine and sig in (signals.SIGTERM, signals.SIGHUP, signals.SIGQUIT):
            raise Skipped(WINE_SIGNAL_SKIP)
        os.kill(self.pid(), sig)

    def running(self):
        """Whether faithedit is still running (a zombie has ended)."""
        if self._process is None:
            return False
        pid, started = self._process
        stat = _stat(pid)
        return stat is not None and stat[19] == started and stat[0] not in "ZX"

    def hang_up(self):
        """Takes the terminal away from under the program: ends the tmux server."""
        self.ctx.last_screen = self.screen_text()
        self._kill_server()

    def assert_ended(self, what):
        """Fails unless faithedit ends within EXIT_SECONDS of what."""
        left_running = self._still_running_after(what)
        if left_running:
            raise AssertionError(left_running)

    def _still_running_after(self, what):
        """None once faithedit has ended within EXIT_SECONDS; otherwise kills it
        and says what it was doing."""
        deadline = time.monotonic() + EXIT_SECONDS
        while self.running():
            if time.monotonic() > deadline:
                return self._kill_left_running(what)
            time.sleep(POLL_SECONDS)
        return None

    def _kill_left_running(self, what):
        pid = self._process[0]
        stat = _stat(pid)
        state = "state %s" % (stat[0] if stat else "?")
        try:
            with open("/proc/%d/status" % pid) as f:
                tracer = next((line.split()[1] for line in f if line.startswith("TracerPid:")), "0")
        except OSError:
            tracer = "0"
        if tracer != "0":
            state += ", traced by process %s" % tracer
        # Anything it started, such as the leak check's tracer, goes with it.
        for process in [pid] + _children(pid):
            try:
                os.kill(process, signals.SIGKILL)
            except ProcessLookupError:
                pass
        return "faithedit (pid %d) was still running %gs after %s (%s); killed it" % (pid, EXIT_SECONDS, what, state)

    def wait_exit(self, timeout=10):
        """Waits until faithedit has ended; returns its exit status."""
        self.wait_until(lambda: os.path.exists(self._status_file), "faithedit to exit", timeout)
        with open(self._status_file) as f:
            return int(f.read())

    def stty_after_exit(self, timeout=10):
        """The `stty -a` output taken in the pane right after faithedit ended."""
        self.wait_until(lambda: os.path.exists(self._stty_file), "stty output", timeout)
        with open(self._stty_file) as f:
            return f.read()


def _stat(pid):
    """The fields of /proc/pid/stat after the command name (state first), or None."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return None


def _start_time(pid):
    stat = _stat(pid)
    return stat[19] if stat else None


def _children(pid):
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            stat = _stat(int(entry))
            if stat is not None and stat[1] == str(pid):
                found.append(int(entry))
    return found


def backup_folder(ctx):
    """The folder faithedit keeps its copies in: beside SAVEGAME."""
    return os.path.join(ctx.workdir, "faithedit-backups")


_COPY_NAME = re.compile(r"^(?P<name>.+)\.(?P<number>\d+)\.(?P<stamp>\d{8}-\d{6})Z(?P<before_restore>\.before-restore)?\.bak$")


def backup_copies(ctx, name="GAME1.SAV"):
    """The copies of the save called name as (path, "YYYY-MM-DD HH:MM:SS"),
    newest first, as the backups screen lists them: by their numbers, with
    the time of their UTC name in local time."""
    folder = backup_folder(ctx)
    if not os.path.isdir(folder):
        return []
    found = []
    for file_name in os.listdir(folder):
        m = _COPY_NAME.match(file_name)
        if not m or m.group("name") != name:
            continue
        utc = datetime.datetime.strptime(m.group("stamp"), "%Y%m%d-%H%M%S").replace(tzinfo=datetime.timezone.utc)
        taken_at = utc.astimezone().strftime("%Y-%m-%d %H:%M:%S")
        found.append((int(m.group("number")), 0, os.path.join(folder, file_name), taken_at))
    found.sort(reverse=True)
    return [(path, taken_at) for _, _, path, taken_at in found]
