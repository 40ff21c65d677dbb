#include "engine/lexical/lexicon_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/lexical/binary_io.h"

namespace quorl::lexical {
namespace {

constexpr uint64_t kMagic = 0x3130584C4C52510AULL;  // "\nQRLLX01" read in host order
// Raise whenever the layout of any saved part changes.
constexpr uint64_t kFormatVersion = 7;
constexpr uint64_t kByteOrder = 0x0102030405060708ULL;
constexpr char kBesideName[] = "quorl_lexicon.cache";

uint64_t Checksum(std::string_view bytes) {
  uint64_t h = 0x9E3779B97F4A7C15ULL ^ bytes.size();
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
    h ^= h >> 32;
  }
  for (; i < bytes.size(); ++i) {
    h = (h ^ static_cast<unsigned char>(bytes[i])) * 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 29;
  }
  return h;
}

std::string Canonical(const std::string& dir) {
  char buffer[PATH_MAX];
  return realpath(dir.c_str(), buffer) != nullptr ? std::string(buffer) : dir;
}

std::string UserCacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/quorl";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/quorl";
  return "";
}

bool MakeFolders(const std::string& path) {
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos == path.size() || path[pos] == '/') {
      std::string prefix = path.substr(0, pos);
      if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

bool WriteAtomically(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".tmp." + std::to_string(getpid());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  bool ok = close(fd) == 0 && done == bytes.size();
  // rename replaces the old copy in one step: a reader sees the old file or
  // the new one, never half of one.
  if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

LexiconCache::LexiconCache(const std::string& data_dir, const DataStamps& stamps)
    : folder_(Canonical(data_dir)), stamps_(stamps) {
  paths_.push_back(folder_ + (folder_.empty() || folder_.back() != '/' ? "/" : "") + kBesideName);
  std::string user = UserCacheFolder();
  if (!user.empty()) {
    char name[40];
    std::snprintf(name, sizeof name, "/lexicon-%016llx.cache",
                  static_cast<unsigned long long>(Checksum(folder_)));
    paths_.push_back(user + name);
  }
}

std::string LexiconCache::Serialize(const LexiconModel& model) const {
  BinaryWriter payload;
  model.Save(&payload);
  BinaryWriter header;
  header.PutU64(kMagic);
  header.PutU64(kFormatVersion);
  header.PutU64(kByteOrder);
  header.PutString(folder_);
  for (const FileStamp& s : stamps_) {
    header.PutU64(s.size);
    header.PutU64(static_cast<uint64_t>(s.mtime_ns));
  }
  header.PutU64(payload.bytes().size());
  header.PutU64(Checksum(payload.bytes()));
  return header.bytes() + payload.bytes();
}

bool LexiconCache::Deserialize(const std::string& bytes, LexiconModel* model) const {
  BinaryReader header(bytes);
  uint64_t magic, version, order, payload_size, checksum;
  std::string folder;
  if (!header.GetU64(&magic) || magic != kMagic || !header.GetU64(&version) ||
      version != kFormatVersion || !header.GetU64(&order) || order != kByteOrder ||
      !header.GetString(&folder, PATH_MAX) || folder != folder_) {
    return false;
  }
  for (const FileStamp& s : stamps_) {
    uint64_t size, mtime;
    if (!header.GetU64(&size) || !header.GetU64(&mtime) || size != s.size ||
        mtime != static_cast<uint64_t>(s.mtime_ns)) {
      return false;
    }
  }
  if (!header.GetU64(&payload_size) || !header.GetU64(&checksum)) return false;
  const size_t header_size = header.offset();
  if (bytes.size() - header_size != payload_size) return false;
  std::string_view payload(bytes.data() + header_size, payload_size);
  if (Checksum(payload) != checksum) return false;
  BinaryReader in(payload);
  return LexiconModel::Restore(&in, model);
}

bool LexiconCache::Read(LexiconModel* model) const {
  for (const std::string& path : paths_) {
    std::string bytes, ignored;
    if (ReadWholeFile(path, &bytes, &ignored) == Status::kOk && Deserialize(bytes, model)) return true;
  }
  return false;
}

std::string LexiconCache::Write(const LexiconModel& model) const {
  std::string bytes = Serialize(model);
  for (size_t i = 0; i < paths_.size(); ++i) {
    const std::string& path = paths_[i];
    if (i > 0 && !MakeFolders(path.substr(0, path.rfind('/')))) continue;
    if (WriteAtomically(path, bytes)) return path;
  }
  return "";
}

}  // namespace quorl::lexical
