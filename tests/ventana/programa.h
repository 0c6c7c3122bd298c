// Shared by the tests that run the built program as a player starts it: a
// run folder of its own with the data files, the program started in it,
// its window looked up on the X server, or the program on a terminal.
#pragma once

#include <SDL.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "apoyo/fichero.h"

namespace prueba_programa {

// What a shell command writes on its standard output.
inline std::string orden(const std::string& linea) {
  std::string salida;
  if (std::FILE* p = popen(linea.c_str(), "r")) {
    char bloque[256];
    while (std::fgets(bloque, sizeof bloque, p)) salida += bloque;
    pclose(p);
  }
  return salida;
}

// A fresh folder /tmp/zumbel-<parte>-XXXXXX holding the ten data files, as
// a player has them; "" when it could not be made.
inline std::string carpeta_con_datos(const std::string& parte) {
  std::string plantilla = "/tmp/zumbel-" + parte + "-XXXXXX";
  if (!mkdtemp(plantilla.data())) return "";
  if (std::system(("cp " ZUMBEL_FUENTE "/data/zumbel?.dat '" + plantilla + "/'").c_str()) != 0) return "";
  return plantilla;
}

// The program started in the folder with the arguments given, its window
// on the X server, no sound, its output to salida.txt there.
template <class... ARGUMENTOS>
pid_t lanza(const std::string& carpeta, ARGUMENTOS... argumentos) {
  pid_t hijo = fork();
  if (hijo == 0) {
    unsetenv("ZUMBEL_SIN_PANTALLA");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(carpeta.c_str()) != 0) _exit(120);
    if (!std::freopen("salida.txt", "w", stdout)) _exit(122);
    execl(ZUMBEL_PROGRAMA, ZUMBEL_PROGRAMA, argumentos..., static_cast<char*>(nullptr));
    _exit(121);
  }
  return hijo;
}

// The exit status (128 + the signal for one killed), or -1 if the program
// is still running after `segundos`.
inline int espera_fin(pid_t hijo, int segundos) {
  for (int i = 0; i < segundos * 20; ++i) {
    int s;
    if (waitpid(hijo, &s, WNOHANG) == hijo) return WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

// The X window id of the program's window, or "" after `segundos`.
inline std::string busca_ventana(int segundos) {
  for (int i = 0; i < segundos * 20; ++i) {
    std::string id = orden("xdotool search --onlyvisible --name '^ZUM-BEL$' 2>/dev/null | tail -n 1");
    if (!id.empty()) return id.substr(0, id.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "";
}

// Where an X window stands on the screen, and its size.
inline SDL_Rect donde_esta(const std::string& id) {
  SDL_Rect r{0, 0, 0, 0};
  std::sscanf(orden("xwininfo -id " + id + " | awk '/Absolute upper-left X/{print $4}'").c_str(), "%d", &r.x);
  std::sscanf(orden("xwininfo -id " + id + " | awk '/Absolute upper-left Y/{print $4}'").c_str(), "%d", &r.y);
  std::sscanf(orden("xwininfo -id " + id + " | awk '/Width:/{print $2}'").c_str(), "%d", &r.w);
  std::sscanf(orden("xwininfo -id " + id + " | awk '/Height:/{print $2}'").c_str(), "%d", &r.h);
  return r;
}

// The program on a pseudo-terminal of its own, in the folder given.
struct EN_TERMINAL {
  pid_t hijo = -1;
  int maestro = -1;
  std::string dicho;  // what it wrote on the terminal

  // `pendiente`: a signal already received, blocked, as the program starts;
  // `pantalla`: the X display it is to open, when not the test's own.
  explicit EN_TERMINAL(const std::string& carpeta, int pendiente = 0, const std::string& pantalla = "") {
    hijo = forkpty(&maestro, nullptr, nullptr, nullptr);
    if (hijo == 0) {
      if (!pantalla.empty()) setenv("DISPLAY", pantalla.c_str(), 1);
      if (pendiente != 0) {
        sigset_t una;
        sigemptyset(&una);
        sigaddset(&una, pendiente);
        sigprocmask(SIG_BLOCK, &una, nullptr);
        kill(getpid(), pendiente);
      }
      unsetenv("ZUMBEL_SIN_PANTALLA");
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (chdir(carpeta.c_str()) != 0) _exit(120);
      execl(ZUMBEL_PROGRAMA, ZUMBEL_PROGRAMA, "/NOINTRO", "/NODELAY", static_cast<char*>(nullptr));
      _exit(121);
    }
  }
  ~EN_TERMINAL() {
    if (hijo > 0) {
      kill(hijo, SIGKILL);
      waitpid(hijo, nullptr, 0);
    }
    if (maestro >= 0) close(maestro);
  }

  // Takes what the terminal shows until the program closes it.
  void lee_hasta_el_fin(int segundos) {
    pollfd p{maestro, POLLIN, 0};
    char bloque[512];
    for (auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
         std::chrono::steady_clock::now() < fin;) {
      if (poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = read(maestro, bloque, sizeof bloque);
      if (n <= 0) return;
      dicho.append(bloque, static_cast<std::size_t>(n));
    }
  }

  // The wait status, or -1 after `segundos`.
  int espera_fin(int segundos) {
    for (int i = 0; i < segundos * 100; ++i) {
      int s = 0;
      if (waitpid(hijo, &s, WNOHANG) == hijo) {
        hijo = -1;
        return s;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
};

// The terminal's cursor: shown at the end, whether it was ever hidden or not.
inline bool cursor_de_vuelta(const std::string& s) {
  const auto oculto = s.rfind("\033[?25l");
  return oculto == std::string::npos || s.rfind("\033[?25h") > oculto;
}

}  // namespace prueba_programa
