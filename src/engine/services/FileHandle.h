#pragma once

#include <cstddef>

namespace cake {

// An open file descriptor, closed when it goes. Reads and writes go on until all is done, through
// interrupted calls and short counts.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    explicit operator bool() const { return fd_ >= 0; }
    int get() const { return fd_; }
    int release();
    // False when closing reported an error (a write the system had not finished).
    bool close();

    // False at the end of the file, or on an error, before `bytes` were read.
    bool readAll(void* to, size_t bytes) const;
    bool writeAll(const void* from, size_t bytes) const;

  private:
    int fd_ = -1;
};

}  // namespace cake
