#pragma once
// The persistent key-value store, kept in "keyvalue.xml" in the writable
// folder. It is read on first use (and again when the writable folder
// changes); every set rewrites the file at once, so flush() has nothing to do.

#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
public:
    // The stored value, or the given default when the key is absent or holds
    // another type.
    static std::string getString(std::string_view key, std::string_view defaultValue);
    static bool getBool(std::string_view key, bool defaultValue);
    static int getInt(std::string_view key, int defaultValue);

    // With no default given, absent keys read as the store's own defaults:
    // "GDPR_CHECK_ON" true, "GDPR_AGREE" false, "" / false / 0 otherwise.
    static std::string getString(std::string_view key) { return getString(key, ""); }
    static bool getBool(std::string_view key);
    static int getInt(std::string_view key) { return getInt(key, 0); }

    // False when the file could not be written; the value is kept in memory.
    static bool setString(std::string_view key, std::string_view value);
    static bool setBool(std::string_view key, bool value);
    static bool setInt(std::string_view key, int value);

    static void flush() {}

    static constexpr const char* kFileName = "keyvalue.xml";
};

}  // namespace engine
