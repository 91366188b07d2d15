/*
 * Owns one POSIX descriptor and repeats partial reads and writes until the full count is done.
 * Closing and moving both empty the handle through release(), so its destructor then finds nothing
 * to close.
 */
#include "engine/services/FileHandle.h"

#include <unistd.h>

#include <cerrno>

namespace cake {

FileHandle::~FileHandle() {
    close();
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

int FileHandle::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

bool FileHandle::close() {
    if (fd_ < 0) return true;
    // Emptied before ::close, so a failed close is not retried on a number the system may have
    // reused.
    int fd = release();
    return ::close(fd) == 0;
}

bool FileHandle::readAll(void* to, size_t bytes) const {
    auto* p = static_cast<char*>(to);
    while (bytes > 0) {
        ssize_t n = ::read(fd_, p, bytes);
        if (n < 0 && errno == EINTR) continue;
        // Bytes read before the failure stay in the buffer.
        if (n <= 0) return false;
        p += n;
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

bool FileHandle::writeAll(const void* from, size_t bytes) const {
    const auto* p = static_cast<const char*>(from);
    while (bytes > 0) {
        ssize_t n = ::write(fd_, p, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace cake
