// Resources.cpp: the registry of embedded resources (see ui/Resources.h).
#include "ui/Resources.h"

#include <map>
#include <string>

namespace ui {
namespace {

std::u16string ResourceKey(std::u16string_view name) {
    std::u16string key(name);
    for (char16_t& c : key) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return key;
}

// Filled during static initialisation by generated code: a function-local static is ready for
// the first caller, whichever translation unit it is in.
std::map<std::u16string, std::string>& Registry() {
    static std::map<std::u16string, std::string> resources;
    return resources;
}

}  // namespace

void RegisterResource(std::u16string_view name, std::string_view bytes) {
    Registry()[ResourceKey(name)] = std::string(bytes);
}

std::optional<std::string_view> FindResource(std::u16string_view name) {
    const auto found = Registry().find(ResourceKey(name));
    if (found == Registry().end()) return std::nullopt;
    return std::string_view(found->second);
}

}  // namespace ui
