#pragma once
// A code domain: the owner tag of listeners, timers, tweens, frame actions, fonts, sound playbacks and
// callbacks registered while it is current. When a domain dies, everything it tagged goes quiet.
// Created and used only on the loop thread.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rt {

class Domain;

// Something that holds functions made by a domain's code on behalf of others (a callback handed to
// the host, a member of a script object). Before the domain's module is unmapped the holder is told
// to drop them, so that nothing of the module's code is destroyed or called after that point.
class DomainBound {
public:
  virtual ~DomainBound();
  virtual void releaseDomain(const Domain& domain) = 0;
};

class Domain : public std::enable_shared_from_this<Domain> {
public:
  using ErrorSink = std::function<void(const std::exception_ptr&)>;

  static std::shared_ptr<Domain> create(std::string name, std::shared_ptr<Domain> parent = nullptr);
  ~Domain();

  const std::string& name() const { return name_; }
  std::uint64_t id() const { return id_; }
  const std::shared_ptr<Domain>& parent() const { return parent_; }

  // A dead domain gets no more ticks, events, timers or callbacks. Dying is final.
  bool alive() const { return alive_; }
  void kill();

  // Uncaught exceptions of this domain's code end here; without a sink, the parent's, else a log line.
  void setErrorSink(ErrorSink sink) { errorSink_ = std::move(sink); }
  void reportError(const std::exception_ptr& error);

  // How many tags (registrations, display objects, callbacks) still name this domain. A module's code
  // may be unmapped only at zero: each of them may yet call into, or be destroyed by, that code.
  std::size_t tagCount() const { return tagCount_; }
  // Holders of functions made by this domain register here; releaseBound() makes each drop them.
  void bind(const std::shared_ptr<DomainBound>& holder);
  void releaseBound();

private:
  friend class DomainTag;
  Domain(std::string name, std::shared_ptr<Domain> parent);

  std::string name_;
  std::uint64_t id_;
  std::shared_ptr<Domain> parent_;
  bool alive_ = true;
  ErrorSink errorSink_;
  std::size_t tagCount_ = 0;
  std::vector<std::weak_ptr<DomainBound>> bound_;
  std::size_t boundPruneAt_ = 64;
};

// The domain whose code is running now: the runtime's system domain unless a scope says otherwise.
std::shared_ptr<Domain> currentDomain();

// Makes a domain current for the scope's lifetime (nesting restores the previous one).
class DomainScope {
public:
  explicit DomainScope(std::shared_ptr<Domain> domain);
  ~DomainScope();
  DomainScope(const DomainScope&) = delete;
  DomainScope& operator=(const DomainScope&) = delete;

private:
  std::shared_ptr<Domain> previous_;
};

// The tag a registration keeps: which domain it belongs to. Invoking through it runs the callback
// with that domain current, drops it when the domain is gone and routes its exceptions to the domain.
class DomainTag {
public:
  DomainTag();  // the current domain; untagged when no runtime exists
  explicit DomainTag(const std::shared_ptr<Domain>& domain);
  // Copies count towards the domain's tagCount(); a moved-from tag no longer names it.
  DomainTag(const DomainTag& other);
  DomainTag(DomainTag&& other) noexcept;
  DomainTag& operator=(const DomainTag& other);
  DomainTag& operator=(DomainTag&& other) noexcept;
  ~DomainTag();

  bool alive() const;
  std::shared_ptr<Domain> domain() const { return domain_.lock(); }
  bool belongsTo(const Domain& domain) const;

  // Runs fn inside the domain. Returns false when the domain is gone (fn not run) or fn threw.
  template <class F>
  bool invoke(F&& fn) const {
    if (!tagged_) return invokeUntagged(std::forward<F>(fn));
    auto domain = domain_.lock();
    if (!domain || !domain->alive()) return false;
    DomainScope scope(domain);
    try {
      std::forward<F>(fn)();
      return true;
    } catch (...) {
      domain->reportError(std::current_exception());
      return false;
    }
  }

private:
  template <class F>
  static bool invokeUntagged(F&& fn) {
    try {
      std::forward<F>(fn)();
      return true;
    } catch (...) {
      reportUntagged(std::current_exception());
      return false;
    }
  }
  static void reportUntagged(const std::exception_ptr& error);
  void retain();
  void drop();

  std::weak_ptr<Domain> domain_;
  bool tagged_ = false;
};

}  // namespace rt
