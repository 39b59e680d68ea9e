#pragma once
// The statistics client as the shell's parts call it (init once at start-up, then numbered stats).
// One per run, held by ShellServices; loop thread only. The null client sends nothing.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace shell {

class IGameDataAPI {
public:
  // Stat codes the shell sends.
  static constexpr int STAT_APP_STARTED = 1;
  static constexpr int STAT_MOREGAMES_OPEN = 3;
  static constexpr int STAT_ADVERT_FOLLOW = 5;
  static constexpr int STAT_HANDLE_URL = 6;
  static constexpr int STAT_OPEN_APP_PURCHASE_PAGE = 7;
  static constexpr int STAT_GAME_PLAY = 8;
  static constexpr int STAT_ADVERT_VIEW = 9;
  static constexpr int STAT_COMBOGAME_LOAD = 31;
  static constexpr int STAT_COMBOGAME_UNLOAD = 32;
  static constexpr int STAT_DEVICE_IDENTIFIER = 36;

  virtual ~IGameDataAPI() = default;
  virtual void init(const std::string& gameId, const std::string& deviceId, const std::string& context,
                    bool comboGame) = 0;
  virtual void logStat(int stat, const std::string& data = "") = 0;

  // The parsed reply, or {"error": text} for a failed transfer.
  using Reply = std::function<void(const nlohmann::json& reply)>;
  // The forms with replies, which the games use; by default the replies are dropped.
  virtual void logStat(int stat, const std::string& data, Reply onSuccess, Reply onError) { logStat(stat, data); }
  virtual void subscribe(const std::string& email, const std::string& name, Reply onSuccess, Reply onError) {}
  // Hub bookkeeping: stat 31 when a game is ready, stat 32 with its play time when it quits.
  virtual void comboGameLoaded(const std::string& gameId) {}
  virtual void unloadComboGame() {}
  // A hub game has shut down, however it ended: later stats go under the main game id again.
  virtual void restoreMainGameId() {}
};

class NullGameDataAPI : public IGameDataAPI {
public:
  void init(const std::string&, const std::string&, const std::string&, bool) override {}
  void logStat(int, const std::string&) override {}
};

}  // namespace shell
