// ExecutablePath.cpp: the running executable's path, from the system rather than the command
// line.
#include <filesystem>
#include <string>
#include <system_error>

#include "ui/PosixPlatform.h"
#include "ui/Text.h"
#include "ui/backend/Errors.h"

namespace ui::posix {

std::u16string ExecutablePath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw PlatformError(PlatformFailure::ExecutableName, error.message());
    return Utf8ToUtf16(path.string(), OnMalformed::Replace);
}

}  // namespace ui::posix
