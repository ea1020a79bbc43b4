// MappedFile: a file's bytes mapped read-only into memory. Pages come from the disk only when they are
// touched and belong to the page cache, so a large file of which little is read (a font collection)
// costs little memory. open() maps each file once: names that lead to one file on disk (hard or
// symbolic links) share one mapping while any holder keeps it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vt {

class MappedFile {
public:
    // nullptr when the file cannot be opened or mapped, or is empty.
    static std::shared_ptr<const MappedFile> open(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const uint8_t* data() const { return _data; }
    size_t size() const { return _size; }

private:
    MappedFile(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    const uint8_t* _data;
    size_t _size;
};

}  // namespace vt
