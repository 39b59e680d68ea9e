// Values crossing the module boundary by name. The input is a small program of calls on a host object
// defined the way the game host defines its own (functions reading text, number and whole arguments,
// plain, read-only and refusing fields): call, read, write and ask by name, with values decoded from
// the input. Every refusal is an rt::Error; the conversions and comparison of every value answer without fault.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "rt/core/Error.h"
#include "rt/value/ClassObject.h"
#include "rt/value/ScriptObject.h"
#include "rt/value/Value.h"

namespace {

class Reader {
public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string text() {
    std::size_t length = byte() % 24;
    std::string out;
    while (length-- > 0 && !done()) out += static_cast<char>(byte());
    return out;
  }
  std::uint64_t bits() {
    std::uint64_t out = 0;
    for (int i = 0; i < 8; ++i) out = out << 8 | byte();
    return out;
  }
  double real() {
    const std::uint64_t raw = bits();
    double d;
    std::memcpy(&d, &raw, sizeof d);
    return d;
  }
  std::int64_t whole() { return static_cast<std::int64_t>(bits()); }

private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Names the host knows, so that the fuzzer reaches them without guessing whole words.
const char* const NAMES[] = {"reportGameState", "submitScore", "getConfigVariable", "platform", "readOnly",
                             "refusing", "callbackField", "ready", ""};

std::string name(Reader& in) {
  const std::uint8_t pick = in.byte();
  if (pick < 200) return NAMES[pick % (sizeof NAMES / sizeof *NAMES)];
  return in.text();
}

rt::Value value(Reader& in, int depth) {
  switch (in.byte() % 8) {
    case 0: return {};
    case 1: return in.byte() % 2 == 1;
    case 2: return in.whole();
    case 3: return in.real();
    case 4: return in.text();
    case 5: {
      rt::ValueList list;
      if (depth < 4) {
        for (int n = in.byte() % 5; n > 0 && !in.done(); --n) list.push_back(value(in, depth + 1));
      }
      return list;
    }
    case 6: return rt::Callback([](const rt::ValueList& args) { return rt::Value(static_cast<std::int64_t>(args.size())); });
    default: {
      auto object = rt::ScriptObject::create(in.text());
      object->defineField(in.text(), value(in, depth + 1));
      return object;
    }
  }
}

void convert(const rt::Value& v) {
  v.toBoolean();
  v.toNumber();
  v.toInteger();
  v.toText();
  (void)(v == v);
}

std::shared_ptr<rt::ClassObject> makeHost() {
  auto host = rt::ClassObject::create("com.quorvel.qvgameapi.QVGameAPI");
  host->defineFunction("reportGameState", [](const rt::ValueList& a) {
    return rt::Value(a.empty() || a[0].isNull() ? std::string() : a[0].toText());
  });
  host->defineFunction("submitScore", [](const rt::ValueList& a) {
    return rt::Value(a.size() > 1 ? a[1].toInteger() : 0);
  });
  host->defineFunction("getConfigVariable", [](const rt::ValueList& a) {
    return a.empty() ? rt::Value() : rt::Value(a[0].toNumber());
  });
  host->defineField("platform", "desktop");
  host->defineReadOnlyField("readOnly", true);
  host->defineProperty("refusing", [] { return rt::Value(1); },
                       [](const rt::Value& v) {
                         if (!v.isBoolean()) throw rt::Error("refusing takes a Boolean");
                       });
  host->defineField("callbackField", rt::Callback([](const rt::ValueList&) { return rt::Value("called"); }));
  return host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  auto host = makeHost();
  for (int step = 0; step < 64 && !in.done(); ++step) {
    try {
      switch (in.byte() % 6) {
        case 0: {
          rt::ValueList args;
          const std::string member = name(in);
          for (int n = in.byte() % 4; n > 0; --n) args.push_back(value(in, 0));
          if (auto result = host->call(member, args)) convert(*result);
          break;
        }
        case 1: convert(host->get(name(in))); break;
        case 2: {
          const std::string member = name(in);
          host->set(member, value(in, 0));
          break;
        }
        case 3: host->hasMember(name(in)); host->hasFunction(name(in)); break;
        case 4: {
          const std::string member = name(in);
          host->defineField(member, value(in, 0));
          break;
        }
        default: convert(value(in, 0)); break;
      }
    } catch (const rt::Error&) {
      // A refusal by name: the caller's to handle.
    }
  }
  return 0;
}
