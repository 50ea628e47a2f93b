// Typewriter effects for text labels: the text of a label appears one character at a time.
//
// typeWriterScript, on an object with a label, takes the label's text when the object first becomes
// active (start), empties the label and types the text back after delayBeforeStart seconds, one
// character every timeBtwChars seconds, with leadingChar drawn as a cursor after the typed part (and
// during the delay when leadingCharBeforeDelay is set); the cursor is removed after the last character.
// "Characters" are UTF-8 code points, so accented names never show half a character. The engine has one
// label type, eng::Text (plain); the routine for it is TypeWriterText. There is no rich-text label in
// this engine, so the rich-text routine has nothing to drive and is not provided.
//
// UITextTypeWriter, on an object with a label, empties the label when it is created (awake) and types
// `story` into it, one character every 0.05 s (routine PlayText). Set `story` before the component wakes:
// inside a scene builder or a prefab, or on an object that is still inactive.
//
// All waits are scaled time (a pause holds the typing); deactivating the object stops the routine where
// it is. Fields are set by the scene builder before the object first becomes active. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <string>

namespace eng {
class Text;
}

namespace game {

class typeWriterScript : public eng::Component {
public:
    eng::Ref<eng::Text> text;      // found on the object at start when left unset
    std::string writer;            // the text being typed (taken from the label at start)
    float delayBeforeStart = 0.0f; // seconds before the first character
    float timeBtwChars = 0.1f;     // seconds between characters
    std::string leadingChar;       // cursor after the typed text; may be empty
    bool leadingCharBeforeDelay = false;

    // The plain-label typing routine; `text` must be set.
    eng::Routine TypeWriterText();

protected:
    void start() override;

private:
    std::string m_shown; // what the label shows, built here in room kept for the whole text
};

class UITextTypeWriter : public eng::Component {
public:
    static constexpr float kSecondsPerChar = 0.05f;

    eng::Ref<eng::Text> txt; // the object's label, found at awake
    std::string story;       // the text to type

    eng::Routine PlayText();

protected:
    void awake() override;
};

// The number of bytes of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
int utf8SequenceLength(unsigned char lead);

} // namespace game
