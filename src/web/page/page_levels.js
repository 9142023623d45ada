// Levels files on the page: "Open levels…" (a file picker) and a file dropped on the
// page open one; the page then starts again at an address whose fragment holds the
// whole file (#levels=<the file in base64url>), which is also the link "Share" copies.
// Before the game starts, the file from the fragment is put in the game's file system
// and named to it; the game reads it as the desktop reads `--levels FILE`, and keeps its
// progress apart. A file with a fault is named in one line, and the built-in levels play.
'use strict';
(function () {
  if (!window.Module) return;  // the page found no WebAssembly and said so
  const Fragment = 'levels=';
  const Opened = '/opened';
  const openButton = document.getElementById('open-levels');
  const picker = document.getElementById('levels-picker');
  const shareButton = document.getElementById('share-levels');
  const notice = document.getElementById('notice');

  function say(sentence) {
    notice.textContent = sentence;
    notice.hidden = false;
  }

  function toBase64url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // A file opened here plays after the page starts again with it in the address; the
  // name goes along, so that a fault names the file.
  function open(file) {
    if (!file) return;
    file.arrayBuffer().then(function (buffer) {
      const name = encodeURIComponent(file.name.replace(/[/\0]/g, '_'));
      window.location.hash = Fragment + toBase64url(new Uint8Array(buffer)) + '&name=' + name;
      window.location.reload();
    }, function () {
      say('kulibrix: ' + file.name + ': the browser could not read the file');
    });
  }

  openButton.addEventListener('click', function () { picker.click(); });
  picker.addEventListener('change', function () { open(picker.files[0]); });
  document.addEventListener('dragover', function (event) { event.preventDefault(); });
  document.addEventListener('drop', function (event) {
    event.preventDefault();
    if (event.dataTransfer && event.dataTransfer.files.length > 0) open(event.dataTransfer.files[0]);
  });

  shareButton.addEventListener('click', function () {
    const link = window.location.href.replace(/&name=[^&]*$/, '');
    navigator.clipboard.writeText(link).then(function () {
      say('The link to these levels is copied: whoever opens it plays them.');
    }, function () {
      say('This browser did not let the page copy the link; the address bar holds it.');
    });
  });

  Module.kulibrixLevelsPlaying = function () { shareButton.hidden = false; };
  Module.kulibrixLevelsRefused = function (line) { say(line.replace(Opened + '/', '')); };

  // The fragment's file, in the game's file system before the game starts.
  const fragment = window.location.hash.slice(1);
  if (!fragment.startsWith(Fragment)) return;
  const [encoded, nameField] = fragment.slice(Fragment.length).split('&name=');
  const name = nameField ? decodeURIComponent(nameField) : 'the levels of the link';
  const bytes = fromBase64url(encoded);
  if (bytes === null) {
    say('kulibrix: the link holds no levels file (its levels= is not base64url)');
    return;
  }
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    Module.FS.mkdir(Opened);
    Module.FS.writeFile(Opened + '/' + name, bytes);
    Module.ENV.KULIBRIX_LEVELS = Opened + '/' + name;
  });
})();
