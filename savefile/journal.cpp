#include "savefile/journal.h"

#include <cstring>

namespace faithedit {
namespace {

constexpr char kMagic[8] = {'F', 'E', 'J', 'O', 'U', 'R', 'N', '1'};

// FNV-1a, 64 bits: enough to tell a journal cut short or torn from a whole one.
std::uint64_t Checksum(std::span<const std::uint8_t> bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (std::uint8_t b : bytes) {
    hash ^= b;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

void PutU64(std::vector<std::uint8_t>& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool U64(std::uint64_t& value) {
    if (bytes_.size() - at_ < 8) return false;
    value = 0;
    for (int i = 0; i < 8; ++i) value |= std::uint64_t{bytes_[at_ + static_cast<std::size_t>(i)]} << (8 * i);
    at_ += 8;
    return true;
  }
  bool Byte(std::uint8_t& value) {
    if (at_ >= bytes_.size()) return false;
    value = bytes_[at_++];
    return true;
  }
  bool Text(std::size_t length, std::string& text) {
    if (bytes_.size() - at_ < length) return false;
    text.assign(reinterpret_cast<const char*>(bytes_.data() + at_), length);
    at_ += length;
    return true;
  }
  std::size_t Left() const { return bytes_.size() - at_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<std::uint8_t> EncodeJournal(const JournalRecord& record) {
  std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
  PutU64(out, record.save_path.size());
  out.insert(out.end(), record.save_path.begin(), record.save_path.end());
  PutU64(out, record.identity.device);
  PutU64(out, record.identity.inode);
  PutU64(out, static_cast<std::uint64_t>(record.old_length));
  PutU64(out, static_cast<std::uint64_t>(record.new_length));
  PutU64(out, record.old_bytes.size());
  for (const ByteWrite& w : record.old_bytes) {
    PutU64(out, static_cast<std::uint64_t>(w.offset));
    out.push_back(w.value);
  }
  PutU64(out, Checksum(out));
  return out;
}

std::optional<JournalRecord> DecodeJournal(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  const auto body = bytes.first(bytes.size() - 8);
  Reader tail(bytes.last(8));
  std::uint64_t checksum = 0;
  if (!tail.U64(checksum) || checksum != Checksum(body)) return std::nullopt;

  Reader in(body.subspan(sizeof kMagic));
  JournalRecord record;
  std::uint64_t path_length = 0, old_length = 0, new_length = 0, count = 0;
  if (!in.U64(path_length) || path_length > in.Left() || !in.Text(path_length, record.save_path) ||
      !in.U64(record.identity.device) || !in.U64(record.identity.inode) || !in.U64(old_length) ||
      !in.U64(new_length) || !in.U64(count) || count != in.Left() / 9 || in.Left() % 9 != 0)
    return std::nullopt;
  record.old_length = static_cast<Offset>(old_length);
  record.new_length = static_cast<Offset>(new_length);
  record.old_bytes.resize(count);
  for (ByteWrite& w : record.old_bytes) {
    std::uint64_t offset = 0;
    in.U64(offset);
    in.Byte(w.value);
    w.offset = static_cast<Offset>(offset);
  }
  return record;
}

}  // namespace faithedit
