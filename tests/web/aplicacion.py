#!/usr/bin/python3
"""The page as the desktop's equal, in a real browser.

Serves build/web/ (and the shipped recordings beside it) on a free local
port and drives headless Chromium over DevTools:

- a game played in the page, saved with "Save the replay" (a file on
  disk), replays on the in-memory machine and in the desktop's real window
  with the same output and the same hall of fame; the game's cut handed to the world hall of fame's sender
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
import struct
import subprocess
import sys
import tempfile
import time
import zlib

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
    e = nav.js(ESTADO)
    # (Between two pages, while one goes and the next comes, there is none.)
    if not isinstance(e, dict) or 'fin' not in e:
        e = {'fin': None, 'lineas': [], 'aviso': '', 'partidas': [], 'capturas': 0}
    return e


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
    donde = nav.js("[location.href, typeof runDependencies === 'undefined' ? null : runDependencies,"
                   " typeof Module === 'undefined' ? null : !!Module.calledRun, Module.zumbel.estado.pedida,"
                   " Module.zumbel.estado.fallo_pedido, Module.zumbel.estado.viendo, Module.zumbel.estado.fallo_preparar, Module.zumbel.estado.marcas,"
                   " Module.zumbel.estado.lineas.slice(0, 3)]")
    raise FALLO('%s did not happen within %d s (status line %r; page, dependencies, started: %r)' %
                (que, segundos, e and e['aviso'], donde))


def en_memoria(dev, grabacion, trabajo, en_ventana=False):
    """The recording played back by the in-memory machine (or in the real
    window, as fast as it goes, on a virtual X server of its own) in a fresh
    folder over the hall of fame it holds: its exit status, output and table."""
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
    if en_ventana:
        orden = ['bash', os.path.join(RAIZ, 'tools/pantalla_propia.sh'), os.path.join(dev, 'zumbel')] + argumentos
        entorno = dict(entorno, ZUMBEL_REPRODUCIR=grabacion, ZUMBEL_VELOCIDAD='max')
        entorno.pop('ZUMBEL_SIN_PANTALLA', None)
    else:
        orden = [os.path.join(dev, 'zumbel')] + argumentos
        entorno = dict(entorno, ZUMBEL_SIN_PANTALLA='1', ZUMBEL_REPRODUCIR=grabacion)
    salida = subprocess.run(orden, cwd=carpeta, capture_output=True, timeout=300, env=entorno)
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


def hasta(condicion, segundos, fallo, paso=0.2):
    """Polls `condicion` until it holds, for `segundos` at most; then raises
    FALLO with `fallo()`, which may say what was found instead."""
    limite = time.time() + segundos
    while not condicion():
        if time.time() > limite:
            raise FALLO(fallo())
        time.sleep(paso)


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
    # And in the desktop's window, where a player who downloaded it plays it.
    estado_v, salida_v, tabla_v = en_memoria(dev, grabada, trabajo, en_ventana=True)
    if estado_v != 0 or not igual_salida(salida_v, lineas_de_pagina(e)) or tabla_v != tabla_pagina:
        raise FALLO('the page\'s replay went otherwise in the window (status %d):\n%r\n%r' %
                    (estado_v, salida_v[-8:], lineas_de_pagina(e)[-8:]))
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


def png_rgb(datos):
    """A PNG's pixels as rows of 0xRRGGBB (8-bit RGB or RGBA, no interlace)."""
    if datos[:8] != b'\x89PNG\r\n\x1a\n':
        raise FALLO('the screenshot is no PNG')
    pos, idat, ancho, alto, tipo = 8, b'', 0, 0, 0
    while pos < len(datos):
        largo, clase = struct.unpack('>I4s', datos[pos:pos + 8])
        cuerpo = datos[pos + 8:pos + 8 + largo]
        if clase == b'IHDR':
            ancho, alto, bits, tipo = struct.unpack('>IIBB', cuerpo[:10])
            if bits != 8 or tipo not in (2, 6) or cuerpo[12] != 0:
                raise FALLO('the screenshot is a PNG of another kind (%d bits, colour type %d)' % (bits, tipo))
        elif clase == b'IDAT':
            idat += cuerpo
        pos += 12 + largo
    crudo = zlib.decompress(idat)
    bpp = 4 if tipo == 6 else 3
    filas, previa, i = [], bytearray(ancho * bpp), 0
    for _ in range(alto):
        filtro, fila = crudo[i], bytearray(crudo[i + 1:i + 1 + ancho * bpp])
        i += 1 + ancho * bpp
        for x in range(len(fila)):
            a = fila[x - bpp] if x >= bpp else 0
            b = previa[x]
            c = previa[x - bpp] if x >= bpp else 0
            if filtro == 1:
                fila[x] = (fila[x] + a) & 0xFF
            elif filtro == 2:
                fila[x] = (fila[x] + b) & 0xFF
            elif filtro == 3:
                fila[x] = (fila[x] + (a + b) // 2) & 0xFF
            elif filtro == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                fila[x] = (fila[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        filas.append([(fila[x] << 16) | (fila[x + 1] << 8) | fila[x + 2] for x in range(0, len(fila), bpp)])
        previa = fila
    return ancho, alto, filas


def captura(nav, url, trabajo):
    """F12 and the Screenshot button download the screen as PNG files named
    as the desktop names them, each pixel the canvas's."""
    bajadas = tempfile.mkdtemp(prefix='capturas-', dir=trabajo)
    nav.abre(url + '?opcion=/NOINTRO&opcion=/NODELAY')
    espera(nav, 'the menu', es_menu, 60)
    descargas(nav, bajadas)
    nav.js("localStorage.removeItem('zumbel.capturas'); true")
    # The menu drawn to its end: two looks a second apart the same.
    limite, antes = time.time() + 20, None
    while True:
        ahora = navegador.region(nav, 0, 0, 640, 480)
        if ahora == antes:
            break
        if time.time() > limite:
            raise FALLO('the menu kept changing')
        antes = ahora
        time.sleep(1)
    nav.tecla(key='F12', code='F12', vk=123)
    fichero = espera_fichero(bajadas, '.png', 10)
    if os.path.basename(fichero) != 'zumbel-0001.png':
        raise FALLO('F12 saved %s' % os.path.basename(fichero))
    ancho, alto, filas = png_rgb(open(fichero, 'rb').read())
    if (ancho, alto) != (640, 480) or filas != ahora:
        raise FALLO('the screenshot (%dx%d) is not the screen shown' % (ancho, alto))
    clic(nav, 'foto')
    hasta(lambda: os.path.exists(os.path.join(bajadas, 'zumbel-0002.png')), 10,
          lambda: 'the Screenshot button saved no zumbel-0002.png: %r' % os.listdir(bajadas))


def pon_ajuste(nav, id_campo, valor):
    nav.js("(() => { const c = document.getElementById(%s); if (c.type === 'checkbox') c.checked = %s; "
           "else c.value = %s; c.dispatchEvent(new Event('change')); return true; })()" %
           (json.dumps(id_campo), 'true' if valor is True else 'false', json.dumps(str(valor))))


def nivel_sonando(nav, segundos):
    """The speaker's level the last tone sounded at."""
    limite = time.time() + segundos
    while time.time() < limite:
        n = nav.js('Module.zumbel.estado.nivel_oido')
        if n is not None:
            return n
        time.sleep(0.1)
    raise FALLO('no tone sounded within %d s' % segundos)


def ajustes(nav, url):
    """Settings changed in the panel act, are kept as zumbel.ini's names and
    values, and survive a reload."""
    nav.abre(url + '?opcion=/NOINTRO')
    espera(nav, 'the menu', es_menu, 60)
    hasta(lambda: nav.js("!!document.getElementById('ajuste-sonido-volumen')"), 10,
          lambda: 'the settings panel was not drawn from ajustes.json')
    nav.js("document.getElementById('ajustes').open = true; localStorage.removeItem('zumbel.ini'); true")
    pon_ajuste(nav, 'ajuste-sonido-volumen', 40)
    pon_ajuste(nav, 'ajuste-teclas-abandona', 'Q')
    pon_ajuste(nav, 'ajuste-pantalla-aviso_pausa', True)
    pon_ajuste(nav, 'ajuste-pantalla-escalado', 'entero')
    ini = nav.js("localStorage.getItem('zumbel.ini')")
    esperado = '[sonido]\nvolumen = 40\n[teclas]\nabandona = Q\n[pantalla]\naviso_pausa = si\nescalado = entero\n'
    if ini != esperado:
        raise FALLO('the settings were kept as %r' % ini)
    # A setting back at its default is no longer written.
    pon_ajuste(nav, 'ajuste-sonido-volumen', 100)
    if 'volumen' in nav.js("localStorage.getItem('zumbel.ini')"):
        raise FALLO('a setting put back to its default is still kept')
    pon_ajuste(nav, 'ajuste-sonido-volumen', 40)
    nav.abre(url + '?opcion=/NOINTRO')
    espera(nav, 'the menu, page opened again', es_menu, 60)
    if nav.js("document.getElementById('ajuste-sonido-volumen').value") != '40' or \
            nav.js("document.getElementById('ajuste-pantalla-aviso_pausa').checked") is not True:
        raise FALLO('the settings panel forgot the settings after a reload')
    ancho = nav.js("document.getElementById('pantalla').getBoundingClientRect().width")
    if ancho % 640 != 0:
        raise FALLO('integer scaling shows the screen %r pixels wide' % ancho)
    # (A run started with /NODELAY plays its cues too short to sound.)
    nav.tecla('1')
    espera(nav, 'the maze', es_laberinto, 30)
    nivel = nivel_sonando(nav, 10)
    if abs(nivel - 0.06 * 0.40) > 1e-9:
        raise FALLO('the speaker sounds at %r, not at 40 %% of its full level' % nivel)
    # The pause on the status line, as the window puts it in its title.
    nav.tecla(key=' ', code='Space', vk=32)
    espera_estado(nav, 'the pause on the status line', lambda e: 'pausa' in e['aviso'], 10)
    # An arrow steers again.
    nav.tecla(key='ArrowLeft', code='ArrowLeft', vk=37)
    espera_estado(nav, 'the pause gone from the status line', lambda e: 'pausa' not in e['aviso'], 10)
    # Q gives the game up: without the binding it would pause.
    nav.tecla('q')
    espera(nav, 'the game given up by the bound key', es_menu_o_marco, 20)
    nav.js("localStorage.removeItem('zumbel.ini'); true")


PAD_FALSO = '''
  window.padFalso = {index: 0, id: 'pad de prueba', mapping: 'standard', connected: true, timestamp: 0,
                     buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0})),
                     axes: [0, 0, 0, 0]};
  navigator.getGamepads = () => [window.padFalso.connected ? window.padFalso : null];
  window.enchufaPad = (si) => {
    window.padFalso.connected = si;
    const e = new Event(si ? 'gamepadconnected' : 'gamepaddisconnected');
    e.gamepad = window.padFalso;
    window.dispatchEvent(e);
  };
'''


def mando(nav, url):
    """A pad plugged in while the menu waits: its stick chooses the first
    entry (a new game), its B gives the game up; unplugged, it is let go."""
    nav.orden('Page.addScriptToEvaluateOnNewDocument', source=PAD_FALSO)
    nav.abre(url + '?opcion=/NOINTRO&opcion=/NODELAY')
    espera(nav, 'the menu', es_menu, 60)
    nav.js('enchufaPad(true); true')
    # Leaning less than the dead zone does nothing.
    nav.js('padFalso.axes[1] = -0.2; true')
    time.sleep(1)
    if not es_menu(nav.js(navegador.MIRA)):
        raise FALLO('the stick inside its dead zone chose an entry')
    nav.js('padFalso.axes[1] = -1; true')
    espera(nav, 'the game started by the stick', es_laberinto, 30)
    nav.js('padFalso.axes[1] = 0; true')
    time.sleep(0.5)
    nav.js('padFalso.buttons[1].pressed = true; true')
    time.sleep(0.2)
    nav.js('padFalso.buttons[1].pressed = false; true')
    espera(nav, 'the game given up by B', es_menu_o_marco, 20)
    nav.js('enchufaPad(false); true')


def salida_a_medias(nav, url):
    """The page left in mid-game keeps the hall of fame written just before."""
    nav.abre(url + '?opcion=/NOINTRO&opcion=/NODELAY')
    espera(nav, 'the menu', es_menu, 60)
    nav.tecla('1')
    espera(nav, 'the maze', es_laberinto, 30)
    tabla = navegador.tabla_con_hueco()
    tabla[20] ^= 0x55
    # Written and left at once: no time for the page's periodic sync.
    nav.js('FS.writeFile("/partida/zumbel3.dat", new Uint8Array(%s)); location.href = "about:blank"; true' %
           json.dumps(tabla))
    time.sleep(1.5)
    nav.abre(url + '?opcion=/NOINTRO&opcion=/NODELAY')
    espera(nav, 'the menu, page opened again', es_menu, 60)
    if tabla_de(nav, '/partida/zumbel3.dat') != bytes(tabla):
        raise FALLO('the hall of fame written just before the page was left is gone')


def promesa(nav, expresion):
    """What a promise the page makes comes to."""
    r = nav.orden('Runtime.evaluate', expression=expresion, returnByValue=True, awaitPromise=True)
    if 'exceptionDetails' in r:
        raise FALLO('page script failed: %s' % r['exceptionDetails'])
    return r['result'].get('value')


def ancho_png(datos):
    return struct.unpack('>II', datos[16:24]) if datos[:8] == b'\x89PNG\r\n\x1a\n' else None


def sin_red(nav, url, servida):
    """Installable and offline: the manifest parses and names the game's
    icons; the service worker keeps the page, which starts with the network
    cut off; a new build served replaces the old one on the next visit."""
    nav.abre(url + '?opcion=/NOINTRO')
    espera(nav, 'the menu', es_menu, 60)
    manifiesto = promesa(nav, "fetch('manifest.webmanifest').then((r) => r.text())")
    m = json.loads(manifiesto)
    if m.get('name') != 'ZUM-BEL' or m.get('display') != 'standalone' or m.get('orientation') != 'any' or \
            not m.get('icons'):
        raise FALLO('the manifest: %r' % m)
    for icono in m['icons']:
        lado = int(icono['sizes'].split('x')[0])
        datos = open(os.path.join(servida, icono['src']), 'rb').read()
        if ancho_png(datos) != (lado, lado):
            raise FALLO('the icon %s is not a %dx%d PNG' % (icono['src'], lado, lado))
    # In charge once the page's files are kept.
    hasta(lambda: nav.js('!!navigator.serviceWorker.controller'), 30,
          lambda: 'no service worker took the page in charge', 0.3)
    nav.orden('Network.enable')
    nav.orden('Network.emulateNetworkConditions', offline=True, latency=0, downloadThroughput=-1,
              uploadThroughput=-1)
    try:
        nav.abre(url + '?opcion=/NOINTRO')
        espera(nav, 'the menu with the network cut off', es_menu, 60)
    finally:
        nav.orden('Network.emulateNetworkConditions', offline=False, latency=0, downloadThroughput=-1,
                  uploadThroughput=-1)
    # A new build: its page and its service worker's list.
    for nombre, cambio in (('index.html', lambda t: t.replace('</body>', '<!-- otra compilacion -->\n</body>')),
                           ('sw.js', lambda t: re.sub(r"const VERSION = '\w+'", "const VERSION = 'otra'", t))):
        ruta = os.path.join(servida, nombre)
        texto = open(ruta, encoding='utf-8').read()
        os.remove(ruta)
        open(ruta, 'w', encoding='utf-8').write(cambio(texto))
    nav.abre(url + '?opcion=/NOINTRO')
    espera(nav, 'the menu', es_menu, 60)
    cajas = "caches.keys().then((k) => k.join(' '))"
    hasta(lambda: promesa(nav, cajas) == 'zumbel-otra', 30,
          lambda: 'the new build did not replace the old one: %s' % promesa(nav, cajas), 0.3)
    nav.abre(url + '?opcion=/NOINTRO')
    espera(nav, 'the menu of the new build', es_menu, 60)
    if 'otra compilacion' not in nav.js('document.documentElement.outerHTML'):
        raise FALLO('the next visit still showed the old build')


def grabado(nav, linea):
    """Does the page's recording so far hold a line matching `linea`?"""
    return re.search(linea, nav.js('Module.zumbel.grabacion()') or '', re.M) is not None


def toque(nav, tipo, x, y):
    puntos = [] if tipo == 'touchEnd' else [{'x': x, 'y': y}]
    nav.orden('Input.dispatchTouchEvent', type=tipo, touchPoints=puntos)


def en_movil(nav, url):
    """At a phone's size, both ways up: the page fits with no scrolling, the
    screen as large as 4:3 allows; a tap on a menu button chooses it, a swipe
    steers, the text field types."""
    nav.orden('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
    nav.orden('Emulation.setEmitTouchEventsForMouse', enabled=False)
    try:
        for ancho, alto in ((390, 844), (844, 390)):
            nav.orden('Emulation.setDeviceMetricsOverride', width=ancho, height=alto, deviceScaleFactor=3, mobile=True,
                      screenOrientation={'type': 'portraitPrimary' if alto > ancho else 'landscapePrimary',
                                         'angle': 0 if alto > ancho else 90})
            nav.abre(url + '?opcion=/NOINTRO&opcion=/NODELAY')
            espera(nav, 'the menu at %dx%d' % (ancho, alto), es_menu, 60)
            caja = nav.js("(() => { const r = document.getElementById('pantalla').getBoundingClientRect();"
                          " const d = document.scrollingElement; return [r.left, r.top, r.width, r.height,"
                          " d.scrollWidth, d.scrollHeight, innerWidth, innerHeight]; })()")
            x, y, w, h, sw, sh, vw, vh = caja
            if sw > vw or sh > vh:
                raise FALLO('at %dx%d the page is %dx%d: it scrolls' % (ancho, alto, sw, sh))
            if abs(w * 3 - h * 4) > 4 or max(w / vw, h / vh) < 0.9:
                raise FALLO('at %dx%d the screen is %.0fx%.0f' % (ancho, alto, w, h))
            # A tap on HALL OF FAME (the button under the pointer's start).
            punto = lambda px, py: (x + (px + 0.5) * w / 640, y + (py + 0.5) * h / 480)
            nav.orden('Input.synthesizeTapGesture', x=punto(320, 280)[0], y=punto(320, 280)[1])
            espera(nav, 'the hall of fame chosen by a tap', lambda v: es_menu_o_marco(v) and not es_menu(v), 20)
            espera(nav, 'the menu back', es_menu, 30)
            # A new game; a swipe to the left steers: the game takes the left arrow.
            nav.tecla('1')
            espera(nav, 'the maze', es_laberinto, 30)
            cx, cy = punto(320, 240)
            toque(nav, 'touchStart', cx, cy)
            for paso in range(1, 6):
                toque(nav, 'touchMove', cx - 12 * paso, cy)
                time.sleep(0.02)
            toque(nav, 'touchEnd', 0, 0)
            hasta(lambda: grabado(nav, r'^t \d+ 0 75$'), 5,
                  lambda: 'at %dx%d a swipe to the left typed no left arrow' % (ancho, alto))
            if nav.js('[scrollX, scrollY]') != [0, 0]:
                raise FALLO('the swipe scrolled the page')
            # The phone's keyboard: the field types into the game (Esc, then a name's letter).
            nav.tecla(key='Escape', code='Escape', vk=27)
            nav.js("(() => { const c = document.getElementById('escribe'); c.focus(); c.value = 'z';"
                   " c.dispatchEvent(new InputEvent('input', {data: 'z', inputType: 'insertText'})); return true; })()")
            hasta(lambda: grabado(nav, r'^t \d+ 122 44$'), 5, lambda: 'the text field typed no z')
    finally:
        nav.orden('Emulation.clearDeviceMetricsOverride')
        nav.orden('Emulation.setTouchEmulationEnabled', enabled=False)


def recorrido(carpeta, dev):
    glifos = navegador.fuente_8x8()
    trabajo = tempfile.mkdtemp(prefix='zumbel-aplicacion-')
    # The page and the recordings beside it, as a site would serve them.
    servida = os.path.join(trabajo, 'sitio')
    os.mkdir(servida)
    for f in os.listdir(carpeta):
        if os.path.isfile(os.path.join(carpeta, f)) or f == 'iconos':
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
        captura(nav, url, trabajo)
        ajustes(nav, url)
        salida_a_medias(nav, url)
        mando(nav, url)
        en_movil(nav, url)
        sin_red(nav, url, servida)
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
