/*
 * Sends stats and subscriptions as GET requests and hands each parsed reply to its caller's
 * callbacks. init must run first, since it sets the ids that go with every request. In hub mode
 * comboGameLoaded moves gameId to the running game, and unloadComboGame or restoreMainGameId moves
 * it back to mainGameId_.
 */
#include "apis/QVGameDataAPI.h"

#include <cmath>

#include "apis/ServerAddress.h"
#include "core/DebugLog.h"
#include "rt/core/Error.h"
#include "rt/core/Runtime.h"
#include "rt/net/Http.h"

namespace shell {

std::string QVGameDataAPI::baseURL() { return serverBaseAddress(BASE_URL_SETTING, DEFAULT_BASE_URL); }

void QVGameDataAPI::init(const std::string& gameIdValue, const std::string& deviceIdValue,
                         const std::string& contextValue, bool comboGameValue) {
  gameId = gameIdValue;
  // Kept apart because gameId changes while a hub game runs.
  mainGameId_ = gameIdValue;
  deviceId = deviceIdValue;
  context = contextValue;
  comboGame = comboGameValue;
  initialized_ = true;
}

void QVGameDataAPI::logStat(int stat, const std::string& data, Reply onSuccess, Reply onError) {
  if (!initialized_) throw rt::Error(NOT_INITIALIZED);
  rt::HttpFields pairs{{"game_id", gameId}, {"device", deviceId}, {"context", context}, {"stat", std::to_string(stat)}};
  // An empty text leaves the data member out of the request altogether.
  if (!data.empty()) pairs.emplace_back("data", data);
  request("logStat", std::move(pairs), std::move(onSuccess), std::move(onError));
}

void QVGameDataAPI::subscribe(const std::string& email, const std::string& name, Reply onSuccess, Reply onError) {
  if (!initialized_) throw rt::Error(NOT_INITIALIZED);
  rt::HttpFields pairs{{"game_id", gameId}, {"device", deviceId}, {"context", context}, {"email", email}};
  if (!name.empty()) pairs.emplace_back("name", name);
  request("subscribe", std::move(pairs), std::move(onSuccess), std::move(onError));
}

void QVGameDataAPI::request(const std::string& call, rt::HttpFields pairs, Reply onSuccess, Reply onError) {
  std::string url = baseURL() + "api/" + call + "?";
  for (std::size_t i = 0; i < pairs.size(); ++i)
    url += (i ? "&" : "") + pairs[i].first + "=" + rt::encodeURIComponent(pairs[i].second);
  rt::HttpCallbacks callbacks;
  callbacks.onReply = [call, onSuccess, onError](const rt::HttpResponse& response) {
    const nlohmann::json reply = nlohmann::json::parse(response.text(), nullptr, false);
    if (reply.is_discarded()) {
      // Neither answer: the server said nothing that can be read.
      textDebug("Stats: the reply to " + call + " could not be read");
      return;
    }
    // The mere presence of error, even as null, makes the reply an error here.
    if (reply.is_object() && reply.contains("error")) {
      if (onError) onError(reply);
    } else if (onSuccess) {
      onSuccess(reply);
    }
  };
  callbacks.onError = [onError](const rt::HttpError& error) {
    if (onError) onError(nlohmann::json{{"error", error.message}});
  };
  rt::Runtime::current().http().get(std::move(url), std::move(callbacks));
}

double QVGameDataAPI::now() const { return rt::Runtime::current().loop().nowMs(); }

void QVGameDataAPI::comboGameLoaded(const std::string& id) {
  if (!comboGame) return;
  // Logged before gameId changes, so the load is counted under the id in force until now, with the
  // new game's id as its data.
  logStat(STAT_COMBOGAME_LOAD, id);
  gameId = id;
  comboGameStarted_ = now();
  comboGameLoaded_ = true;
}

void QVGameDataAPI::unloadComboGame() {
  if (!comboGame || !comboGameLoaded_) return;
  const std::string id = gameId;
  // The id goes back before the stat is logged, so stat 32 counts under the main game; clearing
  // the flag makes a second call do nothing.
  gameId = mainGameId_;
  comboGameLoaded_ = false;
  // Whole seconds, rounded down: a start at 1000 ms and an end at 63900 ms give 62, sent as the
  // game's id, a comma and 62.
  const auto seconds = static_cast<long long>(std::floor((now() - comboGameStarted_) / 1000));
  logStat(STAT_COMBOGAME_UNLOAD, id + "," + std::to_string(seconds));
}

// Sends no stat. After it unloadComboGame does nothing, so a play time still to be reported must
// be sent first.
void QVGameDataAPI::restoreMainGameId() {
  if (!comboGame) return;
  gameId = mainGameId_;
  comboGameLoaded_ = false;
}

}  // namespace shell
