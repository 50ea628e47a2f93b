// JsonRecordReader: reads the required keys of one record of a designer data file (a gun, a creature
// kind), checking each value's type and range. The first failure leaves a message of the form
// `<prefix>"<key>" must be <what>` in the caller's error string and makes the call return false, so
// that reads chain with &&. Header-only; the libraries that parse data files already use nlohmann-json.
#pragma once

#include "engine/log/log.h"

#include <nlohmann/json.hpp>

#include <string>

namespace eng {

class JsonRecordReader {
public:
    // Values above this are typing mistakes, and would overflow the integer maths downstream.
    static constexpr double kMaxNumber = 1.0e6;

    JsonRecordReader(const nlohmann::json& record, std::string prefix, std::string& error)
        : m_record(record), m_prefix(std::move(prefix)), m_error(error) {}

    // A number above min (strictMin) or at least min, and at most kMaxNumber.
    bool number(const char* key, float& out, double min, bool strictMin, const char* what) {
        const nlohmann::json* v = find(key);
        if (!v || !v->is_number() || (strictMin ? v->get<double>() <= min : v->get<double>() < min) ||
            v->get<double>() > kMaxNumber) {
            return fail(key, what);
        }
        out = v->get<float>();
        return true;
    }
    // An integer in [min, max].
    bool integer(const char* key, int& out, long long min, long long max, const char* what) {
        const nlohmann::json* v = find(key);
        if (!v || !v->is_number_integer() || v->get<long long>() < min || v->get<long long>() > max) {
            return fail(key, what);
        }
        out = v->get<int>();
        return true;
    }
    bool boolean(const char* key, bool& out) {
        const nlohmann::json* v = find(key);
        if (!v || !v->is_boolean()) {
            return fail(key, "true or false");
        }
        out = v->get<bool>();
        return true;
    }
    bool text(const char* key, std::string& out) {
        const nlohmann::json* v = find(key);
        if (!v || !v->is_string() || v->get<std::string>().empty()) {
            return fail(key, "a non-empty text");
        }
        out = v->get<std::string>();
        return true;
    }
    bool fail(const char* key, const char* what) {
        m_error = cat(m_prefix, "\"", key, "\" must be ", what);
        return false;
    }

protected:
    const nlohmann::json* find(const char* key) const {
        auto it = m_record.find(key);
        return it == m_record.end() ? nullptr : &*it;
    }

private:
    const nlohmann::json& m_record;
    std::string m_prefix;
    std::string& m_error;
};

} // namespace eng
