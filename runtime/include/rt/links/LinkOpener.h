#pragma once
// Hands URLs to the desktop's opener. The Runtime holds the current LinkOpener (the xdg-open one by
// default; tests put a recording one in its place) and rt::openExternal goes through it. Called only
// from the loop thread; open() never blocks on the program it starts.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "rt/loop/Loop.h"

namespace rt {

class LinkOpener {
public:
  virtual ~LinkOpener();

  // False (and a log line) for a URL that is refused (see isOpenableUrl) or could not be handed on.
  bool open(const std::string& url);

protected:
  // Gets only URLs that passed isOpenableUrl.
  virtual bool launch(const std::string& url) = 0;
};

// Starts the program (found on PATH) with the URL as its one argument, through posix_spawnp: no
// shell ever sees the URL. Its exit status is not waited for: with a loop, the children that ended are
// reaped as the loop turns (no thread of its own); without one, at the next open and when the opener
// goes. The loop must outlive it.
class XdgOpenLinkOpener final : public LinkOpener, private LoopSource {
public:
  explicit XdgOpenLinkOpener(std::string program = "xdg-open", Loop* loop = nullptr);
  ~XdgOpenLinkOpener() override;

  // Programs started and not reaped yet.
  std::size_t running() const { return children_.size(); }

protected:
  // Implements LinkOpener.
  bool launch(const std::string& url) override;

private:
  // Implements LoopSource.
  void poll() override;

  void reapEnded();

  std::string program_;
  Loop* loop_;
  std::vector<pid_t> children_;
};

// Not empty and not starting with "-", so that it can never be read as an option of the opener.
bool isOpenableUrl(std::string_view url);

// Opens the URL with the current Runtime's opener; false (and a log line) without a runtime or when
// the opener refuses or fails. Defined with the Runtime, which holds the opener.
bool openExternal(const std::string& url);

}  // namespace rt
