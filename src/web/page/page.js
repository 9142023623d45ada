// The page around the game: it loads the game where WebAssembly runs, scales the
// 320x240 picture by the largest whole number that fits (at least 2), goes full screen,
// keeps the game's keys from the browser, gives a touch screen buttons for those keys,
// and says what the browser would not allow.
'use strict';
(function () {
  const GameWidth = 320;
  const GameHeight = 240;
  const MinimumScale = 2;
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('canvas');
  const notice = document.getElementById('notice');
  const fullScreenButton = document.getElementById('full-screen');
  const page = document.querySelector('main');
  const touchPad = document.getElementById('touch-pad');
  const touchButtons = document.getElementById('touch-buttons');
  const Gap = 16;  // between the canvas and the touch controls, as main's gap in page.css
  let touchScreen = false;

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

  // ---- Scale: the largest whole number that fits, never below 2; on a touch screen the
  // controls take their room first (below the canvas upright, beside it lying down), and
  // the scale may drop to 1 to leave it to them.
  function fitScale() {
    const inFullScreen = Boolean(document.fullscreenElement);
    let width = inFullScreen ? window.innerWidth : document.documentElement.clientWidth - 24;
    let height = inFullScreen ? window.innerHeight : window.innerHeight - 24;
    let minimum = MinimumScale;
    if (touchScreen) {
      const pad = touchPad.getBoundingClientRect();
      const buttons = touchButtons.getBoundingClientRect();
      if (width > height) {
        width -= pad.width + buttons.width + 2 * Gap;
      } else {
        height -= Math.max(pad.height, buttons.height) + Gap;
      }
      minimum = 1;
    }
    const scale = Math.max(minimum, Math.floor(Math.min(width / GameWidth, height / GameHeight)));
    canvas.style.width = GameWidth * scale + 'px';
    canvas.style.height = GameHeight * scale + 'px';
    canvas.dataset.scale = String(scale);
  }
  window.addEventListener('resize', fitScale);
  document.addEventListener('fullscreenchange', fitScale);
  fitScale();

  // ---- Full screen: the button and F4, where the browser allows it.
  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (stage.requestFullscreen) {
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

  // A browser lets sound start only in the handler of a tap's release, not of a touch's
  // start; the game's library resumes it on keys and clicks.
  function startSound() {
    const audio = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === 'suspended') audio.resume();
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
    button.addEventListener('pointerup', function (event) { release(event); startSound(); });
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
  window.addEventListener('touchend', startSound, {passive: true});

  // ---- A pad announces itself with its first button press.
  window.addEventListener('gamepadconnected', function () { Module.kulibrixPadArrived = true; });

  // ---- The game
  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    onStorageRefused: function () {
      say('This browser keeps no storage for this page: the game plays, but your progress will not be kept.');
    },
    kulibrixEnded: function (played) {
      say(played ? 'The game has ended. Reload the page to play again.'
                 : 'The game could not start in this browser; its console says why.');
    },
    setStatus: function () {},
  };
  const script = document.createElement('script');
  script.src = 'kulibrix.js';
  script.onerror = function () { say('The game could not be loaded. Reload the page to try again.'); };
  document.body.appendChild(script);
})();
