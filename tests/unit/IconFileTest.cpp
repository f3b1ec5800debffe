// IconFileTest.cpp: the images of an icon resource as a backend gets them: the sizes from the
// directory without decoding, each bitmap's pixels top row first with its transparency, PNG
// images as stored, and images that do not fit left out.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/backend/Icon.h"

namespace {

using Pixels = std::vector<std::uint32_t>;

void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// An icon's bitmap: header, palette, the colour rows bottom row first, then the mask's rows;
// `rows` and `maskRows` are given top row first, each already padded as the file has it.
std::string Bitmap(int width, int height, int bits, const std::vector<std::uint32_t>& palette,
                   const std::vector<std::string>& rows, const std::vector<std::string>& maskRows,
                   std::uint32_t compression = 0) {
    std::string out;
    Put(out, 40, 4);
    Put(out, static_cast<std::uint32_t>(width), 4);
    Put(out, static_cast<std::uint32_t>(2 * height), 4);
    Put(out, 1, 2);
    Put(out, static_cast<std::uint32_t>(bits), 2);
    Put(out, compression, 4);
    Put(out, 0, 4 * 3);
    Put(out, static_cast<std::uint32_t>(palette.size()), 4);
    Put(out, 0, 4);
    for (const std::uint32_t colour : palette) Put(out, colour, 4);  // blue, green, red, 0
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) out += *row;
    for (auto row = maskRows.rbegin(); row != maskRows.rend(); ++row) out += *row;
    return out;
}

// A PNG file's start: signature and IHDR (the rest is the platform decoder's business).
std::string PngStart(std::uint32_t width, std::uint32_t height) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    out += std::string("\0\0\0\x0dIHDR", 8);
    for (const std::uint32_t value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>(value >> shift));
    }
    out += std::string("\x08\x06\0\0\0", 5);
    return out;
}

// An ICO file of `images`, each with the size its directory entry gives (0: 256).
std::string Ico(const std::vector<std::string>& images) {
    std::string out;
    Put(out, 0, 2);
    Put(out, 1, 2);
    Put(out, static_cast<std::uint32_t>(images.size()), 2);
    std::size_t offset = 6 + 16 * images.size();
    for (const std::string& image : images) {
        Put(out, 0, 8);  // sizes and colours: the image's own header is what counts
        Put(out, static_cast<std::uint32_t>(image.size()), 4);
        Put(out, static_cast<std::uint32_t>(offset), 4);
        offset += image.size();
    }
    for (const std::string& image : images) out += image;
    return out;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int value : values) out.push_back(static_cast<char>(value));
    return out;
}

TEST(IconFile, DecodesEachKindOfBitmapTopRowFirstWithItsTransparency) {
    struct Case {
        const char* what;
        std::string image;
        ui::TSize size;
        Pixels pixels;
    };
    const Case cases[] = {
        {"32-bit: its alpha says what shows, whatever the mask",
         Bitmap(2, 2, 32, {},
                {Bytes({1, 2, 3, 0xFF, 4, 5, 6, 0x80}), Bytes({7, 8, 9, 0, 10, 11, 12, 0x40})},
                {Bytes({0xC0, 0, 0, 0}), Bytes({0xC0, 0, 0, 0})}),
         {2, 2},
         {0xFF030201, 0x80060504, 0x00090807, 0x400C0B0A}},
        {"32-bit without any alpha: the mask's set bits are transparent, the rest opaque",
         Bitmap(2, 1, 32, {}, {Bytes({1, 2, 3, 0, 4, 5, 6, 0})}, {Bytes({0x40, 0, 0, 0})}),
         {2, 1},
         {0xFF030201, 0x00000000}},
        {"24-bit rows padded to four bytes",
         Bitmap(3, 2, 24, {},
                {Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}),
                 Bytes({10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0})},
                {Bytes({0x20, 0, 0, 0}), Bytes({0x80, 0, 0, 0})}),
         {3, 2},
         {0xFF030201, 0xFF060504, 0x00000000, 0x00000000, 0xFF0F0E0D, 0xFF121110}},
        {"4-bit with a short palette: an index past it takes the first colour",
         Bitmap(3, 1, 4, {0x000000FF, 0x0000FF00, 0x00FF0000}, {Bytes({0x12, 0xF0, 0, 0})},
                {Bytes({0, 0, 0, 0})}),
         {3, 1},
         {0xFF00FF00, 0xFFFF0000, 0xFF0000FF}},
        {"1-bit across a byte's end, the leftmost pixel in the high bit",
         Bitmap(9, 1, 1, {0x00000000, 0x00FFFFFF}, {Bytes({0xA0, 0x80, 0, 0})},
                {Bytes({0x01, 0x00, 0, 0})}),
         {9, 1},
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
          0x00000000, 0xFFFFFFFF}},
        {"8-bit",
         Bitmap(2, 1, 8, {0x00102030, 0x00405060}, {Bytes({1, 0, 0, 0})}, {Bytes({0, 0, 0, 0})}),
         {2, 1},
         {0xFF405060, 0xFF102030}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ui::IconFile file(Ico({c.image}));
        ASSERT_EQ(file.Sizes(), std::vector<ui::TSize>{c.size});
        const ui::IconImage image = file.Image(0);
        EXPECT_EQ(image.Size, c.size);
        EXPECT_TRUE(image.Png.empty());
        EXPECT_EQ(image.Pixels, c.pixels);
    }
}

TEST(IconFile, GivesPngImagesAsStoredAtTheSizeTheirHeaderSays) {
    const std::string png = PngStart(256, 256) + "rest of the file";
    const ui::IconFile file(Ico({png}));
    ASSERT_EQ(file.Sizes(), std::vector<ui::TSize>{(ui::TSize{256, 256})});
    const ui::IconImage image = file.Image(0);
    EXPECT_EQ(image.Png, png);
    EXPECT_TRUE(image.Pixels.empty());
}

TEST(IconFile, LeavesOutImagesThatDoNotFitAndKeepsTheRest) {
    const std::string good = Bitmap(1, 1, 32, {}, {Bytes({1, 2, 3, 0xFF})}, {Bytes({0, 0, 0, 0})});
    const std::string bad[] = {
        Bitmap(1, 1, 32, {}, {Bytes({1, 2, 3, 0xFF})}, {}, 1),               // compressed
        Bitmap(1, 1, 16, {}, {Bytes({1, 2, 0, 0})}, {Bytes({0, 0, 0, 0})}),  // 16-bit
        Bitmap(1, 1, 24, {}, {Bytes({1, 2, 3, 0})}, {}),                     // mask missing
        Bitmap(4, 4, 32, {}, {Bytes({1, 2, 3, 0xFF})}, {}),                  // rows missing
        Bitmap(1, 1, 4, std::vector<std::uint32_t>(17), {Bytes({0, 0, 0, 0})},
               {Bytes({0, 0, 0, 0})}),  // a palette larger than 4 bits can index
        Bitmap(300, 1, 32, {}, {std::string(1200, '\0')}, {}),  // wider than an icon can be
        PngStart(0, 16),
        std::string("\x89PNG\r\n\x1a\n", 8),  // no header
        std::string(39, '\0'),
    };
    for (const std::string& image : bad) {
        const ui::IconFile file(Ico({image, good}));
        EXPECT_EQ(file.Sizes(), std::vector<ui::TSize>{(ui::TSize{1, 1})});
        EXPECT_EQ(file.Image(0).Pixels, Pixels{0xFF030201});
    }
    // A directory that points past the file's end, or ends early.
    std::string pastTheEnd = Ico({good});
    pastTheEnd[6 + 12] = 0x7F;
    EXPECT_TRUE(ui::IconFile(pastTheEnd).Sizes().empty());
    std::string countTooHigh = Ico({good});
    countTooHigh[4] = 9;
    EXPECT_EQ(ui::IconFile(countTooHigh).Sizes().size(), 1U);
    // Not an icon at all.
    for (const std::string& bytes : {std::string(), std::string("BM...."), PngStart(16, 16)}) {
        EXPECT_TRUE(ui::IconFile(bytes).Sizes().empty());
    }
    EXPECT_THROW(ui::IconFile(Ico({good})).Image(1), std::out_of_range);
}

// The program's own icon: every image in the file's order, each the size it says, the bitmaps
// with their alpha (the window tests compare every pixel with the file as X shows it).
TEST(IconFile, ReadsTheProgramsIcon) {
    std::ifstream in(FP_SOURCE_DIR "/res/app.ico", std::ios::binary);
    const ui::IconFile file(std::string(std::istreambuf_iterator<char>(in), {}));
    const std::vector<ui::TSize> sizes{{256, 256}, {48, 48}, {32, 32}, {24, 24}, {16, 16}};
    ASSERT_EQ(file.Sizes(), sizes);
    EXPECT_FALSE(file.Image(0).Png.empty());
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        const ui::IconImage image = file.Image(i);
        EXPECT_EQ(image.Pixels.size(), static_cast<std::size_t>(sizes[i].Width * sizes[i].Height));
        EXPECT_EQ(image.Pixels.front() >> 24, 0U) << "the corner is transparent";
        const auto middle =
            static_cast<std::size_t>(sizes[i].Height / 2 * sizes[i].Width + sizes[i].Width / 2);
        EXPECT_EQ(image.Pixels[middle] >> 24, 0xFFU) << "the sheet is opaque";
    }
}

}  // namespace
