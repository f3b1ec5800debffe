// FormReaderFuzz.cpp: arbitrary bytes as a form description: decoded, tokenized, parsed, printed
// and parsed again, and bound to a small form on the headless backend. Only FormError may come
// out, and every error and every token, object, property, value and item names a place inside
// the text that holds what it says; no crash, no undefined behaviour, no leak.
//
// Input: UTF-8 as a form file holds it; or, after the bytes FF FE (a UTF-16LE byte order mark,
// never valid UTF-8), UTF-16LE units handed to the reader as they are, so unpaired surrogates
// reach it too. The text conversions of Text.h are compared with plain models on the way.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FormPrinter.h"
#include "ui/FormReader.h"
#include "ui/Forms.h"
#include "ui/NullBackend.h"
#include "ui/Text.h"

namespace {

constexpr std::u16string_view kName = u"fuzz.form";
constexpr std::size_t kNone = std::string_view::npos;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

bool IsHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// ---- Text conversions, modelled on the Unicode standard's table of well-formed UTF-8.

struct Utf8Sequence {
    bool wellFormed = false;
    std::size_t length = 1;  // of the sequence, or of the maximal ill-formed subpart (at least 1)
    char32_t codePoint = 0;
};

Utf8Sequence ReadUtf8(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) return {true, 1, lead};
    // Allowed range of each trail byte after `lead`.
    struct Range {
        unsigned char low, high;
    };
    constexpr Range kAny{0x80, 0xBF};
    Range trails[3] = {kAny, kAny, kAny};
    std::size_t count = 0;
    char32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 2;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) trails[0] = {0xA0, 0xBF};
        if (lead == 0xED) trails[0] = {0x80, 0x9F};
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 3;
        codePoint = lead & 0x07;
        if (lead == 0xF0) trails[0] = {0x90, 0xBF};
        if (lead == 0xF4) trails[0] = {0x80, 0x8F};
    } else {
        return {};
    }
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = at + 1 + k;
        if (i >= bytes.size()) return {false, 1 + k, 0};
        const auto trail = static_cast<unsigned char>(bytes[i]);
        if (trail < trails[k].low || trail > trails[k].high) return {false, 1 + k, 0};
        codePoint = (codePoint << 6) | (trail & 0x3Fu);
    }
    return {true, 1 + count, codePoint};
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

struct Utf8Decoded {
    std::u16string text;                 // malformed parts as U+FFFD, one per maximal subpart
    std::size_t firstMalformed = kNone;  // byte offset
};

Utf8Decoded DecodeUtf8(std::string_view bytes) {
    Utf8Decoded decoded;
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Sequence s = ReadUtf8(bytes, i);
        if (s.wellFormed) {
            AppendUtf16(decoded.text, s.codePoint);
        } else {
            decoded.text += u'\uFFFD';
            if (decoded.firstMalformed == kNone) decoded.firstMalformed = i;
        }
        i += s.length;
    }
    return decoded;
}

struct Utf16Encoded {
    std::string bytes;                  // unpaired surrogates as U+FFFD
    std::size_t firstUnpaired = kNone;  // unit offset
};

Utf16Encoded EncodeUtf16(std::u16string_view text) {
    Utf16Encoded encoded;
    const auto put = [&](char32_t c) {
        const auto byte = [](char32_t b) {
            return static_cast<char>(static_cast<unsigned char>(b));
        };
        if (c < 0x80) {
            encoded.bytes += byte(c);
        } else if (c < 0x800) {
            encoded.bytes += {byte(0xC0 | (c >> 6)), byte(0x80 | (c & 0x3F))};
        } else if (c < 0x10000) {
            encoded.bytes +=
                {byte(0xE0 | (c >> 12)), byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F))};
        } else {
            encoded.bytes += {byte(0xF0 | (c >> 18)), byte(0x80 | ((c >> 12) & 0x3F)),
                              byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F))};
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
            put(0x10000 + ((char32_t{text[i]} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
            ++i;
        } else if (IsHigh(text[i]) || IsLow(text[i])) {
            put(0xFFFD);
            if (encoded.firstUnpaired == kNone) encoded.firstUnpaired = i;
        } else {
            put(text[i]);
        }
    }
    return encoded;
}

// UTF-8 both ways: Throw fails exactly at the first malformed byte, Replace writes one U+FFFD per
// maximal ill-formed subpart, well-formed text round-trips.
void CheckUtf8(std::string_view bytes) {
    const Utf8Decoded model = DecodeUtf8(bytes);
    Check(ui::Utf8ToUtf16(bytes, ui::OnMalformed::Replace) == model.text,
          "UTF-8 with replacements as the model");
    try {
        const std::u16string text = ui::Utf8ToUtf16(bytes);
        Check(model.firstMalformed == kNone, "malformed UTF-8 is refused");
        Check(text == model.text, "UTF-8 decoded as the model");
        Check(ui::Utf16ToUtf8(text) == bytes, "UTF-8 -> UTF-16 -> UTF-8 gives the bytes back");
    } catch (const ui::TextError& error) {
        Check(error.Offset() == model.firstMalformed, "a UTF-8 error names the offending byte");
    }
}

void CheckUtf16(std::u16string_view text) {
    const Utf16Encoded model = EncodeUtf16(text);
    Check(ui::Utf16ToUtf8(text, ui::OnMalformed::Replace) == model.bytes,
          "UTF-16 with replacements as the model");
    try {
        const std::string bytes = ui::Utf16ToUtf8(text);
        Check(model.firstUnpaired == kNone, "unpaired surrogates are refused");
        Check(bytes == model.bytes, "UTF-16 encoded as the model");
        Check(ui::Utf8ToUtf16(bytes) == text, "UTF-16 -> UTF-8 -> UTF-16 gives the text back");
    } catch (const ui::TextError& error) {
        Check(error.Offset() == model.firstUnpaired, "a UTF-16 error names the unpaired unit");
    }
}

// ---- Places in the text.

// Where each character of a text is, counted as FormError documents it: lines from 1, ended by
// CR LF, CR or LF; columns from 1, in characters (a surrogate pair is one). A line break is a
// character of the line it ends. One more place follows the last character: the end.
class Places {
public:
    explicit Places(std::u16string_view text) : m_text(text) {
        m_lines.emplace_back();
        for (std::size_t i = 0; i < text.size(); ++i) {
            m_lines.back().push_back(i);
            const char16_t c = text[i];
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
                m_lines.emplace_back();
            } else if (c == u'\r' || c == u'\n') {
                m_lines.emplace_back();
            } else if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
                ++i;
            }
        }
        m_lines.back().push_back(text.size());
    }

    /// The offset of the character at `line`:`column`, or kNone when there is none.
    std::size_t Offset(int line, int column) const {
        if (line < 1 || column < 1 || static_cast<std::size_t>(line) > m_lines.size()) return kNone;
        const std::vector<std::size_t>& offsets = m_lines[static_cast<std::size_t>(line) - 1];
        return static_cast<std::size_t>(column) <= offsets.size()
                   ? offsets[static_cast<std::size_t>(column) - 1]
                   : kNone;
    }
    bool Inside(int line, int column) const { return Offset(line, column) != kNone; }
    /// True when `what` is written at `line`:`column`.
    bool Holds(int line, int column, std::u16string_view what) const {
        const std::size_t at = Offset(line, column);
        return at != kNone && m_text.substr(at).starts_with(what);
    }
    /// True when one of `characters` is at `line`:`column`.
    bool HoldsOneOf(int line, int column, std::u16string_view characters) const {
        const std::size_t at = Offset(line, column);
        return at < m_text.size() && characters.find(m_text[at]) != kNone;
    }
    /// The place of the end.
    std::pair<int, int> End() const {
        return {static_cast<int>(m_lines.size()), static_cast<int>(m_lines.back().size())};
    }

private:
    std::u16string_view m_text;
    std::vector<std::vector<std::size_t>> m_lines;  // offset of each character, line by line
};

void CheckError(const ui::FormError& error, const Places& places) {
    Check(places.Inside(error.Line(), error.Column()), "an error names a place inside the text");
    const std::string prefix =
        "fuzz.form:" + std::to_string(error.Line()) + ":" + std::to_string(error.Column()) + ": ";
    Check(std::string_view(error.what()).starts_with(prefix), "the message names the place");
}

void CheckTokens(const std::vector<ui::FormToken>& tokens, const Places& places) {
    Check(!tokens.empty() && tokens.back().Kind == ui::FormTokenKind::EndOfFile,
          "tokens end with EndOfFile");
    for (const ui::FormToken& token : tokens) {
        switch (token.Kind) {
            case ui::FormTokenKind::Identifier:
            case ui::FormTokenKind::Integer:
            case ui::FormTokenKind::Symbol:
                Check(places.Holds(token.Line, token.Column, token.Text),
                      "an identifier, number or symbol is where its token says");
                break;
            case ui::FormTokenKind::String:
                Check(places.Holds(token.Line, token.Column, u"'"), "a string starts at its quote");
                break;
            case ui::FormTokenKind::EndOfFile:
                Check(places.Inside(token.Line, token.Column), "the end is inside the text");
                break;
        }
    }
}

void CheckTreePlaces(const ui::FormNode& node, const Places& places) {
    using Kind = ui::FormValue::Kind;
    Check(places.Holds(node.Line, node.Column, u"object"), "an object starts at 'object'");
    for (const ui::FormProperty& property : node.Props) {
        Check(places.Holds(property.Line, property.Column, property.Name),
              "a property starts at its name");
        const ui::FormValue& value = property.Value;
        switch (value.Type) {
            case Kind::Integer:
                Check(places.HoldsOneOf(value.Line, value.Column, u"-+0123456789"),
                      "a number starts at its sign or first digit");
                break;
            case Kind::String:
                Check(places.Holds(value.Line, value.Column, u"'"), "a string starts at a quote");
                break;
            case Kind::Identifier:
                Check(places.Holds(value.Line, value.Column, value.Text),
                      "an identifier value is where it says");
                break;
            case Kind::Set:
                Check(places.Holds(value.Line, value.Column, u"["), "a set starts at '['");
                break;
            case Kind::StringList:
                Check(places.Holds(value.Line, value.Column, u"("), "a list starts at '('");
                break;
        }
        for (const ui::FormItem& item : value.Items) {
            Check(places.Holds(item.Line, item.Column,
                               value.Type == Kind::Set ? std::u16string_view(item.Text) : u"'"),
                  "an item is where it says");
        }
    }
    for (const ui::FormNode& child : node.Children) CheckTreePlaces(child, places);
}

// ---- Binding.

class TFuzzForm : public ui::TForm {
public:
    using ui::TForm::TForm;

    ui::TButton* Button1 = nullptr;
    ui::TMemo* Memo1 = nullptr;
    ui::TControl* Extra = nullptr;
    int Clicks = 0;
    void Button1Click(ui::TObject*) { ++Clicks; }
};

// What the form publishes: the fields and handler of the seeds' form, or one of a few variants
// that make other descriptions bind or fail.
enum class Published { Standard, SpareHandler, MemoAsControl, ExtraField, Count };

void Publish(TFuzzForm& form, ui::FormBinding& binding, Published published) {
    binding.Control(u"Button1", form.Button1);
    if (published == Published::MemoAsControl) {
        binding.Control(u"Memo1", form.Extra);
    } else {
        binding.Control(u"Memo1", form.Memo1);
    }
    if (published == Published::ExtraField) binding.Control(u"Extra", form.Extra);
    binding.Handler(u"Button1Click", &form, &TFuzzForm::Button1Click);
    if (published == Published::SpareHandler) {
        binding.Handler(u"Spare", &form, &TFuzzForm::Button1Click);
    }
}

void Exercise(TFuzzForm& form, std::size_t seed) {
    form.Button1->Click();
    Check(form.Clicks == 1, "OnClick reaches the handler");
    const int sizes[] = {0, 20, 314, 168, static_cast<int>(seed % 5000), 1 << 30};
    for (const int width : sizes) {
        for (const int height : sizes) {
            form.ClientResized(width, height);
            for (const auto& control : form.Controls()) {
                Check(control->Width() >= 0 && control->Height() >= 0, "sizes never negative");
            }
        }
    }
}

void Bind(const ui::FormNode& root, const Places& places, Published published, std::size_t seed) {
    ui::TApplication app;
    TFuzzForm form(app);
    ui::FormBinding binding;
    Publish(form, binding, published);
    try {
        ui::BindForm(form, root, kName, u"TFuzzForm", binding);
    } catch (const ui::FormError& error) {
        CheckError(error, places);
        Check(form.Controls().empty(), "a failed bind leaves no control");
        Check(form.Button1 == nullptr && form.Memo1 == nullptr && form.Extra == nullptr,
              "a failed bind sets no field");
        return;
    }
    Check(form.Controls().size() == root.Children.size(), "one control per child object");
    for (std::size_t i = 0; i < root.Children.size(); ++i) {
        Check(form.Controls()[i]->Name() == root.Children[i].Name, "controls in their order");
    }
    const auto owned = [&](const ui::TControl* field) {
        for (const auto& control : form.Controls()) {
            if (control.get() == field) return true;
        }
        return false;
    };
    Check(owned(form.Button1), "the button field points at a control of the form");
    if (published == Published::MemoAsControl) {
        Check(owned(form.Extra) && form.Memo1 == nullptr, "the text box in its published field");
        return;
    }
    Check(owned(form.Memo1), "the text box field points at a control of the form");
    if (published == Published::ExtraField) Check(owned(form.Extra), "every field is set");
    if (published != Published::Standard) return;
    form.Loaded();
    Exercise(form, seed);
}

// ---- The whole reader on one text.

void Read(std::u16string_view text, std::size_t seed) {
    const Places places(text);
    try {
        CheckTokens(ui::TokenizeForm(text, kName), places);
    } catch (const ui::FormError& error) {
        CheckError(error, places);
    }
    ui::FormNode root;
    try {
        root = ui::ParseForm(text, kName);
    } catch (const ui::FormError& error) {
        CheckError(error, places);
        return;
    }
    CheckTreePlaces(root, places);

    // Printed and read again: the same tree, each part where the printer put it.
    constexpr std::u16string_view kBreaks[] = {u"\r\n", u"\n", u"\r"};
    fuzz::FormPrinter printer(kBreaks[seed % 3]);
    const fuzz::PrintedForm printed = printer.Print(root);
    ui::FormNode again;
    try {
        again = ui::ParseForm(printed.Text, kName);
    } catch (const ui::FormError&) {
        Check(false, "a printed tree parses");
    }
    Check(fuzz::SameTree(root, again, false), "parse, print, parse gives the same tree");
    Check(fuzz::SameTree(printed.Placed, again, true),
          "each part of the printed tree in its place");

    Bind(root, places, Published::Standard, seed);
    const auto variant = 1 + seed % (static_cast<std::size_t>(Published::Count) - 1);
    Bind(root, places, static_cast<Published>(variant), seed);
}

void ReadUtf8(std::string_view bytes) {
    CheckUtf8(bytes);
    std::u16string text;
    try {
        text = ui::DecodeFormText(bytes, kName);
    } catch (const ui::FormError& error) {
        // The bytes before the offending one decode; the error is at their end.
        std::string_view body = bytes;
        if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
        const std::size_t bad = DecodeUtf8(body).firstMalformed;
        Check(bad != kNone, "only malformed UTF-8 is refused");
        const std::u16string before = ui::Utf8ToUtf16(body.substr(0, bad));
        const auto [line, column] = Places(before).End();
        Check(error.Line() == line && error.Column() == column,
              "a decoding error names the place of the offending byte");
        CheckError(error, Places(before));
        return;
    }
    std::string_view body = bytes;
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    Check(text == DecodeUtf8(body).text, "a form text decodes as UTF-8 after its byte order mark");
    Read(text, bytes.size());
}

void ReadUtf16(std::string_view bytes) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    CheckUtf16(text);
    Read(text, bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Vary the screen with the input so scaling sees odd resolutions too.
    ui::null::SetLogicalDpi(size % 3 == 0 ? 96 : static_cast<int>(72 + size % 200));
    if (bytes.starts_with("\xFF\xFE")) {
        ReadUtf16(bytes.substr(2));
    } else {
        ReadUtf8(bytes);
    }
    return 0;
}
