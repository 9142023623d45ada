// The page around the game: it loads the game where WebAssembly runs, with a bar while
// it loads, scales the 320x240 picture by the largest whole number that fits, goes full
// screen where the browser offers it, keeps the game's keys from the browser, gives a
// touch screen buttons for those keys, starts the sound from the first gesture the
// browser accepts, offers to play again once the game has ended, keeps its files for
// play without a network, and says what the browser would not allow.
'use strict';
(function () {
  const GameWidth = 320;
  const GameHeight = 240;
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('canvas');
  const notice = document.getElementById('notice');
  const fullScreenButton = document.getElementById('full-screen');
  const page = document.querySelector('main');
  const touchPad = document.getElementById('touch-pad');
  const touchButtons = document.getElementById('touch-buttons');
  const Gap = 16;  // between the canvas and the touch controls, as main's gap in page.css
  const fullScreenOffered = Boolean(document.fullscreenEnabled && stage.requestFullscreen);
  let touchScreen = false;
  let gameEnded = false;

  function say(sentence) {
    notice.textContent = sentence;
    notice.hidden = false;
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('Kulibrix needs WebAssembly, which this browser does not offer. ' +
        'A current Firefox, Chromium, Chrome, Edge or Safari plays it.');
    stage.hidden = true;
    fullScreenButton.hidden = true;
    return;
  }

  // ---- Scale: the largest whole number that fits, at least 1, so that no row is ever
  // cut off; on a touch screen the controls take their room first (below the canvas
  // upright, beside it lying down). In full screen the game alone fills the screen, or
  // on a touch screen the page without its notes.
  function fitScale() {
    const gameAlone = Boolean(document.fullscreenElement) && !touchScreen;
    let width = gameAlone ? window.innerWidth : document.documentElement.clientWidth - 24;
    let height = gameAlone ? window.innerHeight : window.innerHeight - 24;
    if (touchScreen && !touchPad.hidden) {
      const pad = touchPad.getBoundingClientRect();
      const buttons = touchButtons.getBoundingClientRect();
      if (width > height) {
        width -= pad.width + buttons.width + 2 * Gap;
      } else {
        height -= Math.max(pad.height, buttons.height) + Gap;
      }
    }
    const scale = Math.max(1, Math.floor(Math.min(width / GameWidth, height / GameHeight)));
    canvas.style.width = GameWidth * scale + 'px';
    canvas.style.height = GameHeight * scale + 'px';
    canvas.dataset.scale = String(scale);
  }
  window.addEventListener('resize', fitScale);
  document.addEventListener('fullscreenchange', fitScale);
  fitScale();

  // ---- Full screen: the button and F4, where the browser offers it; where it does not
  // (an iPhone), no button, and F4 says so.
  if (!fullScreenOffered) fullScreenButton.hidden = true;
  function toggleFullScreen() {
    if (!fullScreenOffered) {
      say('This browser offers no full screen for a page.');
    } else if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else {
      // With touch controls the whole page fills the screen, so that they stay.
      (touchScreen ? page : stage).requestFullscreen().catch(function () {
        say('This browser did not allow full screen here.');
      });
    }
  }
  fullScreenButton.addEventListener('click', toggleFullScreen);

  // ---- Keys: the game's keys never scroll the page or move the focus. F4 is the
  // page's own full screen: the game's toggle would enlarge the canvas by a scale that
  // is not a whole number, and no screen of the game reads F4 otherwise.
  const GameKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space', 'Tab',
    'Backspace', 'Enter', 'NumpadEnter', 'Escape', 'ControlLeft', 'AltLeft']);
  window.addEventListener('keydown', function (event) {
    if (event.code === 'F4') {
      event.preventDefault();
      event.stopImmediatePropagation();
      if (!event.repeat) toggleFullScreen();
      return;
    }
    if (GameKeys.has(event.code)) event.preventDefault();
  }, true);
  window.addEventListener('keyup', function (event) {
    if (event.code === 'F4') {
      event.preventDefault();
      event.stopImmediatePropagation();
    } else if (GameKeys.has(event.code)) {
      event.preventDefault();
    }
  }, true);
  // A click on the page gives the keys back to the game rather than to a button.
  document.addEventListener('mousedown', function (event) {
    if (event.target !== fullScreenButton) canvas.focus({preventScroll: true});
  });

  // ---- Touch controls: each button holds its key for as long as a finger is on it,
  // as a key event of the kind the game's library reads from the window (its code and
  // its key code). Shown where the primary pointer is coarse, or from the first touch.
  const TouchKeys = {  // button: DOM key, code, key code
    up: ['ArrowUp', 'ArrowUp', 38], down: ['ArrowDown', 'ArrowDown', 40],
    left: ['ArrowLeft', 'ArrowLeft', 37], right: ['ArrowRight', 'ArrowRight', 39],
    choose: ['Control', 'ControlLeft', 17], back: ['Escape', 'Escape', 27],
    restart: [' ', 'Space', 32], music: ['Enter', 'Enter', 13],
    quieter: ['Tab', 'Tab', 9], louder: ['Backspace', 'Backspace', 8],
  };

  function sendKey(type, name) {
    const [key, code, keyCode] = TouchKeys[name];
    const event = new KeyboardEvent(type, {key: key, code: code, bubbles: true, cancelable: true,
                                           ctrlKey: code === 'ControlLeft' && type === 'keydown'});
    // The constructor leaves the legacy key code 0; the library maps keys by it.
    Object.defineProperty(event, 'keyCode', {value: keyCode});
    Object.defineProperty(event, 'which', {value: keyCode});
    window.dispatchEvent(event);
  }

  function holdOnTouch(button) {
    const name = button.dataset.key;
    const fingers = new Set();
    function release(event) {
      if (!fingers.delete(event.pointerId)) return;
      if (fingers.size === 0) {
        button.classList.remove('held');
        sendKey('keyup', name);
      }
    }
    button.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      button.setPointerCapture(event.pointerId);
      if (fingers.has(event.pointerId)) return;
      fingers.add(event.pointerId);
      if (fingers.size === 1) {
        button.classList.add('held');
        sendKey('keydown', name);
      }
    });
    // The button holds the finger's pointer, so sliding off shows in its moves.
    button.addEventListener('pointermove', function (event) {
      if (!fingers.has(event.pointerId)) return;
      const box = button.getBoundingClientRect();
      if (event.clientX < box.left || event.clientX >= box.right ||
          event.clientY < box.top || event.clientY >= box.bottom) release(event);
    });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('lostpointercapture', release);
  }
  for (const button of document.querySelectorAll('.touch button')) holdOnTouch(button);
  for (const controls of [touchPad, touchButtons]) {
    controls.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  }

  function showTouchControls() {
    if (touchScreen) return;
    touchScreen = true;
    document.body.classList.add('touch-screen');
    touchButtons.appendChild(fullScreenButton);
    fullScreenButton.textContent = 'Full screen';
    touchPad.hidden = false;
    touchButtons.hidden = false;
    fitScale();
  }
  const coarsePointer = window.matchMedia('(pointer: coarse)');
  if (coarsePointer.matches) showTouchControls();
  coarsePointer.addEventListener('change', function () { if (coarsePointer.matches) showTouchControls(); });
  window.addEventListener('touchstart', showTouchControls, {passive: true});

  // ---- A pad announces itself with its first button press.
  window.addEventListener('gamepadconnected', function () {
    Module.kulibrixPadArrived = true;
    padSeen = true;
    showSoundHint();
  });

  // ---- Sound: a browser starts it only from a gesture, and not from every key (ESC,
  // Ctrl and Alt are none), nor from a pad. The game's library tries once for each kind
  // of event; the page tries again on every key, click and release until it runs, and
  // says meanwhile how to start it. The key or tap still acts in the game.
  const soundHint = document.getElementById('sound-hint');
  let padSeen = false;
  let watchedAudio = null;

  function gameAudio() {
    return window.Module && Module.SDL2 && Module.SDL2.audioContext;
  }

  function startSound() {
    const audio = gameAudio();
    if (audio && audio.state === 'suspended') audio.resume().catch(function () {});
  }

  function showSoundHint() {
    const audio = gameAudio();
    if (audio && audio !== watchedAudio) {
      watchedAudio = audio;
      audio.addEventListener('statechange', showSoundHint);
    }
    soundHint.textContent = padSeen ? 'For sound, tap the page or press a key once: a gamepad cannot start it.'
                                    : 'Press a key or tap for sound.';
    soundHint.hidden = !audio || audio.state === 'running' || gameEnded;
  }

  for (const kind of ['keydown', 'keyup', 'mousedown', 'pointerup', 'touchend', 'click']) {
    window.addEventListener(kind, startSound, {capture: true, passive: true});
  }
  // The library makes the audio when the game opens its sound, after loading.
  const soundWatch = setInterval(function () {
    showSoundHint();
    if (watchedAudio) clearInterval(soundWatch);
  }, 250);

  // ---- Play again: the game has shut down as on the desktop, its files stored; one
  // tap, click or key loads the page afresh (from the kept files), which starts the
  // game at its title with the stored progress and volume. The touch buttons, which
  // no longer reach a game, go.
  const playAgainButton = document.getElementById('play-again');

  function offerPlayAgain() {
    gameEnded = true;
    say('The game has ended.');
    touchPad.hidden = true;
    touchButtons.hidden = true;
    showSoundHint();
    playAgainButton.hidden = false;
    playAgainButton.addEventListener('click', playAgain);
    window.addEventListener('keydown', function (event) {
      if (!event.repeat) playAgain();
    });
  }

  function playAgain() {
    if (playAgainButton.disabled) return;
    playAgainButton.disabled = true;
    Module.kulibrixWhenStored(function () { location.reload(); });
  }

  // ---- Loading: a bar from the first byte to the game's start, over the game's code
  // (read here, so that its bytes can be counted) and its sounds (counted by the loader).
  const loading = document.getElementById('loading');
  const loadingBar = document.getElementById('loading-bar');
  const loadingText = document.getElementById('loading-text');
  const loaded = {code: [0, 0], data: [0, 0]};  // bytes so far, bytes in all (0: not known)

  function showLoading() {
    const done = loaded.code[0] + loaded.data[0];
    const total = loaded.code[1] + loaded.data[1];
    const percent = total > 0 ? Math.min(100, Math.floor(100 * done / total)) : 0;
    loadingBar.value = percent;
    loadingText.textContent = 'Loading ' + percent + ' %';
  }

  function showDataLoading(text) {
    const counts = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (counts) {
      loaded.data = [Number(counts[1]), Number(counts[2])];
      showLoading();
    }
  }

  function loadGameCode(imports, receive) {
    fetch('kulibrix.wasm').then(function (response) {
      if (!response.ok) throw new Error('kulibrix.wasm: ' + response.status);
      loaded.code[1] = Number(response.headers.get('Content-Length')) || 0;
      const reader = response.body.getReader();
      const chunks = [];
      function readOn() {
        return reader.read().then(function (part) {
          if (part.done) return new Blob(chunks).arrayBuffer();
          chunks.push(part.value);
          loaded.code[0] += part.value.length;
          showLoading();
          return readOn();
        });
      }
      return readOn();
    }).then(function (bytes) {
      return WebAssembly.instantiate(bytes, imports);
    }).then(function (result) {
      receive(result.instance, result.module);
    }).catch(function (error) {
      console.error(error);
      say('The game could not be loaded. Reload the page to try again.');
    });
    return {};
  }

  // ---- Offline: a service worker keeps the page's files after the first visit.
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('service-worker.js').then(function (registration) {
      // A new build waits while this page runs the old one; as the page goes, the new
      // one takes over, so that the next visit loads it whole.
      window.addEventListener('pagehide', function () {
        if (registration.waiting) registration.waiting.postMessage('take over');
      });
    }).catch(function (error) { console.warn('No offline play: ' + error); });
  }

  // ---- The game
  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    onStorageRefused: function () {
      say('This browser keeps no storage for this page: the game plays, but your progress will not be kept.');
    },
    kulibrixEnded: function (played) {
      if (played) {
        offerPlayAgain();
      } else {
        say('The game could not start in this browser; its console says why.');
      }
    },
    setStatus: showDataLoading,
    instantiateWasm: loadGameCode,
    onRuntimeInitialized: function () { loading.hidden = true; },
  };
  const script = document.createElement('script');
  script.src = 'kulibrix.js';
  script.onerror = function () { say('The game could not be loaded. Reload the page to try again.'); };
  document.body.appendChild(script);
  keepForOffline();
})();
