// FontChoiceTest.cpp: which face a control gets when the asked face is missing, against a table
// of what a platform has installed.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "FontChoice.h"

namespace {

// Checks which face the font choice asks a platform for, with a table of installed faces playing
// the platform. Each case pairs an asked font with its own table; ui::ChooseFont queries that
// table through Match, which answers with a face, the advances of the probe characters and whether
// Japanese is covered. What gets compared is the request that was chosen, not the face the
// platform turns it into, so a chosen name need not be installed.
struct Installed {
    bool FixedPitch;
    bool Japanese;
};

// A platform that resolves a missing face to `fallback`, as font substitution does.
class TableMatcher final : public ui::FontMatcher {
public:
    TableMatcher(std::map<std::u16string, Installed> faces, std::u16string fallback,
                 std::u16string japaneseChoice = {})
        : m_faces(std::move(faces)),
          m_fallback(std::move(fallback)),
          m_japaneseChoice(std::move(japaneseChoice)) {}

    ui::FontMatch Match(const ui::FontRequest& request) override {
        std::u16string face;
        for (const auto& [name, facts] : m_faces) {
            // The loop runs on after a hit, so under AnyFixedPitch the last fixed-pitch name in
            // map order wins and the requested name is ignored.
            if (request.AnyFixedPitch ? facts.FixedPitch : ui::SameFace(name, request.Face)) {
                face = name;  // the installed spelling
            }
        }
        // Only a named request is substituted. An AnyFixedPitch request that finds nothing keeps
        // an empty face, which the lookup below then treats as proportional.
        if (face.empty() && !request.AnyFixedPitch) {
            const bool japanese = request.Charset == ui::TFontCharset::ShiftJis;
            face = japanese && !m_japaneseChoice.empty() ? m_japaneseChoice : m_fallback;
        }
        const auto found = m_faces.find(face);
        const Installed facts = found != m_faces.end() ? found->second : Installed{false, false};
        // A fixed-pitch face advances every probe character alike; a proportional one not.
        std::vector<double> advances(ui::kPitchProbe.size(), 8.0);
        // One differing advance is enough to make the face proportional: 8, 8, ... 9 instead of 8
        // throughout.
        if (!facts.FixedPitch) advances.back() = 9.0;
        // Japanese coverage is reported only if the request asked for ShiftJis, even for a face
        // that has it.
        return {face, advances, facts.Japanese && request.Charset == ui::TFontCharset::ShiftJis};
    }

private:
    std::map<std::u16string, Installed> m_faces;
    std::u16string m_fallback;
    std::u16string m_japaneseChoice;
};

TEST(ChooseFont, KeepsColumnsLinedUpWithTheBestFixedPitchFaceThereIs) {
    const ui::TFont gothic{u"ＭＳ ゴシック", -15, ui::TFontCharset::ShiftJis};
    const ui::TFont tahoma{u"Tahoma", -11, ui::TFontCharset::Default};
    const Installed sans{false, false};
    const Installed mono{true, false};
    const Installed jaMono{true, true};
    struct Case {
        const char* what;
        ui::TFont font;
        TableMatcher platform;
        ui::FontRequest chosen;
    };
    // The gothic cases take the better answers away one by one: without the asked face IPAGothic
    // serves, without that DejaVu Sans Mono, and without that Terminus, reached by an empty name
    // with AnyFixedPitch set.
    Case cases[] = {
        {"a proportional face is taken as asked, whatever it becomes",
         tahoma,
         TableMatcher({{u"DejaVu Sans", sans}}, u"DejaVu Sans"),
         {u"Tahoma", ui::TFontCharset::Default}},
        {"the fixed-pitch face itself is there",
         gothic,
         TableMatcher({{u"ＭＳ ゴシック", jaMono}}, u"DejaVu Sans"),
         {u"ＭＳ ゴシック", ui::TFontCharset::ShiftJis}},
        {"the system's own fixed-pitch choice for the script",
         gothic,
         TableMatcher({{u"IPAGothic", jaMono}}, u"DejaVu Sans", u"IPAGothic"),
         {u"ＭＳ ゴシック", ui::TFontCharset::ShiftJis}},
        {"a Japanese gothic before a Latin stand-in",
         gothic,
         TableMatcher({{u"IPAGothic", jaMono}, {u"DejaVu Sans Mono", mono}, {u"DejaVu Sans", sans}},
                      u"DejaVu Sans"),
         {u"IPAGothic", ui::TFontCharset::ShiftJis}},
        {"a Latin stand-in when no gothic is there",
         gothic,
         TableMatcher({{u"DejaVu Sans Mono", mono}, {u"DejaVu Sans", sans}}, u"DejaVu Sans"),
         {u"DejaVu Sans Mono", ui::TFontCharset::ShiftJis}},
        {"any fixed-pitch face when no stand-in is there",
         gothic,
         TableMatcher({{u"Terminus", mono}, {u"DejaVu Sans", sans}}, u"DejaVu Sans"),
         {u"", ui::TFontCharset::ShiftJis, true}},
        {"the face as asked when nothing is fixed-pitch",
         gothic,
         TableMatcher({{u"DejaVu Sans", sans}}, u"DejaVu Sans"),
         {u"ＭＳ ゴシック", ui::TFontCharset::ShiftJis}},
        {"face names compare without case",
         ui::TFont{u"courier new", -12, ui::TFontCharset::Default},
         TableMatcher({{u"COURIER NEW", mono}}, u"DejaVu Sans"),
         {u"courier new", ui::TFontCharset::Default}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Match is not const, so the cases are walked by plain reference.
        EXPECT_EQ(ui::ChooseFont(c.font, c.platform), c.chosen);
    }
}

}  // namespace
