// DataFile and DataRecord: the one reader of the JSON files the game takes from outside (designer data
// such as levels, guns and creature kinds; the consent answer; the service simulations' settings).
//
// A file is a tree of records (JSON objects): the top level, a level, a gun and its model, a unit of the
// ad simulation. Each read of a field checks its type and range, and every failure is reported in one
// form that names the file, the record and the field:
//
//     <file>: <record>: "<field>" must be <what>
//
// for example `data/levels.json: Dino_Mode level 3: "time" must be a positive integer`. The record is
// the path of nested records from the top ("gun 2 (Mauser): skin 1"), and is left out for the top level's
// own fields (`data/guns.json: "guns" must be a non-empty list`). A record that is not an object reads
// `<file>: <record>: must be an object`; a field outside the record's known fields reads
// `<file>: <record>: "<field>" is unknown; the fields are a, b, c`.
//
// Reads return bool so that the fields of a record chain with &&. The first failure is kept: after it
// every read of the same file returns false at once and leaves the message alone, so a loop over a list
// stops at the first bad entry however it is written. Fields are required unless the caller asks has()
// first. Not thread-safe; a DataFile and its records are used by one parser at a time, and a record
// must not outlive its file.
#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

// The range a number field must lie in: [min, max], or (min, max] with minExcluded.
struct NumberRange {
    double min = 0.0;
    double max = 0.0;
    bool minExcluded = false;

    static constexpr NumberRange between(double lo, double hi) { return {lo, hi, false}; }
    bool contains(double v) const { return (minExcluded ? v > min : v >= min) && v <= max; }
};

// Values above this in the ordinary number fields are typing mistakes, and would overflow the integer
// maths downstream.
inline constexpr double kMaxDataNumber = 1.0e6;
inline constexpr NumberRange kPositiveNumber{0.0, kMaxDataNumber, true};
inline constexpr NumberRange kNonNegativeNumber{0.0, kMaxDataNumber, false};
// The longest text field, in characters (UTF-8 code points): names, labels, identifiers. A designer's
// text runs to a few words; anything longer is a mistake that would overflow every panel it is shown on.
inline constexpr std::size_t kMaxTextLength = 64;

class DataRecord;

// One file being read: its name for messages, its parsed text, and the first failure.
class DataFile {
public:
    explicit DataFile(std::string name) : m_name(std::move(name)) {}
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Parses text. False, with `<file>: not valid JSON: <where and why>`, when it is not JSON.
    bool parse(std::string_view text);
    // The top level as a record. It fails every read (`<file>: the top level must be an object`) unless
    // the file parsed to an object.
    DataRecord top();

    const std::string& name() const { return m_name; }
    bool failed() const { return !m_error.empty(); }
    // The first failure's message, or empty.
    const std::string& error() const { return m_error; }

private:
    friend class DataRecord;
    // Keeps the first message only.
    bool fail(std::string message);

    std::string m_name;
    nlohmann::json m_root;
    std::string m_error;
};

// A record of a file: a JSON value and its label in messages. Cheap to copy; refers to its file.
class DataRecord {
public:
    DataRecord(DataFile& file, const nlohmann::json& value, std::string label)
        : m_file(&file), m_value(&value), m_label(std::move(label)) {}

    // The label in messages: "" for the top level, else e.g. "gun 2" or "Dino_Mode level 3: creature 1".
    const std::string& label() const { return m_label; }
    // Adds the record's own name to its label once it is read: "creature 2" becomes "creature 2 (Deer)".
    void identify(std::string_view name) { m_label += " (" + std::string(name) + ")"; }
    bool isObject() const { return m_value->is_object(); }
    bool has(std::string_view field) const;
    // The record's field names, in the file's order (empty for a value that is not an object).
    std::vector<std::string> fields() const;

    // ---- Field reads: each fails as `"<field>" must be <what>` when the field is absent or wrong.
    bool number(std::string_view field, float& out, NumberRange range, std::string_view what);
    bool number(std::string_view field, double& out, NumberRange range, std::string_view what);
    bool positive(std::string_view field, float& out) {
        return number(field, out, kPositiveNumber, "a positive number");
    }
    bool nonNegative(std::string_view field, float& out) {
        return number(field, out, kNonNegativeNumber, "a number >= 0");
    }
    // A whole number in [min, max] (out's type must hold every value of that range).
    template <class Int>
    bool integer(std::string_view field, Int& out, long long min, long long max, std::string_view what) {
        static_assert(std::is_integral_v<Int>);
        long long v = 0;
        if (!readInteger(field, v, min, max, what)) {
            return false;
        }
        out = static_cast<Int>(v);
        return true;
    }
    // A whole number >= 0 up to the largest 64-bit one.
    bool unsignedInteger(std::string_view field, std::uint64_t& out, std::string_view what);
    bool boolean(std::string_view field, bool& out);
    // A non-empty text of at most maxLength characters; a longer one fails as `"<field>" must be a text
    // of at most <maxLength> characters, not <length>`.
    bool text(std::string_view field, std::string& out, std::size_t maxLength = kMaxTextLength);
    // One of the words of options, giving its value.
    template <class T>
    bool choice(std::string_view field, T& out, std::span<const std::pair<std::string_view, T>> options,
                std::string_view what) {
        if (blocked()) {
            return false;
        }
        const nlohmann::json* v = find(field);
        if (v && v->is_string()) {
            const std::string& word = v->get_ref<const std::string&>();
            for (const auto& [name, value] : options) {
                if (word == name) {
                    out = value;
                    return true;
                }
            }
        }
        return fail(field, what);
    }
    template <class T, std::size_t N>
    bool choice(std::string_view field, T& out, const std::pair<std::string_view, T> (&options)[N],
                std::string_view what) {
        return choice(field, out, std::span<const std::pair<std::string_view, T>>(options, N), what);
    }
    // An [r, g, b] list of numbers in [0, 1].
    bool colour(std::string_view field, glm::vec3& out, std::string_view what);
    // A list of min..max colours, replacing out.
    bool colours(std::string_view field, std::vector<glm::vec3>& out, std::size_t min, std::size_t max,
                 std::string_view what);
    // An [x, z] list of two finite numbers.
    bool point(std::string_view field, glm::vec2& out, std::string_view what);
    // A list of min..max points, appended to out.
    bool points(std::string_view field, std::vector<glm::vec2>& out, std::size_t min, std::size_t max,
                std::string_view what);
    // A list of at most max non-empty texts of at most kMaxTextLength characters each, appended to out.
    bool texts(std::string_view field, std::vector<std::string>& out, std::size_t max, std::string_view what);

    // ---- Nested records.
    // The object in field as a record labelled "<this label>: <childLabel>" (childLabel defaults to the
    // field's name), passed to read(DataRecord&) -> bool. Fails as `"<field>" must be <what>` when the
    // field is absent or not an object.
    template <class Read>
    bool record(std::string_view field, std::string_view what, Read&& read,
                std::string_view childLabel = {}) {
        if (blocked()) {
            return false;
        }
        const nlohmann::json* v = find(field);
        if (!v || !v->is_object()) {
            return fail(field, what);
        }
        DataRecord child(*m_file, *v, nested(childLabel.empty() ? field : childLabel));
        return read(child) && !blocked();
    }
    // The list in field, of min..max entries, each an object read by read(DataRecord&, std::size_t index)
    // -> bool as a record labelled "<this label>: <itemLabel> <index + 1>" (counted from 1, as designers
    // count). Fails as `"<field>" must be <what>` for a missing field or a wrong count, and as
    // `<item>: must be an object` for an entry that is not one.
    template <class Read>
    bool records(std::string_view field, std::size_t min, std::size_t max, std::string_view what,
                 std::string_view itemLabel, Read&& read) {
        if (blocked()) {
            return false;
        }
        const nlohmann::json* v = find(field);
        if (!v || !v->is_array() || v->size() < min || v->size() > max) {
            return fail(field, what);
        }
        for (std::size_t i = 0; i < v->size(); ++i) {
            DataRecord item(*m_file, (*v)[i], nested(std::string(itemLabel) + " " + std::to_string(i + 1)));
            if (!item.mustBeObject() || !read(item, i) || blocked()) {
                return false;
            }
        }
        return true;
    }
    // The object in field whose members are records keyed by name (ad units by their identifier), each
    // read by read(DataRecord&, const std::string& name) -> bool as a record labelled
    // "<this label>: <itemLabel> "<name>"". Fails as `"<field>" must be <what>` when the field is absent,
    // not an object or has more than max members, and as `<item>: must be an object` for a member that is
    // not one.
    template <class Read>
    bool namedRecords(std::string_view field, std::size_t max, std::string_view what,
                      std::string_view itemLabel, Read&& read) {
        if (blocked()) {
            return false;
        }
        const nlohmann::json* v = find(field);
        if (!v || !v->is_object() || v->size() > max) {
            return fail(field, what);
        }
        for (const auto& [name, member] : v->items()) {
            DataRecord item(*m_file, member, nested(std::string(itemLabel) + " " + quoted(name)));
            if (!item.mustBeObject() || !read(item, name) || blocked()) {
                return false;
            }
        }
        return true;
    }
    // Fails as `<record>: must be an object` unless this record is one.
    bool mustBeObject();
    // Fails for the first field of the record that is not among known.
    bool onlyFields(std::initializer_list<std::string_view> known);

    // ---- Failing from the caller's own checks (a duplicate name, a value that must match another).
    // `<file>: <record>: "<field>" must be <what>`; returns false.
    bool fail(std::string_view field, std::string_view what);
    // `<file>: <record>: <problem>` (at the top level `<file>: the top level <problem>`); returns false.
    bool failRecord(std::string_view problem);

    // The raw value, for a caller's own value kinds. Reads through it are checked by the caller.
    const nlohmann::json& value() const { return *m_value; }
    // The raw value of field, or null when the record has no such field.
    const nlohmann::json* find(std::string_view field) const;

private:
    bool blocked() const { return m_file->failed(); }
    bool readInteger(std::string_view field, long long& out, long long min, long long max,
                     std::string_view what);
    std::string nested(std::string_view childLabel) const;
    static std::string quoted(std::string_view name);
    std::string prefix() const;

    DataFile* m_file;
    const nlohmann::json* m_value;
    std::string m_label;
};

// Parses text as fileName and hands the top-level record to read(DataRecord&) -> bool. Returns what read
// returned; on failure error holds the message (of the parse, the top level, or the first failed read).
template <class Read>
bool readDataFile(std::string_view text, const std::string& fileName, std::string& error, Read&& read) {
    DataFile file(fileName);
    bool ok = file.parse(text);
    if (ok) {
        DataRecord top = file.top();
        ok = top.mustBeObject() && read(top) && !file.failed();
    }
    if (!ok) {
        error = file.failed() ? file.error() : fileName + ": could not be read";
    }
    return ok;
}

} // namespace eng
