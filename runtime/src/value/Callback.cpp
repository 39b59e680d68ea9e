#include "rt/core/Domain.h"
#include "rt/value/Value.h"

namespace rt {

// Allocated here, in the runtime, so that the shared state (and its control block) never belongs
// to a module that is unmapped while a host still holds the callback.
struct Callback::State final : DomainBound {
  Function fn;
  DomainTag tag;

  // Implements DomainBound.
  void releaseDomain(const Domain&) override {
    // Destroys the maker's function (and what it captured) while the maker's code is still mapped;
    // emptied first, so a destructor among the captures that calls back finds nothing to run.
    Function gone = std::move(fn);
    fn = nullptr;
    tag = DomainTag(std::shared_ptr<Domain>());
  }
};

Callback::Callback(Function fn, Made) {
  if (!fn) return;
  state_ = std::make_shared<State>();
  state_->fn = std::move(fn);
  if (auto domain = state_->tag.domain()) domain->bind(state_);
}

bool Callback::alive() const { return state_ && state_->fn && state_->tag.alive(); }

std::shared_ptr<Domain> Callback::domain() const { return state_ ? state_->tag.domain() : nullptr; }

Value Callback::operator()() const { return (*this)(ValueList()); }

Value Callback::callReportingErrors() const { return callReportingErrors(ValueList()); }

Value Callback::operator()(const ValueList& args) const {
  if (!alive()) return {};
  // The call may drop the last copy of this callback; the state stays until it returns.
  auto state = state_;
  DomainScope scope(state->tag.domain());
  return state->fn(args);
}

Value Callback::callReportingErrors(const ValueList& args) const {
  if (!alive()) return {};
  auto state = state_;
  Value result;
  state->tag.invoke([&] { result = state->fn(args); });
  return result;
}

}  // namespace rt
