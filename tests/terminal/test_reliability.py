"""The real program under pressure: a save changed by another program while it
is open, quit signals in every kind of screen and in the middle of a series of
writes, a terminal that hangs up or refuses to be read, names full of terminal
control bytes, and files that are unusable by the time they are chosen."""

import os
import shutil
import signal
import subprocess
import sys

from harness import (WINE_SIGNAL_SKIP, Skipped, Term, preload_shim, sanitizer_runtime, file_bytes, highlight_in_chooser, make_savegame,
                     open_from_chooser, run_as_foreground_job, run_faithedit_through, save_folder, system_reason,
                     wait_for_menu)

CHOOSER_PROMPT = "Use up, down, right, or left arrows to hilite file."
CITIES_PROMPT = "Use <PgUp> and <PgDn> to select faith."
MAP_QUESTION = "Do you want to make the map visible? (Y/N)"
CHANGED_ELSEWHERE = "The save file was changed by another program."
MAP_CELLS = 16384


def map_cells(layout):
    return range(layout["spr"] - 65536, layout["spr"], 4)


def editing_title(ctx, name):
    return "Editing " + save_folder(ctx) + name


def open_save(t, ctx, name, names_in_order):
    open_from_chooser(t, ctx, name, names_in_order)
    wait_for_menu(t)


def choose_menu_entry(t, entry, steps_down, start="Show Map"):
    t.wait_highlighted(start)
    for _ in range(steps_down):
        t.keys("Down")
    t.wait_highlighted(entry)
    t.keys("Enter")


def assert_ended_and_restored(t, status, where):
    got = t.wait_exit()
    assert got == status, "%s: exit status %d, expected %d" % (where, got, status)
    t.wait_for("EXITED %d" % status)
    screen = t.screen_text()
    assert "╔" not in screen and "║" not in screen, "%s: the program's screen is still showing" % where
    flags = t.stty_after_exit().split()
    for flag in ("icanon", "echo", "icrnl", "opost", "isig"):
        assert flag in flags and "-" + flag not in flags, "%s: %s not restored: %s" % (where, flag, " ".join(flags))


def assert_frame_intact(t, where):
    rows = t.screen()
    assert rows[0] == "╔" + "═" * 78 + "╗", "%s: row 1 is %r" % (where, rows[0])
    assert rows[20] == "╚" + "═" * 78 + "╝", "%s: row 21 is %r" % (where, rows[20])
    for r in range(2, 21):
        line = t.row(r)
        assert len(line) == 80 and line[0] == "║" and line[79] == "║", "%s: row %d is %r" % (where, r, line)


# --- a file changed by another program -----------------------------------------


def append_a_byte(path, data):
    with open(path, "ab") as f:
        f.write(b"\0")
    return data + b"\0"


def rewrite_in_place(path, data):
    changed = bytes([data[0] ^ 0xFF]) + data[1:]
    with open(path, "r+b") as f:
        f.write(changed[:1])
    st = os.stat(path)
    os.utime(path, ns=(st.st_atime_ns, st.st_mtime_ns + 5_000_000_000))
    return changed


def replace_by_rename(path, data):
    changed = data[:-1] + bytes([data[-1] ^ 0xFF])
    with open(path + ".new", "wb") as f:
        f.write(changed)
    os.rename(path + ".new", path)
    return changed


def test_a_save_changed_by_another_program_is_not_written_and_can_be_opened_again(ctx):
    path, layout = make_savegame(ctx)
    with Term(ctx) as t:
        for change in (append_a_byte, rewrite_in_place, replace_by_rename):
            where = change.__name__
            open_save(t, ctx, "GAME1.SAV", ["GAME1.SAV"])
            choose_menu_entry(t, "Show Map", 0)
            t.wait_for(MAP_QUESTION, row=22)
            left_by_other = change(path, file_bytes(path))
            t.keys("Y")
            t.wait_for(CHANGED_ELSEWHERE, row=22)
            assert t.row(22).rstrip() == CHANGED_ELSEWHERE, where
            assert t.row(23).rstrip() == "Press any key to continue", "%s: row 23 %r" % (where, t.row(23))
            assert "Making changes." not in t.screen_text(), where
            assert file_bytes(path) == left_by_other, "%s: the file was written to" % where
            t.keys("Space")
            t.wait_for(CHOOSER_PROMPT, row=22)
            t.wait_highlighted("GAME1.SAV")

        # Opened afresh, the file as the other program left it takes the change.
        before = file_bytes(path)
        open_save(t, ctx, "GAME1.SAV", ["GAME1.SAV"])
        choose_menu_entry(t, "Show Map", 0)
        t.wait_for(MAP_QUESTION, row=22)
        t.keys("Y")
        t.wait_for("Map is now visible.", row=22)
        after = file_bytes(path)
        cells = set(map_cells(layout))
        assert all(after[o] == 255 for o in cells)
        assert all(after[o] == before[o] for o in range(len(before)) if o not in cells)
        assert len(after) == len(before)


# --- quit signals ----------------------------------------------------------------


def in_chooser(t, ctx):
    t.wait_highlighted("GAME1.SAV")


def in_menu(t, ctx):
    open_save(t, ctx, "GAME1.SAV", ["GAME1.SAV"])
    t.wait_highlighted("Show Map")


def in_city_editor(t, ctx):
    in_menu(t, ctx)
    choose_menu_entry(t, "Edit Cities", 1)
    t.wait_for(CITIES_PROMPT, row=22)


def in_name_prompt(t, ctx):
    in_menu(t, ctx)
    choose_menu_entry(t, "Edit Unit", 3)
    t.wait_for("Enter character name", row=22)
    t.type("Bob")
    t.wait_for("Bob", row=22)


def send_sigterm(t):
    t.signal(signal.SIGTERM)


def send_sighup(t):
    t.signal(signal.SIGHUP)


def type_ctrl_c(t):
    t.keys("C-c")


def test_quit_signals_end_every_screen_with_the_terminal_restored(ctx):
    path, _ = make_savegame(ctx)
    before = file_bytes(path)
    run_as_foreground_job(ctx)
    ways = [(send_sigterm, signal.SIGTERM), (send_sighup, signal.SIGHUP), (type_ctrl_c, signal.SIGINT)]
    if ctx.under_wine:  # Ctrl-C is a console event there, and is tried all the same
        ways = [(type_ctrl_c, signal.SIGINT)]
    for place in (in_chooser, in_menu, in_city_editor, in_name_prompt):
        for send, signo in ways:
            with Term(ctx) as t:
                place(t, ctx)
                send(t)
                assert_ended_and_restored(t, 128 + signo, "%s, %s" % (place.__name__, send.__name__))
    assert file_bytes(path) == before
    if ctx.under_wine:
        raise Skipped(WINE_SIGNAL_SKIP)


# A save cut just before its "LS_USE" and grown, without taking room, to
# 16 GiB of zeros: the structure check searches all of them for the tag.
SPARSE_SIZE = 16 << 30


def make_sparse_save(ctx, name):
    path, layout = make_savegame(ctx, name=name)
    os.truncate(path, layout["use"])
    try:
        os.truncate(path, SPARSE_SIZE)
    except OSError as e:
        raise Skipped("the temporary folder cannot hold a file of 16 GiB: %s" % e.strerror)
    if os.stat(path).st_blocks * 512 >= SPARSE_SIZE // 2:
        raise Skipped("the temporary folder's file system gives a grown file room instead of leaving it sparse")
    return path


def test_quit_signals_end_a_long_structure_check_with_the_terminal_restored(ctx):
    make_sparse_save(ctx, "HUGE.SAV")
    run_as_foreground_job(ctx)
    ways = [(send_sigterm, signal.SIGTERM), (type_ctrl_c, signal.SIGINT)]
    if ctx.under_wine:
        ways = [(type_ctrl_c, signal.SIGINT)]
    for send, signo in ways:
        with Term(ctx) as t:
            t.wait_highlighted("HUGE.SAV")
            t.keys("Enter")
            t.wait_for("Searching for LS_USE.", row=24)
            assert "File does not have correct structure." not in t.screen_text(), "the check was over: no proof"
            send(t)
            assert_ended_and_restored(t, 128 + signo, "the structure check, %s" % send.__name__)
    if ctx.under_wine:
        raise Skipped(WINE_SIGNAL_SKIP)


def test_a_terminal_that_goes_away_ends_the_program_in_every_screen(ctx):
    # In a session of its own the program has the terminal without being its
    # job, so no hang-up signal comes: the hung-up terminal alone must end the
    # key wait, and the writes to it that fail must not keep the program going.
    if shutil.which("setsid") is None:
        raise Skipped("setsid (util-linux) is missing")
    path, _ = make_savegame(ctx)
    before = file_bytes(path)
    run_faithedit_through(ctx, ["setsid"])
    for place in (in_chooser, in_menu, in_city_editor, in_name_prompt):
        with Term(ctx) as t:
            place(t, ctx)
            t.hang_up()
            t.assert_ended("its terminal went away in %s" % place.__name__)
    assert file_bytes(path) == before


# A job in the background that ignores the terminal's stop signals, as a
# shell script that traps them may start one: its reads of the terminal fail.
BACKGROUND_JOB = """
import os, signal, sys
os.setpgid(0, 0)
for stop in (signal.SIGTTIN, signal.SIGTTOU):
    signal.signal(stop, signal.SIG_IGN)
for ignored_by_python in (signal.SIGPIPE, signal.SIGXFSZ):
    signal.signal(ignored_by_python, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])
"""


def test_a_terminal_that_refuses_to_be_read_ends_the_program(ctx):
    # The key stays unread, so the program would wake for it again and again.
    make_savegame(ctx)
    run_faithedit_through(ctx, [sys.executable, "-c", BACKGROUND_JOB])
    with Term(ctx) as t:
        # Wine's console host reads the terminal from the start, not when a
        # key comes, so there the refusal ends the first key wait.
        if not ctx.under_wine:
            t.wait_highlighted("GAME1.SAV")
            t.keys("Down")
        assert_ended_and_restored(t, 128 + signal.SIGHUP, "a key for a background job")


def test_a_hang_up_ends_the_program_in_every_screen(ctx):
    why_not = sanitizer_runtime(ctx.faithedit)
    if why_not:
        # The hang-up's SIGCONT cancels the stop that the leak check of such a
        # build puts on the program's threads at exit, and the check then waits
        # for ever: a fault of the sanitizer, not of the program.
        raise Skipped("faithedit is %s, whose leak check at exit a hang-up can stall" % why_not)
    path, _ = make_savegame(ctx)
    before = file_bytes(path)
    for place in (in_chooser, in_menu, in_city_editor, in_name_prompt):
        with Term(ctx) as t:
            place(t, ctx)
            t.hang_up()
            t.assert_ended("a hang-up in %s" % place.__name__)
    assert file_bytes(path) == before


SLOW_PWRITE_SHIM = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

/* A change's writes go out at most 64 bytes a call, each a fifth of a
   millisecond late, so the series is still running when the test sends its
   signal; the program takes the short writes as it takes any. */
static size_t slowly(size_t count) {
  struct timespec pause = {0, 200000};
  nanosleep(&pause, NULL);
  return count > 64 ? 64 : count;
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  static ssize_t (*real)(int, const void*, size_t, off_t);
  if (!real) real = (ssize_t (*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
  return real(fd, buf, slowly(count), offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off64_t offset) {
  static ssize_t (*real)(int, const void*, size_t, off64_t);
  if (!real) real = (ssize_t (*)(int, const void*, size_t, off64_t))dlsym(RTLD_NEXT, "pwrite64");
  return real(fd, buf, slowly(count), offset);
}
"""


def test_a_quit_signal_during_the_map_writes_lets_them_finish(ctx):
    shim = preload_shim(ctx, "slow_pwrite", SLOW_PWRITE_SHIM, "slow-write shim")
    run_faithedit_through(ctx, ["env", "LD_PRELOAD=" + shim])
    # Under wine the quit that can reach the program is a typed Ctrl-C.
    quit_signal = signal.SIGINT if ctx.under_wine else signal.SIGTERM
    if ctx.under_wine:
        run_as_foreground_job(ctx)

    path, layout = make_savegame(ctx)
    cells = map_cells(layout)
    before = file_bytes(path)
    assert any(before[o] != 255 for o in cells), "the generated map is already all visible"
    with Term(ctx) as t:
        in_menu(t, ctx)
        choose_menu_entry(t, "Show Map", 0)
        t.wait_for(MAP_QUESTION, row=22)
        t.keys("Y")
        t.wait_for("Making changes.", row=22)
        if ctx.under_wine:
            t.keys("C-c")
        else:
            t.signal(quit_signal)
        at_signal = file_bytes(path)
        assert any(at_signal[o] != 255 for o in cells), "the writes were over before the signal: no proof"
        assert t.wait_exit(timeout=60) == 128 + quit_signal
        assert_ended_and_restored(t, 128 + quit_signal, "signal during the map writes")
    after = file_bytes(path)
    not_written = [hex(o) for o in cells if after[o] != 255]
    assert not not_written, "%d of %d map cells not written: %s" % (len(not_written), MAP_CELLS, not_written[:10])
    cells = set(cells)
    assert all(after[o] == before[o] for o in range(len(before)) if o not in cells)


# --- resizing and control bytes --------------------------------------------------


def test_resizing_inside_an_editor_repaints_it_as_it_was(ctx):
    make_savegame(ctx)
    with Term(ctx) as t:
        in_city_editor(t, ctx)
        t.keys("Up")
        t.type("3")
        t.wait_for("3", row=15)
        shown = t.screen_text()
        t.resize(79, 25)
        t.wait_for("The terminal is 79x25; faithedit needs 80x24.")
        t.keys("PageDown")  # ignored while the screen is too small
        t.resize(80, 23)
        t.wait_for("The terminal is 80x23; faithedit needs 80x24.")
        t.resize(80, 25)
        t.wait_for(CITIES_PROMPT, row=22)
        t.wait_until(lambda: t.screen_text() == shown, "the editor repainted as it was")
        t.keys("PageDown")
        t.wait_for("Editing - Death", row=4)


# ESC [ 2 J clears a terminal, BEL rings it, 0x9B starts a control sequence on
# an 8-bit terminal and 0x0E switches some to another character set.
CONTROL_BYTES = b"\x1b[2J\x07\x9b\x0e"
CONTROL_GLYPHS = "←[2J•¢♫"


def test_control_bytes_in_names_show_as_glyphs_inside_an_intact_frame(ctx):
    path, layout = make_savegame(ctx)
    data = bytearray(file_bytes(path))
    city_name = b"L" + CONTROL_BYTES + b"X\0"
    data[layout["city0_name_at"]: layout["city0_name_at"] + len(city_name)] = city_name
    character_name = b"E" + CONTROL_BYTES + b"\0"
    data[layout["character0"]: layout["character0"] + len(character_name)] = character_name
    with open(path, "wb") as f:
        f.write(data)

    with Term(ctx) as t:
        in_city_editor(t, ctx)
        t.wait_for("City Name - L" + CONTROL_GLYPHS + "X", row=5)
        assert t.row(5) == ("║City Name - L" + CONTROL_GLYPHS + "X").ljust(79) + "║", repr(t.row(5))
        assert_frame_intact(t, "Edit Cities")
        t.keys("Escape")
        t.wait_highlighted("Edit Cities")

        # The same bytes typed at the name prompt, Escape among them.
        choose_menu_entry(t, "Edit Unit", 2, start="Edit Cities")
        t.wait_for("Enter character name", row=22)
        t.type("E")
        t.wait_for("E", row=22)
        t.keys("Escape")
        t.wait_for("E←", row=22)
        t.type("[2J")
        t.keys("C-g")
        t.type("¢")
        t.keys("C-n")
        t.wait_for("E" + CONTROL_GLYPHS, row=22)
        assert_frame_intact(t, "name prompt")
        t.keys("Enter")
        t.wait_for("Press <Enter> to save or <ESC> to exit.", row=23)
        assert t.row(3) == ("║   Character Name:     E" + CONTROL_GLYPHS).ljust(79) + "║", repr(t.row(3))
        assert_frame_intact(t, "Edit Unit")
        t.keys("Escape")
        wait_for_menu(t)
        t.keys("Escape")
        t.wait_highlighted("GAME1.SAV")
        t.keys("Escape")
        assert_ended_and_restored(t, 0, "after the control bytes")
    assert file_bytes(path) == bytes(data)


# --- bad files at the door -------------------------------------------------------


def cannot_open(name, reason):
    return {22: "Cannot open %s for reading and writing." % name, 23: reason, 24: "Press any key to continue"}


NO_MAP = {22: "Checking File Structure.", 23: "Map could not be found.", 24: "Press any key to continue"}


def wait_status_rows(t, expected, where):
    """Waits until rows 22-25 hold exactly expected (row -> text), others blank."""
    rows = {r: expected.get(r, "") for r in range(22, 26)}
    t.wait_until(lambda: all(t.row(r).rstrip() == text for r, text in rows.items()),
                 "%s: status rows %r" % (where, rows))


def test_unusable_files_get_a_message_and_the_chooser_again(ctx):
    good, layout = make_savegame(ctx, name="GOOD.SAV")
    folder = os.path.dirname(good)
    data = file_bytes(good)
    for name, content in (("EMPTY.SAV", b""), ("SHORT.SAV", data[: layout["spr"] - 65536 + 1000]),
                          ("DIR.SAV", data), ("FIFO.SAV", data), ("GONE.SAV", data)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content)
    names = ["DIR.SAV", "EMPTY.SAV", "FIFO.SAV", "GONE.SAV", "GOOD.SAV", "SHORT.SAV"]
    # Windows refuses to open a folder as a file for want of access.
    refusals = [("DIR.SAV", cannot_open("DIR.SAV", system_reason(ctx, "Is a directory", "Access denied"))),
                ("EMPTY.SAV", NO_MAP),
                ("FIFO.SAV", cannot_open("FIFO.SAV", "Not an ordinary file")),
                ("GONE.SAV", cannot_open("GONE.SAV", system_reason(ctx, "No such file or directory", "File not found"))),
                ("SHORT.SAV", NO_MAP)]

    # Listed as ordinary files; gone or something else by the time they are
    # chosen, and then listed no more.
    def make_dir():
        os.unlink(os.path.join(folder, "DIR.SAV"))
        os.mkdir(os.path.join(folder, "DIR.SAV"))

    def make_fifo():
        os.unlink(os.path.join(folder, "FIFO.SAV"))
        os.mkfifo(os.path.join(folder, "FIFO.SAV"))

    swaps = {"DIR.SAV": make_dir, "FIFO.SAV": make_fifo, "GONE.SAV": lambda: os.unlink(os.path.join(folder, "GONE.SAV"))}

    with Term(ctx) as t:
        t.wait_for(CHOOSER_PROMPT, row=22)
        listed = list(names)
        for name, status_rows in refusals:
            highlight_in_chooser(t, name, listed)
            if name in swaps:
                swaps[name]()
            t.keys("Enter")
            wait_status_rows(t, status_rows, name)
            t.keys("Space")
            t.wait_for(CHOOSER_PROMPT, row=22)
            # On the file still, or where it stood.
            if name in swaps:
                at = listed.index(name)
                listed.remove(name)
                name = listed[min(at, len(listed) - 1)]
            t.wait_highlighted(name)

        open_save(t, ctx, "GOOD.SAV", listed)
        t.keys("Escape")
        t.wait_highlighted("GOOD.SAV")
        t.keys("Escape")
        assert_ended_and_restored(t, 0, "after the bad files")
    assert file_bytes(os.path.join(folder, "EMPTY.SAV")) == b""
    assert file_bytes(good) == data


def test_a_read_only_file_is_refused_for_an_ordinary_user(ctx):
    # Root may write to any file, so the program runs as nobody.
    if shutil.which("setpriv") is None:
        raise Skipped("setpriv (util-linux) is missing, and root opens a read-only file")
    run_faithedit_through(ctx, ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"])
    read_only, _ = make_savegame(ctx, name="LOCKED.SAV")
    writable, _ = make_savegame(ctx, name="OPEN.SAV")
    os.chmod(read_only, 0o444)
    os.chmod(writable, 0o666)
    for folder in (ctx.tmpdir, ctx.workdir, os.path.dirname(read_only)):
        os.chmod(folder, 0o755)
    before = file_bytes(read_only)
    if ctx.under_wine:
        # The other user's first program makes its wine prefix, which takes
        # seconds: not in a wait for the screen.
        subprocess.run([ctx.faithedit, "--version"], cwd=ctx.workdir, check=True, timeout=120,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    with Term(ctx) as t:
        t.wait_highlighted("LOCKED.SAV")
        t.keys("Enter")
        wait_status_rows(t, cannot_open("LOCKED.SAV", system_reason(ctx, "Permission denied", "Access denied")),
                         "LOCKED.SAV")
        t.keys("Space")
        t.wait_for(CHOOSER_PROMPT, row=22)
        t.wait_highlighted("LOCKED.SAV")
        open_save(t, ctx, "OPEN.SAV", ["LOCKED.SAV", "OPEN.SAV"])
        t.keys("Escape")
        t.wait_highlighted("OPEN.SAV")
        t.keys("Escape")
        assert_ended_and_restored(t, 0, "as nobody")
    assert file_bytes(read_only) == before
