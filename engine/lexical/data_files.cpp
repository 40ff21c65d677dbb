/*
 * Builds the paths of the data files, reads them and condenses their contents into one 64-bit key.
 * KeyDataFiles streams the files in enum order, seeding each Hasher from the digest before it, so
 * the key depends on every file and on their order. Hasher works on 32-byte blocks and carries the
 * remainder from one Update to the next; Digest folds in that remainder and the total size without
 * changing the state.
 */
#include "engine/lexical/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/file_io.h"

namespace quorl::lexical {
namespace {

// Indexed by DataFile, so the order must match the enum.
constexpr const char* kNames[kDataFileCount] = {
    "dict.txt",
    "finalseg/prob_start.py",
    "finalseg/prob_trans.py",
    "finalseg/prob_emit.py",
    "posseg/prob_start.py",
    "posseg/prob_trans.py",
    "posseg/prob_emit.py",
    "posseg/char_state_tab.py",
};

// Owns a descriptor, so the early returns in KeyDataFiles still close it; a negative one, from a
// failed open, is left alone. Copying is deleted because two owners would close the same
// descriptor twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Each step can be undone (a shifted xor, a multiplication by an odd number), so different inputs
// give different results.
uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  return h ^ (h >> 33);
}

}  // namespace

std::string DataFilePath(const std::string& data_dir, DataFile file) {
  if (data_dir.empty()) return kNames[file];
  return data_dir + (data_dir.back() == '/' ? "" : "/") + kNames[file];
}

Status ReadDataFile(const std::string& path, std::string* text, std::string* error) {
  switch (ReadWholeFile(path, text, error, ReadLimits{true, kMaxDataFileBytes})) {
    case Status::kOk:
      return Status::kOk;
    case Status::kTooLarge:
      *error = path + ": larger than " + std::to_string(kMaxDataFileBytes >> 20) + " MiB";
      return Status::kBadData;
    default:
      return Status::kPassUnavailable;
  }
}

Hasher::Hasher(uint64_t seed)
    : lane_{seed ^ 0x9E3779B97F4A7C15ULL, seed + 0xD6E8FEB86659FD93ULL,
            seed ^ 0xA0761D6478BD642FULL, seed - 0xE7037ED1A0B428DBULL} {}

void Hasher::Update(std::string_view bytes) {
  size_ += bytes.size();
  // The block left over from earlier calls is completed first. With 20 bytes pending and 50
  // arriving, 12 fill that block, 32 of the other 38 are hashed in place and 6 stay pending.
  if (pending_size_ != 0) {
    const size_t take = std::min(bytes.size(), sizeof pending_ - pending_size_);
    std::memcpy(pending_ + pending_size_, bytes.data(), take);
    pending_size_ += take;
    bytes.remove_prefix(take);
    // Still short of a block: going on would let the tail copy below overwrite pending_ from its
    // start.
    if (pending_size_ < sizeof pending_) return;
    Blocks(pending_, 1);
    pending_size_ = 0;
  }
  const size_t blocks = bytes.size() / 32;
  Blocks(bytes.data(), blocks);
  bytes.remove_prefix(blocks * 32);
  std::memcpy(pending_, bytes.data(), bytes.size());
  pending_size_ = bytes.size();
}

void Hasher::Blocks(const char* p, size_t count) {
  // Four independent lanes, so that the multiplications overlap.
  for (; count > 0; --count, p += 32) {
    for (int i = 0; i < 4; ++i) {
      uint64_t word;
      std::memcpy(&word, p + 8 * i, 8);
      lane_[i] = (lane_[i] ^ word) * 0x9FB21C651E98DF25ULL;
      lane_[i] ^= lane_[i] >> 29;
    }
  }
}

uint64_t Hasher::Digest() const {
  // The added 1, 2 and 3 keep lanes with equal values from cancelling out under xor.
  uint64_t h = Mix(lane_[0]) ^ Mix(lane_[1] + 1) ^ Mix(lane_[2] + 2) ^ Mix(lane_[3] + 3);
  for (size_t i = 0; i < pending_size_; ++i) {
    h = (h ^ static_cast<unsigned char>(pending_[i])) * 0x100000001B3ULL;
  }
  return Mix(h ^ size_);
}

uint64_t HashBytes(std::string_view bytes, uint64_t seed) {
  Hasher hasher(seed);
  hasher.Update(bytes);
  return hasher.Digest();
}

Status KeyDataFiles(const std::string& data_dir, uint64_t* key, std::string* error) {
  // Streamed through a small buffer: the 12 MB are only read, never held.
  constexpr size_t kChunk = size_t{1} << 16;
  std::unique_ptr<char[]> buffer(new char[kChunk]);
  // The running digest stays local until all files are read, so a failure leaves *key untouched.
  uint64_t h = 0;
  for (int f = 0; f < kDataFileCount; ++f) {
    const std::string path = DataFilePath(data_dir, static_cast<DataFile>(f));
    struct stat st;
    Fd fd(OpenForReading(path, /*regular_only=*/true, &st, error));
    if (fd.get() < 0) return Status::kPassUnavailable;
    Hasher hasher(h + static_cast<uint64_t>(f));
    for (;;) {
      const ssize_t got = read(fd.get(), buffer.get(), kChunk);
      // A signal can interrupt a read before it delivers anything; that is retried, not reported.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return Status::kPassUnavailable;
      }
      if (got == 0) break;
      hasher.Update(std::string_view(buffer.get(), static_cast<size_t>(got)));
    }
    h = hasher.Digest();
  }
  *key = h;
  return Status::kOk;
}

}  // namespace quorl::lexical
