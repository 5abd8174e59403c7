// The scans pass over whole cached blocks through SaveFile::Bytes. With their
// bytes at an edge (of a block, of the file, at a dot) they must give what the
// same scans give fed one byte at a time: the same index, the same offset of
// a name, the same progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "savefile/name_search.h"
#include "savefile/structure_check.h"
#include "support/savefile_support.h"

namespace faithedit {
namespace {

using testing::TempDir;
using testing::WriteAll;
using Layout = savegen::Layout;

// The first three block edges after the scan start, all in the padding of the
// generated save before "LS_USE".
constexpr Offset kEdge1 = 4 * SaveFile::kBlockSize;
constexpr Offset kEdge2 = 5 * SaveFile::kBlockSize;
constexpr Offset kEdge3 = 6 * SaveFile::kBlockSize;
// The second offset at which the scans from "LS_SPR" tell a dot.
constexpr Offset kSecondDot = FirstDot(kSprOffsetVariant2) + kProgressStep;
// No length can be -1, so a cut to 0 bytes would still be told apart from no cut.
constexpr Offset kNoCut = -1;
// Written over the mark byte of a record it unmakes the record, since it is neither the 0xFC of a
// city nor the 'D' of a building.
constexpr std::uint8_t kFiller = 0x01;

// Seven blocks are asked for because kEdge3 lies six blocks in and the cases write tags around it;
// a smaller save would put those writes outside the vector. The offsets in layout describe the
// save before a case edits it.
std::vector<std::uint8_t> Generated(Layout& layout) {
  savegen::SaveSpec spec = savegen::DefaultSpec(2);
  spec.min_size = 7 * SaveFile::kBlockSize;
  return savegen::Build(spec, &layout);
}

// Overwrites in place and never grows the vector, so at + text.size() must not pass its end. No
// zero byte follows the text, which suits tags; PutName adds the one a stored name needs.
void Put(std::vector<std::uint8_t>& bytes, Offset at, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) bytes[static_cast<std::size_t>(at) + i] = static_cast<std::uint8_t>(text[i]);
}

// Needs name.size() + 1 bytes from at, because the zero byte that ends the name is written too.
void PutName(std::vector<std::uint8_t>& bytes, Offset at, std::string_view name) {
  Put(bytes, at, name);
  bytes[static_cast<std::size_t>(at) + name.size()] = 0;
}

// Bytes in memory, handed out in spans that end at multiples of span_length:
// with 1, the scans read them one at a time.
class SpanReader {
 public:
  // Shares no base class with SaveFile: the scans are called as templates, so offering the same
  // FileLength, Bytes and ReadByte is enough. It keeps its own copy of the bytes, and the spans it
  // hands out point into that copy.
  SpanReader(std::vector<std::uint8_t> bytes, Offset span_length)
      : bytes_(std::move(bytes)), span_length_(span_length) {}
  Offset FileLength() const { return static_cast<Offset>(bytes_.size()); }
  // Rounds up to the next multiple of span_length_, then stops at the end of the file. With spans
  // of 7, a read at 10 ends at (10 / 7 + 1) * 7 = 14 and gives 4 bytes; in a file of 12 bytes it
  // gives 2. An offset outside the file gives an empty span, as the SaveFileBytes test below
  // expects of SaveFile.
  std::span<const std::uint8_t> Bytes(Offset at) const {
    if (at < 0 || at >= FileLength()) return {};
    const Offset end = std::min(FileLength(), (at / span_length_ + 1) * span_length_);
    return std::span(bytes_).subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(end - at));
  }
  // An offset outside the file reads as 0 instead of failing.
  std::uint8_t ReadByte(Offset at) const {
    return at >= 0 && at < FileLength() ? bytes_[static_cast<std::size_t>(at)] : 0;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  // At least 1, since Bytes divides by it.
  Offset span_length_;
};

// What a scan told, in order. The dots of a search are due at fixed offsets,
// so the same events mean dots at the same offsets.
struct Trace : ScanProgress {
  // Compared as a whole list, so a dot that comes on the wrong side of a "found" counts as a
  // difference even when the number of dots is right.
  std::vector<std::string> events;
  void Searching(std::string_view what) override { events.push_back("searching " + std::string(what)); }
  void Dot() override { events.push_back("."); }
  void Found(std::string_view what) override { events.push_back("found " + std::string(what)); }
};

// Overloaded with the one below so that ExpectSameAsByteByByte can compare the outcome of either
// scan by the same call.
std::string Describe(const MaybeOffset& at) { return at ? std::to_string(*at) : "none"; }

// Puts the entire outcome into one string: the fault, or the variant, the four tags and each city
// and building entry. Two runs are then compared by one EXPECT_EQ, and a difference shows as
// readable offsets. A field added to RecordIndex is compared only once it is written here as well.
std::string Describe(const StructureCheck& check) {
  if (!check) return check.error() == StructureFault::NoMap ? "no map" : "no sections";
  const RecordIndex* ix = &*check;
  std::ostringstream out;
  out << "variant " << ix->format_variant << ", tags";
  for (const MaybeOffset& at : {ix->spr_tag, ix->use_tag, ix->plr_tag, ix->reg_tag}) out << ' ' << Describe(at);
  out << ", cities";
  for (const MaybeOffset& at : ix->city_record) out << ' ' << Describe(at);
  out << ", buildings";
  for (const auto& faith : ix->building_level)
    for (const MaybeOffset& at : faith) out << ' ' << Describe(at);
  out << ", training";
  for (const auto& faith : ix->building_training)
    for (const MaybeOffset& at : faith) out << ' ' << Describe(at);
  return out.str();
}

// Runs scan over the bytes one at a time, then expects the same outcome over
// spans of 7 bytes, over one span of the whole file and over a SaveFile; the
// file is cut to cut bytes once opened, unless kNoCut. Returns the outcome of
// the byte-by-byte run.
template <class Scan>
auto ExpectSameAsByteByByte(const std::vector<std::uint8_t>& bytes, Offset cut, Scan scan) {
  // What the readers see: what a cut takes away reads as 0 in the open file.
  std::vector<std::uint8_t> seen = bytes;
  // The length stays as it was and only the contents turn to 0, because the cut happens after the
  // file is opened. The cut must not lie past the end of bytes.
  if (cut != kNoCut) std::fill(seen.begin() + cut, seen.end(), 0);
  Trace reference_told;
  SpanReader one_at_a_time(seen, 1);
  const auto reference = scan(one_at_a_time, reference_told);
  // Generic in the reader, since SpanReader and SaveFile are unrelated types. Each run gets a
  // fresh Trace, so events of one reader cannot leak into the comparison of the next.
  const auto expect_same = [&](auto& reader, const char* which) {
    Trace told;
    EXPECT_EQ(Describe(scan(reader, told)), Describe(reference)) << which;
    EXPECT_EQ(told.events, reference_told.events) << which;
  };
  // A tag of six letters fits in a span of 7 only when it starts on the span's first or second
  // byte; from any other start it is split in two.
  SpanReader sevens(seen, 7);
  expect_same(sevens, "spans of 7 bytes");
  SpanReader whole(seen, static_cast<Offset>(seen.size()));
  expect_same(whole, "one span");
  TempDir dir;
  // The uncut bytes go to disk, not seen: the SaveFile has to meet the cut by itself.
  WriteAll(dir.File("save"), bytes);
  SaveFile file;
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one to
  // return.
  EXPECT_TRUE(file.Open(dir.File("save")));
  // Has to come after Open and before the scan. Cut earlier, the file would just be opened as a
  // shorter one, which the cases that resize their bytes already try.
  if (cut != kNoCut) std::filesystem::resize_file(dir.File("save"), static_cast<std::uintmax_t>(cut));
  expect_same(file, "SaveFile");
  // Handed back because agreement is not enough: readers that are all wrong in the same way would
  // agree too. The callers check this outcome against the place they expect.
  return reference;
}

// Gives a failed check a default-built index, so the conditions in the cases can read fields
// without first asking whether the check passed. When it passed, the reference points into check
// and must not outlive it.
const RecordIndex& IndexIn(const StructureCheck& check) {
  static const RecordIndex kNone;
  return check ? *check : kNone;
}

TEST(Scans, StructureCheckReadsBlocksAsItReadsBytes) {
  // The last city and the last building record of the save are taken away
  // where a case puts one of its own.
  const auto without_last_city = [](std::vector<std::uint8_t>& b, const Layout& l) {
    // Losing its mark is enough to stop the record from being taken, though its other bytes stay.
    // That frees the entry of faith 7 for the record city_at writes.
    b[static_cast<std::size_t>(l.cities[7])] = kFiller;
  };
  const auto without_last_building = [](std::vector<std::uint8_t>& b, const Layout& l) {
    // Record 31 is the last of 8 * 4, the Mage Tower of the eighth group. With it gone, a record
    // placed further on is the 32nd taken, which is why the cases look for it at
    // building_level[7][kMageTower].
    b[static_cast<std::size_t>(l.building_tags[31])] = kFiller;
  };
  // Sets just the mark, the faith number and the end mark; the bytes between them stay as the
  // padding has them. The faith is 7 because without_last_city empties that entry.
  const auto city_at = [](std::vector<std::uint8_t>& b, Offset a) {
    b[static_cast<std::size_t>(a)] = city_layout::kMark;
    b[static_cast<std::size_t>(a + city_layout::kFaithAt)] = 7;
    b[static_cast<std::size_t>(a + city_layout::kEndMarkAt)] = city_layout::kEndMark;
  };
  const auto building_at = [](std::vector<std::uint8_t>& b, Offset t) {
    b[static_cast<std::size_t>(t)] = building_layout::kTagMark;
    b[static_cast<std::size_t>(t + building_layout::kZeroAt)] = 0;
    b[static_cast<std::size_t>(t + building_layout::kKindAt)] = building_layout::kKind;
  };
  // A file that ends kEdge1 + 100 bytes in, with a city mark at the first
  // byte of the last block and the three tags after it, all before the
  // city's end mark.
  const auto ending_after_a_city_mark = [&](std::vector<std::uint8_t>& b, const Layout& l) {
    without_last_city(b, l);
    // The last tag ends at 80 + 6 = 86 bytes into the block, so the 100 bytes kept hold all three.
    // The search can then succeed while the city's end mark has no place in the file.
    b.resize(static_cast<std::size_t>(kEdge1 + 100));
    b[static_cast<std::size_t>(kEdge1)] = city_layout::kMark;
    b[static_cast<std::size_t>(kEdge1 + city_layout::kFaithAt)] = 7;
    Put(b, kEdge1 + 40, "LS_USE");
    Put(b, kEdge1 + 60, "LS_PLR");
    Put(b, kEdge1 + 80, "LS_REG");
  };
  const auto no_sections = [](const StructureCheck& c, const Layout&) {
    return !c && c.error() == StructureFault::NoSections;
  };
  using Edit = std::function<void(std::vector<std::uint8_t>&, const Layout&)>;
  using Holds = std::function<bool(const StructureCheck&, const Layout&)>;
  // Put to use in this order: edit changes the generated bytes, cut shortens the file once it is
  // open, and holds judges the outcome of the byte-by-byte run.
  struct Case {
    const char* name;
    Edit edit;
    Offset cut;
    Holds holds;
  };
  const Case cases[] = {
      {"as generated", [](auto&, auto&) {}, kNoCut,
       [](const StructureCheck& c, const Layout& l) { return IndexIn(c).reg_tag == l.reg; }},
      {"each tag across a block edge",
       [](auto& b, auto&) {
         // The three tags are split 1 + 5, 3 + 3 and 5 + 1 letters around their edges. They lie
         // before the generated tags and in the order the check looks for them, so these are the
         // ones found.
         Put(b, kEdge1 - 1, "LS_USE");
         Put(b, kEdge2 - 3, "LS_PLR");
         Put(b, kEdge3 - 5, "LS_REG");
       },
       kNoCut,
       [](const StructureCheck& c, auto&) {
         const RecordIndex& ix = IndexIn(c);
         return ix.use_tag == kEdge1 - 1 && ix.plr_tag == kEdge2 - 3 && ix.reg_tag == kEdge3 - 5;
       }},
      {"LS_USE cut off by the end of the file at a block edge",
       [](auto& b, auto&) {
         Put(b, kEdge1 - 3, "LS_USE");
         // Leaves "LS_" as the last three bytes of the file and drops the generated tags, which
         // lie further on.
         b.resize(static_cast<std::size_t>(kEdge1));
       },
       kNoCut, no_sections},
      {"LS_REG cut off by the end of the file",
       [](auto& b, const Layout& l) { b.resize(static_cast<std::size_t>(l.reg + 5)); }, kNoCut,
       no_sections},
      {"LS_USE cut off after the file was opened", [](auto& b, auto&) { Put(b, kEdge1 - 3, "LS_USE"); }, kEdge1 + 1,
       no_sections},
      {"a city record across a block edge",
       [&](auto& b, const Layout& l) {
         without_last_city(b, l);
         // Ten bytes, the mark among them, lie before the edge and the end mark lies beyond it, so
         // the record can be recognised only by looking into the next block.
         city_at(b, kEdge1 - 10);
       },
       kNoCut, [](const StructureCheck& c, auto&) { return IndexIn(c).city_record[7] == kEdge1 - 10; }},
      {"a city mark whose end mark would lie past the end of the file", ending_after_a_city_mark, kNoCut,
       [](const StructureCheck& c, auto&) {
         return IndexIn(c).use_tag == kEdge1 + 40 && !IndexIn(c).city_record[7];
       }},
      {"a building record at the first byte of a block",
       [&](auto& b, const Layout& l) {
         without_last_building(b, l);
         // The kind byte of a building record lies before its mark, so here it has to be read from
         // the block before.
         building_at(b, kEdge1);
       },
       kNoCut, [](const StructureCheck& c, auto&) { return IndexIn(c).building_level[7][kMageTower] == kEdge1 + building_layout::kLevelAt; }},
      {"a building record at the last byte of a block",
       [&](auto& b, const Layout& l) {
         without_last_building(b, l);
         // The zero byte that follows the mark is now the first byte of the next block.
         building_at(b, kEdge1 - 1);
       },
       kNoCut, [](const StructureCheck& c, auto&) { return IndexIn(c).building_level[7][kMageTower] == kEdge1 - 1 + building_layout::kLevelAt; }},
      {"a building record at a dot",
       [&](auto& b, const Layout& l) {
         without_last_building(b, l);
         // The offset has two duties here: a dot is due and a record starts. Handling one must not
         // skip the other.
         building_at(b, kSecondDot);
       },
       kNoCut, [](const StructureCheck& c, auto&) { return IndexIn(c).building_level[7][kMageTower] == kSecondDot + building_layout::kLevelAt; }},
      {"LS_USE at a dot", [](auto& b, auto&) { Put(b, kSecondDot, "LS_USE"); }, kNoCut,
       [](const StructureCheck& c, auto&) { return IndexIn(c).use_tag == kSecondDot; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layout layout;
    std::vector<std::uint8_t> bytes = Generated(layout);
    c.edit(bytes, layout);
    const StructureCheck check = ExpectSameAsByteByByte(
        bytes, c.cut, [](auto& reader, Trace& told) { return CheckStructureWith(reader, told); });
    // The comparison between readers is done by now; this asks whether the outcome they share is
    // the right one.
    EXPECT_TRUE(c.holds(check, layout)) << Describe(check);
  }
}

TEST(Scans, NameSearchReadsBlocksAsItReadsBytes) {
  using Edit = std::function<void(std::vector<std::uint8_t>&, const Layout&)>;
  struct Case {
    const char* name;
    std::string_view wanted;
    Edit edit;
    std::function<MaybeOffset(const Layout&)> found;
  };
  const auto none = [](const Layout&) { return MaybeOffset(); };
  // Around kEdge1, "Quill" with its zero byte is split as 3 + 3, 5 + 1 and 1 + 5 bytes. "Q" is
  // stored properly and still expected not to be found, as the search takes no name of one
  // character. A zero at l.use + 6 turns the tag into a stored "LS_USE"; "S_USE" is then stored
  // too, but starts one byte after the last candidate.
  const Case cases[] = {
      {"a stored name", "Aldric", [](auto&, auto&) {}, [](const Layout& l) { return l.character_names[0]; }},
      {"a name not stored", "Quill", [](auto&, auto&) {}, none},
      {"a name across a block edge", "Quill", [](auto& b, auto&) { PutName(b, kEdge1 - 3, "Quill"); },
       [](auto&) { return kEdge1 - 3; }},
      {"a name whose zero byte opens a block", "Quill", [](auto& b, auto&) { PutName(b, kEdge1 - 5, "Quill"); },
       [](auto&) { return kEdge1 - 5; }},
      {"a name whose first letter closes a block", "Quill", [](auto& b, auto&) { PutName(b, kEdge1 - 1, "Quill"); },
       [](auto&) { return kEdge1 - 1; }},
      {"a name at a dot", "Quill", [](auto& b, auto&) { PutName(b, kSecondDot, "Quill"); },
       [](auto&) { return kSecondDot; }},
      {"only the start of a longer name", "Quill", [](auto& b, auto&) { PutName(b, kEdge1 - 3, "Quillon"); }, none},
      {"a one-character name", "Q", [](auto& b, auto&) { PutName(b, kEdge1 - 1, "Q"); }, none},
      {"a name on LS_USE, the last candidate", "LS_USE",
       [](auto& b, const Layout& l) { b[static_cast<std::size_t>(l.use + 6)] = 0; },
       [](const Layout& l) { return l.use; }},
      {"a name just past LS_USE", "S_USE", [](auto& b, const Layout& l) { b[static_cast<std::size_t>(l.use + 6)] = 0; },
       none},
      {"a name whose zero byte lies past the end of the file", "LS_USE",
       [](auto& b, const Layout& l) { b.resize(static_cast<std::size_t>(l.use + 6)); },
       [](const Layout& l) { return l.use; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layout layout;
    std::vector<std::uint8_t> bytes = Generated(layout);
    c.edit(bytes, layout);
    // Built by hand from the layout, so that this test does not depend on the structure check. The
    // search is given its bounds by these two tags alone.
    RecordIndex index;
    index.spr_tag = layout.spr;
    index.use_tag = layout.use;
    const MaybeOffset found = ExpectSameAsByteByByte(
        bytes, kNoCut, [&](auto& reader, Trace& told) { return FindNameWith(reader, index, c.wanted, told); });
    EXPECT_EQ(found, c.found(layout));
  }
}

// The i / 256 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, while byte 256
// is 1792 + 1 = 1793, kept as 1. A span taken 256 bytes off therefore does not match.
std::vector<std::uint8_t> Counting(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return bytes;
}

TEST(SaveFileBytes, HoldTheRestOfTheBlockUpToTheEndOfTheFile) {
  TempDir dir;
  const auto bytes = Counting(static_cast<std::size_t>(2 * SaveFile::kBlockSize + 100));
  WriteAll(dir.File("f"), bytes);
  SaveFile file;
  ASSERT_TRUE(file.Open(dir.File("f")));
  const Offset length = file.FileLength();
  struct Case {
    Offset at;
    Offset size;
  };
  // The file ends 100 bytes into its third block, so a read 40 bytes into that block gets the 60
  // that are left, not a whole block. At the length itself, past it and before 0 the span is
  // empty.
  const Case cases[] = {
      {0, SaveFile::kBlockSize},
      {SaveFile::kBlockSize - 1, 1},
      {SaveFile::kBlockSize, SaveFile::kBlockSize},
      {2 * SaveFile::kBlockSize + 40, 60},
      {length - 1, 1},
      {length, 0},
      {length + SaveFile::kBlockSize, 0},
      {-1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("at " + std::to_string(c.at));
    const std::span<const std::uint8_t> span = file.Bytes(c.at);
    // ASSERT, because std::equal below reads as many of the expected bytes as the span is long; a
    // span that is too long would run past them.
    ASSERT_EQ(static_cast<Offset>(span.size()), c.size);
    // For offsets such as -1, bytes.begin() + c.at would itself be out of range, so it is not
    // formed for the empty spans.
    if (c.size > 0) {
      EXPECT_TRUE(std::equal(span.begin(), span.end(), bytes.begin() + c.at));
    }
  }
}

// Reads at or after fail_from fail with EIO.
struct FailingReads : FileCalls {
  Offset fail_from = 0;
  // Judged by where a read starts: one that starts before fail_from goes to the real call even if
  // it reaches beyond. The error is set before returning -1, and the test expects to find that
  // code in the FileError.
  std::int64_t Pread(FileHandle fd, void* buf, std::size_t count, std::int64_t offset) override {
    if (offset >= fail_from) {
      SetLastFileError(kErrorIo);
      return -1;
    }
    return FileCalls::Pread(fd, buf, count, offset);
  }
};

TEST(SaveFileBytes, AFailedReadInAScanThrowsFileError) {
  Layout layout;
  TempDir dir;
  WriteAll(dir.File("save"), Generated(layout));
  FailingReads calls;
  // Opening the save and scanning its first blocks still work. The failure comes in the middle of
  // the LS_USE search, since the generated tag lies beyond kEdge1.
  calls.fail_from = kEdge1;
  SaveFile file;
  // Declared before file, calls is destroyed after it. It is put in place before Open, so the
  // reads of the scan go through it.
  file.SetCalls(calls);
  ASSERT_TRUE(file.Open(dir.File("save")));
  Trace told;
  try {
    static_cast<void>(CheckStructure(file, told));
    // Reached only if the check returned, with an index or with a fault; a read error must not
    // pass for a save without sections.
    ADD_FAILURE() << "the scan read past the failing block";
  } catch (const FileError& e) {
    EXPECT_EQ(e.op(), FileError::Op::Read);
    EXPECT_EQ(e.error(), kErrorIo);
  }
}

}  // namespace
}  // namespace faithedit
