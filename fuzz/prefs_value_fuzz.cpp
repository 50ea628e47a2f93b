// Reading hand-edited saved values: any stored cell, of any kind, decodes without crashing, and the
// result always has the entry's kind.
#include "engine/prefs/sqlite_prefs_internal.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>

namespace {

using eng::prefs_detail::StoredValue;

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first two bytes choose the kind and the cell type, so a shorter input has nothing to
    // test.
    if (size < 2) {
        return 0;
    }
    // Two kinds the decoder must accept and three it must refuse; a first byte of 7 picks index 2,
    // the empty kind.
    static constexpr std::string_view kKinds[] = {"int", "text", "", "INT", "texts"};
    const std::string_view kind = kKinds[data[0] % 5];
    StoredValue stored;
    stored.type = static_cast<StoredValue::Type>(data[1] % 5);
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    // The same leading bytes fill both numbers, copied with memcpy because the input may not be
    // aligned for either type.
    if (rest.size() >= sizeof(std::int64_t)) {
        std::memcpy(&stored.integer, rest.data(), sizeof stored.integer);
        std::memcpy(&stored.real, rest.data(), sizeof stored.real);
    }
    // Set whatever the cell type, so a numeric cell carries bytes too.
    stored.bytes = rest;

    const eng::prefs_detail::DecodedValue decoded = eng::prefs_detail::decodeStoredValue(kind, stored);

    if (kind != "int" && kind != "text") {
        check(!decoded.value && !decoded.note.empty());
        return 0;
    }
    // A known kind may still yield no value, but then a note must say why.
    if (!decoded.value) {
        check(!decoded.note.empty());
        return 0;
    }
    check(std::holds_alternative<int>(*decoded.value) == (kind == "int"));
    // An integer that fits an int must come through exactly and without a note; 2147483648 is past
    // INT_MAX, so only the kind check above covers it.
    if (kind == "int" && stored.type == StoredValue::Type::Integer && stored.integer >= INT_MIN &&
        stored.integer <= INT_MAX) {
        check(std::get<int>(*decoded.value) == stored.integer && decoded.note.empty());
    }
    if (kind == "text" && stored.type == StoredValue::Type::Text) {
        check(std::get<std::string>(*decoded.value) == rest && decoded.note.empty());
    }
    return 0;
}
