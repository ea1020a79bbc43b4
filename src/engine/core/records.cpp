/*
 * Turns loosely typed JSON into plain values and back. Text enters through parse_json, which
 * bounds the nesting before the parser runs, and parse_object builds on it for callers that need a
 * map. The keyed getters look a value up with get_ref and then check or convert it, so an absent
 * key takes the same path as a wrong type. dump_json leads back to text. The only shared state is
 * one constant null.
 */
#include "engine/core/records.h"

#include <cmath>
#include <limits>

namespace vt {

namespace {
const Record& null_record() {
    static const Record kNull;
    return kNull;
}
}  // namespace

bool is_number(const Record& v) { return v.is_number(); }

int64_t to_int(const Record& v, int64_t def) {
    // Unsigned first: nlohmann counts unsigned numbers as integers too, and 2^64 - 1 read as a
    // signed integer would be -1.
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                   ? std::numeric_limits<int64_t>::max()
                   : static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d)) return def;
        // Casting a real outside the int64 range is undefined behaviour, so large values are
        // clamped before the cast. The bound 9.2e18 lies a little inside the true limit of about
        // 9.223e18.
        if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
        if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(d);
    }
    return def;
}

int64_t saturating_add(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which end was passed.
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t saturating_mul(int64_t a, int64_t b) {
    int64_t product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    // A zero operand cannot overflow, so here equal signs mean the product was too large and
    // different signs that it was too small.
    return (a < 0) == (b < 0) ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

double to_real(const Record& v, double def) {
    if (v.is_number()) return v.get<double>();
    return def;
}

// The result points into rec or at the static null, so it must not be kept after rec is gone or
// the value is removed.
const Record& get_ref(const Record& rec, std::string_view key) {
    if (!rec.is_object()) return null_record();
    auto it = rec.find(key);
    if (it == rec.end()) return null_record();
    return *it;
}

bool has_key(const Record& rec, std::string_view key) {
    return rec.is_object() && rec.find(key) != rec.end();
}

int64_t get_int(const Record& rec, std::string_view key, int64_t def) {
    return to_int(get_ref(rec, key), def);
}

double get_real(const Record& rec, std::string_view key, double def) {
    return to_real(get_ref(rec, key), def);
}

std::string get_str(const Record& rec, std::string_view key, std::string_view def) {
    const Record& v = get_ref(rec, key);
    if (v.is_string()) return v.get<std::string>();
    return std::string(def);
}

bool get_bool(const Record& rec, std::string_view key, bool def) {
    const Record& v = get_ref(rec, key);
    if (v.is_boolean()) return v.get<bool>();
    return def;
}

Record get_map(const Record& rec, std::string_view key) {
    const Record& v = get_ref(rec, key);
    if (v.is_object()) return v;
    return Record::object();
}

Record get_list(const Record& rec, std::string_view key) {
    const Record& v = get_ref(rec, key);
    if (v.is_array()) return v;
    return Record::array();
}

bool values_equal(const Record& a, const Record& b) {
    if (a.is_number() && b.is_number()) {
        if (a.is_number_float() || b.is_number_float()) return a.get<double>() == b.get<double>();
        return to_int(a) == to_int(b);
    }
    return a == b;
}

bool list_has(const Record& list, const Record& v) {
    if (!list.is_array()) return false;
    for (const auto& e : list)
        if (values_equal(e, v)) return true;
    return false;
}

// Scanned without recursion so that no text can exhaust the stack before the parser sees it.
bool json_nesting_within(std::string_view text, int cap) {
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            // Steps over the escaped character, so an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') in_string = true;
        else if (c == '[' || c == '{') {
            // With a cap of 2, "[[[" fails at its third bracket. Closers are not matched with
            // their openers; malformed text is left to the parser.
            if (++depth > cap) return false;
        } else if (c == ']' || c == '}') --depth;
    }
    return true;
}

std::optional<Record> parse_json(std::string_view text) {
    if (!json_nesting_within(text, MAX_JSON_DEPTH)) return std::nullopt;
    Record r = Record::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (r.is_discarded()) return std::nullopt;
    return r;
}

Record parse_object(std::string_view text) {
    auto r = parse_json(text);
    // Broken text, "null" and "[1]" all end up as {}, so callers that must tell failure from an
    // empty object need parse_json.
    if (r && r->is_object()) return *r;
    return Record::object();
}

std::string dump_json(const Record& rec, int indent) {
    return rec.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace vt
