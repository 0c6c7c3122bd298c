#!/usr/bin/python3
"""The world hall of fame under load, on loopback, bounded in count and time.

Short games made by the player program (each turns on the ghosts at a
score of its own), each typed in under several names, mixed with
duplicates and bad recordings (tampered, truncated, no name entered), are
sent by concurrent clients to one server on SQLite and then on a throwaway
PostgreSQL 15 cluster. For each database it reports the throughput, the
latency's median and 99th percentile, the replays per second per core the
server was given, and whether the table then holds exactly the games that
were accepted.

    bench/carga_salon.py build/release                 # 1 000 submissions, 50 clients
    bench/carga_salon.py build/dev --rapido            # the test command's short run, 2 cores
"""
import argparse
import os
import random
import shutil
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'tests/salon'))

from apoyo_salon import FALLO, POSTGRES, SALON, comprueba, con_nombre, partidas, reescrita  # noqa: E402

def lote(juegos, envios, azar):
    """`envios` submissions: 80 % distinct good games, 10 % duplicates, 10 % bad ones."""
    buenas = []
    for k in range(envios * 8 // 10):
        buenas.append(con_nombre(juegos[k % len(juegos)], k // len(juegos) + 1)[0])
    envio = [('buena', g) for g in buenas]
    envio += [('duplicada', azar.choice(buenas)) for _ in range(envios // 10)]
    for k in range(envios - len(envio)):
        g = bytearray(azar.choice(buenas))
        if k % 3 == 0:
            g[g.index(b'\nt ') + 3] ^= 1
        elif k % 3 == 1:
            g = g[:len(g) // 2]
        else:
            g = reescrita(bytes(g), lambda l: l.__delitem__(slice(len(l) - 7, len(l) - 1)))
        envio.append(('mala', bytes(g)))
    azar.shuffle(envio)
    return envio


def carga(salon, envio, clientes):
    cola = list(envio)
    cerrojo = threading.Lock()
    resultados = []

    def cliente():
        while True:
            with cerrojo:
                if not cola:
                    return
                tipo, g = cola.pop()
            t = time.monotonic()
            estado, r = salon.envia(g, espera=300)
            with cerrojo:
                resultados.append((tipo, g, estado, r, time.monotonic() - t))

    hilos = [threading.Thread(target=cliente) for _ in range(clientes)]
    t0 = time.monotonic()
    for h in hilos:
        h.start()
    for h in hilos:
        h.join()
    return resultados, time.monotonic() - t0


def cpu_del_proceso(pid):
    """CPU seconds of a process and its waited-for children."""
    campos = open('/proc/%d/stat' % pid).read().rsplit(')', 1)[1].split()
    return sum(int(x) for x in campos[11:15]) / os.sysconf('SC_CLK_TCK')


def una_base(nombre, programa, base, envio, clientes, nucleos, temporal):
    s = SALON(programa, base, '--envios-por-minuto', '0', '--verificaciones', str(nucleos), temporal=temporal)
    try:
        cpu0 = cpu_del_proceso(s.proceso.pid)
        resultados, segundos = carga(s, envio, clientes)
        cpu = cpu_del_proceso(s.proceso.pid) - cpu0
        filas = s.salon(1000)
    finally:
        s.para()
    aceptadas = {r['id']: (r['nombre_cp437'], r['puntos']) for _, _, e, r, _ in resultados if e == 201}
    por_tipo = {}
    for tipo, _, e, r, _ in resultados:
        por_tipo.setdefault((tipo, e, r.get('motivo', '')), 0)
        por_tipo[(tipo, e, r.get('motivo', ''))] += 1
    # Each good game accepted once (its duplicate, whichever came first,
    # refused), every bad one refused.
    veces = {}
    for tipo, g, e, r, _ in resultados:
        if tipo != 'mala':
            veces.setdefault(g, []).append((e, r.get('motivo')))
        else:
            comprueba(e == 422 and r.get('motivo') != 'duplicate', '%s: a bad recording got %d %s' % (nombre, e, r))
    for g, v in veces.items():
        comprueba(sorted(v, key=str)[0][0] == 201 and all(x == (422, 'duplicate') for x in sorted(v, key=str)[1:]),
                  '%s: one game got %s' % (nombre, v))
    comprueba(all(e in (201, 422) for _, _, e, _, _ in resultados), '%s: %s' % (nombre, por_tipo))
    en_tabla = {f['id']: (f['nombre_cp437'], f['puntos']) for f in filas}
    comprueba(en_tabla == aceptadas, '%s: the table holds %d rows, %d were accepted' % (nombre, len(en_tabla),
                                                                                       len(aceptadas)))
    latencias = sorted(x for *_, x in resultados)
    replays = sum(1 for _, _, e, r, _ in resultados if not (e == 422 and r.get('motivo') == 'duplicate'))
    return {
        'base': nombre, 'envios': len(resultados), 'aceptadas': len(aceptadas), 'segundos': segundos,
        'por_segundo': len(resultados) / segundos, 'p50': statistics.median(latencias) * 1000,
        'p99': latencias[min(len(latencias) - 1, int(len(latencias) * 0.99))] * 1000,
        'replays_por_nucleo': replays / segundos / nucleos, 'cpu_por_replay': cpu / max(1, replays) * 1000,
        'por_tipo': por_tipo,
    }


def main():
    a = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument('compilacion')
    a.add_argument('--rapido', action='store_true', help='the test command\'s short run: 100 submissions, 2 cores')
    a.add_argument('--envios', type=int, default=1000)
    a.add_argument('--clientes', type=int, default=50)
    a.add_argument('--nucleos', type=int, default=0, help='replays at once (default: every core)')
    a.add_argument('--informe', help='a Markdown table of the figures, written here')
    o = a.parse_args()
    if o.rapido:
        o.envios, o.nucleos = 100, 2
    nucleos = o.nucleos or len(os.sched_getaffinity(0))
    compilacion = os.path.abspath(o.compilacion)
    carpeta = os.path.join(compilacion, 'salon_carga')
    shutil.rmtree(carpeta, ignore_errors=True)
    temporal = os.path.join(carpeta, 'tmp')
    os.makedirs(temporal)
    os.chmod(temporal, 0o1777)
    pg = None
    try:
        t = time.monotonic()
        juegos = partidas(os.path.join(compilacion, 'zumbel_jugador'), os.path.join(carpeta, 'partidas'),
                          12 if o.rapido else 60, hilos=max(2, min(8, nucleos)))
        print('%d distinct games by the player program in %.1f s' % (len(juegos), time.monotonic() - t), flush=True)
        envio = lote(juegos, o.envios, random.Random(1))
        programa = os.path.join(compilacion, 'zumbel_salon')
        cifras = [una_base('SQLite', programa, os.path.join(carpeta, 'carga.sqlite'), envio, o.clientes, nucleos,
                           temporal)]
        pg = POSTGRES(os.path.join(carpeta, 'postgres'))
        cifras.append(una_base('PostgreSQL 15', programa, pg.direccion, envio, o.clientes, nucleos, temporal))
    except FALLO as e:
        print('FAILED: %s' % e, flush=True)
        return 1
    finally:
        SALON.acaba_todos()
        if pg:
            pg.para()
    cabecera = ('| Database | Submissions | Accepted | Seconds | Per second | p50 ms | p99 ms | Replays/s per core |'
                ' CPU ms per replay |\n|---|---:|---:|---:|---:|---:|---:|---:|---:|\n')
    tabla = cabecera + ''.join(
        '| %s | %d | %d | %.1f | %.1f | %.0f | %.0f | %.1f | %.0f |\n' % (
            c['base'], c['envios'], c['aceptadas'], c['segundos'], c['por_segundo'], c['p50'], c['p99'],
            c['replays_por_nucleo'], c['cpu_por_replay']) for c in cifras)
    print('%d clients, %d replays at once on %d cores; the table holds exactly the accepted games on both:'
          % (o.clientes, nucleos, len(os.sched_getaffinity(0))))
    print(tabla)
    for c in cifras:
        print('%s: %s' % (c['base'], ', '.join('%s %s %s: %d' % (k[0], k[1], k[2], n)
                                                 for k, n in sorted(c['por_tipo'].items()))))
    if o.informe:
        with open(o.informe, 'w') as f:
            f.write(tabla)
    return 0


if __name__ == '__main__':
    sys.exit(main())
