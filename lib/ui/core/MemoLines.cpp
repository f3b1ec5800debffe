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

void ExpectLength(const MemoImpl& memo, std::size_t expected, const char* what) {
    const std::size_t actual = memo.TextLength();
    if (actual != expected) {
        throw std::runtime_error(std::string("the text box did not take ") + what + ": it holds " +
                                 std::to_string(actual) + " characters, expected " +
                                 std::to_string(expected));
    }
}

}  // namespace

MemoLines::~MemoLines() {
    EventScope::Forget(*this);
}

template <class Visit>
int MemoLines::Scan(Visit&& visit) const {
    // The control's text, then the rows held back for the end of the event.
    return detail::FindInPieces([this](const TextReader& feed) { m_memo.ReadText(feed); }, m_held,
                                std::forward<Visit>(visit));
}

std::size_t MemoLines::Length() const {
    return m_memo.TextLength() + m_held.size();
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
    const int index = Scan([&](std::u16string_view candidate, int) {
        ++count;
        return matches(candidate);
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
    m_memo.SetText(u"");
    ExpectLength(m_memo, 0, "the empty text");
    if (kept) {
        // An empty text has no line at all, whichever was looked for.
        m_lookup.Index = -1;
        m_lookup.Count = 0;
        m_lookup.Length = 0;
        m_lookup.Generation = EventScope::Generation();
    }
}

void MemoLines::Add(std::u16string_view line) {
    RejectNul(line, "the line");
    const bool hold = EventScope::Active();
    const std::size_t length = Length();
    // TextToAppend decides from how the text ends: its last two characters are enough.
    const std::u16string end =
        m_held.empty() ? m_memo.TextEnd(kLineBreak.size())
                       : m_held.substr(m_held.size() - std::min(m_held.size(), kLineBreak.size()));
    const std::u16string insert = TextToAppend(end, line);
    const bool kept =
        Kept() && m_lookup.Length == length && line.find(kLineBreak) == std::u16string_view::npos;
    Forget();
    if (hold) {
        EventScope::Hold(*this);
        m_held += insert;
    } else {
        m_memo.AppendText(insert);
        ExpectLength(m_memo, length + insert.size(), "the new line");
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
    const std::size_t length = m_memo.TextLength();
    try {
        m_memo.AppendText(rows);
        ExpectLength(m_memo, length + rows.size(), "the new lines");
    } catch (...) {
        Forget();
        throw;
    }
}

std::u16string MemoLines::Text() const {
    std::u16string text;
    text.reserve(Length());
    m_memo.ReadText([&](std::u16string_view piece) {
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
    m_memo.SetText(text);
    ExpectLength(m_memo, text.size(), "the text");
}

}  // namespace ui
