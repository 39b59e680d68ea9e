// The coins server's replies: any text is classified and, when it reads, applied as the reply of each
// call (login, balance, apps, schemas, install grant) without a fault.
#include <cstdint>
#include <memory>
#include <string>

#include "apis/QVCoinsAPI.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::json reply;
  if (shell::QVCoinsAPI::classifyReply(text, reply) != shell::QVCoinsAPI::ReplyKind::Success) return 0;
  // Without a runtime the follow-up requests are not sent; what the replies do to the state runs.
  auto coins = std::make_shared<shell::QVCoinsAPI>();
  coins->applySchemas(reply);
  coins->applyLogin(reply);
  coins->applyBalance(reply);
  coins->applyApps(reply);
  coins->applyInstallGrant(reply);
  coins->grantAppInstall("com.quorvel.lumvar");
  return 0;
}
