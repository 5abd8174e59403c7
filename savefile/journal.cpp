#include "savefile/journal.h"

#include <algorithm>
#include <cstring>

namespace faithedit {
namespace {

constexpr char kMagic[8] = {'F', 'E', 'J', 'O', 'U', 'R', 'N', '2'};
constexpr char kOlderMagic[8] = {'F', 'E', 'J', 'O', 'U', 'R', 'N', '1'};
constexpr std::size_t kChecksumSize = 16;

// Numbers go in 8 bytes, low byte first; the pieces are checksummed as they
// pass, and the checksum follows them.
class Encoder {
 public:
  explicit Encoder(const std::function<void(std::span<const std::uint8_t>)>& put) : put_(put) {}
  void U64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) pending_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void Bytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4096) {
      pending_.insert(pending_.end(), bytes.begin(), bytes.end());
      return;
    }
    Flush();
    Put(bytes);
  }
  // The last piece goes with the checksum in one write.
  void Finish() {
    hasher_.Add(pending_);
    const Digest128 sum = hasher_.Digest();
    U64(sum.low);
    U64(sum.high);
    put_(pending_);
    pending_.clear();
  }
  void Flush() {
    Put(pending_);
    pending_.clear();
  }

 private:
  void Put(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    hasher_.Add(bytes);
    put_(bytes);
  }
  const std::function<void(std::span<const std::uint8_t>)>& put_;
  Hasher hasher_;
  std::vector<std::uint8_t> pending_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool U64(std::uint64_t& value) {
    if (Left() < 8) return false;
    value = 0;
    for (int i = 0; i < 8; ++i) value |= std::uint64_t{bytes_[at_ + i]} << (8 * i);
    at_ += 8;
    return true;
  }
  bool Offset64(Offset& value) {
    std::uint64_t raw = 0;
    if (!U64(raw) || raw > static_cast<std::uint64_t>(INT64_MAX)) return false;
    value = static_cast<Offset>(raw);
    return true;
  }
  bool Bytes(std::uint64_t length, std::vector<std::uint8_t>& out) {
    if (Left() < length) return false;
    out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
               bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
    at_ += length;
    return true;
  }
  std::size_t Left() const { return bytes_.size() - at_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// The sizes of a run's old and new bytes are those its place and the two
// lengths give; the runs come in order, apart, below the larger length; and
// between the two lengths every byte is in a run, as a plan puts it there to
// be filled or kept.
bool Consistent(const ChangePlan& plan) {
  const Offset shorter = std::min(plan.old_length, plan.new_length);
  const Offset longer = std::max(plan.old_length, plan.new_length);
  Offset end = 0;
  Offset covered = shorter;
  for (const PlannedRun& run : plan.runs) {
    const Offset size = run.Size();
    const auto clamp = [&](Offset length) { return std::clamp<Offset>(length - run.offset, 0, size); };
    if (size == 0 || run.offset < end || run.End() > longer ||
        static_cast<Offset>(run.old_bytes.size()) != clamp(plan.old_length) ||
        static_cast<Offset>(run.new_bytes.size()) != clamp(plan.new_length))
      return false;
    if (run.offset <= covered) covered = std::max(covered, run.End());
    end = run.End();
  }
  return covered >= longer;
}

// A run's offset and two sizes.
constexpr std::uint64_t kRunHeader = 24;
// The magic, the path's length, the two lengths, the hash, the run count and
// the checksum, with room for a path as long as any system's.
constexpr std::uint64_t kLargestFixedPart = 8 + 8 + 8 + 8 + 16 + 8 + kChecksumSize + 128 * 1024;

}  // namespace

void EncodeJournal(const std::string& save_path, const ChangePlan& plan, const Digest128& rest_hash,
                   const std::function<void(std::span<const std::uint8_t>)>& put) {
  Encoder out(put);
  out.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(kMagic), sizeof kMagic));
  out.U64(save_path.size());
  out.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(save_path.data()), save_path.size()));
  out.U64(static_cast<std::uint64_t>(plan.old_length));
  out.U64(static_cast<std::uint64_t>(plan.new_length));
  out.U64(rest_hash.low);
  out.U64(rest_hash.high);
  out.U64(plan.runs.size());
  for (const PlannedRun& run : plan.runs) {
    out.U64(static_cast<std::uint64_t>(run.offset));
    out.U64(run.old_bytes.size());
    out.U64(run.new_bytes.size());
    out.Bytes(run.old_bytes);
    out.Bytes(run.new_bytes);
  }
  out.Finish();
}

std::vector<std::uint8_t> EncodeJournal(const JournalRecord& record) {
  std::vector<std::uint8_t> bytes;
  EncodeJournal(record.save_path, record.plan, record.rest_hash, [&bytes](std::span<const std::uint8_t> piece) { bytes.insert(bytes.end(), piece.begin(), piece.end()); });
  return bytes;
}

DecodedJournal DecodeJournal(std::span<const std::uint8_t> bytes) {
  DecodedJournal decoded;
  if (bytes.size() >= sizeof kOlderMagic && std::memcmp(bytes.data(), kOlderMagic, sizeof kOlderMagic) == 0) {
    decoded.status = DecodedJournal::Status::OlderFormat;
    return decoded;
  }
  if (bytes.size() < sizeof kMagic + kChecksumSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return decoded;
  const std::span<const std::uint8_t> body = bytes.first(bytes.size() - kChecksumSize);
  Reader tail(bytes.last(kChecksumSize));
  Digest128 sum;
  if (!tail.U64(sum.low) || !tail.U64(sum.high) || sum != HashOf(body)) return decoded;
  // Whole from here on: what does not read as a change was never one of ours.
  decoded.status = DecodedJournal::Status::Impossible;

  Reader in(body.subspan(sizeof kMagic));
  JournalRecord& record = decoded.record;
  std::uint64_t path_length = 0, count = 0;
  std::vector<std::uint8_t> path;
  if (!in.U64(path_length) || !in.Bytes(path_length, path) || !in.Offset64(record.plan.old_length) ||
      !in.Offset64(record.plan.new_length) || !in.U64(record.rest_hash.low) || !in.U64(record.rest_hash.high) ||
      !in.U64(count) || count > in.Left() / 24)
    return decoded;
  record.save_path.assign(path.begin(), path.end());
  record.plan.runs.resize(count);
  for (PlannedRun& run : record.plan.runs) {
    std::uint64_t old_size = 0, new_size = 0;
    if (!in.Offset64(run.offset) || !in.U64(old_size) || !in.U64(new_size) || !in.Bytes(old_size, run.old_bytes) ||
        !in.Bytes(new_size, run.new_bytes))
      return decoded;
  }
  if (in.Left() != 0) return decoded;
  decoded.status = Consistent(record.plan) ? DecodedJournal::Status::Whole : DecodedJournal::Status::Impossible;
  return decoded;
}

std::uint64_t LargestJournal(Offset largest_length) {
  const auto length = static_cast<std::uint64_t>(std::max<Offset>(largest_length, 0));
  // A plan joins runs fewer than 8 bytes apart, so each run but the first
  // has 8 bytes of its own besides the gap before it.
  return kLargestFixedPart + 2 * length + kRunHeader * (length / 8 + 1);
}

}  // namespace faithedit
