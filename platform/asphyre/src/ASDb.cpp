// TASDb on PhysFS: the archive is read into memory and mounted through a stream over it.
#include "asphyre/ASDb.h"

#include <physfs.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/files.h"

// PhysFS finds its base folder through /proc/self/exe, which the browser's file system lacks;
// there it takes the folder from argv0 instead (we mount every pack by its full path).
#ifdef __EMSCRIPTEN__
static constexpr const char* kPhysfsArgv0 = "/";
#else
static constexpr const char* kPhysfsArgv0 = nullptr;
#endif

namespace asphyre {
namespace {

// Counts the open archives that hold PhysFS. Only the first acquire initialises the library and
// the last release shuts it down, so several archives share one initialisation.
int g_physfsUsers = 0;
// Only ever increases, so each mount gets a distinct pair of names. For example, the third mount
// in the process gets "/asdb2" and "asdb2.zip".
unsigned g_nextMount = 0;

std::string physfsError() {
  PHYSFS_ErrorCode code = PHYSFS_getLastErrorCode();
  const char* s = PHYSFS_getErrorByCode(code);
  return s ? s : "unknown error";
}

// A failed init leaves the count unchanged, so a caller that got false must not call
// releasePhysfs.
bool acquirePhysfs(std::string* error) {
  if (g_physfsUsers == 0 && !PHYSFS_isInit() && !PHYSFS_init(kPhysfsArgv0)) {
    if (error) *error = "PhysFS: " + physfsError();
    return false;
  }
  ++g_physfsUsers;
  return true;
}

// The g_physfsUsers > 0 test keeps a stray release from underflowing the count.
void releasePhysfs() {
  if (g_physfsUsers > 0 && --g_physfsUsers == 0) PHYSFS_deinit();
}

// A read-only PhysFS stream over bytes the archive owns. PhysFS's own memory stream leaks a
// little on every unmount (3.0.2), so the archive brings its own.
struct MemoryStream {
  const uint8_t* data;
  uint64_t size;
  uint64_t pos;
};

PHYSFS_Io* makeStream(const uint8_t* data, uint64_t size);

// Copies at most what remains after pos. For example, size 10, pos 8 and len 5 copy 2 bytes; at
// the end it returns 0, the end of the data.
PHYSFS_sint64 streamRead(PHYSFS_Io* io, void* buf, PHYSFS_uint64 len) {
  auto* m = static_cast<MemoryStream*>(io->opaque);
  uint64_t n = std::min<uint64_t>(len, m->size - m->pos);
  if (n) std::memcpy(buf, m->data + m->pos, static_cast<size_t>(n));
  m->pos += n;
  return static_cast<PHYSFS_sint64>(n);
}
PHYSFS_sint64 streamWrite(PHYSFS_Io*, const void*, PHYSFS_uint64) {
  PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
  return -1;
}
// Seeking to exactly size is allowed and leaves the stream at its end. Anything past that sets the
// PhysFS error and returns 0 for failure.
int streamSeek(PHYSFS_Io* io, PHYSFS_uint64 offset) {
  auto* m = static_cast<MemoryStream*>(io->opaque);
  if (offset > m->size) {
    PHYSFS_setErrorCode(PHYSFS_ERR_PAST_EOF);
    return 0;
  }
  m->pos = offset;
  return 1;
}
PHYSFS_sint64 streamTell(PHYSFS_Io* io) {
  return static_cast<PHYSFS_sint64>(static_cast<MemoryStream*>(io->opaque)->pos);
}
PHYSFS_sint64 streamLength(PHYSFS_Io* io) {
  return static_cast<PHYSFS_sint64>(static_cast<MemoryStream*>(io->opaque)->size);
}
// The copy starts again at position 0 over the same borrowed bytes. So bytes_ must outlive every
// stream PhysFS holds, which is why Close unmounts before it frees them.
PHYSFS_Io* streamDuplicate(PHYSFS_Io* io) {
  auto* m = static_cast<MemoryStream*>(io->opaque);
  return makeStream(m->data, m->size);
}
int streamFlush(PHYSFS_Io*) { return 1; }
// Frees only the position record and the PHYSFS_Io; the data belongs to the TASDb.
void streamDestroy(PHYSFS_Io* io) {
  delete static_cast<MemoryStream*>(io->opaque);
  delete io;
}

// Each stream owns only its MemoryStream record; data is borrowed and never freed here.
PHYSFS_Io* makeStream(const uint8_t* data, uint64_t size) {
  auto* io = new PHYSFS_Io{};
  io->version = 0;
  io->opaque = new MemoryStream{data, size, 0};
  io->read = streamRead;
  io->write = streamWrite;
  io->seek = streamSeek;
  io->tell = streamTell;
  io->length = streamLength;
  io->duplicate = streamDuplicate;
  io->flush = streamFlush;
  io->destroy = streamDestroy;
  return io;
}

}  // namespace

TASDb::TASDb() = default;
TASDb::~TASDb() { Close(); }

// Closing first means any failure below leaves the object closed. The size check runs before the
// read, so an oversized file is never loaded.
bool TASDb::Open() {
  Close();
  std::filesystem::path path = core::mapWindowsPath(FileName);
  label_ = FileName;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    lastError_ = FileName + ": archive not found (" + path.string() + ")";
    return false;
  }
  auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxArchiveBytes) {
    lastError_ = FileName + ": archive unreadable or too large";
    return false;
  }
  std::optional<std::vector<uint8_t>> bytes = core::readFile(path);
  if (!bytes) {
    lastError_ = FileName + ": cannot read the archive";
    return false;
  }
  bytes_ = std::move(*bytes);
  return mount(FileName);
}

// The bytes are copied into bytes_, so the caller's buffer need not outlive this call.
bool TASDb::OpenMemory(const void* data, size_t size, std::string_view label) {
  Close();
  label_ = label;
  if (size > kMaxArchiveBytes) {
    lastError_ = label_ + ": archive too large";
    return false;
  }
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.assign(p, p + size);
  return mount(std::string(label));
}

// Order matters here. The stream points into bytes_, which must not change while mounted. mounted_
// is set before ReadRecord because ReadRecord refuses an unmounted archive. Failures after the
// mount go through Close, which unmounts and releases PhysFS.
bool TASDb::mount(std::string label) {
  label_ = std::move(label);
  if (bytes_.empty()) {
    lastError_ = label_ + ": the archive is empty";
    return false;
  }
  std::string err;
  if (!acquirePhysfs(&err)) {
    lastError_ = label_ + ": " + err;
    bytes_.clear();
    return false;
  }
  // The counter advances even when the mount then fails, so no number is handed out twice.
  unsigned n = g_nextMount++;
  mountPoint_ = "/asdb" + std::to_string(n);
  memoryName_ = "asdb" + std::to_string(n) + ".zip";
  PHYSFS_Io* io = makeStream(bytes_.data(), bytes_.size());
  if (!PHYSFS_mountIo(io, memoryName_.c_str(), mountPoint_.c_str(), 1)) {
    lastError_ = label_ + ": not a valid archive (" + physfsError() + ")";
    io->destroy(io);  // a failed mount leaves the stream to its maker
    bytes_.clear();
    releasePhysfs();
    return false;
  }
  mounted_ = true;
  std::optional<std::vector<uint8_t>> idx = ReadRecord(kAsdbIndexRecord, &err);
  if (!idx) {
    lastError_ = label_ + ": " + err;
    Close();
    return false;
  }
  std::string_view text(reinterpret_cast<const char*>(idx->data()), idx->size());
  if (!parseAsdbIndex(text, index_, &err)) {
    lastError_ = label_ + ": damaged index " + kAsdbIndexRecord + ", " + err;
    Close();
    return false;
  }
  lastError_.clear();
  return true;
}

// Unmounts by the memory name given to PHYSFS_mountIo, then drops this archive's hold on PhysFS.
// shrink_to_fit hands the archive's memory back rather than only emptying the vector.
void TASDb::Close() {
  if (mounted_) {
    PHYSFS_unmount(memoryName_.c_str());
    mounted_ = false;
    releasePhysfs();
  }
  bytes_.clear();
  bytes_.shrink_to_fit();
  index_ = AsdbIndex{};
}

// Messages quote at most 64 characters of the name. The name must pass validAsdbName before it is
// joined to this archive's mount point.
std::optional<std::vector<uint8_t>> TASDb::ReadRecord(std::string_view name,
                                                      std::string* error) const {
  auto failWith = [&](const std::string& what) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = "record '" + std::string(name.substr(0, 64)) + "': " + what;
    return std::nullopt;
  };
  if (!mounted_) return failWith("archive not open");
  if (!validAsdbName(name)) return failWith("bad record name");
  std::string path = mountPoint_ + "/" + std::string(name);
  PHYSFS_File* f = PHYSFS_openRead(path.c_str());
  if (!f) return failWith("missing");
  PHYSFS_sint64 len = PHYSFS_fileLength(f);
  if (len < 0 || static_cast<uint64_t>(len) > kMaxRecordBytes) {
    PHYSFS_close(f);
    return failWith("unreadable or too large");
  }
  std::vector<uint8_t> data(static_cast<size_t>(len));
  // A zero-length record skips the read and yields an empty vector. A short read, where got is
  // less than len, is reported as damaged.
  PHYSFS_sint64 got = len > 0 ? PHYSFS_readBytes(f, data.data(), static_cast<PHYSFS_uint64>(len)) : 0;
  PHYSFS_close(f);
  if (got != len) return failWith("damaged (" + physfsError() + ")");
  return data;
}

}  // namespace asphyre
