/*
 * Turns the fields of one JSON object into typed values and collects problems instead of throwing
 * them. A Read call looks its key up through Find, which also records the key as known, and passes
 * the value to a ReadValue overload that checks type and range before it writes the target. When
 * the reader is destroyed, it compares the object's keys with the recorded ones and reports the
 * rest. All reads must therefore happen before the reader goes out of scope, and nested objects
 * get readers of their own with a longer path.
 */
#include "core/content/JsonReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace td {

bool FitsFloat(double d) { return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max(); }

// NaN fails the floor comparison and infinity fails the range test, so neither reaches a cast.
bool FitsInt32(double d) {
  return std::floor(d) == d && d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max();
}

std::string JsonTypeName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    default: return "a value";
  }
}

// The context is held by reference like the object, and the destructor still uses both, so both
// must outlive the reader.
JsonReader::JsonReader(const Json& obj, const FileContext& ctx, std::string path)
    : obj_(obj), ctx_(ctx), path_(std::move(path)) {}

JsonReader::~JsonReader() {
  if (!obj_.is_object() || othersAllowed_) return;
  // Sorting is needed for the binary search; keys asked for twice do no harm. The recorded views
  // must still be valid here.
  std::sort(seen_.begin(), seen_.end());
  for (auto it = obj_.begin(); it != obj_.end(); ++it)
    if (!std::binary_search(seen_.begin(), seen_.end(), std::string_view(it.key())))
      ctx_.Error(Field(it.key()), "unknown field");
}

// Path "levels[2]" and key "speed" give "levels[2].speed"; at the top level the key stands alone.
std::string JsonReader::Field(std::string_view key) const {
  if (path_.empty()) return std::string(key);
  return path_ + "." + std::string(key);
}

// Compares the full path exactly, so a problem filed under "levels[2]" does not count for
// "levels". Without an error list the answer is false.
bool JsonReader::HasError(std::string_view key) const {
  if (!ctx_.errors) return false;
  const std::string f = Field(key);
  return std::any_of(ctx_.errors->begin(), ctx_.errors->end(), [&](const ContentError& e) { return e.field == f; });
}

// Does not mark the key as known: a field that is only tested here is still reported as unknown.
bool JsonReader::Has(std::string_view key) const { return obj_.is_object() && obj_.contains(key); }

const Json* JsonReader::Raw(std::string_view key) {
  // Recorded even when the key is absent.
  seen_.push_back(key);
  if (!obj_.is_object()) return nullptr;
  auto it = obj_.find(key);
  return it == obj_.end() ? nullptr : &*it;
}

const Json* JsonReader::Find(std::string_view key, Need need) {
  const Json* v = Raw(key);
  // A field present with the value null is not missing; it goes on to the caller's type check.
  if (!v && need == Required) ctx_.Error(Field(key), "missing required field");
  return v;
}

// Always returns false, so that a reader can report and fail in one return statement.
bool JsonReader::TypeError(const FieldName& field, const char* expected, const Json& found) const {
  ctx_.Error(field.str(), std::string("expected ") + expected + ", found " + JsonTypeName(found));
  return false;
}

bool JsonReader::ReadValue(const Json& v, const FieldName& field, int64_t& out) const {
  // Must come before the next test, which also accepts unsigned values: 2^63 would otherwise turn
  // negative in the conversion.
  if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    ctx_.Error(field.str(), "integer out of the 64-bit range");
    return false;
  }
  if (v.is_number_integer()) {
    out = v.get<int64_t>();
    return true;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Whole numbers written as 3.0 or 1e3 are accepted. The limit lies below 2^63, about 9.22e18,
    // so the cast cannot overflow.
    if (std::floor(d) == d && std::fabs(d) < 9.0e18) {
      out = static_cast<int64_t>(d);
      return true;
    }
    // Whole but too large gets the range message; a value such as 2.5 falls through to the type
    // error.
    if (std::floor(d) == d) {
      ctx_.Error(field.str(), "integer out of the 64-bit range");
      return false;
    }
  }
  return TypeError(field, "an integer", v);
}

bool JsonReader::ReadValue(const Json& v, const FieldName& field, int32_t& out) const {
  // Reads through the 64-bit overload, so both widths accept the same notations; `out` is written
  // only after the range check.
  int64_t wide = 0;
  if (!ReadValue(v, field, wide)) return false;
  if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
    ctx_.Error(field.str(), "integer out of the 32-bit range");
    return false;
  }
  out = static_cast<int32_t>(wide);
  return true;
}

bool JsonReader::ReadValue(const Json& v, const FieldName& field, uint64_t& out) const {
  if (v.is_number_unsigned()) {
    out = v.get<uint64_t>();
    return true;
  }
  // Covers non-negative values stored as signed. Floating-point notation is refused here, so 3.0
  // is a type error, unlike in the signed overloads.
  if (v.is_number_integer() && v.get<int64_t>() >= 0) {
    out = static_cast<uint64_t>(v.get<int64_t>());
    return true;
  }
  return TypeError(field, "a non-negative integer", v);
}

bool JsonReader::ReadValue(const Json& v, const FieldName& field, float& out) const {
  if (!v.is_number()) return TypeError(field, "a number", v);
  const double d = v.get<double>();
  // Checked before the cast, because converting a double beyond the float range is undefined.
  if (!FitsFloat(d)) {
    ctx_.Error(field.str(), "number out of the float range");
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool JsonReader::ReadValue(const Json& v, const FieldName& field, bool& out) const {
  if (!v.is_boolean()) return TypeError(field, "a bool", v);
  out = v.get<bool>();
  return true;
}

bool JsonReader::ReadValue(const Json& v, const FieldName& field, std::string& out) const {
  if (!v.is_string()) return TypeError(field, "a string", v);
  out = v.get<std::string>();
  return true;
}

// Find has already reported a missing required field, so a null result just returns false. An
// absent optional field also returns false, but without an error.
#define TD_READ_SCALAR(T)                                               \
  bool JsonReader::Read(std::string_view key, T& out, Need need) {      \
    const Json* v = Find(key, need);                                    \
    return v && ReadValue(*v, Name(key), out);                          \
  }
TD_READ_SCALAR(int32_t)
TD_READ_SCALAR(int64_t)
TD_READ_SCALAR(uint64_t)
TD_READ_SCALAR(float)
TD_READ_SCALAR(bool)
TD_READ_SCALAR(std::string)
#undef TD_READ_SCALAR

namespace {

// Reads an array of exactly n numbers.
bool Numbers(const Json& v, size_t n, double* out) {
  // On failure `out` may be partly filled, so callers pass a local array and convert it only after
  // success.
  if (!v.is_array() || v.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].get<double>();
  }
  return true;
}

}  // namespace

bool JsonReader::Read(std::string_view key, Vec2f& out, Need need) {
  const Json* v = Find(key, need);
  if (!v) return false;
  double d[2];
  if (!Numbers(*v, 2, d)) return TypeError(Name(key), "[x, y]", *v);
  if (!FitsFloat(d[0]) || !FitsFloat(d[1])) {
    Error(key, "number out of the float range");
    return false;
  }
  out = {static_cast<float>(d[0]), static_cast<float>(d[1])};
  return true;
}

bool JsonReader::Read(std::string_view key, Vec2i& out, Need need) {
  const Json* v = Find(key, need);
  if (!v) return false;
  double d[2];
  // [1.5, 2] fails here as a type error, while [3000000000, 2] is whole and gets the range message
  // below.
  if (!Numbers(*v, 2, d) || std::floor(d[0]) != d[0] || std::floor(d[1]) != d[1])
    return TypeError(Name(key), "[x, y] integers", *v);
  if (!FitsInt32(d[0]) || !FitsInt32(d[1])) {
    Error(key, "integer out of the 32-bit range");
    return false;
  }
  out = {static_cast<int32_t>(d[0]), static_cast<int32_t>(d[1])};
  return true;
}

bool JsonReader::Read(std::string_view key, Color& out, Need need) {
  const Json* v = Find(key, need);
  if (!v) return false;
  double d[4];
  if (!Numbers(*v, 4, d)) return TypeError(Name(key), "[r, g, b, a]", *v);
  // Both bounds are allowed: [1, 0.5, 0, 1] passes, and a single part of 255 rejects the whole
  // colour.
  for (double c : d)
    if (c < 0.0 || c > 1.0) {
      Error(key, "colour parts must be 0 to 1");
      return false;
    }
  out = {static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2]), static_cast<float>(d[3])};
  return true;
}

bool JsonReader::ReadObject(std::string_view key, Need need, const std::function<void(JsonReader&)>& each) {
  const Json* v = Find(key, need);
  if (!v) return false;
  if (!v->is_object()) return TypeError(Name(key), "an object", *v);
  // The nested reader ends with this call, which is when its unknown fields are reported, so
  // `each` must not keep a reference to it. The result is true even if `each` recorded problems.
  JsonReader sub(*v, ctx_, Field(key));
  each(sub);
  return true;
}

}  // namespace td
