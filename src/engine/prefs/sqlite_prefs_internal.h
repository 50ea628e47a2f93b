// Internals of the file store that are pure functions of their inputs, kept apart so tests and the
// value fuzzer reach them without a database: reading a stored value back as its entry's kind, and
// choosing the name a damaged file is moved aside to.
#pragma once

#include "engine/prefs/prefs.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace eng::prefs_detail {

// One cell of the value column as SQLite hands it over. bytes is used for Text and Blob only.
struct StoredValue {
    enum class Type { Integer, Real, Text, Blob, Null };
    Type type = Type::Null;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string_view bytes;
};

struct DecodedValue {
    // The entry's value, or nothing if the cell cannot be read as the kind.
    std::optional<PrefsValue> value;
    // Non-empty when the value was changed or dropped: what was stored and what is used instead, to be
    // logged after the key (e.g. `holds 5000000000, outside the integer range; using 2147483647`).
    std::string note;
};

// Reads a cell of a row of the given kind ("int" or "text"; anything else is dropped with a note).
// Never fails on any input: hand-edited files reach this.
DecodedValue decodeStoredValue(std::string_view kind, const StoredValue& stored);

// The first free name of the form `<path>.corrupt-YYYYMMDD-HHMMSS`, then `...-2`, `...-3`, for a
// damaged file moved aside at local time when. A name is free when neither it nor its -wal, -shm and
// -journal companions exist. Empty if no free name is found among the first thousand.
std::string asidePathFor(const std::string& path, const std::tm& when);

} // namespace eng::prefs_detail
