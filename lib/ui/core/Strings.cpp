// Strings.cpp: line splitting as a multi-line text box does it (CR LF only), the line search,
// and TextLines, the in-memory line list.
#include "ui/Strings.h"

#include <stdexcept>
#include <string>

#include "LocaleCompareDetail.h"
#include "ui/Compare.h"

namespace ui {
namespace {

// Calls `visit(line, index)` for each line of `text` until it returns true; returns that index
// or -1. A lone CR or LF belongs to its line.
template <class Visit>
int ForEachLine(std::u16string_view text, Visit&& visit) {
    std::size_t begin = 0;
    int index = 0;
    while (begin < text.size()) {
        std::size_t end = begin;
        for (;;) {
            end = text.find(u'\r', end);
            if (end == std::u16string_view::npos ||
                (end + 1 < text.size() && text[end + 1] == u'\n'))
                break;
            ++end;
        }
        const std::size_t lineEnd = end == std::u16string_view::npos ? text.size() : end;
        if (visit(text.substr(begin, lineEnd - begin), index)) return index;
        ++index;
        if (end == std::u16string_view::npos) break;
        begin = end + kLineBreak.size();
    }
    return -1;
}

}  // namespace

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
    const int at = index < 0 ? -1 : ForEachLine(text, [&](std::u16string_view line, int i) {
        found = line;
        return i == index;
    });
    if (at < 0) {
        throw std::out_of_range("line index " + std::to_string(index) + " out of range (" +
                                std::to_string(CountLines(text)) + " lines)");
    }
    return std::u16string(found);
}

bool EndsWithLineBreak(std::u16string_view text) {
    return text.ends_with(kLineBreak);
}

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
    // The shortcut of LocaleEqualsIgnoreCase with the wanted line checked once, not per line.
    const bool asciiLine = detail::IsPrintableAscii(line);
    return ForEachLine(text, [&](std::u16string_view candidate, int) {
        if (candidate == line) return true;
        if (asciiLine && detail::IsPrintableAscii(candidate)) {
            return detail::AsciiEqualsIgnoreCase(candidate, line);
        }
        return detail::FullLocaleEqualsIgnoreCase(candidate, line);
    });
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
    m_text += TextToAppend(m_text, line);
}

}  // namespace ui
