#pragma once
// What every fuzz target shares: the input's layout (a few parameter bytes in
// front, then the save file or the keys), the save file put into an anonymous
// memory file, and the key decoding.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "savefile/record_index.h"
#include "savefile/save_file.h"
#include "savefile/scan_progress.h"
#include "savefile/structure_check.h"
#include "support/scripted_terminal.h"
#include "ui/key.h"

namespace faithedit::fuzz {

using Bytes = std::span<const std::uint8_t>;

// A broken invariant is a finding like any crash: say which and abort, so
// libFuzzer keeps the input.
#define FUZZ_CHECK(condition, what)                                                   \
  do {                                                                                \
    if (!(condition)) {                                                               \
      std::fprintf(stderr, "FUZZ_CHECK failed at %s:%d: %s\n", __FILE__, __LINE__, what); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)

// Takes parameters from the front of the input; what is left over is the
// payload. Past the end every value reads as zero, so any input is valid.
class InputReader {
 public:
  explicit InputReader(Bytes input) : rest_(input) {}

  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const std::uint8_t b = rest_.front();
    rest_ = rest_.subspan(1);
    return b;
  }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(U16() | static_cast<std::uint32_t>(U16()) << 16); }
  Bytes Take(std::size_t count) {
    const Bytes taken = rest_.first(std::min(count, rest_.size()));
    rest_ = rest_.subspan(taken.size());
    return taken;
  }
  Bytes Rest() const { return rest_; }

 private:
  Bytes rest_;
};

// The byte of the save at o as the file layer reads it: 0 outside the file.
inline std::uint8_t At(Bytes file, Offset o) {
  return o >= 0 && o < static_cast<Offset>(file.size()) ? file[static_cast<std::size_t>(o)] : 0;
}

// Keys as the console delivers them: a zero byte and the next byte are an
// extended key with that scan code, any other byte an ordinary key. A zero
// byte at the very end has no scan code and is dropped.
inline std::vector<Key> DecodeKeys(Bytes bytes) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != 0) {
      keys.push_back(Key::Char(bytes[i]));
    } else if (i + 1 < bytes.size()) {
      keys.push_back(Key::Extended(bytes[++i]));
    }
  }
  return keys;
}

inline std::vector<std::uint8_t> EncodeKeys(const std::vector<Key>& keys) {
  std::vector<std::uint8_t> bytes;
  for (const Key k : keys) {
    if (k.IsExtended()) bytes.push_back(0);
    bytes.push_back(k.Code());
  }
  return bytes;
}

inline void PushKeys(ScriptedTerminal& terminal, const std::vector<Key>& keys) {
  for (const Key k : keys) terminal.Push(k);
}

// The save file as an anonymous memory file, so no run touches the disk.
class MemorySave {
 public:
  explicit MemorySave(Bytes bytes) : fd_(::memfd_create("faithedit-fuzz-save", MFD_CLOEXEC)) {
    FUZZ_CHECK(fd_ >= 0, "memfd_create failed");
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      FUZZ_CHECK(n > 0, "writing the memory file failed");
      done += static_cast<std::size_t>(n);
    }
  }
  ~MemorySave() { ::close(fd_); }
  MemorySave(const MemorySave&) = delete;
  MemorySave& operator=(const MemorySave&) = delete;

  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

  // The file as it stands now, after whatever the target wrote.
  std::vector<std::uint8_t> Contents() const {
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[65536];
    for (;;) {
      const ssize_t n = ::pread(fd_, block, sizeof block, static_cast<off_t>(bytes.size()));
      FUZZ_CHECK(n >= 0, "reading the memory file failed");
      if (n == 0) return bytes;
      bytes.insert(bytes.end(), block, block + n);
    }
  }

 private:
  int fd_;
};

// The path the editors show in their title lines.
inline constexpr std::string_view kSavePath = "FUZZ.SAV";

inline void OpenSave(SaveFile& file, const MemorySave& save) {
  const bool opened = file.Open(save.Path()).has_value();
  FUZZ_CHECK(opened, "the memory file could not be opened");
}

// A scan that tells its progress to nobody.
struct SilentProgress : ScanProgress {
  void Searching(std::string_view) override {}
  void Dot() override {}
  void Found(std::string_view) override {}
};

// The index of the open save when it passes the structure check.
inline std::optional<RecordIndex> CheckedIndex(SaveFile& file) {
  SilentProgress progress;
  const StructureCheck check = CheckStructure(file, progress);
  if (check) return *check;
  return std::nullopt;
}

// The lowest "LS_PLR" the resources target sets by hand: the counters lie up
// to 103 bytes before a name that starts 7 or more after the tag, so from here
// on they never lie before the start of the file.
inline constexpr Offset kLowestHandSetPlr = 103 - 7;

// An offset in [first, first + span) picked by value; none when the span is
// empty.
inline MaybeOffset PickOffset(std::uint32_t value, Offset first, Offset span) {
  if (span <= 0) return std::nullopt;
  return first + static_cast<Offset>(value) % span;
}

}  // namespace faithedit::fuzz
