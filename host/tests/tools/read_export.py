#!/usr/bin/env python3
"""A second, independent reader of ".ombrel" exports and open-export ZIPs, for the host tests.

  read_export.py ombrel FILE PASSWORD SQL   -> {"meta": {...}, "rows": [...]} on stdout
  read_export.py zip FILE                   -> {"entries": [...], "csv": {name: rows}}

The encrypted path uses PyNaCl (Argon2id and XChaCha20-Poly1305 from libsodium) and the
sqlcipher shell, so it shares no code with the host's writer.
"""
import csv
import io
import json
import struct
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path


def read_ombrel(path, password, sql):
    from nacl import bindings, pwhash

    data = Path(path).read_bytes()
    if len(data) < 61 or data[:8] != b"OMBREL\x00\x01":
        raise SystemExit("not an export")
    memory_kib, passes, lanes = struct.unpack_from("<III", data, 8)
    if lanes != 1:
        raise SystemExit("libsodium's Argon2id has one lane only")
    salt, nonce = data[20:36], data[36:60]
    key = pwhash.argon2id.kdf(32, password.encode("utf-8"), salt, opslimit=passes,
                              memlimit=memory_kib * 1024)
    payload = bindings.crypto_aead_xchacha20poly1305_ietf_decrypt(data[60:], data[:60], nonce, key)
    (meta_len,) = struct.unpack_from("<I", payload, 0)
    meta_text = payload[4:4 + meta_len].decode("utf-8")
    meta = json.loads(meta_text)
    database = payload[4 + meta_len:]
    with tempfile.TemporaryDirectory() as tmp:
        db = Path(tmp) / "copy.db"
        db.write_bytes(database)
        script = (f"PRAGMA cipher_log_level = NONE;\nPRAGMA key = \"x'{meta['db_key']}'\";\n"
                  f".mode json\n{sql};\n")
        out = subprocess.run(["sqlcipher", str(db)], input=script, capture_output=True,
                             text=True, check=True).stdout
    # The shell echoes "ok" for the key pragma; the JSON array follows.
    rows_text = out[out.index("["):] if "[" in out else "[]"
    return {"meta_text": meta_text, "meta": meta, "rows": json.loads(rows_text)}


def read_zip(path):
    entries = []
    tables = {}
    with zipfile.ZipFile(path) as z:
        if z.testzip() is not None:
            raise SystemExit("bad CRC")
        for info in z.infolist():
            entries.append({"name": info.filename, "date_time": list(info.date_time),
                            "compress_type": info.compress_type,
                            "mode": info.external_attr >> 16, "create_system": info.create_system})
            raw = z.read(info)
            if info.filename.endswith(".csv"):
                if not raw.startswith(b"\xef\xbb\xbf"):
                    raise SystemExit(f"{info.filename}: no byte-order mark")
                text = raw.decode("utf-8-sig")
                tables[info.filename] = list(csv.reader(io.StringIO(text, newline="")))
    return {"entries": entries, "csv": tables}


def main():
    if sys.argv[1] == "ombrel":
        result = read_ombrel(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        result = read_zip(sys.argv[2])
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
