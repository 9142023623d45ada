"""Firefox driven through its own remote protocol, Marionette, by a client of the test's
own: a Firefox ESR started headless with a fresh profile, commands sent as WebDriver's
(navigate, run a script, key actions), each a JSON message framed by its length.

    browser = Firefox(profile_directory, environment)
    browser.get(url); browser.execute_script('return 1 + 1'); browser.quit()
"""
import json
import pathlib
import socket
import subprocess
import time

FIREFOX = '/usr/bin/firefox-esr'
STARTS_WITHIN = 30.0  # seconds for Firefox to listen

# A fresh profile: no first-run pages, no updates or telemetry, Marionette on a free
# port (Firefox writes it to the profile), and sound held until a gesture, as on a
# desktop.
PREFERENCES = {
    'marionette.port': 0,
    'browser.shell.checkDefaultBrowser': False,
    'browser.startup.homepage_override.mstone': 'ignore',
    'browser.aboutwelcome.enabled': False,
    'datareporting.policy.dataSubmissionEnabled': False,
    'toolkit.telemetry.reportingpolicy.firstRun': False,
    'app.update.disabledForTesting': True,
    'browser.safebrowsing.malware.enabled': False,
    'browser.safebrowsing.phishing.enabled': False,
    'network.captive-portal-service.enabled': False,
    'media.autoplay.default': 1,
    'media.autoplay.block-webaudio': True,
}


class MarionetteError(Exception):
    pass


class Firefox:
    def __init__(self, profile, environment):
        profile = pathlib.Path(profile)
        profile.mkdir(parents=True)
        (profile / 'user.js').write_text(''.join(f'user_pref({json.dumps(name)}, {json.dumps(value)});\n'
                                                 for name, value in PREFERENCES.items()))
        self.log = open(profile / 'firefox.log', 'wb')
        self.process = subprocess.Popen([FIREFOX, '--headless', '--marionette', '--no-remote', '--profile', str(profile)],
                                        env=environment, stdout=self.log, stderr=subprocess.STDOUT)
        self.socket = self._connect(profile / 'MarionetteActivePort')
        self.buffer = b''
        self.next_id = 0
        self._receive()  # the greeting: {"applicationType": "gecko", "marionetteProtocol": 3}
        self._command('WebDriver:NewSession', {'capabilities': {'alwaysMatch': {'acceptInsecureCerts': False}}})

    def _connect(self, port_file):
        deadline = time.monotonic() + STARTS_WITHIN
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise MarionetteError(f'Firefox ended at start with status {self.process.returncode}')
            try:
                return socket.create_connection(('127.0.0.1', int(port_file.read_text())), timeout=60)
            except (OSError, ValueError):
                time.sleep(0.1)
        raise MarionetteError(f'Firefox did not listen within {STARTS_WITHIN:.0f} s')

    def _receive(self):
        while b':' not in self.buffer:
            self._read()
        length, _, rest = self.buffer.partition(b':')
        self.buffer = rest
        while len(self.buffer) < int(length):
            self._read()
        message, self.buffer = self.buffer[:int(length)], self.buffer[int(length):]
        return json.loads(message)

    def _read(self):
        data = self.socket.recv(65536)
        if not data:
            raise MarionetteError('Firefox closed the connection')
        self.buffer += data

    def _command(self, name, parameters):
        self.next_id += 1
        message = json.dumps([0, self.next_id, name, parameters]).encode()
        self.socket.sendall(str(len(message)).encode() + b':' + message)
        while True:
            kind, number, error, result = self._receive()
            if kind == 1 and number == self.next_id:
                break
        if error is not None:
            raise MarionetteError(f'{name}: {error.get("error")}: {error.get("message")}')
        return result

    # ---- What the test uses, named as Selenium names it

    def get(self, url):
        self._command('WebDriver:Navigate', {'url': url})

    def refresh(self):
        self._command('WebDriver:Refresh', {})

    def execute_script(self, script, *arguments):
        return self._command('WebDriver:ExecuteScript', {'script': script, 'args': list(arguments)})['value']

    def execute_async_script(self, script, *arguments):
        return self._command('WebDriver:ExecuteAsyncScript', {'script': script, 'args': list(arguments)})['value']

    def hold_key(self, value, down):
        """Presses (down) or releases a key, as WebDriver names it (a character, or a
        code point of its table of special keys)."""
        action = {'type': 'keyDown' if down else 'keyUp', 'value': value}
        self._command('WebDriver:PerformActions', {'actions': [{'type': 'key', 'id': 'keyboard', 'actions': [action]}]})

    def quit(self):
        try:
            self._command('Marionette:Quit', {'flags': ['eForceQuit']})
        except (MarionetteError, OSError):
            pass
        self.socket.close()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
