/*
 * Types text into a label with routines that add one UTF-8 sequence, then wait. Both classes step
 * through a private copy of the text, so changing the source during typing has no effect.
 * typeWriterScript also keeps a cursor at the end, which it takes off before each addition and
 * puts back after it.
 */
#include "game/type_writer.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_text.h"

#include <algorithm>

namespace game {
namespace {

void cutEnd(std::string& s, std::size_t count) {
    // The count is capped at the length, so a text shorter than the cursor becomes empty instead
    // of erasing from a wrapped position.
    s.erase(s.size() - std::min(count, s.size()));
}

} // namespace

// Judges by the lead byte alone: 0xC3 gives 2 and 0xE2 gives 3. The result is at least 1, so the
// typing loops always advance.
int utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

void typeWriterScript::start() {
    if (!text) {
        text = getComponent<eng::Text>();
    }
    if (eng::Text* label = text.get()) {
        writer = label->text();
        // The label gets its glyphs and its room for the whole text now, so typing allocates nothing.
        label->setUpcomingText(writer + leadingChar);
        m_shown.reserve(writer.size() + leadingChar.size());
        label->setText(std::string());
        startRoutine(TypeWriterText());
    }
}

eng::Routine typeWriterScript::TypeWriterText() {
    if (!text) {
        co_return;
    }
    text->setText(leadingCharBeforeDelay ? leadingChar : std::string());
    co_await eng::waitSeconds(delayBeforeStart);
    // Read after the delay: a builder may still change the text while the cursor blinks.
    const std::string full = writer;
    for (std::size_t i = 0; i < full.size();) {
        // Capped at the bytes left, so a sequence cut off at the end of the text is not counted
        // past it.
        const std::size_t n = std::min<std::size_t>(
            static_cast<std::size_t>(utf8SequenceLength(static_cast<unsigned char>(full[i]))),
            full.size() - i);
        // Fetched again after every wait, because the label may be gone by then.
        eng::Text* label = text.get();
        if (!label) {
            co_return;
        }
        m_shown = label->text();
        if (!m_shown.empty()) {
            cutEnd(m_shown, leadingChar.size());
        }
        // With cursor "_" and text "Hi" the label shows "H_", then "Hi_", and "Hi" once the loop
        // has ended.
        m_shown.append(full, i, n);
        m_shown += leadingChar;
        label->setText(m_shown);
        i += n;
        co_await eng::waitSeconds(timeBtwChars);
    }
    if (eng::Text* label = text.get(); label && !leadingChar.empty()) {
        m_shown = label->text();
        cutEnd(m_shown, leadingChar.size());
        label->setText(m_shown);
    }
}

void UITextTypeWriter::awake() {
    txt = getComponent<eng::Text>();
    if (eng::Text* label = txt.get()) {
        label->setText({});
        startRoutine(PlayText());
    }
}

eng::Routine UITextTypeWriter::PlayText() {
    const std::string full = story;
    for (std::size_t i = 0; i < full.size();) {
        const std::size_t n = std::min<std::size_t>(
            static_cast<std::size_t>(utf8SequenceLength(static_cast<unsigned char>(full[i]))),
            full.size() - i);
        eng::Text* label = txt.get();
        if (!label) {
            co_return;
        }
        label->setText(label->text() + full.substr(i, n));
        i += n;
        co_await eng::waitSeconds(kSecondsPerChar);
    }
}

} // namespace game
