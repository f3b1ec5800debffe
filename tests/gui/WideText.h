// WideText.h: the driver's text helpers: UTF-16 to UTF-8 for messages, texts with their control
// characters made visible, Unix paths as Wine sees them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gui {

std::string Utf8(std::wstring_view text);
/// The text in double quotes with CR, LF, TAB and other controls made visible.
std::string Quoted(std::wstring_view text);
/// An absolute Unix path as a Windows path under Wine ("/a/b" is "Z:\a\b"); others unchanged.
std::wstring WindowsPath(std::wstring path);
/// The lines of `text` split at CR LF; a text without a final break keeps its last line.
std::vector<std::wstring> SplitAtCrLf(std::wstring_view text);
/// The whole file as bytes; throws std::runtime_error when it cannot be read.
std::string ReadWholeFile(const std::wstring& path);

}  // namespace gui
