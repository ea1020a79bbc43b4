/*
 * Looks options up in the stored arguments by prefix, afresh on each call. value_or, int_or and
 * list all go through value, which settles which argument wins and cuts its text; they differ in
 * what they make of an absent option. prefixed_value_or scans by itself because its switch may
 * stand without a "=".
 */
#include "harness/dev_options.h"

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace vt {

namespace {
// The text after the first "=" of an argument up to the next "=".
std::string cut_value(const std::string& arg) {
    size_t eq = arg.find('=');
    if (eq == std::string::npos) return std::string();
    std::string rest = arg.substr(eq + 1);
    // Without a second "=" find gives npos, and substr then keeps the whole rest.
    return rest.substr(0, rest.find('='));
}
}  // namespace

std::optional<std::string> DevOptions::value(std::string_view option) const {
    for (const auto& a : _args.all())
        if (starts_with(a, option)) return cut_value(a);
    return std::nullopt;
}

std::string DevOptions::value_or(std::string_view option, std::string_view fallback) const {
    auto v = value(option);
    return v ? *v : std::string(fallback);
}

long long DevOptions::int_or(std::string_view option, long long fallback) const {
    auto v = value(option);
    if (!v) return fallback;
    int64_t n = 0;
    if (!parse_int(*v, n)) {
        log_error("option %.*s%s is not a whole number: using %lld", static_cast<int>(option.size()), option.data(),
                  v->c_str(), fallback);
        return fallback;
    }
    return static_cast<long long>(n);
}

std::vector<std::string> DevOptions::list(std::string_view option) const {
    auto v = value(option);
    // An absent option and one with no pieces both give an empty list.
    return v ? split(*v, ",", true) : std::vector<std::string>();
}

std::string DevOptions::prefixed_value_or(std::string_view prefix, std::string_view fallback) const {
    for (const auto& a : _args.all()) {
        if (!starts_with(a, prefix)) continue;
        // The first match decides: with "--coop-test" ahead of "--coop-test=guest" the fallback is
        // returned.
        if (a.find('=') == std::string::npos) return std::string(fallback);
        return cut_value(a);
    }
    return std::string(fallback);
}

}  // namespace vt
