// A test tool for the windowed run, on the X server of DISPLAY, for the mapped top-level window of
// the given name:
//   x_window_tool geometry NAME      prints "X Y WIDTH HEIGHT" in root coordinates
//   x_window_tool click NAME X Y     sends a left click at (X, Y) inside the window
//   x_window_tool press NAME X Y     presses and releases the left button at (X, Y) inside the window
//                                    through the server's own input (XTest), as a player's mouse does:
//                                    it reaches whichever window lies there, a child window too
//   x_window_tool key NAME X Y KEY   gives the window the keyboard and, with the pointer at (X, Y) inside
//                                    it, taps the key named by its X keysym name ("Escape") through XTest
//   x_window_tool icon NAME          prints "WIDTH HEIGHT" of the window's icon (_NET_WM_ICON)
//   x_window_tool pointer NAME X Y   moves the pointer to (X, Y) inside the window through XTest, gives
//                                    the program half a second to answer, and prints "WIDTH HEIGHT SHOWN"
//                                    of the pointer image the server then shows (XFixes), SHOWN being
//                                    how many of its pixels are not fully transparent
// Exits 0 when done, 1 when no such window is mapped yet, 2 on a usage or display error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A window manager puts each top-level window into a frame of its own: the search goes one level
// below the root's children too.
Window findWindow(Display* display, const char* wanted, Window under = 0, int depth = 0) {
  Window root = 0, parent = 0, *children = nullptr, found = 0;
  unsigned int count = 0;
  if (!XQueryTree(display, under ? under : DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    XWindowAttributes attributes;
    if (XFetchName(display, children[i], &name) && name && std::strcmp(name, wanted) == 0 &&
        XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
      found = children[i];
    if (name) XFree(name);
  }
  for (unsigned int i = 0; i < count && !found && depth == 0; ++i) found = findWindow(display, wanted, children[i], 1);
  if (children) XFree(children);
  return found;
}

void sendButton(Display* display, Window window, int type, int x, int y) {
  XEvent event{};
  event.xbutton.type = type;
  event.xbutton.display = display;
  event.xbutton.window = window;
  event.xbutton.root = DefaultRootWindow(display);
  event.xbutton.x = x;
  event.xbutton.y = y;
  event.xbutton.button = Button1;
  event.xbutton.same_screen = True;
  event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
  XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
}

// Moves the pointer through XTest, as a mouse moves it, to (x, y) inside the window.
void movePointerInto(Display* display, Window window, int x, int y) {
  int rootX = 0, rootY = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
  XSync(display, False);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string verb = argc > 1 ? argv[1] : "";
  if (!(((verb == "geometry" || verb == "icon") && argc == 3) ||
        ((verb == "click" || verb == "press" || verb == "pointer") && argc == 5) || (verb == "key" && argc == 6))) {
    std::fprintf(stderr,
                 "usage: x_window_tool geometry|icon NAME | x_window_tool click|press|pointer NAME X Y | "
                 "x_window_tool key NAME X Y KEY\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x_window_tool: cannot open the display\n");
    return 2;
  }
  const Window window = findWindow(display, argv[2]);
  int result = window ? 0 : 1;
  if (window && verb == "geometry") {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    std::printf("%d %d %d %d\n", x, y, attributes.width, attributes.height);
  } else if (window && verb == "icon") {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    if (XGetWindowProperty(display, window, icon, 0, 2, False, AnyPropertyType, &type, &format, &items, &left,
                           &data) == Success && data && items == 2 && format == 32) {
      const auto* sizes = reinterpret_cast<const unsigned long*>(data);
      std::printf("%lu %lu\n", sizes[0], sizes[1]);
    } else {
      result = 1;
    }
    if (data) XFree(data);
  } else if (window && verb == "pointer") {
    int eventBase = 0, errorBase = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &eventBase, &errorBase) ||
        !XFixesQueryExtension(display, &eventBase, &errorBase)) {
      std::fprintf(stderr, "x_window_tool: the X server has no XTest or no XFixes extension\n");
      result = 2;
    } else {
      movePointerInto(display, window, std::atoi(argv[3]), std::atoi(argv[4]));
      ::usleep(500000);
      XFixesCursorImage* image = XFixesGetCursorImage(display);
      if (!image) {
        result = 1;
      } else {
        int shown = 0;
        for (int i = 0; i < image->width * image->height; ++i)
          if ((image->pixels[i] >> 24 & 0xFF) != 0) ++shown;
        std::printf("%d %d %d\n", image->width, image->height, shown);
        XFree(image);
      }
    }
  } else if (window && (verb == "press" || verb == "key")) {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    const KeyCode key = verb == "key" ? XKeysymToKeycode(display, XStringToKeysym(argv[5])) : 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
      std::fprintf(stderr, "x_window_tool: the X server has no XTest extension\n");
      result = 2;
    } else if (verb == "key" && key == 0) {
      std::fprintf(stderr, "x_window_tool: no key \"%s\" on this keyboard\n", argv[5]);
      result = 2;
    } else {
      movePointerInto(display, window, std::atoi(argv[3]), std::atoi(argv[4]));
      if (verb == "key") {
        // Without a window manager nobody gives the window the keyboard; a player's click would.
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XSync(display, False);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
      } else {
        XTestFakeButtonEvent(display, Button1, True, 30);
        XTestFakeButtonEvent(display, Button1, False, 90);
      }
    }
  } else if (window) {
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
    XSync(display, False);
    sendButton(display, window, ButtonPress, x, y);
    sendButton(display, window, ButtonRelease, x, y);
  }
  XSync(display, False);
  XCloseDisplay(display);
  return result;
}
