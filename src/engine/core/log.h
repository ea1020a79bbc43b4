// Logging to standard error. Errors always print; debug chatter only in debug builds. Never pass a
// secret (a token, a password, a purchase receipt) to these: use redact() for anything that may hold one.
#pragma once

#include <string>
#include <string_view>

namespace vt {

void log_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void log_warn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void log_info(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
#ifdef NDEBUG
inline void log_debug(const char*, ...) {}
#else
void log_debug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
#endif

// Keeps the first 4 characters of a secret and masks the rest, for diagnostics that must name one.
std::string redact(std::string_view secret);

// Tests capture log lines here instead of standard error; nullptr restores standard error.
using LogSink = void (*)(const char* level, const std::string& line);
void set_log_sink(LogSink sink);

}  // namespace vt
