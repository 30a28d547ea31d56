/*
 * Finds, captures and manipulates another client's window over one X connection shared through a
 * file-level pointer. XGrabOpen must succeed before any other call except XGrabClose; the window
 * id from XGrabFindWindow is then passed to the rest. Protocol errors only set a flag, which the
 * capture clears and checks around its image request.
 */
#include "x_grab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace {

Display* dpy = nullptr;
bool xFailed = false;

// Replaces Xlib's default handler, which would end the process, for instance when the window
// vanishes between two requests.
int NoteError(Display*, XErrorEvent*) {
  xFailed = true;
  return 0;
}

// Depth-first search that tests w before its children. Depth 2 from the root reaches
// grandchildren, so a window inside a window manager's frame is found. A matching but unmapped
// window doesn't end the search.
Window Find(Window w, const std::string& prefix, int depth) {
  char* name = nullptr;
  if (XFetchName(dpy, w, &name) && name) {
    bool match = std::strncmp(name, prefix.c_str(), prefix.size()) == 0;
    XFree(name);
    XWindowAttributes a;
    if (match && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable) return w;
  }
  if (depth == 0) return 0;
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (XQueryTree(dpy, w, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n && !found; ++i) found = Find(children[i], prefix, depth - 1);
    if (children) XFree(children);
  }
  return found;
}

// Moves the mask's lowest set bit to bit 0 and the pixel with it: pixel 0x123456 with mask 0xFF00
// gives 0x34. A zero mask gives 0.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return static_cast<uint32_t>((pixel >> shift) & mask);
}

}  // namespace

bool XGrabOpen() {
  dpy = XOpenDisplay(nullptr);
  XSetErrorHandler(&NoteError);
  return dpy != nullptr;
}

void XGrabClose() {
  if (dpy) XCloseDisplay(dpy);
  dpy = nullptr;
}

unsigned long XGrabFindWindow(const std::string& prefix) { return Find(DefaultRootWindow(dpy), prefix, 2); }

bool XGrabWindow(unsigned long window, int& w, int& h, std::vector<uint32_t>& pixels) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, window, &a)) return false;
  w = a.width;
  h = a.height;
  // Drops errors noted earlier. XGetImage waits for its reply, so its own failure is recorded
  // before the check below.
  xFailed = false;
  XImage* img = XGetImage(dpy, window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!img || xFailed) return false;
  pixels.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      unsigned long p = XGetPixel(img, x, y);
      pixels[static_cast<size_t>(y) * w + x] =
          (Channel(p, img->red_mask) << 16) | (Channel(p, img->green_mask) << 8) | Channel(p, img->blue_mask);
    }
  }
  XDestroyImage(img);
  return true;
}

void XGrabResize(unsigned long window, int w, int h) {
  // Moved to the corner too: a screenshot must lie within the screen.
  XMoveResizeWindow(dpy, window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
  // Waits until the server has handled the request; the owner may still redraw later.
  XSync(dpy, False);
}

void XGrabAskToClose(unsigned long window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(dpy, window, False, NoEventMask, &e);
  XSync(dpy, False);
}

void XGrabDestroy(unsigned long window) {
  XDestroyWindow(dpy, window);
  XSync(dpy, False);
}
