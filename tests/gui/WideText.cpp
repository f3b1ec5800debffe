// WideText.cpp: the driver's text helpers.
#include "WideText.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <stdexcept>

namespace gui {

// Prepares text for messages and comparisons, and reads files as raw bytes. The functions share no
// state and need no order of calls. Utf8 is the common base: Quoted escapes the wide text first
// and converts it once at the end, and ReadWholeFile uses it to name the path in its exception.
std::string Utf8(std::wstring_view text) {
    if (text.empty()) return {};
    // The first call only measures. As the length is passed explicitly, the size includes no
    // terminator and fits the string exactly.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::string Quoted(std::wstring_view text) {
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        switch (c) {
            case L'\r':
                out += L"\\r";
                break;
            case L'\n':
                out += L"\\n";
                break;
            case L'\t':
                out += L"\\t";
                break;
            case L'"':
                out += L"\\\"";
                break;
            default:
                // The remaining control characters become two hex digits, so 0x01 is shown as
                // \x01: four characters and a terminator, within the buffer's 8.
                if (c < 0x20) {
                    wchar_t buffer[8];
                    std::swprintf(buffer, 8, L"\\x%02X", static_cast<unsigned>(c));
                    out += buffer;
                } else {
                    out += c;
                }
        }
    }
    return Utf8(out + L"\"");
}

std::wstring WindowsPath(std::wstring path) {
    // Only a leading slash marks a Unix path; relative paths and those with a drive letter pass
    // through untouched.
    if (path.empty() || path.front() != L'/') return path;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return L"Z:" + path;
}

std::vector<std::wstring> SplitAtCrLf(std::wstring_view text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Only the pair counts as a break; a lone CR or LF stays within its line. "a\r\n" gives
        // "a" and an empty line, and an empty text gives one empty line.
        const std::size_t end = text.find(L"\r\n", start);
        if (end == std::wstring_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string ReadWholeFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + Utf8(path) + ": error " +
                                 std::to_string(GetLastError()));
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

}  // namespace gui
