#!/usr/bin/python3
"""scripts/web/serve.py: what it serves, with which headers, and what it refuses."""

import http.client
import os
import pathlib
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts" / "web"))
import serve  # noqa: E402


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        top = pathlib.Path(cls.scratch.name)
        (top / "secret.txt").write_text("not for the web")
        site = cls.site = top / "site"
        (site / "levels").mkdir(parents=True)
        (site / "nopage").mkdir()
        (site / "index.html").write_text("<!doctype html>page")
        (site / "cakeday.wasm").write_bytes(b"\0asm\1\0\0\0")
        (site / "manifest.webmanifest").write_text("{}")
        (site / "levels" / "index.html").write_text("inner")
        os.symlink(top / "secret.txt", site / "outside")
        os.symlink(site / "index.html", site / "inside")
        cls.servers = {}
        for isolate in (True, False):
            server = serve.make_server(site, 0, isolate=isolate, quiet=True)
            threading.Thread(target=server.serve_forever, daemon=True).start()
            cls.servers[isolate] = server

    @classmethod
    def tearDownClass(cls):
        for server in cls.servers.values():
            server.shutdown()
            server.server_close()
        cls.scratch.cleanup()

    def get(self, path, method="GET", isolate=True, headers=None):
        port = self.servers[isolate].server_address[1]
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
        try:
            # The path goes out exactly as written, dots and escapes included.
            connection.putrequest(method, path, skip_accept_encoding=True)
            for k, v in (headers or {}).items():
                connection.putheader(k, v)
            connection.endheaders()
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def test_files_are_served_with_their_types(self):
        cases = [
            ("/", "text/html; charset=utf-8", b"<!doctype html>page"),
            ("/index.html", "text/html; charset=utf-8", b"<!doctype html>page"),
            ("/index.html?autoplay&trace", "text/html; charset=utf-8", b"<!doctype html>page"),
            ("/cakeday.wasm", "application/wasm", b"\0asm\1\0\0\0"),
            ("/manifest.webmanifest", "application/manifest+json", b"{}"),
            ("/levels/", "text/html; charset=utf-8", b"inner"),
            ("/inside", "text/html; charset=utf-8", b"<!doctype html>page"),
        ]
        for path, kind, body in cases:
            with self.subTest(path=path):
                status, headers, got = self.get(path)
                self.assertEqual(status, 200)
                self.assertEqual(headers["Content-Type"], kind)
                self.assertEqual(got, body)
                self.assertEqual(headers["Cache-Control"], "no-cache")

    def test_nothing_outside_the_folder_and_no_listings(self):
        cases = [
            ("/../secret.txt", 403),
            ("/%2e%2e/secret.txt", 403),
            ("/levels/..%2f..%2fsecret.txt", 403),
            ("/levels/../../secret.txt", 403),
            ("/outside", 403),
            ("/nopage/", 404),
            ("/missing.js", 404),
            ("/index.html%00.png", 400),
            ("/..\\secret.txt", 400),
            ("/%ff", 400),
        ]
        for path, expected in cases:
            with self.subTest(path=path):
                status, _, body = self.get(path)
                self.assertEqual(status, expected)
                self.assertNotIn(b"not for the web", body)

    def test_folder_without_slash_is_sent_to_the_slash(self):
        status, headers, _ = self.get("/levels?scene=Scene1")
        self.assertEqual(status, 301)
        self.assertEqual(headers["Location"], "/levels/?scene=Scene1")

    def test_isolation_headers_unless_plain(self):
        _, headers, _ = self.get("/")
        self.assertEqual(headers["Cross-Origin-Opener-Policy"], "same-origin")
        self.assertEqual(headers["Cross-Origin-Embedder-Policy"], "require-corp")
        _, plain, _ = self.get("/", isolate=False)
        self.assertNotIn("Cross-Origin-Opener-Policy", plain)
        self.assertNotIn("Cross-Origin-Embedder-Policy", plain)

    def test_unchanged_file_is_not_sent_again_and_a_changed_one_is(self):
        _, headers, _ = self.get("/cakeday.wasm")
        status, _, body = self.get("/cakeday.wasm", headers={"If-None-Match": headers["ETag"]})
        self.assertEqual((status, body), (304, b""))
        # Rewritten within the same second, with the same size: a date would call it unchanged.
        wasm = self.site / "cakeday.wasm"
        stat = wasm.stat()
        wasm.write_bytes(b"\0asm\1\0\0\1")
        os.utime(wasm, ns=(stat.st_atime_ns, stat.st_mtime_ns + 1000))
        for asked in ({"If-None-Match": headers["ETag"]},
                      {"If-Modified-Since": headers["Last-Modified"]}):
            with self.subTest(asked=asked):
                status, _, body = self.get("/cakeday.wasm", headers=asked)
                self.assertEqual((status, body), (200, b"\0asm\1\0\0\1"))
        wasm.write_bytes(b"\0asm\1\0\0\0")

    def test_head_has_no_body_and_writes_are_refused(self):
        status, headers, body = self.get("/index.html", method="HEAD")
        self.assertEqual((status, headers["Content-Length"], body), (200, "19", b""))
        status, _, _ = self.get("/index.html", method="PUT")
        self.assertEqual(status, 405)


if __name__ == "__main__":
    unittest.main()
