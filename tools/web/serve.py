#!/usr/bin/env python3
"""Serves a directory on 127.0.0.1 and prints its address, as any static host would.

    serve.py [--port N] DIRECTORY      (port 0: a free one)

Prints "Serving DIRECTORY at http://127.0.0.1:PORT/" once it listens.
"""
import argparse
import functools
import http.server
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript',
                      '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json'}

    def end_headers(self):
        # Always the files as built, never a stale copy from the browser's cache.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass


def serve(directory, port):
    handler = functools.partial(PageHandler, directory=directory)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--port', type=int, default=8022)
    parser.add_argument('directory')
    arguments = parser.parse_args()
    server = serve(arguments.directory, arguments.port)
    print(f'Serving {arguments.directory} at http://127.0.0.1:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
