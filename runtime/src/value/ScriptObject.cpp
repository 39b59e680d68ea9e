/*
 * Keeps a table of named functions, fields and properties that scripts and native code reach
 * through get, set and call. Each member carries a tag for the domain it came from; the accessors
 * check that the tag is alive and enter its domain before running the member's code. Members are
 * held by shared_ptr, so one that is running survives being removed or redefined by its own code.
 * When a domain goes away, releaseDomain takes its members out of the table.
 */
#include "rt/value/ScriptObject.h"

#include <algorithm>

#include "rt/core/Error.h"
#include "rt/value/ClassObject.h"

namespace rt {

std::shared_ptr<ScriptObject> ScriptObject::create(std::string className) {
  // Plain new here, so the control block is the runtime's and not that of the module calling create.
  return std::shared_ptr<ScriptObject>(new ScriptObject(std::move(className)));
}

ScriptObject::ScriptObject(std::string className) : className_(std::move(className)) {}

ScriptObject::~ScriptObject() = default;

// The object must already be owned by a shared_ptr when the member has a domain, because
// shared_from_this throws otherwise; members therefore cannot be defined from a constructor.
void ScriptObject::define(const std::string& name, Member member) {
  auto shared = std::make_shared<Member>(std::move(member));
  if (auto domain = shared->tag.domain()) {
    // However many members a domain defines here, the object is bound to it once; releaseDomain
    // forgets the id, so a later definition can bind again.
    if (std::find(boundDomains_.begin(), boundDomains_.end(), domain->id()) == boundDomains_.end()) {
      boundDomains_.push_back(domain->id());
      domain->bind(shared_from_this());
    }
  }
  // A redefinition swaps the pointer, so a call in progress finishes on the old member while the
  // next lookup finds the new one.
  members_[name] = std::move(shared);
}

void ScriptObject::defineFunction(const std::string& name, Function fn) {
  define(name, Member{Kind::Function, std::move(fn), {}, {}, {}, false, DomainTag()});
}

void ScriptObject::defineField(const std::string& name, Value initial) {
  define(name, Member{Kind::Field, {}, std::move(initial), {}, {}, false, DomainTag()});
}

void ScriptObject::defineReadOnlyField(const std::string& name, Value value) {
  define(name, Member{Kind::Field, {}, std::move(value), {}, {}, true, DomainTag()});
}

void ScriptObject::defineProperty(const std::string& name, Getter get, Setter set) {
  // A property without a setter is read-only from the start, which lets set refuse it before
  // reaching the empty function.
  bool readOnly = !set;
  define(name, Member{Kind::Property, {}, {}, std::move(get), std::move(set), readOnly, DomainTag()});
}

bool ScriptObject::removeMember(const std::string& name) {
  auto it = members_.find(name);
  if (it == members_.end()) return false;
  // A member running now keeps itself alive through its own reference (see call).
  members_.erase(it);
  return true;
}

bool ScriptObject::hasMember(const std::string& name) const { return members_.count(name) != 0; }

// Looks at the kind alone: a field holding a callback gives false here, although call can run it.
bool ScriptObject::hasFunction(const std::string& name) const {
  auto member = find(name);
  return member && member->kind == Kind::Function;
}

std::vector<std::string> ScriptObject::memberNames() const {
  std::vector<std::string> names;
  names.reserve(members_.size());
  for (const auto& [name, member] : members_) names.push_back(name);
  return names;
}

std::shared_ptr<ScriptObject::Member> ScriptObject::find(const std::string& name) const {
  auto it = members_.find(name);
  return it == members_.end() ? nullptr : it->second;
}

// Always throws, so callers carry on below it knowing that their condition did not hold. For a
// missing member x the text reads "Cannot create property x on", then the class name.
void ScriptObject::refuse(const std::string& name, const std::string& why, int errorId) const {
  throw Error(why + " " + name + " on " + className_ + ".", errorId);
}

Value ScriptObject::get(const std::string& name) const {
  auto member = find(name);
  if (!member || !member->tag.alive()) return {};
  switch (member->kind) {
    case Kind::Field: return member->value;
    case Kind::Property: {
      if (!member->get) return {};
      DomainScope scope(member->tag.domain());
      return member->get();
    }
    case Kind::Function: {
      // A method closure: calls through the object, so it sees later redefinitions and goes quiet
      // with the member's domain.
      std::weak_ptr<ScriptObject> self = std::const_pointer_cast<ScriptObject>(shared_from_this());
      DomainScope scope(member->tag.domain());
      return Callback([self, name](const ValueList& args) -> Value {
        auto object = self.lock();
        if (!object) return {};
        return object->call(name, args).value_or(Value());
      });
    }
  }
  return {};
}

void ScriptObject::set(const std::string& name, const Value& value) {
  auto member = find(name);
  if (!member) refuse(name, "Cannot create property", errors::NO_SUCH_PROPERTY);
  // A member whose domain is gone swallows the write silently, and this comes before the method
  // and read-only checks, so those no longer throw for it.
  if (!member->tag.alive()) return;
  if (member->kind == Kind::Function) refuse(name, "Cannot assign to a method", errors::ASSIGN_TO_METHOD);
  if (member->readOnly) refuse(name, "Illegal write to read-only property", errors::READ_ONLY);
  if (member->kind == Kind::Field) {
    member->value = value;
    return;
  }
  DomainScope scope(member->tag.domain());
  member->set(value);
}

// An empty optional means there was nothing to call: no such member, or one holding null. A
// function that returns null, or whose domain is gone, gives an optional holding a null Value
// instead.
std::optional<Value> ScriptObject::call(const std::string& name, const ValueList& args) {
  auto member = find(name);
  if (!member) return std::nullopt;
  if (!member->tag.alive()) return Value();
  switch (member->kind) {
    case Kind::Function: {
      DomainScope scope(member->tag.domain());
      return member->fn(args);
    }
    case Kind::Field:
    case Kind::Property: {
      Value held = get(name);
      if (held.isNull()) return std::nullopt;
      if (!held.isCallback()) refuse(name, "Value is not a function:", errors::NOT_A_FUNCTION);
      // The getter's scope ended inside get; the callback enters the domain of its own maker,
      // which may differ from this member's.
      return held.asCallback()(args);
    }
  }
  return std::nullopt;
}

void ScriptObject::releaseDomain(const Domain& domain) {
  std::vector<std::shared_ptr<Member>> dropped;
  for (auto it = members_.begin(); it != members_.end();) {
    if (it->second->tag.belongsTo(domain)) {
      // The pointer is moved out before the erase so that no member's destructor can run while the
      // loop is still walking the table.
      dropped.push_back(std::move(it->second));
      it = members_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase(boundDomains_, domain.id());
  // Destroyed after the table is consistent: a member's captures may reach back into this object.
  dropped.clear();
}

std::shared_ptr<ClassObject> ClassObject::create(std::string qualifiedName) {
  return std::shared_ptr<ClassObject>(new ClassObject(std::move(qualifiedName)));
}

ClassObject::ClassObject(std::string qualifiedName) : ScriptObject(std::move(qualifiedName)) {}

}  // namespace rt
