// Icon.h: the images of an icon resource (an ICO file, as WindowIconResource names it where the
// resources are the core's registry), for a backend whose platform takes images rather than
// ICO files: the directory read at once, each image's pixels only when asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend/Backend.h"

namespace ui {

/// One image of an icon: a PNG file as the icon stores it, or pixels.
struct IconImage {
    TSize Size;
    /// The PNG file (an icon stores its large images so), for the platform's PNG decoder, valid
    /// while its IconFile is; empty when the image is in Pixels.
    std::string_view Png;
    /// Rows top to bottom, each pixel 0xAARRGGBB, not premultiplied.
    std::vector<std::uint32_t> Pixels;
};

/// An ICO file: 32-bit images with alpha, 24-bit and paletted (1, 4, 8 bits) ones with their
/// transparency mask, and PNG images.
class IconFile {
public:
    /// Reads the directory of `bytes`: an image whose header or data does not fit, or of a kind
    /// not listed above, is left out; bytes that are no icon file give none.
    explicit IconFile(std::string bytes);

    /// The size of each image it gives, in the file's order.
    const std::vector<TSize>& Sizes() const noexcept { return m_sizes; }
    /// Image `index` of Sizes(), its pixels decoded now.
    IconImage Image(std::size_t index) const;

private:
    struct Entry {
        std::size_t Offset = 0;  // of the image's data in m_bytes
        std::size_t Length = 0;
        bool Png = false;
    };

    std::string m_bytes;
    std::vector<Entry> m_entries;
    std::vector<TSize> m_sizes;
};

}  // namespace ui
