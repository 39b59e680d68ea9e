// The class object through which the host reaches QVGameAPI's statics and entry points by name,
// and the reset that returns the class to its freshly loaded state.
#include "qvgameapi/QVGameAPI.h"
#include "rt/core/Error.h"

namespace game {

namespace {

[[noreturn]] void refuse(const std::string& field, const char* wanted, const rt::Value& value) {
  throw rt::Error(std::string("QVGameAPI.") + field + " takes " + wanted + ", not " + value.toText(),
                  rt::errors::TYPE_COERCION);
}

rt::Value argument(const rt::ValueList& args, std::size_t index) {
  return index < args.size() ? args[index] : rt::Value();
}

}  // namespace

std::shared_ptr<rt::ClassObject> QVGameAPI::makeClassObject() {
  auto cls = rt::ClassObject::create(QUALIFIED_NAME);
  cls->defineProperty(
      "platform", [] { return platform ? rt::Value(*platform) : rt::Value(); },
      [](const rt::Value& value) {
        if (value.isNull()) {
          platform.reset();
        } else {
          if (!value.isText()) refuse("platform", "a text", value);
          platform = value.asText();
        }
      });
  cls->defineProperty(
      "playerName", [] { return rt::Value(playerName); },
      [](const rt::Value& value) {
        if (!value.isText()) refuse("playerName", "a text", value);
        playerName = value.asText();
      });
  cls->defineProperty(
      "wrapperAPI", [] { return wrapperAPI; }, [](const rt::Value& value) { wrapperAPI = value; });
  cls->defineProperty(
      "gameHandlesBackButton", [] { return rt::Value(gameHandlesBackButton); },
      [](const rt::Value& value) {
        if (!value.isBoolean()) refuse("gameHandlesBackButton", "a Boolean", value);
        gameHandlesBackButton = value.asBoolean();
      });
  // Read only: the host writes the flags through the holder, and finds none before create.
  cls->defineProperty("config", [] { return config ? rt::Value(config->hostView()) : rt::Value(); });

  cls->defineFunction("__containerReady", [](const rt::ValueList& args) {
    rt::Value handler = argument(args, 0);
    if (!handler.isNull() && !handler.isCallback()) refuse("__containerReady", "a function", handler);
    __containerReady(handler.isCallback() ? handler.asCallback() : rt::Callback());
    return rt::Value();
  });
  cls->defineFunction("__onContainerMessage", [](const rt::ValueList& args) {
    rt::Value message = argument(args, 0);
    rt::Value list = argument(args, 1);
    __onContainerMessage(message.toText(), list.isList() ? list.asList() : rt::ValueList());
    return rt::Value();
  });
  cls->defineFunction("__dispose", [](const rt::ValueList&) {
    __dispose();
    return rt::Value();
  });
  return cls;
}

const std::shared_ptr<rt::ClassObject>& QVGameAPI::classObject() {
  if (!classObject_) classObject_ = makeClassObject();
  return classObject_;
}

void QVGameAPI::resetClassState() {
  // Dropped before anything else is reset: its listeners may still read the statics as they go.
  auto instance = std::move(instance_);
  instance.reset();
  platform.reset();
  playerName = "NotSet";
  wrapperAPI = rt::Value();
  gameHandlesBackButton = false;
  config.reset();
  gamedata = std::shared_ptr<GamedataAPI>(new GamedataAPI());
  gameReadyFlag_ = false;
  containerReadyFlag_ = false;
  commandHandler_ = rt::Callback();
  creating_ = false;
  classObject_.reset();
}

}  // namespace game
