// Points the packaged data folder somewhere for as long as it lives, then gives back the folder it
// found, however often the fixture that holds it is set up again.
#pragma once

#include <string>

#include "engine/core/files.h"

namespace vt::testing {

class DataDirScope {
public:
    explicit DataDirScope(std::string dir) : _old(data_dir()) { set_data_dir(std::move(dir)); }
    ~DataDirScope() { set_data_dir(_old); }
    DataDirScope(const DataDirScope&) = delete;
    DataDirScope& operator=(const DataDirScope&) = delete;

private:
    std::string _old;
};

}  // namespace vt::testing
