// The page around the game: the canvas it draws on, the speaker, the text
// the program writes to its console, and the folder its hall of fame is
// kept in, stored in the browser's IndexedDB so that it outlives the tab.
Module.zumbel = (function () {
  const lienzo = document.getElementById('pantalla');
  const marco = document.getElementById('marco');
  const salida = document.getElementById('salida');
  const contexto = lienzo.getContext('2d', { alpha: false });
  let imagen = null;
  const estado = { cuadros: 0, tonos: [], fin: null, guardados: 0 };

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
  let audio = null, oscilador = null, volumen = null, hercios = 0;
  function aplica_tono() {
    if (!audio) return;
    const t = audio.currentTime;
    // A hidden tab's timers are slowed to a crawl: a tone left sounding
    // there would go on for seconds, so the speaker is quiet meanwhile.
    const suena = hercios > 0 && !document.hidden;
    if (suena) oscilador.frequency.setValueAtTime(hercios, t);
    volumen.gain.setValueAtTime(suena ? 0.06 : 0, t);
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
  function vigila_salon() {
    const fecha = fecha_salon();
    if (fecha !== null && fecha !== ultimo_guardado && !guardando) guarda(null);
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    // The program's fsync waits for IndexedDB, and resumes from its answer:
    // that answer is run as the browser's callbacks are, so that the
    // program ending right after a save (the exit screen) ends quietly.
    const sincroniza = IDBFS.syncfs;
    IDBFS.syncfs = (montaje, cargar, hecho) => sincroniza(montaje, cargar, (error) => {
      if (runtimeExited || ABORT) hecho(error);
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
    setInterval(vigila_salon, 500);
  };
  Module.print = linea;
  Module.printErr = (texto) => { linea(texto); console.error(texto); };
  Module.onExit = (codigo) => {
    guarda(() => {
      estado.fin = codigo;
      const otra = document.getElementById('otra');
      otra.hidden = false;
      otra.addEventListener('click', () => location.reload());
      otra.focus();
    });
  };
  Module.arguments = new URLSearchParams(location.search).getAll('opcion');

  return { presenta, tono, pantallaCompleta, textoBorrado: texto_borrado, pausa, estado };
})();
