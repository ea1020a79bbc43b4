// CallSite: the file and line of a caller, filled in from a default argument. It stands in for
// std::source_location, which clang 14 cannot build with this standard library.
#pragma once

#include <cstdint>

namespace vt {

struct CallSite {
    const char* file = "";
    uint32_t where_line = 0;

    // As a default argument, the builtins name the place of the call that uses it.
    static constexpr CallSite current(const char* f = __builtin_FILE(), uint32_t l = __builtin_LINE()) {
        return CallSite{f, l};
    }
    constexpr const char* file_name() const { return file; }
    constexpr uint32_t line() const { return where_line; }
};

}  // namespace vt
