#pragma once
// The payload of a real-time packet: numbered fields (1..kMaxFieldIndex), each
// absent or holding one int, long, float, string or 2D vector. Reading an
// absent field, or a field of another kind, gives no value.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace td::kit {

struct RTVector {
  float x = 0, y = 0;
  bool operator==(const RTVector&) const = default;
};

enum class FieldKind : uint8_t { None = 0, Int = 1, Long = 2, Float = 3, String = 4, Vector = 5 };

class RTData {
 public:
  static constexpr int kMaxFieldIndex = 8;

  // Out-of-range indexes are ignored by the setters and read as absent.
  RTData& SetInt(int index, int32_t v) { return Set(index, v); }
  RTData& SetLong(int index, int64_t v) { return Set(index, v); }
  RTData& SetFloat(int index, float v) { return Set(index, v); }
  RTData& SetString(int index, std::string v) { return Set(index, std::move(v)); }
  RTData& SetVector(int index, RTVector v) { return Set(index, v); }

  std::optional<int32_t> GetInt(int index) const { return Get<int32_t>(index); }
  std::optional<int64_t> GetLong(int index) const { return Get<int64_t>(index); }
  std::optional<float> GetFloat(int index) const { return Get<float>(index); }
  std::optional<std::string> GetString(int index) const { return Get<std::string>(index); }
  std::optional<RTVector> GetVector(int index) const { return Get<RTVector>(index); }

  FieldKind KindAt(int index) const {
    if (!Valid(index)) return FieldKind::None;
    return static_cast<FieldKind>(fields_[Slot(index)].index());
  }
  bool Has(int index) const { return KindAt(index) != FieldKind::None; }
  int Count() const {
    int n = 0;
    for (const auto& f : fields_) n += f.index() != 0;
    return n;
  }
  void Clear() { fields_ = {}; }
  bool operator==(const RTData&) const = default;

  static bool Valid(int index) { return index >= 1 && index <= kMaxFieldIndex; }

 private:
  // Variant order follows FieldKind.
  using Field = std::variant<std::monostate, int32_t, int64_t, float, std::string, RTVector>;
  static size_t Slot(int index) { return static_cast<size_t>(index - 1); }
  template <class T>
  RTData& Set(int index, T v) {
    if (Valid(index)) fields_[Slot(index)] = std::move(v);
    return *this;
  }
  template <class T>
  std::optional<T> Get(int index) const {
    if (!Valid(index)) return std::nullopt;
    if (const T* p = std::get_if<T>(&fields_[Slot(index)])) return *p;
    return std::nullopt;
  }
  std::array<Field, kMaxFieldIndex> fields_{};
};

// Conversions between the session's vector field and a 2D vector.
struct RTDataExtensions {
  static RTData& SetVector2(RTData& data, int index, RTVector v) { return data.SetVector(index, v); }
  static std::optional<RTVector> GetVector2(const RTData& data, int index) { return data.GetVector(index); }
};

// One received real-time packet.
struct RTPacket {
  int32_t opCode = 0;
  int32_t sender = 0;  // peer id; 0 is the server's session script
  RTData data;
};

}  // namespace td::kit
