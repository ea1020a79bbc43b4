// The command line and the environment. User arguments are everything after the program name;
// switches are "--name" or "--name=value". Engine switches ("--headless", "--fixed-fps=N") are read
// by the engine; the game reads the rest.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class Args {
public:
    Args() = default;
    explicit Args(std::vector<std::string> user_args) : _args(std::move(user_args)) {}
    static Args from_argv(int argc, char** argv);

    const std::vector<std::string>& all() const { return _args; }
    // Whether an argument equals name exactly ("--shots").
    bool has(std::string_view name) const;
    // Whether an argument begins with prefix ("--coop-test").
    bool has_prefix(std::string_view prefix) const;
    // The text after the first argument that begins with prefix ("--speed=" gives "4"), or nullopt.
    std::optional<std::string> value(std::string_view prefix) const;
    std::string value_or(std::string_view prefix, std::string_view def) const;

private:
    std::vector<std::string> _args;
};

// The arguments of this run (set once by main; tests may replace them).
const Args& user_args();
void set_user_args(Args args);

// An environment variable, or "" when unset.
std::string env_var(const char* name);

}  // namespace vt
