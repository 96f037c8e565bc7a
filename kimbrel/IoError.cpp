// The run time's I/O error codes (see IoError.h).
#include "IoError.h"

#include <cerrno>
#include <system_error>

// For example, ENOENT gives 2, EROFS gives 5, and EIO gives `otherwise`.
int IoErrorCode(int error, int otherwise) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kAccessDenied;
    default:
      return otherwise;
  }
}

// The error_code overload does not throw. If the check itself fails, the path counts as not a
// folder.
int ReadErrorCode(const std::filesystem::path& path, int error) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec) ? kAccessDenied : IoErrorCode(error, kDiskRead);
}
