"""The real program under a locale whose character set is not UTF-8: the frame
in the terminal's own line drawing, every other glyph as an ASCII look-alike,
nothing blank and no byte the terminal would take for something else."""

import os

from harness import (WINE_C_LOCALE_OUTPUT_SKIP, Skipped, Term, file_bytes, make_savegame, menu_place, open_from_chooser,
                     wait_for_menu)

CITIES_PROMPT = "Use <PgUp> and <PgDn> to select faith."

# tmux reports a cell of the line-drawing set as the letter that selects it
# (VT100 "l" is the upper-left corner); a newer one may give the line itself.
LINE_PIECES = {
    "upper left": "l┌", "upper right": "k┐", "lower left": "m└", "lower right": "j┘",
    "horizontal": "q─", "vertical": "x│",
}

# Names as code page 437 bytes (none of them UTF-8, which would be shown
# converted) and as they show: accents dropped, a sharp s as s, quotation
# marks as < and >, blocks as #, the console's glyphs for control codes as
# look-alikes too.
NAMES = [
    (b"Z\x81RICH.SAV", "ZuRICH.SAV"),
    (b"\xae\x82T\x82\xaf.SAV", "<eTe>.SAV"),
    (b"STRA\xe1E.SAV", "STRAsE.SAV"),
    (b"\xdb\xdb\x01\x03.SAV", "##ov.SAV"),
]


def piece(c):
    return next((name for name, forms in LINE_PIECES.items() if c in forms), None)


def assert_frame_in_line_pieces(t, where):
    if t.ctx.under_wine:
        raise Skipped(WINE_C_LOCALE_OUTPUT_SKIP)
    rows = [t.row(r) for r in range(1, 22)]
    corners = [(rows[0][0], "upper left"), (rows[0][79], "upper right"),
               (rows[20][0], "lower left"), (rows[20][79], "lower right")]
    for c, name in corners:
        assert piece(c) == name, "%s: corner %r is not the %s piece:\n%s" % (where, c, name, "\n".join(rows))
    for r in (0, 20):
        wrong = [i + 1 for i, c in enumerate(rows[r][1:79], start=1) if piece(c) != "horizontal"]
        assert not wrong, "%s: row %d not a line at columns %s: %r" % (where, r + 1, wrong, rows[r])
    for r in range(1, 20):
        for col in (0, 79):
            assert piece(rows[r][col]) == "vertical", "%s: row %d column %d is %r" % (where, r + 1, col + 1, rows[r])


def assert_only_printable_ascii(t, where):
    screen = t.screen_text()
    odd = sorted({c for c in screen if c != "\n" and not " " <= c <= "~"})
    assert not odd, "%s: characters outside printable ASCII on the screen: %r\n%s" % (where, odd, screen)


def c_locale_term(ctx):
    return Term(ctx, locale="C")


def test_chooser_frame_in_line_pieces_and_names_as_look_alikes(ctx):
    make_savegame(ctx)
    folder = os.path.dirname(make_savegame(ctx, name="GAME2.SAV")[0])
    for raw, _ in NAMES:
        with open(os.path.join(os.fsencode(folder), raw), "wb") as f:
            f.write(b"not a save")
    # The chooser sorts by byte: "G" < "S" < "Z" < 0xAE < 0xDB.
    shown = ["GAME1.SAV", "GAME2.SAV", "STRAsE.SAV", "ZuRICH.SAV", "<eTe>.SAV", "##ov.SAV"]
    with c_locale_term(ctx) as t:
        t.wait_for("Press <Enter> to select or <ESC> to exit.", row=23)
        assert t.wait_highlighted("GAME1.SAV") == (2, 5)
        assert_frame_in_line_pieces(t, "chooser")
        for i, name in enumerate(shown):
            assert t.row(2 + i)[4:79].rstrip() == name, "row %d: %r" % (2 + i, t.row(2 + i))
        assert_only_printable_ascii(t, "chooser")
        t.keys("Up")
        assert t.wait_highlighted("##ov.SAV") == (7, 5)

        # What the program sends as it paints the whole screen again after a
        # resize: ASCII alone, the line pieces included.
        sent = t.record_output()
        t.resize(79, 25)
        t.wait_for("The terminal is 79x25; faithedit needs 80x24.", row=1)
        t.resize(80, 25)
        t.wait_until(lambda: b"<eTe>.SAV" in sent() and b"GAME1.SAV" in sent(), "the chooser painted again")
        high = sorted({b for b in sent() if b >= 0x80})
        assert not high, "bytes above 127 sent to the terminal: %s" % [hex(b) for b in high]


def test_editor_frame_and_a_city_name_above_127_in_ascii(ctx):
    path, layout = make_savegame(ctx)
    data = bytearray(file_bytes(path))
    city_name = b"M\x81nchen \xae\x9c\xaf\0"
    data[layout["city0_name_at"]: layout["city0_name_at"] + len(city_name)] = city_name
    with open(path, "wb") as f:
        f.write(data)
    with c_locale_term(ctx) as t:
        open_from_chooser(t, ctx)
        assert_frame_in_line_pieces(t, "main menu")
        assert t.wait_highlighted("Show Map") == menu_place(ctx, "Show Map")
        t.keys("Down")
        t.wait_highlighted("Edit Cities")
        t.keys("Enter")
        t.wait_for(CITIES_PROMPT, row=22)
        t.wait_for("City Name - Munchen <L>", row=5)
        assert_frame_in_line_pieces(t, "Edit Cities")
        assert_only_printable_ascii(t, "Edit Cities")
        t.keys("Escape")
        wait_for_menu(t)
        t.keys("Escape")
        t.wait_highlighted("GAME1.SAV")
        t.keys("Escape")
        assert t.wait_exit() == 0
    assert file_bytes(path) == bytes(data)
