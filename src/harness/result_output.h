// ResultOutput: where developer modes and the self-check runners print their result lines. Each
// result is one line on standard output that begins with a fixed tag ("SHOT", "BALANCE", "FAIL",
// "tests:", ...), flushed at once so a script reading the pipe sees it even if the run is killed.
// A line that reports a failure (the word FAIL or FAILED in it, such as "FAIL x", "... FAILED",
// "WEAKTEST FAILED") is counted, and the mode that printed it ends with a non-zero status.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vt {

class ResultOutput {
public:
    using Sink = std::function<void(const std::string& line)>;

    // Prints one result line (a trailing newline is added); counts it when it is a failure line.
    static void print(const std::string& line);
    // Replaces standard output (tests collect the lines); nullptr restores it.
    static void set_sink(Sink sink);
    // Failure lines printed since the start (or the last clear_failures).
    static int failures();
    static void clear_failures();
    // Whether the line holds FAIL or FAILED as a word of its own (upper case, as the tags are).
    static bool is_failure_line(std::string_view line);
};

}  // namespace vt
