// FormDetail.h: helpers the form reader's passes share: UTF-8 text for messages and the way a
// token or value is named in them.
#pragma once

#include <string>
#include <string_view>

#include "ui/FormReader.h"

namespace ui::form {

/// `text` as UTF-8 for a message; unpaired surrogates become U+FFFD.
std::string Narrow(std::u16string_view text);
/// A quote, `text`, then `after`.
std::string Enclosed(std::string_view text, std::string_view after = "'");
/// 'text' in quotes, cut after a few dozen characters so a message stays readable.
std::string Quoted(std::u16string_view text);
/// How a message names a token: "identifier 'Foo'", "'end'", "number 5", "end of file", ...
std::string Describe(const FormToken& token);
/// How a message names a value: "number 5", "string 'abc'", "a set", ...
std::string Describe(const FormValue& value);

inline constexpr std::u16string_view kObjectKeyword = u"object";
inline constexpr std::u16string_view kEndKeyword = u"end";

}  // namespace ui::form
