"""The "Edit Artifacts" road in the real program: name a character, pick the
artifact it carries, replace it, and the two reports when the artifact's place
cannot be told."""

from harness import (Term, assert_only_changed, back_in_menu, choose_menu_entry, file_bytes, leave_program,
                     make_savegame, menu_place, open_from_chooser, save_folder)

# The artifact names by number: entry n - 1 is artifact n, stored as 160 + n.
NAMES_BY_NUMBER = [
    "Thunderblade*", "Feather Chain Mail", "Kapelke's Ring", "Staff of Asphyxiation*", "Ring of Four Winds",
    "Eyes of the Hawk", "Bow of Quall*", "Pixie Dust", "Aramoug's Amulet", "Sword of Flames*",
    "Ring of Brimstone", "Dragonscale Armor", "Staff of Incineration*", "Eternal Flame", "Ring of Embers",
    "Spitfire*", "Ring of Dancing Flame", "Borchert's Torch", "Axe of Mauling*", "Crystal Ring",
    "Obsidian Plate", "Gordar's Staff", "Stone Ring", "Crystalmight", "Bow of Balladine*",
    "Ring of Entanglment", "Luckstone", "Tidalblade*", "Coral Shield", "Sharktooth",
    "Staff of Drowning*", "Rocca's Chalice", "Ring of Elements", "Blowgun of the*", "Ring of Shelter",
    "Amulet of Persuasion", "Guardian*", "Armor of Inspiration", "Shield of Righteousness", "Staff of Enlightenment",
    "Ring of Productivity*", "Amulet of Control", "Crossbow of Balance*", "Ring of Coincidence", "Amulet of Order",
    "Axe of Chaos*", "Amulet of Indecision", "Helm of Asymmetry", "Polymorph Self*", "Amulet of Illusion",
    "Ring of Anything", "Amulet of Fate*", "Ring of Mazes", "Chakram of Entropy", "Staff of Light*",
    "Elven Chainmail", "Ring of Healing", "Resurrection Staff*", "Chalice of Life", "Ring of Arcana",
    "Bow of Bakal*", "Ring of Redemption", "Amulet of Revelation", "Balkoth's Scythe*", "Soul Stealer*",
    "Ebony Plate of the Void", "Ring of Leeches", "Staff of Animation*", "Ring of Azz'taroth", "Lich Cloak",
    "Life Stealing Blade*", "Amulet of Poison", "Ashes of Infestation", "Stormbreaker", "Burning Blade",
    "Swift Axe", "Ice Sword", "Sword of Quality", "Peace Maker", "Great Axe",
    "Darkblade", "Cloudstaff", "Flameshaft", "Goldenrod", "Waterstaff",
    "Ring of Protection", "Healthbringer", "Amulet of Chance", "Shadowstaff", "Faerie Ring",
    "Flint Ring", "Reed Bow", "Aqua Ring", "Amulet of Defence", "Ring of Marksmanship",
]
# Display order: sorted byte by byte (the names are plain ASCII).
DISPLAY = sorted(NAMES_BY_NUMBER, key=lambda name: name.encode("ascii"))

# The generated save's second character carries Pixie Dust (number 8, byte
# 168) at its name + 100, in a place that passes every test of the search.
CHARACTER = "Bobby"
CARRIED = "Pixie Dust"


def entry_of(name):
    return DISPLAY.index(name) + 1


def active_file(ctx):
    return save_folder(ctx) + "GAME1.SAV"


def inside(t, row):
    """A frame row's text from column 3, without the border and trailing blanks."""
    return t.row(row)[2:79].rstrip()


def start_artifact_road(t):
    """From the main menu on "Show Map" (or "Edit Artifacts") to the chooser."""
    choose_menu_entry(t, "Edit Artifacts")
    t.wait_for("Enter character name", row=22)
    t.type(CHARACTER)
    t.keys("Enter")
    t.wait_for("Press <Enter> to select or <ESC> to exit.", row=23)
    assert t.wait_highlighted(DISPLAY[0]) == (6, 5)


def move(t, start, target):
    """Moves the list's highlight from entry start down to entry target."""
    if target > start:
        t.keys(*["Down"] * (target - start))
    t.wait_highlighted(DISPLAY[target - 1])


def test_artifact_road_replaces_the_one_byte(ctx):
    path, layout = make_savegame(ctx)
    assert layout["character1_name"] == CHARACTER
    artifact_at = layout["character1_artifact"]
    before = file_bytes(path)
    assert before[artifact_at] == 168
    thunderblade = entry_of("Thunderblade*")
    assert thunderblade == 93 and NAMES_BY_NUMBER.index("Thunderblade*") + 1 == 1

    with Term(ctx) as t:
        open_from_chooser(t, ctx)
        start_artifact_road(t)
        assert inside(t, 2) == "Active File " + active_file(ctx)
        assert inside(t, 3) == "Active Character " + CHARACTER
        assert t.row(22).rstrip() == "Use arrow keys to hilite choice."
        for i in range(12):
            left, right = t.row(6 + i)[4:27].rstrip(), t.row(6 + i)[44:67].rstrip()
            assert (left, right) == (DISPLAY[i], DISPLAY[12 + i]), "row %d" % (6 + i)

        found = entry_of(CARRIED)
        move(t, 1, found)
        t.keys("Enter")
        t.wait_for(CARRIED + " found!", row=22)
        t.wait_highlighted(CARRIED)
        assert inside(t, 4) == "Offset  %d" % (artifact_at + 1)
        assert inside(t, 19) == "* Greater Artifacts"
        assert t.row(23).rstrip() == "Use arrow keys to hilite choice."
        assert t.row(24).rstrip() == "Press <Enter> to change or <ESC> to exit."

        move(t, found, thunderblade)
        t.keys("Enter")
        t.wait_for("Do you want to save the change? (Y/N)", row=22)
        assert file_bytes(path) == before, "written before the answer"
        t.keys("y")
        assert back_in_menu(t, "Edit Artifacts") == menu_place(ctx, "Edit Artifacts")

        after = file_bytes(path)
        assert_only_changed(before, after, [artifact_at])
        assert after[artifact_at] == 161, "byte %d, want 160 + the number of Thunderblade*" % after[artifact_at]

        assert leave_program(t) == 0


def test_unknown_and_ambiguous_places_are_reported_without_writing(ctx):
    path, layout = make_savegame(ctx)
    # A second place of the carried artifact, further on in the character's
    # bytes: the code, seven zeros, a value byte, six zeros.
    second = layout["character1"] + 400
    data = bytearray(file_bytes(path))
    data[second:second + 15] = bytes([168] + [0] * 7 + [3] + [0] * 6)
    with open(path, "wb") as f:
        f.write(data)
    before = file_bytes(path)

    with Term(ctx) as t:
        open_from_chooser(t, ctx)
        for artifact, message in (("Amulet of Chance", "Cannot find artifact."),
                                  (CARRIED, "Cannot resolve location.")):
            start_artifact_road(t)
            move(t, 1, entry_of(artifact))
            t.keys("Enter")
            t.wait_for(message, row=21)
            t.wait_for("Press any key to continue", row=22)
            row21 = t.row(21)
            assert row21.startswith(message + "═"), "the message overwrites the frame's bottom line: %r" % row21
            assert t.row(23).strip() == "" and t.row(24).strip() == "", "status area cleared"
            t.keys("Space")
            assert back_in_menu(t, "Edit Artifacts") == menu_place(ctx, "Edit Artifacts")
        assert file_bytes(path) == before, "nothing written"
        assert leave_program(t) == 0
