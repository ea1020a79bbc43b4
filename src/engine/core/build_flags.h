// What kind of build this is, as constants code can branch on (the branch not taken still compiles,
// so both kinds stay buildable). VANTARO_DEVELOPER_BUILD comes from the CMake option
// VANTARO_DEVELOPER: on in the debug and asan presets (and so in CI), off in release.
#pragma once

#ifndef VANTARO_DEVELOPER_BUILD
#define VANTARO_DEVELOPER_BUILD 0
#endif

namespace vt {

// The developer menu, the fake store and the VANTARO_AUTOTEST trigger exist only when this is true,
// so a released game has no hidden way to grant currency or get products free.
inline constexpr bool DEVELOPER_BUILD = VANTARO_DEVELOPER_BUILD != 0;

}  // namespace vt
