// Records: string-keyed JSON maps that mirror their file and wire forms (key order kept).
// Every read of a record goes through these getters, which never throw: a missing key or a value of
// the wrong type gives the caller's default. Whole numbers and reals count as the same kind of number,
// because numbers read back from JSON may come back either way (a deck may hold 7 or 7.0).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vt {

using Record = nlohmann::ordered_json;

// True for integers, unsigned integers and reals (not for booleans).
bool is_number(const Record& v);

// The value as a number, else def. Reals are truncated toward zero for the integer form.
int64_t to_int(const Record& v, int64_t def = 0);
double to_real(const Record& v, double def = 0.0);
// Sums and products of amounts that may come from a file or a server: held at the int64 range
// instead of overflowing.
int64_t saturating_add(int64_t a, int64_t b);
int64_t saturating_mul(int64_t a, int64_t b);

int64_t get_int(const Record& rec, std::string_view key, int64_t def = 0);
double get_real(const Record& rec, std::string_view key, double def = 0.0);
std::string get_str(const Record& rec, std::string_view key, std::string_view def = "");
bool get_bool(const Record& rec, std::string_view key, bool def = false);
// An object value (a copy), else an empty object.
Record get_map(const Record& rec, std::string_view key);
// An array value (a copy), else an empty array.
Record get_list(const Record& rec, std::string_view key);
// A reference to the value under key, or to a shared null when absent or rec is not an object.
const Record& get_ref(const Record& rec, std::string_view key);
bool has_key(const Record& rec, std::string_view key);

// Numeric equality: 7 == 7.0; non-numbers compare with ==.
bool values_equal(const Record& a, const Record& b);
// Whether a list holds a value equal (numerically where numbers) to v.
bool list_has(const Record& list, const Record& v);

// The deepest nesting of arrays and objects outside text may have; far above any real document, far
// below what the recursive copy and dump of a record could take before the stack runs out.
inline constexpr int MAX_JSON_DEPTH = 128;

// Whether no array or object in text nests deeper than cap (brackets inside strings do not count).
bool json_nesting_within(std::string_view text, int cap = MAX_JSON_DEPTH);
// Parses JSON text without exceptions; nullopt when it does not parse or nests deeper than
// MAX_JSON_DEPTH.
std::optional<Record> parse_json(std::string_view text);
// Parses and demands an object; an empty object otherwise.
Record parse_object(std::string_view text);
// Serialises with the replacing error handler, so invalid UTF-8 never throws. indent < 0: compact.
std::string dump_json(const Record& rec, int indent = -1);

inline Record empty_object() { return Record::object(); }
inline Record empty_list() { return Record::array(); }

}  // namespace vt
