/*
 * Parses a JSON text into a tree and reads typed, range-checked values out of its objects. A
 * DataFile holds the tree and one error message, and the DataRecord it hands out looks fields up
 * by name and checks type and range. A failed check goes through fail, which builds a message from
 * the file name, the record's label and the field, stores it in the DataFile and returns false.
 * The readers test blocked() first and then return false without adding a message, so a caller can
 * chain reads and look at the error once.
 */
#include "platform/data_reader.h"

#include "platform/json_text.h"

#include <algorithm>
#include <cmath>

namespace eng {

using nlohmann::json;

bool DataFile::parse(std::string_view text) {
    try {
        m_root = json::parse(text);
    } catch (const json::exception& e) {
        // Leaves a JSON null as the root, so on a record made from it find gives null and fields
        // gives an empty list instead of touching a half-read tree.
        m_root = nullptr;
        return fail(m_name + ": not valid JSON: " + withoutExceptionId(e.what()));
    }
    return true;
}

DataRecord DataFile::top() {
    return DataRecord(*this, m_root, {});
}

bool DataFile::fail(std::string message) {
    // Only the first message is kept, since later failures often follow from the first. The result
    // is false in either case, so callers can write "return fail(...)".
    if (m_error.empty()) {
        m_error = std::move(message);
    }
    return false;
}

bool DataRecord::has(std::string_view field) const {
    // A field that is present but holds JSON null counts as there, because find returns a pointer
    // to that null value.
    return find(field) != nullptr;
}

std::vector<std::string> DataRecord::fields() const {
    std::vector<std::string> names;
    if (m_value->is_object()) {
        for (const auto& [key, v] : m_value->items()) {
            names.push_back(key);
        }
    }
    return names;
}

// The pointer leads into the parsed tree and owns nothing, so it must not be kept across another
// parse. A value that is not an object has no fields and gives null, the same as a missing name.
const json* DataRecord::find(std::string_view field) const {
    if (!m_value->is_object()) {
        return nullptr;
    }
    const auto it = m_value->find(std::string(field));
    return it == m_value->end() ? nullptr : &*it;
}

bool DataRecord::number(std::string_view field, double& out, NumberRange range, std::string_view what) {
    if (blocked()) {
        return false;
    }
    const json* v = find(field);
    // Integers pass is_number too, so 3 and 3.0 both read here.
    if (!v || !v->is_number() || !range.contains(v->get<double>())) {
        return fail(field, what);
    }
    out = v->get<double>();
    return true;
}

bool DataRecord::number(std::string_view field, float& out, NumberRange range, std::string_view what) {
    // The range is checked on the double, before narrowing; out stays as it was when the read
    // fails.
    double wide = 0.0;
    if (!number(field, wide, range, what)) {
        return false;
    }
    out = static_cast<float>(wide);
    return true;
}

// The order of the tests matters: 18446744073709551615 is stored unsigned and would turn into -1
// as a long long, passing a range of -5 to 5, so it is refused before the signed comparisons. A
// number written as 5.0 is a float to the parser and fails is_number_integer.
bool DataRecord::readInteger(std::string_view field, long long& out, long long min, long long max,
                             std::string_view what) {
    if (blocked()) {
        return false;
    }
    const json* v = find(field);
    // An unsigned value past the signed range is out of every range a caller can give.
    if (!v || !v->is_number_integer() ||
        (v->is_number_unsigned() && v->get<std::uint64_t>() > std::numeric_limits<long long>::max()) ||
        v->get<long long>() < min || v->get<long long>() > max) {
        return fail(field, what);
    }
    out = v->get<long long>();
    return true;
}

bool DataRecord::unsignedInteger(std::string_view field, std::uint64_t& out, std::string_view what) {
    if (blocked()) {
        return false;
    }
    const json* v = find(field);
    // The parser stores integers without a minus sign as unsigned, so 7 passes while -7 and 7.0
    // fail.
    if (!v || !v->is_number_unsigned()) {
        return fail(field, what);
    }
    out = v->get<std::uint64_t>();
    return true;
}

bool DataRecord::boolean(std::string_view field, bool& out) {
    if (blocked()) {
        return false;
    }
    const json* v = find(field);
    if (!v || !v->is_boolean()) {
        return fail(field, "true or false");
    }
    out = v->get<bool>();
    return true;
}

namespace {

// Characters of UTF-8 text: every byte that does not continue a sequence starts one.
std::size_t characters(const std::string& text) {
    // For example "é" is the bytes C3 A9: C3 masks to C0 and counts, A9 masks to 80 and does not,
    // giving 1.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

bool DataRecord::text(std::string_view field, std::string& out, std::size_t maxLength) {
    if (blocked()) {
        return false;
    }
    const json* v = find(field);
    if (!v || !v->is_string() || v->get_ref<const std::string&>().empty()) {
        return fail(field, "a non-empty text");
    }
    const std::string& value = v->get_ref<const std::string&>();
    if (const std::size_t length = characters(value); length > maxLength) {
        return fail(field, "a text of at most " + std::to_string(maxLength) + " characters, not " +
                               std::to_string(length));
    }
    out = value;
    return true;
}

namespace {

bool readColour(const json& v, glm::vec3& out) {
    if (!v.is_array() || v.size() != 3) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        const json& c = v[static_cast<std::size_t>(i)];
        // Both ends are allowed, and the negated form also refuses a NaN, for which each
        // comparison is false.
        if (!c.is_number() || !(c.get<double>() >= 0.0 && c.get<double>() <= 1.0)) {
            return false;
        }
        out[i] = c.get<float>();
    }
    return true;
}

bool readPoint(const json& v, glm::vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        return false;
    }
    out = {v[0].get<float>(), v[1].get<float>()};
    // A value such as 1e39 is finite as a double but becomes infinite as a float, so the check
    // comes after the narrowing.
    return std::isfinite(out.x) && std::isfinite(out.y);
}

// Reads every entry of the list in v with readOne, appending to out; false when v is no list of
// min..max entries or an entry does not read.
template <class T, class ReadOne>
bool readList(const json* v, std::vector<T>& out, std::size_t min, std::size_t max, ReadOne readOne) {
    if (!v || !v->is_array() || v->size() < min || v->size() > max) {
        return false;
    }
    // Entries gather in a separate list first, so a bad entry halfway through leaves out
    // unchanged.
    std::vector<T> read;
    for (const json& entry : *v) {
        T one{};
        if (!readOne(entry, one)) {
            return false;
        }
        read.push_back(std::move(one));
    }
    out.insert(out.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}

} // namespace

bool DataRecord::colour(std::string_view field, glm::vec3& out, std::string_view what) {
    if (blocked()) {
        return false;
    }
    const json* v = find(field);
    // fail returns false, so the right side runs only when the read failed and both records the
    // message and supplies the result.
    return (v && readColour(*v, out)) || fail(field, what);
}

bool DataRecord::colours(std::string_view field, std::vector<glm::vec3>& out, std::size_t min,
                         std::size_t max, std::string_view what) {
    if (blocked()) {
        return false;
    }
    // Replaces what the caller had, unlike points and texts, which append; after a failed read the
    // list is empty.
    out.clear();
    return readList(find(field), out, min, max, readColour) || fail(field, what);
}

bool DataRecord::point(std::string_view field, glm::vec2& out, std::string_view what) {
    if (blocked()) {
        return false;
    }
    const json* v = find(field);
    return (v && readPoint(*v, out)) || fail(field, what);
}

bool DataRecord::points(std::string_view field, std::vector<glm::vec2>& out, std::size_t min, std::size_t max,
                        std::string_view what) {
    if (blocked()) {
        return false;
    }
    return readList(find(field), out, min, max, readPoint) || fail(field, what);
}

bool DataRecord::texts(std::string_view field, std::vector<std::string>& out, std::size_t max,
                       std::string_view what) {
    if (blocked()) {
        return false;
    }
    const auto readText = [](const json& v, std::string& one) {
        if (!v.is_string() || v.get_ref<const std::string&>().empty() ||
            characters(v.get_ref<const std::string&>()) > kMaxTextLength) {
            return false;
        }
        one = v.get<std::string>();
        return true;
    };
    // The minimum of 0 lets an empty list through, but a missing field still fails because find
    // gives null.
    return readList(find(field), out, 0, max, readText) || fail(field, what);
}

bool DataRecord::mustBeObject() {
    return !blocked() && (m_value->is_object() || failRecord("must be an object"));
}

bool DataRecord::onlyFields(std::initializer_list<std::string_view> known) {
    if (blocked() || !mustBeObject()) {
        return false;
    }
    // Stops at the first unknown key and names the accepted fields in the message, so a misspelt
    // field is reported instead of being ignored.
    for (const auto& [key, v] : m_value->items()) {
        bool isKnown = false;
        for (std::string_view name : known) {
            isKnown = isKnown || key == name;
        }
        if (!isKnown) {
            std::string list;
            for (std::string_view name : known) {
                list += (list.empty() ? "" : ", ") + std::string(name);
            }
            return m_file->fail(prefix() + jsonQuoted(key) + " is unknown; the fields are " + list);
        }
    }
    return true;
}

bool DataRecord::fail(std::string_view field, std::string_view what) {
    // The wording of what has to complete "must be", as in "true or false".
    return m_file->fail(prefix() + jsonQuoted(field) + " must be " + std::string(what));
}

bool DataRecord::failRecord(std::string_view problem) {
    // With file "a.json", the problem "must be an object" reads "a.json: the top level must be an
    // object" without a label, and "a.json: door: must be an object" with the label "door".
    const std::string where = m_label.empty() ? "the top level " : m_label + ": ";
    return m_file->fail(m_file->name() + ": " + where + std::string(problem));
}

std::string DataRecord::nested(std::string_view childLabel) const {
    // Labels grow from the outside in: "room" with the child "door" gives "room: door".
    return m_label.empty() ? std::string(childLabel) : m_label + ": " + std::string(childLabel);
}

std::string DataRecord::quoted(std::string_view name) {
    return jsonQuoted(name);
}

std::string DataRecord::prefix() const {
    return m_file->name() + ": " + (m_label.empty() ? std::string() : m_label + ": ");
}

} // namespace eng
