/*
 * Splits one row of the installed-package list at its tabs; fields after the second are ignored.
 */
#include "bridges/wrappertools/PackageInfo.h"

#include "qvgamewrapper/ALSettings.h"

namespace shell {

PackageInfo PackageInfo::parseFromTabbedRow(const std::string& row) {
  std::vector<std::string> fields = splitText(row, '\t');
  PackageInfo info{fields[0], std::nullopt};
  if (fields.size() >= 2) info.label = fields[1];
  return info;
}

}  // namespace shell
