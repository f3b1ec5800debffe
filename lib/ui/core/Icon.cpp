// Icon.cpp: the ICO file's directory and its images (see ui/backend/Icon.h).
#include "ui/backend/Icon.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace ui {
namespace {

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::size_t kDirectoryHeader = 6;
constexpr std::size_t kDirectoryEntry = 16;
constexpr std::size_t kBitmapHeader = 40;  // BITMAPINFOHEADER, the least an icon's image has
constexpr std::size_t kPngHeader = 24;     // signature, IHDR's length and type, width, height
constexpr int kMaxBitmapSide = 256;        // the largest an icon's bitmap can say
constexpr int kMaxPngSide = 1 << 14;

std::uint32_t Little(std::string_view bytes, std::size_t at, std::size_t count) noexcept {
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint32_t Big32(std::string_view bytes, std::size_t at) noexcept {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The size a PNG image's header gives, or nothing when it has none.
std::optional<TSize> PngSize(std::string_view image) noexcept {
    if (image.size() < kPngHeader || image.substr(8 + 4, 4) != "IHDR") return std::nullopt;
    const std::uint32_t width = Big32(image, 16);
    const std::uint32_t height = Big32(image, 20);
    if (width < 1 || height < 1 || width > kMaxPngSide || height > kMaxPngSide) return std::nullopt;
    return TSize{static_cast<int>(width), static_cast<int>(height)};
}

// An icon's bitmap: the colour image (bottom row first) and the transparency mask below it.
struct Bitmap {
    TSize Size;
    int Bits = 0;
    std::size_t Colours = 0;  // palette entries (paletted images only)
    std::size_t PaletteAt = 0;
    std::size_t ColourAt = 0;
    std::size_t ColourStride = 0;
    std::size_t MaskAt = 0;
    std::size_t MaskStride = 0;
    bool HasMask = false;
};

// The layout of an icon's bitmap, when it is one this reads and its data is all there.
std::optional<Bitmap> ReadBitmap(std::string_view image) noexcept {
    if (image.size() < kBitmapHeader) return std::nullopt;
    const std::size_t headerSize = Little(image, 0, 4);
    const auto width = static_cast<std::int32_t>(Little(image, 4, 4));
    const auto doubledHeight = static_cast<std::int32_t>(Little(image, 8, 4));  // image + mask
    const auto bits = static_cast<int>(Little(image, 14, 2));
    const std::uint32_t compression = Little(image, 16, 4);
    const std::uint32_t used = Little(image, 32, 4);
    if (headerSize < kBitmapHeader || headerSize > image.size() || compression != 0) {
        return std::nullopt;  // an unknown header, or compressed pixels
    }
    if (width < 1 || width > kMaxBitmapSide || doubledHeight < 2 ||
        doubledHeight > 2 * kMaxBitmapSide || doubledHeight % 2 != 0) {
        return std::nullopt;
    }
    Bitmap bitmap;
    bitmap.Size = TSize{width, doubledHeight / 2};
    bitmap.Bits = bits;
    switch (bits) {
        case 1:
        case 4:
        case 8:
            bitmap.Colours = used != 0 ? used : std::size_t{1} << bits;
            if (bitmap.Colours > (std::size_t{1} << bits)) return std::nullopt;
            break;
        case 24:
        case 32:
            break;
        default:
            return std::nullopt;
    }
    const auto rows = static_cast<std::size_t>(bitmap.Size.Height);
    const auto stride = [](std::size_t pixels, int bitsEach) {
        return (pixels * static_cast<std::size_t>(bitsEach) + 31) / 32 * 4;  // rows end on 4 bytes
    };
    bitmap.PaletteAt = headerSize;
    bitmap.ColourAt = bitmap.PaletteAt + bitmap.Colours * 4;
    bitmap.ColourStride = stride(static_cast<std::size_t>(width), bits);
    bitmap.MaskAt = bitmap.ColourAt + bitmap.ColourStride * rows;
    bitmap.MaskStride = stride(static_cast<std::size_t>(width), 1);
    if (bitmap.MaskAt > image.size()) return std::nullopt;
    bitmap.HasMask = image.size() - bitmap.MaskAt >= bitmap.MaskStride * rows;
    // Only a 32-bit image can do without its mask: its alpha says what is transparent.
    if (!bitmap.HasMask && bits != 32) return std::nullopt;
    return bitmap;
}

std::vector<std::uint32_t> DecodeBitmap(std::string_view image, const Bitmap& bitmap) {
    const auto width = static_cast<std::size_t>(bitmap.Size.Width);
    const auto height = static_cast<std::size_t>(bitmap.Size.Height);
    const auto byte = [image](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(image[at]));
    };
    const auto colour = [&](std::size_t at) {  // blue, green, red in the file
        return byte(at + 2) << 16 | byte(at + 1) << 8 | byte(at);
    };
    std::vector<std::uint32_t> pixels(width * height);
    bool anyAlpha = false;
    for (std::size_t y = 0; y < height; ++y) {
        const std::size_t row = bitmap.ColourAt + (height - 1 - y) * bitmap.ColourStride;
        for (std::size_t x = 0; x < width; ++x) {
            std::uint32_t argb = 0;
            switch (bitmap.Bits) {
                case 32:
                    argb = byte(row + x * 4 + 3) << 24 | colour(row + x * 4);
                    anyAlpha = anyAlpha || (argb >> 24) != 0;
                    break;
                case 24:
                    argb = colour(row + x * 3);
                    break;
                default: {
                    const auto bits = static_cast<std::size_t>(bitmap.Bits);
                    const std::size_t bit = x * bits;  // the leftmost pixel in the high bits
                    const std::uint32_t index =
                        byte(row + bit / 8) >> (8 - bits - bit % 8) & ((1U << bits) - 1);
                    // An index past the palette: the first colour, as the system draws it.
                    argb = colour(bitmap.PaletteAt + (index < bitmap.Colours ? index : 0) * 4);
                    break;
                }
            }
            pixels[y * width + x] = argb;
        }
    }
    // An image with alpha says with it what is transparent; any other by its mask (a set bit:
    // transparent), and whatever the mask leaves is opaque.
    if (anyAlpha) return pixels;
    for (std::size_t y = 0; y < height; ++y) {
        const std::size_t row = bitmap.MaskAt + (height - 1 - y) * bitmap.MaskStride;
        for (std::size_t x = 0; x < width; ++x) {
            std::uint32_t& pixel = pixels[y * width + x];
            const bool transparent = bitmap.HasMask && (byte(row + x / 8) >> (7 - x % 8) & 1U) != 0;
            pixel = transparent ? 0 : pixel | 0xFF000000U;
        }
    }
    return pixels;
}

}  // namespace

IconFile::IconFile(std::string bytes) : m_bytes(std::move(bytes)) {
    const std::string_view file = m_bytes;
    if (file.size() < kDirectoryHeader || Little(file, 0, 2) != 0 || Little(file, 2, 2) != 1) {
        return;  // no icon file
    }
    const std::size_t count = Little(file, 4, 2);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kDirectoryHeader + i * kDirectoryEntry;
        if (at + kDirectoryEntry > file.size()) break;
        const std::size_t length = Little(file, at + 8, 4);
        const std::size_t offset = Little(file, at + 12, 4);
        if (offset > file.size() || length > file.size() - offset) continue;
        const std::string_view image = file.substr(offset, length);
        // The image's own header is what counts: a directory's sizes stop at 255 (0 for 256).
        Entry entry{offset, length, image.substr(0, kPngSignature.size()) == kPngSignature};
        std::optional<TSize> size;
        if (entry.Png) {
            size = PngSize(image);
        } else if (const std::optional<Bitmap> bitmap = ReadBitmap(image)) {
            size = bitmap->Size;
        }
        if (!size) continue;
        m_entries.push_back(entry);
        m_sizes.push_back(*size);
    }
}

IconImage IconFile::Image(std::size_t index) const {
    if (index >= m_entries.size()) throw std::out_of_range("IconFile::Image: no such image");
    const Entry& entry = m_entries[index];
    const std::string_view image = std::string_view(m_bytes).substr(entry.Offset, entry.Length);
    IconImage result;
    result.Size = m_sizes[index];
    if (entry.Png) {
        result.Png = image;
    } else {
        // Read when the directory was: it is one this decodes.
        result.Pixels = DecodeBitmap(image, *ReadBitmap(image));
    }
    return result;
}

}  // namespace ui
