// ResourceCases.cpp: the resources of the executable under test, read from its file: exactly
// the icon, the form description, the version and the manifest, each as the sources say.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CaseSupport.h"
#include "Checks.h"
#include "Resources.h"
#include "WideText.h"

namespace gui {
namespace {

// Checks the resources embedded in the executable without ever running it. The fixture opens the
// file afresh for each test; the tests then fetch raw bytes through File().Find and either compare
// them with the source files or decode them field by field with Word, Dword and
// ParseVersionResource. What Find returns is a view into the loaded module, so it must not outlive
// m_file. ASSERT guards pointers, sizes and counts that later lines rely on, while EXPECT lets a
// test go on and report further differences.
class Resources : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so File() is not called while
        // m_file is still null. It also gives a plainer message than the exception DataFile would
        // throw for a missing file.
        ASSERT_NE(GetFileAttributesW(Options().Program.c_str()), INVALID_FILE_ATTRIBUTES)
            << Utf8(Options().Program) << " does not exist; build it first";
        m_file = std::make_unique<DataFile>(Options().Program);
    }
    const DataFile& File() const { return *m_file; }
    /// A file of the sources' resource folder, byte for byte.
    static std::string SourceFile(const wchar_t* name) {
        return ReadWholeFile(Options().ResourceDir + L"\\" + name);
    }

private:
    // Held by pointer because DataFile has no default constructor and cannot be copied, and the
    // path is only applied in SetUp.
    std::unique_ptr<DataFile> m_file;
};

TEST_F(Resources, HoldsIconsFormVersionAndManifestOnly) {
    // Joining the types into one string lets a single comparison show both missing and additional
    // ones. Types() sorts them as text, not as numbers, which is why "#3" comes after "#24": '3'
    // is greater than '2'.
    std::wstring types;
    for (const auto& type : File().Types()) types += type + L";";
    // Icons (3), RCDATA (10), icon groups (14), version (16), manifest (24), and nothing else.
    EXPECT_TEXT_EQ(types, L"#10;#14;#16;#24;#3;");
}

TEST_F(Resources, FormDescriptionIsUnit1FormByteForByte) {
    const auto form = File().Find(L"TFORM1", MAKEINTRESOURCEW(10));
    ASSERT_TRUE(form.has_value()) << "no form description TFORM1 (RCDATA)";
    // The comparison sits inside EXPECT_TRUE so that a failure prints the message and the size,
    // not both files' contents.
    EXPECT_TRUE(*form == SourceFile(L"Unit1.form"))
        << "TFORM1 differs from Unit1.form (" << form->size() << " bytes embedded)";
}

TEST_F(Resources, ManifestIsAppManifestByteForByte) {
    const auto manifest = File().Find(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_TRUE(manifest.has_value()) << "no manifest (RT_MANIFEST 1)";
    EXPECT_TRUE(*manifest == SourceFile(L"app.manifest"))
        << "RT_MANIFEST 1 differs from app.manifest (" << manifest->size() << " bytes embedded)";
}

// Through the version API first, as other programs read it; then the raw block, for what the
// API cannot tell: that nothing else is in it.
TEST_F(Resources, VersionIs1000AndNothingElse) {
    const std::wstring& path = Options().Program;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    // Zero means failure here, not an empty block, and the calls below need a real buffer.
    ASSERT_NE(size, 0u) << "no version information (error " << GetLastError() << ")";
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    // VerQueryValueW sets this to an address inside `block`; it is not freed, and `block` must
    // stay alive and unresized while it is used.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) &&
                fixedSize >= sizeof(VS_FIXEDFILEINFO))
        << "no fixed version part";
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu) << "fixed part signature";
    // Each DWORD packs two version parts, the first in the high word: 0x00010000 is 1 and 0, hence
    // 1.0. The LS half holds the last two parts in the same way.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u) << "file version 1.0 (high)";
    EXPECT_EQ(fixed->dwFileVersionLS, 0u) << "file version .0.0 (low)";
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u) << "product version 1.0 (high)";
    EXPECT_EQ(fixed->dwProductVersionLS, 0u) << "product version .0.0 (low)";
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu) << "file flags mask";
    EXPECT_EQ(fixed->dwFileFlags, 0u) << "file flags";
    EXPECT_EQ(fixed->dwFileOS, 4u) << "file OS (32-bit Windows)";
    EXPECT_EQ(fixed->dwFileType, 1u) << "file type (application)";
    EXPECT_EQ(fixed->dwFileSubtype, 0u) << "file subtype";

    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT translationBytes = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translations), &translationBytes))
        << "no translation entry";
    // One language and code page pair takes 4 bytes; a second pair would make it 8 and fail, so
    // this also proves that there is just one translation.
    ASSERT_EQ(translationBytes, static_cast<UINT>(sizeof(Translation))) << "translation entry";
    EXPECT_EQ(translations[0].language, 0x0409) << "translation language";
    EXPECT_EQ(translations[0].codePage, 1252) << "translation code page";
    for (const wchar_t* key : {L"FileVersion", L"ProductVersion"}) {
        SCOPED_TRACE(Utf8(key));
        wchar_t* value = nullptr;
        UINT length = 0;
        // The table's name is the translation pair in hexadecimal: language 0x0409, then code page
        // 1252, which is 0x04E4. A change of either value above has to be made in this key too.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904E4\\") + key;
        ASSERT_TRUE(
            VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
            << "no such string in table 040904E4";
        EXPECT_TEXT_EQ(std::wstring(value), L"1.0.0.0");
    }

    const auto raw = File().Find(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));
    ASSERT_TRUE(raw.has_value()) << "no version resource 1";
    // A malformed block makes the parser throw, which the test framework reports as a failure of
    // this test.
    const VersionNode root = ParseVersionResource(*raw);
    EXPECT_TEXT_EQ(root.Key, L"VS_VERSION_INFO");
    std::wstring sections;
    // Sections are collected in file order and compared after the loop, so an unknown section, a
    // missing one or a changed order fails there even though the branches below check only the two
    // known keys.
    for (const VersionNode& section : root.Children) {
        sections += section.Key + L";";
        if (section.Key == L"StringFileInfo") {
            ASSERT_EQ(section.Children.size(), 1u) << "string tables";
            const VersionNode& table = section.Children.front();
            EXPECT_TEXT_EQ(table.Key, L"040904E4");
            std::wstring strings;
            for (const VersionNode& entry : table.Children)
                strings += entry.Key + L"=" + entry.Text() + L";";
            EXPECT_TEXT_EQ(strings, L"FileVersion=1.0.0.0;ProductVersion=1.0.0.0;");
        } else if (section.Key == L"VarFileInfo") {
            ASSERT_EQ(section.Children.size(), 1u) << "entries of VarFileInfo";
            EXPECT_TEXT_EQ(section.Children.front().Key, L"Translation");
            EXPECT_EQ(section.Children.front().Value.size(), 4u) << "translation bytes";
        }
    }
    EXPECT_TEXT_EQ(sections, L"StringFileInfo;VarFileInfo;");
}

// Five 32-bit images, largest first; the 256-pixel one may be stored as PNG.
TEST_F(Resources, MainIconHoldsFiveSizesOf32BitImages) {
    const auto group = File().Find(L"MAINICON", MAKEINTRESOURCEW(14));
    ASSERT_TRUE(group.has_value()) << "no icon group MAINICON";
    // The group starts with a 6-byte header of three words (type at 2, image count at 4), followed
    // by one 14-byte entry per image. Five images therefore need 6 + 5 * 14 = 76 bytes.
    const std::string_view data = *group;
    ASSERT_GE(data.size(), 6u) << "icon group MAINICON is truncated";
    EXPECT_EQ(Word(data, 2), 1) << "icon group type";
    const std::size_t count = Word(data, 4);
    const int sizes[] = {256, 48, 32, 24, 16};
    // Fatal, because `count` bounds the loop that indexes `sizes`.
    ASSERT_EQ(count, std::size(sizes)) << "images in MAINICON";
    ASSERT_GE(data.size(), 6 + count * 14) << "icon group MAINICON is truncated";
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE("MAINICON image " + std::to_string(i + 1));
        const std::size_t entry = 6 + i * 14;
        // A side is stored in one byte, which cannot hold 256, so 0 stands for it. The cast
        // matters where char is signed: a side of 128 or more would otherwise come out negative.
        const auto side = [](char byte) {
            return static_cast<unsigned char>(byte) == 0 ? 256 : static_cast<unsigned char>(byte);
        };
        EXPECT_EQ(side(data[entry]), sizes[i]) << "width";
        EXPECT_EQ(side(data[entry + 1]), sizes[i]) << "height";
        EXPECT_EQ(Word(data, entry + 6), 32) << "bits per pixel";
        // The entry's last word is the number of the separate icon resource (type 3) that holds
        // the image itself.
        const WORD id = Word(data, entry + 12);
        const auto image = File().Find(MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));
        if (!image) {
            ADD_FAILURE() << "no icon resource " << id;
            continue;
        }
        // The length is given explicitly with the signature, and substr copes with an image
        // shorter than 8 bytes, which then simply does not match.
        if (image->substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
            ASSERT_GT(image->size(), 26u) << "PNG truncated";
            // PNG stores numbers with the highest byte first, so Dword would read them reversed.
            // The bytes 00 00 01 00 give 1 << 8 = 256.
            const auto big = [&](std::size_t at) {
                return static_cast<int>(static_cast<unsigned char>((*image)[at]) << 24 |
                                        static_cast<unsigned char>((*image)[at + 1]) << 16 |
                                        static_cast<unsigned char>((*image)[at + 2]) << 8 |
                                        static_cast<unsigned char>((*image)[at + 3]));
            };
            EXPECT_EQ(big(16), sizes[i]) << "PNG width";
            EXPECT_EQ(big(20), sizes[i]) << "PNG height";
            EXPECT_EQ(static_cast<int>((*image)[24]), 8) << "PNG bits per channel";
            EXPECT_EQ(static_cast<int>((*image)[25]), 6) << "PNG colour type (RGBA)";
        } else {
            EXPECT_EQ(static_cast<int>(Dword(*image, 4)), sizes[i]) << "bitmap width";
            // An icon's bitmap header counts the colour rows and the mask rows together, so a
            // 48-pixel image says 96. Word and Dword yield 0 past the end, so a truncated header
            // fails these comparisons instead of being read out of bounds.
            EXPECT_EQ(static_cast<int>(Dword(*image, 8)), sizes[i] * 2)
                << "bitmap height (with mask)";
            EXPECT_EQ(Word(*image, 14), 32) << "bitmap bits per pixel";
        }
    }
}

}  // namespace
}  // namespace gui
