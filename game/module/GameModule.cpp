// The entry points of game.so: what the host reads first, the root it puts on its stage, the API
// class it reaches by name, and the teardown before the module is unmapped.
#include <cstring>

#include "module/ModuleRoot.h"
#include "qvgameapi/QVGameAPI.h"
#include "rt/module/ModuleAbi.h"

QV_MODULE_EXPORT void qv_module_info(QvModuleInfo* info) {
  if (!info) return;
  info->abiVersion = rt::MODULE_ABI_VERSION;
  info->frameRate = game::module::FRAME_RATE;
  info->name = game::module::MODULE_NAME;
}

QV_MODULE_EXPORT void qv_module_create_root(std::shared_ptr<rt::DisplayObject>* root) {
  if (!root) return;
  *root = game::module::createRoot();
}

QV_MODULE_EXPORT void qv_module_find_class(const char* qualifiedName, std::shared_ptr<rt::ClassObject>* out) {
  if (!out) return;
  out->reset();
  if (qualifiedName && std::strcmp(qualifiedName, game::module::API_CLASS_NAME) == 0)
    *out = game::QVGameAPI::classObject();
}

QV_MODULE_EXPORT void qv_module_teardown() { game::module::teardown(); }
