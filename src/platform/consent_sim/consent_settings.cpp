/*
 * Turns the settings and answer files into values or into one error text, and writes the answer
 * back. Each load function reads the text and hands it to its parse function, which checks the
 * fields through a DataRecord and fills the result only when the whole file is accepted. Saving
 * loads the old answer first, so that a damaged file is set aside before the new one takes its
 * place.
 */
#include "platform/consent_sim/consent_settings.h"

#include "engine/core/text_file.h"
#include "engine/log/log.h"
#include "platform/data_reader.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace eng {
namespace {

using nlohmann::json;

// The consent form's test devices are a developer's handful of phones.
constexpr std::size_t kMaxTestDevices = 64;
// The flag is the value stored in inEea.
constexpr std::pair<std::string_view, bool> kGeographies[] = {{"EEA", true}, {"not_EEA", false}};
constexpr std::pair<std::string_view, ConsentAnswer> kAnswers[] = {{"agreed", ConsentAnswer::Agreed},
                                                                   {"declined", ConsentAnswer::Declined}};

// An optional step of "fail": the error that step always fails with.
bool readFailure(DataRecord& fail, const char* step, std::optional<ConsentErrorCode>& out) {
    // A step that is not named leaves its error empty, which means it does not fail on purpose.
    const json* v = fail.find(step);
    if (!v) {
        return true;
    }
    // A value that is not a string and an unknown name both end up empty, so one message covers
    // both.
    out = v->is_string() ? consentErrorCodeFromName(v->get<std::string>()) : std::nullopt;
    return out || fail.fail(step, "one of internal, network, invalid_operation, timeout, already_used");
}

// The chain stops at the first problem, so one error is reported per file. A field that is absent
// is skipped and keeps the default from ConsentSimSettings.
bool readSettings(DataRecord& top, ConsentSimSettings& s) {
    return top.onlyFields({"geography", "latency", "deviceId", "testDeviceIds", "fail"}) &&
           (!top.has("geography") ||
            top.choice("geography", s.inEea, kGeographies, "\"EEA\" or \"not_EEA\"")) &&
           (!top.has("latency") || top.number("latency", s.latencySeconds, NumberRange::between(0.0, 60.0),
                                              "a number of seconds from 0 to 60")) &&
           (!top.has("deviceId") || top.text("deviceId", s.deviceId)) &&
           (!top.has("testDeviceIds") ||
            top.texts("testDeviceIds", s.testDeviceIds, kMaxTestDevices,
                      cat("a list of at most ", kMaxTestDevices, " non-empty texts of at most ",
                          kMaxTextLength, " characters"))) &&
           (!top.has("fail") || top.record("fail", "an object", [&](DataRecord& fail) {
               return fail.onlyFields({"update", "load", "show"}) &&
                      readFailure(fail, "update", s.failUpdate) && readFailure(fail, "load", s.failLoad) &&
                      readFailure(fail, "show", s.failShow);
           }));
}

} // namespace

ConsentSettingsResult parseConsentSettings(std::string_view text, std::string_view fileName) {
    ConsentSimSettings settings;
    ConsentSettingsResult result;
    // Fields are read into a local first, so settings half filled before an error never reach the
    // caller.
    if (readDataFile(text, std::string(fileName), result.error,
                     [&](DataRecord& top) { return readSettings(top, settings); })) {
        result.settings = std::move(settings);
    }
    return result;
}

ConsentSettingsResult loadConsentSettings(const std::string& path) {
    std::string why;
    const std::optional<std::string> text = readTextFile(path, kMaxDataFileBytes, &why);
    if (!text) {
        return {std::nullopt, path + ": " + why};
    }
    return parseConsentSettings(*text, path);
}

ConsentAnswerResult parseConsentAnswer(std::string_view text, std::string_view fileName) {
    // The starting value is not seen outside: it is copied to the result only after a successful
    // read has replaced it.
    ConsentAnswer answer = ConsentAnswer::Declined;
    ConsentAnswerResult result;
    if (readDataFile(text, std::string(fileName), result.error, [&](DataRecord& top) {
            return top.onlyFields({"consent"}) &&
                   top.choice("consent", answer, kAnswers, "\"agreed\" or \"declined\"");
        })) {
        result.answer = answer;
    }
    return result;
}

ConsentAnswerResult loadConsentAnswer(const std::string& path) {
    std::error_code ec;
    // Counts as missing only when the check itself worked. If it failed, the read below is tried
    // and its problem is reported, so an unreachable file is not mistaken for one without an
    // answer yet.
    if (!std::filesystem::exists(path, ec) && !ec) {
        ConsentAnswerResult none;
        none.missing = true;
        return none;
    }
    std::string why;
    const std::optional<std::string> text = readTextFile(path, kMaxDataFileBytes, &why);
    if (!text) {
        ConsentAnswerResult unreadable;
        unreadable.error = path + ": " + why;
        return unreadable;
    }
    return parseConsentAnswer(*text, path);
}

// Must stay in step with kAnswers, since parseConsentAnswer() reads this text back; Agreed gives
// {"consent":"agreed"} and a newline.
std::string formatConsentAnswer(ConsentAnswer answer) {
    return json{{"consent", answer == ConsentAnswer::Agreed ? "agreed" : "declined"}}.dump() + "\n";
}

bool saveConsentAnswer(const std::string& path, ConsentAnswer answer) {
    std::error_code ec;
    // Neither an answer nor missing means the file is there but unusable. A valid old answer is
    // simply replaced.
    if (const ConsentAnswerResult old = loadConsentAnswer(path); !old.answer && !old.missing) {
        // The damaged file is kept for whoever wants to look at it.
        const std::string aside = path + ".bad";
        // A failed move only changes the log message; saving goes on and replaces the damaged
        // file.
        std::filesystem::rename(path, aside, ec);
        log::error(ec ? cat(old.error, "; it cannot be moved aside (", ec.message(), ") and is replaced")
                      : cat(old.error, "; it was moved to ", aside));
    }
    // Placed next to the target, so that the rename stays within one directory.
    const std::string temp = path + ".tmp";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << formatConsentAnswer(answer);
        // Small writes sit in the buffer, so a full disk may show only here; the check has to come
        // after the flush.
        out.flush();
        if (!out) {
            log::error(cat(temp, ": cannot be written; the consent answer is not kept"));
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        log::error(cat(path, ": cannot be replaced (", ec.message(), "); the consent answer is not kept"));
        // This overwrites ec, so the message above has to be built first.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace eng
