/*
 * Turns one stored database cell into an entry's value plus a log note, and picks an unused name
 * for a damaged file. decodeStoredValue chooses a decoder by the row's kind; integer cells and
 * texts that parse go on to fromInteger, which clamps to the int range and completes the note. An
 * empty note means the value was taken just as stored. The decoders depend on their arguments
 * alone, while asidePathFor also looks at the file system.
 */
#include "engine/prefs/sqlite_prefs_internal.h"

#include "engine/log/log.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace eng::prefs_detail {
namespace {

// Counted in bytes, not characters.
constexpr std::size_t kQuotedTextLimit = 40;
constexpr int kAsideNameAttempts = 1000;

// Held in 64 bits so that a stored integer can be compared before it is narrowed, and so that one
// below or above the range can still be expressed.
constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

// Hand-edited texts can be long or binary; a log line shows a bounded prefix, cut between characters.
std::string quoted(std::string_view text) {
    if (text.size() <= kQuotedTextLimit) {
        return cat('"', text, '"');
    }
    // text[cut] is the first byte left out. While it is a UTF-8 continuation byte the cut would
    // split a character, so it moves back: with a two-byte character at bytes 39 and 40, cut goes
    // from 40 to 39 and the whole character is dropped.
    std::size_t cut = kQuotedTextLimit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return cat('"', text.substr(0, cut), "...\"");
}

// An empty note stands for a cell that really was an integer, so it stays empty when the number
// fits. Decoders that converted something pass a note, which is then always extended with the
// value used. For example, -3000000000 with no note gives -2147483648.
DecodedValue fromInteger(std::int64_t number, std::string note) {
    if (number < kIntMin || number > kIntMax) {
        const int clamped = static_cast<int>(number < kIntMin ? kIntMin : kIntMax);
        if (note.empty()) {
            note = cat("holds ", number);
        }
        return {clamped, cat(note, ", outside the integer range; using ", clamped)};
    }
    const int value = static_cast<int>(number);
    if (!note.empty()) {
        note = cat(note, "; using ", value);
    }
    return {value, std::move(note)};
}

// Gives the shortest text that reads back as the same double, which fits well within the buffer,
// so the result's error code is not consulted.
std::string realText(double real) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, real);
    return std::string(buffer, result.ptr);
}

DecodedValue decodeInt(const StoredValue& stored) {
    using Type = StoredValue::Type;
    switch (stored.type) {
        case Type::Integer:
            return fromInteger(stored.integer, {});
        case Type::Real: {
            const std::string note = cat("holds the real number ", realText(stored.real));
            if (std::isnan(stored.real)) {
                return {std::nullopt, cat(note, ", not an integer; ignored")};
            }
            // Compare before converting: casting a double outside int64 range is undefined.
            const double truncated = std::trunc(stored.real);
            // Truncation comes first, so -2147483648.5 becomes -2147483648 and still fits.
            // Infinities pass through trunc unchanged and are caught by these two bounds; NaN
            // would fail both comparisons, hence the earlier test.
            if (truncated < static_cast<double>(kIntMin)) {
                return {static_cast<int>(kIntMin), cat(note, ", outside the integer range; using ", kIntMin)};
            }
            if (truncated > static_cast<double>(kIntMax)) {
                return {static_cast<int>(kIntMax), cat(note, ", outside the integer range; using ", kIntMax)};
            }
            const int value = static_cast<int>(truncated);
            return {value, cat(note, "; using ", value)};
        }
        case Type::Text: {
            // The bytes are a view with no promised terminator, so parsing is bounded by begin and
            // end.
            std::int64_t number = 0;
            const char* begin = stored.bytes.data();
            const char* end = begin + stored.bytes.size();
            const auto [ptr, ec] = std::from_chars(begin, end, number);
            const std::string note = cat("holds the text ", quoted(stored.bytes));
            // The number does not fit even 64 bits and was not stored, so only its sign is taken
            // from the text. A value just outside the int range is passed on to be clamped:
            // "99999999999999999999" ends as 2147483647.
            if (ec == std::errc::result_out_of_range) {
                const bool negative = !stored.bytes.empty() && stored.bytes.front() == '-';
                return fromInteger(negative ? kIntMin - 1 : kIntMax + 1, note);
            }
            // The whole text must be the number: "12abc" stops early and is dropped, as are an
            // empty text and one with a leading space.
            if (ec != std::errc() || ptr != end) {
                return {std::nullopt, cat(note, ", not an integer; ignored")};
            }
            return fromInteger(number, note);
        }
        case Type::Blob:
            return {std::nullopt, "holds a blob, not an integer; ignored"};
        case Type::Null:
            break;
    }
    return {std::nullopt, "holds no value; ignored"};
}

DecodedValue decodeText(const StoredValue& stored) {
    using Type = StoredValue::Type;
    switch (stored.type) {
        case Type::Text:
            // Copied, because the cell only holds a view of the bytes.
            return {std::string(stored.bytes), {}};
        case Type::Integer: {
            std::string text = std::to_string(stored.integer);
            // The note must be built before text is moved into the result.
            std::string note = cat("holds the number ", text, " where a text belongs; using ", quoted(text));
            return {std::move(text), std::move(note)};
        }
        case Type::Real: {
            std::string text = realText(stored.real);
            std::string note = cat("holds the number ", text, " where a text belongs; using ", quoted(text));
            return {std::move(text), std::move(note)};
        }
        case Type::Blob:
            return {std::nullopt, "holds a blob, not a text; ignored"};
        case Type::Null:
            break;
    }
    return {std::nullopt, "holds no value; ignored"};
}

bool taken(const std::string& path) {
    // symlink_status does not follow links, so a dangling link also counts as taken.
    std::error_code ec;
    // An unreadable status counts as taken, so nothing is ever renamed over an existing file.
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

} // namespace

DecodedValue decodeStoredValue(std::string_view kind, const StoredValue& stored) {
    if (kind == "int") {
        return decodeInt(stored);
    }
    if (kind == "text") {
        return decodeText(stored);
    }
    return {std::nullopt, cat("has the unknown kind ", quoted(kind), "; ignored")};
}

std::string asidePathFor(const std::string& path, const std::tm& when) {
    char stamp[32];
    if (std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when) == 0) {
        return {};
    }
    const std::string base = cat(path, ".corrupt-", stamp);
    // The companions are tested as well because they are renamed with the same suffixes; one
    // leftover -wal is enough to skip a candidate.
    for (int n = 1; n <= kAsideNameAttempts; ++n) {
        std::string candidate = n == 1 ? base : cat(base, '-', n);
        if (!taken(candidate) && !taken(candidate + "-wal") && !taken(candidate + "-shm") &&
            !taken(candidate + "-journal")) {
            return candidate;
        }
    }
    return {};
}

} // namespace eng::prefs_detail
