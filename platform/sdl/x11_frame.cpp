/*
 * Asks an X11 window manager what frame it would put round a window that is not mapped yet. The
 * request goes to the root window as a client message, and the answer is polled from a property on
 * the window itself. Supported is asked first, so a manager that lacks the request costs no wait.
 */
#include "platform/sdl/x11_frame.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace plat {
namespace {

// Whether the running window manager lists `atom` among what it supports.
bool Supported(Display* d, Atom atom) {
  // With True the atom is looked up but not created, so None means that no client has named it.
  Atom supported = XInternAtom(d, "_NET_SUPPORTED", True);
  if (supported == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(d, DefaultRootWindow(d), supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 32) {
    // Xlib hands out format 32 items as longs, 8 bytes each on 64-bit Linux, so they cannot be
    // read as 32-bit integers.
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == atom;
  }
  if (data) XFree(data);
  return found;
}

// Fills out only when the property holds exactly four items; until then it returns false, which
// the caller takes as "not answered yet".
bool ReadExtents(Display* d, ::Window w, Atom extents, long out[4]) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool ok =
      XGetWindowProperty(d, w, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && format == 32 && count == 4;
  if (ok)
    for (int i = 0; i < 4; ++i) out[i] = reinterpret_cast<const long*>(data)[i];
  if (data) XFree(data);
  return ok;
}

}  // namespace

bool RequestFrameExtents(SDL_Window* window, int* left, int* top, int* right, int* bottom) {
  SDL_SysWMinfo info;
  // SDL checks this version, so it must be set before the call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* d = info.info.x11.display;
  ::Window w = info.info.x11.window;
  Atom request = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
  Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
  if (!Supported(d, request)) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = d;
  e.xclient.window = w;
  e.xclient.message_type = request;
  e.xclient.format = 32;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
  long v[4];  // left, right, top, bottom
  for (int tries = 0; tries < 50; ++tries) {
    if (ReadExtents(d, w, extents, v)) {
      *left = static_cast<int>(v[0]);
      *right = static_cast<int>(v[1]);
      *top = static_cast<int>(v[2]);
      *bottom = static_cast<int>(v[3]);
      return true;
    }
    SDL_Delay(5);
  }
  return false;
}

}  // namespace plat
