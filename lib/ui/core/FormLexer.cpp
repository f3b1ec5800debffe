// FormLexer.cpp: the first pass of the form reader: bytes to text, text to tokens with their
// line and column; also FormError and the naming helpers of FormDetail.h.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "FormDetail.h"
#include "ui/FormReader.h"
#include "ui/Text.h"

namespace ui {

namespace {

// Counted in characters by Quoted, so a surrogate pair uses up one of the forty. ReadNumber cuts
// digits by code units instead, which is the same thing for ASCII.
constexpr std::size_t kQuoteLimit = 40;                   // characters of a text shown in a message
constexpr std::uint32_t kLargestMagnitude = 2147483648u;  // |INT32_MIN|: the sign comes later

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
// ASCII only: an accented letter outside a string reaches Run's last branch and is refused as an
// unexpected character.
bool IsLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Pads to at least four hex digits, so a tab gives U+0009. The longest code point, U+10FFFF, takes
// nine bytes with the terminator and fits the buffer.
std::string CodePointName(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

// Walks the text once with a single cursor. Apart from the pair step inside Advance itself, m_pos
// moves only through Advance, which keeps m_line and m_column in step with it; moving the cursor
// any other way would put wrong positions in tokens and errors.
class Lexer {
public:
    // Both views are kept without copying, so the text and the name must outlive the Lexer.
    Lexer(std::u16string_view text, std::u16string_view displayName)
        : m_text(text), m_displayName(displayName) {}

    std::vector<FormToken> Run() {
        std::vector<FormToken> tokens;
        for (;;) {
            SkipSpace();
            FormToken token;
            // The position is taken after the blanks are skipped and before anything is read, so
            // it marks the token's first character.
            token.Line = m_line;
            token.Column = m_column;
            if (AtEnd()) {
                // The end is a token of its own, pushed without setting Kind. The parser stops on
                // EndOfFile, so this relies on that being FormToken's default kind.
                tokens.push_back(std::move(token));
                return tokens;
            }
            const char16_t c = Peek();
            if (IsLetter(c)) {
                ReadIdentifier(token);
            } else if (IsDigit(c)) {
                ReadNumber(token);
            } else if (c == u'\'') {
                // A sign is a separate symbol: -5 becomes '-' and then the number 5, and the
                // parser joins them.
                ReadString(token);
            } else if (std::u16string_view(u"=:[](),-+").find(c) != std::u16string_view::npos) {
                token.Kind = FormTokenKind::Symbol;
                token.Text = c;
                Advance();
            } else {
                Fail(m_line, m_column, "unexpected character " + DescribeCharacter());
            }
            tokens.push_back(std::move(token));
        }
    }

private:
    [[noreturn]] void Fail(int line, int column, std::string_view what) const {
        throw FormError(m_displayName, line, column, what);
    }

    bool AtEnd() const { return m_pos >= m_text.size(); }
    // Yields U+0000 past the end, so lookahead needs no bounds check. A real U+0000 in the text
    // looks the same, so AtEnd alone decides whether the text is over.
    char16_t Peek(std::size_t ahead = 0) const {
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : u'\0';
    }

    // Moves past one character: CR LF, CR and LF each end a line; a surrogate pair is one column.
    void Advance() {
        // Reads without a bounds check: callers must know that a character is left.
        const char16_t c = m_text[m_pos++];
        if (c == u'\n' || (c == u'\r' && Peek() != u'\n')) {
            ++m_line;
            m_column = 1;
        } else if (c == u'\r') {
            // The LF that follows ends the line.
        } else if (IsHighSurrogate(c) && IsLowSurrogate(Peek())) {
            ++m_pos;
            ++m_column;
        } else {
            ++m_column;
        }
    }

    void SkipSpace() {
        while (!AtEnd() &&
               (Peek() == u' ' || Peek() == u'\t' || Peek() == u'\r' || Peek() == u'\n')) {
            Advance();
        }
    }

    std::string DescribeCharacter() const {
        const char16_t c = Peek();
        if (c >= 0x21 && c < 0x7F) {
            return form::Enclosed(std::string(1, static_cast<char>(c)));
        }
        if (IsHighSurrogate(c) && IsLowSurrogate(Peek(1))) {
            // Each half carries ten bits above its base. For D83D DE00 that is 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600.
            const char32_t full = 0x10000 + ((char32_t{c} - 0xD800) << 10) + (Peek(1) - 0xDC00u);
            return form::Enclosed(form::Narrow(m_text.substr(m_pos, 2)), "' (") +
                   CodePointName(full) + ")";
        }
        // These have no readable form of their own, so only the code is given. A surrogate that
        // gets here is unpaired, since pairs were handled above.
        if (c < 0x20 || c == 0x7F || IsHighSurrogate(c) || IsLowSurrogate(c)) {
            return CodePointName(c);
        }
        return form::Enclosed(form::Narrow(m_text.substr(m_pos, 1)), "' (") + CodePointName(c) +
               ")";
    }

    // Letters, digits and '_', with dotted parts: "Font.Height" is one token.
    void ReadIdentifier(FormToken& token) {
        token.Kind = FormTokenKind::Identifier;
        const std::size_t start = m_pos;
        for (;;) {
            while (!AtEnd() && (IsLetter(Peek()) || IsDigit(Peek()))) {
                Advance();
            }
            // The dot joins only when a letter follows. "Font.1" therefore ends after "Font", and
            // Run then refuses the dot as an unexpected character.
            if (Peek() == u'.' && IsLetter(Peek(1))) {
                Advance();
                continue;
            }
            break;
        }
        token.Text = m_text.substr(start, m_pos - start);
    }

    void ReadNumber(FormToken& token) {
        token.Kind = FormTokenKind::Integer;
        const std::size_t start = m_pos;
        std::uint64_t value = 0;
        bool tooLarge = false;
        while (!AtEnd() && IsDigit(Peek())) {
            // Accumulation stops at the first value over the limit. Before that the value is at
            // most 2147483648, so one more digit cannot overflow 64 bits, however long the run of
            // digits is.
            if (!tooLarge) {
                value = value * 10 + static_cast<std::uint64_t>(Peek() - u'0');
                tooLarge = value > kLargestMagnitude;
            }
            Advance();
        }
        // Swallows the rest of the word so that the message shows all of "12abc" or "1.5". Without
        // this, "12abc" would split into a number and an identifier. It comes before the range
        // check, so a number with both faults is called malformed.
        if (IsLetter(Peek()) || Peek() == u'.') {
            while (!AtEnd() && (IsLetter(Peek()) || IsDigit(Peek()) || Peek() == u'.')) {
                Advance();
            }
            Fail(token.Line, token.Column,
                 "malformed number " + form::Quoted(m_text.substr(start, m_pos - start)));
        }
        if (tooLarge) {
            Fail(token.Line, token.Column,
                 "number " +
                     form::Narrow(
                         m_text.substr(start, std::min<std::size_t>(m_pos - start, kQuoteLimit))) +
                     " is out of range");
        }
        // Fits in 32 bits, as anything above 2147483648 has been thrown out. That one value is too
        // big for a positive int32; the parser's Integer settles it once the sign is known.
        token.Number = static_cast<std::uint32_t>(value);
        token.Text = m_text.substr(start, m_pos - start);
    }

    // 'text' with '' for a quote, on one line; control characters other than TAB and unpaired
    // surrogates are refused, as no control could show them.
    void ReadString(FormToken& token) {
        token.Kind = FormTokenKind::String;
        Advance();  // opening quote
        for (;;) {
            // Reported at the opening quote, which is where the string to mend begins; faulty
            // characters further down are reported at their own position.
            if (AtEnd() || Peek() == u'\r' || Peek() == u'\n') {
                Fail(token.Line, token.Column, "unterminated string: it must close on its line");
            }
            const char16_t c = Peek();
            // A quote ends the string unless another follows at once. Thus 'it''s' gives it's, and
            // 'a''b' is one token while 'a' 'b' is two. At the end of the text Peek gives U+0000,
            // so a final quote closes normally.
            if (c == u'\'') {
                Advance();
                if (Peek() != u'\'') {
                    return;
                }
                token.Text += u'\'';
                Advance();
                continue;
            }
            if ((c < 0x20 && c != u'\t') || c == 0x7F) {
                Fail(m_line, m_column, CodePointName(c) + " (a control character) in a string");
            }
            if (IsHighSurrogate(c) && IsLowSurrogate(Peek(1))) {
                token.Text += c;
                token.Text += Peek(1);
            } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
                Fail(m_line, m_column, "unpaired surrogate " + CodePointName(c) + " in a string");
            } else {
                token.Text += c;
            }
            // Steps over a whole surrogate pair, matching the two units appended above.
            Advance();
        }
    }

    std::u16string_view m_text;
    std::u16string_view m_displayName;
    std::size_t m_pos = 0;
    int m_line = 1;
    int m_column = 1;
};

std::string Position(std::u16string_view displayName, int line, int column) {
    return form::Narrow(displayName) + ":" + std::to_string(line) + ":" + std::to_string(column) +
           ": ";
}

}  // namespace

// The position goes into the message text and is also kept as numbers. The name is copied into the
// message, so the exception does not depend on the caller's view.
FormError::FormError(std::u16string_view displayName, int line, int column, std::string_view what)
    : std::runtime_error(Position(displayName, line, column) + std::string(what)),
      m_line(line),
      m_column(column) {}

std::vector<FormToken> TokenizeForm(std::u16string_view text, std::u16string_view displayName) {
    return Lexer(text, displayName).Run();
}

// A leading byte order mark is dropped before decoding, so it takes up no column and error offsets
// count from the byte after it.
std::u16string DecodeFormText(std::string_view bytes, std::u16string_view displayName) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kByteOrderMark)) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    try {
        return Utf8ToUtf16(bytes, OnMalformed::Throw);
    } catch (const TextError& error) {
        // The bytes before the offending one are well-formed: count lines and characters.
        const std::size_t offset = std::min(error.Offset(), bytes.size());
        // Counts as Lexer::Advance does, though over bytes, so both kinds of error give positions
        // in the same terms.
        int line = 1;
        int column = 1;
        for (std::size_t i = 0; i < offset; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte == '\n' || (byte == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) {
                ++line;
                column = 1;
            } else if (byte != '\r' && (byte & 0xC0) != 0x80) {
                ++column;
            }
        }
        std::string what = "malformed UTF-8";
        // An offset at the very end leaves no byte to name, so the message stays general.
        if (offset < bytes.size()) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "0x%02X",
                          static_cast<unsigned>(static_cast<unsigned char>(bytes[offset])));
            what += " (byte ";
            what += buffer;
            what += ")";
        }
        throw FormError(displayName, line, column, what);
    }
}

namespace form {

std::string Narrow(std::u16string_view text) {
    return Utf16ToUtf8(text, OnMalformed::Replace);
}

std::string Enclosed(std::string_view text, std::string_view after) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "'" + std::string.
    std::string enclosed;
    enclosed.reserve(text.size() + after.size() + 1);
    enclosed += '\'';
    enclosed += text;
    enclosed += after;
    return enclosed;
}

// Cuts only between characters, so a surrogate pair is kept or dropped whole. Forty characters are
// shown in full; with forty-one, the first forty are followed by dots inside the quote.
std::string Quoted(std::u16string_view text) {
    std::size_t units = 0;
    std::size_t characters = 0;
    while (units < text.size() && characters < kQuoteLimit) {
        units += IsHighSurrogate(text[units]) && units + 1 < text.size() ? 2u : 1u;
        ++characters;
    }
    return Enclosed(Narrow(text.substr(0, units)), units < text.size() ? "...'" : "'");
}

std::string Describe(const FormToken& token) {
    switch (token.Kind) {
        case FormTokenKind::Identifier:
            // The lexer gives keywords the Identifier kind, so they are told apart here by their
            // text.
            if (token.Text == kObjectKeyword || token.Text == kEndKeyword) {
                return Enclosed(Narrow(token.Text));
            }
            return "identifier " + Quoted(token.Text);
        case FormTokenKind::Integer:
            // Uses the digits as written: 007 is named "number 007", whereas the overload for
            // values prints 7.
            return "number " + Narrow(token.Text);
        case FormTokenKind::String:
            return "string " + Quoted(token.Text);
        case FormTokenKind::Symbol:
            return Enclosed(Narrow(token.Text));
        case FormTokenKind::EndOfFile:
            break;
    }
    return "end of file";
}

std::string Describe(const FormValue& value) {
    switch (value.Type) {
        case FormValue::Kind::Integer:
            return "number " + std::to_string(value.Integer);
        case FormValue::Kind::String:
            return "string " + Quoted(value.Text);
        case FormValue::Kind::Identifier:
            return "identifier " + Quoted(value.Text);
        case FormValue::Kind::Set:
            return "a set";
        case FormValue::Kind::StringList:
            break;
    }
    return "a list of strings";
}

}  // namespace form

}  // namespace ui
