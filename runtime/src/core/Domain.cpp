/*
 * Groups running code into domains that can be killed as a whole, and tracks what belongs to them.
 * A DomainScope makes a domain current for the length of a C++ scope, and a DomainTag made
 * meanwhile remembers it through a weak pointer while counting itself in the domain's tagCount_.
 * Errors go to the domain's own sink, then up the living parents, and at last to the log.
 */
#include "rt/core/Domain.h"

#include <algorithm>

#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"

namespace rt {

namespace {
std::uint64_t nextDomainId = 1;
}

std::shared_ptr<Domain> Domain::create(std::string name, std::shared_ptr<Domain> parent) {
  return std::shared_ptr<Domain>(new Domain(std::move(name), std::move(parent)));
}

Domain::Domain(std::string name, std::shared_ptr<Domain> parent)
    : name_(std::move(name)), id_(nextDomainId++), parent_(std::move(parent)) {}

Domain::~Domain() = default;

DomainBound::~DomainBound() = default;

// Expired holders are dropped only when the list reaches a threshold, which is then set to twice
// the survivors but at least 64: 100 survivors give 200, 10 give 64. This keeps the average cost
// of a bind small.
void Domain::bind(const std::shared_ptr<DomainBound>& holder) {
  if (bound_.size() >= boundPruneAt_) {
    std::erase_if(bound_, [](const std::weak_ptr<DomainBound>& weak) { return weak.expired(); });
    boundPruneAt_ = std::max<std::size_t>(64, bound_.size() * 2);
  }
  bound_.push_back(holder);
}

// The list is moved out first, so a holder that binds again from releaseDomain does not change the
// vector being walked.
void Domain::releaseBound() {
  auto bound = std::move(bound_);
  bound_.clear();
  for (auto& weak : bound)
    if (auto holder = weak.lock()) holder->releaseDomain(*this);
}

void Domain::kill() { alive_ = false; }

// A sink that throws counts as not having handled the error: its own exception is logged and the
// original goes on to the parent.
void Domain::reportError(const std::exception_ptr& error) {
  if (errorSink_) {
    try {
      errorSink_(error);
      return;
    } catch (...) {
      logError("domain", "error sink of '" + name_ + "' threw: " + describeException(std::current_exception()));
    }
  }
  if (parent_ && parent_->alive()) {
    parent_->reportError(error);
    return;
  }
  logError("domain", "uncaught error in '" + name_ + "': " + describeException(error));
}

std::shared_ptr<Domain> currentDomain() {
  Runtime* runtime = Runtime::currentOrNull();
  return runtime ? runtime->currentDomain() : nullptr;
}

DomainScope::DomainScope(std::shared_ptr<Domain> domain) {
  Runtime* runtime = Runtime::currentOrNull();
  if (!runtime) return;
  previous_ = runtime->currentDomain();
  runtime->setCurrentDomain(std::move(domain));
}

DomainScope::~DomainScope() {
  if (Runtime* runtime = Runtime::currentOrNull(); runtime && previous_) runtime->setCurrentDomain(previous_);
}

DomainTag::DomainTag() {
  auto domain = currentDomain();
  domain_ = domain;
  tagged_ = domain != nullptr;
  if (domain) ++domain->tagCount_;
}

DomainTag::DomainTag(const std::shared_ptr<Domain>& domain) : domain_(domain), tagged_(domain != nullptr) {
  if (domain) ++domain->tagCount_;
}

DomainTag::DomainTag(const DomainTag& other) : domain_(other.domain_), tagged_(other.tagged_) { retain(); }

// The count moves along with the weak pointer. The source is left without a domain, so its
// destructor takes nothing off.
DomainTag::DomainTag(DomainTag&& other) noexcept
    : domain_(std::move(other.domain_)), tagged_(other.tagged_) {}

DomainTag& DomainTag::operator=(const DomainTag& other) {
  // Without this check, drop would clear the domain before it could be copied.
  if (this == &other) return *this;
  drop();
  domain_ = other.domain_;
  tagged_ = other.tagged_;
  retain();
  return *this;
}

DomainTag& DomainTag::operator=(DomainTag&& other) noexcept {
  if (this == &other) return *this;
  drop();
  domain_ = std::move(other.domain_);
  tagged_ = other.tagged_;
  return *this;
}

DomainTag::~DomainTag() { drop(); }

void DomainTag::retain() {
  if (auto domain = domain_.lock()) ++domain->tagCount_;
}

void DomainTag::drop() {
  if (auto domain = domain_.lock()) --domain->tagCount_;
  domain_.reset();
}

void DomainTag::reportUntagged(const std::exception_ptr& error) {
  logError("domain", "uncaught error: " + describeException(error));
}

// An object made outside any domain is always alive. `tagged_` tells that case from a domain that
// has since been destroyed, which counts as dead.
bool DomainTag::alive() const {
  if (!tagged_) return true;
  auto domain = domain_.lock();
  return domain && domain->alive();
}

bool DomainTag::belongsTo(const Domain& domain) const {
  auto mine = domain_.lock();
  return mine && mine.get() == &domain;
}

}  // namespace rt
