/*
 * Keeps the two base folders in process-wide strings and turns the outcome of file operations into
 * return values. An empty string means no override: data_dir then fills its string once, while
 * user_dir works the XDG folder out again at each call. Writing goes through a temporary and a
 * rename, with write_all doing the byte loop and taking the test fault into account.
 */
#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace vt {

namespace {
std::string& data_dir_slot() {
    static std::string dir;
    return dir;
}
long long g_fail_after = -1;

bool write_all(int fd, std::string_view data) {
    size_t done = 0;
    long long limit = g_fail_after;
    // Disarmed before the loop, so a fault touches one write only, even when the data is shorter
    // than the limit.
    g_fail_after = -1;
    while (done < data.size()) {
        size_t chunk = data.size() - done;
        if (limit >= 0) {
            if (static_cast<long long>(done) >= limit) return false;
            // With a limit of 10 and 25 bytes to write, the chunk shrinks to 10; once those are
            // written, the next turn returns false. Data of exactly 10 bytes still succeeds.
            chunk = std::min(chunk, static_cast<size_t>(limit - static_cast<long long>(done)));
        }
        ssize_t n = ::write(fd, data.data() + done, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked, so the loop goes on from what was accepted.
        done += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

namespace file_faults {
void fail_writes_after(long long bytes) { g_fail_after = bytes; }
bool armed() { return g_fail_after >= 0; }
}  // namespace file_faults

std::string executable_dir() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec).string();
    return p.parent_path().string();
}

const std::string& data_dir() {
    std::string& d = data_dir_slot();
    // Setting an empty folder therefore brings back the executable's folder at the next call. The
    // reference returned is to the shared string, so a later set_data_dir changes what its holders
    // see.
    if (d.empty()) d = executable_dir();
    return d;
}

void set_data_dir(std::string dir) { data_dir_slot() = std::move(dir); }

std::string data_path(std::string_view relative) { return path_join(data_dir(), relative); }

namespace {
std::string& user_dir_slot() {
    static std::string dir;
    return dir;
}
}  // namespace

void set_user_dir(std::string dir) { user_dir_slot() = std::move(dir); }

std::string user_dir() {
    const std::string& forced = user_dir_slot();
    if (forced.empty()) return player_user_dir();
    make_dirs(forced);
    return forced;
}

std::string player_user_dir() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = path_join(home && home[0] ? home : "/tmp", ".local/share");
    }
    std::string dir = path_join(base, "vantaro");
    make_dirs(dir);
    return dir;
}

std::string user_path(std::string_view relative) { return path_join(user_dir(), relative); }

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file sets failbit on ss, not on in, so it comes back as an empty string rather than
    // nullopt.
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool write_file_atomic(const std::string& path, std::string_view data, unsigned mode) {
    std::string tmp = path + ".tmp";
    // The umask can narrow the mode given here; the fchmod below sets the exact bits before any
    // data is written.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        log_error("cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    errno = 0;
    // A temporary left by an earlier crash keeps its old bits through O_TRUNC: set them explicitly.
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
    // The data must reach the disk before the rename does, or a power loss could leave the new
    // name on incomplete contents. The chain stops at the first failure, so errno still belongs to
    // it.
    ok = ok && write_all(fd, data) && ::fsync(fd) == 0;
    // Saved at once, because close and unlink may overwrite errno.
    int err = ok ? 0 : errno;
    // Closes after a failure as well; its own error counts only when nothing failed earlier.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    // The temporary lies in the target's folder, so the rename stays on one file system and
    // replaces the old file in one step.
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        // errno stays 0 when the test hook cut the write short.
        log_error("write of %s failed: %s", path.c_str(), err ? std::strerror(err) : "cut short");
        ::unlink(tmp.c_str());
        return false;
    }
    // Sync the folder so the rename itself survives a power loss.
    int dfd = ::open(parent_dir(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so a folder that cannot be opened or synced does not
    // change the result.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool remove_file(const std::string& path) {
    std::error_code ec;
    // Also false when there was nothing to remove.
    return fs::remove(path, ec);
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool is_directory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool make_dirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // looking at the path afterwards.
    return is_directory(path);
}

std::vector<std::string> list_dir(const std::string& path, bool files_only) {
    std::vector<std::string> out;
    std::error_code ec;
    // increment resets ec before it is tested again, so an entry whose type cannot be read is
    // skipped without ending the list.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        if (files_only && !it->is_regular_file(ec)) continue;
        out.push_back(it->path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string path_join(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    // An absolute b replaces a: "/data" and "/x/y" give "/x/y".
    if (b.front() == '/') return std::string(b);
    std::string out(a);
    if (out.back() != '/') out += '/';
    out.append(b);
    return out;
}

std::string parent_dir(std::string_view path) {
    size_t at = path.find_last_of('/');
    if (at == std::string_view::npos) return ".";
    // "/save" gives "/", where the plain cut would give an empty string.
    if (at == 0) return "/";
    return std::string(path.substr(0, at));
}

}  // namespace vt
