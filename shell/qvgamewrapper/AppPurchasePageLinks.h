#pragma once
// One store link of the store-links file: the name it is looked up by and the store page's address.
#include <string>

namespace shell {

struct AppPurchasePageLinks {
  AppPurchasePageLinks(std::string packageName, std::string url)
      : packageName(std::move(packageName)), url(std::move(url)) {}

  std::string packageName;
  std::string url;
  bool operator==(const AppPurchasePageLinks&) const = default;
};

}  // namespace shell
