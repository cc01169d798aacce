#include "Engine/Storage/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Engine {
namespace {

std::string ErrnoText(int error) {
    return std::strerror(error);
}

std::string Failure(std::string_view what, const std::string& path, int error) {
    return std::string(what) + " " + path + ": " + ErrnoText(error);
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// What sits at a path when it is not a regular file, for error lines.
std::string KindOf(mode_t mode) {
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

std::string NotRegular(std::string_view what, const std::string& path, mode_t mode) {
    std::string kind = KindOf(mode);
    if (kind != "not a regular file")
        kind += ", not a regular file";
    return std::string(what) + " " + path + ": it is " + kind;
}

// O_NONBLOCK so that a FIFO without a writer (or a device) cannot hold open() or read(); on a
// regular file the flag changes nothing. The caller checks the kind with fstat before reading.
constexpr int NoWait = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

} // namespace

FileResult Files::WriteAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty())
        return {false, "cannot write a file with an empty path"};
    std::string pattern = path + std::string(TemporaryMarker) + "XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return {false, Failure("cannot create a temporary file for", path, errno)};
    std::string tempPath(temp.data());

    int error = 0;
    std::string failure;
    if (!WriteAll(fd, bytes, error))
        failure = Failure("cannot write", tempPath, error);
    // fdatasync: the bytes and the size are on the disk before the rename, which is all a reader
    // of the renamed file needs; the times it would also flush are not worth a second journal commit.
    else if (::fdatasync(fd) != 0)
        failure = Failure("cannot flush", tempPath, errno);
    if (::close(fd) != 0 && failure.empty())
        failure = Failure("cannot close", tempPath, errno);
    if (failure.empty() && ::rename(tempPath.c_str(), path.c_str()) != 0)
        failure = "cannot rename " + tempPath + " to " + path + ": " + ErrnoText(errno);
    if (!failure.empty()) {
        ::unlink(tempPath.c_str());
        return {false, failure};
    }
    // The folder is not flushed: the rename replaces the old entry in one journal step, so a crash
    // before the journal reaches the disk leaves the previous whole file, never a part of this one.
    return {true, {}};
}

FileReadResult Files::ReadBounded(const std::string& path, std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | NoWait);
    if (fd < 0)
        return {false, {}, Failure("cannot open", path, errno)};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        ::close(fd);
        return {false, {}, Failure("cannot inspect", path, error)};
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return {false, {}, NotRegular("cannot read", path, info.st_mode)};
    }
    auto tooLarge = [&](std::string_view size) {
        return "cannot read " + path + ": it is " + std::string(size) + " bytes, over the limit of " +
               std::to_string(maxBytes);
    };
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        return {false, {}, tooLarge(std::to_string(info.st_size))};
    }
    // Read one byte past the limit so a file that grew since fstat is still caught.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > maxBytes)
                break;
            bytes.resize(std::min(maxBytes + 1, bytes.size() * 2 + 64));
        }
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int error = errno;
            ::close(fd);
            return {false, {}, Failure("cannot read", path, error)};
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
        // A read of a regular file stops short only at its end: one that ends exactly at the size
        // fstat gave is the whole file, with no second read to learn so.
        if (got == static_cast<std::size_t>(info.st_size) && got < bytes.size())
            break;
    }
    ::close(fd);
    if (got > maxBytes)
        return {false, {}, tooLarge("more than " + std::to_string(maxBytes))};
    bytes.resize(got);
    return {true, std::move(bytes), {}};
}

FileResult Files::Append(const std::string& path, std::string_view bytes, bool sync) {
    // A FIFO without a reader fails here with ENXIO instead of blocking.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | NoWait, 0600);
    if (fd < 0)
        return {false, Failure("cannot open", path, errno)};
    int error = 0;
    std::string failure;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        failure = Failure("cannot inspect", path, errno);
    else if (!S_ISREG(info.st_mode))
        failure = NotRegular("cannot append to", path, info.st_mode);
    else if (!WriteAll(fd, bytes, error))
        failure = Failure("cannot append to", path, error);
    else if (sync && ::fsync(fd) != 0)
        failure = Failure("cannot flush", path, errno);
    if (::close(fd) != 0 && failure.empty())
        failure = Failure("cannot close", path, errno);
    if (!failure.empty())
        return {false, failure};
    return {true, {}};
}

bool Files::Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

FileResult Files::CreateDirectories(const std::string& path, unsigned mode) {
    if (path.empty())
        return {false, "cannot create a folder with an empty path"};
    std::size_t pos = 0;
    for (;;) {
        pos = path.find('/', pos + 1);
        std::string part = path.substr(0, pos);
        if (!part.empty() && ::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
            return {false, Failure("cannot create the folder", part, errno)};
        if (pos == std::string::npos)
            break;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {false, Failure("cannot create the folder", path, errno)};
    if (!S_ISDIR(info.st_mode))
        return {false, "cannot create the folder " + path + ": a file of that name is in the way"};
    return {true, {}};
}

FileMoveResult Files::MoveAside(const std::string& path) {
    if (!Exists(path))
        return {false, {}, "cannot move aside " + path + ": it does not exist"};
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string base = path + "." + stamp;
    std::string target = base;
    for (int n = 2; Exists(target); ++n)
        target = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0)
        return {false, {}, "cannot move " + path + " aside to " + target + ": " + ErrnoText(errno)};
    return {true, target, {}};
}

bool Files::IsTemporaryName(std::string_view name) {
    constexpr std::size_t suffix = 6; // mkstemp's XXXXXX
    if (name.size() <= TemporaryMarker.size() + suffix)
        return false;
    std::string_view tail = name.substr(name.size() - suffix);
    std::string_view marker =
        name.substr(name.size() - suffix - TemporaryMarker.size(), TemporaryMarker.size());
    if (marker != TemporaryMarker)
        return false;
    return std::all_of(tail.begin(), tail.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

namespace {

void SweepFolder(const std::string& folder, int depth, Files::Sweep& sweep) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return; // a missing folder holds nothing to clean; one we cannot list is reported by its users
    std::vector<std::string> subfolders;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string path = folder;
        if (path.empty() || path.back() != '/')
            path += '/';
        path += name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            if (depth > 0)
                subfolders.push_back(std::move(path));
        } else if (S_ISREG(info.st_mode) && Files::IsTemporaryName(name)) {
            if (::unlink(path.c_str()) == 0)
                sweep.removed.push_back(std::move(path));
            else if (errno != ENOENT)
                sweep.errors.push_back(Failure("cannot remove the leftover temporary file", path, errno));
        }
    }
    ::closedir(dir);
    for (const std::string& sub : subfolders)
        SweepFolder(sub, depth - 1, sweep);
}

} // namespace

Files::Sweep Files::RemoveLeftoverTemporaries(const std::string& folder) {
    Sweep sweep;
    SweepFolder(folder, 1, sweep);
    std::sort(sweep.removed.begin(), sweep.removed.end());
    return sweep;
}

} // namespace Engine
