"""What the world hall of fame's test and load run share: the server as a
process, a throwaway PostgreSQL cluster, games made by the player program,
recordings rewritten as a recorder would have written them, and HTTP."""
import http.client
import json
import os
import pwd
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

RAIZ = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GRABACIONES = os.path.join(RAIZ, 'tests/grabacion/grabaciones')
DATOS = os.path.join(RAIZ, 'data')


class FALLO(Exception):
    pass


def comprueba(condicion, mensaje):
    if not condicion:
        raise FALLO(mensaje)


def fnv(b):
    h = 0xcbf29ce484222325
    for c in b:
        h = ((h ^ c) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return '%016x' % h


def lee(nombre):
    with open(os.path.join(GRABACIONES, nombre), 'rb') as f:
        return f.read()


def reescrita(grabacion, cambia):
    """The recording's lines (bytes) changed by `cambia`, closed with a fresh checksum."""
    lineas = grabacion.split(b'\n')[:-1]
    fin = lineas.pop()
    cambia(lineas)
    cuerpo = b''.join(l + b'\n' for l in lineas)
    return cuerpo + b'fin ' + fin.split()[1] + b' ' + fnv(cuerpo).encode() + b'\n'


LETRAS = b'ABCDEFGHIJKLMNOPQRSTUVWXYZ'


def con_nombre(grabacion, k):
    """A game of the player program with the name typed as the k-th of AAAAA, AAAAB, ..."""
    nombre = bytearray()
    for _ in range(5):
        nombre.insert(0, LETRAS[k % 26])
        k //= 26
    return reescrita(grabacion, lambda l: teclea_nombre(l, bytes(nombre))), nombre.hex()


def teclea_nombre(lineas, nombre):
    """The five keys after the last space (the name's) typed as `nombre`."""
    i = max(n for n, l in enumerate(lineas) if l.startswith(b't ') and l.split()[2] == b'32')
    teclas = [n for n in range(i + 1, len(lineas)) if lineas[n].startswith(b't ')][:5]
    for j, n in enumerate(teclas):
        c = lineas[n].split()
        lineas[n] = b' '.join([c[0], c[1], str(nombre[j]).encode(), c[3]])


def tabla_en_disco(fichero):
    """zumbel3.dat as the game wrote it: ten (name bytes as hex, score)."""
    b = open(fichero, 'rb').read()
    comprueba(len(b) == 100, '%s is not a whole table' % fichero)
    return [(b[10 * i:10 * i + 5].hex(), int.from_bytes(b[10 * i + 6:10 * i + 10], 'little', signed=True))
            for i in range(10)]


def reproduce_con_el_juego(programa, grabacion, carpeta):
    """The recording played back by the game itself in a fresh folder: the table it leaves."""
    os.makedirs(carpeta)
    for n in range(10):
        shutil.copy(os.path.join(DATOS, 'zumbel%d.dat' % n), carpeta)
    with open(os.path.join(carpeta, 'partida.zrec'), 'wb') as f:
        f.write(grabacion)
    interruptores = []
    for l in grabacion.split(b'\n')[:20]:
        if l.startswith(b'interruptores '):
            interruptores = [w.decode() for w in l.split()[1:] if w != b'ninguno']
    entorno = dict(os.environ, ZUMBEL_SIN_PANTALLA='1', ZUMBEL_REPRODUCIR='partida.zrec', ZUMBEL_AJUSTES='')
    r = subprocess.run([programa] + interruptores, cwd=carpeta, env=entorno, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, timeout=300)
    # A cut leaves at its game's end with 5, a whole run through the menu with 0.
    acabado = 5 if b'\ncorte ' in grabacion else 0
    comprueba(r.returncode == acabado, 'the game itself did not play the recording back: %s' % r.stderr.decode())
    return tabla_en_disco(os.path.join(carpeta, 'zumbel3.dat'))


def corta(jugador, origen, partida, destino):
    """The run of `origen` through game `partida`'s end mark, as the player program cuts it."""
    r = subprocess.run([jugador, 'corta', origen, str(partida), destino], stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, timeout=60)
    comprueba(r.returncode == 0, 'the player program did not cut %s: %s' % (origen, r.stderr.decode()))
    with open(destino, 'rb') as f:
        return f.read()


def partidas(jugador, carpeta, cuantas, hilos=2):
    """`cuantas` short games by the player program (each turns on the ghosts
    at its own score), as recordings: the distinct ones, in order."""
    os.makedirs(carpeta, exist_ok=True)

    def una(k):
        sitio = os.path.join(carpeta, 'p%04d' % k)
        os.makedirs(sitio, exist_ok=True)
        for n in range(10):
            shutil.copy(os.path.join(DATOS, 'zumbel%d.dat' % n), sitio)
        r = subprocess.run([jugador, 'g.zrec', 'derrota=%d' % (5200 + 130 * k)], cwd=sitio,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        comprueba(r.returncode == 0, 'the player program failed on game %d' % k)
        with open(os.path.join(sitio, 'g.zrec'), 'rb') as f:
            return f.read()

    with ThreadPoolExecutor(hilos) as ejecutor:
        hechas = list(ejecutor.map(una, range(cuantas)))
    vistas, distintas = set(), []
    for g in hechas:
        if g not in vistas:
            vistas.add(g)
            distintas.append(g)
    return distintas


class SALON:
    """zumbel_salon as a process on a free loopback port."""

    en_marcha = []  # every one started, for acaba_todos

    @staticmethod
    def acaba_todos():
        """Kills whatever server a failed check left running."""
        for s in SALON.en_marcha:
            if s.proceso and s.proceso.poll() is None:
                s.proceso.kill()
                s.proceso.wait()

    def __init__(self, programa, base, *extra, temporal=None, registro=None):
        self.programa, self.base, self.extra = programa, base, list(extra)
        self.temporal = temporal
        self.registro = registro or tempfile.mktemp(suffix='.log')
        self.proceso = None
        SALON.en_marcha.append(self)
        self.arranca()

    def arranca(self):
        entorno = dict(os.environ)
        if self.temporal:
            entorno['TMPDIR'] = self.temporal
        self.proceso = subprocess.Popen(
            [self.programa, '--base', self.base, '--puerto', '0', '--datos', DATOS] + self.extra,
            stdout=subprocess.PIPE, stderr=open(self.registro, 'ab'), env=entorno)
        listo = select.select([self.proceso.stdout], [], [], 60)[0]
        linea = self.proceso.stdout.readline().decode() if listo else ''
        if 'listening on http://' not in linea:
            self.proceso.kill()
            raise FALLO('the server did not start: %s %s' % (linea, open(self.registro).read()[-2000:]))
        self.puerto = int(linea.rsplit(':', 1)[1].strip().strip('/'))

    def mata(self):
        self.proceso.send_signal(signal.SIGKILL)
        self.proceso.wait()

    def para(self):
        self.proceso.send_signal(signal.SIGTERM)
        try:
            estado = self.proceso.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proceso.kill()
            raise FALLO('the server did not end on SIGTERM')
        comprueba(estado == 0, 'the server ended on SIGTERM with status %s' % estado)

    def pide(self, metodo, ruta, cuerpo=None, cabeceras=None, espera=120):
        c = http.client.HTTPConnection('127.0.0.1', self.puerto, timeout=espera)
        try:
            c.request(metodo, ruta, body=cuerpo, headers=cabeceras or {})
            r = c.getresponse()
            return r.status, r.read(), dict(r.getheaders())
        finally:
            c.close()

    def envia(self, grabacion, espera=120):
        estado, cuerpo, _ = self.pide('POST', '/api/partidas', grabacion,
                                      {'Content-Type': 'application/octet-stream'}, espera)
        try:
            return estado, json.loads(cuerpo)
        except ValueError:
            return estado, {'cuerpo': cuerpo.decode('latin-1')}

    def salon(self, n=1000):
        estado, cuerpo, _ = self.pide('GET', '/api/salon?n=%d' % n)
        comprueba(estado == 200, 'GET /api/salon gave %d' % estado)
        return json.loads(cuerpo)['salon']


def puerto_libre():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class POSTGRES:
    """A throwaway PostgreSQL 15 cluster in `carpeta`, run by an unprivileged user."""

    BIN = '/usr/lib/postgresql/15/bin'

    def __init__(self, carpeta):
        self.carpeta = carpeta
        self.datos = os.path.join(carpeta, 'datos')
        shutil.rmtree(carpeta, ignore_errors=True)
        os.makedirs(carpeta)
        self.como = []
        if os.geteuid() == 0:
            nadie = pwd.getpwnam('nobody')
            os.chown(carpeta, nadie.pw_uid, nadie.pw_gid)
            self.como = ['runuser', '-u', 'nobody', '--']
        self.puerto = puerto_libre()
        self.ejecuta([self.BIN + '/initdb', '-D', self.datos, '-U', 'zumbel', '-A', 'trust', '-E', 'UTF8',
                      '--no-sync'])
        self.arranca()
        self.ejecuta([self.BIN + '/createdb', '-h', '127.0.0.1', '-p', str(self.puerto), '-U', 'zumbel', 'salon'])
        self.direccion = 'postgresql://zumbel@127.0.0.1:%d/salon' % self.puerto

    def ejecuta(self, orden):
        r = subprocess.run(self.como + orden, cwd=self.carpeta, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        comprueba(r.returncode == 0, '%s failed: %s' % (orden[0], r.stdout.decode()[-2000:]))

    def arranca(self):
        self.ejecuta([self.BIN + '/pg_ctl', '-D', self.datos, '-l', os.path.join(self.carpeta, 'registro.txt'),
                      '-w', '-t', '60', '-o',
                      '-p %d -k %s -c listen_addresses=127.0.0.1 -c max_connections=200' % (self.puerto, self.carpeta),
                      'start'])

    def para(self):
        self.ejecuta([self.BIN + '/pg_ctl', '-D', self.datos, '-m', 'fast', '-w', 'stop'])

    def consulta(self, sql):
        r = subprocess.run(['psql', '-h', '127.0.0.1', '-p', str(self.puerto), '-U', 'zumbel', '-d', 'salon',
                            '-At', '-c', sql], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        comprueba(r.returncode == 0, 'psql: %s' % r.stdout.decode())
        return r.stdout.decode().strip()
