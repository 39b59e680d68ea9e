#pragma once
// Time sources of the loop: the real steady clock or a manual one that only tests move.
#include <chrono>

namespace rt {

class Clock {
public:
  virtual ~Clock() = default;
  // Milliseconds since the clock was made.
  virtual double nowMs() const = 0;
  // True when time only moves by advance(); the loop then never sleeps.
  virtual bool manual() const = 0;
};

class RealClock final : public Clock {
public:
  RealClock() : start_(std::chrono::steady_clock::now()) {}
  double nowMs() const override;
  bool manual() const override { return false; }

private:
  std::chrono::steady_clock::time_point start_;
};

class ManualClock final : public Clock {
public:
  double nowMs() const override { return now_; }
  bool manual() const override { return true; }
  void advance(double ms) { now_ += ms; }
  void setNow(double ms) { now_ = ms; }

private:
  double now_ = 0;
};

}  // namespace rt
