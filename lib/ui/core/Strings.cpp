// Strings.cpp: line splitting as a multi-line text box does it (CR LF only), the line search,
// and TextLines, the in-memory line list.
#include "ui/Strings.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "LineScan.h"
#include "ui/Compare.h"

namespace ui {
namespace {

// Calls `visit(line, index)` for each line of `text` until it returns true; returns that index
// or -1.
template <class Visit>
int ForEachLine(std::u16string_view text, Visit&& visit) {
    // The whole text is already in memory, so the piece reader handed over does nothing.
    return detail::FindInPieces([](const auto&) {}, text, std::forward<Visit>(visit));
}

}  // namespace

// The views point into `text` and last only while its characters stay in place.
std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    ForEachLine(text, [&](std::u16string_view line, int) {
        lines.push_back(line);
        return false;
    });
    return lines;
}

int CountLines(std::u16string_view text) {
    int count = 0;
    ForEachLine(text, [&](std::u16string_view, int) {
        ++count;
        return false;
    });
    return count;
}

std::u16string LineOf(std::u16string_view text, int index) {
    std::u16string_view found;
    // A negative index skips the scan and goes straight to the throw below.
    const int at = index < 0 ? -1 : ForEachLine(text, [&](std::u16string_view line, int i) {
        found = line;
        return i == index;
    });
    // After a failed scan `found` holds the last line visited, so this check must come before it
    // is used. The lines are counted only here, for the message.
    if (at < 0) {
        throw std::out_of_range("line index " + std::to_string(index) + " out of range (" +
                                std::to_string(CountLines(text)) + " lines)");
    }
    return std::u16string(found);
}

bool EndsWithLineBreak(std::u16string_view text) {
    return text.ends_with(kLineBreak);
}

// Returns only what has to be added, not the joined text. Adding "b" to "a\r\n" gives "b\r\n", but
// to "a" gives "\r\nb": an unfinished last line gets its break first, and the new line then stays
// unfinished too.
std::u16string TextToAppend(std::u16string_view text, std::u16string_view line) {
    std::u16string insert;
    insert.reserve(line.size() + kLineBreak.size());
    if (text.empty() || EndsWithLineBreak(text)) {
        insert.append(line).append(kLineBreak);
    } else {
        insert.append(kLineBreak).append(line);
    }
    return insert;
}

int FindLine(std::u16string_view text, std::u16string_view line) {
    // Built once, outside the scan, and used for every candidate line.
    const detail::LineMatcher matches(line);
    return ForEachLine(text,
                       [&](std::u16string_view candidate, int) { return matches(candidate); });
}

int TextLines::Count() const {
    return CountLines(m_text);
}

std::u16string TextLines::Get(int index) const {
    return LineOf(m_text, index);
}

int TextLines::IndexOf(std::u16string_view line) const {
    return FindLine(m_text, line);
}

void TextLines::Clear() {
    m_text.clear();
}

void TextLines::Add(std::u16string_view line) {
    // The addition is a string of its own, complete before m_text grows, so `line` may even be a
    // view into m_text.
    m_text += TextToAppend(m_text, line);
}

}  // namespace ui
