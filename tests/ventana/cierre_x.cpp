// Asks an X window to close as a window manager's close button does: the
// WM_DELETE_WINDOW message. libX11 is opened at run time, since the tests
// link only SDL.
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace prueba_ventana {

bool pide_cierre_x(unsigned long ventana) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return false;
  auto abre = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
  auto atomo = reinterpret_cast<Atom (*)(Display*, const char*, int)>(dlsym(x11, "XInternAtom"));
  auto envia = reinterpret_cast<int (*)(Display*, Window, int, long, XEvent*)>(dlsym(x11, "XSendEvent"));
  auto vacia = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XFlush"));
  auto cierra = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
  bool hecho = false;
  if (abre && atomo && envia && vacia && cierra) {
    if (Display* d = abre(nullptr)) {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = ventana;
      e.xclient.message_type = atomo(d, "WM_PROTOCOLS", 0);
      e.xclient.format = 32;
      e.xclient.data.l[0] = static_cast<long>(atomo(d, "WM_DELETE_WINDOW", 0));
      e.xclient.data.l[1] = CurrentTime;
      hecho = envia(d, ventana, 0, NoEventMask, &e) != 0;
      vacia(d);
      cierra(d);
    }
  }
  dlclose(x11);
  return hecho;
}

}  // namespace prueba_ventana
