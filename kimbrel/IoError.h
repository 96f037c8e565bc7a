// The run time's I/O error codes, as its "Runtime error" report gives them, from the errno of a
// failed file operation. Used by the level loader and the champions table.
#pragma once

#include <filesystem>

constexpr int kFileNotFound = 2, kAccessDenied = 5, kDiskRead = 100, kDiskWrite = 101;

// The code of a failed file operation whose errno is `error`: not found (2), access denied (5),
// or `otherwise` for any other failure.
int IoErrorCode(int error, int otherwise);

// The code for a file at `path` that could not be read, errno `error`: a folder in the file's
// place cannot be read, as on Windows (5); else IoErrorCode with the disk read error (100).
int ReadErrorCode(const std::filesystem::path& path, int error);
