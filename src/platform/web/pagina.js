// The page around the game: the canvas it draws on, the speaker, the text
// the program writes to its console, and the folder its hall of fame is
// kept in, stored in the browser's IndexedDB so that it outlives the tab.
Module.zumbel = (function () {
  const lienzo = document.getElementById('pantalla');
  const marco = document.getElementById('marco');
  const salida = document.getElementById('salida');
  const contexto = lienzo.getContext('2d', { alpha: false });
  let imagen = null;
  // What the page did, for a test to look at (`marcas`: how a replay's start
  // went, printed by a test that waited for it in vain).
  const estado = { cuadros: 0, tonos: [], fin: null, guardados: 0, lineas: [], partidas: [], marcas: [] };

  function presenta(bytes, ancho, alto) {
    if (lienzo.width !== ancho || lienzo.height !== alto) {
      lienzo.width = ancho;
      lienzo.height = alto;
      imagen = null;
    }
    if (!imagen) imagen = contexto.createImageData(ancho, alto);
    imagen.data.set(bytes);
    contexto.putImageData(imagen, 0, 0);
    estado.cuadros++;
  }

  // The speaker: a square wave, switched on and off. Browsers let sound
  // start only after the player has pressed something.
  // The settings' volume (0 to 1) and mute scale the speaker's level.
  let audio = null, oscilador = null, volumen = null, hercios = 0, nivel = 1, silencio = false;
  function aplica_tono() {
    const suena = hercios > 0 && !document.hidden;
    estado.nivel = suena && !silencio ? 0.06 * nivel : 0;
    if (suena) estado.nivel_oido = estado.nivel;  // the level the last tone sounded at
    if (!audio) return;
    const t = audio.currentTime;
    // A hidden tab's timers are slowed to a crawl: a tone left sounding
    // there would go on for seconds, so the speaker is quiet meanwhile.
    if (suena) oscilador.frequency.setValueAtTime(hercios, t);
    volumen.gain.setValueAtTime(estado.nivel, t);
  }
  // The mute key of the settings.
  function cambia_silencio() {
    silencio = !silencio;
    aplica_tono();
    avisa(silencio ? 'Sound off.' : '');
  }
  document.addEventListener('visibilitychange', aplica_tono);
  function despierta_audio() {
    if (!audio && window.AudioContext) {
      audio = new AudioContext();
      oscilador = audio.createOscillator();
      oscilador.type = 'square';
      volumen = audio.createGain();
      volumen.gain.value = 0;
      oscilador.connect(volumen).connect(audio.destination);
      oscilador.start();
    }
    if (audio && audio.state === 'suspended') audio.resume();
    aplica_tono();
  }
  document.addEventListener('keydown', despierta_audio, true);
  document.addEventListener('mousedown', despierta_audio, true);
  function tono(h) {
    hercios = h;
    estado.tonos.push([performance.now(), h]);
    if (estado.tonos.length > 4096) estado.tonos.splice(0, 2048);
    aplica_tono();
  }

  function pantallaCompleta() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (marco.requestFullscreen) marco.requestFullscreen().catch(() => {});
  }
  document.getElementById('completa').addEventListener('click', () => { pantallaCompleta(); lienzo.focus(); });
  lienzo.addEventListener('contextmenu', (e) => e.preventDefault());

  // The console as a small terminal: the program's colours (ANSI order),
  // its screen clears, and a column move padded with spaces. Like the text
  // screen it shows the latest screenful only, and a switch of video mode
  // (which clears the text screen, or hides it behind a picture) clears it.
  const COLORES = ['#000', '#a00', '#0a0', '#a50', '#00a', '#a0a', '#0aa', '#aaa',
                   '#555', '#f55', '#5f5', '#ff5', '#55f', '#f5f', '#5ff', '#fff'];
  const FILAS = 25;
  let color = null, brillo = false, columna = 0, fila = null;
  function escribe(texto) {
    if (texto === '') return;
    const trozo = document.createElement('span');
    if (color !== null) trozo.style.color = COLORES[color + (brillo ? 8 : 0)];
    trozo.textContent = texto;
    fila.appendChild(trozo);
    columna += texto.length;
  }
  function linea(texto) {
    fila = document.createElement('span');
    const partes = texto.split(/(\x1b\[[0-9;?]*[A-Za-z])/);
    for (const p of partes) {
      const m = /^\x1b\[([0-9;?]*)([A-Za-z])$/.exec(p);
      if (!m) { escribe(p.replace(/\r/g, '')); continue; }
      const args = m[1], orden = m[2];
      if (orden === 'J') { salida.textContent = ''; fila.textContent = ''; columna = 0; }
      else if (orden === 'G') { const n = parseInt(args, 10) - 1; if (n > columna) escribe(' '.repeat(n - columna)); }
      else if (orden === 'm') {
        for (const a of args.split(';').map((x) => parseInt(x || '0', 10))) {
          if (a === 0) { color = null; brillo = false; }
          else if (a === 1) brillo = true;
          else if (a === 22) brillo = false;
          else if (a >= 30 && a <= 37) color = a - 30;
        }
      }
    }
    fila.appendChild(document.createTextNode('\n'));
    salida.appendChild(fila);
    while (salida.childNodes.length > FILAS) salida.removeChild(salida.firstChild);
    columna = 0;
  }
  function texto_borrado() {
    // A line the program has not ended yet was on the screen just cleared.
    for (const fd of [1, 2]) {
      const flujo = FS.getStream(fd);
      if (flujo && flujo.tty && flujo.tty.output && flujo.tty.output.length) flujo.tty.ops.flush(flujo.tty);
    }
    salida.textContent = '';
    columna = 0;
  }
  // The page's status line: its own messages, apart from the program's
  // text, and a paused game when the settings ask for that.
  const aviso = document.getElementById('aviso');
  let mensaje = '', en_pausa = false;
  function pon_aviso() { aviso.textContent = en_pausa ? 'ZUM-BEL \u2014 pausa' + (mensaje ? ' \u00b7 ' + mensaje : '') : mensaje; }
  function avisa(texto) { mensaje = texto; pon_aviso(); }
  function pausa(si) { en_pausa = si; pon_aviso(); }

  // The game's folder: its data files laid beside the hall of fame, which
  // is read from IndexedDB as the page opens and written back whenever the
  // program has saved it and once more as it ends.
  const CARPETA = '/partida', DATOS = '/datos', SALON = 'zumbel3.dat';
  let guardando = false, pendiente = false, ultimo_guardado = null;
  function fecha_salon() {
    try { return FS.stat(CARPETA + '/' + SALON).mtime.getTime(); } catch (e) { return null; }
  }
  function guarda(al_terminar) {
    if (guardando) { pendiente = true; if (al_terminar) estado.al_guardar = al_terminar; return; }
    guardando = true;
    const fecha = fecha_salon();
    FS.syncfs(false, (error) => {
      guardando = false;
      if (!error) { ultimo_guardado = fecha; estado.guardados++; }
      else avisa('The hall of fame could not be kept in this browser: ' + error);
      const despues = al_terminar || estado.al_guardar;
      estado.al_guardar = null;
      if (pendiente) { pendiente = false; guarda(despues); }
      else if (despues) despues();
    });
  }
  // The way out: a tab closed, or a page hidden (a phone may end it
  // there), keeps the table as the exit screen does. The program's own
  // saves have written it into the folder already; it goes to IndexedDB
  // in one write started here, since a sync (a read, then writes) would
  // not finish before the page is gone.
  function al_irse() {
    const fecha = fecha_salon();
    if (estado.fin !== null || fecha === null || fecha === ultimo_guardado) return;
    const ruta = CARPETA + '/' + SALON, base = IDBFS.dbs && IDBFS.dbs[CARPETA];
    if (!base) { guarda(null); return; }
    try {
      const st = FS.stat(ruta);
      const escritura = base.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      escritura.objectStore(IDBFS.DB_STORE_NAME).put({ timestamp: st.mtime, mode: st.mode, contents: FS.readFile(ruta) }, ruta);
      escritura.oncomplete = () => { ultimo_guardado = fecha; estado.guardados++; };
    } catch (e) {
      guarda(null);
    }
  }
  window.addEventListener('pagehide', al_irse);
  document.addEventListener('visibilitychange', () => { if (document.hidden) al_irse(); });
  function vigila_salon() {
    const fecha = fecha_salon();
    if (fecha !== null && fecha !== ultimo_guardado && !guardando) guarda(null);
  }

  // ---- Recordings ----------------------------------------------------------
  // Every run in the page is recorded in memory, as ZUMBEL_GRABAR records
  // one on the desktop; "Save the replay" downloads it closed as a whole
  // file. A replay (a file picked or dropped, which comes back through a
  // reload, or ?repeticion=<address on this site>) is played in a folder
  // of its own over the hall of fame it started from: the player's table
  // is never touched by it.
  const GRABACION = '/grabacion/partida.zrec', REPRODUCCION = '/repeticion';
  const PARA_VER = 'zumbel.repeticion';
  const parametros = new URLSearchParams(location.search);
  let repeticion = null;  // {nombre, texto} of the replay this page plays
  Module.arguments = parametros.getAll('opcion');

  function texto_de(bytes) {
    let s = "";
    for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return s;
  }
  function bytes_de(texto) {
    const b = new Uint8Array(texto.length);
    for (let i = 0; i < texto.length; ++i) b[i] = texto.charCodeAt(i) & 0xFF;
    return b;
  }
  // FNV-1a, 64 bits, as the recordings' checksum.
  function huella(texto) {
    let h = BigInt('0xcbf29ce484222325');
    const primo = BigInt('0x100000001b3'), mascara = BigInt('0xffffffffffffffff');
    for (let i = 0; i < texto.length; ++i) h = ((h ^ BigInt(texto.charCodeAt(i))) * primo) & mascara;
    return h.toString(16).padStart(16, '0');
  }
  const CON_SONDEO = /^(t|r|c|e|b|s|partida) (\d+)/;
  function lee_grabacion() {
    for (const nombre of [GRABACION, GRABACION + '.parcial']) {
      try { return texto_de(FS.readFile(nombre)); } catch (e) { /* not this one */ }
    }
    return null;
  }
  // The recording so far: a run still going is closed at the last poll it
  // wrote down, so that it plays back as far as it went.
  function grabacion_entera() {
    const texto = lee_grabacion();
    if (!texto) return null;
    const lineas = texto.slice(0, texto.lastIndexOf('\n') + 1);
    const ultima = lineas.slice(lineas.lastIndexOf('\n', lineas.length - 2) + 1);
    if (ultima.startsWith('fin ')) return lineas;
    let sondeos = 0;
    for (const l of lineas.split('\n').reverse()) {
      const m = CON_SONDEO.exec(l);
      if (m) { sondeos = parseInt(m[2], 10); break; }
    }
    return lineas + 'fin ' + sondeos + ' ' + huella(lineas) + '\n';
  }
  // The run from its start through game `partida`'s end, closed as a cut.
  function corte(texto, partida) {
    let desde = 0, vistas = 0;
    while (desde < texto.length) {
      const fin = texto.indexOf('\n', desde);
      if (fin < 0) return null;
      if (texto.startsWith('partida ', desde) && ++vistas === partida) {
        const sondeo = parseInt(texto.slice(desde + 8), 10);
        const cuerpo = texto.slice(0, fin + 1) + 'corte ' + partida + '\n';
        return cuerpo + 'fin ' + sondeo + ' ' + huella(cuerpo) + '\n';
      }
      desde = fin + 1;
    }
    return null;
  }
  function descarga(blob, nombre) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = nombre;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }
  function dos(n) { return String(n).padStart(2, '0'); }
  function sello() {
    const d = new Date();
    return d.getFullYear() + dos(d.getMonth() + 1) + dos(d.getDate()) + '-' + dos(d.getHours()) + dos(d.getMinutes()) +
           dos(d.getSeconds());
  }
  // The screen as a PNG, numbered as the desktop numbers its screenshots
  // (zumbel-0001.png, ...): the browser's downloads folder holds them, so
  // the page keeps the count.
  function captura() {
    let n = parseInt(localStorage.getItem('zumbel.capturas') || '0', 10) + 1;
    if (!(n >= 1 && n <= 9999)) n = 1;
    localStorage.setItem('zumbel.capturas', String(n));
    const nombre = 'zumbel-' + String(n).padStart(4, '0') + '.png';
    lienzo.toBlob((png) => { if (png) descarga(png, nombre); }, 'image/png');
    estado.capturas = (estado.capturas || 0) + 1;
  }
  window.addEventListener('keydown', (e) => {
    if (e.key !== 'F12' || e.ctrlKey || e.altKey || e.shiftKey) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    if (!e.repeat) captura();
  }, true);
  function guarda_repeticion() {
    const texto = repeticion ? repeticion.texto : grabacion_entera();
    if (!texto) { avisa('Nothing has been recorded yet.'); return; }
    descarga(new Blob([bytes_de(texto)], { type: 'application/octet-stream' }), 'zumbel-' + sello() + '.zrec');
  }
  // A replay chosen here is played by the page opened again, which reads
  // it back from this tab's storage.
  function ver_repeticion(fichero) {
    if (!fichero) return;
    fichero.arrayBuffer().then((datos) => {
      const texto = texto_de(new Uint8Array(datos));
      if (!texto.startsWith('ZUMBEL-GRABACION')) {
        avisa(fichero.name + ' is not a ZUM-BEL recording: it cannot be watched.');
        return;
      }
      try {
        sessionStorage.setItem(PARA_VER, JSON.stringify({ nombre: fichero.name, texto }));
      } catch (e) {
        avisa(fichero.name + ' is too large for this browser to keep while the page opens again.');
        return;
      }
      const u = new URL(location.href);
      u.searchParams.delete('repeticion');
      u.searchParams.delete('opcion');
      u.searchParams.set('velocidad', document.getElementById('velocidad').value);
      location.href = u.href;
    });
  }
  // Watching: the recording's own switches, its data and its table.
  function prepara_repeticion() {
    const texto = repeticion.texto;
    const campo = (clave) => {
      const m = new RegExp('^' + clave + ' (.*)$', 'm').exec(texto.slice(0, 20000));
      return m ? m[1] : null;
    };
    const interruptores = campo('interruptores');
    Module.arguments.length = 0;
    if (interruptores && interruptores !== 'ninguno') Module.arguments.push(...interruptores.split(' '));
    FS.mkdir(REPRODUCCION);
    for (const nombre of FS.readdir(DATOS)) {
      if (nombre !== '.' && nombre !== '..') FS.writeFile(REPRODUCCION + '/' + nombre, FS.readFile(DATOS + '/' + nombre));
    }
    const salon = campo('salon');
    if (salon === '-') FS.unlink(REPRODUCCION + '/' + SALON);
    else if (salon && /^([0-9a-f]{2})+$/.test(salon)) {
      FS.writeFile(REPRODUCCION + '/' + SALON, new Uint8Array(salon.match(/../g).map((x) => parseInt(x, 16))));
    }
    FS.writeFile(REPRODUCCION + '/partida.zrec', bytes_de(texto));
    FS.chdir(REPRODUCCION);
    const velocidad = parseInt(parametros.get('velocidad') || '1', 10);
    Module._zumbel_pon_velocidad(velocidad);
    document.getElementById('velocidad').value = String(velocidad);
    estado.viendo = repeticion.nombre;
    avisa('Watching ' + repeticion.nombre + ' (Esc takes the game over).');
  }
  // The program reads its environment once, before anything else runs:
  // it is set as soon as it is known whether this page plays a replay.
  function pon_entorno() {
    if (repeticion) ENV.ZUMBEL_REPRODUCIR = REPRODUCCION + '/partida.zrec';
    else ENV.ZUMBEL_GRABAR = GRABACION;
  }
  function pide_repeticion() {
    const guardada = sessionStorage.getItem(PARA_VER);
    if (guardada) {
      sessionStorage.removeItem(PARA_VER);
      try { repeticion = JSON.parse(guardada); } catch (e) { repeticion = null; }
      pon_entorno();
      return;
    }
    const direccion = parametros.get('repeticion');
    if (!direccion) { pon_entorno(); return; }
    let url;
    try { url = new URL(direccion, location.href); } catch (e) { url = null; }
    if (!url || url.origin !== location.origin) {
      avisa('The replay ' + direccion + ' is not on this site: only replays from here can be watched.');
      pon_entorno();
      return;
    }
    addRunDependency('repeticion');
    estado.marcas.push('pedida ' + runDependencies);
    estado.pedida = url.href;
    fetch(url.href).then((r) => {
      if (!r.ok) throw new Error('the site answered ' + r.status);
      return r.arrayBuffer();
    }).then((datos) => {
      const texto = texto_de(new Uint8Array(datos));
      if (!texto.startsWith('ZUMBEL-GRABACION')) throw new Error('it is not a ZUM-BEL recording');
      repeticion = { nombre: url.pathname.split('/').pop(), texto };
      estado.marcas.push('leida ' + runDependencies);
    }).catch((e) => {
      estado.fallo_pedido = e.message;
      avisa('The replay ' + direccion + ' cannot be watched: ' + e.message + '.');
    }).finally(() => {
      estado.marcas.push('quitada ' + runDependencies + ' ' + calledRun);
      pon_entorno();
      removeRunDependency('repeticion');
    });
  }

  // A game that entered a name is handed to whoever listens (the world
  // hall of fame's sender) as the cut of the recording for that game.
  let leido_hasta = 0, resto_leido = "", partidas_vistas = 0;
  function vigila_partidas() {
    if (repeticion) return;
    let largo = 0, ruta = null;
    for (const nombre of [GRABACION + '.parcial', GRABACION]) {
      try { largo = FS.stat(nombre).size; ruta = nombre; break; } catch (e) { /* not this one */ }
    }
    if (!ruta || largo <= leido_hasta) return;
    // Only what was written since the last look.
    const nuevo = new Uint8Array(largo - leido_hasta);
    const flujo = FS.open(ruta, 'r');
    try { FS.read(flujo, nuevo, 0, nuevo.length, leido_hasta); } finally { FS.close(flujo); }
    leido_hasta = largo;
    const lineas = (resto_leido + texto_de(nuevo)).split('\n');
    resto_leido = lineas.pop();
    for (const l of lineas) {
      if (!l.startsWith('partida ')) continue;
      ++partidas_vistas;
      const nombre = /nombre=(\S*)/.exec(l);
      if (!nombre || nombre[1] === '-') continue;
      const cuenta = (clave) => { const m = new RegExp(clave + '=(-?\\d+)').exec(l); return m ? parseInt(m[1], 10) : 0; };
      const cortada = corte(lee_grabacion() || '', partidas_vistas);
      if (!cortada) continue;
      const detalle = { grabacion: bytes_de(cortada), partida: partidas_vistas, nombre: nombre[1],
                        puntos: cuenta('puntos'), fase: cuenta('fase') };
      estado.partidas.push({ partida: detalle.partida, nombre: detalle.nombre, puntos: detalle.puntos });
      window.dispatchEvent(new CustomEvent('zumbel-partida', { detail: detalle }));
    }
  }

  // ---- Touch -----------------------------------------------------------------
  // A swipe on the screen steers as the arrows do (one press for every
  // stretch of the finger's way); a tap is a click there, which the browser
  // makes of it; the on-screen pad's buttons are keys; the text field
  // brings up the phone's keyboard for a code or a name.
  function pulsa(ascii, scan) { if (Module._zumbel_tecla) Module._zumbel_tecla(ascii, scan); }
  const PASO_DEDO = 24;  // CSS pixels of a swipe per arrow
  let dedo = null;
  lienzo.addEventListener('touchstart', (e) => {
    despierta_audio();
    dedo = e.touches.length === 1 ? { x: e.touches[0].clientX, y: e.touches[0].clientY, movido: false } : null;
  }, { passive: true });
  lienzo.addEventListener('touchmove', (e) => {
    if (!dedo || e.touches.length !== 1) return;
    e.preventDefault();
    const t = e.touches[0], dx = t.clientX - dedo.x, dy = t.clientY - dedo.y;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < PASO_DEDO) return;
    if (Math.abs(dx) >= Math.abs(dy)) pulsa(0, dx > 0 ? 77 : 75);
    else pulsa(0, dy > 0 ? 80 : 72);
    dedo = { x: t.clientX, y: t.clientY, movido: true };
  }, { passive: false });
  lienzo.addEventListener('touchend', (e) => {
    // A tap is a click where it touched (given here, since the screen
    // takes no gestures of the browser's); a swipe is none.
    e.preventDefault();
    if (dedo && !dedo.movido && Module._zumbel_toque) {
      const r = lienzo.getBoundingClientRect();
      Module._zumbel_toque(Math.floor((dedo.x - r.left) * 640 / r.width), Math.floor((dedo.y - r.top) * 480 / r.height));
    }
    dedo = null;
  }, { passive: false });
  for (const b of document.querySelectorAll('#cruceta button')) {
    const codigo = b.dataset.tecla.split(',').map((x) => parseInt(x, 10));
    b.addEventListener('pointerdown', (e) => { e.preventDefault(); despierta_audio(); pulsa(codigo[0], codigo[1]); });
  }
  // What the phone's keyboard types, as the PC's keys of those characters.
  const FILAS_TECLADO = [['qwertyuiop', 0x10], ['asdfghjkl', 0x1E], ['zxcvbnm', 0x2C]];
  function scan_de(c) {
    const l = c.toLowerCase();
    for (const f of FILAS_TECLADO) if (f[0].includes(l)) return f[1] + f[0].indexOf(l);
    if (c >= '1' && c <= '9') return 1 + parseInt(c, 10);
    if (c === '0') return 0x0B;
    return c === ' ' ? 0x39 : 0;
  }
  const escribe_campo = document.getElementById('escribe');
  escribe_campo.addEventListener('input', (e) => {
    if (e.inputType === 'deleteContentBackward') pulsa(8, 0x0E);
    for (const c of e.data || '') if (c.charCodeAt(0) >= 32 && c.charCodeAt(0) < 127) pulsa(c.charCodeAt(0), scan_de(c));
    escribe_campo.value = '';
  });

  // ---- The pad ---------------------------------------------------------------
  // The Gamepad API's standard mapping, as the window maps SDL's game
  // controllers: A, B, X, Y, the shoulders, Start, the D-pad, the left
  // stick. Looked at only while a pad is plugged in; what changed goes to
  // the program, which turns it into keys as the desktop does.
  const BOTONES_PAD = [0, 1, 2, 3, 4, 5, 9, 12, 13, 14, 15];  // in the program's order
  let mirando_pads = null;
  const pads = {};
  function mira_pads() {
    const vistos = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
    let alguno = false;
    for (const p of vistos) {
      if (!p || !p.connected) continue;
      alguno = true;
      const antes = pads[p.index] || { botones: [], ejes: [0, 0] };
      const ahora = { botones: BOTONES_PAD.map((b) => !!(p.buttons[b] && p.buttons[b].pressed)),
                      ejes: [0, 1].map((e) => Math.max(-32768, Math.min(32767, Math.round((p.axes[e] || 0) * 32767)))) };
      if (Module._zumbel_boton_mando) {
        ahora.botones.forEach((v, i) => { if (v !== !!antes.botones[i]) Module._zumbel_boton_mando(i, v ? 1 : 0); });
        ahora.ejes.forEach((v, i) => { if (v !== antes.ejes[i]) Module._zumbel_eje_mando(i, v); });
      }
      pads[p.index] = ahora;
    }
    if (!alguno && mirando_pads) { clearInterval(mirando_pads); mirando_pads = null; }
  }
  window.addEventListener('gamepadconnected', () => {
    if (!mirando_pads) mirando_pads = setInterval(mira_pads, 16);
    estado.pads = (estado.pads || 0) + 1;
  });
  window.addEventListener('gamepaddisconnected', (e) => {
    if (e.gamepad) delete pads[e.gamepad.index];
    if (Module._zumbel_mando_suelto) Module._zumbel_mando_suelto();
  });

  // ---- Settings ------------------------------------------------------------
  // Those that apply in a browser, drawn from the settings' table
  // (ajustes.json), kept in this browser's storage as the text of a
  // zumbel.ini, under the same names and values, only those set away from
  // their defaults. The program reads that file as it starts; the volume,
  // the mute and the scaling act at once, the rest from the next start.
  const INI = 'zumbel.ini';
  const EN_PANEL = ['sonido/volumen', 'sonido/silencio', 'pantalla/escalado', 'pantalla/aviso_pausa',
                    'pantalla/contraste', 'pc/modelo', 'mando/activo', 'mando/zona_muerta', 'teclas/arriba',
                    'teclas/abajo', 'teclas/izquierda', 'teclas/derecha', 'teclas/acelera', 'teclas/decelera',
                    'teclas/abandona', 'teclas/pausa', 'teclas/silencio'];
  const AL_MOMENTO = ['sonido/volumen', 'sonido/silencio', 'pantalla/escalado'];
  function lee_ini(texto) {
    const valores = {};
    let seccion = '';
    for (const l of (texto || '').split('\n')) {
      const s = l.trim();
      if (s === '' || s[0] === ';' || s[0] === '#') continue;
      const m = /^\[(.*)\]$/.exec(s);
      if (m) { seccion = m[1].trim(); continue; }
      const i = s.indexOf('=');
      if (i > 0) valores[seccion + '/' + s.slice(0, i).trim()] = s.slice(i + 1).trim();
    }
    return valores;
  }
  function escribe_ini(valores) {
    const secciones = {};
    // (No destructuring in for-of: the build's minifier mangles it.)
    for (const k of Object.keys(valores)) {
      const partes = k.split('/');
      (secciones[partes[0]] = secciones[partes[0]] || []).push(partes[1] + ' = ' + valores[k]);
    }
    return Object.keys(secciones).map((s) => '[' + s + ']\n' + secciones[s].join('\n') + '\n').join('');
  }
  let ajustes = {};
  try { ajustes = lee_ini(localStorage.getItem(INI)); } catch (e) { ajustes = {}; }
  let tabla_ajustes = null;
  function ajuste(clave, defecto) { return clave in ajustes ? ajustes[clave] : defecto; }
  function pon_ajuste(clave, valor) {
    const fila = tabla_ajustes && tabla_ajustes.find((a) => a.seccion + '/' + a.clave === clave);
    if (fila && valor === fila.defecto) delete ajustes[clave];
    else ajustes[clave] = valor;
    try { localStorage.setItem(INI, escribe_ini(ajustes)); } catch (e) { avisa('This browser keeps no settings.'); }
    estado.ajustes_puestos = (estado.ajustes_puestos || 0) + 1;
    aplica_ajustes();
  }
  function aplica_ajustes() {
    silencio = ajuste('sonido/silencio', 'no') === 'si';
    nivel = Math.max(0, Math.min(100, parseInt(ajuste('sonido/volumen', '100'), 10) || 0)) / 100;
    aplica_tono();
    ajusta_lienzo();
  }
  // Whole multiples of 640 x 480 only, or the largest 4:3 box.
  function ajusta_lienzo() {
    if (ajuste('pantalla/escalado', 'caja') !== 'entero') {
      lienzo.style.width = lienzo.style.height = '';
      return;
    }
    const caja = marco.getBoundingClientRect();
    const k = Math.floor(Math.min(caja.width / 640, caja.height / 480));
    if (k < 1) { lienzo.style.width = lienzo.style.height = ''; return; }
    lienzo.style.width = 640 * k + 'px';
    lienzo.style.height = 480 * k + 'px';
  }
  window.addEventListener('resize', ajusta_lienzo);
  function panel_de_ajustes(tabla) {
    tabla_ajustes = tabla.ajustes;
    const panel = document.getElementById('panel');
    for (const clave of EN_PANEL) {
      const fila = tabla.ajustes.find((a) => a.seccion + '/' + a.clave === clave);
      if (!fila) continue;
      const etiqueta = document.createElement('label');
      etiqueta.title = fila.ayuda + (AL_MOMENTO.includes(clave) ? '' : ' (from the next start)');
      etiqueta.append('[' + fila.seccion + '] ' + fila.clave + ' ');
      let campo;
      const valor = ajuste(clave, fila.defecto);
      if (fila.clase === 'logico') {
        campo = document.createElement('input');
        campo.type = 'checkbox';
        campo.checked = valor === 'si';
        campo.addEventListener('change', () => pon_ajuste(clave, campo.checked ? 'si' : 'no'));
      } else if (fila.clase === 'eleccion') {
        campo = document.createElement('select');
        for (const o of fila.opciones) campo.add(new Option(o, o));
        campo.value = valor;
        campo.addEventListener('change', () => pon_ajuste(clave, campo.value));
      } else {
        campo = document.createElement('input');
        if (fila.clase === 'entero') {
          campo.type = 'number';
          campo.min = fila.minimo;
          campo.max = fila.maximo;
        } else {
          campo.type = 'text';
          campo.size = 14;
          campo.placeholder = 'e.g. W, Keypad8';
        }
        campo.value = valor;
        campo.addEventListener('change', () => pon_ajuste(clave, campo.value.trim()));
      }
      campo.id = 'ajuste-' + fila.seccion + '-' + fila.clave;
      // Typing here is not playing.
      campo.addEventListener('keydown', (e) => e.stopPropagation());
      etiqueta.appendChild(campo);
      panel.appendChild(etiqueta);
    }
  }
  fetch('ajustes.json').then((r) => r.json()).then(panel_de_ajustes).catch(() => {
    document.getElementById('ajustes').hidden = true;
  });

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdir('/ajustes');
    FS.writeFile('/ajustes/' + INI, escribe_ini(ajustes));
    ENV.ZUMBEL_AJUSTES = '/ajustes/' + INI;
    pide_repeticion();
    FS.mkdir('/grabacion');
    // The program's fsync waits for IndexedDB, and resumes from its answer:
    // that answer is run as the browser's callbacks are, so that the
    // program ending right after a save (the exit screen) ends quietly.
    // Before the program has started (the table read as the page opens)
    // the answer is plain: a user callback then would end the runtime that
    // has not started yet, when another download (a replay) is still due.
    const sincroniza = IDBFS.syncfs;
    IDBFS.syncfs = (montaje, cargar, hecho) => sincroniza(montaje, cargar, (error) => {
      if (runtimeExited || ABORT || !runtimeInitialized) hecho(error);
      else callUserCallback(() => hecho(error));
    });
    FS.mkdir(CARPETA);
    FS.mount(IDBFS, {}, CARPETA);
    addRunDependency('salon');
    FS.syncfs(true, (error) => {
      if (error) {
        // No IndexedDB here: the folder stays in memory, where saving never fails.
        FS.unmount(CARPETA);
        avisa('This browser keeps no files: the hall of fame lasts as long as the page.');
      }
      removeRunDependency('salon');
    });
  });
  Module.onRuntimeInitialized = () => {
    estado.marcas.push('iniciada ' + !!repeticion);
    // Fresh data files every time; the hall of fame only when there is none.
    for (const nombre of FS.readdir(DATOS)) {
      if (nombre === '.' || nombre === '..') continue;
      const destino = CARPETA + '/' + nombre;
      if (nombre === SALON && fecha_salon() !== null) continue;
      const fecha = FS.stat(DATOS + '/' + nombre).mtime.getTime();
      FS.writeFile(destino, FS.readFile(DATOS + '/' + nombre));
      FS.utime(destino, fecha, fecha);
    }
    ultimo_guardado = fecha_salon();
    FS.chdir(CARPETA);
    if (repeticion) {
      try {
        prepara_repeticion();
      } catch (e) {
        estado.fallo_preparar = String(e && e.stack || e);
        throw e;
      }
    }
    // The table and the recording are looked at a moment after the
    // program writes a file, never on a clock: a page left waiting at the
    // menu wakes the browser for nothing.
    let mirada = null;
    const mira_pronto = () => {
      if (mirada === null) mirada = setTimeout(() => { mirada = null; vigila_salon(); vigila_partidas(); }, 250);
    };
    for (const nombre of ['write', 'rename']) {
      const propia = FS[nombre];
      FS[nombre] = function () { const r = propia.apply(this, arguments); mira_pronto(); return r; };
    }
    mira_pronto();
  };
  // The program's lines as it wrote them, for a comparison with another run.
  function guarda_linea(texto) {
    estado.lineas.push(texto);
    if (estado.lineas.length > 2000) estado.lineas.splice(0, 1000);
  }
  Module.print = (texto) => { guarda_linea(texto); linea(texto); };
  Module.printErr = (texto) => {
    guarda_linea(texto);
    linea(texto);
    // A replay refused, cut short or taken over: said where the player looks.
    if (/^ZUM-BEL: .*recording/.test(texto)) avisa(texto.replace(/^ZUM-BEL: /, '').replace(/ \/repeticion\/partida\.zrec/, repeticion ? ' ' + repeticion.nombre : ''));
    else console.error(texto);
  };
  Module.onExit = (codigo) => {
    guarda(() => {
      estado.fin = codigo;
      const otra = document.getElementById('otra');
      otra.hidden = false;
      otra.addEventListener('click', () => location.reload());
      otra.focus();
    });
  };

  document.getElementById('foto').addEventListener('click', () => { captura(); lienzo.focus(); });
  document.getElementById('guarda').addEventListener('click', () => { guarda_repeticion(); lienzo.focus(); });
  const elige = document.getElementById('fichero');
  document.getElementById('ver').addEventListener('click', () => elige.click());
  elige.addEventListener('change', () => ver_repeticion(elige.files[0]));
  document.getElementById('velocidad').addEventListener('change', (e) => {
    if (Module._zumbel_pon_velocidad) Module._zumbel_pon_velocidad(parseInt(e.target.value, 10));
    lienzo.focus();
  });
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length) ver_repeticion(e.dataTransfer.files[0]);
  });

  // Kept for playing offline where the browser allows a service worker
  // (a secure context: HTTPS, or this machine).
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').then(() => { estado.sin_red = true; }).catch((e) => {
      avisa('This page cannot be kept for playing offline: ' + e.message);
    });
  }

  aplica_ajustes();
  return { presenta, tono, cambiaSilencio: cambia_silencio, pantallaCompleta, textoBorrado: texto_borrado, pausa, estado, grabacion: grabacion_entera, corte };
})();
