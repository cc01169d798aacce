/*
 * Replaces files by writing a temporary one and renaming it, and reads files up to a size limit.
 * Both functions retry calls interrupted by a signal and report failures through `error`.
 */
#include "Server/Util/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AdsServer {

bool WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode, std::string& error) {
    std::string temp = path + ".tmp-XXXXXX";
    // mkstemp fills in the X's inside `temp` itself. The file sits beside the target because
    // rename is atomic only within one filesystem.
    int fd = ::mkstemp(temp.data()); // created 0600, so a key is never readable by others, not even briefly
    if (fd < 0) {
        error = "cannot create a temporary file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    // Holds the first failure; every later step runs only while it is empty, so the flow always
    // reaches the close and the cleanup.
    std::string failure;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0 && failure.empty()) {
        // write may take only part of the data, so the loop moves on by what was accepted. Empty
        // input skips the loop and yields an empty file.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failure = "cannot write " + temp + ": " + std::strerror(errno);
        else {
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    // Done before the rename, so the target never appears with the wrong mode; unlike a mode given
    // at creation, fchmod ignores the umask.
    if (failure.empty() && ::fchmod(fd, mode) != 0)
        failure = "cannot set the mode of " + temp + ": " + std::strerror(errno);
    // The data must reach the disk before the new name does, or a crash could leave the target
    // empty or cut short.
    if (failure.empty() && ::fsync(fd) != 0)
        failure = "cannot write " + temp + ": " + std::strerror(errno);
    ::close(fd);
    if (failure.empty() && ::rename(temp.c_str(), path.c_str()) != 0)
        failure = "cannot rename " + temp + " to " + path + ": " + std::strerror(errno);
    if (!failure.empty()) {
        ::unlink(temp.c_str());
        error = failure;
        return false;
    }
    return true;
}

bool ReadFileBounded(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Checks the opened descriptor, not the path, so the answer is about the very file being read.
    // A directory can be opened read-only and is turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path + " is not a regular file";
        return false;
    }
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    out.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
        // The size check above is only an early exit; a file that grows while being read is caught
        // here. Exactly maxBytes is still accepted. After a failure here `out` holds partial data.
        if (out.size() > maxBytes) {
            ::close(fd);
            error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
    }
    ::close(fd);
    return true;
}

} // namespace AdsServer
