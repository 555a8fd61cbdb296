#!/usr/bin/python3
"""Loopback HTTP server for the model store test.

Prints the port it listens on (127.0.0.1). Serves one model file of 1 MiB under /good/, a
damaged copy of the same size under /bad/, a copy cut off half way under /short/, and 404
for anything else.
"""
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MODEL = bytes((i * 7 + 3) % 256 for i in range(1 << 20))
DAMAGED = MODEL[:-1] + b"\x00"


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, body, declared=None):
        self.send_response(200)
        self.send_header("Content-Length", str(declared if declared is not None else len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/good/ggml-test.bin":
            self.send_body(MODEL)
        elif self.path == "/bad/ggml-test.bin":
            self.send_body(DAMAGED)
        elif self.path == "/short/ggml-test.bin":
            self.send_body(MODEL[: len(MODEL) // 2], declared=len(MODEL))
            self.close_connection = True
        else:
            body = b"not found"
            self.send_response(404)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
