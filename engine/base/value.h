#pragma once
// A small dynamic value: what property lists hold. Conversions never fail;
// a value of the wrong kind reads as zero, false or empty.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value, std::less<>>;

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Vector, Map };

    Value() = default;
    Value(bool b) : _type(Type::Bool), _int(b ? 1 : 0) {}
    Value(int i) : _type(Type::Integer), _int(i) {}
    Value(long long i) : _type(Type::Integer), _int(i) {}
    Value(double d) : _type(Type::Real), _real(d) {}
    Value(std::string s) : _type(Type::String), _string(std::move(s)) {}
    Value(const char* s) : Value(std::string(s ? s : "")) {}
    Value(ValueVector v);
    Value(ValueMap m);

    Value(const Value& o);
    Value(Value&& o) noexcept = default;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept = default;
    ~Value();

    Type type() const { return _type; }
    bool isNull() const { return _type == Type::Null; }

    bool asBool() const;
    int asInt() const;
    long long asInteger() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    // Numbers and booleans are written out; containers read as "".
    std::string asString() const;
    // An empty container for values of other kinds.
    const ValueVector& asVector() const;
    const ValueMap& asMap() const;

    bool operator==(const Value& o) const;

private:
    Type _type = Type::Null;
    long long _int = 0;
    double _real = 0.0;
    std::string _string;
    std::unique_ptr<ValueVector> _vector;
    std::unique_ptr<ValueMap> _map;
};

// The value stored under key, or a null value.
const Value& valueAt(const ValueMap& map, std::string_view key);

}  // namespace engine
