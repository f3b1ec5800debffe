// Strings.h: TStrings, the line-list interface of a multi-line text box, and TextLines, an
// in-memory text buffer that answers exactly as the text box does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui {

/// Line break of a multi-line text box: CR LF only.
inline constexpr std::u16string_view kLineBreak = u"\r\n";

/// The lines of `text`: separated by CR LF; a lone CR or LF belongs to its line, and the empty
/// place after a final line break is not a line, so "" has none and "a\r\n" has one. Views point
/// into `text`.
std::vector<std::u16string_view> SplitLines(std::u16string_view text);
/// Number of lines of `text`, counted as SplitLines does.
int CountLines(std::u16string_view text);
/// Line `index` of `text`, counted as SplitLines does; throws std::out_of_range naming the index
/// and the number of lines.
std::u16string LineOf(std::u16string_view text, int index);
/// True when `text` ends with CR LF.
bool EndsWithLineBreak(std::u16string_view text);
/// What Add inserts at the end of `text`: the line then CR LF when `text` is empty or ends with
/// a line break, otherwise CR LF then the line.
std::u16string TextToAppend(std::u16string_view text, std::u16string_view line);
/// Index of the first line of `text` equal to `line` under LocaleEqualsIgnoreCase, or -1.
/// At most one locale comparison per line.
int FindLine(std::u16string_view text, std::u16string_view line);

/// The line list of a text box.
class TStrings {
public:
    TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;
    virtual ~TStrings() = default;

    /// Number of lines (an empty last line after a final line break does not count).
    virtual int Count() const = 0;
    /// Line `index`, 0-based from the top, without its line break; throws std::out_of_range.
    virtual std::u16string Get(int index) const = 0;
    std::u16string operator[](int index) const { return Get(index); }
    /// First line equal to `line` ignoring case by the user's locale, or -1.
    virtual int IndexOf(std::u16string_view line) const = 0;
    /// Empties the text.
    virtual void Clear() = 0;
    /// Appends `line` as the new last line (see TextToAppend).
    virtual void Add(std::u16string_view line) = 0;
    /// The whole text, line breaks included.
    virtual std::u16string Text() const = 0;
    virtual void SetText(std::u16string_view text) = 0;
};

/// In-memory line list: holds the text itself, as a text box does.
class TextLines final : public TStrings {
public:
    TextLines() = default;
    explicit TextLines(std::u16string_view text) : m_text(text) {}

    int Count() const override;
    std::u16string Get(int index) const override;
    int IndexOf(std::u16string_view line) const override;
    void Clear() override;
    void Add(std::u16string_view line) override;
    std::u16string Text() const override { return m_text; }
    void SetText(std::u16string_view text) override { m_text = text; }

private:
    std::u16string m_text;
};

}  // namespace ui
