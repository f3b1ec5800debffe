// Resources.h: the resources of an executable file, read as data (so a driver of either bitness
// reads executables of both), and a reader of the version resource's block structure.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

/// An executable loaded for reading its resources only.
class DataFile {
public:
    /// Throws std::runtime_error when `path` cannot be loaded.
    explicit DataFile(const std::wstring& path);
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;
    ~DataFile();

    /// The resource's bytes, or nothing when there is none.
    std::optional<std::string_view> Find(const wchar_t* name, const wchar_t* type) const;
    /// The resource types it holds, numbers as "#<n>", sorted.
    std::vector<std::wstring> Types() const;

private:
    HMODULE m_module;
};

/// Little-endian values at `at`; 0 past the end.
std::uint16_t Word(std::string_view data, std::size_t at);
std::uint32_t Dword(std::string_view data, std::size_t at);

/// One block of a version resource: key, value bytes, children.
struct VersionNode {
    std::wstring Key;
    std::uint16_t Type = 0;  ///< 1 text, 0 binary
    std::string Value;
    std::vector<VersionNode> Children;

    /// The value as text, up to its terminator.
    std::wstring Text() const;
};

/// The block tree of a raw version resource; throws std::runtime_error where a length claims
/// more bytes than there are.
VersionNode ParseVersionResource(std::string_view data);

}  // namespace gui
