/*
 * Carries traffic between game and host through one instance and class-level state. The game calls
 * create, adds listeners and calls gameReady; the host calls __containerReady with its command
 * handler. Whichever of those two readiness calls comes second completes the handshake, which
 * raises CONTAINER_READY and then sends "qvGameReady". From then on commands leave through
 * containerDispatch, and host messages come in through __onContainerMessage and are raised as
 * events. Listeners are tracked twice, as live registrations and as records of each add call, so
 * that __dispose can detach them all.
 */
#include "qvgameapi/QVGameAPI.h"

#include <algorithm>

#include "qvgameapi/events/QVGameEvent.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"

namespace game {

namespace {

constexpr const char* NOT_INITIALIZED = "QVGameAPI Not initialized; call create(Stage,gameId).";
constexpr const char* ALREADY_INITIALIZED = "QVGameAPI Already Initialized.";
constexpr const char* DIRECT_CONSTRUCTION = "Initialize QVGameAPI with QVGameAPI.create(Stage,gameId).";
constexpr const char* NOT_READY = "API not ready; wait for QVGameEvent.CONTAINER_READY.";
constexpr const char* INVALID_STAT_TYPE =
    "Invalid stat type.  Valid types are QVGameAPI.STAT_TYPE_MIN, QVGameAPI.STAT_TYPE_MAX, "
    "QVGameAPI.STAT_TYPE_REPLACE";

// The host's notifications and the events they become; anything else is ignored.
struct Notification {
  const char* message;
  const char* eventType;
};
// Matched by exact text: "qvwGamePausing" is raised as GAME_PAUSING, while a message with no row
// here yields null and raises nothing.
constexpr Notification NOTIFICATIONS[] = {
    {"qvSetPlatform", QVGameEvent::SETTING_PLATFORM},
    {"qvwGamePausing", QVGameEvent::GAME_PAUSING},
    {"qvwGameResumed", QVGameEvent::GAME_RESUMED},
    {"qvwMoreGamesShowing", QVGameEvent::MORE_GAMES_SHOWING},
    {"qvwMoreGamesDismissed", QVGameEvent::MORE_GAMES_DISMISSED},
    {"qvwGameQuitting", QVGameEvent::GAME_QUITTING},
    {"qvUserPressedBackButton", QVGameEvent::USER_PRESSED_BACK_BUTTON},
    {"qvProfileChanged", QVGameEvent::PROFILE_CHANGED},
};

const char* eventTypeOf(const std::string& message) {
  for (const auto& n : NOTIFICATIONS)
    if (message == n.message) return n.eventType;
  return nullptr;
}

}  // namespace

// One addEventListener call, kept so that __dispose can take every listener the game added back
// off the instance.
class ListenerContainer {
public:
  ListenerContainer(std::string type, EventListener listener, bool useCapture, QVGameAPI* target)
      : type_(std::move(type)), listener_(std::move(listener)), useCapture_(useCapture), target_(target) {}

  // The capture flag is part of the identity: one listener added with and without capture makes
  // two distinct entries.
  bool equals(const std::string& type, const EventListener& listener, bool useCapture) const {
    return type_ == type && listener_ == listener && useCapture_ == useCapture;
  }

  void dispose() {
    // Goes through removeSuperListener because it leaves records_ alone, which disposeRecords is
    // draining at this moment. The raw target_ is valid here since the instance owns its records.
    if (target_ && target_->hasEventListener(type_)) target_->removeSuperListener(type_, listener_, useCapture_);
    type_.clear();
    listener_ = EventListener();
    useCapture_ = false;
    // With the target cleared, a second dispose does nothing.
    target_ = nullptr;
  }

private:
  std::string type_;
  EventListener listener_;
  bool useCapture_;
  QVGameAPI* target_;
};

std::optional<std::string> QVGameAPI::platform;
std::string QVGameAPI::playerName = "NotSet";
rt::Value QVGameAPI::wrapperAPI;
bool QVGameAPI::gameHandlesBackButton = false;
std::shared_ptr<ConfigAPI> QVGameAPI::config;
// Made with the class rather than by create, so that its calls never meet a missing holder.
std::shared_ptr<GamedataAPI> QVGameAPI::gamedata{new GamedataAPI()};
// Plain new, because the constructor is private and only open to QVGameAPI as a friend;
// std::make_shared could not reach it.
const std::shared_ptr<CoinsAPI> QVGameAPI::coins{new CoinsAPI()};
const std::shared_ptr<InsightsAPI> QVGameAPI::insights{new InsightsAPI()};

bool QVGameAPI::gameReadyFlag_ = false;
bool QVGameAPI::containerReadyFlag_ = false;
rt::Callback QVGameAPI::commandHandler_;
std::shared_ptr<QVGameAPI> QVGameAPI::instance_;
bool QVGameAPI::creating_ = false;
std::shared_ptr<rt::ClassObject> QVGameAPI::classObject_;

void QVGameAPI::trace(const std::string& text) { rt::log(rt::LogLevel::Debug, TRACE_TAG, text); }

QVGameAPI::QVGameAPI(std::shared_ptr<rt::Stage> stage, std::string gameId) {
  // The constructor has to be public for std::make_shared, so this flag, set only while create
  // runs, is what refuses direct construction.
  if (!creating_) throw rt::Error(DIRECT_CONSTRUCTION);
  platform = "willBeSetAfterAPIReadyEvent";
  gameId_ = std::move(gameId);
  stage_ = stage;
}

QVGameAPI::~QVGameAPI() = default;

std::shared_ptr<QVGameAPI> QVGameAPI::create(std::shared_ptr<rt::Stage> stage, std::string gameId) {
  // Allowed again after __dispose, which clears instance_. The readiness flags and the stored
  // handler survive, so once a handshake has completed a later instance can send commands at once,
  // and its gameReady returns without raising CONTAINER_READY.
  if (instance_) throw rt::Error(ALREADY_INITIALIZED);
  creating_ = true;
  try {
    instance_ = std::make_shared<QVGameAPI>(std::move(stage), std::move(gameId));
  } catch (...) {
    // Must be cleared on failure too, or a later direct construction would pass the constructor's
    // check.
    creating_ = false;
    throw;
  }
  gamedata = std::shared_ptr<GamedataAPI>(new GamedataAPI());
  config = ConfigAPI::make();
  creating_ = false;
  return instance_;
}

std::shared_ptr<QVGameAPI> QVGameAPI::getInstance() {
  if (!instance_) throw rt::Error(NOT_INITIALIZED);
  return instance_;
}

bool QVGameAPI::isContainerReady() const { return containerReadyFlag_; }

// --- Handshake and notifications -------------------------------------------------------------

void QVGameAPI::gameReady() {
  // Called only for its throw: without an instance the flag below stays clear, and gameReady can
  // be called again after create.
  getInstance();
  if (gameReadyFlag_) return;
  gameReadyFlag_ = true;
  if (containerReadyFlag_) completeHandshake();
}

void QVGameAPI::__containerReady(rt::Callback handler) {
  // Stored before the handshake, which already sends a command through it. A repeated call
  // replaces the handler and, if the game is ready, runs the handshake again.
  commandHandler_ = std::move(handler);
  containerReadyFlag_ = true;
  if (gameReadyFlag_) completeHandshake();
}

void QVGameAPI::completeHandshake() {
  // Held for the whole step: a ready listener may make the host dispose the instance.
  auto self = instance_;
  if (!self) throw rt::Error(NOT_INITIALIZED);
  self->raise(QVGameEvent::CONTAINER_READY);
  // Still sent when a ready listener has disposed the instance: self keeps the object alive, and
  // the handler and flag are class-level.
  self->containerDispatch("qvGameReady");
}

void QVGameAPI::__onContainerMessage(const std::string& message, const rt::ValueList& args) {
  trace("on container message:" + message + "/" + std::to_string(args.size()));
  // Early messages are dropped, not queued, so a notification sent before gameReady is never
  // raised later.
  if (!gameReadyFlag_) {
    trace("container msg ignored, game not ready.");
    return;
  }
  const char* type = eventTypeOf(message);
  // After __dispose there is nobody left to tell: every recorded listener is gone with the instance.
  auto self = instance_;
  if (type && self) self->raise(type);
}

void QVGameAPI::raise(const std::string& type) {
  QVGameEvent event(type);
  dispatchEvent(event);
}

void QVGameAPI::__dispose() {
  if (!instance_) return;
  // Keeps the object alive until this function returns, so the instance cannot be destroyed before
  // instance_ has been cleared.
  auto self = instance_;
  self->disposeRecords();
  instance_.reset();
}

// --- Listener records --------------------------------------------------------------------------

void QVGameAPI::addEventListener(const std::string& type, EventListener listener, bool useCapture, int priority,
                                 bool /*useWeakReference*/) {
  auto self = getInstance();
  auto& regs = self->registrations_;
  // Adding the same listener twice gives one registration and two records, so it is called once
  // per event. The priority of the first call stays; a different one in a repeated call is
  // ignored.
  bool registered = std::any_of(regs.begin(), regs.end(), [&](const Registration& r) {
    return r.type == type && r.listener == listener && r.useCapture == useCapture;
  });
  if (!registered) {
    // The base is named explicitly because the static addEventListener hides it. The lambda holds
    // its own copy of the listener, and the returned id is the only handle for removing it.
    auto id = self->rt::EventDispatcher::addEventListener(
        type, [listener](rt::Event& event) { listener(event); }, useCapture, priority);
    regs.push_back({type, listener, useCapture, id});
  }
  // The move comes last, after the lambda and the registration have taken their copies.
  self->records_.push_back(std::make_unique<ListenerContainer>(type, std::move(listener), useCapture, self.get()));
}

void QVGameAPI::removeSuperListener(const std::string& type, const EventListener& listener, bool useCapture) {
  auto it = std::find_if(registrations_.begin(), registrations_.end(), [&](const Registration& r) {
    return r.type == type && r.listener == listener && r.useCapture == useCapture;
  });
  // Reached without a match when a listener has several records: disposing the first removes the
  // registration, and the others find nothing to do.
  if (it == registrations_.end()) return;
  // Copied out first, since erase invalidates the iterator.
  rt::ListenerId id = it->id;
  registrations_.erase(it);
  rt::EventDispatcher::removeEventListener(id);
}

void QVGameAPI::removeEventListener(const std::string& type, const EventListener& listener, bool useCapture) {
  removeSuperListener(type, listener, useCapture);
  // Drops every matching record, so one removal undoes any number of identical adds.
  std::erase_if(records_, [&](const std::unique_ptr<ListenerContainer>& record) {
    return record->equals(type, listener, useCapture);
  });
}

void QVGameAPI::disposeRecords() {
  while (!records_.empty()) {
    // Taken off the list before it is disposed, newest first, so the loop always shrinks records_.
    auto record = std::move(records_.back());
    records_.pop_back();
    record->dispose();
  }
}

// --- Commands ----------------------------------------------------------------------------------

void QVGameAPI::containerDispatch(const std::string& command, rt::ValueList args) {
  if (!containerReadyFlag_) throw rt::Error(NOT_READY);
  trace("**dispatch internal:" + command);
  // A copy: the host's handling may end this module's use of the stored handler.
  rt::Callback handler = commandHandler_;
  // The host gets exactly three values, with the command's own arguments nested as one list:
  // setFrameRate(30) sends "qvSetFrameRate", the game id and a list holding 30.
  handler({rt::Value(command), rt::Value(gameId_), rt::Value(std::move(args))});
}

// The static commands can fail in two ways, in this order: getInstance throws without an instance,
// then containerDispatch throws before the host is ready.
void QVGameAPI::log(const std::string& text) { getInstance()->containerDispatch("qvLog", {text}); }
void QVGameAPI::showMoreGames() { getInstance()->containerDispatch("qvRequestShowMoreGames"); }
void QVGameAPI::requestQuit() { getInstance()->containerDispatch("qvRequestQuitGame"); }
void QVGameAPI::requestPause() { getInstance()->containerDispatch("qvRequestPauseGame"); }
void QVGameAPI::requestResume() { getInstance()->containerDispatch("qvRequestResumeGame"); }
void QVGameAPI::setFrameRate(double framesPerSecond) {
  getInstance()->containerDispatch("qvSetFrameRate", {framesPerSecond});
}
void QVGameAPI::setStageQuality(const std::string& quality) {
  getInstance()->containerDispatch("qvSetStageQuality", {quality});
}
void QVGameAPI::changeProfile() { getInstance()->containerDispatch("qvChangeProfile"); }
void QVGameAPI::openAppPurchasePage(const std::string& packageId) { getInstance()->openAppPurchagePage(packageId); }
void QVGameAPI::openAppPurchagePage(const std::string& packageId) {
  // The command text is spelled like the static openAppPurchasePage, which forwards here, and not
  // like this method.
  containerDispatch("openAppPurchasePage", {packageId});
}
void QVGameAPI::showAd(double x, double y) { getInstance()->containerDispatch("qvShowAd", {x, y}); }
void QVGameAPI::removeAd() { getInstance()->containerDispatch("qvRemoveAd"); }
void QVGameAPI::showNextAd() { getInstance()->containerDispatch("qvShowNextAd"); }
void QVGameAPI::customCommand(const std::string& name) { getInstance()->containerDispatch("customCommand", {name}); }
void QVGameAPI::showLeaderboard(const std::string& leaderboardId) {
  containerDispatch("qvShowLeaderBoard", {leaderboardId});
}

void QVGameAPI::submitStat(const std::string& name, std::int64_t value, bool flag, const std::string& type) {
  // Compares text, not pointers, so any string equal to "max", "min" or "replace" passes.
  if (type != STAT_TYPE_MAX && type != STAT_TYPE_MIN && type != STAT_TYPE_REPLACE) throw rt::Error(INVALID_STAT_TYPE);
  // The order in the list is fixed by position: submitStat("coins", 12) uses both defaults and
  // sends "coins", 12, true, "max".
  containerDispatch("qvReceiveStat", {name, value, flag, type});
}

}  // namespace game
