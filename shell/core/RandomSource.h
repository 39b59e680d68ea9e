#pragma once
// The shell's one source of uniform random numbers in [0, 1): the interstitial scheduler's picks and
// its pool shuffle draw from it. Held by ShellServices (the system source unless a test scripts one);
// loop thread only.
#include <deque>
#include <memory>
#include <random>

namespace shell {

class IRandomSource {
public:
  virtual ~IRandomSource() = default;
  // A number from 0 up to, not including, 1.
  virtual double next() = 0;
};

// Seeded from the system once; the default of the slot.
class SystemRandomSource : public IRandomSource {
public:
  SystemRandomSource();
  double next() override;

private:
  std::mt19937_64 engine_;
  std::uniform_real_distribution<double> uniform_{0.0, 1.0};
};

// Tests: answers the queued numbers in order, then the fallback (0 unless set).
class ScriptedRandomSource : public IRandomSource {
public:
  explicit ScriptedRandomSource(std::deque<double> numbers = {}, double fallback = 0)
      : numbers_(std::move(numbers)), fallback_(fallback) {}
  void push(double number) { numbers_.push_back(number); }
  void setFallback(double fallback) { fallback_ = fallback; }
  std::size_t drawn() const { return drawn_; }
  double next() override {
    ++drawn_;
    if (numbers_.empty()) return fallback_;
    const double n = numbers_.front();
    numbers_.pop_front();
    return n;
  }

private:
  std::deque<double> numbers_;
  double fallback_;
  std::size_t drawn_ = 0;
};

}  // namespace shell
