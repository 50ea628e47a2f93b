// Text: UTF-8, line breaking, wrapping inside the rectangle, alignment, best fit, a missing font, the atlas.
#include "ui_fixture.h"

#include "engine/log/log.h"
#include "engine/ui/ui_text_layout.h"

#include <limits>
#include <string_view>

namespace {

using eng::GameObject;
using eng::TextAlign;
using ui_test::UiFixture;

// Follows text from bytes to drawn quads: decoding, line breaking, then Text components whose
// results are read back from their layout and from the UI's draw list. The plain tests call
// decodeUtf8, layoutText and Font directly. The fixture tests build a node, change its text or
// settings and call ui.refresh() before reading the layout or the vertices, while preferred sizes
// can be read without a refresh. Where exact numbers depend on the font, expectations are measured
// from it or given a tolerance.
const char* const kSentence =
    "Find the Tyrannosaurus Dinosaur, as shown below & kill it. And be carefull, it "
    "can attack you back.";

// The glyph quads a text drew: every command that samples the font atlas.
eng::CanvasRect glyphBounds(const eng::DrawList2D& list, const eng::Font& font, int* quads = nullptr) {
    // Starting from the opposite extremes lets the first vertex set both corners. If no command
    // samples the atlas they stay that way, and the returned size is negative rather than zero.
    glm::vec2 min(std::numeric_limits<float>::max());
    glm::vec2 max(std::numeric_limits<float>::lowest());
    int count = 0;
    for (const eng::DrawCommand2D& cmd : list.commands) {
        // Commands are matched by texture pointer, so images, untextured boxes and text in another
        // font are left out of the bounds.
        if (cmd.texture != font.atlas()) {
            continue;
        }
        // A quad is two triangles, hence six indices.
        count += static_cast<int>(cmd.indexCount / 6);
        for (std::uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) {
            min = glm::min(min, list.vertices[list.indices[i]].position);
            max = glm::max(max, list.vertices[list.indices[i]].position);
        }
    }
    if (quads) {
        *quads = count;
    }
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

// A malformed sequence yields one U+FFFD for each bad byte and decoding resumes at the next one:
// the three-byte surrogate gives three replacements, and the 'a' after a stray 0xFF survives.
TEST(UiTextLayout, DecodesUtf8AndReplacesMalformedInput) {
    struct Case {
        std::string_view bytes;
        std::vector<std::uint32_t> codepoints;
    };
    // The 0xFF case is written as two literals because 'a' is a hex digit: joined, it would be
    // read as part of the escape.
    const Case cases[] = {
        {"A\xC3\xA9", {'A', 0xE9}},
        {"\xE2\x82\xAC!", {0x20AC, '!'}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC3", {0xFFFD}},                         // truncated
        {"\xE2\x82", {0xFFFD, 0xFFFD}},             // truncated, each byte replaced
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},             // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}}, // surrogate
        {"\xFF"
         "a",
         {0xFFFD, 'a'}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> out;
        // The loop has no increment of its own: decodeUtf8 takes the index by reference and must
        // move it past what it consumed, even on bad input, or this would never end.
        for (std::size_t i = 0; i < c.bytes.size();) {
            out.push_back(eng::decodeUtf8(c.bytes, i));
        }
        EXPECT_EQ(out, c.codepoints) << testing::PrintToString(std::string(c.bytes));
    }
}

TEST(UiTextLayout, BreaksAtSpacesNewlinesAndInsideLongWords) {
    const auto font = eng::Font::defaultFont();
    ASSERT_TRUE(font->valid()) << font->path();
    eng::TextLayout probe;
    // A maximum width of 0 means no limit, so this measures "aaa bbb" on one line. The cases take
    // their widths from it and so do not depend on the advances of a particular font.
    eng::layoutText(*font, "aaa bbb", 20.0f, 0.0f, 1.0f, probe);
    const float twoWords = probe.width;

    struct Case {
        std::string text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"aaa bbb ccc", twoWords + 1.0f, {"aaa bbb", "ccc"}},
        {"aaa bbb   ccc", twoWords + 1.0f, {"aaa bbb", "ccc"}}, // the space run at the break is dropped
        {"aaa\nbbb ccc", 0.0f, {"aaa", "bbb ccc"}},
        {"aaa\n\nb", 0.0f, {"aaa", "", "b"}},
        {"aaaaaaaaaaaaaaaa", twoWords * 0.5f, {}}, // one long word: split between characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        eng::TextLayout out;
        eng::layoutText(*font, c.text, 20.0f, c.maxWidth, 1.0f, out);
        // An empty list marks the long word, whose split points depend on the font. Only the rules
        // are checked: several lines, none empty or too wide, and the pieces joined in order give
        // back the text with nothing lost or repeated.
        if (c.lines.empty()) {
            ASSERT_GT(out.lines.size(), 2u);
            std::string joined;
            for (const eng::TextLine& line : out.lines) {
                EXPECT_LE(line.width, c.maxWidth);
                EXPECT_GT(line.end, line.begin);
                joined += c.text.substr(line.begin, line.end - line.begin);
            }
            EXPECT_EQ(joined, c.text);
            continue;
        }
        std::vector<std::string> lines;
        // Lines hold begin and end offsets into the source string, not copies of the text.
        for (const eng::TextLine& line : out.lines) {
            lines.push_back(c.text.substr(line.begin, line.end - line.begin));
        }
        EXPECT_EQ(lines, c.lines);
        // Blank lines take up height too: "aaa\n\nb" is three line heights tall.
        EXPECT_NEAR(out.height(), out.lineHeight * static_cast<float>(c.lines.size()), 1e-3f);
    }
}

using UiText = UiFixture;

TEST_F(UiText, WrapsIntoSeveralLinesWithinItsRect) {
    GameObject* canvas = makeCanvas();
    eng::Text* text =
        makeNode("Objective", canvas, 100, 50, 300, 400)->addComponent<eng::Text>(kSentence, 24);
    ui.refresh();
    ASSERT_GE(text->lineCount(), 4);
    const eng::CanvasRect glyphs = glyphBounds(ui.drawList(), *text->font());
    // The rectangle spans x 100 to 400. Ink may overhang the pen positions slightly, so the quads
    // get a small slack, while the line widths below must fit in 300 exactly.
    EXPECT_GE(glyphs.x, 100.0f - 2.0f);
    EXPECT_LE(glyphs.x + glyphs.width, 400.0f + 1.0f);
    EXPECT_GT(glyphs.height, 3.0f * 24.0f); // lines really go downwards
    for (const eng::TextLine& line : text->layout().lines) {
        EXPECT_LE(line.width, 300.0f);
    }

    text->setWrap(false); // one line, running out of the rectangle
    ui.refresh();
    EXPECT_EQ(text->lineCount(), 1);
    EXPECT_GT(glyphBounds(ui.drawList(), *text->font()).width, 300.0f);
    // With wrapping off, the preferred width and the laid-out width describe the same single line.
    EXPECT_NEAR(text->preferredWidth(), text->layout().width, 0.5f);
}

TEST_F(UiText, AlignmentMovesTheTextInsideItsRect) {
    GameObject* canvas = makeCanvas();
    eng::Text* text =
        makeNode("Coins", canvas, 200, 100, 400, 300)->addComponent<eng::Text>("Tap To Play", 30);
    const float width = text->preferredWidth();
    const float height = text->preferredHeight();
    // The text must be clearly narrower than the 400-wide rectangle, or it could wrap and left,
    // centre and right would nearly coincide.
    ASSERT_GT(width, 60.0f);
    ASSERT_LT(width, 400.0f);
    // The nine values are read as a grid: a % 3 picks left, centre or right and a / 3 top, middle
    // or bottom. For a = 5 that is the middle row at the right, so x is 600 - width and the block
    // starts at 250 - height / 2.
    for (int a = 0; a < 9; ++a) {
        SCOPED_TRACE(a);
        text->setAlignment(static_cast<TextAlign>(a));
        ui.refresh();
        const eng::CanvasRect g = glyphBounds(ui.drawList(), *text->font());
        // Ink lies a little inside the advance box, so allow a few pixels.
        const float expectX = a % 3 == 0 ? 200.0f : a % 3 == 1 ? 400.0f - width / 2 : 600.0f - width;
        EXPECT_NEAR(g.x, expectX, 4.0f);
        const float blockTop = a / 3 == 0 ? 100.0f : a / 3 == 1 ? 250.0f - height / 2 : 400.0f - height;
        // How much of a line the ink fills depends on the letters, so vertically the glyphs need
        // only lie within the text block.
        EXPECT_GE(g.y, blockTop - 1.0f);
        EXPECT_LE(g.y + g.height, blockTop + height + 1.0f);
    }
}

TEST_F(UiText, MeasuresHeadlessAndBestFitPicksTheLargestSizeThatFits) {
    eng::Text* text =
        makeNode("Label", makeCanvas(), 0, 0, 200, 40)->addComponent<eng::Text>("Loading 42", 20);
    // No refresh has run yet: the preferred size is measured on demand from the font, text and
    // size.
    const float oneLine = text->preferredHeight();
    EXPECT_GT(oneLine, 20.0f);
    text->setText("Loading\n42");
    EXPECT_NEAR(text->preferredHeight(), 2.0f * oneLine, 0.01f);
    text->setText("Loading 42");
    const float w20 = text->preferredWidth();
    text->setFontSize(40);
    EXPECT_NEAR(text->preferredWidth(), 2.0f * w20, 0.5f);

    text->setBestFit(true, 8, 200);
    ui.refresh();
    // A result strictly between the limits shows that the 200 x 40 rectangle chose the size, not
    // the 8 or the 200.
    const int size = text->appliedFontSize();
    EXPECT_GT(size, 8);
    EXPECT_LT(size, 200);
    EXPECT_LE(text->layout().height(), 40.0f + 0.01f);
    EXPECT_EQ(text->lineCount(), 1);
    // One size up no longer fits.
    text->setBestFit(true, size + 1, size + 1);
    // Equal limits leave best fit a single size to pick, so this lays the text out at size + 1.
    // Either dimension may overflow: a line that wraps shows up as extra height, one that does not
    // as extra width.
    ui.refresh();
    EXPECT_TRUE(text->layout().height() > 40.01f || text->layout().width > 200.01f);
}

TEST_F(UiText, ScaledScreenKeepsTheLayoutAndRasterisesLarger) {
    eng::Text* text = makeNode("Label", makeCanvas(), 0, 0, 600, 100)->addComponent<eng::Text>("Zembrak", 32);
    ui.refresh();
    const float width720 = text->layout().width;
    int quads = 0;
    const eng::CanvasRect ink720 = glyphBounds(ui.drawList(), *text->font(), &quads);
    // One quad for each letter of "Zembrak".
    EXPECT_EQ(quads, 7);

    ui.setScreenSize(1920, 1080);
    ui.refresh();
    // Layout is in canvas units, so drawing 1.5 times larger must not change it; only the size the
    // glyphs are rasterised at goes from 32 to 48.
    EXPECT_NEAR(text->layout().width, width720, 0.01f);
    const eng::CanvasRect ink1080 = glyphBounds(ui.drawList(), *text->font());
    EXPECT_NEAR(ink1080.width, ink720.width, 2.0f);
    // 48-pixel glyphs now sit in the atlas next to the 32-pixel ones.
    EXPECT_NE(text->font()->glyph('Z', 48), nullptr);
    EXPECT_GT(text->font()->glyph('Z', 48)->height, text->font()->glyph('Z', 32)->height);
}

TEST(UiFont, AtlasGrowsAndKeepsPlacedGlyphs) {
    // A font of its own: the shared one holds whatever earlier tests rasterised.
    const auto font = eng::Font::loadUnshared(eng::Font::defaultFontPath());
    ASSERT_TRUE(font->valid());
    // Copied by value, so the later comparison is with the position before the atlas grew and not
    // with the live entry.
    const eng::Font::Glyph first = *font->glyph('W', 200);
    const int height = font->atlas()->height;
    const auto revision = font->atlas()->revision;
    // Size 201 shares no entries with size 200, so these 58 glyphs all need new room, enough to
    // force the atlas to grow.
    for (std::uint32_t cp = 'A'; cp <= 'z'; ++cp) {
        ASSERT_NE(font->glyph(cp, 201), nullptr);
    }
    EXPECT_GT(font->atlas()->height, height);
    EXPECT_GT(font->atlas()->revision, revision);
    // One byte of coverage a texel.
    EXPECT_EQ(font->atlas()->format, eng::TexelFormat::Coverage8);
    EXPECT_EQ(font->atlas()->rgba.size(),
              static_cast<std::size_t>(font->atlas()->width * font->atlas()->height));
    // Growth must not move placed glyphs, since their coordinates are texel positions in the
    // atlas.
    const eng::Font::Glyph* again = font->glyph('W', 200);
    EXPECT_EQ(again->x, first.x);
    EXPECT_EQ(again->y, first.y);
    // The glyph's texels are really there: some coverage inside its box.
    int covered = 0;
    for (int y = again->y; y < again->y + again->height; ++y) {
        for (int x = again->x; x < again->x + again->width; ++x) {
            // Rows are kAtlasWidth bytes apart. The comparison adds 1 for each texel more than
            // about half covered.
            covered += font->atlas()->rgba[static_cast<std::size_t>(y) * eng::Font::kAtlasWidth + x] > 128;
        }
    }
    EXPECT_GT(covered, again->width * again->height / 10);
}

TEST_F(UiText, MissingFontIsReportedAndTextShowsEmptyBoxes) {
    // Loading a missing file still returns a usable Font object, one that reports itself as not
    // valid.
    const auto missing = eng::Font::loadUnshared("/nonexistent/NoSuchFont.ttf");
    EXPECT_FALSE(missing->valid());
    EXPECT_TRUE(log.contains(eng::log::Level::Error, "/nonexistent/NoSuchFont.ttf"));

    eng::Text* text =
        makeNode("Label", makeCanvas(), 0, 0, 400, 100)->addComponent<eng::Text>("Hi there", 20);
    text->setFont(missing);
    // The eight characters, space included, must average more than 10 units each, so text in a
    // missing font still takes up room in a layout.
    EXPECT_GT(text->preferredWidth(), 20.0f * 4);
    ui.refresh();
    EXPECT_EQ(text->lineCount(), 1);
    // Seven visible characters, four untextured bars each.
    EXPECT_EQ(ui.drawList().indices.size(), 7u * 4u * 6u);
    // The space draws no box, which leaves 7 x 4 x 6 = 168 indices, and no command may refer to an
    // atlas.
    for (const eng::DrawCommand2D& cmd : ui.drawList().commands) {
        EXPECT_EQ(cmd.texture, nullptr);
    }
    EXPECT_EQ(log.count(eng::log::Level::Error), 1); // reported once, not per frame
}

} // namespace
