/*
 * Keeps the arguments in command-line order and answers each query with a linear search, so the
 * first match wins. A single process-wide Args sits behind user_args() and stays empty until
 * set_user_args() fills it.
 */
#include "engine/core/args.h"

#include <cstdlib>

#include "engine/core/strings.h"

namespace vt {

Args Args::from_argv(int argc, char** argv) {
    std::vector<std::string> v;
    for (int i = 1; i < argc; ++i) v.emplace_back(argv[i]);
    return Args(std::move(v));
}

bool Args::has(std::string_view name) const {
    for (const auto& a : _args)
        if (a == name) return true;
    return false;
}

bool Args::has_prefix(std::string_view prefix) const {
    for (const auto& a : _args)
        if (starts_with(a, prefix)) return true;
    return false;
}

// A bare "--speed=" yields an empty string, not nullopt, so value_or() returns that and not the
// default.
std::optional<std::string> Args::value(std::string_view prefix) const {
    for (const auto& a : _args)
        if (starts_with(a, prefix)) return a.substr(prefix.size());
    return std::nullopt;
}

std::string Args::value_or(std::string_view prefix, std::string_view def) const {
    auto v = value(prefix);
    return v ? *v : std::string(def);
}

namespace {
Args& args_slot() {
    static Args a;
    return a;
}
}  // namespace

const Args& user_args() { return args_slot(); }
void set_user_args(Args args) { args_slot() = std::move(args); }

std::string env_var(const char* name) {
    const char* v = std::getenv(name);
    // The caller cannot tell an unset variable from an empty one.
    return v ? std::string(v) : std::string();
}

}  // namespace vt
