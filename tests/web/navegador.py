#!/usr/bin/python3
"""The page in a real browser, played as a player plays it.

Serves build/web/ on a local port, opens it in headless Chromium through the
DevTools protocol and checks what shows on the canvas: the calibration's
dots, the menu (its framed screen and the logo's yellow), a game at level 00
(the maze and the panel), Esc and the name entry, the name typed into the
hall of fame, the exit screen in the page's text, and, with the page opened
again in the same browser profile, the name still in the hall of fame. No
exception or console error may show meanwhile. With --ventana it also runs
the window's step benchmark and holds the page's step at level 00 to within
5 % of the window's.

    tests/web/navegador.py build/web [--ventana build/dev/banco_fases_ventana]
"""
import argparse
import base64
import http.server
import json
import os
import re
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket

RAIZ = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NOMBRE = 'PAGIN'  # the name typed into the hall of fame

# The 16 colours as the screen shows them (attribute order).
EGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]


class FALLO(Exception):
    pass


def fuente_8x8():
    """The game's 8 x 8 glyphs, read from their drawings in the sources."""
    texto = open(os.path.join(RAIZ, 'src/platform/maquina/fuente8x8.cpp'), encoding='utf-8').read()
    glifos = {}
    for m in re.finditer(r'\{0x([0-9A-Fa-f]{2}),((?:\s*"[.X]{8}"(?:\s*//[^\n]*)?){8})\s*\}', texto):
        filas = re.findall(r'"([.X]{8})"', m.group(2))
        glifos[int(m.group(1), 16)] = filas
    if len(glifos) < 90:
        raise FALLO('the font could not be read from fuente8x8.cpp')
    return glifos


class SERVIDOR:
    """build/web/ over HTTP on a free local port, in this process."""

    def __init__(self, carpeta):
        manejador = lambda *a, **k: http.server.SimpleHTTPRequestHandler(*a, directory=carpeta, **k)
        http.server.SimpleHTTPRequestHandler.log_message = lambda *a: None
        self.http = http.server.ThreadingHTTPServer(('127.0.0.1', 0), manejador)
        self.puerto = self.http.server_address[1]
        threading.Thread(target=self.http.serve_forever, daemon=True).start()

    def cierra(self):
        self.http.shutdown()


class NAVEGADOR:
    """One headless Chromium with its own profile, and one page in it."""

    def __init__(self, perfil):
        programa = shutil.which('chromium') or shutil.which('chromium-browser') or shutil.which('google-chrome')
        if not programa:
            raise FALLO('no chromium to run the page in')
        opciones = ['--headless=new', '--disable-gpu', '--no-first-run', '--no-default-browser-check',
                    '--disable-background-networking', '--disable-component-update', '--disable-sync',
                    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                    '--window-size=1024,900', '--remote-debugging-port=0', '--user-data-dir=' + perfil,
                    'about:blank']
        if os.geteuid() == 0:
            opciones.insert(0, '--no-sandbox')
        self.perfil = perfil
        puerto_fichero = os.path.join(perfil, 'DevToolsActivePort')
        if os.path.exists(puerto_fichero):
            os.remove(puerto_fichero)
        self.proceso = subprocess.Popen([programa] + opciones, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        limite = time.time() + 30
        while not os.path.exists(puerto_fichero) or os.path.getsize(puerto_fichero) == 0:
            if time.time() > limite or self.proceso.poll() is not None:
                raise FALLO('chromium did not start')
            time.sleep(0.1)
        self.puerto = int(open(puerto_fichero).read().split()[0])
        peticion = urllib.request.Request('http://127.0.0.1:%d/json/new?about:blank' % self.puerto, method='PUT')
        pagina = json.load(urllib.request.urlopen(peticion, timeout=10))
        self.ws = websocket.create_connection(pagina['webSocketDebuggerUrl'], timeout=30, suppress_origin=True)
        self.siguiente = 0
        self.errores = []
        for dominio in ('Runtime', 'Log', 'Page'):
            self.orden(dominio + '.enable')

    def orden(self, metodo, **parametros):
        self.siguiente += 1
        numero = self.siguiente
        self.ws.send(json.dumps({'id': numero, 'method': metodo, 'params': parametros}))
        while True:
            mensaje = json.loads(self.ws.recv())
            if mensaje.get('id') == numero:
                if 'error' in mensaje:
                    raise FALLO('%s: %s' % (metodo, mensaje['error']))
                return mensaje.get('result', {})
            self.evento(mensaje)

    def evento(self, m):
        metodo, p = m.get('method'), m.get('params', {})
        if metodo == 'Runtime.exceptionThrown':
            d = p['exceptionDetails']
            self.errores.append('exception: %s' % d.get('exception', {}).get('description', d.get('text')))
        elif metodo == 'Runtime.consoleAPICalled' and p['type'] in ('error', 'assert'):
            self.errores.append('console.%s: %s' % (p['type'], ' '.join(str(a.get('value', a.get('description')))
                                                                      for a in p['args'])))
        elif metodo == 'Log.entryAdded' and p['entry']['level'] == 'error':
            self.errores.append('log: %s (%s)' % (p['entry']['text'], p['entry'].get('url', '')))

    def js(self, expresion):
        r = self.orden('Runtime.evaluate', expression=expresion, returnByValue=True)
        if 'exceptionDetails' in r:
            raise FALLO('page script failed: %s' % r['exceptionDetails'])
        return r['result'].get('value')

    def abre(self, url):
        self.orden('Page.navigate', url=url)

    def tecla(self, texto=None, key=None, code=None, vk=None, shift=False):
        """A key pressed and let go, as the keyboard sends it."""
        if texto is not None:
            key = texto
            code = 'Key' + texto.upper() if texto.isalpha() else 'Digit' + texto
            vk = ord(texto.upper())
        base = {'key': key, 'code': code, 'windowsVirtualKeyCode': vk, 'nativeVirtualKeyCode': vk,
                'modifiers': 8 if shift else 0}
        abajo = dict(base, type='keyDown')
        if texto is not None:
            abajo['text'] = abajo['unmodifiedText'] = texto
        elif key == 'Enter':
            abajo['text'] = '\r'
        self.orden('Input.dispatchKeyEvent', **abajo)
        time.sleep(0.05)
        self.orden('Input.dispatchKeyEvent', **dict(base, type='keyUp'))
        time.sleep(0.05)

    def raton(self, tipo, x, y):
        """The mouse over the canvas's pixel (x, y) of 640 x 480."""
        caja = self.js("(() => { const r = document.getElementById('pantalla').getBoundingClientRect();"
                       " return [r.left, r.top, r.width, r.height]; })()")
        pulsado = tipo == 'mousePressed'
        self.orden('Input.dispatchMouseEvent', type=tipo, x=caja[0] + (x + 0.5) * caja[2] / 640,
                   y=caja[1] + (y + 0.5) * caja[3] / 480, button='left' if tipo != 'mouseMoved' else 'none',
                   buttons=1 if pulsado else 0, clickCount=1 if tipo != 'mouseMoved' else 0)

    def pids(self):
        """Chromium's processes: the browser and every child."""
        hijos, todos = {}, [self.proceso.pid]
        for pid in os.listdir('/proc'):
            if pid.isdigit():
                try:
                    campos = open('/proc/%s/stat' % pid).read().rsplit(')', 1)[1].split()
                    hijos.setdefault(int(campos[1]), []).append(int(pid))
                except OSError:
                    pass
        i = 0
        while i < len(todos):
            todos += hijos.get(todos[i], [])
            i += 1
        return todos

    def cpu_s(self):
        total = 0
        for pid in self.pids():
            try:
                campos = open('/proc/%d/stat' % pid).read().rsplit(')', 1)[1].split()
                total += int(campos[11]) + int(campos[12])
            except OSError:
                pass
        return total / os.sysconf('SC_CLK_TCK')

    def cierra(self):
        try:
            self.ws.close()
        except Exception:
            pass
        try:
            os.killpg(self.proceso.pid, signal.SIGTERM)
            self.proceso.wait(timeout=10)
        except Exception:
            os.killpg(self.proceso.pid, signal.SIGKILL)


# What the page shows, read from its canvas.
MIRA = r'''
(() => {
  const c = document.getElementById('pantalla');
  const e = typeof Module !== 'undefined' && Module.zumbel ? Module.zumbel.estado : {};
  if (!c || !e.tonos) return {ancho: 0, alto: 0, cuenta: {}, cuadros: 0, fin: null, guardados: 0, texto: ''};
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const cuenta = {};
  for (let i = 0; i < d.length; i += 4) {
    const k = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
    cuenta[k] = (cuenta[k] || 0) + 1;
  }
  return {ancho: c.width, alto: c.height, cuenta: cuenta, cuadros: e.cuadros, fin: e.fin,
          guardados: e.guardados, texto: document.getElementById('salida').textContent};
})()
'''


def region(nav, x, y, ancho, alto):
    """The canvas's pixels in a rectangle, as rows of 0xRRGGBB."""
    datos = nav.js('''(() => {
      const c = document.getElementById('pantalla');
      const d = c.getContext('2d').getImageData(%d, %d, %d, %d).data;
      let s = ''; for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i+1], d[i+2]);
      return btoa(s); })()''' % (x, y, ancho, alto))
    b = base64.b64decode(datos)
    return [[(b[(f * ancho + c) * 3] << 16) | (b[(f * ancho + c) * 3 + 1] << 8) | b[(f * ancho + c) * 3 + 2]
             for c in range(ancho)] for f in range(alto)]


def muestra_texto(nav, glifos, texto, x, y, color):
    """Is `texto` drawn at (x, y) in the 8 x 8 font and that colour?"""
    pixeles = region(nav, x, y, 8 * len(texto), 8)
    for k, letra in enumerate(texto):
        dibujo = glifos.get(ord(letra))
        for f in range(8):
            for c in range(8):
                encendido = pixeles[f][8 * k + c] == color
                if encendido != (dibujo[f][c] == 'X'):
                    return False
    return True


# The pointer as a player sees it: white inside, a black outline.
FLECHA = ['.', '..', '.#.', '.##.', '.###.', '.####.', '.#####.', '.######.', '.#######.', '.########.',
          '.#####.....', '.##.##.', '.#. .##.', '..  .##.', '     .##.', '     ...']


def hay_puntero(nav, x, y):
    """Is the pointer's tip at (x, y), give or take the pixel a page
    coordinate rounds to?"""
    pixeles = region(nav, x - 1, y - 1, 13, 18)

    def en(dx, dy):
        for f, fila in enumerate(FLECHA):
            for c, p in enumerate(fila):
                if p != ' ' and pixeles[f + dy][c + dx] != (0xFFFFFF if p == '#' else 0):
                    return False
        return True
    return any(en(dx, dy) for dx in range(3) for dy in range(3))


def espera(nav, que, condicion, segundos):
    limite = time.time() + segundos
    while time.time() < limite:
        vista = nav.js(MIRA)
        if condicion(vista):
            return vista
        if nav.errores:
            raise FALLO('while waiting for %s: %s' % (que, nav.errores))
        time.sleep(0.2)
    raise FALLO('%s did not show within %d s (canvas %dx%d)' % (que, segundos, vista['ancho'], vista['alto']))


def n(vista, color):
    return vista['cuenta'].get(str(color), 0)


def es_menu(v):
    # The framed screen's three bands and the logo's yellow.
    return (v['ancho'], v['alto']) == (640, 480) and n(v, EGA[9]) > 100000 and n(v, EGA[3]) > 5000 and \
        n(v, EGA[1]) > 5000 and n(v, EGA[14]) > 3000


def hall_of_fame(nav, glifos):
    """Which row of the hall of fame shown holds the name, or -1."""
    for fila in range(10):
        if muestra_texto(nav, glifos, NOMBRE, 210, 170 + 16 * fila, EGA[10]):
            return fila
    return -1


def pasos_ms(tonos, desde):
    """Median time between the starts of the step cues (1000 Hz, or 300 Hz at a wall)."""
    inicios = [t for (t, h), (_, antes) in zip(tonos[1:], tonos[:-1]) if t >= desde and h in (1000, 300) and h != antes]
    intervalos = sorted(b - a for a, b in zip(inicios, inicios[1:]))
    return (statistics.median(intervalos) if len(intervalos) >= 8 else None), len(intervalos)


def paso_ventana(programa):
    with tempfile.NamedTemporaryFile(suffix='.json') as fichero:
        salida = subprocess.run(['xvfb-run', '-a', programa, '--benchmark_filter=PasoEnFase/fase:0/',
                                 '--benchmark_out_format=json', '--benchmark_out=' + fichero.name],
                                cwd=RAIZ, capture_output=True, text=True, timeout=300)
        if salida.returncode != 0:
            raise FALLO('the window benchmark failed: %s' % salida.stderr[-2000:])
        datos = json.load(open(fichero.name))
    return datos['benchmarks'][0]['paso_ms']


def tabla_con_hueco():
    """A hall of fame whose last place holds no points, so that a game given
    up (which scores nothing) earns it: the shipped table, last entry zeroed."""
    tabla = bytearray(open(os.path.join(RAIZ, 'data/zumbel3.dat'), 'rb').read())
    tabla[96:100] = b'\0\0\0\0'
    return list(tabla)


def recorrido(carpeta, ventana):
    glifos = fuente_8x8()
    servidor = SERVIDOR(carpeta)
    perfil = tempfile.mkdtemp(prefix='zumbel-perfil-')
    url = 'http://127.0.0.1:%d/index.html' % servidor.puerto
    informe = {}
    nav = None
    try:
        # The settings' table the page's settings panel will read, served beside the page.
        tabla = json.load(urllib.request.urlopen('http://127.0.0.1:%d/ajustes.json' % servidor.puerto, timeout=10))
        if not any((a['seccion'], a['clave'], a['defecto']) == ('sonido', 'volumen', '100') for a in tabla['ajustes']):
            raise FALLO('ajustes.json beside the page does not hold the settings: %r' % tabla)
        nav = NAVEGADOR(perfil)
        t0 = time.time()
        nav.abre(url)
        # The calibration: text mode, its line and the dots counting up.
        texto = lambda v: (v['ancho'], v['alto']) == (720, 400) and n(v, EGA[7]) > 0
        v = espera(nav, 'the calibration screen', texto, 30)
        v = espera(nav, 'the calibration dots', lambda w: texto(w) and n(w, EGA[7]) >= n(v, EGA[7]) + 4 * 8, 30)
        if 'Calculando velocidad del sistema' not in v['texto']:
            raise FALLO("the calibration's line is not in the page's text: %r" % v['texto'])
        v = espera(nav, 'the menu', es_menu, 120)
        informe['menu_s'] = round(time.time() - t0, 2)
        # The text screen went with the switch to graphics, and so did its copy.
        if v['texto'] != '':
            raise FALLO("the page's text outlived the text screen: %r" % v['texto'])
        # Long enough for a steady figure: the clock ticks are 1 % of 1 s.
        cpu0, r0 = nav.cpu_s(), time.time()
        time.sleep(15)
        informe['cpu_menu_%'] = round(100 * (nav.cpu_s() - cpu0) / (time.time() - r0), 1)
        if not es_menu(nav.js(MIRA)):
            raise FALLO('the menu changed by itself while it waited')

        juega(nav, informe)
        # Given up, the game scored nothing: the shipped table has no place
        # for it, and the menu comes back.
        nav.tecla(key='Escape', code='Escape', vk=27)
        espera(nav, 'the menu after a game given up', es_menu, 30)

        # The player's table gets a free last place; the page opened again
        # reads it.
        nav.js('FS.writeFile("/partida/zumbel3.dat", new Uint8Array(%s)); true' % json.dumps(tabla_con_hueco()))
        espera(nav, 'the table kept', lambda v: v['guardados'] >= 1, 10)
        t0 = time.time()
        nav.abre(url + '?opcion=/NOINTRO')
        espera(nav, 'the menu, page reloaded', es_menu, 60)
        informe['menu_sin_intro_s'] = round(time.time() - t0, 2)
        nav.tecla('1')
        espera(nav, 'the maze and the panel', es_laberinto, 30)
        nav.tecla(key='Escape', code='Escape', vk=27)
        # The name entry: its message in red on the framed screen.
        espera(nav, 'the name entry', lambda v: es_menu_o_marco(v) and
               muestra_texto(nav, glifos, 'INTRODUZCA', 128 - len('INTRODUZCA SU NOMBRE: ') // 2, 240, EGA[4]), 30)
        for k, letra in enumerate(NOMBRE):
            nav.tecla(letra, shift=True)
        nav.tecla(key='Enter', code='Enter', vk=13)
        limite = time.time() + 10
        while hall_of_fame(nav, glifos) < 0:
            if time.time() > limite:
                raise FALLO('the typed name did not show in the hall of fame')
            time.sleep(0.2)
        espera(nav, 'the menu after the hall of fame', es_menu, 20)

        nav.tecla('4')
        v = espera(nav, 'the exit screen and the table saved', lambda v: v['fin'] is not None, 30)
        if not v['texto'].lstrip().startswith('GRACIAS POR UTILIZAR NUESTRO PROGRAMA') or v['fin'] != 0:
            raise FALLO('the exit screen: status %r, text %r' % (v['fin'], v['texto'][-300:]))
        # All of it in sight, its first line too.
        if nav.js("(() => { const s = document.getElementById('salida'); "
                  "return s.scrollHeight <= s.clientHeight + 1 && s.getBoundingClientRect().top >= 0; })()") is not True:
            raise FALLO("the exit screen's text is not all in sight")
        if nav.errores:
            raise FALLO('errors in the page: %s' % nav.errores)
        nav.cierra()
        nav = None

        # The same profile, the page opened again: the name is still there.
        nav = NAVEGADOR(perfil)
        nav.abre(url + '?opcion=/NOINTRO')
        espera(nav, 'the menu, page opened again', es_menu, 60)
        # The menu's pointer, drawn by the page where the menu put it; the
        # mouse moves it and its click on HALL OF FAME chooses.
        espera(nav, 'the pointer where the menu put it', lambda v: hay_puntero(nav, 320, 255), 10)
        nav.raton('mouseMoved', 320, 280)
        espera(nav, 'the pointer following the mouse', lambda v: hay_puntero(nav, 320, 280), 10)
        # A click of no length, as a touchpad's tap gives it.
        nav.raton('mousePressed', 320, 280)
        nav.raton('mouseReleased', 320, 280)
        limite = time.time() + 10
        fila = -1
        while fila < 0 and time.time() < limite:
            fila = hall_of_fame(nav, glifos)
            time.sleep(0.2)
        if fila < 0:
            raise FALLO('the name is gone from the hall of fame after the page was opened again')
        informe['fila_nombre'] = fila
        if nav.errores:
            raise FALLO('errors in the page: %s' % nav.errores)
    finally:
        if nav:
            nav.cierra()
        servidor.cierra()
        shutil.rmtree(perfil, ignore_errors=True)

    for nombre in ('index.wasm', 'index.js', 'index.data', 'index.html'):
        informe[nombre] = os.path.getsize(os.path.join(carpeta, nombre))
    if ventana:
        informe['paso_ventana_ms'] = round(paso_ventana(ventana), 1)
        desvio = abs(informe['paso_web_ms'] / informe['paso_ventana_ms'] - 1)
        informe['desvio_%'] = round(100 * desvio, 1)
        if desvio > 0.05:
            raise FALLO('a step at level 00 lasts %.1f ms in the page and %.1f ms in the window' %
                        (informe['paso_web_ms'], informe['paso_ventana_ms']))
    return informe


def es_laberinto(v):
    # The level's walls and dots over black, and the panel's yellow disc.
    return (v['ancho'], v['alto']) == (640, 480) and n(v, EGA[0]) > 100000 and not es_menu(v) and n(v, EGA[14]) > 50


def juega(nav, informe):
    """Key 1 starts a game; 8 s of it give the step's length at level 00."""
    nav.tecla('1')
    desde = nav.js('performance.now()')
    espera(nav, 'the maze and the panel', es_laberinto, 30)
    time.sleep(8)
    paso, cuantos = pasos_ms(nav.js('Module.zumbel.estado.tonos'), desde)
    if paso is None:
        raise FALLO('too few step cues in 8 s of play (%d)' % cuantos)
    informe['paso_web_ms'] = round(paso, 1)


def es_menu_o_marco(v):
    return (v['ancho'], v['alto']) == (640, 480) and n(v, EGA[9]) > 100000


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    p.add_argument('carpeta', help='the built page (build/web)')
    p.add_argument('--ventana', help="the window's step benchmark, to compare a step at level 00 with")
    a = p.parse_args()
    try:
        informe = recorrido(os.path.abspath(a.carpeta), a.ventana)
    except FALLO as e:
        print('web: FAILED: %s' % e)
        return 1
    print('web: the journey passed: ' + ', '.join('%s %s' % kv for kv in informe.items()))
    return 0


if __name__ == '__main__':
    sys.exit(main())
