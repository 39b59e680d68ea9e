#pragma once
// Values crossing a code-module boundary: null, Boolean, whole number, real number, text, list,
// callback or object, with the few ECMAScript-like conversions the host protocol needs. Plain data,
// copied freely; usable on the loop thread only (callbacks and objects run code when used).
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace rt {

class Domain;
class ScriptObject;
class Value;
using ValueList = std::vector<Value>;

// Error numbers of the value layer, as the games' own error handling knows them.
namespace errors {
constexpr int NOT_A_FUNCTION = 1006;
constexpr int NULL_REFERENCE = 1009;
constexpr int TYPE_COERCION = 1034;
constexpr int ASSIGN_TO_METHOD = 1037;
constexpr int NO_SUCH_PROPERTY = 1056;
constexpr int READ_ONLY = 1074;
}  // namespace errors

// A function handed across the boundary. It runs with the domain of its maker current and is dropped
// (returns null, does nothing) once that domain is gone; its function is released before the maker's
// module is unmapped, so the other side may keep a Callback as long as it likes.
class Callback {
public:
  using Function = std::function<Value(const ValueList& args)>;

  Callback() = default;  // empty: calling it gives null
  // Tagged with the domain current now. Both are templates so that copying a Callback never weighs a
  // conversion to Function, which would need Value complete before its definition ends.
  template <class F>
    requires std::is_same_v<std::remove_cvref_t<F>, Function>
  Callback(F&& fn) : Callback(Function(std::forward<F>(fn)), Made{}) {}
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Callback> &&
             !std::is_same_v<std::remove_cvref_t<F>, Function> && std::is_invocable_v<F&, const ValueList&>)
  Callback(F&& fn) : Callback(wrap(std::forward<F>(fn)), Made{}) {}

  // Null when empty, released or the maker's domain is gone. Exceptions reach the caller.
  // (Overloads rather than default arguments: a default ValueList would need Value complete here.)
  Value operator()() const;
  Value operator()(const ValueList& args) const;
  // The same, but an exception goes to the maker's domain (its error sink) and gives null, as with
  // the loop's own callbacks: for hosts calling back into a module from a service reply.
  Value callReportingErrors() const;
  Value callReportingErrors(const ValueList& args) const;

  // True while a call would reach the function.
  bool alive() const;
  bool empty() const { return !state_; }
  std::shared_ptr<Domain> domain() const;
  // Same function object (copies of one Callback compare equal).
  bool operator==(const Callback& other) const { return state_ == other.state_; }

private:
  struct State;
  struct Made {};

  Callback(Function fn, Made);

  // Lets functions without a result be callbacks (they give null).
  template <class F>
  static Function wrap(F&& fn);

  std::shared_ptr<State> state_;
};

class Value {
public:
  enum class Type { Null, Boolean, Integer, Number, Text, List, Callback, Object };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  Value(I i) : data_(static_cast<std::int64_t>(i)) {}
  Value(double d) : data_(d) {}
  Value(const char* text);  // a null pointer gives null
  Value(std::string text) : data_(std::move(text)) {}
  Value(std::string_view text) : data_(std::string(text)) {}
  Value(ValueList list) : data_(std::move(list)) {}
  Value(rt::Callback callback);  // an empty callback gives null
  Value(std::shared_ptr<ScriptObject> object);  // a null pointer gives null
  template <class T>
    requires(std::is_base_of_v<ScriptObject, T> && !std::is_same_v<T, ScriptObject>)
  Value(std::shared_ptr<T> object) : Value(std::shared_ptr<ScriptObject>(std::move(object))) {}

  Type type() const { return static_cast<Type>(data_.index()); }
  static const char* typeName(Type type);
  bool isNull() const { return type() == Type::Null; }
  bool isBoolean() const { return type() == Type::Boolean; }
  bool isInteger() const { return type() == Type::Integer; }
  // Whole or real.
  bool isNumber() const { return type() == Type::Integer || type() == Type::Number; }
  bool isText() const { return type() == Type::Text; }
  bool isList() const { return type() == Type::List; }
  bool isCallback() const { return type() == Type::Callback; }
  bool isObject() const { return type() == Type::Object; }

  // Typed access: rt::Error (errors::TYPE_COERCION, or NULL_REFERENCE for null) on another type.
  bool asBoolean() const;
  std::int64_t asInteger() const;
  double asNumber() const;  // whole numbers too
  const std::string& asText() const;
  const ValueList& asList() const;
  ValueList& asList();
  const rt::Callback& asCallback() const;
  const std::shared_ptr<ScriptObject>& asObject() const;

  // ECMAScript-like conversions. toBoolean: null, false, 0, NaN and "" are false, everything else
  // true (so the text "false" is true: compare texts where a setting spells a Boolean).
  bool toBoolean() const;
  // null 0, Booleans 1/0, texts by their decimal or 0x-hexadecimal reading after trimming blanks
  // ("" is 0, unreadable text NaN), lists, callbacks and objects NaN.
  double toNumber() const;
  // toNumber cut toward zero; NaN and infinities give 0.
  std::int64_t toInteger() const;
  // "null", "true"/"false", numbers as ECMAScript prints them (1, 0.5, 1e+21, NaN), texts as they
  // are, lists joined by "," (null elements as ""), "[object Function]", "[object <class>]".
  std::string toText() const;

  // Strict equality, except that whole and real numbers compare by value; texts and lists by
  // content, callbacks and objects by identity.
  bool operator==(const Value& other) const;

private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, ValueList, rt::Callback,
               std::shared_ptr<ScriptObject>>
      data_;
};

template <class F>
Callback::Function Callback::wrap(F&& fn) {
  if constexpr (std::is_void_v<std::invoke_result_t<F&, const ValueList&>>) {
    return [fn = std::forward<F>(fn)](const ValueList& args) mutable -> Value {
      fn(args);
      return {};
    };
  } else {
    return Function(std::forward<F>(fn));
  }
}

// ECMAScript's Number-to-String for a double (shortest text that reads back the same).
std::string numberToText(double number);

// Readable form for logs and test failures: texts quoted, lists in brackets.
std::ostream& operator<<(std::ostream& out, const Value& value);

}  // namespace rt
