// MemoLines.cpp: TStrings over a memo backend's text primitives (see MemoLines.h).
#include "MemoLines.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "LineScan.h"

namespace ui {
namespace {

// A text box cannot hold U+0000 (a native control would cut the text there without a word).
void RejectNul(std::u16string_view text, const char* what) {
    const std::size_t nul = text.find(u'\0');
    if (nul != std::u16string_view::npos) {
        throw std::invalid_argument(std::string("the text box cannot hold U+0000: ") + what +
                                    " has one at position " + std::to_string(nul));
    }
}

constexpr char16_t kLineSeparator = u'\u2028';
constexpr char16_t kParagraphSeparator = u'\u2029';

void ExpectLength(std::size_t actual, std::size_t expected, const char* what) {
    if (actual != expected) {
        throw std::runtime_error(std::string("the text box did not take ") + what + ": it holds " +
                                 std::to_string(actual) + " characters, expected " +
                                 std::to_string(expected));
    }
}

// The unit that stands for a break in the native text, as read.
char16_t NativeBreak(LineBreakStorage storage) noexcept {
    return storage == LineBreakStorage::Paragraphs ? kParagraphSeparator : u'\n';
}

}  // namespace

std::u16string NormalizeLineBreaks(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += kLineBreak;
        } else if (c == u'\n' || c == kLineSeparator || c == kParagraphSeparator) {
            out += kLineBreak;
        } else {
            out += c;
        }
    }
    return out;
}

std::u16string ToNativeBreaks(std::u16string_view text, LineBreakStorage storage) {
    if (storage == LineBreakStorage::CrLf) return std::u16string(text);
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        out += text[i];  // every break is written as LF (a paragraph control makes it one)
    }
    return out;
}

void AppendPresented(std::u16string& out, std::u16string_view piece, LineBreakStorage storage) {
    if (storage == LineBreakStorage::CrLf) {
        out.append(piece);
        return;
    }
    const char16_t native = NativeBreak(storage);
    for (;;) {
        const std::size_t at = piece.find(native);
        out.append(piece.substr(0, at));
        if (at == std::u16string_view::npos) return;
        out.append(kLineBreak);
        piece.remove_prefix(at + 1);
    }
}

std::u16string TextAsTaken(std::u16string_view native, LineBreakStorage storage) {
    // Every break any platform shows (its own among them) becomes CR LF first.
    std::u16string normalized = NormalizeLineBreaks(native);
    if (storage == LineBreakStorage::CrLf) return normalized;
    const char16_t own = NativeBreak(storage);
    std::u16string taken;
    taken.reserve(normalized.size());
    for (std::size_t i = 0; i < normalized.size(); ++i) {
        if (normalized.compare(i, kLineBreak.size(), kLineBreak) == 0) {
            taken += own;
            ++i;
        } else {
            taken += normalized[i];
        }
    }
    return taken;
}

MemoLines::~MemoLines() {
    EventScope::Forget(*this);
}

template <class Visit>
int MemoLines::Scan(Visit&& visit) const {
    // The control's text, then the rows held back for the end of the event.
    if (m_memo.Storage() == LineBreakStorage::Lf) {
        // Its lines are there as it stores them: a lookup need not present the whole text. The
        // rows held are whole lines with CR LF breaks, so the same rows with LF ones.
        const std::u16string held = ToNativeBreaks(m_held, LineBreakStorage::Lf);
        return detail::FindInPieces([this](const TextReader& feed) { m_memo.ReadText(feed); }, held,
                                    std::forward<Visit>(visit), true);
    }
    return detail::FindInPieces([this](const TextReader& feed) { ReadControl(feed); }, m_held,
                                std::forward<Visit>(visit));
}

std::size_t MemoLines::Length() const {
    return ControlLength() + m_held.size();
}

std::size_t MemoLines::ControlLength() const {
    const std::size_t native = m_memo.TextLength();
    // A break is one unit natively and two presented.
    return m_memo.Storage() == LineBreakStorage::CrLf ? native : native + m_memo.BreakCount();
}

void MemoLines::ReadControl(const TextReader& read) const {
    const LineBreakStorage storage = m_memo.Storage();
    if (storage == LineBreakStorage::CrLf) {
        m_memo.ReadText(read);
        return;
    }
    std::u16string presented;
    m_memo.ReadText([&](std::u16string_view piece) {
        presented.clear();
        AppendPresented(presented, piece, storage);
        return read(presented);
    });
}

std::u16string MemoLines::ControlEnd(std::size_t count) const {
    const LineBreakStorage storage = m_memo.Storage();
    if (storage == LineBreakStorage::CrLf) return m_memo.TextEnd(count);
    // Every native unit presents as one or more: `count` native units are enough.
    std::u16string presented;
    AppendPresented(presented, m_memo.TextEnd(count), storage);
    return presented.substr(presented.size() - std::min(count, presented.size()));
}

void MemoLines::WriteControl(std::u16string_view text, const char* what) {
    m_memo.SetText(ToNativeBreaks(text, m_memo.Storage()));
    ExpectLength(ControlLength(), text.size(), what);
}

void MemoLines::AppendToControl(std::u16string_view text, const char* what) {
    const std::size_t length = ControlLength();
    m_memo.AppendText(ToNativeBreaks(text, m_memo.Storage()));
    ExpectLength(ControlLength(), length + text.size(), what);
}

int MemoLines::Count() const {
    int count = 0;
    Scan([&](std::u16string_view, int) {
        ++count;
        return false;
    });
    return count;
}

std::u16string MemoLines::Get(int index) const {
    std::u16string found;
    const int at = index < 0 ? -1 : Scan([&](std::u16string_view line, int i) {
        if (i != index) return false;
        found = line;
        return true;
    });
    if (at < 0) {
        throw std::out_of_range("line index " + std::to_string(index) + " out of range (" +
                                std::to_string(Count()) + " lines)");
    }
    return found;
}

int MemoLines::IndexOf(std::u16string_view line) const {
    const bool inEvent = EventScope::Active();
    if (inEvent && m_lookup.Generation == EventScope::Generation() && m_lookup.Line == line &&
        m_lookup.Length == Length()) {
        return m_lookup.Index;
    }
    const detail::LineMatcher matches(line);
    int count = 0;
    const int index = Scan([&](std::u16string_view candidate, int, bool printable) {
        ++count;
        return matches(candidate, printable);
    });
    if (inEvent) {
        m_lookup = Lookup{EventScope::Generation(), std::u16string(line), index, count, Length()};
    }
    return index;
}

bool MemoLines::Kept() const noexcept {
    return m_lookup.Generation != 0 && EventScope::Active() &&
           m_lookup.Generation == EventScope::Generation();
}

void MemoLines::Clear() {
    const bool kept = Kept();
    Forget();
    // Rows still held would only be wiped with the rest.
    m_held.clear();
    EventScope::Forget(*this);
    WriteControl(u"", "the empty text");
    if (kept) {
        // An empty text has no line at all, whichever was looked for.
        m_lookup.Index = -1;
        m_lookup.Count = 0;
        m_lookup.Length = 0;
        m_lookup.Generation = EventScope::Generation();
    }
}

void MemoLines::Add(std::u16string_view given) {
    RejectNul(given, "the line");
    const std::u16string normalized = NormalizeLineBreaks(given);
    const std::u16string_view line = normalized;
    const bool hold = EventScope::Active();
    const std::size_t length = Length();
    // TextToAppend decides from how the text ends: its last two characters are enough.
    const std::u16string end =
        m_held.empty() ? ControlEnd(kLineBreak.size())
                       : m_held.substr(m_held.size() - std::min(m_held.size(), kLineBreak.size()));
    const std::u16string insert = TextToAppend(end, line);
    const bool kept =
        Kept() && m_lookup.Length == length && line.find(kLineBreak) == std::u16string_view::npos;
    Forget();
    if (hold) {
        EventScope::Hold(*this);
        m_held += insert;
    } else {
        AppendToControl(insert, "the new line");
    }
    if (kept) {
        // The lines above stay as they were and `line` is one more: the kept answer holds, or
        // becomes the new line when it is the first match.
        if (m_lookup.Index < 0 && detail::LineMatcher(m_lookup.Line)(line)) {
            m_lookup.Index = m_lookup.Count;
        }
        ++m_lookup.Count;
        m_lookup.Length = length + insert.size();
        m_lookup.Generation = EventScope::Generation();
    }
}

void MemoLines::Complete() {
    if (m_held.empty()) return;
    const std::u16string rows = std::move(m_held);
    m_held.clear();
    try {
        AppendToControl(rows, "the new lines");
    } catch (...) {
        Forget();
        throw;
    }
}

std::u16string MemoLines::Text() const {
    std::u16string text;
    text.reserve(Length());
    ReadControl([&](std::u16string_view piece) {
        text.append(piece);
        return true;
    });
    return text.append(m_held);
}

void MemoLines::SetText(std::u16string_view text) {
    RejectNul(text, "the text");
    Forget();
    m_held.clear();
    EventScope::Forget(*this);
    WriteControl(NormalizeLineBreaks(text), "the text");
}

}  // namespace ui
