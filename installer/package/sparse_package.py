#!/usr/bin/env python3
"""Builds and signs Listcraft's sparse package (an MSIX that names the installed folder as its
external location), which gives Windows 11's own context menu the module's command.

    sparse_package.py --out Listcraft.msix --dev-cert BUILD-FOLDER      development build
    sparse_package.py --out Listcraft.msix --cert CERT.pem --key KEY.pem [--pass-file FILE]
    sparse_package.py --out Listcraft.msix --pkcs12 CERT.pfx [--pass-file FILE]

The package's parts are the manifest (installer/package/AppxManifest.xml.in with the command's
class id from src/shell/class_id.h, the module's path and the publisher, which is the signing
certificate's subject), the logo, AppxBlockMap.xml (the SHA-256 hash of every 64 KiB block of
every part) and [Content_Types].xml; osslsigncode (2.9 or later) signs the zip. Beside the
package it writes the certificate (OUT without .msix, with .cer, DER), which the installer
trusts on the machine. --dev-cert makes a self-signed development certificate in the folder
named, once, and signs with it.
"""
import argparse
import base64
import hashlib
import os
import re
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib
from string import Template

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
BLOCK = 65536
# Every part has this time, so that the same inputs give the same parts.
PART_TIME = (2020, 1, 1, 0, 0, 0)
DEV_SUBJECT = "/CN=Listcraft Development"
# Debian 12's own osslsigncode, 2.5, knows no APPX or MSIX package: both its sign and its verify
# refuse one as "Unrecognized file type". 2.9 (bookworm-backports) signs and verifies one, and is
# the version this script is tested with (earlier APPX support wrote the central directory in
# an order of its own).
OSSLSIGNCODE_NEEDED = (2, 9)


class PackageError(Exception):
    pass


def run(args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise PackageError("%s failed: %s" % (args[0], (result.stderr or result.stdout).strip()))
    return result.stdout


def check_osslsigncode():
    try:
        text = subprocess.run(["osslsigncode", "--version"], capture_output=True,
                              text=True).stdout
    except FileNotFoundError:
        raise PackageError("osslsigncode is missing: scripts/deps installs it")
    found = re.search(r"osslsigncode (\d+)\.(\d+)", text)
    version = (int(found.group(1)), int(found.group(2))) if found else (0, 0)
    if version < OSSLSIGNCODE_NEEDED:
        raise PackageError(
            "osslsigncode %d.%d cannot sign the package: it needs %d.%d or later (Debian 12's own "
            "2.5 refuses an MSIX package as a file of unknown type; bookworm-backports has 2.9: "
            "apt-get install -t bookworm-backports osslsigncode)"
            % (version + OSSLSIGNCODE_NEEDED))


def command_class_id():
    """The command's class id as the module serves it, without braces."""
    with open(os.path.join(ROOT, "src", "shell", "class_id.h"), encoding="utf-8") as header:
        found = re.search(r'kListcraftCommandClsidText\[\] = "\{([0-9A-F-]{36})\}"', header.read())
    if not found:
        raise PackageError("no kListcraftCommandClsidText in src/shell/class_id.h")
    return found.group(1)


def windows_subject(cert, der=False):
    """The certificate's subject as Windows writes it, which a package's Publisher must be."""
    args = ["openssl", "x509", "-noout", "-subject", "-nameopt", "RFC2253", "-in", cert]
    if der:
        args += ["-inform", "DER"]
    line = run(args).strip()
    subject = line.split("=", 1)[1] if line.startswith("subject=") else line
    # Both name the most specific part first; RFC 2253 separates with ",", Windows with ", ".
    # A value with a special character is escaped by RFC 2253 and quoted by Windows: rather
    # than guess that form, the caller names the Publisher.
    if "\\" in subject or '"' in subject:
        raise PackageError("the certificate's subject (%s) has special characters: name the "
                           "Publisher as Windows shows it with --publisher" % subject)
    return ", ".join(subject.split(","))


def make_dev_cert(folder):
    key = os.path.join(folder, "listcraft-dev.key")
    cert = os.path.join(folder, "listcraft-dev.pem")
    if os.path.exists(key) and os.path.exists(cert):
        return cert, key
    os.makedirs(folder, exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".cnf", delete=False) as config:
        config.write("[req]\ndistinguished_name = dn\n[dn]\n[ext]\n"
                     "basicConstraints = critical,CA:FALSE\n"
                     "keyUsage = critical,digitalSignature\n"
                     "extendedKeyUsage = codeSigning\nsubjectKeyIdentifier = hash\n")
    try:
        run(["openssl", "req", "-x509", "-newkey", "rsa:3072", "-nodes", "-sha256",
             "-days", "3650", "-subj", DEV_SUBJECT, "-config", config.name,
             "-extensions", "ext", "-keyout", key + ".new", "-out", cert + ".new"])
    finally:
        os.unlink(config.name)
    os.replace(key + ".new", key)
    os.replace(cert + ".new", cert)
    return cert, key


def logo_png(size=150):
    """The package's logo: a blue tile with three white lines, drawn here."""
    rows = []
    for y in range(size):
        row = bytearray([0])  # filter: none
        for x in range(size):
            inside = size // 10 <= x < size - size // 10
            line = any(abs(y - size * k // 4) < size // 20 for k in (1, 2, 3))
            row += bytes((255, 255, 255, 255)) if inside and line else bytes((32, 96, 176, 255))
        rows.append(bytes(row))
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def manifest(publisher, version, clsid, module):
    with open(os.path.join(HERE, "AppxManifest.xml.in"), encoding="utf-8") as source:
        text = Template(source.read())
    def attribute(value):
        return (value.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;")
                .replace(">", "&gt;"))
    return text.substitute(publisher=attribute(publisher), version=version, clsid=clsid,
                           module=attribute(module)).encode("utf-8")


def block_map(parts):
    """AppxBlockMap.xml for `parts` (name, bytes), every part stored uncompressed: per part its
    size, the size of its zip entry's local header, and the hash of every 64 KiB block."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<BlockMap xmlns="http://schemas.microsoft.com/appx/2010/blockmap" '
             'HashMethod="http://www.w3.org/2001/04/xmlenc#sha256">']
    for name, data in parts:
        local_header = 30 + len(name.encode("utf-8"))
        lines.append('<File Name="%s" Size="%d" LfhSize="%d">' %
                     (name.replace("/", "\\"), len(data), local_header))
        for start in range(0, len(data), BLOCK):
            digest = hashlib.sha256(data[start:start + BLOCK]).digest()
            lines.append('<Block Hash="%s"/>' % base64.b64encode(digest).decode("ascii"))
        lines.append("</File>")
    lines.append("</BlockMap>")
    return ("\r\n".join(lines) + "\r\n").encode("utf-8")


CONTENT_TYPES = (
    '<?xml version="1.0" encoding="UTF-8"?>\r\n'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="png" ContentType="image/png"/>'
    '<Override PartName="/AppxManifest.xml" ContentType="application/vnd.ms-appx.manifest+xml"/>'
    '<Override PartName="/AppxBlockMap.xml" ContentType="application/vnd.ms-appx.blockmap+xml"/>'
    '</Types>\r\n').encode("utf-8")


def write_zip(path, parts):
    with zipfile.ZipFile(path, "w") as package:
        for name, data, method in parts:
            info = zipfile.ZipInfo(name, PART_TIME)
            info.compress_type = method
            info.create_system = 0
            package.writestr(info, data)


def build(args):
    check_osslsigncode()
    if args.dev_cert:
        cert, key = make_dev_cert(args.dev_cert)
        pkcs12 = None
    elif args.pkcs12:
        cert, key, pkcs12 = None, None, args.pkcs12
    elif args.cert and args.key:
        cert, key, pkcs12 = args.cert, args.key, None
    else:
        raise PackageError("name a certificate: --dev-cert FOLDER, --cert and --key, or --pkcs12")
    out = os.path.abspath(args.out)
    cer = os.path.splitext(out)[0] + ".cer"
    # The password goes by its file, never on a command line that other users can read.
    password = ["-readpass", args.pass_file] if args.pass_file else []
    if pkcs12:
        passin = "file:" + args.pass_file if args.pass_file else "pass:"
        pem = run(["openssl", "pkcs12", "-in", pkcs12, "-nokeys", "-clcerts", "-passin", passin])
        run(["openssl", "x509", "-outform", "DER", "-out", cer], input=pem)
    else:
        run(["openssl", "x509", "-in", cert, "-outform", "DER", "-out", cer])
    publisher = args.publisher or windows_subject(cer, der=True)

    # Stored uncompressed, so that each block's hash is the hash of the bytes in the zip.
    files = [("AppxManifest.xml", manifest(publisher, args.version, command_class_id(),
                                           args.module)),
             ("Assets/Listcraft.png", logo_png())]
    parts = [(name, data, zipfile.ZIP_STORED) for name, data in files]
    parts.append(("AppxBlockMap.xml", block_map(files), zipfile.ZIP_STORED))
    # Deflated: osslsigncode 2.9 rewrites this part, and a stored one comes out as a corrupt
    # zip that its own verify still accepts.
    parts.append(("[Content_Types].xml", CONTENT_TYPES, zipfile.ZIP_DEFLATED))
    unsigned = out + ".unsigned"
    write_zip(unsigned, parts)
    sign = ["osslsigncode", "sign", "-in", unsigned, "-out", out + ".new"] + password
    sign += ["-pkcs12", pkcs12] if pkcs12 else ["-certs", cert, "-key", key]
    if args.timestamp:
        sign += ["-ts", args.timestamp]
    try:
        run(sign)
    finally:
        os.unlink(unsigned)
    with zipfile.ZipFile(out + ".new") as signed:
        broken = signed.testzip()
    if broken:
        os.unlink(out + ".new")
        raise PackageError("the signed package is a corrupt zip (%s)" % broken)
    os.replace(out + ".new", out)
    print("package: %s signed as %s" % (out, publisher))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", required=True, help="the package to write (.msix)")
    parser.add_argument("--version", default="1.0.0.0", help="four numbers, as Windows wants")
    parser.add_argument("--module", default="LSTCRAFT.dll",
                        help="the module's path relative to the installed folder")
    parser.add_argument("--dev-cert", metavar="FOLDER",
                        help="sign with a development certificate made once in FOLDER")
    parser.add_argument("--cert", help="the signing certificate (PEM)")
    parser.add_argument("--key", help="its private key (PEM)")
    parser.add_argument("--pkcs12", help="certificate and key in one PKCS#12 file (.pfx)")
    parser.add_argument("--pass-file", help="a file holding the key's password")
    parser.add_argument("--publisher", help="the Publisher (default: the certificate's subject)")
    parser.add_argument("--timestamp", metavar="URL", help="an RFC 3161 time-stamp server")
    args = parser.parse_args()
    if not re.fullmatch(r"\d+\.\d+\.\d+\.\d+", args.version):
        parser.error("--version takes four numbers: 1.0.0.0")
    try:
        build(args)
    except PackageError as error:
        sys.exit("sparse_package: %s" % error)


if __name__ == "__main__":
    main()
