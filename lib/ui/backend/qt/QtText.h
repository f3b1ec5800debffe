// QtText.h: the layer's UTF-16 text and QString meet here; both hold UTF-16 code units, so
// nothing is converted, only copied.
#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace ui::qt {

inline QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

/// A view of `text`'s code units, valid while `text` lives unchanged.
inline std::u16string_view ViewOf(const QString& text) noexcept {
    return {reinterpret_cast<const char16_t*>(text.constData()),
            static_cast<std::size_t>(text.size())};
}

inline std::u16string FromQString(const QString& text) {
    return std::u16string(ViewOf(text));
}

}  // namespace ui::qt
