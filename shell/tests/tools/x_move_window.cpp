// A test tool for the windowed run: moves the top-level X window of the given name to a point, so a
// window the program opens over another (there is no window manager on the virtual X server) can be
// put aside before that other is dumped. Exits 0 once moved, 1 when no such window is mapped yet, 2
// on a usage or display error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: x_move_window NAME X Y\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x_move_window: cannot open the display\n");
    return 2;
  }
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned int count = 0;
  int result = 1;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && result != 0; ++i) {
      char* name = nullptr;
      XWindowAttributes attributes;
      if (XFetchName(display, children[i], &name) && name && std::strcmp(name, argv[1]) == 0 &&
          XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable) {
        XMoveWindow(display, children[i], std::atoi(argv[2]), std::atoi(argv[3]));
        XSync(display, False);
        result = 0;
      }
      if (name) XFree(name);
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);
  return result;
}
