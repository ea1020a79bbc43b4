/*
 * Formats each message into one fixed buffer, then hands it to the sink if one is set, or to
 * standard error otherwise. The macro generates the public functions, which differ only in name
 * and level prefix.
 */
#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>

namespace vt {

namespace {
LogSink g_sink = nullptr;

void emit(const char* level, const char* fmt, va_list ap) {
    char buf[1024];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // Cuts longer messages to 1023 characters plus the terminator.
    std::vsnprintf(buf, sizeof buf, fmt, ap);
#pragma GCC diagnostic pop
    if (g_sink) {
        // The sink gets the level separately and no newline.
        g_sink(level, buf);
        return;
    }
    std::fprintf(stderr, "%s%s\n", level, buf);
}
}  // namespace

void set_log_sink(LogSink sink) { g_sink = sink; }

#define VT_LOG_FN(name, level)        \
    void name(const char* fmt, ...) { \
        va_list ap;                   \
        va_start(ap, fmt);            \
        emit(level, fmt, ap);         \
        va_end(ap);                   \
    }

VT_LOG_FN(log_error, "ERROR: ")
VT_LOG_FN(log_warn, "WARNING: ")
VT_LOG_FN(log_info, "")
#ifndef NDEBUG
VT_LOG_FN(log_debug, "")
#endif
#undef VT_LOG_FN

std::string redact(std::string_view secret) {
    if (secret.size() <= 4) return std::string(secret.size(), '*');
    return std::string(secret.substr(0, 4)) + std::string(secret.size() - 4, '*');
}

}  // namespace vt
