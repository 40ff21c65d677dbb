#include "engine/lexical/lexicon_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/file_io.h"
#include "engine/lexical/binary_io.h"
#include "engine/lexical/data_files.h"

namespace quorl::lexical {
namespace {

constexpr uint64_t kMagic = 0x3130584C4C52510AULL;  // "\nQRLLX01" read in host order
// Raise whenever the layout of any saved part changes.
constexpr uint64_t kFormatVersion = 8;
constexpr uint64_t kByteOrder = 0x0102030405060708ULL;
constexpr char kBesideName[] = "quorl_lexicon.cache";
// The header: magic, format version, byte order, key, payload size,
// payload checksum, the folder's length; then the folder, padded to 8 bytes.
constexpr size_t kFixedHeaderBytes = 7 * 8;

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

// Resolves links and relative parts so that different spellings of one folder share a copy; if
// realpath fails, the path is kept as given.
std::string Canonical(const std::string& dir) {
  char buffer[PATH_MAX];
  return realpath(dir.c_str(), buffer) != nullptr ? std::string(buffer) : dir;
}

std::string UserCacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // A relative or empty value is passed over in favour of HOME. If neither is absolute the result
  // is empty, and the constructor adds no per-user path.
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/quorl";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/quorl";
  return "";
}

// The trust rule, for a copy and for its folder.
bool Trusted(const struct stat& st) {
  return (st.st_uid == geteuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The folder, opened, when it is a trusted folder itself (not a link to
// one); -1 otherwise.
int OpenTrustedFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || !Trusted(st)) {
    close(fd);
    return -1;
  }
  return fd;
}

// Every missing folder of path made, each with mode 0700, as the per-user
// cache folders are meant to be.
void MakeUserFolders(const std::string& path) {
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos == path.size() || path[pos] == '/') mkdir(path.substr(0, pos).c_str(), 0700);
  }
}

uint64_t Checksum(std::string_view bytes) { return HashBytes(bytes, 0x51524C4C58ULL); }

bool ReadFully(int fd, char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = read(fd, data + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// The header's fields, checked against what this build writes; false when
// the bytes are no header of this format.
struct Header {
  uint64_t key, payload_size, checksum, folder_size;
  size_t size;  // of the whole header, folder and padding included
};
bool ParseFixedHeader(std::string_view bytes, Header* header) {
  BinaryReader in(bytes);
  uint64_t magic, version, order;
  if (!in.GetU64(&magic) || magic != kMagic || !in.GetU64(&version) || version != kFormatVersion ||
      !in.GetU64(&order) || order != kByteOrder || !in.GetU64(&header->key) ||
      !in.GetU64(&header->payload_size) || !in.GetU64(&header->checksum) ||
      !in.GetU64(&header->folder_size) || header->folder_size > PATH_MAX) {
    return false;
  }
  header->size = kFixedHeaderBytes + (static_cast<size_t>(header->folder_size) + 7) / 8 * 8;
  return header->payload_size <= LexiconCache::kMaxBytes;
}

}  // namespace

LexiconCache::LexiconCache(const std::string& data_dir, uint64_t key)
    : folder_(Canonical(data_dir)), key_(key) {
  places_.push_back({folder_.empty() ? "." : folder_, kBesideName, false});
  std::string user = UserCacheFolder();
  if (!user.empty()) {
    char name[40];
    std::snprintf(name, sizeof name, "lexicon-%016llx.cache",
                  static_cast<unsigned long long>(HashBytes(folder_, 0)));
    places_.push_back({user, name, true});
  }
}

std::string LexiconCache::Serialize(const LexiconModel& model) const {
  BinaryWriter payload;
  model.Save(&payload);
  return Frame(payload.bytes());
}

std::string LexiconCache::Frame(std::string_view payload) const {
  BinaryWriter header;
  header.PutU64(kMagic);
  header.PutU64(kFormatVersion);
  header.PutU64(kByteOrder);
  header.PutU64(key_);
  header.PutU64(payload.size());
  header.PutU64(Checksum(payload));
  header.PutString(folder_);  // its length, then the padded bytes
  std::string bytes = std::move(header.bytes());
  bytes.append(payload);
  return bytes;
}

bool LexiconCache::Deserialize(std::string_view bytes, LexiconModel* model) const {
  Header header;
  if (!ParseFixedHeader(bytes, &header) || header.key != key_ || header.size > bytes.size() ||
      bytes.size() - header.size != header.payload_size ||
      bytes.substr(kFixedHeaderBytes, header.folder_size) != folder_) {
    return false;
  }
  const std::string_view payload = bytes.substr(header.size);
  if (Checksum(payload) != header.checksum) return false;
  BinaryReader in(payload);
  try {
    return LexiconModel::Restore(&in, model);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool LexiconCache::Read(LexiconModel* model) const {
  for (const Place& place : places_) {
    Fd folder(OpenTrustedFolder(place.folder));
    if (folder.get() < 0) continue;
    Fd fd(openat(folder.get(), place.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !Trusted(st) ||
        static_cast<uint64_t>(st.st_size) > kMaxBytes ||
        static_cast<uint64_t>(st.st_size) < kFixedHeaderBytes) {
      continue;
    }
    // The header first: its sizes must account for the file exactly before
    // any more of it is read.
    char fixed[kFixedHeaderBytes];
    Header header;
    if (!ReadFully(fd.get(), fixed, sizeof fixed) ||
        !ParseFixedHeader(std::string_view(fixed, sizeof fixed), &header) || header.key != key_ ||
        header.size + header.payload_size != static_cast<uint64_t>(st.st_size)) {
      continue;
    }
    // Read into memory left uninitialised: the read fills every byte.
    const size_t size = static_cast<size_t>(st.st_size);
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[size]);
    if (bytes == nullptr) continue;  // no memory for the copy: rebuilding may still fit
    std::memcpy(bytes.get(), fixed, sizeof fixed);
    if (ReadFully(fd.get(), bytes.get() + sizeof fixed, size - sizeof fixed) &&
        Deserialize(std::string_view(bytes.get(), size), model)) {
      return true;
    }
  }
  return false;
}

std::string LexiconCache::Write(const LexiconModel& model) const {
  std::string bytes;
  try {
    bytes = Serialize(model);
  } catch (const std::bad_alloc&) {
    return "";
  }
  for (const Place& place : places_) {
    if (place.user_folder) MakeUserFolders(place.folder);
    Fd folder(OpenTrustedFolder(place.folder));
    if (folder.get() < 0) continue;
    // Never through a link, nor over a FIFO or anything else in the way.
    struct stat st;
    if (fstatat(folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(st.st_mode)) {
      continue;
    }
    const std::string path = place.folder + "/" + place.name;
    // A link at the copy's name can only have been planted: it is replaced,
    // never written through.
    WriteOptions options;
    options.through_links = false;
    const Status written = WriteFileAtomically(
        path,
        [&](std::FILE* file) {
          // Whatever the umask, a copy others could write would never be trusted.
          return fchmod(fileno(file), 0644) == 0 &&
                 std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        },
        nullptr, options);
    if (written == Status::kOk) return path;
  }
  return "";
}

}  // namespace quorl::lexical
