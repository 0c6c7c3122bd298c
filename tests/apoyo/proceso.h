// Runs the built program as a player would start it, and collects what
// it printed and how it ended.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

struct RESULTADO {
  std::string salida;
  int estado;  // exit status, or 128 + signal
};

// In a child: becomes the built program with these arguments; status 121
// when it cannot be started.
[[noreturn]] inline void se_vuelve_programa(const std::vector<std::string>& argumentos) {
  std::vector<char*> argv;
  std::string programa = ZUMBEL_PROGRAMA;
  argv.push_back(programa.data());
  std::vector<std::string> copia = argumentos;
  for (auto& a : copia) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(programa.c_str(), argv.data());
  _exit(121);
}

inline RESULTADO ejecuta(const std::vector<std::string>& argumentos, const std::string& carpeta = ".",
                         bool sin_pantalla = true) {
  int tubo[2];
  if (pipe(tubo) != 0) return {"", -1};
  pid_t hijo = fork();
  if (hijo == 0) {
    dup2(tubo[1], STDOUT_FILENO);
    int nulo = open("/dev/null", O_RDWR);
    dup2(nulo, STDIN_FILENO);
    dup2(nulo, STDERR_FILENO);
    close(tubo[0]);
    close(tubo[1]);
    if (chdir(carpeta.c_str()) != 0) _exit(120);
    if (sin_pantalla) setenv("ZUMBEL_SIN_PANTALLA", "1", 1);
    se_vuelve_programa(argumentos);
  }
  close(tubo[1]);
  std::string salida;
  char bloque[4096];
  ssize_t n;
  while ((n = read(tubo[0], bloque, sizeof bloque)) > 0) salida.append(bloque, static_cast<size_t>(n));
  close(tubo[0]);
  int estado = 0;
  waitpid(hijo, &estado, 0);
  return {salida, WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado)};
}

// Whether a running program has set its closing signals' handlers (main
// does so first thing; a signal before that ends any program).
inline bool vigila_senales(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  for (std::string linea; std::getline(f, linea);)
    if (linea.rfind("SigCgt:", 0) == 0) {
      const unsigned long long mascara = std::stoull(linea.substr(7), nullptr, 16);
      return (mascara >> (SIGTERM - 1)) & 1;
    }
  return false;
}
