#!/ usr / bin / python3
"""Loopback HTTP(S) server for the HTTP client tests.

Usage: services_http_server.py [CERT KEY]
Prints the port it listens on (127.0.0.1), then one line per request path it receives.
"""
import json
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

print_lock = threading.Lock()


def announce(line):
    with print_lock:
        print(line, flush=True)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def handle_any(self):
        url = urlparse(self.path)
        query = parse_qs(url.query)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        announce(url.path)
        if url.path.startswith("/status/"):
            code = int(url.path.split("/")[2])
            self.reply(code, b"status %d" % code, [("X-Test", "yes")])
        elif url.path == "/echo":
            answer = {
                "method": self.command,
                "headers": {k.lower(): v for k, v in self.headers.items()},
                "body": body.decode("utf-8"),
            }
            self.reply(200, json.dumps(answer).encode(), [("Content-Type", "application/json")])
        elif url.path == "/redirect":
            self.reply(302, b"", [("Location", "/echo")])
        elif url.path == "/slow":
            time.sleep(float(query.get("seconds", ["30"])[0]))
            self.reply(200, b"late")
        elif url.path == "/bytes":
            size = int(query["size"][0])
            pattern = bytes(range(256))
            data = (pattern * (size // 256 + 1))[:size]
            if "chunked" in query:
                self.send_response(200)
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                for start in range(0, size, 65536):
                    chunk = data[start:start + 65536]
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                self.wfile.write(b"0\r\n\r\n")
            else:
                self.reply(200, data)
        else:
            self.reply(404, b"not found")

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = handle_any


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) == 3:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[1], sys.argv[2])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    announce(str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()
