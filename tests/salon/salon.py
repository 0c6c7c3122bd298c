#!/usr/bin/python3
"""The world hall of fame's server, tested as it is used.

On SQLite and on a throwaway PostgreSQL 15 cluster (run by an unprivileged
user, stopped afterwards), two server processes sharing each database:
the committed recordings submitted (the whole game and the game over kept
with the table the game itself writes when it plays them back; the games
that entered no name refused), a tampered copy, a truncated one, one over
other data, one of another version and a duplicate refused with their
reasons, a name of hostile bytes shown escaped; the table read in headless
Chromium. Then the faults: the server killed (SIGKILL) at random moments
while games flow, and every acknowledged score there afterwards with no
half entry; PostgreSQL stopped and started under load, with 503s meanwhile
and nothing lost; a recording that never ends, one that asks for far more
memory than a game needs, and one slower than the wall-clock cap, each
stopped by its limit with a 422; the bounds on size and on submissions per
address. No replay folder is left behind.

    tests/salon/salon.py build/dev
"""
import argparse
import base64
import http.client
import json
import os
import random
import shutil
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'web'))

from apoyo_salon import (FALLO, GRABACIONES, POSTGRES, RAIZ, SALON, comprueba, con_nombre, corta, lee, partidas,  # noqa: E402
                         reescrita, reproduce_con_el_juego, teclea_nombre)

HOSTIL = bytes([0x3C, 0x26, 0x22, 0x82, 0x27])  # < & " é ' : what a hostile name may hold
HOSTIL_UTF8 = '<&"\u00e9\''


class PRUEBA:
    def __init__(self, compilacion):
        self.salon = os.path.join(compilacion, 'zumbel_salon')
        self.jugador = os.path.join(compilacion, 'zumbel_jugador')
        self.juego = os.path.join(compilacion, 'zumbel')
        self.carpeta = os.path.join(compilacion, 'salon_pruebas')
        shutil.rmtree(self.carpeta, ignore_errors=True)
        os.makedirs(self.carpeta)
        self.temporal = os.path.join(self.carpeta, 'tmp')
        os.makedirs(self.temporal)
        os.chmod(self.temporal, 0o1777)
        self.registro = os.path.join(self.carpeta, 'servidor.log')
        self.hechos = []

    def servidor(self, base, *extra):
        return SALON(self.salon, base, '--envios-por-minuto', '0', *extra, temporal=self.temporal,
                     registro=self.registro)

    def hecho(self, texto):
        print('  ok: ' + texto, flush=True)
        self.hechos.append(texto)

    # ---- The recordings, as the game itself plays them ---------------------

    def prepara(self):
        self.final = lee('final.zrec')
        self.derrota = lee('derrota.zrec')
        # What a player's game sends: the run cut at its game's end mark.
        self.corte = corta(self.jugador, os.path.join(GRABACIONES, 'derrota.zrec'), 1,
                           os.path.join(self.carpeta, 'corte.zrec'))
        # The game over's name typed as hostile bytes.
        self.hostil = reescrita(self.corte, lambda l: teclea_nombre(l, HOSTIL))
        self.en_disco = {}
        for nombre, g in (('final', self.final), ('derrota', self.derrota), ('hostil', self.hostil)):
            self.en_disco[nombre] = reproduce_con_el_juego(self.juego, g, os.path.join(self.carpeta, 'juego_' + nombre))
        comprueba(self.en_disco['hostil'][9][0] == HOSTIL.hex(), 'the hostile name did not go into the table')
        t0 = time.time()
        juegos = partidas(self.jugador, os.path.join(self.carpeta, 'partidas'), 24, hilos=2)
        comprueba(len(juegos) >= 3, 'the player program made only %d distinct games' % len(juegos))
        # Each game also under a second name, as another player would enter it.
        self.pool = (juegos + [con_nombre(g, 1)[0] for g in juegos])[:32]
        self.hecho('%d distinct games by the player program in %.1f s, %d submissions of them'
                   % (len(juegos), time.time() - t0, len(self.pool)))

    # ---- What a player sends ------------------------------------------------

    def acepta(self, s, nombre, grabacion):
        estado, r = s.envia(grabacion)
        comprueba(estado == 201, '%s: %d %s' % (nombre, estado, r))
        disco = self.en_disco[nombre]
        tabla = [(e['nombre_cp437'], e['puntos']) for e in r['tabla']]
        comprueba(tabla == disco, '%s: the server saw the table %s, the game writes %s' % (nombre, tabla, disco))
        comprueba((r['nombre_cp437'], r['puntos']) in disco, '%s: its entry is not in the game\'s table' % nombre)
        return r

    def recorrido(self, base, que):
        a = self.servidor(base)
        b = self.servidor(base)
        try:
            r = self.acepta(a, 'final', self.final)
            # The whole game: ROBOT goes to the top over KELDO, at the last level.
            comprueba(r['nombre'] == 'ROBOT' and r['nivel'] == 19 and r['pasadas'] > 10000, str(r))
            comprueba(r['tabla'][0]['nombre'] == 'ROBOT' and r['tabla'][1]['nombre'] == 'KELDO', str(r['tabla']))
            comprueba(r['puntos'] == self.en_disco['final'][0][1], str(r))
            id_final = r['id']
            comprueba(r['puesto'] == 1, 'the whole game is not first: %s' % r['puesto'])
            r = self.acepta(b, 'derrota', self.derrota)
            comprueba(r['nombre'] == 'ROBOT' and r['nivel'] == 0 and r['puntos'] == self.en_disco['derrota'][9][1],
                      str(r))
            comprueba(r['puesto'] == 2, 'the game over is not second: %s' % r['puesto'])
            estado, r = a.envia(self.corte)
            comprueba(estado == 422 and r.get('motivo') == 'duplicate', 'the game over cut out of its run is another '
                      'game: %d %s' % (estado, r))
            r = self.acepta(a, 'hostil', self.hostil)
            comprueba(r['nombre'] == HOSTIL_UTF8 and r['nombre_cp437'] == HOSTIL.hex(), str(r))
            self.hecho('%s: the whole game (%d points, level 19), the game over and a hostile name kept with the '
                       'table the game writes' % (que, self.en_disco['final'][0][1]))

            cambiada = bytearray(self.derrota)
            cambiada[self.derrota.index(b'\nt ') + 3] ^= 1
            datos_otros = reescrita(self.derrota, lambda l: l.__setitem__(
                next(k for k, x in enumerate(l) if x.startswith(b'dato zumbel0.dat')),
                b'dato zumbel0.dat 0123456789abcdef'))
            otra_version = reescrita(self.derrota, lambda l: l.__setitem__(
                next(k for k, x in enumerate(l) if x.startswith(b'programa')), b'programa 2.00'))
            malas = [
                ('the game by level code, no name', lee('clave.zrec'), 'no-score-entered', 'no name'),
                ('the closed window, no name', lee('cierre.zrec'), 'no-score-entered', 'no name'),
                ('a tampered copy', bytes(cambiada), 'damaged', 'checksum'),
                ('a truncated copy', self.derrota[:len(self.derrota) // 2], 'damaged', 'truncated'),
                ('one over other data', datos_otros, 'other-data', 'zumbel0.dat'),
                ('one of another version', otra_version, 'other-version', '2.00'),
                ('not a recording', b'GIF89a' + bytes(range(256)), 'damaged', 'not a recording'),
                ('a duplicate', self.derrota, 'duplicate', 'already'),
                ('a duplicate sent to the other server', self.final, 'duplicate', 'already'),
            ]
            for nombre, g, motivo, palabras in malas:
                estado, r = (b if 'other server' in nombre else a).envia(g)
                comprueba(estado == 422 and r.get('motivo') == motivo and palabras in r.get('explicacion', ''),
                          '%s: %d %s' % (nombre, estado, r))
                if motivo in ('other-data', 'other-version'):
                    comprueba(r['acepta']['programa'] == ['1.01'] and 'zumbel0.dat' in r['acepta']['datos'], str(r))
            self.hecho('%s: %d recordings refused with their reasons' % (que, len(malas)))

            estado, _ = a.envia(b'ZUMBEL-GRABACION 1\n' + b'x' * (1 << 20))
            comprueba(estado == 413, 'a recording over 1 MB gave %d' % estado)
            estado, cuerpo, _ = a.pide('GET', '/api/partidas/%d.zrec' % id_final)
            comprueba(estado == 200 and cuerpo == self.final, 'the kept recording is not the one sent')
            estado, _, _ = a.pide('GET', '/api/partidas/999999.zrec')
            comprueba(estado == 404, 'an unknown game gave %d' % estado)
            tabla_a, tabla_b = a.salon(), b.salon()
            comprueba(tabla_a == tabla_b and len(tabla_a) == 3, 'the two servers show %s and %s' % (tabla_a, tabla_b))
            comprueba([f['puesto'] for f in tabla_a] == [1, 2, 3] and tabla_a[0]['id'] == id_final, str(tabla_a))
            comprueba(len(a.salon(2)) == 2, 'n=2 did not give two rows')
            self.hecho('%s: both servers show one table of 3; the recordings served back byte for byte' % que)
            return a, b
        except Exception:
            a.mata()
            b.mata()
            raise

    # ---- The page in a browser ------------------------------------------------

    def en_el_navegador(self, s):
        from navegador import NAVEGADOR
        esperado = s.salon()
        perfil = os.path.join(self.carpeta, 'perfil')
        nav = NAVEGADOR(perfil)
        try:
            nav.abre('http://127.0.0.1:%d/' % s.puerto)
            limite = time.time() + 30
            while nav.js('document.readyState') != 'complete' or not nav.js("!!document.getElementById('salon')"):
                comprueba(time.time() < limite, 'the page did not load')
                time.sleep(0.1)
            filas = nav.js("Array.from(document.querySelectorAll('#salon tr')).slice(1).map(r => "
                           "Array.from(r.cells).map(c => c.textContent).concat([r.querySelector('a').href]))")
            injertos = nav.js("document.querySelectorAll('#salon td.nombre *, script').length")
            comprueba(not nav.errores, 'the page showed errors: %s' % nav.errores)
        finally:
            nav.cierra()
        comprueba(injertos == 0, 'a name put elements into the page')
        vistas = [[str(f['puesto']), f['nombre'], str(f['puntos']), '%02d' % f['nivel'], f['fecha'],
                   'ver', 'http://127.0.0.1:%d/jugar/index.html?repeticion=/api/partidas/%d.zrec' % (s.puerto, f['id'])]
                  for f in esperado]
        comprueba(filas == vistas, 'Chromium reads %s, the table is %s' % (filas, vistas))
        self.hecho('Chromium reads the table row by row, the hostile name as text, each row linking its replay')

    def pagina_servida(self, base, navegador=True):
        """The page's folder on /jugar/, and the page's sender (salon.js) in
        Chromium: a game handed over as the page hands it, sent, its rank
        said, the world table shown with each replay's link."""
        web = os.path.join(self.carpeta, 'web')
        os.makedirs(web, exist_ok=True)
        shutil.copy(os.path.join(RAIZ, 'src/platform/web/salon.js'), web)
        with open(os.path.join(web, 'index.html'), 'w') as f:
            f.write('<!DOCTYPE html><title>ZUM-BEL</title><link rel="icon" href="data:,"><main>la pagina</main>'
                    '<script src="salon.js" defer onerror="this.remove()"></script>\n')
        s = self.servidor(base, '--web', web)
        try:
            estado, cuerpo, _ = s.pide('GET', '/jugar/index.html?repeticion=/api/partidas/1.zrec')
            comprueba(estado == 200 and b'la pagina' in cuerpo, 'the page is not served on /jugar/: %d' % estado)
            if navegador:
                self.envio_de_la_pagina(s)
        finally:
            s.para()
        self.hecho('the page\'s folder served on /jugar/')

    def envio_de_la_pagina(self, s):
        from navegador import NAVEGADOR
        antes = len(s.salon())
        juego = self.pool[0]
        nav = NAVEGADOR(os.path.join(self.carpeta, 'perfil_pagina'))
        try:
            nav.abre('http://127.0.0.1:%d/jugar/index.html' % s.puerto)
            limite = time.time() + 30
            while nav.js("document.querySelectorAll('#salon-mundial tbody tr').length") != antes:
                comprueba(time.time() < limite, 'the page did not show the world table')
                time.sleep(0.1)
            nav.js("window.dispatchEvent(new CustomEvent('zumbel-partida', {detail: {grabacion: "
                   "Uint8Array.from(atob('%s'), c => c.charCodeAt(0))}})), 0" % base64.b64encode(juego).decode())
            dicho = ''
            while 'is number' not in dicho or nav.js("document.querySelectorAll('#salon-mundial tbody tr')"
                                                     ".length") != antes + 1:
                comprueba(time.time() < limite + 60, 'the page said %r' % dicho)
                time.sleep(0.1)
                dicho = nav.js("document.querySelector('#salon-mundial .salon-estado').textContent")
            enlaces = nav.js("Array.from(document.querySelectorAll('#salon-mundial tbody a')).map(a => a.href)")
            quedan = nav.js("localStorage.getItem('zumbel-salon-pendientes')")
            comprueba(not nav.errores, 'the page showed errors: %s' % nav.errores)
        finally:
            nav.cierra()
        tabla = s.salon()
        comprueba(len(tabla) == antes + 1, 'the server holds %d games after the page sent one' % len(tabla))
        puesto = next(f['puesto'] for f in tabla if f['id'] == max(g['id'] for g in tabla))
        comprueba(dicho.endswith('is number %d.' % puesto), 'the page said %r, the rank is %d' % (dicho, puesto))
        comprueba(enlaces == ['http://127.0.0.1:%d/jugar/index.html?repeticion=/api/partidas/%d.zrec'
                              % (s.puerto, f['id']) for f in tabla], str(enlaces))
        comprueba(quedan == '[]', 'games left pending in the page: %r' % quedan)
        self.hecho('the page sends a game it hands over, says its rank %d and shows the world table of %d with '
                   'their replays' % (puesto, len(tabla)))

    # ---- Bounds and limits ------------------------------------------------------

    def memoria(self, d, denso):
        for mb in range(28, 80, 2):
            s = self.servidor(os.path.join(self.carpeta, 'memoria%d.sqlite' % mb), '--memoria', str(mb))
            try:
                estado, r = s.envia(d)
                if estado == 201:
                    estado, r = s.envia(denso)
                    comprueba(estado == 422 and r['motivo'] == 'limit' and 'memory limit' in r['explicacion'],
                              'a megabyte of inputs at %d MB: %d %s' % (mb, estado, r))
                    break
                comprueba(estado == 422 and 'memory limit' in r['explicacion'], '%d MB: %d %s' % (mb, estado, r))
            finally:
                s.para()
        else:
            raise FALLO('no memory limit up to 80 MB lets a game be verified')
        self.hecho('a recording asking for far more memory than a game is stopped at %d MB with a 422' % mb)

    def limites(self):
        base = os.path.join(self.carpeta, 'limites.sqlite')
        d = self.derrota

        # The menu's closing key moved four thousand billion polls on: the
        # menu polls for it until a limit stops the replay.
        def sin_fin(l):
            l[-2:] = [b't 4000000000000 52 0']
        nunca = reescrita(reescrita(d, sin_fin).replace(b'fin 853 ', b'fin 4000000000001 '), lambda l: None)
        s = self.servidor(base, '--cpu', '2', '--muro', '60')
        try:
            estado, r = s.envia(nunca)
            comprueba(estado == 422 and r['motivo'] == 'limit' and 'CPU limit of 2 s' in r['explicacion'],
                      'a recording that never ends: %d %s' % (estado, r))
        finally:
            s.para()
        self.hecho('a recording that never ends is stopped by the CPU limit with a 422')

        s = self.servidor(base, '--cpu', '60', '--muro', '1')
        try:
            estado, r = s.envia(nunca)
            comprueba(estado == 422 and r['motivo'] == 'limit' and 'time limit of 1 s' in r['explicacion'],
                      'a slow replay: %d %s' % (estado, r))
        finally:
            s.para()
        self.hecho('a replay slower than the wall-clock cap is stopped by it with a 422')

        # The smallest address space a short game is verified in, then a
        # recording of a megabyte of inputs at that same limit.
        def denso_de(l):
            l[-2:-2] = [b't 849 0 72'] * 94000
        denso = reescrita(d, denso_de)
        s = self.servidor(base)
        try:
            estado, cuerpo, _ = s.pide('GET', '/api/version')
            limites = json.loads(cuerpo)['limites']
        finally:
            s.para()
        comprueba(limites['cpu_s'] == 30 and limites['muro_s'] == 60, str(limites))
        if limites['memoria_mb'] is None:
            print('  (this build runs its replays without a memory limit: not checked)', flush=True)
        else:
            self.memoria(d, denso)

        s = SALON(self.salon, base, '--envios-por-minuto', '3', temporal=self.temporal, registro=self.registro)
        try:
            estados = [s.envia(self.pool[k])[0] for k in range(4)]
            comprueba(estados == [201, 201, 201, 429], 'four games in a minute with a bound of 3: %s' % estados)
        finally:
            s.para()
        self.hecho('a fourth submission in a minute from one address gets a 429')

    # ---- Faults -----------------------------------------------------------------

    def muertes(self, base, que, comprueba_base=None):
        """Games sent by 4 clients while the server is killed at random moments."""
        s = self.servidor(base)
        pendientes = list(self.pool)
        acuses, respuestas, cerrojo = {}, [], threading.Lock()
        fin = threading.Event()

        def cliente():
            while True:
                with cerrojo:
                    if not pendientes:
                        return
                    g = pendientes.pop()
                try:
                    estado, r = s.envia(g, espera=60)
                except (OSError, http.client.HTTPException):
                    estado, r = None, {}
                with cerrojo:
                    respuestas.append(estado)
                    if estado == 201:
                        acuses[r['id']] = (g, r['puntos'], r['nombre_cp437'])
                    elif estado == 422 and r.get('motivo') == 'duplicate':
                        pass  # kept by a server killed before it could answer
                    else:
                        comprueba(estado in (None, 503), 'under kills: %s %s' % (estado, r))
                        pendientes.append(g)
                time.sleep(0.01)

        def contestadas():
            with cerrojo:
                return sum(1 for e in respuestas if e is not None)

        hilos = [threading.Thread(target=cliente) for _ in range(4)]
        for h in hilos:
            h.start()
        muertes = 0
        azar = random.Random(7)
        try:
            while any(h.is_alive() for h in hilos):
                # A kill at a random moment once the new server has answered
                # something, so the games move on however slow the build.
                antes = contestadas()
                limite = time.time() + 120
                while contestadas() == antes and any(h.is_alive() for h in hilos) and time.time() < limite:
                    time.sleep(0.01)
                time.sleep(azar.uniform(0, 0.4))
                if any(h.is_alive() for h in hilos):
                    s.mata()
                    muertes += 1
                    s.arranca()
        finally:
            fin.set()
            for h in hilos:
                h.join()
        s.mata()
        s.arranca()
        try:
            filas = s.salon()
            enviadas = {g for g in self.pool}
            por_id = {f['id']: f for f in filas}
            for id_, (g, puntos, nombre) in acuses.items():
                comprueba(id_ in por_id and por_id[id_]['puntos'] == puntos and
                          por_id[id_]['nombre_cp437'] == nombre, '%s: acknowledged game %d is lost' % (que, id_))
            comprueba(len(filas) == len(self.pool), '%s: %d rows for %d distinct games' % (que, len(filas),
                                                                                          len(self.pool)))
            for f in filas:
                estado, cuerpo, _ = s.pide('GET', '/api/partidas/%d.zrec' % f['id'])
                comprueba(estado == 200 and cuerpo in enviadas, '%s: row %d holds no whole recording' % (que, f['id']))
            if comprueba_base:
                comprueba_base()
        finally:
            s.para()
        comprueba(muertes >= 3, '%s: the server was killed only %d times' % (que, muertes))
        self.hecho('%s: killed %d times under %d submissions; all %d acknowledged there, %d rows, none half written'
                   % (que, muertes, len(respuestas), len(acuses), len(filas)))

    def caida_de_postgres(self, pg, base):
        s = self.servidor(base)
        vistos, acuses, cerrojo = [], {}, threading.Lock()
        hecho = {g: False for g in self.pool}
        caida = {'ahora': False}
        parar = threading.Event()

        def cliente(k):
            orden = list(self.pool)
            random.Random(k).shuffle(orden)
            while not parar.is_set():
                for g in orden:
                    if parar.is_set():
                        return
                    if hecho[g]:
                        continue
                    estado, r = s.envia(g, espera=60)
                    with cerrojo:
                        vistos.append((caida['ahora'], estado, r.get('motivo')))
                        if estado == 201:
                            acuses[r['id']] = r['puntos']
                            hecho[g] = True
                        elif estado == 422 and r.get('motivo') == 'duplicate':
                            hecho[g] = True
                    time.sleep(0.02)

        hilos = [threading.Thread(target=cliente, args=(k,)) for k in range(4)]
        for h in hilos:
            h.start()
        try:
            time.sleep(0.8)
            pg.para()
            caida['ahora'] = True
            time.sleep(2)
            caida['ahora'] = False
            pg.arranca()
            limite = time.time() + 120
            while not all(hecho.values()):
                comprueba(time.time() < limite, 'the games were not all kept after PostgreSQL came back')
                time.sleep(0.1)
        finally:
            parar.set()
            for h in hilos:
                h.join()
        try:
            durante = [(e, m) for ahora, e, m in vistos if ahora]
            comprueba(durante and all(e == 503 and m == 'database' for e, m in durante[1:]),
                      'while PostgreSQL was down the server answered %s' % sorted(set(durante)))
            comprueba(all(e in (201, 422, 503) for _, e, _ in vistos), 'answers: %s' % sorted({e for _, e, _ in vistos}))
            filas = s.salon()
            por_id = {f['id']: f['puntos'] for f in filas}
            comprueba(all(por_id.get(i) == p for i, p in acuses.items()), 'an acknowledged game was lost')
            comprueba(len(filas) == len(self.pool), '%d rows for %d games' % (len(filas), len(self.pool)))
        finally:
            s.para()
        self.hecho('PostgreSQL stopped for 2 s under 4 clients: %d clear 503s meanwhile, all %d games kept after'
                   % (sum(1 for e, _ in durante if e == 503), len(filas)))


def main():
    argumentos = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    argumentos.add_argument('compilacion')
    argumentos.add_argument('--sin-navegador', action='store_true', help='leave Chromium out')
    a = argumentos.parse_args()
    p = PRUEBA(os.path.abspath(a.compilacion))
    pg = None
    try:
        print('== the recordings as the game itself plays them back', flush=True)
        p.prepara()
        print('== SQLite', flush=True)
        base = os.path.join(p.carpeta, 'salon.sqlite')
        s, t = p.recorrido(base, 'SQLite')
        if not a.sin_navegador:
            p.en_el_navegador(s)
        s.para()
        t.para()
        p.pagina_servida(base, not a.sin_navegador)
        print('== PostgreSQL 15', flush=True)
        pg = POSTGRES(os.path.join(p.carpeta, 'postgres'))
        s, t = p.recorrido(pg.direccion, 'PostgreSQL')
        s.para()
        t.para()
        print('== limits and bounds', flush=True)
        p.limites()
        print('== faults', flush=True)
        import sqlite3
        base_muertes = os.path.join(p.carpeta, 'muertes.sqlite')

        def integra():
            r = sqlite3.connect(base_muertes).execute('PRAGMA integrity_check').fetchone()[0]
            comprueba(r == 'ok', 'the SQLite file after the kills: %s' % r)
        p.muertes(base_muertes, 'SQLite', integra)
        pg.ejecuta([POSTGRES.BIN + '/createdb', '-h', '127.0.0.1', '-p', str(pg.puerto), '-U', 'zumbel', 'muertes'])
        p.muertes(pg.direccion.replace('/salon', '/muertes'), 'PostgreSQL')
        pg.ejecuta([POSTGRES.BIN + '/createdb', '-h', '127.0.0.1', '-p', str(pg.puerto), '-U', 'zumbel', 'caida'])
        p.caida_de_postgres(pg, pg.direccion.replace('/salon', '/caida'))
        restos = os.listdir(p.temporal)
        comprueba(not restos, 'replay folders left behind: %s' % restos[:5])
        p.hecho('no replay folder left behind')
    except FALLO as e:
        print('FAILED: %s' % e, flush=True)
        print('(the servers\' log: %s)' % p.registro)
        return 1
    finally:
        SALON.acaba_todos()
        if pg:
            try:
                pg.para()
            except FALLO:
                pass
    print('the world hall of fame: %d checks passed' % len(p.hechos))
    return 0


if __name__ == '__main__':
    sys.exit(main())
