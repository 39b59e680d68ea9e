/*
 * Turns the game host's calls into calls on the one Gogamingo bridge: start-up opens a session, a
 * score becomes a check-in for a level number, and the scoreboard is the claim-score page.
 */
#include "qvgamewrapper/gameservices/GogamingoService.h"

#include <algorithm>
#include <climits>

#include "qvgamewrapper/gameservices/Gogamingo.h"

namespace shell {

int GogamingoService::levelFromId(const std::string& id) {
  // The prefix is cut only when something follows it, so "level" alone stays whole and gives 0.
  std::string rest = id.size() > 5 && id.compare(0, 5, "level") == 0 ? id.substr(5) : id;
  std::size_t i = 0;
  while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t' || rest[i] == '\n' || rest[i] == '\r')) ++i;
  bool negative = false;
  if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) negative = rest[i++] == '-';
  long long value = 0;
  // Capping at INT_MAX + 1 after each digit keeps long inputs from overflowing, yet still lets
  // "-2147483648" come out exactly.
  for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i)
    value = std::min<long long>(value * 10 + (rest[i] - '0'), static_cast<long long>(INT_MAX) + 1);
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void GogamingoService::initialize() { Gogamingo::getInstance().createSession(gameId.value_or(""), 5000, 10000); }

void GogamingoService::displayScoreboard(const std::string&) {
  if (stage) Gogamingo::getInstance().openClaimScoreView(*stage);
}

void GogamingoService::hideScoreboard() { Gogamingo::getInstance().removeClaimScoreView(); }

void GogamingoService::submitScore(const std::string& id, double score, const std::string&) {
  Gogamingo::getInstance().checkin(levelFromId(id), 0, score);
}

}  // namespace shell
