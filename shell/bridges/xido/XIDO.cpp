#include "bridges/xido/XIDO.h"

#include <exception>

#include "core/NativeExtensions.h"
#include "core/ShellServices.h"

namespace shell {

namespace {

NativeBridgeContext context(XIDO::EXTENSION_ID, XIDO::CONTEXT_TYPE);

std::string callText(const char* name) {
  auto native = context.get();
  if (!native) return XIDO::NO_EXTENSION;
  try {
    rt::native::NativeValue reply = native->call(name, rt::native::NativeValue::array());
    return reply.is_string() ? reply.get<std::string>() : std::string();
  } catch (const std::exception&) {
    return "";
  }
}

}  // namespace

std::string XIDO::getXIDO() { return callText("getXIDO"); }

std::string XIDO::getPackageName() { return callText("getPackageName"); }

void XIDO::reset() { context.reset(); }

const ShellServices::Registration resetRegistered{"XIDO", ShellServices::ResetStage::Bridges, &XIDO::reset};

}  // namespace shell
