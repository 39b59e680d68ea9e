#pragma once
// Makes the interstitial adapters by class name for start-up; each registers itself with the
// scheduler, which keeps it for the run (the house conversation ad as its house provider, the others
// in its pool). Installed in ShellServices by main; loop thread only.
#include <string>

#include "qvgamewrapper/adservices/IAdAdapterFactory.h"

namespace shell {

class AdAdapterFactory : public IAdAdapterFactory {
public:
  // Implements IAdAdapterFactory. An unknown class name is an error.
  void makeAdapter(const std::string& adapterClass) override;
};

}  // namespace shell
