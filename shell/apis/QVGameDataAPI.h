#pragma once
// The client of the statistics and data server: numbered stats and e-mail subscriptions as GET
// requests, and in hub mode the running game's id and the length of its run. One per run, held by
// ShellServices and initialised once by start-up; replies arrive later on the loop, each to its own
// callbacks. Loop thread only.
#include <string>

#include "apis/IGameDataAPI.h"
#include "rt/net/UriEncode.h"

namespace shell {

class QVGameDataAPI : public IGameDataAPI {
public:
  static constexpr const char* BASE_URL_SETTING = "sdb";
  static constexpr const char* DEFAULT_BASE_URL = "https://data.quorvel.example/";
  static constexpr const char* NOT_INITIALIZED = "GameData API not initialized";

  // The statistics and data server's base address, ending in a slash; other parts make their own
  // calls to the same server.
  static std::string baseURL();

  // The id sent as game_id: the application id, or the running hub game's.
  std::string gameId;
  std::string deviceId;
  std::string context;
  bool comboGame = false;

  bool initialized() const { return initialized_; }

  // Implements IGameDataAPI. Before init, logStat and subscribe throw rt::Error(NOT_INITIALIZED).
  void init(const std::string& gameId, const std::string& deviceId, const std::string& context,
            bool comboGame) override;
  void logStat(int stat, const std::string& data = "") override { logStat(stat, data, nullptr, nullptr); }
  void logStat(int stat, const std::string& data, Reply onSuccess, Reply onError) override;
  void subscribe(const std::string& email, const std::string& name, Reply onSuccess, Reply onError) override;
  void comboGameLoaded(const std::string& gameId) override;
  void unloadComboGame() override;
  void restoreMainGameId() override;

private:
  void request(const std::string& call, rt::HttpFields pairs, Reply onSuccess, Reply onError);
  double now() const;

  bool initialized_ = false;
  std::string mainGameId_;
  bool comboGameLoaded_ = false;
  double comboGameStarted_ = 0;  // loop clock, milliseconds
};

}  // namespace shell
