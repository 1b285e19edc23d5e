/*
 * Keeps typed settings in memory and mirrors them to one XML file in the writable folder. Getters
 * look an entry up by key and type and fall back to the caller's default; setters change the map
 * and write the whole file again. Each access goes through Store::entries, which loads the file on
 * first use and again when the writable folder has changed. Values are held as text and parsed
 * when read.
 */
#include "engine/platform/key_value_store.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstring>
#include <map>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {

enum class EntryType { String, Bool, Int };

struct Entry {
    EntryType type = EntryType::String;
    std::string text;
};

// These names are written to the type attribute and must match those load() compares with.
const char* typeName(EntryType t) {
    switch (t) {
        case EntryType::Bool: return "bool";
        case EntryType::Int: return "int";
        default: return "string";
    }
}

// _entries always belongs to the file at _path, so code outside goes through entries() and not to
// the map directly.
class Store {
public:
    // The entries of the current writable folder, read when first asked for
    // there.
    std::map<std::string, Entry, std::less<>>& entries() {
        std::string path = FileUtils::writablePath() + KeyValueStore::kFileName;
        if (path != _path) {
            // Set before load(), which reads from _path.
            _path = std::move(path);
            load();
        }
        return _entries;
    }

    // Replaces type as well as text: after setInt on a key that held a string, getString gives its
    // default. False means the file was not written, while the new value still stands in memory.
    bool set(std::string_view key, EntryType type, std::string text) {
        auto& all = entries();
        Entry& entry = all[std::string(key)];
        entry.type = type;
        entry.text = std::move(text);
        return save();
    }

private:
    void load() {
        // Cleared first, so entries of the previous folder do not survive when the new one has no
        // file.
        _entries.clear();
        std::string text = FileUtils::readString(_path);
        if (text.empty()) return;
        tinyxml2::XMLDocument doc;
        if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
            log("KeyValueStore: %s is unreadable, starting empty", _path.c_str());
            return;
        }
        const tinyxml2::XMLElement* store = doc.RootElement();
        if (!store || std::strcmp(store->Name(), "store") != 0) return;
        for (const auto* e = store->FirstChildElement("entry"); e; e = e->NextSiblingElement("entry")) {
            const char* key = e->Attribute("key");
            if (!key) continue;
            const char* type = e->Attribute("type");
            Entry entry;
            // A missing or unknown type leaves the entry a String.
            if (type && std::strcmp(type, "bool") == 0) entry.type = EntryType::Bool;
            else if (type && std::strcmp(type, "int") == 0) entry.type = EntryType::Int;
            const char* value = e->GetText();
            // GetText gives null for an element without text, and a std::string must not be built
            // from null.
            entry.text = value ? value : "";
            // When a key occurs twice in the file, the later entry wins.
            _entries.insert_or_assign(key, std::move(entry));
        }
    }

    bool save() {
        tinyxml2::XMLDocument doc;
        doc.InsertEndChild(doc.NewDeclaration());
        tinyxml2::XMLElement* store = doc.NewElement("store");
        doc.InsertEndChild(store);
        for (const auto& [key, entry] : _entries) {
            tinyxml2::XMLElement* e = doc.NewElement("entry");
            e->SetAttribute("key", key.c_str());
            e->SetAttribute("type", typeName(entry.type));
            e->SetText(entry.text.c_str());
            store->InsertEndChild(e);
        }
        tinyxml2::XMLPrinter printer;
        doc.Print(&printer);
        // The printer's size counts the terminating NUL.
        size_t size = printer.CStrSize() > 0 ? static_cast<size_t>(printer.CStrSize()) - 1 : 0;
        return FileUtils::writeData(_path, printer.CStr(), size);
    }

    std::string _path;
    std::map<std::string, Entry, std::less<>> _entries;
};

Store& store() {
    static Store instance;
    return instance;
}

// An entry of another type counts as absent. The pointer leads into the map, so it holds only
// until the entries are reloaded; the getters copy from it at once.
const Entry* lookup(std::string_view key, EntryType type) {
    auto& all = store().entries();
    auto it = all.find(key);
    if (it == all.end() || it->second.type != type) return nullptr;
    return &it->second;
}

}  // namespace

std::string KeyValueStore::getString(std::string_view key, std::string_view defaultValue) {
    const Entry* e = lookup(key, EntryType::String);
    return e ? e->text : std::string(defaultValue);
}

bool KeyValueStore::getBool(std::string_view key, bool defaultValue) {
    const Entry* e = lookup(key, EntryType::Bool);
    if (!e) return defaultValue;
    if (e->text == "true") return true;
    if (e->text == "false") return false;
    return defaultValue;
}

// Without a stated default a key reads as false, except this one, which reads as true until it is
// set.
bool KeyValueStore::getBool(std::string_view key) { return getBool(key, key == "GDPR_CHECK_ON"); }

int KeyValueStore::getInt(std::string_view key, int defaultValue) {
    const Entry* e = lookup(key, EntryType::Int);
    if (!e) return defaultValue;
    int value = 0;
    const char* begin = e->text.data();
    const char* end = begin + e->text.size();
    auto result = std::from_chars(begin, end, value);
    // The whole text has to be a number in int range: "-5" gives -5, while "12a" stops before the
    // end, "" does not parse and "99999999999" overflows, so these give the default.
    return (result.ec == std::errc() && result.ptr == end) ? value : defaultValue;
}

bool KeyValueStore::setString(std::string_view key, std::string_view value) {
    return store().set(key, EntryType::String, std::string(value));
}

bool KeyValueStore::setBool(std::string_view key, bool value) {
    return store().set(key, EntryType::Bool, value ? "true" : "false");
}

bool KeyValueStore::setInt(std::string_view key, int value) {
    return store().set(key, EntryType::Int, std::to_string(value));
}

}  // namespace engine
