#include "platform/consent_sim/consent_settings.h"

#include "engine/core/text_file.h"
#include "engine/log/log.h"
#include "platform/json_text.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace eng {
namespace {

using nlohmann::json;

// Failure carried up from the nested checks; the message is complete apart from the file name.
struct Bad {
    std::string message;
};

std::string nonEmptyText(const json& v, const std::string& what) {
    if (!v.is_string() || v.get<std::string>().empty()) {
        throw Bad{what + " must be a non-empty text"};
    }
    return v.get<std::string>();
}

ConsentErrorCode errorCode(const json& v, const std::string& step) {
    const std::optional<ConsentErrorCode> code =
        v.is_string() ? consentErrorCodeFromName(v.get<std::string>()) : std::nullopt;
    if (!code) {
        throw Bad{"fail " + jsonQuoted(step) +
                  " must be one of internal, network, invalid_operation, timeout, already_used"};
    }
    return *code;
}

void parseFailures(const json& fail, ConsentSimSettings& settings) {
    if (!fail.is_object()) {
        throw Bad{"\"fail\" must be an object"};
    }
    for (const auto& [step, v] : fail.items()) {
        if (step == "update") {
            settings.failUpdate = errorCode(v, step);
        } else if (step == "load") {
            settings.failLoad = errorCode(v, step);
        } else if (step == "show") {
            settings.failShow = errorCode(v, step);
        } else {
            throw Bad{"\"fail\" has an unknown step " + jsonQuoted(step) + " (update, load or show)"};
        }
    }
}

ConsentSimSettings parseRoot(const json& root) {
    if (!root.is_object()) {
        throw Bad{"the top level must be an object"};
    }
    ConsentSimSettings settings;
    for (const auto& [key, v] : root.items()) {
        if (key == "geography") {
            const std::string where = v.is_string() ? v.get<std::string>() : std::string();
            if (where != "EEA" && where != "not_EEA") {
                throw Bad{"\"geography\" must be \"EEA\" or \"not_EEA\""};
            }
            settings.inEea = where == "EEA";
        } else if (key == "latency") {
            if (!v.is_number() || !(v.get<double>() >= 0.0 && v.get<double>() <= 60.0)) {
                throw Bad{"\"latency\" must be a number of seconds from 0 to 60"};
            }
            settings.latencySeconds = v.get<double>();
        } else if (key == "deviceId") {
            settings.deviceId = nonEmptyText(v, "\"deviceId\"");
        } else if (key == "testDeviceIds") {
            if (!v.is_array()) {
                throw Bad{"\"testDeviceIds\" must be a list of texts"};
            }
            for (std::size_t i = 0; i < v.size(); ++i) {
                settings.testDeviceIds.push_back(
                    nonEmptyText(v[i], "\"testDeviceIds\" entry " + std::to_string(i)));
            }
        } else if (key == "fail") {
            parseFailures(v, settings);
        } else {
            throw Bad{"unknown field " + jsonQuoted(key)};
        }
    }
    return settings;
}

// Runs parse on the JSON text, turning every failure into "<fileName>: <problem>".
template <class T, class Parse>
std::optional<T> parseJson(std::string_view text, std::string_view fileName, std::string& error,
                           Parse parse) {
    const std::string prefix = std::string(fileName) + ": ";
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        error = prefix + "not valid JSON: " + withoutExceptionId(e.what());
        return std::nullopt;
    }
    try {
        return parse(root);
    } catch (const Bad& bad) {
        error = prefix + bad.message;
    } catch (const json::exception& e) {
        error = prefix + withoutExceptionId(e.what());
    }
    return std::nullopt;
}

ConsentAnswer answerFrom(const json& root) {
    if (!root.is_object() || root.size() != 1 || !root.contains("consent")) {
        throw Bad{"must be an object with the one field \"consent\""};
    }
    const json& v = root["consent"];
    if (v == "agreed") {
        return ConsentAnswer::Agreed;
    }
    if (v == "declined") {
        return ConsentAnswer::Declined;
    }
    throw Bad{"\"consent\" must be \"agreed\" or \"declined\""};
}

} // namespace

ConsentSettingsResult parseConsentSettings(std::string_view text, std::string_view fileName) {
    ConsentSettingsResult result;
    result.settings = parseJson<ConsentSimSettings>(text, fileName, result.error, parseRoot);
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
    ConsentAnswerResult result;
    result.answer = parseJson<ConsentAnswer>(text, fileName, result.error, answerFrom);
    return result;
}

ConsentAnswerResult loadConsentAnswer(const std::string& path) {
    std::error_code ec;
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

std::string formatConsentAnswer(ConsentAnswer answer) {
    return json{{"consent", answer == ConsentAnswer::Agreed ? "agreed" : "declined"}}.dump() + "\n";
}

bool saveConsentAnswer(const std::string& path, ConsentAnswer answer) {
    std::error_code ec;
    if (const ConsentAnswerResult old = loadConsentAnswer(path); !old.answer && !old.missing) {
        // The damaged file is kept for whoever wants to look at it.
        const std::string aside = path + ".bad";
        std::filesystem::rename(path, aside, ec);
        log::error(ec ? cat(old.error, "; it cannot be moved aside (", ec.message(), ") and is replaced")
                      : cat(old.error, "; it was moved to ", aside));
    }
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << formatConsentAnswer(answer);
        out.flush();
        if (!out) {
            log::error(cat(temp, ": cannot be written; the consent answer is not kept"));
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        log::error(cat(path, ": cannot be replaced (", ec.message(), "); the consent answer is not kept"));
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace eng
