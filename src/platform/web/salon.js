// The world hall of fame from the page: when the page is served by
// zumbel_salon (on /jugar/), each game that entered a name is sent there
// as the page hands it over (a `zumbel-partida` event holding the game's
// recording), and the world table is shown under the game with a link to
// watch each replay. Served by anything else, it does nothing at all.
(function () {
  'use strict';
  const API = new URL('../api/', document.baseURI);
  const PENDIENTES = 'zumbel-salon-pendientes';
  let caja = null, estado = null, tabla = null;

  function pendientes() {
    try { return JSON.parse(localStorage.getItem(PENDIENTES)) || []; } catch (e) { return []; }
  }
  function guarda(lista) {
    try { localStorage.setItem(PENDIENTES, JSON.stringify(lista.slice(-20))); } catch (e) { /* no storage: sent once */ }
  }
  function a_base64(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }
  function de_base64(texto) {
    const s = atob(texto), b = new Uint8Array(s.length);
    for (let i = 0; i < s.length; ++i) b[i] = s.charCodeAt(i);
    return b;
  }
  function bytes_de(g) {
    if (g instanceof Uint8Array) return g;
    if (g instanceof ArrayBuffer) return new Uint8Array(g);
    if (ArrayBuffer.isView(g)) return new Uint8Array(g.buffer, g.byteOffset, g.byteLength);
    if (typeof g === 'string') return new TextEncoder().encode(g);
    return null;
  }

  function dice(texto) { if (estado) estado.textContent = texto; }

  // The box under the game: the page's own place for it, or one of ours.
  function monta() {
    caja = document.getElementById('salon-mundial');
    if (!caja) {
      caja = document.createElement('section');
      caja.id = 'salon-mundial';
      (document.querySelector('main') || document.body).appendChild(caja);
    }
    const titulo = document.createElement('p');
    titulo.textContent = 'World hall of fame';
    estado = document.createElement('p');
    estado.className = 'salon-estado';
    tabla = document.createElement('table');
    tabla.className = 'salon-tabla';
    caja.replaceChildren(titulo, estado, tabla);
  }

  function celda(fila, texto) {
    const c = fila.insertCell();
    c.textContent = texto;
    return c;
  }

  async function muestra_tabla() {
    const r = await fetch(new URL('salon?n=10', API), { cache: 'no-store' });
    if (!r.ok) return;
    const { salon } = await r.json();
    tabla.replaceChildren();
    const cabeza = tabla.createTHead().insertRow();
    for (const t of ['#', 'Name', 'Score', 'Level', '']) celda(cabeza, t);
    const cuerpo = tabla.createTBody();
    for (const f of salon) {
      const fila = cuerpo.insertRow();
      celda(fila, String(f.puesto));
      celda(fila, String(f.nombre)).className = 'nombre';  // as text: a name is never trusted
      celda(fila, String(f.puntos));
      celda(fila, String(f.nivel).padStart(2, '0'));
      const enlace = document.createElement('a');
      enlace.textContent = 'watch';
      enlace.href = 'index.html?repeticion=/api/partidas/' + Number(f.id) + '.zrec';
      fila.insertCell().appendChild(enlace);
    }
  }

  // One game to the server: true once the server has answered for it.
  async function envia(bytes) {
    let r;
    try {
      r = await fetch(new URL('partidas', API), {
        method: 'POST', body: bytes, headers: { 'Content-Type': 'application/octet-stream' },
        signal: AbortSignal.timeout(180000),
      });
    } catch (e) {
      dice('World hall of fame: not reached; the game is kept and sent later.');
      return false;
    }
    let j = {};
    try { j = await r.json(); } catch (e) { /* an answer with no JSON */ }
    if (r.status === 201) {
      dice('World hall of fame: ' + j.nombre + ' with ' + j.puntos + ' points is number ' + j.puesto + '.');
    } else if (r.status === 422 && j.motivo === 'duplicate') {
      dice('World hall of fame: this game is there already.');
    } else if (r.status === 422 || r.status === 413) {
      dice('World hall of fame: the game was refused: ' + (j.explicacion || r.status) + '.');
    } else {
      dice('World hall of fame: busy (' + r.status + '); the game is kept and sent later.');
      return false;
    }
    return true;
  }

  let cadena = Promise.resolve();
  // Every pending game in order, one at a time; each stays kept until answered.
  function vacia() {
    cadena = cadena.then(async () => {
      for (const g of pendientes()) {
        if (!(await envia(de_base64(g)))) return;
        guarda(pendientes().filter((x) => x !== g));
      }
      await muestra_tabla();
    }).catch(() => {});
    return cadena;
  }

  async function empieza() {
    // zumbel_salon serves the page on /jugar/; anywhere else, not a request.
    if (!/\/jugar\/[^/]*$/.test(location.pathname)) return;
    let version;
    try {
      const r = await fetch(new URL('version', API), { cache: 'no-store' });
      version = r.ok ? await r.json() : null;
    } catch (e) { version = null; }
    if (!version || !version.programa) return;  // not served by a world hall of fame
    monta();
    window.addEventListener('zumbel-partida', (e) => {
      const bytes = bytes_de(e.detail && e.detail.grabacion);
      if (!bytes || bytes.length === 0) return;
      guarda(pendientes().concat([a_base64(bytes)]));
      dice('World hall of fame: sending the game...');
      vacia();
    });
    window.zumbelSalon = { vacia };
    await vacia();
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', empieza);
  else empieza();
})();
