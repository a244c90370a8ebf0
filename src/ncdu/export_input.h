#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

namespace vellora {

// The bytes of an export as the parser reads them. An export may come from a
// file, a pipe or standard input, plain or compressed with gzip or zstd (told
// by the stream's own signature, never by the file's name); a byte-order mark
// at its start is dropped.
class ExportInput {
  public:
    virtual ~ExportInput() = default;
    // Like read(2): the number of bytes read, 0 at the end, -1 after a failure
    // (error() tells which).
    virtual ssize_t read(unsigned char* buf, size_t size) = 0;
    const std::string& error() const { return error_; }
    // Bytes taken from the file or pipe so far (before decompression).
    virtual uint64_t consumed() const = 0;

  protected:
    std::string error_;
};

struct OpenedExport {
    std::unique_ptr<ExportInput> input;
    // Why there is no input: an IO error, or a file recognised as something
    // that is not a JSON export (ncdu's binary format).
    std::string error;
    bool io_error = false;
};

// Opens `file` for reading; "-" is standard input. Folders are refused.
OpenedExport open_export(const std::string& file);
// Reads from a descriptor the caller keeps open while the input is used.
OpenedExport open_export_fd(int fd);

// The name that stands for standard input.
inline constexpr const char* kStandardInput = "-";

}  // namespace vellora
