// The data reader: what its reads accept, and the one message form its failures take, nested and not.
#include "platform/data_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::DataRecord;

// A small file of the shape the game's data has: top-level fields, a list of records, one nested record
// and a table of named records.
constexpr const char* kGood = R"({
    "title": "Test", "count": 3, "seed": 18446744073709551615, "ratio": 0.5,
    "items": [
        {"name": "A", "size": 1.5, "colour": [1, 0.5, 0], "spot": [2, -3], "box": {"wide": true}},
        {"name": "B", "size": 2, "colour": [0, 0, 0], "spot": [0, 0], "box": {"wide": false}}
    ],
    "units": {"u1": {"rate": 1}, "u2": {"rate": 0}}
})";

struct Item {
    std::string name;
    float size = 0.0f;
    glm::vec3 colour{0.0f};
    glm::vec2 spot{0.0f};
    bool wide = false;
};

// The name is read first because identify() puts it into later messages: a bad size in the second
// item is reported as "item 2 (B)", while a bad name can only say "item 2". Unknown fields are
// checked before the remaining values, so a misspelt field is reported as such and not as a
// missing one. The && chain ends at the first read that fails.
bool readItem(DataRecord& r, Item& item) {
    if (!r.text("name", item.name)) {
        return false;
    }
    r.identify(item.name);
    return r.onlyFields({"name", "size", "colour", "spot", "box"}) && r.positive("size", item.size) &&
           r.colour("colour", item.colour, "a colour") && r.point("spot", item.spot, "a point") &&
           r.record("box", "an object", [&](DataRecord& box) { return box.boolean("wide", item.wide); });
}

// Items and units are kept even when the parse fails, so that a test can see how far the reading
// got.
struct Parsed {
    bool ok = false;
    std::string error;
    std::vector<Item> items;
    std::vector<std::string> units;
    std::uint64_t seed = 0;
    int count = 0;
};

Parsed parse(const std::string& text) {
    Parsed p;
    // The fields are read in the order of the && chain, so a text with several mistakes would
    // report the earliest in this order, not in the file's. Title and ratio are read only to be
    // checked, and their values are dropped.
    p.ok = eng::readDataFile(text, "data/test.json", p.error, [&](DataRecord& top) {
        std::string title;
        double ratio = 0.0;
        return top.text("title", title) && top.integer("count", p.count, 1, 10, "a count from 1 to 10") &&
               top.unsignedInteger("seed", p.seed, "a seed") &&
               top.number("ratio", ratio, eng::NumberRange::between(0.0, 1.0), "a ratio") &&
               top.records("items", 1, 2, "a list of 1 or 2 items", "item",
                           [&](DataRecord& r, std::size_t) {
                               Item item;
                               const bool read = readItem(r, item);
                               // The item is stored whether or not it was read in full, so a
                               // failing entry still counts. The test of the first failure uses
                               // this to see at which entry the list stopped.
                               p.items.push_back(item);
                               return read;
                           }) &&
               top.namedRecords("units", 2, "an object of at most 2 units", "unit",
                                [&](DataRecord& r, const std::string& id) {
                                    float rate = 0.0f;
                                    // The id is stored before the rate is read, so an empty list
                                    // of units proves that this callback never ran.
                                    p.units.push_back(id);
                                    return r.number("rate", rate, eng::NumberRange::between(0.0, 1.0),
                                                    "a rate from 0 to 1");
                                });
    });
    return p;
}

// Only the first match is replaced, so the searched text must be long enough to pick the right
// spot: "size": 2, finds item B because A has 1.5. If the sample changes and the text is no longer
// found, the expectation names it and replace() then throws.
std::string edited(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

TEST(DataReader, ReadsEveryKindOfField) {
    const Parsed p = parse(kGood);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.count, 3);
    // This is the largest unsigned 64-bit value. Going through a signed integer or a double on the
    // way would not preserve it.
    EXPECT_EQ(p.seed, 18446744073709551615u);
    ASSERT_EQ(p.items.size(), 2u);
    EXPECT_EQ(p.items[0].name, "A");
    EXPECT_FLOAT_EQ(p.items[0].size, 1.5f);
    EXPECT_EQ(p.items[0].colour, glm::vec3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(p.items[0].spot, glm::vec2(2.0f, -3.0f));
    EXPECT_TRUE(p.items[0].wide);
    EXPECT_FALSE(p.items[1].wide);
    EXPECT_EQ(p.units, (std::vector<std::string>{"u1", "u2"}));
}

// Each case breaks the good sample in one place, or is a whole text of its own, and the message is
// compared in full. The expected texts show how the path is built: a list entry is counted from 1
// and gets its name in brackets, a named record is quoted as in unit "u2", and a nested record
// adds its field, as in "item 2 (B): box:". A syntax error instead gives the parser's position:
// the 10 characters of the last text put the end of input at column 11.
TEST(DataReader, EveryFailureNamesFileRecordAndField) {
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"[1]", "data/test.json: the top level must be an object"},
        {edited(kGood, R"("title": "Test")", R"("title": "")"),
         R"(data/test.json: "title" must be a non-empty text)"},
        {edited(kGood, R"("count": 3)", R"("count": 11)"),
         R"(data/test.json: "count" must be a count from 1 to 10)"},
        {edited(kGood, R"("count": 3)", R"("count": 3.5)"),
         R"(data/test.json: "count" must be a count from 1 to 10)"},
        {edited(kGood, R"("count": 3)", R"("count": 18446744073709551615)"),
         R"(data/test.json: "count" must be a count from 1 to 10)"},
        {edited(kGood, R"("seed": 18446744073709551615)", R"("seed": -1)"),
         R"(data/test.json: "seed" must be a seed)"},
        {edited(kGood, R"("ratio": 0.5)", R"("ratio": "half")"),
         R"(data/test.json: "ratio" must be a ratio)"},
        {edited(kGood, R"("items": [)", R"("items": [{"name": "C"}, )"),
         R"(data/test.json: "items" must be a list of 1 or 2 items)"},
        {edited(kGood,
                R"({"name": "B", "size": 2, "colour": [0, 0, 0], "spot": [0, 0], "box": {"wide": false}})",
                "7"),
         "data/test.json: item 2: must be an object"},
        {edited(kGood, R"({"name": "B")", R"({"name": 4)"),
         R"(data/test.json: item 2: "name" must be a non-empty text)"},
        {edited(kGood, R"("size": 2)", R"("size": 0)"),
         R"(data/test.json: item 2 (B): "size" must be a positive number)"},
        {edited(kGood, R"([1, 0.5, 0])", R"([1, 1.5, 0])"),
         R"(data/test.json: item 1 (A): "colour" must be a colour)"},
        {edited(kGood, R"([2, -3])", R"([2])"), R"(data/test.json: item 1 (A): "spot" must be a point)"},
        {edited(kGood, R"("wide": false)", R"("wide": 0)"),
         R"(data/test.json: item 2 (B): box: "wide" must be true or false)"},
        {edited(kGood, R"("size": 2,)", R"("size": 2, "sise": 1,)"),
         R"(data/test.json: item 2 (B): "sise" is unknown; the fields are name, size, colour, spot, box)"},
        {edited(kGood, R"("rate": 0)", R"("rate": 2)"),
         R"(data/test.json: unit "u2": "rate" must be a rate from 0 to 1)"},
        {edited(kGood, R"("u1": {"rate": 1})", R"("u1": 1)"),
         R"(data/test.json: unit "u1": must be an object)"},
        {edited(kGood, R"("u1": {"rate": 1})", R"("u1": {"rate": 1}, "u3": {"rate": 1})"),
         R"(data/test.json: "units" must be an object of at most 2 units)"},
        {edited(kGood, R"("title": "Test")", R"("title": ")" + std::string(65, 'x') + "\""),
         R"(data/test.json: "title" must be a text of at most 64 characters, not 65)"},
        {R"({"title": )",
         "data/test.json: not valid JSON: parse error at line 1, column 11: syntax error while "
         "parsing value - unexpected end of input; expected '[', '{', or a literal"},
    };
    for (const auto& c : cases) {
        const Parsed p = parse(c.text);
        EXPECT_FALSE(p.ok) << c.text;
        EXPECT_EQ(p.error, c.message) << c.text;
    }
    // The length is counted in characters: 64 two-byte letters are within it.
    std::string letters;
    // These 64 letters take 128 bytes, so a limit counted in bytes would turn the title down.
    for (int i = 0; i < 64; ++i) {
        letters += "\xC3\xA9";
    }
    const Parsed accented = parse(edited(kGood, R"("title": "Test")", R"("title": ")" + letters + "\""));
    EXPECT_TRUE(accented.ok) << accented.error;
}

// A caller that goes on after a failure (a loop that ignores the result, a later && branch) can neither
// read on nor replace the first message with a later one.
TEST(DataReader, TheFirstFailureStopsEveryLaterRead) {
    const Parsed p = parse(edited(kGood, R"({"name": "A", "size": 1.5)", R"({"name": "A", "size": -1)"));
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, R"(data/test.json: item 1 (A): "size" must be a positive number)");
    // Item A fails on its size but was stored all the same, so one entry means that B was never
    // begun.
    EXPECT_EQ(p.items.size(), 1u) << "the list stops at the bad entry";
    EXPECT_TRUE(p.units.empty()) << "nothing after it is read";

    // The reads are now made one by one without &&, so nothing in the caller stops the later ones
    // and the reader itself has to refuse them.
    eng::DataFile file("f.json");
    ASSERT_TRUE(file.parse(R"({"a": 1, "b": "x"})"));
    DataRecord top = file.top();
    int a = 0;
    std::string b;
    // The value of "a" is a number, so reading it as text fails and sets the error that must last
    // to the end.
    EXPECT_FALSE(top.text("a", b));
    EXPECT_FALSE(top.integer("a", a, 0, 5, "a digit")) << "a sound field fails once the file has failed";
    // "b" does hold a proper text, so this read can only fail because of the earlier failure.
    EXPECT_FALSE(top.text("b", b));
    // The error is asked of the file although the reads went through the record, which shows that
    // a failure in a record is kept by the file it came from.
    EXPECT_EQ(file.error(), R"(f.json: "a" must be a non-empty text)");
}

} // namespace
