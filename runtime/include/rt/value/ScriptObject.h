#pragma once
// An object whose members are reached by name across a code-module boundary: the host object a game
// calls by name, a class's statics (ClassObject), small records such as a configuration holder.
// Made only through create(), so that its memory is managed by the runtime library and never by a
// module that may be unmapped; whoever holds the shared_ptr owns it. Each member runs with the domain
// that defined it current and goes quiet once that domain is gone. Called only on the loop thread.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/core/Domain.h"
#include "rt/value/Value.h"

namespace rt {

class ScriptObject : public DomainBound, public std::enable_shared_from_this<ScriptObject> {
public:
  using Function = std::function<Value(const ValueList& args)>;
  using Getter = std::function<Value()>;
  // Refuses a write by throwing rt::Error; the field keeps its value.
  using Setter = std::function<void(const Value& value)>;

  static std::shared_ptr<ScriptObject> create(std::string className = "Object");
  ~ScriptObject() override;

  const std::string& className() const { return className_; }

  // Defining members; a new definition replaces the member of that name. Each member is tagged with
  // the domain current at definition.
  void defineFunction(const std::string& name, Function fn);
  // A field that takes every write.
  void defineField(const std::string& name, Value initial);
  // A field whose writes are all refused (errors::READ_ONLY).
  void defineReadOnlyField(const std::string& name, Value value);
  // A field backed by code (a static of the module, a typed flag). Without a setter it is read-only.
  void defineProperty(const std::string& name, Getter get, Setter set = {});
  bool removeMember(const std::string& name);

  bool hasMember(const std::string& name) const;
  bool hasFunction(const std::string& name) const;
  std::vector<std::string> memberNames() const;

  // Null for a missing member (hasMember tells the two apart) or one whose domain is gone; a
  // function reads as a callback calling it on this object.
  Value get(const std::string& name) const;
  // Throws rt::Error when the write is refused: no such member (errors::NO_SUCH_PROPERTY), a
  // read-only field (errors::READ_ONLY), a function (errors::ASSIGN_TO_METHOD), or the property's
  // setter refusing it. A write to a member of a gone domain does nothing.
  void set(const std::string& name, const Value& value);
  // std::nullopt when there is nothing to call by that name (no member, or a field holding null);
  // otherwise the result, null included. A field holding a callback calls it; a field holding anything
  // else throws errors::NOT_A_FUNCTION. A member of a gone domain gives null without running.
  // Exceptions of the function reach the caller.
  std::optional<Value> call(const std::string& name, const ValueList& args = {});

  // Implements DomainBound: drops the members the domain defined.
  void releaseDomain(const Domain& domain) override;

private:
  friend class ClassObject;
  enum class Kind { Function, Field, Property };
  struct Member {
    Kind kind;
    Function fn;
    Value value;
    Getter get;
    Setter set;
    bool readOnly = false;
    DomainTag tag;
  };

  explicit ScriptObject(std::string className);
  void define(const std::string& name, Member member);
  std::shared_ptr<Member> find(const std::string& name) const;
  [[noreturn]] void refuse(const std::string& name, const std::string& why, int errorId) const;

  std::string className_;
  std::map<std::string, std::shared_ptr<Member>, std::less<>> members_;
  std::vector<std::uint64_t> boundDomains_;
};

}  // namespace rt
