/*
 * Implements the dynamically typed value and its conversions. The as... methods are strict and
 * throw through coercionFailed when the stored type does not fit, while the to... methods convert
 * by script rules and give NaN, 0 or a placeholder text instead of throwing. textToNumber and
 * numberToText carry the ECMAScript number format in both directions.
 */
#include "rt/value/Value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

#include "rt/core/Error.h"
#include "rt/text/TextUtil.h"
#include "rt/value/ScriptObject.h"

namespace rt {

namespace {

// Null gets its own error code, apart from a wrong type. Being noreturn, it lets the as... methods
// end without a return.
[[noreturn]] void coercionFailed(Value::Type from, const char* to) {
  if (from == Value::Type::Null)
    throw Error(std::string("Cannot access a property or method of a null object reference (wanted ") + to + ").",
                errors::NULL_REFERENCE);
  throw Error(std::string("Type Coercion failed: cannot convert ") + Value::typeName(from) + " to " + to + ".",
              errors::TYPE_COERCION);
}

// Reads the whole text or gives NaN: " 0x1F " is 31 and blank text is 0, but "12px" is NaN. A
// signed hex number such as "-0x10" is NaN too, because hex is tested before the sign is taken
// off.
double textToNumber(std::string_view text) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  text = trim(text);
  if (text.empty()) return 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    double result = 0;
    for (char c : text.substr(2)) {
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return NaN;
      // Summed in a double, so a long hex number loses low digits instead of overflowing.
      result = result * 16 + digit;
    }
    return result;
  }
  double sign = 1;
  if (text.front() == '+' || text.front() == '-') {
    if (text.front() == '-') sign = -1;
    text.remove_prefix(1);
  }
  if (text == "Infinity") return sign * std::numeric_limits<double>::infinity();
  // from_chars also reads "inf" and "nan", which are not numbers here.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return NaN;
  // Catches a lone sign and a doubled one: "+-5" has lost its "+" by now, and from_chars would
  // accept the "-5" that is left.
  if (text.empty() || text.front() == '+' || text.front() == '-') return NaN;
  double result = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Too large reads as Infinity, too small as 0, as ECMAScript rounds them.
    std::size_t e = text.find_first_of("eE");
    // from_chars leaves result untouched here, so the exponent's sign decides: "1e-400" gives 0,
    // "1e400" gives Infinity.
    bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
    return sign * (tiny ? 0.0 : std::numeric_limits<double>::infinity());
  }
  // Parsing must reach the end: "1.2.3" stops after "1.2" and is NaN.
  if (ec != std::errc() || end != text.data() + text.size()) return NaN;
  return sign * result;
}

}  // namespace

// A null pointer leaves data_ at its default; building a std::string from it would be undefined.
Value::Value(const char* text) {
  if (text) data_ = std::string(text);
}

Value::Value(rt::Callback callback) {
  if (!callback.empty()) data_ = std::move(callback);
}

// A null pointer is not stored, since toText and the stream operator call className() through it
// unchecked.
Value::Value(std::shared_ptr<ScriptObject> object) {
  if (object) data_ = std::move(object);
}

const char* Value::typeName(Type type) {
  switch (type) {
    case Type::Null: return "null";
    case Type::Boolean: return "Boolean";
    case Type::Integer: return "whole number";
    case Type::Number: return "Number";
    case Type::Text: return "String";
    case Type::List: return "Array";
    case Type::Callback: return "Function";
    case Type::Object: return "Object";
  }
  return "?";
}

bool Value::asBoolean() const {
  if (auto* b = std::get_if<bool>(&data_)) return *b;
  coercionFailed(type(), "Boolean");
}

// Takes whole numbers only: a Number throws even when it holds 3.0. toInteger is the converting
// form.
std::int64_t Value::asInteger() const {
  if (auto* i = std::get_if<std::int64_t>(&data_)) return *i;
  coercionFailed(type(), "whole number");
}

// Whole numbers are widened; beyond 2^53 the result may be rounded.
double Value::asNumber() const {
  if (auto* d = std::get_if<double>(&data_)) return *d;
  if (auto* i = std::get_if<std::int64_t>(&data_)) return static_cast<double>(*i);
  coercionFailed(type(), "Number");
}

const std::string& Value::asText() const {
  if (auto* s = std::get_if<std::string>(&data_)) return *s;
  coercionFailed(type(), "String");
}

const ValueList& Value::asList() const {
  if (auto* l = std::get_if<ValueList>(&data_)) return *l;
  coercionFailed(type(), "Array");
}

ValueList& Value::asList() {
  if (auto* l = std::get_if<ValueList>(&data_)) return *l;
  coercionFailed(type(), "Array");
}

const rt::Callback& Value::asCallback() const {
  if (auto* c = std::get_if<rt::Callback>(&data_)) return *c;
  coercionFailed(type(), "Function");
}

const std::shared_ptr<ScriptObject>& Value::asObject() const {
  if (auto* o = std::get_if<std::shared_ptr<ScriptObject>>(&data_)) return *o;
  coercionFailed(type(), "Object");
}

// Text is false only when empty, so "0" and "false" are true; an empty list is true as well.
bool Value::toBoolean() const {
  switch (type()) {
    case Type::Null: return false;
    case Type::Boolean: return std::get<bool>(data_);
    case Type::Integer: return std::get<std::int64_t>(data_) != 0;
    case Type::Number: {
      double d = std::get<double>(data_);
      return d != 0 && !std::isnan(d);
    }
    case Type::Text: return !std::get<std::string>(data_).empty();
    case Type::List:
    case Type::Callback:
    case Type::Object: return true;
  }
  return false;
}

double Value::toNumber() const {
  switch (type()) {
    case Type::Null: return 0;
    case Type::Boolean: return std::get<bool>(data_) ? 1 : 0;
    case Type::Integer: return static_cast<double>(std::get<std::int64_t>(data_));
    case Type::Number: return std::get<double>(data_);
    case Type::Text: return textToNumber(std::get<std::string>(data_));
    case Type::List:
    case Type::Callback:
    case Type::Object: return std::numeric_limits<double>::quiet_NaN();
  }
  return 0;
}

std::int64_t Value::toInteger() const {
  // Returned before the detour through double, which would turn 9007199254740993 into
  // 9007199254740992.
  if (auto* i = std::get_if<std::int64_t>(&data_)) return *i;
  double d = toNumber();
  // NaN and the infinities become 0, so text such as "abc" does too.
  if (!std::isfinite(d)) return 0;
  // As a double this rounds up to 2^63, one more than the largest int64. Hence >= below: casting
  // 2^63 itself would be undefined.
  constexpr double LIMIT = 9223372036854775807.0;
  if (d >= LIMIT) return std::numeric_limits<std::int64_t>::max();
  if (d <= -LIMIT) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::trunc(d));
}

std::string Value::toText() const {
  switch (type()) {
    case Type::Null: return "null";
    case Type::Boolean: return std::get<bool>(data_) ? "true" : "false";
    case Type::Integer: return std::to_string(std::get<std::int64_t>(data_));
    case Type::Number: return numberToText(std::get<double>(data_));
    case Type::Text: return std::get<std::string>(data_);
    case Type::List: {
      std::string out;
      const auto& list = std::get<ValueList>(data_);
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        // Null is "null" on its own but blank inside a list, and inner lists are flattened: [1,
        // [2, null], null] reads "1,2,,".
        if (!list[i].isNull()) out += list[i].toText();
      }
      return out;
    }
    case Type::Callback: return "[object Function]";
    case Type::Object: return "[object " + std::get<std::shared_ptr<ScriptObject>>(data_)->className() + "]";
  }
  return "";
}

// Numbers compare by value across both kinds, so 1 equals 1.0, and two whole numbers are compared
// without rounding. Otherwise the types must match: the text "1" is not equal to 1, and objects
// are equal only when they are the same object.
bool Value::operator==(const Value& other) const {
  if (isNumber() && other.isNumber()) {
    if (isInteger() && other.isInteger()) return asInteger() == other.asInteger();
    return asNumber() == other.asNumber();
  }
  return data_ == other.data_;
}

std::string numberToText(double number) {
  if (std::isnan(number)) return "NaN";
  // Also takes negative zero, which therefore loses its sign.
  if (number == 0) return "0";
  if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
  std::string sign = number < 0 ? "-" : "";
  // Shortest round-trip digits in scientific form: d[.ddd]e±x.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(number), std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  std::string_view exp = text.substr(e + 1);
  // from_chars does not accept a leading "+".
  if (!exp.empty() && exp.front() == '+') exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
  int k = static_cast<int>(digits.size());
  int n = exponent + 1;  // the decimal point sits after n digits
  // Plain notation up to 21 integer digits: 1500 has digits "15", k = 2 and n = 4, so two zeros
  // follow. For 12.5, k = 3 and n = 2 put the point inside the digits on the next line.
  if (k <= n && n <= 21) return sign + digits + std::string(static_cast<std::size_t>(n - k), '0');
  if (0 < n && n <= 21) return sign + digits.substr(0, n) + "." + digits.substr(n);
  // Small numbers stay plain down to n = -5: 0.00123 has n = -2 and gets two zeros after the
  // point. 1e-7 has n = -6 and falls through to exponent form, as does 1e21 with n = 22.
  if (-6 < n && n <= 0) return sign + "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
  std::string mantissa = k == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
  return sign + mantissa + "e" + (n - 1 >= 0 ? "+" : "-") + std::to_string(std::abs(n - 1));
}

// Quotes mark text, so the text "null" can be told from a null value; list members are written by
// this same operator.
std::ostream& operator<<(std::ostream& out, const Value& value) {
  switch (value.type()) {
    case Value::Type::Text: return out << '"' << value.asText() << '"';
    case Value::Type::List: {
      out << '[';
      const auto& list = value.asList();
      for (std::size_t i = 0; i < list.size(); ++i) out << (i ? ", " : "") << list[i];
      return out << ']';
    }
    case Value::Type::Callback: return out << "<callback>";
    case Value::Type::Object: return out << "<object " << value.asObject()->className() << ">";
    default: return out << value.toText();
  }
}

}  // namespace rt
