#pragma once
// The runtime of a build-time drawing tool: headless and silent, its data folder a scratch folder of
// this process that goes when the tool ends. One per tool run, made in main.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "rt/core/Runtime.h"

namespace tools {

class ToolRuntime {
public:
  explicit ToolRuntime(const std::string& toolName, int width = 1024, int height = 600)
      : scratch_(std::filesystem::temp_directory_path() / ("lumvar-" + toolName + "-" + std::to_string(::getpid()))) {
    rt::RuntimeOptions options;
    options.window = false;
    options.audio = false;
    options.viewportWidth = width;
    options.viewportHeight = height;
    options.dataDirectory = scratch_;
    runtime_ = std::make_unique<rt::Runtime>(options);
  }
  ~ToolRuntime() {
    runtime_.reset();
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
  }
  ToolRuntime(const ToolRuntime&) = delete;
  ToolRuntime& operator=(const ToolRuntime&) = delete;

  rt::Runtime& runtime() { return *runtime_; }

private:
  std::filesystem::path scratch_;
  std::unique_ptr<rt::Runtime> runtime_;
};

}  // namespace tools
