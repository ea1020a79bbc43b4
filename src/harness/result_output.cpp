/*
 * Counts failure lines and passes each line on to one place only: the sink when one is set, else
 * standard output. The sink and the count are shared by the whole process.
 */
#include "harness/result_output.h"

#include <cctype>
#include <cstdio>

namespace vt {

namespace {
ResultOutput::Sink& sink_slot() {
    static ResultOutput::Sink sink;
    return sink;
}
int g_failures = 0;

// The cast matters because std::isalnum is undefined for a negative char, which a UTF-8 byte can
// be.
bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
}  // namespace

void ResultOutput::print(const std::string& line) {
    if (is_failure_line(line)) ++g_failures;
    if (sink_slot()) {
        sink_slot()(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void ResultOutput::set_sink(Sink sink) { sink_slot() = std::move(sink); }

int ResultOutput::failures() { return g_failures; }

void ResultOutput::clear_failures() { g_failures = 0; }

bool ResultOutput::is_failure_line(std::string_view line) {
    for (std::string_view word : {std::string_view("FAILED"), std::string_view("FAIL")}) {
        size_t at = line.find(word);
        while (at != std::string_view::npos) {
            bool starts = at == 0 || !is_word_char(line[at - 1]);
            size_t end = at + word.size();
            bool ends = end == line.size() || !is_word_char(line[end]);
            if (starts && ends) return true;
            // Searching on from the next character passes over a longer word: in "FAILURES 2 FAIL"
            // the hit at 0 runs into a U, the one at 11 counts.
            at = line.find(word, at + 1);
        }
    }
    return false;
}

}  // namespace vt
