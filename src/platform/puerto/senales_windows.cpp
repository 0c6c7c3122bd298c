// Windows's console control events in the place of POSIX signals: Ctrl+C
// or Ctrl+Break in the console the program was started from, that console
// closed, the user logging off or Windows shutting down end the program as
// closing the window does. The handler runs on a thread of its own and
// only raises a flag, as the POSIX handler does; for the events after
// which Windows ends the process as soon as the handler returns, it then
// waits, so the program has the time Windows gives to save the table and
// leave through its exit screen.
//
// The program is a GUI one: started from a console, it writes to it too.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "senales.h"

namespace pc {

namespace {

volatile LONG senal_recibida = 0;
bool a_la_vista = true;

BOOL WINAPI al_recibir(DWORD evento) {
  switch (evento) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: InterlockedExchange(&senal_recibida, 1); return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      InterlockedExchange(&senal_recibida, 1);
      // The program ends the process itself once the table is saved.
      Sleep(INFINITE);
      return TRUE;
    default: return FALSE;
  }
}

// A GUI program's console handler hears nothing of the session's end:
// Windows asks its top-level windows instead. A hidden one, on a thread of
// its own, takes WM_ENDSESSION as the handler above takes the console's
// events, whatever the game's own window is doing.
LRESULT CALLBACK al_mensaje(HWND ventana, UINT mensaje, WPARAM w, LPARAM l) {
  if (mensaje == WM_QUERYENDSESSION) return TRUE;
  if (mensaje == WM_ENDSESSION) {
    if (w) al_recibir(CTRL_LOGOFF_EVENT);
    return 0;
  }
  return DefWindowProcW(ventana, mensaje, w, l);
}

DWORD WINAPI vigila_sesion(void*) {
  WNDCLASSW clase{};
  clase.lpfnWndProc = al_mensaje;
  clase.hInstance = GetModuleHandleW(nullptr);
  clase.lpszClassName = L"ZumbelFinDeSesion";
  if (!RegisterClassW(&clase)) return 1;
  if (!CreateWindowExW(0, clase.lpszClassName, L"", 0, 0, 0, 0, 0, nullptr, nullptr, clase.hInstance, nullptr))
    return 1;
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
  return 0;
}

// A GUI program has no console of its own: the one of whoever started it
// (cmd, PowerShell) gets what the program prints, unless its output was
// already sent elsewhere (a file, a pipe).
void usa_consola_de_quien_arranca() {
  const bool salida_propia = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN;
  const bool errores_propios = GetFileType(GetStdHandle(STD_ERROR_HANDLE)) != FILE_TYPE_UNKNOWN;
  if (salida_propia && errores_propios) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
    a_la_vista = salida_propia;
    return;
  }
  SetConsoleOutputCP(CP_UTF8);
  if (!salida_propia && std::freopen("CONOUT$", "w", stdout)) std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (!errores_propios && std::freopen("CONOUT$", "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
}

}  // namespace

namespace interno {

void vigila_senales() {
  static bool hecho = false;
  if (hecho) return;
  hecho = true;
  usa_consola_de_quien_arranca();
  // The program writes the line ends the PC wrote ("\r\n" where it wrote
  // both): its output is the same bytes as on any other system.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleCtrlHandler(al_recibir, TRUE);
  if (HANDLE hilo = CreateThread(nullptr, 0, vigila_sesion, nullptr, 0, nullptr)) CloseHandle(hilo);
}

bool senal_de_cierre() { return InterlockedExchange(&senal_recibida, 0) != 0; }

bool salida_a_la_vista() { return a_la_vista; }

void avisa_en_una_caja(const char* texto) {
  // Past the blank lines the text screen would show first.
  while (*texto == '\n') ++texto;
  MessageBoxA(nullptr, texto, "ZUM-BEL", MB_OK | MB_ICONWARNING);
}

}  // namespace interno
}  // namespace pc
