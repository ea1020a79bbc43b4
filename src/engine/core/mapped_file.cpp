/*
 * Maps files read-only and shares each mapping among its holders. The table in open() has only
 * weak references, so the last holder to let go unmaps the file through the destructor.
 */
#include "engine/core/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

namespace vt {

std::shared_ptr<const MappedFile> MappedFile::open(const std::string& path) {
    static std::mutex lock;
    static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<const MappedFile>> mapped;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return nullptr;
    }
    // Held across lookup, mapping and insertion, so two threads opening one file cannot both map
    // it. An expired entry falls through and is overwritten below.
    std::lock_guard<std::mutex> hold(lock);
    const auto key = std::make_pair(st.st_dev, st.st_ino);
    if (auto it = mapped.find(key); it != mapped.end())
        if (auto alive = it->second.lock()) {
            ::close(fd);
            return alive;
        }
    void* at = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);  // the mapping outlives the descriptor
    if (at == MAP_FAILED) return nullptr;
    // make_shared cannot reach the private constructor.
    std::shared_ptr<const MappedFile> file(new MappedFile(static_cast<const uint8_t*>(at), static_cast<size_t>(st.st_size)));
    mapped[key] = file;
    return file;
}

MappedFile::~MappedFile() { munmap(const_cast<uint8_t*>(_data), _size); }

}  // namespace vt
