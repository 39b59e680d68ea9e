#include "rt/core/Domain.h"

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

void Domain::kill() { alive_ = false; }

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
}

void DomainTag::reportUntagged(const std::exception_ptr& error) {
  logError("domain", "uncaught error: " + describeException(error));
}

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
