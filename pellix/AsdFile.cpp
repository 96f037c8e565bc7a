// ASD encoding and decoding, scale text, dates, and the file I/O behind Open and Save.
#include "AsdFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

namespace {

constexpr uint8_t kSignature[4] = {3, 'M', 'a', 'p'};

class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  void I32(int32_t v) { U64(static_cast<uint32_t>(v), 4); }
  void F64(double v) { U64(std::bit_cast<uint64_t>(v), 8); }
  void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
  // A short string of capacity 32: length byte, the characters, zeros up to 33 bytes.
  void ShortString(const std::string& s) {
    const size_t n = std::min(s.size(), kAsdMaxName);
    out_.push_back(static_cast<uint8_t>(n));
    Bytes(s.data(), n);
    Zeros(kAsdMaxName - n);
  }
  void Points(const std::vector<TVec>& pts) {
    if constexpr (std::endian::native == std::endian::little && sizeof(TVec) == kAsdPointSize) {
      Bytes(pts.data(), pts.size() * kAsdPointSize);
    } else {
      for (const TVec& p : pts) {
        F64(p.X);
        F64(p.Y);
      }
    }
  }

 private:
  void U64(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  std::vector<uint8_t>& out_;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> in) : in_(in) {}
  size_t Left() const { return in_.size() - pos_; }
  const uint8_t* Here() const { return in_.data() + pos_; }
  void Skip(size_t n) { pos_ += n; }
  uint64_t U64(int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(in_[pos_ + static_cast<size_t>(i)]) << (8 * i);
    pos_ += static_cast<size_t>(n);
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(U64(4))); }
  double F64() { return std::bit_cast<double>(U64(8)); }
  // A length byte beyond the capacity is cut to it: the characters never run past the field.
  std::string ShortString() {
    const size_t n = std::min<size_t>(in_[pos_], kAsdMaxName);
    std::string s(reinterpret_cast<const char*>(Here() + 1), n);
    pos_ += 1 + kAsdMaxName;
    return s;
  }
  void Points(std::vector<TVec>& pts, size_t n) {
    pts.resize(n);
    if constexpr (std::endian::native == std::endian::little && sizeof(TVec) == kAsdPointSize) {
      if (n) std::memcpy(pts.data(), Here(), n * kAsdPointSize);
      pos_ += n * kAsdPointSize;
    } else {
      for (TVec& p : pts) {
        p.X = F64();
        p.Y = F64();
      }
    }
  }

 private:
  std::span<const uint8_t> in_;
  size_t pos_ = 0;
};

}  // namespace

std::vector<uint8_t> EncodeAsd(const AsdHeader& h, const MeshList& meshes) {
  size_t total = kAsdHeaderSize;
  for (const auto& m : meshes) total += kAsdMeshRecordSize + m->Points.size() * kAsdPointSize;
  std::vector<uint8_t> out;
  out.reserve(total);
  Writer w(out);
  w.Bytes(kSignature, 4);
  w.I32(h.Version);
  w.F64(h.Date);
  w.F64(h.Time);
  w.ShortString(h.Name);
  w.Zeros(3);
  w.I32(static_cast<int32_t>(meshes.size()));
  w.F64(h.Scale);
  w.F64(h.StartPoint.X);
  w.F64(h.StartPoint.Y);
  w.F64(h.FinishPoint.X);
  w.F64(h.FinishPoint.Y);
  for (const auto& m : meshes) {
    w.I32(static_cast<int32_t>(m->Points.size()));
    w.Bytes(&m->Color.R, 1);
    w.Bytes(&m->Color.G, 1);
    w.Bytes(&m->Color.B, 1);
    w.Bytes(&m->Color.A, 1);
    w.ShortString(m->Texture);
    w.Zeros(3);
    w.Points(m->Points);
  }
  return out;
}

AsdDocument DecodeAsd(std::span<const uint8_t> bytes) {
  AsdDocument doc;
  Reader r(bytes);
  if (r.Left() < kAsdHeaderSize) {
    // Too short to hold a header; a file that does not even start like a map is not one.
    const bool sigOk = bytes.size() >= 4 && std::memcmp(bytes.data(), kSignature, 4) == 0;
    doc.Status = sigOk || bytes.size() < 4 ? AsdStatus::Damaged : AsdStatus::NotIdentified;
    return doc;
  }
  if (std::memcmp(r.Here(), kSignature, 4) != 0) {
    doc.Status = AsdStatus::NotIdentified;
    return doc;
  }
  r.Skip(4);
  AsdHeader& h = doc.Header;
  h.Version = r.I32();
  h.Date = r.F64();
  h.Time = r.F64();
  h.Name = r.ShortString();
  r.Skip(3);
  doc.MeshCount = r.I32();
  h.Scale = r.F64();
  h.StartPoint.X = r.F64();
  h.StartPoint.Y = r.F64();
  h.FinishPoint.X = r.F64();
  h.FinishPoint.Y = r.F64();
  doc.HeaderRead = true;
  if (doc.MeshCount < 0) {
    doc.Status = AsdStatus::Damaged;
    return doc;
  }
  // No reserve from the count: it is only believed as far as the bytes go.
  for (int32_t i = 0; i < doc.MeshCount; ++i) {
    if (r.Left() < kAsdMeshRecordSize) {
      doc.Status = AsdStatus::Damaged;
      return doc;
    }
    auto mesh = std::make_unique<TMesh>();
    const int32_t n = r.I32();
    mesh->Color = {r.Here()[0], r.Here()[1], r.Here()[2], r.Here()[3]};
    r.Skip(4);
    mesh->Texture = r.ShortString();
    r.Skip(3);
    if (n < 0 || static_cast<uint64_t>(n) > r.Left() / kAsdPointSize) {
      doc.Status = AsdStatus::Damaged;
      return doc;
    }
    r.Points(mesh->Points, static_cast<size_t>(n));
    doc.Meshes.push_back(std::move(mesh));
  }
  return doc;
}

std::string FormatScale(double v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

bool ParseScale(std::string_view t, double& v) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  // Plain decimal syntax only: from_chars would also take "inf", "nan" and hex digits.
  size_t i = 0, digits = 0;
  if (i < t.size() && t[i] == '-') ++i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exp = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exp;
    if (exp == 0) return false;
  }
  if (i != t.size()) return false;
  double out = 0;
  const auto res = std::from_chars(t.data(), t.data() + t.size(), out);
  if (res.ec != std::errc() || res.ptr != t.data() + t.size() || !std::isfinite(out)) return false;
  v = out;
  return true;
}

double DelphiDate(int year, int month, int day) {
  using namespace std::chrono;
  const sys_days d = year_month_day{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                    std::chrono::day(static_cast<unsigned>(day))};
  const sys_days epoch = 1899y / December / 30;
  return static_cast<double>((d - epoch).count());
}

void DelphiNow(double& date, double& time) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  date = DelphiDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  time = ((tm.tm_hour * 60.0 + tm.tm_min) * 60.0 + tm.tm_sec + static_cast<double>(ms) / 1000.0) /
         86400.0;
}

FileResult ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  const auto failed = [](bool opened, int err) { return FileResult{false, opened, std::strerror(err), err}; };
  // Not blocking: a pipe by a map's name would wait for a writer for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return failed(false, errno);
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return failed(false, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode)) return failed(false, EISDIR);
    return {false, false, "not a regular file", EINVAL};
  }
  FileResult res;
  bytes.clear();
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  for (;;) {
    if (got == bytes.size()) bytes.resize(got + 65536);  // the file may have grown meanwhile
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      res = failed(true, errno);
      break;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return res;
}

std::string ReadFailure(const FileResult& res) {
  if (res.Errno == ENOENT || res.Errno == ENOTDIR) return " not found";
  std::string why = res.Error;
  if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
  return " cannot be read: " + why;
}

std::string TempFileName(const std::string& name, long pid) {
  return "." + name + ".tmp-" + std::to_string(pid);
}

namespace {

bool EndsWithAsd(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view ext = name.substr(name.size() - 4);
  return ext[0] == '.' && (ext[1] | 0x20) == 'a' && (ext[2] | 0x20) == 's' && (ext[3] | 0x20) == 'd';
}

// The writer's process is gone (or is this one, which has no save going on while it starts
// another). A process of that number that exists but is not ours to signal is alive.
bool OwnerGone(long pid) {
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return true;
  if (pid == ::getpid()) return true;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::vector<std::string> RemoveStaleTempFiles(const std::string& dir, const std::string& saving) {
  namespace fs = std::filesystem;
  std::vector<std::string> removed;
  const auto now = fs::file_time_type::clock::now();
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir.empty() ? "." : dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const size_t mark = name.rfind(".tmp-");
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2) continue;
    const std::string map = name.substr(1, mark - 1);
    const std::string tail = name.substr(mark + 5);
    if (map != saving && !EndsWithAsd(map)) continue;  // only map files' leftovers
    std::error_code sec;
    if (!it->is_regular_file(sec) || it->is_symlink(sec)) continue;
    const auto written = fs::last_write_time(it->path(), sec);
    // A save takes moments: one an hour old is over, whoever had that number.
    const bool old = !sec && now - written > std::chrono::hours(1);
    bool stale = false;
    if (!tail.empty() && tail.size() <= 10 && tail.find_first_not_of("0123456789") == std::string::npos) {
      stale = old || OwnerGone(std::stol(tail));
    } else if (tail.size() == 6 &&
               std::all_of(tail.begin(), tail.end(), [](unsigned char c) { return std::isalnum(c); })) {
      stale = old;  // the random names of earlier versions, which named no writer
    }
    if (stale && ::unlink(it->path().c_str()) == 0) removed.push_back(it->path().string());
  }
  return removed;
}

FileResult WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Replace what a link points at, not the link.
  fs::path target = fs::weakly_canonical(fs::path(path), ec);
  if (ec) target = fs::path(path);
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // What could not be opened for writing in place cannot be replaced either: a folder, or a
  // map the user made read-only.
  struct stat cur{};
  if (::stat(target.c_str(), &cur) == 0) {
    if (S_ISDIR(cur.st_mode)) return {false, false, std::strerror(EISDIR), EISDIR};
    if (::access(target.c_str(), W_OK) != 0) return {false, false, std::strerror(errno), errno};
  }
  // What interrupted saves left here goes before this one adds its own temporary file.
  RemoveStaleTempFiles(dir.string(), target.filename().string());
  // A hidden name the open dialog's "*.ASD" filter never shows, so a leftover is never opened;
  // it names its writer, so a later save can tell a leftover from a save going on.
  const std::string tmpl = (dir / TempFileName(target.filename().string(), ::getpid())).string();
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 2; ++attempt) {
    // Never through a link, never into a file made by another: a name left over by an earlier
    // process of this number is removed and made afresh.
    fd = ::open(tmpl.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && (errno != EEXIST || ::unlink(tmpl.c_str()) != 0)) break;
  }
  if (fd < 0) return {false, false, std::strerror(errno), errno};

  // Keep the old file's permissions; a new file gets the usual ones.
  mode_t mode;
  struct stat st{};
  if (::stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;  // the old file's
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(tmpl.c_str());
    return FileResult{false, true, std::strerror(err), err};
  };
  if (::fchmod(fd, mode) != 0) return fail(errno);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmpl.c_str());
    return {false, true, std::strerror(err), err};
  }
  if (::rename(tmpl.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmpl.c_str());
    return {false, true, std::strerror(err), err};
  }
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}
