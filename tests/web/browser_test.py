#!/usr/bin/env python3
"""The web page played in Debian's Chromium through chromedriver.

    browser_test.py PAGE_DIRECTORY CAPTURE_TOOL

Serves PAGE_DIRECTORY (what `make web` writes) on 127.0.0.1, opens it in headless
Chromium with a fresh profile, its sound held until a gesture, and plays: the title, as
the desktop game draws it (CAPTURE_TOOL is kulibrix_capture, run here for the desktop's
frames); the whole canvas at scale 1 in a small window; ESC as the first key leaving the
title and the next key starting the sound; the menu keys, TAB among them; the tune
audible and silenced by RETURN; level 1 cleared with the committed fastest sequence;
the progress and the volume in the browser's storage, with a second tab storing only
what it changed, in both orders; a reload resuming level 2 through "Enter Password";
the countdown standing still while the page is hidden; ESC ending the game with a
sentence, and a key playing again with the progress kept; no error in the console on
the way; and, in browsers of their own, the touch controls of a phone playing all that
again up to level 1 cleared and keeping the game inside the screen in full screen on a
phone both ways and a tablet, a pad acting from the press that shows it, a phone
without full screen, the loading bar, installability, play offline and a new build
taking over whole, and the page's sentences for a browser without WebAssembly and for
one that refuses storage; levels files opened from a link and a dropped
file, and a faulty link refused. engines_test.py plays the page more briefly in Firefox ESR
and WebKitGTK.
"""
import base64
import hashlib
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / 'tools' / 'web'))
import serve  # noqa: E402  (the page's own server, found beside the build scripts)

WIDTH, HEIGHT = 320, 240
COUNTDOWN = (37, 7, 37 + 3 * 16, 7 + 24)  # left, top, right, bottom: masked on the board
STEADY_FOR = 0.4       # seconds without change that mean a move and its vanishing are over
HOLD_AT_MOST = 0.15    # seconds a move's key is held at most: half the 0.301 s of a step
UNSEEN_AFTER = 3.0     # seconds after which an unchanged board means a press went unseen
TITLE_WITHIN = 10.0    # seconds from loading the page to the title on the canvas
AUDIBLE = 0.003        # RMS level of the page's output that counts as sound (the tune: about 0.015)
SILENT = 0.0005        # and as silence

# Before the page's own scripts: every node that plays to the speakers plays through an
# analyser, so that the test can read the level the page puts out.
AUDIO_PROBE = '''
window.kulibrixAnalysers = [];
const connect = AudioNode.prototype.connect;
AudioNode.prototype.connect = function (target, ...rest) {
  if (target instanceof AudioDestinationNode && !(this instanceof AnalyserNode)) {
    const analyser = this.context.createAnalyser();
    analyser.fftSize = 2048;
    window.kulibrixAnalysers.push(analyser);
    connect.call(this, analyser);
    connect.call(analyser, target);
    return target;
  }
  return connect.call(this, target, ...rest);
};
window.kulibrixLevel = function () {
  let level = 0;
  for (const analyser of window.kulibrixAnalysers) {
    const samples = new Float32Array(analyser.fftSize);
    analyser.getFloatTimeDomainData(samples);
    let sum = 0;
    for (const sample of samples) sum += sample * sample;
    level = Math.max(level, Math.sqrt(sum / samples.length));
  }
  return level;
};
'''

KEYS = {  # DOM key, code and Windows key code, as a keyboard sends them
    'Up': ('ArrowUp', 'ArrowUp', 38), 'Down': ('ArrowDown', 'ArrowDown', 40),
    'Left': ('ArrowLeft', 'ArrowLeft', 37), 'Right': ('ArrowRight', 'ArrowRight', 39),
    'Space': (' ', 'Space', 32), 'Return': ('Enter', 'Enter', 13), 'Tab': ('Tab', 'Tab', 9),
    'Control_L': ('Control', 'ControlLeft', 17), 'F4': ('F4', 'F4', 115),
    'Escape': ('Escape', 'Escape', 27),
}
MOVE_KEYS = {'U': 'Up', 'D': 'Down', 'L': 'Left', 'R': 'Right'}
# The same keys as WebDriver's key actions name them, for the other engines (engines_test.py).
WEBDRIVER_KEYS = {'Up': '\ue013', 'Down': '\ue015', 'Left': '\ue012', 'Right': '\ue014', 'Space': '\ue00d',
                  'Return': '\ue007', 'Tab': '\ue004', 'Control_L': '\ue009', 'F4': '\ue034', 'Escape': '\ue00c'}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# ---- The desktop's frames

def desktop_frames(capture_tool, directory):
    subprocess.run([str(capture_tool), str(directory)], cwd=ROOT, check=True,
                   env={**os.environ, 'SDL_AUDIODRIVER': 'dummy'}, stdout=subprocess.DEVNULL)
    return {name: rgb565(Image.open(directory / f'{name}.bmp').convert('RGB').tobytes())
            for name in ('title', 'menu_0', 'menu_1', 'play_level_1')}


def rgb565(rgb):
    """Pixels as the 16-bit screen holds them: 5 bits red, 6 green, 5 blue."""
    return bytes(value >> (3 if i % 3 != 1 else 2) for i, value in enumerate(rgb))


def masked(frame):
    pixels = bytearray(frame)
    left, top, right, bottom = COUNTDOWN
    for y in range(top, bottom):
        pixels[(y * WIDTH + left) * 3:(y * WIDTH + right) * 3] = bytes((right - left) * 3)
    return bytes(pixels)


# ---- The browser

def start_browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    # Sound waits for a gesture, as in a desktop browser (headless, it would play at once).
    for argument in ('--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                     '--disable-background-networking', '--disable-component-update',
                     '--disable-sync', f'--user-data-dir={profile}', '--window-size=1000,800',
                     '--autoplay-policy=document-user-activation-required'):
        options.add_argument(argument)
    if not SANDBOX_STARTS:
        options.add_argument('--no-sandbox')
    options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': AUDIO_PROBE})
    return driver


def sandbox_starts():
    """Whether Chromium's sandbox can start: it refuses to run as root, and otherwise
    needs user namespaces (Debian's Chromium has no set-uid helper), which some machines
    and containers do not allow."""
    if os.geteuid() == 0:
        return False
    return subprocess.run(['unshare', '--user', '--pid', '--net', '--fork', 'true'],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


SANDBOX_STARTS = sandbox_starts()


def canvas_rgb(driver):
    """The canvas's pixels at the game's own size, RGB."""
    data = driver.execute_script('''
        const canvas = document.getElementById('canvas');
        if (canvas.width !== 320 || canvas.height !== 240) return null;
        const pixels = canvas.getContext('2d').getImageData(0, 0, 320, 240).data;
        let text = '';
        for (let i = 0; i < pixels.length; i += 4) {
          text += String.fromCharCode(pixels[i], pixels[i + 1], pixels[i + 2]);
        }
        return btoa(text);''')
    return base64.b64decode(data) if data else None


def frame(driver):
    rgb = canvas_rgb(driver)
    return rgb565(rgb) if rgb else None


def wait_for(what, test, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = test()
        if value:
            return value
        time.sleep(0.05)
    raise Failure(f'{what} within {timeout:.0f} s')


def wait_for_frame(driver, expected, name, timeout=5.0):
    wait_for(f'the canvas showed the desktop\'s {name}', lambda: frame(driver) == expected, timeout)


def countdown(driver):
    """The pixels of the level's countdown."""
    pixels = frame(driver)
    left, top, right, bottom = COUNTDOWN
    return b''.join(pixels[(y * WIDTH + left) * 3:(y * WIDTH + right) * 3] for y in range(top, bottom))


def steady_board(driver, timeout=10.0):
    """The canvas with the countdown masked, once it has not changed for STEADY_FOR."""
    deadline = time.monotonic() + timeout
    previous = None
    while time.monotonic() < deadline:
        current = masked(frame(driver))
        if current == previous:
            return current
        previous = current
        time.sleep(STEADY_FOR)
    raise Failure(f'the board did not come to rest within {timeout:.0f} s')


def key_event(driver, kind, name):
    if not isinstance(driver, webdriver.Chrome):
        driver.hold_key(WEBDRIVER_KEYS[name], kind == 'keyDown')
        return
    key, code, windows_code = KEYS[name]
    event = {'type': kind, 'key': key, 'code': code, 'windowsVirtualKeyCode': windows_code,
             'nativeVirtualKeyCode': windows_code}
    if name == 'Space' and kind == 'keyDown':
        event['text'] = ' '
    driver.execute_cdp_cmd('Input.dispatchKeyEvent', event)


def press(driver, name):
    key_event(driver, 'keyDown', name)
    key_event(driver, 'keyUp', name)


def press_move(driver, hold, move, board):
    """Holds the move (hold(move, True), then False) until the board changes (the robot
    has begun its step), at most HOLD_AT_MOST, so that a slow frame cannot miss the press
    nor a long hold make two steps."""
    hold(move, True)
    released_at = time.monotonic() + HOLD_AT_MOST
    while time.monotonic() < released_at and masked(frame(driver)) == board:
        pass
    hold(move, False)


def clear_level(driver, hold, moves, board):
    """Plays the moves (U, D, L, R) from the board at rest, each pressed again should the
    board not change."""
    for number, move in enumerate(moves, 1):
        for _attempt in range(3):
            press_move(driver, hold, move, board)
            pressed = time.monotonic()
            following = steady_board(driver)
            while following == board and time.monotonic() - pressed < UNSEEN_AFTER:
                time.sleep(0.1)
                following = steady_board(driver)
            if following != board:
                break
            print(f'move {number} ({move}) not seen, pressing again')
        check(following != board, f'three presses of move {number} ({move}) were not seen')
        board = following


def level(driver):
    return driver.execute_script('return window.kulibrixLevel();')


def loudest_over(driver, seconds):
    loudest = 0.0
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        loudest = max(loudest, level(driver))
        time.sleep(0.05)
    return loudest


def stored_file(driver, path):
    """The bytes of one of the game's files in the browser's storage, or None."""
    return driver.execute_async_script('''
        const [path, done] = arguments;
        const request = indexedDB.open('/game');
        request.onerror = () => done(null);
        request.onsuccess = () => {
          const database = request.result;
          if (!database.objectStoreNames.contains('FILE_DATA')) { database.close(); done(null); return; }
          const get = database.transaction('FILE_DATA').objectStore('FILE_DATA').get(path);
          get.onsuccess = () => {
            database.close();
            done(get.result && get.result.contents ? Array.from(get.result.contents) : null);
          };
          get.onerror = () => { database.close(); done(null); };
        };''', path)


def console_errors(driver):
    return [entry['message'] for entry in driver.get_log('browser') if entry['level'] == 'SEVERE']


def audio_state(driver):
    return driver.execute_script('const a = window.Module && Module.SDL2 && Module.SDL2.audioContext;'
                                 'return a ? a.state : "";')


def sound_hint(driver):
    return driver.execute_script('const h = document.getElementById("sound-hint"); return h.hidden ? "" : h.textContent;')


def first_key_starts_sound(driver, frames):
    """With the sound held until a gesture, ESC as the first key (which the browser does
    not count as one) leaves the title with the hint still shown; the next key starts
    the sound (Firefox takes about a second to open its stream), and acts in the game."""
    wait_for('the sound held until a gesture, and the page saying so',
             lambda: audio_state(driver) == 'suspended' and 'for sound' in sound_hint(driver), 5)
    press(driver, 'Escape')
    wait_for_frame(driver, frames['menu_0'], 'menu after ESC on the title')
    press(driver, 'Down')
    wait_for_frame(driver, frames['menu_1'], 'menu with Enter Password highlighted')
    wait_for('the sound started by the key after ESC', lambda: audio_state(driver) == 'running', 5)
    wait_for('the sound hint gone', lambda: sound_hint(driver) == '', 2)
    press(driver, 'Up')
    wait_for_frame(driver, frames['menu_0'], 'menu with Start Game highlighted')


# ---- The run

def play(driver, url, frames, moves):
    started = time.monotonic()
    driver.get(url)
    wait_for_frame(driver, frames['title'], 'title', TITLE_WITHIN)
    print(f'ok: the title, as on the desktop, {time.monotonic() - started:.1f} s after loading')
    rgb = canvas_rgb(driver)
    reds = {rgb[i] for i in range(0, len(rgb), 3)}
    check(len(reds) <= 32, f'the title has {len(reds)} shades of red: not a 16-bit screen')
    scale = int(driver.execute_script('return document.getElementById("canvas").dataset.scale'))
    shown = driver.execute_script('const r = document.getElementById("canvas").getBoundingClientRect();'
                                  'return [r.width, r.height];')
    check(scale >= 2 and shown == [WIDTH * scale, HEIGHT * scale], f'the canvas is shown at {shown}, scale {scale}')
    check(driver.execute_script('return getComputedStyle(document.getElementById("canvas")).imageRendering')
          == 'pixelated', 'the canvas is not drawn with sharp pixels')
    # A window too small for scale 2 gets scale 1: no row is cut off.
    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                           {'width': 760, 'height': 457, 'deviceScaleFactor': 1, 'mobile': False})
    wait_for('the whole canvas at scale 1 in a 760x457 window', lambda: driver.execute_script(
        'const c = document.getElementById("canvas");'
        'return c.dataset.scale === "1" && c.getBoundingClientRect().bottom <= 457;'), 3)
    driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})
    wait_for('the scale back after the window grew', lambda: driver.execute_script(
        'return document.getElementById("canvas").dataset.scale') == str(scale), 3)
    visible = 'const e = document.getElementById(arguments[0]); return e !== null && e.checkVisibility();'
    check(not any(driver.execute_script(visible, name) for name in TOUCH_CONTROLS),
          'touch controls are shown with a mouse')

    first_key_starts_sound(driver, frames)
    check(loudest_over(driver, 3.0) > AUDIBLE, 'the tune was not heard after the sound started')
    print('ok: ESC as the first key showed the menu, the next key started the tune')

    # Menu keys; TAB lowers the volume, and the keys still reach the game. No key
    # scrolls the page or moves the focus.
    press(driver, 'Down')
    wait_for_frame(driver, frames['menu_1'], 'menu with Enter Password highlighted')
    press(driver, 'Tab')
    press(driver, 'Up')
    wait_for_frame(driver, frames['menu_0'], 'menu with Start Game highlighted after TAB')
    check(driver.execute_script('return window.scrollY') == 0, 'a game key scrolled the page')
    check(driver.execute_script('return document.activeElement.tagName') in ('BODY', 'CANVAS'),
          'a game key moved the focus')
    wait_for('the lowered volume (68) in the browser\'s storage',
             lambda: stored_file(driver, '/game/config') == [68], 5)
    print('ok: menu keys, TAB keeping the keys, the volume stored')

    # A second tab, opened now, lowers the volume again; this tab, whose copy of the
    # settings is now old, must not store it back when it stores its progress below.
    game_tab = driver.current_window_handle
    second_tab = open_second_tab(driver, url, frames)
    press(driver, 'Tab')
    wait_for('the second tab\'s volume (66) in the browser\'s storage',
             lambda: stored_file(driver, '/game/config') == [66], 5)
    driver.switch_to.window(game_tab)

    # F4 puts the game, still at a whole-number scale, on the whole screen and back.
    full_screen = 'const f = document.fullscreenElement; return f ? f.id : "";'
    press(driver, 'F4')
    wait_for('full screen after F4', lambda: driver.execute_script(full_screen) == 'stage', 3)
    press(driver, 'F4')
    wait_for('the page back from full screen after F4', lambda: driver.execute_script(full_screen) == '', 3)
    press(driver, 'Down')
    wait_for_frame(driver, frames['menu_1'], 'menu with Enter Password highlighted after full screen')
    press(driver, 'Up')
    wait_for_frame(driver, frames['menu_0'], 'menu with Start Game highlighted after full screen')
    print('ok: F4 in and out of full screen')

    # RETURN silences the tune and brings it back.
    press(driver, 'Return')
    time.sleep(0.5)
    check(loudest_over(driver, 1.0) < SILENT, 'the tune was still heard after RETURN')
    press(driver, 'Return')
    check(loudest_over(driver, 3.0) > AUDIBLE, 'the tune did not come back after a second RETURN')
    print('ok: RETURN switched the tune off and on')

    # Level 1 with the committed fastest sequence.
    level_1 = masked(frames['play_level_1'])
    press(driver, 'Control_L')
    board = steady_board(driver)
    check(board == level_1, 'Start Game did not show level 1 as the desktop draws it')
    cleared_from = time.monotonic()
    clear_level(driver, lambda move, down: key_event(driver, 'keyDown' if down else 'keyUp', MOVE_KEYS[move]),
                moves, board)
    wait_for('level 2 named in the browser\'s storage',
             lambda: stored_file(driver, '/game/data/password.ini') == [1], 5)
    print(f'ok: level 1 cleared in {len(moves)} moves, {time.monotonic() - cleared_from:.0f} s, progress stored')
    check(stored_file(driver, '/game/config') == [66], 'storing the progress put back this tab\'s old volume')

    # And the other order: the second tab, whose progress is old, stores its volume only.
    driver.switch_to.window(second_tab)
    press(driver, 'Tab')
    wait_for('the second tab\'s volume (64) in the browser\'s storage',
             lambda: stored_file(driver, '/game/config') == [64], 5)
    check(stored_file(driver, '/game/data/password.ini') == [1], 'the second tab put back its old progress')
    driver.close()
    driver.switch_to.window(game_tab)
    print('ok: two tabs each stored only what they changed, in both orders')

    # After the banner's 1.5 s, level 2 at rest.
    time.sleep(1.6)
    level_2 = steady_board(driver)
    check(level_2 != level_1, 'the level after level 1 looks like level 1')
    errors = console_errors(driver)

    # A reload resumes at level 2 through "Enter Password".
    driver.refresh()
    resume_stored_level(driver, frames, level_2, 'the reload')
    check(stored_file(driver, '/game/config') == [64], 'the volume was not kept through the reload')
    print('ok: the reload resumed level 2 and kept the volume')

    # While the page is hidden (another tab in front) the level's clock stands still:
    # the countdown shown just before is the one shown on coming back 3 s later. The
    # page is hidden right after the countdown changed; should hiding take longer than
    # the rest of that second, the next try does it again.
    for _attempt in range(2):
        before = countdown(driver)
        wait_for('the countdown to change', lambda: countdown(driver) != before, 3)
        shown_before = countdown(driver)
        driver.switch_to.new_window('tab')
        time.sleep(3)
        driver.close()
        driver.switch_to.window(game_tab)
        check(driver.execute_script('return document.visibilityState') == 'visible',
              'the game\'s tab is not shown again')
        time.sleep(0.1)
        if countdown(driver) == shown_before:
            break
    check(countdown(driver) == shown_before, 'the countdown ran on while the page was hidden')
    print('ok: the countdown stood still while the page was hidden')

    # ESC back to the menu, ESC there leaves the game: it shuts down and the page says so.
    press(driver, 'Escape')
    wait_for_frame(driver, frames['menu_0'], 'menu after ESC')
    press(driver, 'Escape')
    wait_for('the sentence that the game has ended', lambda: 'has ended' in notice_text(driver), 5)
    print('ok: ESC in the menu ended the game, and the page said so')
    errors += console_errors(driver)

    # One key plays again: the title, then Enter Password still at level 2.
    check(driver.execute_script('return document.getElementById("play-again").checkVisibility()'),
          'no Play again after the game ended')
    press(driver, 'Space')
    resume_stored_level(driver, frames, level_2, 'Play again')
    print('ok: a key after the end played again, the progress kept')

    errors += console_errors(driver)
    check(not errors, 'the console has errors:\n  ' + '\n  '.join(errors))
    print('ok: no errors in the console')


def open_second_tab(driver, url, frames):
    """Another tab of the page, in front, at its menu; its handle."""
    driver.switch_to.new_window('tab')
    driver.get(url)
    wait_for_frame(driver, frames['title'], 'title in a second tab', TITLE_WITHIN)
    press(driver, 'Space')
    wait_for_frame(driver, frames['menu_0'], 'menu in a second tab')
    return driver.current_window_handle


# A pad in the browser's standard layout, as the Gamepad API shows one: the page sees it
# when its first button is pressed (connect, with that button down); the test then
# presses and releases its buttons.
FAKE_PAD = '''
const pad = {id: 'Test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
             axes: [0, 0, 0, 0], buttons: []};
for (let i = 0; i < 17; i++) pad.buttons.push({pressed: false, touched: false, value: 0});
let shown = false;
navigator.getGamepads = () => shown ? [pad] : [];
window.kulibrixPad = {
  connect(button) {
    this.set(button, true);
    shown = true;
    const event = new Event('gamepadconnected');
    Object.defineProperty(event, 'gamepad', {value: pad});
    window.dispatchEvent(event);
  },
  set(button, pressed) {
    pad.buttons[button] = {pressed: pressed, touched: pressed, value: pressed ? 1 : 0};
    pad.timestamp += 1;
  },
};
'''
PAD_A, PAD_RIGHT_SHOULDER, PAD_DOWN = 0, 5, 13  # the standard layout's button numbers


def pad_press(driver, button):
    driver.execute_script('window.kulibrixPad.set(arguments[0], true);', button)
    time.sleep(0.2)
    driver.execute_script('window.kulibrixPad.set(arguments[0], false);', button)
    time.sleep(0.1)


def gamepad(profile, url, frames):
    """A pad that shows itself after the game has started acts with the desktop's table,
    from the press that shows it; the page says that a pad cannot start the sound."""
    driver = start_browser(profile)
    try:
        driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': FAKE_PAD})
        driver.get(url)
        wait_for_frame(driver, frames['title'], 'title', TITLE_WITHIN)
        driver.execute_script('window.kulibrixPad.connect(arguments[0]);', PAD_A)
        time.sleep(0.2)
        driver.execute_script('window.kulibrixPad.set(arguments[0], false);', PAD_A)
        wait_for_frame(driver, frames['menu_0'], 'menu after the pad\'s first press, its A')
        check('gamepad' in sound_hint(driver), f'with a pad, the sound hint says "{sound_hint(driver)}"')
        pad_press(driver, PAD_DOWN)
        wait_for_frame(driver, frames['menu_1'], 'menu with Enter Password highlighted after the pad\'s d-pad')
        pad_press(driver, PAD_RIGHT_SHOULDER)
        wait_for('the volume raised to 72 by the right shoulder, in the browser\'s storage',
                 lambda: stored_file(driver, '/game/config') == [72], 5)
        errors = console_errors(driver)
        check(not errors, 'with the pad, the console has errors:\n  ' + '\n  '.join(errors))
    finally:
        driver.quit()
    print('ok: a pad arriving after the start: its first press, the d-pad and the right shoulder act')


def refusals(profile, url):
    """A browser without WebAssembly, and one that refuses the page storage, each get a
    sentence; without storage the game still plays."""
    cases = (
        ('no WebAssembly', 'delete window.WebAssembly;', 'needs WebAssembly', False),
        ('storage refused', 'Object.defineProperty(window, "indexedDB", {get() { throw new DOMException("refused", "SecurityError"); }});',
         'progress will not be kept', True),
    )
    for number, (name, script, sentence, plays) in enumerate(cases):
        driver = start_browser(profile / f'refusal-{number}')
        try:
            driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': script})
            driver.get(url)
            notice = lambda: driver.execute_script(  # noqa: E731 - read again on every try
                'const n = document.getElementById("notice"); return n.hidden ? "" : n.textContent;')
            wait_for(f'{name}: the sentence "... {sentence} ..."', lambda: sentence in notice(), 10)
            if plays:
                wait_for(f'{name}: the title', lambda: (frame(driver) or b'\0') != bytes(WIDTH * HEIGHT * 3), 10)
                errors = console_errors(driver)
                check(not errors, f'{name}: the console has errors:\n  ' + '\n  '.join(errors))
            else:
                check(not driver.execute_script('return document.getElementById("canvas").checkVisibility()'),
                      f'{name}: an empty canvas is shown')
        finally:
            driver.quit()
        print(f'ok: {name}: the page says so' + (', and the game plays' if plays else ''))


# ---- Levels files

SMALL_LEVEL = ('Title: One push\nTime: 9\n' + '....................\n' * 8 + '....#*R.R#..........\n'
               + '....................\n' * 6)


def levels_link(url, text):
    encoded = base64.urlsafe_b64encode(text.encode()).decode().rstrip('=')
    return f'{url}#levels={encoded}'


def resume_stored_level(driver, frames, level, after):
    """From the title that comes up after AFTER, through "Enter Password", to the stored
    level, which must be LEVEL."""
    wait_for_frame(driver, frames['title'], f'title after {after}', TITLE_WITHIN)
    press(driver, 'Space')
    wait_for_frame(driver, frames['menu_0'], f'menu after {after}')
    press(driver, 'Down')
    wait_for_frame(driver, frames['menu_1'], f'menu with Enter Password highlighted after {after}')
    press(driver, 'Control_L')
    check(steady_board(driver) == level, f'Enter Password after {after} did not resume the stored level')


def notice_text(driver):
    return driver.execute_script('const n = document.getElementById("notice"); return n.hidden ? "" : n.textContent;')


def progress_of(text):
    return f'/game/levels/{hashlib.sha256(text.encode()).hexdigest()}/password.ini'


def levels_files(profiles, url, frames):
    """A levels file opened from a link and from a dropped file: its first level drawn as
    its map says, its progress in a folder of its own in the browser's storage and the
    thirty's untouched, Share shown; a faulty link refused in the same one line as on the
    desktop, with the built-in game playable."""
    # The first built-in level with the robot turned left: only the robot's cell differs.
    built_in = (ROOT / 'docs/built-in.kulibrix-levels').read_text().split('\n\n')[1]
    turned = built_in.replace('Facing: Right', 'Facing: Left') + '\n'
    shared = turned + '\n' + SMALL_LEVEL
    driver = start_browser(profiles / 'levels-link')
    try:
        driver.get(levels_link(url, shared))
        wait_for_frame(driver, frames['title'], 'title with a levels link', TITLE_WITHIN)
        press(driver, 'Space')
        wait_for_frame(driver, frames['menu_0'], 'menu with a levels link')
        press(driver, 'Control_L')
        board = steady_board(driver)
        level_1 = masked(frames['play_level_1'])
        robot = range(10 * 16, 11 * 16), range(8 * 16, 9 * 16)
        differing = {(i // 3 % WIDTH, i // 3 // WIDTH) for i in range(len(board)) if board[i] != level_1[i]}
        check(differing and all(x in robot[0] and y in robot[1] for x, y in differing),
              f'the link\'s first level is not level 1 with the robot turned: {len(differing)} pixels differ')
        wait_for('the link\'s progress in a folder of its own',
                 lambda: stored_file(driver, progress_of(shared)) == [0], 5)
        check(stored_file(driver, '/game/data/password.ini') is None, 'the thirty\'s progress was made')
        check(driver.execute_script('return !document.getElementById("share-levels").hidden'), 'no Share button')
        check(notice_text(driver) == '', f'the page said: {notice_text(driver)}')
        errors = console_errors(driver)
        check(not errors, 'with a levels link, the console has errors:\n  ' + '\n  '.join(errors))
        print('ok: a levels link plays its own first level, its progress kept apart, Share shown')

        # A file dropped on the page: the page starts again with it in its address.
        driver.execute_script('''
            const transfer = new DataTransfer();
            transfer.items.add(new File([arguments[0]], 'mine.kulibrix-levels'));
            document.getElementById('stage').dispatchEvent(
              new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));''', SMALL_LEVEL)
        wait_for('the page started again with the dropped file',
                 lambda: driver.execute_script('return location.hash').startswith('#levels='), 5)
        wait_for_frame(driver, frames['title'], 'title with a dropped file', TITLE_WITHIN)
        wait_for('the dropped file\'s progress in a folder of its own',
                 lambda: stored_file(driver, progress_of(SMALL_LEVEL)) == [0], 5)
        check(stored_file(driver, '/game/data/password.ini') is None, 'the thirty\'s progress was made')
        print('ok: a dropped levels file plays, its progress kept apart')
    finally:
        driver.quit()

    driver = start_browser(profiles / 'levels-refused')
    try:
        driver.get(levels_link(url, SMALL_LEVEL.replace('Time: 9', 'Time: 300')))
        refusal = 'kulibrix: the levels of the link:2: the time 300 is outside 1 to 255 seconds'
        wait_for(f'the line "{refusal}"', lambda: notice_text(driver) == refusal, 10)
        wait_for_frame(driver, frames['title'], 'title after a refused link', TITLE_WITHIN)
        wait_for('the built-in game\'s progress', lambda: stored_file(driver, '/game/data/password.ini') == [0], 5)
        check(driver.execute_script('return document.getElementById("share-levels").hidden'), 'Share shown')
        print('ok: a faulty levels link is refused in one line, and the built-in game plays')
    finally:
        driver.quit()


# A browser that offers a page no full screen, as an iPhone's.
NO_FULL_SCREEN = '''
Object.defineProperty(Document.prototype, 'fullscreenEnabled', {get() { return false; }});
delete Element.prototype.requestFullscreen;
'''


def phone_without_full_screen(profile, url, frames):
    """On a phone upright whose browser has no full screen: no button for it, the whole
    game and its controls on the screen, and the goal and the touch help before the
    keys."""
    driver = start_browser(profile)
    try:
        driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': NO_FULL_SCREEN})
        driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
        driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                               {'width': 390, 'height': 844, 'deviceScaleFactor': 3, 'mobile': True})
        driver.get(url)
        wait_for_frame(driver, frames['title'], 'title on a phone without full screen', TITLE_WITHIN)
        check(not driver.execute_script('return document.getElementById("full-screen").checkVisibility()'),
              'a full-screen button where the browser offers no full screen')
        check_touch_layout(driver, 390, 844)
        tops = driver.execute_script('''
            return ['goal', 'touch-help', 'keys'].map(id => {
              const e = document.getElementById(id);
              return e && e.checkVisibility() ? e.getBoundingClientRect().top : -1;
            });''')
        check(0 <= tops[0] < tops[1] < tops[2], f'the goal, touch help and keys are not shown in that order: {tops}')
    finally:
        driver.quit()
    print('ok: no full screen offered: no button; the goal and the touch help first')


# ---- Offline, a new build, installing

# Records every value of the page's loading bar.
LOADING_PROBE = '''
window.kulibrixLoadingSeen = [];
document.addEventListener('DOMContentLoaded', () => {
  const bar = document.getElementById('loading-bar');
  if (bar) new MutationObserver(() => window.kulibrixLoadingSeen.push(bar.value))
      .observe(bar, {attributes: true, attributeFilter: ['value']});
});
'''
KEPT_BUILDS = '''
const done = arguments[arguments.length - 1];
navigator.serviceWorker.getRegistration().then(registration => caches.keys().then(names => done({
  active: Boolean(registration && registration.active), waiting: Boolean(registration && registration.waiting),
  names: names})));
'''


def start_server(directory, port=0):
    server = serve.serve(str(directory), port)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def stop_server(server):
    server.shutdown()
    server.server_close()


def offline(profile, page, frames):
    """The bar counting up while the page loads; Chromium finding the page installable;
    after one visit the page playing with its server gone; and a new build on the server
    taking over whole on the visit after the one that found it."""
    copy = profile.parent / 'offline-page'
    shutil.copytree(page, copy)
    server = start_server(copy)
    port = server.server_address[1]
    url = f'http://127.0.0.1:{port}/'
    driver = start_browser(profile)
    try:
        driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': LOADING_PROBE})
        driver.get(url)
        wait_for_frame(driver, frames['title'], 'title', TITLE_WITHIN)
        seen = driver.execute_script('return window.kulibrixLoadingSeen;')
        check(any(0 < value < 100 for value in seen) and max(seen, default=0) == 100,
              f'the loading bar did not count up to 100: {seen}')
        check(not driver.execute_script('return document.getElementById("loading").checkVisibility()'),
              'the loading bar is still shown with the title')
        errors = driver.execute_cdp_cmd('Page.getInstallabilityErrors', {})['installabilityErrors']
        check(errors == [], f'Chromium finds the page not installable: {errors}')
        wait_for('the page\'s files kept by its service worker',
                 lambda: driver.execute_async_script(KEPT_BUILDS)['active'], 10)
        print(f'ok: the loading bar counted up ({len(seen)} steps); installable; the files kept')

        stop_server(server)
        server = None
        driver.refresh()
        wait_for_frame(driver, frames['title'], 'title with the server gone', TITLE_WITHIN)
        press(driver, 'Space')
        wait_for_frame(driver, frames['menu_0'], 'menu with the server gone')
        print('ok: with the server gone the page loaded and played')

        # A new build on the server: the visit that finds it still runs the old one whole,
        # the next one the new one, and the old files are gone.
        (copy / 'page.js').write_text((copy / 'page.js').read_text() + "\nwindow.kulibrixBuild = 'new';\n")
        worker = copy / 'service-worker.js'
        worker.write_text(re.sub(r"const Build = '[^']*';", "const Build = 'new';", worker.read_text()))
        server = start_server(copy, port)
        build = 'return window.kulibrixBuild || "old";'
        driver.get(url)
        wait_for_frame(driver, frames['title'], 'title on the visit that finds a new build', TITLE_WITHIN)
        check(driver.execute_script(build) == 'old', 'the visit that found a new build mixed it in')
        wait_for('the new build\'s worker installed', lambda: driver.execute_async_script(KEPT_BUILDS)['waiting'], 10)
        driver.get('about:blank')
        driver.get(url)
        wait_for_frame(driver, frames['title'], 'title on the visit after a new build', TITLE_WITHIN)
        check(driver.execute_script(build) == 'new', 'the visit after a new build did not load it')
        wait_for('the old build\'s files gone', lambda: driver.execute_async_script(KEPT_BUILDS)['names'] == ['kulibrix-new'], 5)
        print('ok: a new build took over whole on the next visit')
        errors = console_errors(driver)
        check(not errors, 'offline, the console has errors:\n  ' + '\n  '.join(errors))
    finally:
        driver.quit()
        if server is not None:
            stop_server(server)


# ---- A touch screen

TOUCH_CONTROLS = ('touch-pad', 'touch-buttons')
TOUCH_SCREENS = ((844, 390), (390, 844), (1180, 820))  # a phone lying down and upright, a tablet


def check_touch_layout(driver, width, height):
    """The canvas and the touch controls shown, apart, whole, and inside the screen."""
    boxes = driver.execute_script('''
        return ['canvas', ...arguments[0]].map(id => {
          const element = document.getElementById(id);
          if (!element) return [false, 0, 0, 0, 0];
          const r = element.getBoundingClientRect();
          return [element.checkVisibility(), r.left, r.top, r.right, r.bottom];
        });''', list(TOUCH_CONTROLS))
    check(all(box[0] for box in boxes), f'{width}x{height}: the canvas and the touch controls are not all shown: {boxes}')
    _, left, top, right, bottom = boxes[0]
    check(all(box[3] <= left or box[1] >= right or box[4] <= top or box[2] >= bottom for box in boxes[1:]),
          f'{width}x{height}: the touch controls cover the canvas: {boxes}')
    check(all(box[1] >= 0 and box[2] >= 0 and box[3] <= width and box[4] <= height for box in boxes),
          f'{width}x{height}: the canvas or the touch controls leave the screen: {boxes}')
TOUCH_MOVES = {'U': 'up', 'D': 'down', 'L': 'left', 'R': 'right'}


class Fingers:
    """Fingers on the emulated touch screen, each on a button of the page's touch controls
    (its data-key), held until lifted, as Chromium's input sends them."""

    def __init__(self, driver):
        self.driver = driver
        self.down = {}  # finger number: its point
        self.centres = driver.execute_script('''
            const centres = {};
            for (const button of document.querySelectorAll('[data-key], #full-screen')) {
              const r = button.getBoundingClientRect();
              centres[button.dataset.key || button.id] = [r.left + r.width / 2, r.top + r.height / 2];
            }
            return centres;''')

    def send(self, kind):
        points = [{'x': x, 'y': y, 'id': finger} for finger, (x, y) in self.down.items()]
        self.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': kind, 'touchPoints': points})

    def hold(self, button, down, finger=0):
        if down:
            self.down[finger] = self.centres[button]
            self.send('touchStart')
        else:
            del self.down[finger]
            self.send('touchEnd')

    def tap(self, button):
        self.hold(button, True)
        self.hold(button, False)


def touch(profile, url, frames, moves):
    """On a phone lying on its side, with touch and no keyboard: the controls shown beside
    the canvas, and the game played with them alone, level 1 cleared."""
    driver = start_browser(profile)
    try:
        driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
        driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                               {'width': 844, 'height': 390, 'deviceScaleFactor': 2, 'mobile': True})
        driver.get(url)
        wait_for_frame(driver, frames['title'], 'title on a touch screen', TITLE_WITHIN)
        check_touch_layout(driver, 844, 390)
        fingers = Fingers(driver)

        # The first touch starts the sound and acts in the game.
        fingers.tap('restart')
        wait_for_frame(driver, frames['menu_0'], 'menu after touching Restart')
        wait_for('the sound started by the first touch',
                 lambda: driver.execute_script('return Module.SDL2.audioContext.state') == 'running', 3)

        # Two fingers hold their keys at once: Quieter held while Down is tapped.
        fingers.hold('quieter', True, finger=1)
        fingers.tap('down')
        wait_for_frame(driver, frames['menu_1'], 'menu with Enter Password highlighted by touch')
        fingers.hold('quieter', False, finger=1)
        wait_for('the volume lowered to 68 by touch, in the browser\'s storage',
                 lambda: stored_file(driver, '/game/config') == [68], 5)
        fingers.tap('up')
        wait_for_frame(driver, frames['menu_0'], 'menu with Start Game highlighted by touch')

        # Music held silences the tune; a second touch brings it back.
        check(loudest_over(driver, 3.0) > AUDIBLE, 'the tune was not heard on the touch screen')
        fingers.hold('music', True)
        time.sleep(0.5)
        check(loudest_over(driver, 1.0) < SILENT, 'the tune was still heard with Music held')
        fingers.hold('music', False)
        fingers.tap('music')
        check(loudest_over(driver, 3.0) > AUDIBLE, 'the tune did not come back after Music again')

        fingers.tap('choose')
        board = steady_board(driver)
        check(board == masked(frames['play_level_1']), 'Choose did not show level 1 as the desktop draws it')
        cleared_from = time.monotonic()
        clear_level(driver, lambda move, down: fingers.hold(TOUCH_MOVES[move], down), moves, board)
        wait_for('level 2 named in the browser\'s storage after play by touch',
                 lambda: stored_file(driver, '/game/data/password.ini') == [1], 5)
        print(f'ok: touch controls beside the canvas; the menu, two fingers, Music, and level 1 cleared '
              f'by touch in {time.monotonic() - cleared_from:.0f} s')

        # Full screen from its button, then the phone turned upright and a tablet.
        fingers.tap('full-screen')
        wait_for('the page in full screen', lambda: driver.execute_script(
            'const f = document.fullscreenElement; return f ? f.tagName : "";') == 'MAIN', 3)
        for width, height in TOUCH_SCREENS:
            driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                   {'width': width, 'height': height, 'deviceScaleFactor': 2, 'mobile': True})
            time.sleep(0.3)
            check_touch_layout(driver, width, height)
        print('ok: in full screen the canvas and its controls inside the screen: '
              + ', '.join(f'{w}x{h}' for w, h in TOUCH_SCREENS))
        errors = console_errors(driver)
        check(not errors, 'on the touch screen, the console has errors:\n  ' + '\n  '.join(errors))
    except Failure:
        driver.save_screenshot(str(profile.parent / 'touch-failure.png'))
        print(f'screenshot: {profile.parent / "touch-failure.png"}', file=sys.stderr)
        raise
    finally:
        driver.quit()


def fastest_moves():
    """The committed fastest sequence of level 1."""
    return next(line.split()[1] for line in (ROOT / 'tools/solver/fastest.txt').read_text().splitlines()
                if line.startswith('0 '))


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    page, capture_tool = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]).resolve()
    work = pathlib.Path(tempfile.mkdtemp(prefix='kulibrix-browser-'))
    server = serve.serve(str(page), 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f'http://127.0.0.1:{server.server_address[1]}/'
    driver = None
    try:
        frames = desktop_frames(capture_tool, work)
        moves = fastest_moves()
        driver = start_browser(work / 'profile')
        play(driver, url, frames, moves)
        driver.quit()
        driver = None
        touch(work / 'touch-profile', url, frames, moves)
        gamepad(work / 'pad-profile', url, frames)
        phone_without_full_screen(work / 'phone-profile', url, frames)
        offline(work / 'offline-profile', page, frames)
        refusals(work / 'profiles', url)
        levels_files(work / 'profiles', url, frames)
    except Failure as failure:
        if driver is not None:
            driver.save_screenshot(str(work / 'failure.png'))
            print(f'screenshot: {work / "failure.png"}', file=sys.stderr)
        print(f'FAIL: {failure}', file=sys.stderr)
        return 1
    finally:
        if driver is not None:
            driver.quit()
        server.shutdown()
    shutil.rmtree(work, ignore_errors=True)
    print('browser test passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
