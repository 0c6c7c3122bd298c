#!/usr/bin/python3
"""The world hall of fame from the page, as a player meets it.

zumbel_salon (over SQLite in a fresh folder, on a free loopback port)
serves the built page on /jugar/; headless Chromium plays a game there,
gives it up and types a name. The page hands the game's cut to salon.js,
which sends it: the server replays it and keeps it, the page says its
world rank and shows the world table with the name, and its link plays
the kept game back in the page.

    tests/salon/pagina_salon.py build/web build/dev
"""
import argparse
import json
import os
import shutil
import sys
import tempfile
import time

AQUI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, AQUI)
sys.path.insert(0, os.path.join(os.path.dirname(AQUI), 'web'))

import navegador  # noqa: E402
from apoyo_salon import FALLO, SALON, comprueba  # noqa: E402
from navegador import NAVEGADOR, espera, es_laberinto, es_menu, es_menu_o_marco, muestra_texto  # noqa: E402

NOMBRE = 'MUNDO'


def texto(nav, selector):
    return nav.js('(document.querySelector(%s) || {}).textContent || ""' % json.dumps(selector))


def espera_texto(nav, selector, parte, segundos):
    limite = time.time() + segundos
    visto = ''
    while parte not in visto:
        comprueba(time.time() < limite, '%s said %r, not %r' % (selector, visto, parte))
        comprueba(not nav.errores, 'errors in the page: %s' % nav.errores)
        time.sleep(0.2)
        visto = texto(nav, selector)
    return visto


def recorrido(web, dev, trabajo):
    glifos = navegador.fuente_8x8()
    s = SALON(os.path.join(dev, 'zumbel_salon'), os.path.join(trabajo, 'salon.sqlite'), '--web', web,
              registro=os.path.join(trabajo, 'servidor.log'))
    nav = None
    try:
        url = 'http://127.0.0.1:%d/jugar/index.html' % s.puerto
        nav = NAVEGADOR(os.path.join(trabajo, 'perfil'))
        # A table with a free last place, so that the game given up enters.
        nav.abre(url + '?opcion=/NOINTRO&opcion=/NODELAY')
        espera(nav, 'the menu', es_menu, 60)
        nav.js('FS.writeFile("/partida/zumbel3.dat", new Uint8Array(%s)); true'
               % json.dumps(navegador.tabla_con_hueco()))
        espera(nav, 'the table kept', lambda v: v['guardados'] >= 1, 10)
        nav.abre(url + '?opcion=/NOINTRO&opcion=/NODELAY')
        espera(nav, 'the menu, page opened again', es_menu, 60)
        espera_texto(nav, '#salon-mundial', 'World hall of fame', 20)
        nav.tecla('1')
        espera(nav, 'the maze', es_laberinto, 30)
        nav.tecla(key='Escape', code='Escape', vk=27)
        espera(nav, 'the name entry', lambda v: es_menu_o_marco(v) and muestra_texto(
            nav, glifos, 'INTRODUZCA', 128 - len('INTRODUZCA SU NOMBRE: ') // 2, 240, navegador.EGA[4]), 30)
        for letra in NOMBRE:
            nav.tecla(letra, shift=True)
        nav.tecla(key='Enter', code='Enter', vk=13)
        dicho = espera_texto(nav, '#salon-mundial .salon-estado', 'is number', 60)
        # The rank is said on the verdict; the world table is fetched after it.
        limite = time.time() + 20
        filas = []
        while not filas and time.time() < limite:
            time.sleep(0.2)
            filas = nav.js("Array.from(document.querySelectorAll('#salon-mundial tbody tr')).map(r => "
                           "Array.from(r.cells).map(c => c.textContent).concat([r.querySelector('a').href]))")
        quedan = nav.js("localStorage.getItem('zumbel-salon-pendientes')")
        comprueba(not nav.errores, 'errors in the page: %s' % nav.errores)
    finally:
        if nav:
            nav.cierra()
    tabla = s.salon()
    s.para()
    comprueba(len(tabla) == 1 and tabla[0]['nombre'] == NOMBRE, 'the server holds %r' % tabla)
    comprueba(dicho == 'World hall of fame: %s with %d points is number 1.' % (NOMBRE, tabla[0]['puntos']),
              'the page said %r' % dicho)
    enlace = 'http://127.0.0.1:%d/jugar/index.html?repeticion=/api/partidas/%d.zrec' % (s.puerto, tabla[0]['id'])
    comprueba(filas == [['1', NOMBRE, str(tabla[0]['puntos']), '00', 'watch', enlace]],
              'the page shows the table %r' % filas)
    comprueba(quedan == '[]', 'games left pending in the page: %r' % quedan)
    return tabla[0]


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    p.add_argument('web', help='the built page (build/web)')
    p.add_argument('dev', help='the build with zumbel_salon (build/dev)')
    a = p.parse_args()
    trabajo = tempfile.mkdtemp(prefix='zumbel-pagina-salon-')
    try:
        fila = recorrido(os.path.abspath(a.web), os.path.abspath(a.dev), trabajo)
    except FALLO as e:
        print('the page and the world hall of fame: FAILED: %s' % e)
        return 1
    finally:
        SALON.acaba_todos()
        shutil.rmtree(trabajo, ignore_errors=True)
    print('the page and the world hall of fame: a game played in the page kept by the server as %s, %d points, '
          'number 1, its replay linked' % (fila['nombre'], fila['puntos']))
    return 0


if __name__ == '__main__':
    sys.exit(main())
