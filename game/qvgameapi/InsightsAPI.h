#pragma once
// The host's A/B-test and event service reached by name: each operation is one call of a host
// function and keeps nothing. Made once by QVGameAPI (QVGameAPI::insights) and usable before
// create: without a host every call gives null, read as false or no text. Loop thread only.
#include <optional>
#include <string>

namespace game {

class QVGameAPI;

class InsightsAPI final {
public:
  // "insightsInit"
  void init(const std::string& a, const std::string& b) const;
  // "insightsLoadAB"
  void loadAB(const std::string& project) const;
  // "insightsEvent"
  void recordEvent(const std::string& eventName) const;
  // "insightsIsABLoaded"
  bool isABLoaded(const std::string& project) const;
  // "insightsGetABVariable"
  std::optional<std::string> getABVariable(const std::string& project, const std::string& variable,
                                           const std::string& defaultValue = "") const;

private:
  friend class QVGameAPI;
  InsightsAPI() = default;
};

}  // namespace game
