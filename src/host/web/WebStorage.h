// The page's localStorage seen as a store of byte strings under prefixed keys ("tycoon:file:...").
// Each byte is kept as one UTF-16 code unit, so any content survives a reload unchanged.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace WebStorage {

std::optional<std::string> get(const std::string& key);
// False when the browser refused (storage full or switched off).
bool set(const std::string& key, const std::string& value);
void remove(const std::string& key);
// Every key starting with `prefix`, without the prefix.
std::vector<std::string> keys(const std::string& prefix);

}  // namespace WebStorage
