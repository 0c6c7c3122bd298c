#!/usr/bin/python3
"""The page as the desktop's equal, in a real browser.

Serves build/web/ (and the shipped recordings beside it) on a free local
port and drives headless Chromium over DevTools:

- a game played in the page, saved with "Save the replay" (a file on
  disk), replays on the in-memory machine with the same output and the same
  hall of fame; the game's cut handed to the world hall of fame's sender
  plays to its end there too;
- the shipped recordings (made on the in-memory machine) replay in the page,
  through ?repeticion= and through "Watch a replay", with the output and the
  table the in-memory machine gives them; one over other data or another
  version is refused in words on the page;
- the finishing game through ?repeticion= as fast as it goes reaches the
  ending, and a frame of its raster bars shows every scan line in its bar's
  colour.

    tests/web/aplicacion.py build/web build/dev
"""
import argparse
import json
import math
import re
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import navegador  # noqa: E402
from navegador import FALLO, NAVEGADOR, SERVIDOR, espera, es_menu, es_laberinto, es_menu_o_marco, muestra_texto  # noqa: E402

RAIZ = navegador.RAIZ
GRABACIONES = os.path.join(RAIZ, 'tests/grabacion/grabaciones')
NOMBRE = 'WEBER'

# What a page tells of itself: its lines, its status line, its end.
ESTADO = r'''
(() => {
  const e = typeof Module !== 'undefined' && Module.zumbel ? Module.zumbel.estado : null;
  if (!e) return null;
  return {fin: e.fin, lineas: e.lineas, aviso: document.getElementById('aviso').textContent,
          partidas: e.partidas, capturas: e.capturas || 0};
})()
'''


def estado(nav):
    return nav.js(ESTADO) or {'fin': None, 'lineas': [], 'aviso': '', 'partidas': [], 'capturas': 0}


def espera_estado(nav, que, condicion, segundos):
    limite = time.time() + segundos
    e = None
    while time.time() < limite:
        e = estado(nav)
        if condicion(e):
            return e
        if nav.errores:
            raise FALLO('while waiting for %s: %s' % (que, nav.errores))
        time.sleep(0.2)
    raise FALLO('%s did not happen within %d s (status line %r)' % (que, segundos, e and e['aviso']))


def en_memoria(dev, grabacion, trabajo):
    """The recording played back by the in-memory machine in a fresh folder
    over the hall of fame it holds: its exit status, output and table."""
    carpeta = tempfile.mkdtemp(prefix='zumbel-memoria-', dir=trabajo)
    for n in range(10):
        shutil.copy(os.path.join(RAIZ, 'data/zumbel%d.dat' % n), carpeta)
    os.remove(os.path.join(carpeta, 'zumbel3.dat'))
    entorno = dict(os.environ, ZUMBEL_AJUSTES='', ZUMBEL_REGISTRO='')
    subprocess.run([os.path.join(dev, 'zumbel_jugador'), 'salon', grabacion, 'zumbel3.dat'], cwd=carpeta,
                   env=entorno, capture_output=True, timeout=60)
    interruptores = ''
    for linea in open(grabacion, encoding='latin-1'):
        if linea.startswith('interruptores '):
            interruptores = linea.split(' ', 1)[1].strip()
            break
    argumentos = [] if interruptores == 'ninguno' else interruptores.split()
    salida = subprocess.run([os.path.join(dev, 'zumbel')] + argumentos, cwd=carpeta, capture_output=True, timeout=300,
                            env=dict(entorno, ZUMBEL_SIN_PANTALLA='1', ZUMBEL_REPRODUCIR=grabacion))
    tabla = os.path.join(carpeta, 'zumbel3.dat')
    return (salida.returncode, salida.stdout.decode('utf-8', 'replace').replace('\r', '').split('\n'),
            open(tabla, 'rb').read() if os.path.exists(tabla) else None)


def lineas_de_pagina(e):
    """The page's lines of standard output, as one text (stderr's say ZUM-BEL:)."""
    return [l.replace('\r', '') for l in e['lineas'] if not l.startswith('ZUM-BEL: ')]


def igual_salida(memoria, pagina):
    """The same text: the page's console is a terminal, so its lines carry
    the colours and cursor moves the in-memory machine's plain output leaves
    out, and a line left unended when the screen clears is ended there."""
    return limpia(memoria) == limpia(pagina)


def limpia(lineas):
    texto = ''.join(re.sub(r'\x1b\[[0-9;?]*[A-Za-z]', '', l) for l in lineas)
    return re.sub(r'\s+', ' ', texto).strip()


def tabla_de(nav, ruta):
    datos = nav.js('(() => { try { return Array.from(FS.readFile(%s)); } catch (e) { return null; } })()' %
                   json.dumps(ruta))
    return bytes(datos) if datos is not None else None


def descargas(nav, carpeta):
    nav.orden('Browser.setDownloadBehavior', behavior='allow', downloadPath=carpeta)


def espera_fichero(carpeta, patron, segundos):
    limite = time.time() + segundos
    while time.time() < limite:
        hechos = [f for f in os.listdir(carpeta) if f.endswith(patron) and not f.endswith('.crdownload')]
        if hechos:
            time.sleep(0.3)
            return os.path.join(carpeta, sorted(hechos)[-1])
        time.sleep(0.2)
    raise FALLO('no %s was downloaded within %d s' % (patron, segundos))


def clic(nav, id_boton):
    nav.js('document.getElementById(%s).click(); true' % json.dumps(id_boton))


def partida_en_pagina(nav, url, trabajo, dev, glifos, informe):
    """A game played in the page: the replay saved and played on the in-memory machine."""
    # A table with a free last place, so that the game given up enters a name.
    nav.abre(url + '?opcion=/NOINTRO&opcion=/NODELAY')
    espera(nav, 'the menu', es_menu, 60)
    nav.js('FS.writeFile("/partida/zumbel3.dat", new Uint8Array(%s)); true' % json.dumps(navegador.tabla_con_hueco()))
    espera(nav, 'the table kept', lambda v: v['guardados'] >= 1, 10)
    nav.orden('Page.addScriptToEvaluateOnNewDocument', source='''
      window.partidasOidas = [];
      window.addEventListener('zumbel-partida', (e) => window.partidasOidas.push(
        {grabacion: Array.from(e.detail.grabacion), partida: e.detail.partida, nombre: e.detail.nombre}));''')
    nav.abre(url + '?opcion=/NOINTRO&opcion=/NODELAY')
    espera(nav, 'the menu, page opened again', es_menu, 60)
    nav.tecla('1')
    espera(nav, 'the maze', es_laberinto, 30)
    for tecla, codigo, vk in (('ArrowLeft', 'ArrowLeft', 37), ('ArrowUp', 'ArrowUp', 38),
                              ('ArrowRight', 'ArrowRight', 39), ('ArrowDown', 'ArrowDown', 40)):
        nav.tecla(key=tecla, code=codigo, vk=vk)
        time.sleep(0.4)
    nav.tecla(key='Escape', code='Escape', vk=27)
    espera(nav, 'the name entry', lambda v: es_menu_o_marco(v) and
           muestra_texto(nav, glifos, 'INTRODUZCA', 128 - len('INTRODUZCA SU NOMBRE: ') // 2, 240, navegador.EGA[4]),
           30)
    for letra in NOMBRE:
        nav.tecla(letra, shift=True)
    nav.tecla(key='Enter', code='Enter', vk=13)
    espera(nav, 'the menu after the hall of fame', es_menu, 30)
    # The game's cut, handed over as it ended.
    limite = time.time() + 5
    oidas = []
    while not oidas and time.time() < limite:
        oidas = nav.js('window.partidasOidas') or []
        time.sleep(0.2)
    if len(oidas) != 1 or oidas[0]['nombre'] != NOMBRE or oidas[0]['partida'] != 1:
        raise FALLO('the game that entered a name was not handed over once: %r' %
                    [(o['partida'], o['nombre']) for o in oidas])
    corte = os.path.join(trabajo, 'corte.zrec')
    open(corte, 'wb').write(bytes(oidas[0]['grabacion']))
    # Saved while the menu waits, the replay so far: it plays as far as it
    # went, the table as it is now.
    bajadas = tempfile.mkdtemp(prefix='bajadas-', dir=trabajo)
    descargas(nav, bajadas)
    clic(nav, 'guarda')
    a_medias = espera_fichero(bajadas, '.zrec', 10)
    estado_a, _, tabla_a = en_memoria(dev, a_medias, trabajo)
    if estado_a != 4 or tabla_a != tabla_de(nav, '/partida/zumbel3.dat'):
        raise FALLO('the replay saved mid-run did not play as far as it went (status %d)' % estado_a)
    os.remove(a_medias)
    # Saved after the exit screen: the whole run.
    nav.tecla('4')
    e = espera_estado(nav, 'the exit screen', lambda e: e['fin'] is not None, 30)
    clic(nav, 'guarda')
    grabada = espera_fichero(bajadas, '.zrec', 10)
    if e['fin'] != 0:
        raise FALLO('the page ended with status %r' % e['fin'])
    tabla_pagina = tabla_de(nav, '/partida/zumbel3.dat')
    estado_m, salida_m, tabla_m = en_memoria(dev, grabada, trabajo)
    if estado_m != 0:
        raise FALLO('the page\'s replay ended on the in-memory machine with status %d' % estado_m)
    if not igual_salida(salida_m, lineas_de_pagina(e)):
        raise FALLO('the page\'s replay printed otherwise on the in-memory machine:\n%r\n%r' %
                    (salida_m[-8:], lineas_de_pagina(e)[-8:]))
    if tabla_m != tabla_pagina or NOMBRE.encode() not in tabla_m:
        raise FALLO('the page\'s replay left another table on the in-memory machine')
    estado_c, _, tabla_c = en_memoria(dev, corte, trabajo)
    if estado_c != 5 or tabla_c != tabla_pagina:
        raise FALLO('the game\'s cut did not play to its end on the in-memory machine (status %d)' % estado_c)
    informe['grabacion_pagina_bytes'] = os.path.getsize(grabada)


def ver_en_pagina(nav, url, nombre, dev, trabajo, por_fichero=False):
    """A shipped recording replayed in the page as fast as it goes: the same
    output and table as on the in-memory machine."""
    fichero = os.path.join(GRABACIONES, nombre)
    estado_m, salida_m, tabla_m = en_memoria(dev, fichero, trabajo)
    t0 = time.time()
    if por_fichero:
        nav.abre(url + '?opcion=/NOINTRO')
        espera(nav, 'the menu', es_menu, 60)
        nav.js("document.getElementById('velocidad').value = '0'; true")
        documento = nav.orden('DOM.getDocument')
        nodo = nav.orden('DOM.querySelector', nodeId=documento['root']['nodeId'], selector='#fichero')
        nav.orden('DOM.setFileInputFiles', files=[fichero], nodeId=nodo['nodeId'])
        # The page opens again to play it.
        time.sleep(1)
    else:
        nav.abre(url + '?repeticion=grabaciones/%s&velocidad=0' % nombre)
    e = espera_estado(nav, 'the end of %s in the page' % nombre, lambda e: e['fin'] is not None, 240)
    if e['fin'] != estado_m:
        raise FALLO('%s ended with status %r in the page and %d on the in-memory machine' % (nombre, e['fin'], estado_m))
    if not igual_salida(salida_m, lineas_de_pagina(e)):
        raise FALLO('%s printed otherwise in the page:\n%r\n%r' % (nombre, limpia(salida_m), limpia(lineas_de_pagina(e))))
    if tabla_de(nav, '/repeticion/zumbel3.dat') != tabla_m:
        raise FALLO('%s left another table in the page' % nombre)
    if nombre not in e['aviso']:
        raise FALLO('the status line does not name the replay: %r' % e['aviso'])
    return round(time.time() - t0, 1)


def cerrada(texto):
    """A recording's body closed again by its checksum (FNV-1a, 64 bits)."""
    cuerpo = texto[:texto.rindex('fin ')]
    h = 0xcbf29ce484222325
    for b in cuerpo.encode('latin-1'):
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return cuerpo + 'fin %s %016x\n' % (texto[texto.rindex('fin '):].split()[1], h)


def rechazos(nav, url, servida):
    """Recordings the page cannot play: said on its status line."""
    original = open(os.path.join(GRABACIONES, 'derrota.zrec'), encoding='latin-1').read()
    casos = [
        ('otros_datos.zrec', cerrada(re.sub(r'^dato zumbel0\.dat \w+', 'dato zumbel0.dat 0123456789abcdef', original, 1, re.M)),
         'zumbel0.dat is not the file the recording was made over'),
        ('otra_version.zrec', cerrada(original.replace('programa 1.01', 'programa 9.99', 1)), 'made by version 9.99'),
        ('nada.zrec', 'hola\n', 'is not a ZUM-BEL recording'),
    ]
    for nombre, texto, frase in casos:
        open(os.path.join(servida, 'grabaciones', nombre), 'w', encoding='latin-1').write(texto)
        nav.abre(url + '?repeticion=grabaciones/' + nombre)
        espera_estado(nav, 'the refusal of %s' % nombre, lambda e: frase in e['aviso'], 60)
    nav.abre(url + '?repeticion=http://example.invalid/x.zrec')
    espera_estado(nav, 'the refusal of a replay from another site', lambda e: 'not on this site' in e['aviso'], 60)
    nav.abre(url + '?repeticion=grabaciones/ninguna.zrec')
    espera_estado(nav, 'the refusal of a replay that is not there', lambda e: 'answered 404' in e['aviso'], 60)
    # The browser logs the missing file itself; that error is the point here.
    nav.errores = [x for x in nav.errores if 'ninguna.zrec' not in x and '404' not in x]


# The ending's bars (show/final.cpp): scan line y shows row y - 1's colour;
# three bars of 128 rows each, red, green and blue, rising and falling.
def barra_esperada(cima, y):
    fila = y - 1 if 1 <= y <= 300 else 299
    c = []
    for n in range(3):
        i = fila - cima[n]
        v = 0 if i < 0 or i >= 128 else (i if i < 64 else 127 - i)
        c.append((v << 2) | (v >> 4))
    return (c[0] << 16) | (c[1] << 8) | c[2]


def barras_bien(columna):
    """Does the column of 400 scan lines show one whole frame of the bars?"""
    stab = [int(math.floor(math.sin(j * 6.283185308 / 255) * 86)) + 86 for j in range(256)]
    fase = [0, 25, 50]
    for _ in range(256):
        cima = [stab[f] for f in fase]
        if all(columna[y] == barra_esperada(cima, y) for y in range(400)):
            return True
        fase = [f % 255 + 1 for f in fase]
    return False


# Every frame the page presents at 720 x 400 whose last column (which no
# line of the text reaches) has colour in all three channels is kept, as
# the player saw it.
VIGIA_BARRAS = '''
  window.columnasVistas = [];
  const poner = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (imagen, x, y) {
    poner.apply(this, arguments);
    if (imagen.width !== 720 || imagen.height !== 400 || window.columnasVistas.length >= 40) return;
    const col = [];
    let r = 0, g = 0, b = 0;
    for (let f = 0; f < 400; ++f) {
      const i = (f * 720 + 716) * 4, d = imagen.data;
      col.push((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      r |= d[i]; g |= d[i + 1]; b |= d[i + 2];
    }
    if (r && g && b) window.columnasVistas.push(col);
  };
'''


def final_en_pagina(nav, url, dev, trabajo, informe):
    nav.orden('Page.addScriptToEvaluateOnNewDocument', source=VIGIA_BARRAS)
    informe['final_s'] = ver_en_pagina(nav, url, 'final.zrec', dev, trabajo)
    columnas = nav.js('window.columnasVistas') or []
    buenas = sum(1 for c in columnas if barras_bien(c))
    informe['cuadros_de_barras'] = '%d/%d' % (buenas, len(columnas))
    # Shown only in the vertical retrace, no frame is torn.
    if buenas == 0 or buenas != len(columnas):
        raise FALLO('of %d frames of the ending, %d showed its bars on their lines' % (len(columnas), buenas))


def recorrido(carpeta, dev):
    glifos = navegador.fuente_8x8()
    trabajo = tempfile.mkdtemp(prefix='zumbel-aplicacion-')
    # The page and the recordings beside it, as a site would serve them.
    servida = os.path.join(trabajo, 'sitio')
    os.mkdir(servida)
    for f in os.listdir(carpeta):
        if os.path.isfile(os.path.join(carpeta, f)):
            os.symlink(os.path.join(carpeta, f), os.path.join(servida, f))
    os.mkdir(os.path.join(servida, 'grabaciones'))
    for f in ('clave.zrec', 'derrota.zrec', 'final.zrec'):
        shutil.copy(os.path.join(GRABACIONES, f), os.path.join(servida, 'grabaciones'))
    servidor = SERVIDOR(servida)
    url = 'http://127.0.0.1:%d/index.html' % servidor.puerto
    informe = {}
    nav = None
    try:
        nav = NAVEGADOR(os.path.join(trabajo, 'perfil'))
        partida_en_pagina(nav, url, trabajo, dev, glifos, informe)
        informe['clave_s'] = ver_en_pagina(nav, url, 'clave.zrec', dev, trabajo)
        informe['derrota_s'] = ver_en_pagina(nav, url, 'derrota.zrec', dev, trabajo, por_fichero=True)
        rechazos(nav, url, servida)
        final_en_pagina(nav, url, dev, trabajo, informe)
        if nav.errores:
            raise FALLO('errors in the page: %s' % nav.errores)
    finally:
        if nav:
            nav.cierra()
        servidor.cierra()
        shutil.rmtree(trabajo, ignore_errors=True)
    return informe


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    p.add_argument('carpeta', help='the built page (build/web)')
    p.add_argument('dev', help='the desktop build with zumbel and zumbel_jugador (build/dev)')
    a = p.parse_args()
    try:
        informe = recorrido(os.path.abspath(a.carpeta), os.path.abspath(a.dev))
    except FALLO as e:
        print('web app: FAILED: %s' % e)
        return 1
    print('web app: the journey passed: ' + ', '.join('%s %s' % kv for kv in informe.items()))
    return 0


if __name__ == '__main__':
    sys.exit(main())
