// faithedit-savegen: writes synthetic save files for the demo and the terminal
// tests.
//
//   faithedit-savegen [--variant N] [--size BYTES] [--seed S] [--broken] [--layout] OUT_FILE
//   faithedit-savegen --demo DIR [--size BYTES] [--seed S]
//
// --broken leaves out "LS_USE", so the file fails the structure check.
// --layout prints where things went as "key offset" lines.
// --demo fills DIR/SAVEGAME with GAME1.SAV, GAME2.SAV and GAME3.SAV (variants
// 2, 3 and 4) and NOTASAVE.SAV; files already there are left alone, so that a
// demo folder keeps the edits made in it. It then prints the characters the
// saves hold, so that the editors that need a name can be tried.
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "tools/savegen.h"

namespace {

// ParseOptions fills this in from the command line, and a flag that is not given keeps the value
// shown here. Once parsing succeeds, exactly one of demo_dir and out_file is non-empty, and main
// tells the two modes apart by that alone.
struct Options {
  int variant = 2;
  savegen::Offset size = 0;
  std::uint32_t seed = 1;
  bool broken = false;
  bool print_layout = false;
  std::string demo_dir;
  std::string out_file;
};

constexpr const char* kUsage =
    "usage: faithedit-savegen [--variant 2|3|4] [--size BYTES] [--seed S] [--broken] [--layout] "
    "OUT_FILE\n"
    "       faithedit-savegen --demo DIR [--size BYTES] [--seed S]\n";

// Takes the text as a whole or not at all. For "12x" from_chars stops at the x, so end falls short
// of the text's end and the result is none. An empty text, a number too large for the type, a
// leading space or plus sign, and a minus sign for an unsigned type all give none as well.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Reads the arguments from left to right, so the last of a repeated flag wins. None means that
// main prints the usage text.
std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A flag that needs a value but comes last matches no branch below. It cannot pass for the
    // output file either, because it starts with "--", so it ends in the refusal at the bottom.
    const bool has_value = i + 1 < argc;
    if (arg == "--broken") {
      options.broken = true;
    } else if (arg == "--layout") {
      options.print_layout = true;
    } else if (arg == "--variant" && has_value) {
      // The ++i steps over the value, so that the loop does not read it again as an argument of
      // its own.
      const auto variant = ParseNumber<int>(argv[++i]);
      if (!variant || *variant < 2 || *variant > 4) return std::nullopt;
      options.variant = *variant;
    } else if (arg == "--size" && has_value) {
      const auto size = ParseNumber<savegen::Offset>(argv[++i]);
      if (!size || *size < 0) return std::nullopt;
      options.size = *size;
    } else if (arg == "--seed" && has_value) {
      const auto seed = ParseNumber<std::uint32_t>(argv[++i]);
      if (!seed) return std::nullopt;
      options.seed = *seed;
    } else if (arg == "--demo" && has_value) {
      options.demo_dir = argv[++i];
    } else if (!arg.starts_with("--") && options.out_file.empty()) {
      // Only the first plain argument lands here. A second one finds out_file already set and is
      // refused.
      options.out_file = arg;
    } else {
      return std::nullopt;
    }
  }
  // The two sides are equal when neither a demo folder nor an output file was given, or when both
  // were; each case is refused.
  if (options.demo_dir.empty() == options.out_file.empty()) return std::nullopt;
  return options;
}

// The variant and broken come in as parameters because WriteDemo picks them for each file, while
// main passes those of the command line. Size and seed are taken from options in both modes.
savegen::SaveSpec SpecFor(int variant, const Options& options, bool broken) {
  savegen::SaveSpec spec = savegen::DefaultSpec(variant);
  spec.min_size = options.size;
  spec.seed = options.seed;
  spec.use_tag = !broken;
  return spec;
}

// Builds the save in memory and then writes it. The layout may be null, as in WriteDemo, which has
// no use for the offsets.
bool Write(const std::string& path, const savegen::SaveSpec& spec, savegen::Layout* layout) {
  if (savegen::WriteFile(path, savegen::Build(spec, layout))) return true;
  std::cerr << "faithedit-savegen: " << path << ": " << std::strerror(errno) << '\n';
  return false;
}

// The spec must be the one the layout was built from, since the names are read from
// spec.characters by the layout's index. In the same way city_fields, building_fields and
// unit_fields are read in step with the lists of cities, building tags and character names.
void PrintLayout(const savegen::Layout& layout, const savegen::SaveSpec& spec) {
  std::cout << "spr " << layout.spr << '\n'
            << "use " << layout.use << '\n'
            << "plr " << layout.plr << '\n'
            << "reg " << layout.reg << '\n'
            << "size " << layout.size << '\n';
  for (std::size_t i = 0; i < layout.cities.size(); ++i) {
    const savegen::CityFields& fields = layout.city_fields[i];
    std::cout << "city" << i << ' ' << layout.cities[i] << '\n'
              << "city" << i << "_name_at " << fields.name << '\n'
              << "city" << i << "_level " << fields.level << '\n';
    for (std::size_t k = 0; k < fields.followers.size(); ++k)
      std::cout << "city" << i << "_follower" << k << ' ' << fields.followers[k] << '\n';
  }
  for (std::size_t i = 0; i < layout.building_tags.size(); ++i)
    std::cout << "building" << i << ' ' << layout.building_tags[i] << '\n'
              << "building" << i << "_level " << layout.building_fields[i].level << '\n'
              << "building" << i << "_training " << layout.building_fields[i].training << '\n';
  for (std::size_t i = 0; i < layout.character_names.size(); ++i) {
    // The artifact's offset is not kept in the layout; it is worked out below as a fixed distance
    // from the name. The other fields of a character are printed as the layout holds them.
    const savegen::Offset name = layout.character_names[i];
    const savegen::UnitFields& unit = layout.unit_fields[i];
    std::cout << "character" << i << ' ' << name << '\n'
              << "character" << i << "_name " << spec.characters[i].name << '\n'
              << "character" << i << "_class_code " << unit.class_code << '\n'
              << "character" << i << "_hit_points " << unit.hit_points << '\n'
              << "character" << i << "_experience " << unit.experience << '\n'
              << "character" << i << "_artifact " << name + savegen::kDefaultArtifactDistance
              << '\n';
  }
  for (std::size_t i = 0; i < layout.resource_names.size(); ++i)
    std::cout << "resource" << i << ' ' << layout.resource_names[i] << '\n';
  for (std::size_t i = 0; i < layout.counters.size(); ++i)
    std::cout << "counter" << i << ' ' << layout.counters[i] << '\n';
}

bool WriteDemo(const Options& options) {
  const std::filesystem::path folder = std::filesystem::path(options.demo_dir) / "SAVEGAME";
  std::error_code error;
  // With an error_code the call reports failure through error instead of throwing, and a folder
  // that is already there does not count as an error.
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::cerr << "faithedit-savegen: " << folder.string() << ": " << error.message() << '\n';
    return false;
  }
  struct DemoFile {
    const char* name;
    int variant;
    bool broken;
  };
  constexpr DemoFile kDemoFiles[] = {
      {"GAME1.SAV", 2, false}, {"GAME2.SAV", 3, false},
      {"GAME3.SAV", 4, false}, {"NOTASAVE.SAV", 2, true}};
  for (const DemoFile& file : kDemoFiles) {
    const std::filesystem::path path = folder / file.name;
    // The test is made file by file, so deleting one save and running the tool again makes that
    // one anew and leaves the others as they are.
    if (std::filesystem::exists(path)) continue;
    // The first failure ends the run; files written before it stay in the folder.
    if (!Write(path.string(), SpecFor(file.variant, options, file.broken), nullptr)) return false;
  }
  std::cout << "The demo saves are in " << folder.string() << ".\n"
            << "GAME1.SAV, GAME2.SAV and GAME3.SAV are one of each layout; NOTASAVE.SAV fails\n"
               "the structure check. As made, each of the three holds these characters (names\n"
               "are case sensitive):\n\n"
            << savegen::DemoCharacterTable();
  return true;
}

}  // namespace

// The exit status is 0 on success, 1 when a file or the demo folder could not be written, and 2
// for a wrong command line.
int main(int argc, char** argv) {
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }
  // The demo mode returns here, so --variant, --broken and --layout have no effect on it.
  if (!options->demo_dir.empty()) return WriteDemo(*options) ? 0 : 1;
  const savegen::SaveSpec spec = SpecFor(options->variant, *options, options->broken);
  savegen::Layout layout;
  if (!Write(options->out_file, spec, &layout)) return 1;
  if (options->print_layout) PrintLayout(layout, spec);
  return 0;
}
