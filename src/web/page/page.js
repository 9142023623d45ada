// The page around the game: it loads the game where WebAssembly runs, scales the
// 320x240 picture by the largest whole number that fits (at least 2), goes full screen,
// keeps the game's keys from the browser, and says what the browser would not allow.
'use strict';
(function () {
  const GameWidth = 320;
  const GameHeight = 240;
  const MinimumScale = 2;
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('canvas');
  const notice = document.getElementById('notice');
  const fullScreenButton = document.getElementById('full-screen');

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

  // ---- Scale: the largest whole number that fits, never below 2.
  function fitScale() {
    const inFullScreen = document.fullscreenElement === stage;
    const width = inFullScreen ? window.innerWidth : document.documentElement.clientWidth - 24;
    const height = inFullScreen ? window.innerHeight : window.innerHeight - 24;
    const scale = Math.max(MinimumScale, Math.floor(Math.min(width / GameWidth, height / GameHeight)));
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
      stage.requestFullscreen().catch(function () {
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
