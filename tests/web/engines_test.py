#!/usr/bin/env python3
"""The web page played in two more browser engines: Firefox ESR, through its Marionette
protocol (marionette.py, a client of the test's own), and WebKitGTK, through
WebKitWebDriver and Selenium, in a virtual X display.

    engines_test.py PAGE_DIRECTORY CAPTURE_TOOL

In each, with a fresh profile and a sound server of the test's own (PulseAudio with a
sink that plays to nothing): the title as the desktop game draws it; ESC as the first
key leaving the title with the sound held, and the next key starting it; level 1
cleared with the committed fastest sequence and its progress stored; a reload resuming
level 2 through "Enter Password". browser_test.py checks all the rest in Chromium.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.common.action_chains import ActionChains

import browser_test as page
import marionette

ROOT = page.ROOT
MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser'
SERVER_WITHIN = 10.0  # seconds for the sound server or the X display to start


# ---- What the browsers need around them

def start_sound_server(directory):
    """A PulseAudio of the test's own, on a socket in directory, playing to a null sink;
    the process and the address for PULSE_SERVER."""
    directory.mkdir()
    socket = directory / 'native'
    environment = {**os.environ, 'HOME': str(directory), 'XDG_RUNTIME_DIR': str(directory),
                   'PULSE_RUNTIME_PATH': str(directory / 'runtime')}
    process = subprocess.Popen(['pulseaudio', '--daemonize=no', '-n', '--exit-idle-time=-1', '--disallow-exit',
                                '--use-pid-file=no', '-L', 'module-null-sink',
                                '-L', f'module-native-protocol-unix socket={socket} auth-anonymous=1'],
                               env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    page.wait_for('the sound server', lambda: socket.exists() or process.poll() is not None, SERVER_WITHIN)
    page.check(process.poll() is None, f'the sound server ended with status {process.returncode}')
    return process, f'unix:{socket}'


def start_display():
    """A virtual X display; the process and its name."""
    reading, writing = os.pipe()
    process = subprocess.Popen(['Xvfb', '-displayfd', str(writing), '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                               pass_fds=[writing], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(writing)
    number = os.read(reading, 16).decode().strip()
    os.close(reading)
    page.check(number.isdigit(), 'the virtual X display did not start')
    return process, f':{number}'


def stop(process):
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class WebKit:
    """WebKitGTK's MiniBrowser through WebKitWebDriver, with the calls the test makes."""

    def __init__(self, environment, log):
        options = webdriver.WebKitGTKOptions()
        options.binary_location = MINIBROWSER
        # Sound waits for a gesture, as in a browser on a desktop.
        for argument in ('--automation', '--autoplay-policy=deny'):
            options.add_argument(argument)
        saved = dict(os.environ)
        os.environ.update(environment)  # the driver starts the browser with its own environment
        try:
            self.driver = webdriver.WebKitGTK(executable_path='/usr/bin/WebKitWebDriver', options=options,
                                              service_log_path=str(log))
        finally:
            os.environ.clear()
            os.environ.update(saved)
        for name in ('get', 'refresh', 'execute_script', 'execute_async_script', 'quit'):
            setattr(self, name, getattr(self.driver, name))

    def hold_key(self, value, down):
        actions = ActionChains(self.driver)
        (actions.key_down if down else actions.key_up)(value)
        actions.perform()


# ---- The run

def play_briefly(name, driver, url, frames, moves):
    started = time.monotonic()
    driver.get(url)
    page.wait_for_frame(driver, frames['title'], f'{name}: title', page.TITLE_WITHIN)
    print(f'ok: {name}: the title, as on the desktop, {time.monotonic() - started:.1f} s after loading')
    page.first_key_starts_sound(driver, frames)
    print(f'ok: {name}: ESC as the first key left the title; the next key started the sound')

    page.press(driver, 'Control_L')
    board = page.steady_board(driver)
    page.check(board == page.masked(frames['play_level_1']), f'{name}: Start Game did not show level 1 as the desktop draws it')
    cleared_from = time.monotonic()
    page.clear_level(driver, lambda move, down: page.key_event(driver, 'keyDown' if down else 'keyUp',
                                                               page.MOVE_KEYS[move]), moves, board)
    page.wait_for(f'{name}: level 2 named in the browser\'s storage',
                  lambda: page.stored_file(driver, '/game/data/password.ini') == [1], 5)
    print(f'ok: {name}: level 1 cleared in {len(moves)} moves, {time.monotonic() - cleared_from:.0f} s, progress stored')
    time.sleep(1.6)  # the banner
    level_2 = page.steady_board(driver)

    driver.refresh()
    page.wait_for_frame(driver, frames['title'], f'{name}: title after the reload', page.TITLE_WITHIN)
    page.press(driver, 'Space')
    page.wait_for_frame(driver, frames['menu_0'], f'{name}: menu after the reload')
    page.press(driver, 'Down')
    page.wait_for_frame(driver, frames['menu_1'], f'{name}: menu with Enter Password highlighted after the reload')
    page.press(driver, 'Control_L')
    page.check(page.steady_board(driver) == level_2, f'{name}: Enter Password after the reload did not resume level 2')
    print(f'ok: {name}: the reload resumed level 2')


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    directory, capture_tool = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]).resolve()
    work = pathlib.Path(tempfile.mkdtemp(prefix='kulibrix-engines-'))
    server = page.serve.serve(str(directory), 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f'http://127.0.0.1:{server.server_address[1]}/'
    helpers = []
    try:
        frames = page.desktop_frames(capture_tool, work)
        moves = page.fastest_moves()
        sound, pulse_server = start_sound_server(work / 'sound')
        helpers.append(sound)
        display, display_name = start_display()
        helpers.append(display)
        environment = {'PULSE_SERVER': pulse_server, 'DISPLAY': display_name}
        engines = (
            ('Firefox', lambda: marionette.Firefox(work / 'firefox', {**os.environ, **environment, 'HOME': str(work)})),
            ('WebKitGTK', lambda: WebKit({**environment, 'HOME': str(work)}, work / 'webkit.log')),
        )
        for name, start in engines:
            driver = start()
            try:
                play_briefly(name, driver, url, frames, moves)
            finally:
                driver.quit()
    except (page.Failure, marionette.MarionetteError) as failure:
        print(f'FAIL: {failure}', file=sys.stderr)
        return 1
    finally:
        for process in reversed(helpers):
            stop(process)
        server.shutdown()
    shutil.rmtree(work, ignore_errors=True)
    print('engines test passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
