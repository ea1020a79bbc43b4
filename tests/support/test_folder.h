// A folder inside this test program's own temporary folder (test_main makes it): test programs
// running side by side never share it, and it goes when the program ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vt::testing {

inline std::string test_folder(const std::string& name) {
    const char* own = std::getenv("XDG_DATA_HOME");
    std::string base = own && own[0] == '/' ? own : std::filesystem::temp_directory_path().string();
    return base + "/" + name;
}

}  // namespace vt::testing
