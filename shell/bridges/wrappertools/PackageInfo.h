#pragma once
// One row of the device's installed-package list: the package id and its label.
#include <optional>
#include <string>

namespace shell {

struct PackageInfo {
  std::string packageId;
  std::optional<std::string> label;  // absent when the row holds no tab

  // "id\tlabel": the first field is the id, the second the label.
  static PackageInfo parseFromTabbedRow(const std::string& row);
  bool operator==(const PackageInfo&) const = default;
};

}  // namespace shell
