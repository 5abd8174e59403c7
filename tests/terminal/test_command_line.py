"""The command line through the real program: a game folder named from
elsewhere, SAVEGAME in another case, a save file opened at once, the help,
the version and the wrong command lines, which never open a screen, and the
commands show, diff and backups, which never write."""

import json
import os
import pty
import re
import subprocess
import threading

from harness import (Term, assert_only_changed, back_in_menu, backup_copies, choose_menu_entry, file_bytes,
                     make_broken_savegame, make_savegame, open_from_chooser, shown_path, system_reason, wait_for_menu)

HERE = os.path.dirname(os.path.abspath(__file__))
CHOOSER_PROMPT = "Use up, down, right, or left arrows to hilite file."
USAGE = ("Usage: faithedit [OPTION]... [GAME_FOLDER | SAVE_FILE]\n"
         "  or:  faithedit show SAVE_FILE [--json] [--character NAME]... [--characters]\n"
         "  or:  faithedit diff OLD_FILE NEW_FILE [--json] [--bytes]\n"
         "  or:  faithedit backups SAVE_FILE [--json]\n")
TRY_HELP = "Try 'faithedit --help' for more information.\n"


def project_version():
    with open(os.path.join(HERE, "..", "..", "CMakeLists.txt")) as f:
        return re.search(r"project\(faithedit VERSION ([0-9.]+)", f.read()).group(1)


def leave_from_menu(t, open_name):
    t.keys("Escape")
    t.wait_highlighted(open_name)
    t.keys("Escape")
    assert t.wait_exit() == 0


def test_a_game_folder_named_from_another_directory(ctx):
    # A name that a shell would expand or take for an option, with letters
    # beyond ASCII; it must reach the program as it is. Windows allows no "*"
    # in a name, and its own shell expands %NAME%.
    make_savegame(ctx, name="GAME1.SAV")
    make_savegame(ctx, variant=3, name="GAME2.SAV")
    name = ("-game $HOME %PATH%" if ctx.under_wine else "-game $HOME *") + " Größe"
    game = os.path.join(ctx.tmpdir, name)
    os.makedirs(game)
    os.rename(os.path.join(ctx.workdir, "SAVEGAME"), os.path.join(game, "SAVEGAME"))
    with Term(ctx, args=["--", "../" + name]) as t:
        t.wait_for(CHOOSER_PROMPT, row=22)
        t.wait_highlighted("GAME1.SAV")
        assert t.row(3)[4:].startswith("GAME2.SAV "), t.row(3)
        t.keys("Down", "Enter")
        t.wait_for("Editing " + shown_path(ctx, os.path.join(game, "SAVEGAME", "GAME2.SAV")), row=2)
        leave_from_menu(t, "GAME2.SAV")


def test_a_savegame_folder_in_another_case(ctx):
    _, layout = make_savegame(ctx)
    folder = os.path.join(ctx.workdir, "savegame")
    os.rename(os.path.join(ctx.workdir, "SAVEGAME"), folder)
    path = os.path.join(folder, "GAME1.SAV")
    before = file_bytes(path)
    with Term(ctx) as t:
        t.wait_highlighted("GAME1.SAV")
        t.keys("Enter")
        t.wait_for("Editing " + shown_path(ctx, path), row=2)
        choose_menu_entry(t, "Show Map")
        t.wait_for("Do you want to make the map visible? (Y/N)", row=22)
        t.keys("Y")
        t.wait_for("Map is now visible.", row=22)
        assert_only_changed(before, file_bytes(path), range(layout["spr"] - 65536, layout["spr"], 4))
        # The copy goes beside the folder, whatever its case.
        [(copy, _)] = backup_copies(ctx)
        assert file_bytes(copy) == before
        t.keys("Space")
        back_in_menu(t, "Show Map")
        leave_from_menu(t, "GAME1.SAV")


def test_a_save_file_opens_at_once_and_edit_new_file_lists_its_folder(ctx):
    make_savegame(ctx, name="GAME1.SAV")
    path, layout = make_savegame(ctx, variant=3, name="GAME2.SAV")
    before = file_bytes(path)
    with Term(ctx, args=["SAVEGAME/GAME2.SAV"]) as t:
        t.wait_for("Editing " + shown_path(ctx, path), row=2)
        back_in_menu(t, "Show Map")
        choose_menu_entry(t, "Show Map")
        t.wait_for("Do you want to make the map visible? (Y/N)", row=22)
        t.keys("Y")
        t.wait_for("Map is now visible.", row=22)
        assert_only_changed(before, file_bytes(path), range(layout["spr"] - 65536, layout["spr"], 4))
        [(copy, _)] = backup_copies(ctx, "GAME2.SAV")
        assert file_bytes(copy) == before
        t.keys("Space")
        back_in_menu(t, "Show Map")
        choose_menu_entry(t, "Edit New File")
        t.wait_for(CHOOSER_PROMPT, row=22)
        open_from_chooser(t, ctx, "GAME1.SAV", ["GAME1.SAV", "GAME2.SAV"])
        leave_from_menu(t, "GAME1.SAV")


def test_a_save_file_that_fails_the_check_leads_to_its_folders_chooser(ctx):
    make_savegame(ctx, name="GAME1.SAV")
    broken = make_broken_savegame(ctx, "BROKEN.SAV")
    before = file_bytes(broken)
    with Term(ctx, args=[broken]) as t:
        t.wait_for("File does not have correct structure.", row=22)
        t.wait_for("Press any key to continue", row=23)
        t.keys("Space")
        t.wait_for(CHOOSER_PROMPT, row=22)
        open_from_chooser(t, ctx, "GAME1.SAV", ["BROKEN.SAV", "GAME1.SAV"])
        back_in_menu(t, "Show Map")
        leave_from_menu(t, "GAME1.SAV")
    assert file_bytes(broken) == before


def test_the_folder_the_user_meant(ctx):
    # The SAVEGAME folder itself, in another case, for the game folder.
    make_savegame(ctx, name="GAME1.SAV")
    folder = os.path.join(ctx.workdir, "SaveGame")
    os.rename(os.path.join(ctx.workdir, "SAVEGAME"), folder)
    with Term(ctx, args=[folder]) as t:
        t.wait_for(CHOOSER_PROMPT, row=22)
        t.wait_highlighted("GAME1.SAV")
        t.keys("Enter")
        t.wait_for("Editing " + shown_path(ctx, os.path.join(folder, "GAME1.SAV")), row=2)
        leave_from_menu(t, "GAME1.SAV")
    # A folder with no SAVEGAME, and one with a file by that name: why, once,
    # where the search for files stood, then the menu of no file.
    no_savegame = os.path.join(ctx.tmpdir, "game")
    with_file = os.path.join(ctx.tmpdir, "other")
    os.makedirs(no_savegame)
    os.makedirs(with_file)
    with open(os.path.join(with_file, "SAVEGAME"), "wb") as f:
        f.write(b"not a folder")
    separator = "\\" if ctx.under_wine else "/"
    for game, message in ((no_savegame, "There is no SAVEGAME folder in %s." % shown_path(ctx, no_savegame)),
                          (with_file, "%s%sSAVEGAME is a file, not a folder." % (shown_path(ctx, with_file), separator))):
        with Term(ctx, args=[game]) as t:
            t.wait_for(message, row=22)
            assert t.row(22).startswith("    " + message)
            t.wait_for("Press any key to continue", row=23)
            assert t.row(23).startswith("    Press any key to continue")
            t.keys("Space")
            wait_for_menu(t)
            assert t.row(2)[1:79].rstrip() == "Editing", t.row(2)
            assert message not in t.screen_text()
            t.keys("Up")
            t.wait_highlighted("Exit")
            t.keys("Enter")
            assert t.wait_exit() == 0


def run_on_a_terminal(ctx, args, environment=()):
    """Runs faithedit with standard input and output on a terminal of its own,
    where a screen it opened would show, and standard error into a pipe, with
    environment's (name, value) pairs set. Returns (status, stdout, stderr),
    the terminal's line ends made "\\n". The terminal is read while the
    program runs: what it holds unread is small, and wine's console host
    writes several times the program's bytes."""
    master, slave = pty.openpty()
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.update(environment)
    chunks = []

    def drain():
        while True:
            try:
                chunk = os.read(master, 4096)
            except OSError:  # the terminal's other end is closed and drained
                return
            if not chunk:
                return
            chunks.append(chunk)

    reader = threading.Thread(target=drain, daemon=True)
    try:
        process = subprocess.Popen([ctx.faithedit, *args], stdin=slave, stdout=slave, stderr=subprocess.PIPE,
                                   cwd=ctx.workdir, env=env, start_new_session=True)
        os.close(slave)
        slave = None
        reader.start()
        try:
            _, err = process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            raise AssertionError("faithedit %r did not exit" % (args,))
        reader.join(timeout=10)
        out = b"".join(chunks)
    finally:
        if not reader.is_alive():
            os.close(master)
        if slave is not None:
            os.close(slave)
    text, err = out.decode(), err.decode()
    if ctx.under_wine:
        # The C library of Windows ends a line of text in CR LF, in a pipe too.
        text, err = as_plain_text(text), err.replace("\r\n", "\n")
    return process.returncode, text.replace("\r\n", "\n"), err


# Wine's console host draws even plain text on its terminal: it hides the
# cursor around each character it writes and leaves a space as a cleared
# line and a step to the right. Any other code, such as the cursor moves and
# colours of a screen, is left to be found. A Windows program ends its lines
# in CR LF, to which the terminal adds a CR of its own.
_CONSOLE_HOST_SPACE = re.compile(r"\x1b\[K\x1b\[(\d+)C")


def as_plain_text(text):
    text = text.replace("\x1b[?25l", "").replace("\x1b[?25h", "").replace("\r\r\n", "\r\n")
    return _CONSOLE_HOST_SPACE.sub(lambda m: " " * int(m.group(1)), text)


def test_help_version_and_wrong_command_lines_print_and_exit_without_a_screen(ctx):
    make_savegame(ctx)
    version = "faithedit %s\n" % project_version()
    help_text = None
    no_such_file = system_reason(ctx, "No such file or directory", "File not found")
    cases = [
        (["--help"], 0, "help", ""),
        (["-h"], 0, "help", ""),
        (["SAVEGAME", "--help"], 0, "help", ""),
        (["--version"], 0, version, ""),
        (["--bogus"], 2, "", "faithedit: unrecognized option '--bogus'\n"),
        (["-x"], 2, "", "faithedit: invalid option -- 'x'\n"),
        (["missing"], 2, "", "faithedit: cannot access 'missing': %s\n" % no_such_file),
        (["$HOME"], 2, "", "faithedit: cannot access '$HOME': %s\n" % no_such_file),
        (["SAVEGAME/GAME1.SAV/"], 2, "",
         "faithedit: cannot access 'SAVEGAME/GAME1.SAV/': %s\n" % system_reason(ctx, "Not a directory", "Path not found")),
        # Windows allows no control character in a name.
        (["\x1b[2J"], 2, "", "faithedit: cannot access '\\033[2J': %s\n"
         % system_reason(ctx, "No such file or directory", "Invalid name")),
        (["SAVEGAME", "SAVEGAME"], 2, "", "faithedit: extra operand 'SAVEGAME'\n"),
    ]
    for args, status, out, err in cases:
        got_status, got_out, got_err = run_on_a_terminal(ctx, args)
        where = "faithedit %r" % (args,)
        for stream in (got_out, got_err):
            assert "\x1b" not in stream, "%s wrote an escape code: %r" % (where, stream)
        assert got_status == status, "%s: exit status %d, expected %d" % (where, got_status, status)
        if out == "help":
            assert got_out.startswith(USAGE) and "--version" in got_out, "%s: stdout %r" % (where, got_out)
            if help_text is None:
                help_text = got_out
            assert got_out == help_text, "%s: a help unlike the first" % where
        else:
            assert got_out == out, "%s: stdout %r" % (where, got_out)
        expected_err = err + USAGE + TRY_HELP if err else ""
        assert got_err == expected_err, "%s: stderr %r" % (where, got_err)


def test_a_help_that_cannot_be_written_fails(ctx):
    with open("/dev/full", "w") as full:
        done = subprocess.run([ctx.faithedit, "--help"], stdout=full, stderr=subprocess.PIPE, text=True, timeout=10)
    assert done.returncode == 1, "exit status %d" % done.returncode
    assert done.stderr == "faithedit: write error: No space left on device\n", repr(done.stderr)


def files_under(folder):
    """Every file and folder under folder, a file with its bytes."""
    found = {}
    for root, folders, names in os.walk(folder):
        for name in folders:
            found[os.path.join(root, name)] = None
        for name in names:
            found[os.path.join(root, name)] = file_bytes(os.path.join(root, name))
    return found


def run_through_pipes(ctx, args):
    """Runs faithedit with its output in pipes, as a script reads it: the
    bytes it writes, whatever a console would make of them."""
    done = subprocess.run([ctx.faithedit, *args], cwd=ctx.workdir, capture_output=True, timeout=60,
                          stdin=subprocess.DEVNULL)
    return done.returncode, done.stdout.decode().replace("\r\n", "\n"), done.stderr.decode().replace("\r\n", "\n")


def test_show_diff_and_backups_print_without_a_screen_and_write_nothing(ctx):
    path, layout = make_savegame(ctx)
    make_savegame(ctx, variant=3, name="GAME3.SAV")
    folder = os.path.dirname(path)
    seen = bytearray(file_bytes(path))
    for cell in range(16384):
        seen[layout["spr"] - 65536 + 4 * cell] = 255
    seen[1000] ^= 1
    with open(os.path.join(folder, "SEEN.SAV"), "wb") as f:
        f.write(seen)
    with open(os.path.join(folder, "SHORT.SAV"), "wb") as f:
        f.write(file_bytes(path)[:0x30000])
    os.makedirs(os.path.join(folder, "FOLDER"))
    before = files_under(ctx.workdir)

    # On a terminal: no screen is drawn, and the text is what a person reads.
    status, out, err = run_on_a_terminal(ctx, ["show", "SAVEGAME/GAME1.SAV", "--character", "Bobby"])
    assert (status, err) == (0, ""), (status, err)
    assert "\x1b" not in out, "show wrote an escape code: %r" % out
    assert out.startswith("File: SAVEGAME/GAME1.SAV\nResources: Ale 1000, Fame 200, Gold 3000, Crystals 400\n"), out
    assert out.endswith("Map: 0 of 16,384 cells visible\n"
                        "Bobby: faith Death, class Dark Elf Mage, experience 30000, hit points 40\n"), out
    status, out, err = run_on_a_terminal(ctx, ["diff", "SAVEGAME/GAME1.SAV", "SAVEGAME/SEEN.SAV"])
    assert "\x1b" not in out + err, "diff wrote an escape code: %r" % out
    assert status == 1, (status, err)

    # Through pipes, the UTF-8 and the JSON a script gets.
    status, out, err = run_through_pipes(ctx, ["diff", "SAVEGAME/GAME1.SAV", "SAVEGAME/SEEN.SAV", "--bytes"])
    assert (status, err) == (1, ""), (status, err)
    assert out == ("Map: 16,384 cells made visible\n1 other byte differs\n  0x000003E8: 0x%02X \u2192 0x%02X\n"
                   % (seen[1000] ^ 1, seen[1000])), out
    status, out, err = run_through_pipes(ctx, ["diff", "--json", "SAVEGAME/SEEN.SAV", "SAVEGAME/GAME1.SAV"])
    diff = json.loads(out)
    assert status == 1 and diff["other_bytes"] == 1, (status, out)
    assert [(d["record"], d["old"], d["new"]) for d in diff["differences"]] == [("map", 16384, 0)], diff
    status, out, _ = run_through_pipes(ctx, ["diff", "SAVEGAME/GAME1.SAV", "SAVEGAME/GAME1.SAV"])
    assert (status, out) == (0, "The saves are the same.\n")
    status, out, _ = run_through_pipes(ctx, ["show", "SAVEGAME/GAME1.SAV", "--json"])
    shown = json.loads(out)
    assert status == 0 and shown["resources"]["gold"] == 3000 and len(shown["cities"]) == 8, out
    status, out, _ = run_through_pipes(ctx, ["backups", "SAVEGAME/GAME1.SAV", "--json"])
    assert status == 0 and json.loads(out)["copies"] == [], out

    # Bad input: one line, a status that is not 0, nothing on standard output.
    missing = system_reason(ctx, "No such file or directory", "File not found")
    cases = [
        (["show", "SAVEGAME/MISSING.SAV"], 1, "faithedit: cannot read 'SAVEGAME/MISSING.SAV': %s\n" % missing),
        (["diff", "SAVEGAME/GAME1.SAV", "SAVEGAME/MISSING.SAV"], 2,
         "faithedit: cannot read 'SAVEGAME/MISSING.SAV': %s\n" % missing),
        (["backups", "SAVEGAME/FOLDER"], 1, None),
        (["diff", "SAVEGAME/SHORT.SAV", "SAVEGAME/GAME1.SAV"], 2,
         "faithedit: 'SAVEGAME/SHORT.SAV' is not a save: it is too short to hold the records of a save\n"),
        (["show", "SAVEGAME/GAME1.SAV", "--character", "Nobody"], 1,
         "faithedit: could not find the character 'Nobody' in 'SAVEGAME/GAME1.SAV'\n"),
        (["show", "SAVEGAME/GAME1.SAV", "--character", "Balkoth"], 1,
         "faithedit: the character 'Balkoth' is refused, as Edit Unit refuses it\n"),
        (["SAVEGAME/GAME1.SAV", "show"], 2, "faithedit: extra operand 'show'\n" + USAGE + TRY_HELP),
        (["diff", "SAVEGAME/GAME1.SAV"], 2, "faithedit: missing NEW_FILE after 'SAVEGAME/GAME1.SAV'\n" + USAGE + TRY_HELP),
    ]
    for args, expected_status, expected_err in cases:
        status, out, err = run_through_pipes(ctx, args)
        where = "faithedit %r" % (args,)
        assert (status, out) == (expected_status, ""), "%s: status %d, stdout %r" % (where, status, out)
        if expected_err is None:
            assert err.startswith("faithedit: ") and err.count("\n") == 1, "%s: stderr %r" % (where, err)
        else:
            assert err == expected_err, "%s: stderr %r" % (where, err)
    status, out, err = run_through_pipes(ctx, ["diff", "SAVEGAME/GAME1.SAV", "SAVEGAME/GAME3.SAV"])
    assert (status, out, err) == (1, "The saves have different layouts.\n", ""), (status, out, err)
    assert files_under(ctx.workdir) == before, "a command wrote"
