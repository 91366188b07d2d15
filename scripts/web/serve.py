#!/usr/bin/python3
"""Serves the browser build (a folder) on 127.0.0.1, the way the game wants to be served.

    serve.py [FOLDER] [--port PORT] [--plain]

FOLDER defaults to build-web/ beside this repository's root, PORT to 8080 (0 takes a free one).
Every answer carries the cross-origin isolation headers (Cross-Origin-Opener-Policy: same-origin,
Cross-Origin-Embedder-Policy: require-corp) unless --plain, which serves as plain static hosting
does. It prints the address, then one line per request it refused or could not answer.

Only files inside FOLDER are served: a path with a '..' part is refused, and so is one that
leads out of the folder through a symbolic link. A folder is answered with its index.html or not
at all (no listings). Nothing is marked cacheable without asking again (Cache-Control: no-cache),
so a new service worker or page is seen on the next visit; unchanged files still come back as
304 Not Modified (by ETag). Python's standard library only.
"""

import argparse
import email.utils
import http.server
import os
import pathlib
import shutil
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".ogg": "audio/ogg",
    ".css": "text/css; charset=utf-8",
    ".txt": "text/plain; charset=utf-8",
}


class Refused(Exception):
    def __init__(self, status):
        super().__init__(status)
        self.status = status


def resolve(root, url_path):
    """(file, is_folder): the file under root that url_path names, or Refused with the HTTP
    status to answer. root must be an absolute, resolved path. A folder gives its index.html."""
    path = urllib.parse.urlsplit(url_path).path
    try:
        path = urllib.parse.unquote(path, errors="strict")
    except UnicodeDecodeError:
        raise Refused(400) from None
    if not path.startswith("/") or "\0" in path or "\\" in path:
        raise Refused(400)
    parts = [p for p in path.split("/") if p not in ("", ".")]
    if ".." in parts:
        raise Refused(403)
    target = root.joinpath(*parts) if parts else root
    try:
        real = target.resolve(strict=True)
    except (FileNotFoundError, NotADirectoryError):
        raise Refused(404) from None
    except (OSError, RuntimeError):
        raise Refused(404) from None
    if real != root and root not in real.parents:
        raise Refused(403)
    if real.is_dir():
        index = real / "index.html"
        if not index.is_file():
            raise Refused(404)
        return index, True
    if not real.is_file():
        raise Refused(404)
    return real, False


def content_type(file):
    return TYPES.get(file.suffix.lower(), "application/octet-stream")


class Handler(http.server.BaseHTTPRequestHandler):
    root = None
    isolate = True
    quiet = False
    protocol_version = "HTTP/1.1"
    # The headers and the body go out in two writes: with Nagle's algorithm on, the second waits
    # for the browser's delayed acknowledgement of the first (about 40 ms) on every request after
    # the first on a kept-alive connection, which is how the page's script came 50 ms late.
    disable_nagle_algorithm = True

    def version_string(self):
        return "cakeday-serve"

    def do_GET(self):
        self.answer(with_body=True)

    def do_HEAD(self):
        self.answer(with_body=False)

    def answer(self, with_body):
        try:
            file, is_folder = resolve(self.root, self.path)
        except Refused as refused:
            self.refuse(refused.status)
            return
        # A folder asked for without its closing slash gets it, so the page's relative addresses
        # (its script, the manifest, the service worker) are looked up inside the folder.
        parts = urllib.parse.urlsplit(self.path)
        if is_folder and not parts.path.endswith("/"):
            self.send_response(301)
            self.send_header("Location", urllib.parse.urlunsplit(
                ("", "", parts.path + "/", parts.query, "")))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with file.open("rb") as f:
            stat = os.fstat(f.fileno())
            # The validator changes with every write, to the nanosecond: a date to the second
            # would call a file rewritten within the same second unchanged (If-Modified-Since
            # is not honoured for that reason).
            tag = f'"{stat.st_ino:x}-{stat.st_mtime_ns:x}-{stat.st_size:x}"'
            modified = email.utils.formatdate(int(stat.st_mtime), usegmt=True)
            asked = self.headers.get("If-None-Match", "")
            if tag in (t.strip() for t in asked.split(",")):
                self.send_response(304)
                self.common_headers(modified, tag)
                self.end_headers()
                return
            self.send_response(200)
            self.send_header("Content-Type", content_type(file))
            self.send_header("Content-Length", str(stat.st_size))
            self.common_headers(modified, tag)
            self.end_headers()
            if with_body:
                try:
                    shutil.copyfileobj(f, self.wfile)
                except ConnectionError:
                    # The browser hung up (a page left, a worker gave up a fetch): nothing to do.
                    self.close_connection = True

    def common_headers(self, modified, tag):
        self.send_header("Last-Modified", modified)
        self.send_header("ETag", tag)
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        if self.isolate:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")

    def refuse(self, status):
        body = f"{status} {http.HTTPStatus(status).phrase}\n".encode()
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def do_POST(self):
        self.refuse(405)

    do_PUT = do_DELETE = do_PATCH = do_OPTIONS = do_POST

    def log_message(self, fmt, *args):
        pass

    def log_request(self, code="-", size="-"):
        if int(code) >= 400 and not self.quiet:
            sys.stderr.write(f"serve.py: {int(code)} {self.command} {self.path}\n")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser closing a connection while it is read is ordinary; anything else is shown.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def make_server(folder, port, isolate=True, quiet=False):
    """A server for folder on 127.0.0.1:port (0: a free port); not yet serving. quiet: no line
    for a refused request."""
    root = pathlib.Path(folder).resolve(strict=True)
    if not root.is_dir():
        raise NotADirectoryError(folder)
    handler = type("FolderHandler", (Handler,), {"root": root, "isolate": isolate,
                                                    "quiet": quiet})
    return Server(("127.0.0.1", port), handler)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    default = pathlib.Path(__file__).resolve().parents[2] / "build-web"
    parser.add_argument("folder", nargs="?", default=str(default), help="folder to serve")
    parser.add_argument("--port", type=int, default=8080, help="port on 127.0.0.1 (0: any free)")
    parser.add_argument("--plain", action="store_true",
                        help="leave out the cross-origin isolation headers")
    args = parser.parse_args()
    if not 0 <= args.port <= 65535:
        parser.error("--port: 0 to 65535")
    try:
        server = make_server(args.folder, args.port, isolate=not args.plain)
    except (FileNotFoundError, NotADirectoryError):
        parser.error(f"{args.folder}: no such folder")
    except OSError as e:
        sys.exit(f"serve.py: port {args.port}: {e.strerror}")
    print(f"Cake Day is at http://127.0.0.1:{server.server_address[1]}/ "
          f"(serving {pathlib.Path(args.folder).resolve()}; Ctrl+C stops)",
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
