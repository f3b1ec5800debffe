// Resources.cpp: the resources of an executable file, read as data.
#include "Resources.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "WideText.h"

namespace gui {

namespace {

// Gives access to an executable's resources as plain bytes and decodes the nested blocks of a
// version resource. DataFile owns the module handle, and Find hands out views into that module
// without copying, so they end with the DataFile. Word and Dword are the bounds-checked reads
// beneath the parser: ParseVersionResource starts ParseVersionNode at offset 0, which calls itself
// for each child and copies keys and values into the tree, so the tree does not depend on the
// module.
BOOL CALLBACK CollectResourceType(HMODULE, LPWSTR type, LONG_PTR list) {
    // A numbered type arrives as a small integer in place of a pointer and must not be read as a
    // string; type 10 becomes "#10".
    reinterpret_cast<std::vector<std::wstring>*>(list)->push_back(
        IS_INTRESOURCE(type) ? L"#" + std::to_wstring(reinterpret_cast<std::uintptr_t>(type))
                             : std::wstring(type));
    // Returning FALSE would end the enumeration after this type.
    return TRUE;
}

std::size_t Align4(std::size_t at) {
    // Rounds up to a multiple of 4: 38 becomes 41 and then 40, while 40 stays 40.
    return (at + 3) & ~static_cast<std::size_t>(3);
}

VersionNode ParseVersionNode(std::string_view data, std::size_t at, std::size_t& next) {
    if (at + 6 > data.size())
        throw std::runtime_error("version resource truncated at byte " + std::to_string(at));
    const std::size_t length = Word(data, at);
    const std::size_t valueLength = Word(data, at + 2);
    VersionNode node;
    node.Type = Word(data, at + 4);
    // The minimum of 6, the size of the three header words, also keeps the child loop moving: a
    // child of length 0 would end where it began and be parsed forever.
    if (length < 6 || at + length > data.size())
        throw std::runtime_error("version resource: a block at byte " + std::to_string(at) +
                                 " claims " + std::to_string(length) + " bytes");
    const std::size_t end = at + length;
    std::size_t p = at + 6;
    while (p + 2 <= end && Word(data, p) != 0) {
        node.Key += static_cast<wchar_t>(Word(data, p));
        p += 2;
    }
    // Skips the key's terminator, then the padding. Offsets count from the start of the whole
    // resource: for the root key VS_VERSION_INFO, 6 + 15 * 2 + 2 = 38, so its value starts at 40.
    p = Align4(p + 2);
    // Text values count characters (with the terminator), binary ones bytes.
    const std::size_t valueBytes = node.Type == 1 ? valueLength * 2 : valueLength;
    if (p + valueBytes > end)
        throw std::runtime_error("version resource: the value of " + Utf8(node.Key) +
                                 " runs past its block");
    node.Value.assign(data.data() + p, valueBytes);
    p = Align4(p + valueBytes);
    // Fewer than 6 remaining bytes cannot hold a block header and are left alone as padding.
    while (p + 6 <= end) {
        std::size_t after = 0;
        node.Children.push_back(ParseVersionNode(data, p, after));
        p = Align4(after);
    }
    next = end;
    return node;
}

}  // namespace

DataFile::DataFile(const std::wstring& path)
    : m_module(LoadLibraryExW(path.c_str(), nullptr,
                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
    // When this throws, the destructor does not run, and with a null handle there is nothing to
    // release.
    if (m_module == nullptr)
        throw std::runtime_error("cannot load " + Utf8(path) + " as a data file: error " +
                                 std::to_string(GetLastError()));
}

DataFile::~DataFile() {
    FreeLibrary(m_module);
}

std::optional<std::string_view> DataFile::Find(const wchar_t* name, const wchar_t* type) const {
    HRSRC info = FindResourceW(m_module, name, type);
    if (info == nullptr) return std::nullopt;
    HGLOBAL handle = LoadResource(m_module, info);
    const void* data = LockResource(handle);
    if (data == nullptr) return std::nullopt;
    return std::string_view(static_cast<const char*>(data), SizeofResource(m_module, info));
}

std::vector<std::wstring> DataFile::Types() const {
    std::vector<std::wstring> types;
    EnumResourceTypesW(m_module, CollectResourceType, reinterpret_cast<LONG_PTR>(&types));
    std::sort(types.begin(), types.end());
    return types;
}

std::uint16_t Word(std::string_view data, std::size_t at) {
    std::uint16_t value = 0;
    // Copying the bytes allows any offset, aligned or not.
    if (at + 2 <= data.size()) std::memcpy(&value, data.data() + at, 2);
    return value;
}

std::uint32_t Dword(std::string_view data, std::size_t at) {
    std::uint32_t value = 0;
    if (at + 4 <= data.size()) std::memcpy(&value, data.data() + at, 4);
    return value;
}

std::wstring VersionNode::Text() const {
    std::wstring text;
    // The bound leaves out an odd last byte, which is only half a character.
    for (std::size_t i = 0; i + 1 < Value.size(); i += 2) {
        const auto c = static_cast<wchar_t>(Word(Value, i));
        if (c == 0) break;
        text += c;
    }
    return text;
}

VersionNode ParseVersionResource(std::string_view data) {
    std::size_t end = 0;
    return ParseVersionNode(data, 0, end);
}

}  // namespace gui
