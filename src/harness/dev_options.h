// DevOptions: a developer mode's options, read from the run's user arguments. A switch is matched as
// a whole argument ("--shots"); an option is its name with the "=" ("--quest=") followed by its value,
// and the value is the text after the first "=" up to the next one ("--quest=a=b" gives "a"), so a
// value can never carry a second assignment. The first argument that carries an option wins.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/args.h"

namespace vt {

class DevOptions {
public:
    DevOptions() : DevOptions(user_args()) {}
    explicit DevOptions(Args args) : _args(std::move(args)) {}

    // Whether an argument equals the switch exactly.
    bool has(std::string_view flag) const { return _args.has(flag); }
    // The option's value ("--quest=" names it with its "="), or nullopt when no argument carries it.
    std::optional<std::string> value(std::string_view option) const;
    std::string value_or(std::string_view option, std::string_view fallback) const;
    // The value read as a whole number; the fallback when absent or not a number (logged).
    long long int_or(std::string_view option, long long fallback) const;
    // The value split at commas, empty pieces dropped ("--ids=a,b" gives {"a", "b"}).
    std::vector<std::string> list(std::string_view option) const;

    // The value of an option written right after a prefix switch ("--coop-test=guest"): the text
    // after the first "=" up to the next, or the fallback when the switch stands alone
    // ("--coop-test") or is absent.
    std::string prefixed_value_or(std::string_view prefix, std::string_view fallback) const;

    const Args& args() const { return _args; }

private:
    Args _args;
};

}  // namespace vt
