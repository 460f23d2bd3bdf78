#pragma once
// Typed reading of one JSON object of a content file. Every problem (missing
// required field, wrong type, unknown enum name, unknown field) becomes one
// ContentError naming the file, the record and the field; the target keeps
// its constructor default then.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/content/ContentError.h"
#include "core/content/ContentTypes.h"

namespace td {

using Json = nlohmann::json;

// Where the problems of one file go.
struct FileContext {
  std::string file;    // asset path
  std::string record;  // record label, set once the id is known
  ContentErrors* errors = nullptr;

  void Error(const std::string& field, const std::string& message) const {
    if (errors) errors->push_back({file, record, field, message});
  }
};

// A field's name for messages, built only when a message needs it.
struct FieldName {
  const std::string* path = nullptr;  // prefix of the reader ("levels[2]")
  std::string_view key;
  long index = -1;  // element of an array field, or -1
  std::string str() const {
    std::string s = (path && !path->empty()) ? *path + "." + std::string(key) : std::string(key);
    if (index >= 0) s += "[" + std::to_string(index) + "]";
    return s;
  }
};

class JsonReader {
 public:
  enum Need { Optional, Required };

  // `obj` must outlive the reader. `path` is the field prefix ("levels[2]").
  JsonReader(const Json& obj, const FileContext& ctx, std::string path);
  // Reports the fields that no Read call asked for.
  ~JsonReader();
  JsonReader(const JsonReader&) = delete;
  JsonReader& operator=(const JsonReader&) = delete;

  bool Has(std::string_view key) const;
  // The raw value of `key` (marks it read), or nullptr.
  const Json* Raw(std::string_view key);
  // Marks `key` as known without reading it.
  void Ignore(std::string_view key) { seen_.push_back(key); }
  // Fields no Read call asks for are not reported (files of other tools
  // carry fields of their own).
  void AllowOtherFields() { othersAllowed_ = true; }

  bool Read(std::string_view key, int32_t& out, Need need = Optional);
  bool Read(std::string_view key, int64_t& out, Need need = Optional);
  bool Read(std::string_view key, uint64_t& out, Need need = Optional);
  bool Read(std::string_view key, float& out, Need need = Optional);
  bool Read(std::string_view key, bool& out, Need need = Optional);
  bool Read(std::string_view key, std::string& out, Need need = Optional);
  bool Read(std::string_view key, Vec2f& out, Need need = Optional);
  bool Read(std::string_view key, Vec2i& out, Need need = Optional);
  bool Read(std::string_view key, Color& out, Need need = Optional);
  template <class E>
    requires std::is_enum_v<E>
  bool Read(std::string_view key, E& out, Need need = Optional) {
    const Json* v = Find(key, need);
    return v && ParseEnumValue(*v, Name(key), out);
  }
  template <class T>
  bool Read(std::string_view key, std::vector<T>& out, Need need = Optional) {
    const Json* v = Find(key, need);
    if (!v) return false;
    if (!v->is_array()) return TypeError(Name(key), "an array", *v);
    std::vector<T> items;
    items.reserve(v->size());
    bool ok = true;
    for (size_t i = 0; i < v->size(); ++i) {
      T item{};
      if (ReadValue((*v)[i], FieldName{&path_, key, static_cast<long>(i)}, item))
        items.push_back(std::move(item));
      else
        ok = false;
    }
    if (ok) out = std::move(items);
    return ok;
  }
  // A list of objects, each read by `each(reader, index, item)`.
  template <class T>
  bool ReadObjects(std::string_view key, std::vector<T>& out, Need need,
                   const std::function<void(JsonReader&, size_t, T&)>& each) {
    const Json* v = Find(key, need);
    if (!v) return false;
    if (!v->is_array()) return TypeError(Name(key), "an array", *v);
    std::vector<T> items;
    items.reserve(v->size());
    for (size_t i = 0; i < v->size(); ++i) {
      const std::string f = FieldName{&path_, key, static_cast<long>(i)}.str();
      if (!(*v)[i].is_object()) {
        TypeError(FieldName{nullptr, f}, "an object", (*v)[i]);
        continue;
      }
      T item{};
      {
        JsonReader sub((*v)[i], ctx_, f);
        each(sub, i, item);
      }
      items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
  }
  // One nested object read by `each`.
  bool ReadObject(std::string_view key, Need need, const std::function<void(JsonReader&)>& each);

  std::string Field(std::string_view key) const;
  // Whether a problem was already reported for `key`.
  bool HasError(std::string_view key) const;
  const FileContext& Context() const { return ctx_; }
  void Error(std::string_view key, const std::string& message) const { ctx_.Error(Field(key), message); }

 private:
  FieldName Name(std::string_view key) const { return FieldName{&path_, key}; }
  const Json* Find(std::string_view key, Need need);
  bool TypeError(const FieldName& field, const char* expected, const Json& found) const;
  bool ReadValue(const Json& v, const FieldName& field, int32_t& out) const;
  bool ReadValue(const Json& v, const FieldName& field, int64_t& out) const;
  bool ReadValue(const Json& v, const FieldName& field, uint64_t& out) const;
  bool ReadValue(const Json& v, const FieldName& field, float& out) const;
  bool ReadValue(const Json& v, const FieldName& field, bool& out) const;
  bool ReadValue(const Json& v, const FieldName& field, std::string& out) const;
  template <class E>
    requires std::is_enum_v<E>
  bool ReadValue(const Json& v, const FieldName& field, E& out) const {
    return ParseEnumValue(v, field, out);
  }
  template <class E>
  bool ParseEnumValue(const Json& v, const FieldName& field, E& out) const {
    if (!v.is_string()) return TypeError(field, "a member name", v);
    auto e = ParseEnum<E>(v.get_ref<const std::string&>());
    if (!e) {
      ctx_.Error(field.str(), "unknown " + std::string(EnumNames<E>::type) + " \"" + v.get<std::string>() + "\"");
      return false;
    }
    out = *e;
    return true;
  }

  const Json& obj_;
  const FileContext& ctx_;
  std::string path_;
  // Keys asked for; they name fields of the code (literals or static names).
  std::vector<std::string_view> seen_;
  bool othersAllowed_ = false;
};

// Whether a JSON number fits a float, or is a whole number that fits an int32.
bool FitsFloat(double d);
bool FitsInt32(double d);

// "string", "number", ... for messages.
std::string JsonTypeName(const Json& v);

}  // namespace td
