/*
 * Implements copying, conversion and comparison for a tagged value. The type tag picks which field
 * counts, and containers sit behind owned pointers that are copied deeply. Conversions switch on
 * the tag and fall back to a default, with strings parsed on demand. Accessors that return
 * references fall back to shared static empties, so there is always something to refer to.
 */
#include "engine/base/value.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>

namespace engine {

namespace {

const ValueVector& emptyVector() {
    static const ValueVector empty;
    return empty;
}

const ValueMap& emptyMap() {
    static const ValueMap empty;
    return empty;
}

long long clampToInteger(double d) {
    if (!(d == d)) return 0;  // NaN
    // The limit lies just under 2^63, about 9.223e18, so the cast below can't overflow. Values
    // between the two are rounded out to the extreme.
    if (d >= 9.2e18) return LLONG_MAX;
    if (d <= -9.2e18) return LLONG_MIN;
    return static_cast<long long>(d);
}

// Reads a leading number of the string, 0 when there is none.
double parseReal(const std::string& s) {
    const char* begin = s.c_str();
    char* end = nullptr;
    errno = 0;
    // Parsing stops at the first character that doesn't fit, so "12px" reads as 12.
    double d = std::strtod(begin, &end);
    return end == begin ? 0.0 : d;
}

}  // namespace

Value::Value(ValueVector v) : _type(Type::Vector), _vector(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap m) : _type(Type::Map), _map(std::make_unique<ValueMap>(std::move(m))) {}

Value::Value(const Value& o)
    : _type(o._type),
      _int(o._int),
      _real(o._real),
      _string(o._string),
      _vector(o._vector ? std::make_unique<ValueVector>(*o._vector) : nullptr),
      _map(o._map ? std::make_unique<ValueMap>(*o._map) : nullptr) {}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // The copy is finished before anything is replaced, because o may live inside this value's
        // own container, as in v = v.asVector()[0].
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

Value::~Value() = default;

bool Value::asBool() const {
    switch (_type) {
        case Type::Bool:
        case Type::Integer: return _int != 0;
        case Type::Real: return _real != 0.0;
        // The words are matched exactly, so "True" is false, while any text that starts with a
        // nonzero number, such as "2", is true.
        case Type::String: return _string == "true" || _string == "yes" || parseReal(_string) != 0.0;
        default: return false;
    }
}

long long Value::asInteger() const {
    switch (_type) {
        case Type::Bool:
        case Type::Integer: return _int;
        case Type::Real: return clampToInteger(_real);
        case Type::String: {
            const char* begin = _string.c_str();
            char* end = nullptr;
            errno = 0;
            long long i = std::strtoll(begin, &end, 10);
            if (end == begin) return 0;
            // strtoll stops at the point or exponent: "1.5e3" would read as 1, so it is parsed
            // again as a real and gives 1500.
            if (*end == '.' || *end == 'e' || *end == 'E') return clampToInteger(parseReal(_string));
            return i;
        }
        default: return 0;
    }
}

int Value::asInt() const {
    long long i = asInteger();
    // Out-of-range values stop at the limits instead of wrapping: 3000000000 reads as INT_MAX.
    if (i > INT_MAX) return INT_MAX;
    if (i < INT_MIN) return INT_MIN;
    return static_cast<int>(i);
}

double Value::asDouble() const {
    switch (_type) {
        case Type::Bool:
        case Type::Integer: return static_cast<double>(_int);
        case Type::Real: return _real;
        case Type::String: return parseReal(_string);
        default: return 0.0;
    }
}

std::string Value::asString() const {
    char buffer[64];
    switch (_type) {
        case Type::Bool: return _int ? "true" : "false";
        case Type::Integer: {
            auto result = std::to_chars(buffer, buffer + sizeof buffer, _int);
            return std::string(buffer, result.ptr);
        }
        case Type::Real: {
            // The shortest text that reads back as the same number.
            auto result = std::to_chars(buffer, buffer + sizeof buffer, _real);
            return std::string(buffer, result.ptr);
        }
        case Type::String: return _string;
        default: return {};
    }
}

// Tests the pointer and not the tag: a moved-from value keeps its type but has lost its container.
const ValueVector& Value::asVector() const { return _vector ? *_vector : emptyVector(); }
const ValueMap& Value::asMap() const { return _map ? *_map : emptyMap(); }

bool Value::operator==(const Value& o) const {
    // No conversion takes place, so integer 1 equals neither real 1.0 nor true, though asInteger()
    // gives 1 for all three.
    if (_type != o._type) return false;
    switch (_type) {
        case Type::Null: return true;
        case Type::Bool:
        case Type::Integer: return _int == o._int;
        case Type::Real: return _real == o._real;
        case Type::String: return _string == o._string;
        case Type::Vector: return asVector() == o.asVector();
        case Type::Map: return asMap() == o.asMap();
    }
    return false;
}

const Value& valueAt(const ValueMap& map, std::string_view key) {
    static const Value null;
    // The map's transparent comparison lets the view be looked up without building a string.
    auto it = map.find(key);
    return it == map.end() ? null : it->second;
}

}  // namespace engine
