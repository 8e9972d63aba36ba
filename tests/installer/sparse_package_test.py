#!/usr/bin/env python3
"""The sparse package of the Windows 11 menu, as installer/package/sparse_package.py builds it:
a whole zip whose signature osslsigncode verifies, which fails verification when any part is
changed; its block map holds the hash of every part's bytes; its manifest is well-formed and
names the command's class and the module that serves it (the class id of src/shell/class_id.h,
which the registration script registers, and the module's name of LSTCRAFT.def); a release
certificate signs it as its own Publisher; an osslsigncode that cannot sign a package is named
with what the build needs."""
import base64
import copy
import hashlib
import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "installer", "package", "sparse_package.py")
PARTS = ["AppxManifest.xml", "Assets/Listcraft.png", "AppxBlockMap.xml", "[Content_Types].xml",
         "AppxSignature.p7x"]
# The parts that the block map does not list: itself, the content types and the signature.
UNMAPPED = {"AppxBlockMap.xml", "[Content_Types].xml", "AppxSignature.p7x"}
NS = {
    "f": "http://schemas.microsoft.com/appx/manifest/foundation/windows10",
    "uap10": "http://schemas.microsoft.com/appx/manifest/uap/windows10/10",
    "desktop4": "http://schemas.microsoft.com/appx/manifest/desktop/windows10/4",
    "desktop5": "http://schemas.microsoft.com/appx/manifest/desktop/windows10/5",
    "com": "http://schemas.microsoft.com/appx/manifest/com/windows10",
    "b": "http://schemas.microsoft.com/appx/2010/blockmap",
}


def read(*path):
    with open(os.path.join(ROOT, *path), encoding="utf-8") as f:
        return f.read()


def build(out, *signing, env=None):
    return subprocess.run([sys.executable, SCRIPT, "--out", out] + list(signing),
                          capture_output=True, text=True, env=env)


def verify(package, ca):
    return subprocess.run(["osslsigncode", "verify", "-CAfile", ca, "-in", package],
                          capture_output=True, text=True)


def rewrite(source, target, change):
    """A well-formed copy of zip `source` with each part's bytes passed through change(name,
    data)."""
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(target, "w") as new:
        for info in old.infolist():
            new.writestr(copy.copy(info), change(info.filename, old.read(info)))


class SparsePackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="sparse-package-")
        cls.package = os.path.join(cls.dir, "Listcraft.msix")
        cls.ca = os.path.join(cls.dir, "cert", "listcraft-dev.pem")
        result = build(cls.package, "--dev-cert", os.path.join(cls.dir, "cert"))
        if result.returncode != 0:
            raise AssertionError("the package does not build: " + result.stderr)
        with zipfile.ZipFile(cls.package) as package:
            cls.infos = package.infolist()
            cls.data = {i.filename: package.read(i) for i in cls.infos}
        cls.manifest = ET.fromstring(cls.data["AppxManifest.xml"])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def test_the_zip_is_whole_and_holds_the_parts(self):
        tested = subprocess.run(["unzip", "-t", self.package], capture_output=True, text=True)
        self.assertEqual(tested.returncode, 0, tested.stdout + tested.stderr)
        self.assertEqual(sorted(i.filename for i in self.infos), sorted(PARTS))
        # osslsigncode rewrites the content types; stored, they came out as a corrupt zip.
        types = next(i for i in self.infos if i.filename == "[Content_Types].xml")
        self.assertEqual(types.compress_type, zipfile.ZIP_DEFLATED)
        self.assertIn(b'PartName="/AppxSignature.p7x"', self.data["[Content_Types].xml"])
        self.assertTrue(os.path.isfile(os.path.join(self.dir, "Listcraft.cer")))

    def test_the_signature_verifies(self):
        result = verify(self.package, self.ca)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("Signature verification: ok", result.stdout)

    def test_any_changed_part_fails_verification(self):
        raw = pathlib.Path(self.package).read_bytes()
        changed = os.path.join(self.dir, "changed.msix")
        for info in self.infos:
            header = info.header_offset
            name_length, extra_length = struct.unpack("<HH", raw[header + 26:header + 30])
            start = header + 30 + name_length + extra_length
            # One bit of the part's bytes in the zip, at its first and at its last byte.
            for at in (start, start + info.compress_size - 1):
                with self.subTest(part=info.filename, byte=at - start):
                    flipped = bytearray(raw)
                    flipped[at] ^= 0x01
                    pathlib.Path(changed).write_bytes(flipped)
                    self.assertNotEqual(verify(changed, self.ca).returncode, 0)
            # The part's content changed in a zip that is whole again (as a repacker makes it).
            with self.subTest(part=info.filename, repacked=True):
                def change(name, data, target=info.filename):
                    return data if name != target else data[:-1] + bytes([data[-1] ^ 0x01])
                rewrite(self.package, changed, change)
                tested = subprocess.run(["unzip", "-tq", changed], capture_output=True)
                self.assertEqual(tested.returncode, 0)
                self.assertNotEqual(verify(changed, self.ca).returncode, 0)

    def test_the_block_map_holds_every_part_as_stored(self):
        raw = pathlib.Path(self.package).read_bytes()
        block_map = ET.fromstring(self.data["AppxBlockMap.xml"])
        self.assertEqual(block_map.get("HashMethod"), "http://www.w3.org/2001/04/xmlenc#sha256")
        files = {f.get("Name"): f for f in block_map.findall("b:File", NS)}
        mapped = [i for i in self.infos if i.filename not in UNMAPPED]
        self.assertEqual(sorted(files), sorted(i.filename.replace("/", "\\") for i in mapped))
        for info in mapped:
            with self.subTest(part=info.filename):
                entry = files[info.filename.replace("/", "\\")]
                data = self.data[info.filename]
                header = info.header_offset
                name_length, extra_length = struct.unpack("<HH", raw[header + 26:header + 30])
                self.assertEqual(info.compress_type, zipfile.ZIP_STORED)
                self.assertEqual(int(entry.get("Size")), len(data))
                self.assertEqual(int(entry.get("LfhSize")), 30 + name_length + extra_length)
                hashes = [b.get("Hash") for b in entry.findall("b:Block", NS)]
                blocks = [data[k:k + 65536] for k in range(0, len(data), 65536)]
                self.assertEqual(hashes, [base64.b64encode(hashlib.sha256(b).digest()).decode()
                                          for b in blocks])

    def test_the_manifest_is_well_formed(self):
        path = os.path.join(self.dir, "AppxManifest.xml")
        pathlib.Path(path).write_bytes(self.data["AppxManifest.xml"])
        result = subprocess.run(["xmllint", "--noout", path], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_the_manifest_names_the_command_and_its_module(self):
        clsid = re.search(r'kListcraftCommandClsidText\[\] = "\{([0-9A-F-]{36})\}"',
                          read("src", "shell", "class_id.h")).group(1)
        # The module registers that class as an in-process server of its own.
        rgs = read("src", "resources", "listcraft.rgs")
        self.assertRegex(rgs, r"'\{%s\}' = s '[^']*'\s*\{\s*InProcServer32 = s '%%MODULE%%'"
                         % re.escape(clsid))
        module = re.search(r'^LIBRARY "([^"]+)"', read("src", "shell", "LSTCRAFT.def"),
                           re.M).group(1)
        m = self.manifest
        self.assertEqual(m.find("f:Properties/uap10:AllowExternalContent", NS).text, "true")
        applications = m.findall("f:Applications/f:Application", NS)
        self.assertEqual(len(applications), 1)
        application = applications[0]
        self.assertEqual(application.get("{%s}TrustLevel" % NS["uap10"]), "mediumIL")
        self.assertEqual(application.get("{%s}RuntimeBehavior" % NS["uap10"]), "win32App")
        # The application's program is one the installer puts into the folder.
        self.assertIn('File "${BIN}/%s"' % application.get("Executable"),
                      read("installer", "listcraft.nsi"))
        menus = application.findall(
            "f:Extensions/desktop4:Extension/desktop4:FileExplorerContextMenus", NS)
        self.assertEqual(len(menus), 1)
        items = {t.get("Type"): t for t in menus[0].findall("desktop5:ItemType", NS)}
        self.assertEqual(sorted(items), ["*", "Directory"])
        for kind, item in items.items():
            with self.subTest(item_type=kind):
                verbs = item.findall("desktop5:Verb", NS)
                self.assertEqual([v.get("Clsid") for v in verbs], [clsid])
        classes = application.findall(
            "f:Extensions/com:Extension/com:ComServer/com:SurrogateServer/com:Class", NS)
        self.assertEqual([(c.get("Id"), c.get("Path")) for c in classes], [(clsid, module)])
        self.assertEqual(m.find("f:Identity", NS).get("Publisher"), "CN=Listcraft Development")

    def test_a_release_certificate_signs_as_its_publisher(self):
        cert = os.path.join(self.dir, "release.pem")
        key = os.path.join(self.dir, "release.key")
        pfx = os.path.join(self.dir, "release.pfx")
        password = os.path.join(self.dir, "password")
        pathlib.Path(password).write_text("release secret\n")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                        "-subj", "/C=DE/O=Morvalin/CN=Listcraft Release", "-addext",
                        "extendedKeyUsage=codeSigning", "-keyout", key, "-out", cert],
                       check=True, capture_output=True)
        subprocess.run(["openssl", "pkcs12", "-export", "-in", cert, "-inkey", key, "-out", pfx,
                        "-passout", "file:" + password], check=True, capture_output=True)
        out = os.path.join(self.dir, "release.msix")
        result = build(out, "--pkcs12", pfx, "--pass-file", password)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(verify(out, cert).returncode, 0)
        # Signed by that certificate, not the development one.
        self.assertNotEqual(verify(out, self.ca).returncode, 0)
        with zipfile.ZipFile(out) as package:
            identity = ET.fromstring(package.read("AppxManifest.xml")).find("f:Identity", NS)
        self.assertEqual(identity.get("Publisher"), "CN=Listcraft Release, O=Morvalin, C=DE")
        # The certificate the installer trusts is that one, in DER.
        der = subprocess.run(["openssl", "x509", "-in", cert, "-outform", "DER"],
                             capture_output=True, check=True).stdout
        self.assertEqual(pathlib.Path(os.path.join(self.dir, "release.cer")).read_bytes(), der)

    def test_an_osslsigncode_without_packages_is_named_with_what_is_needed(self):
        tools = os.path.join(self.dir, "old-tools")
        os.makedirs(tools, exist_ok=True)
        fake = os.path.join(tools, "osslsigncode")
        with open(fake, "w") as f:
            f.write("#!/bin/sh\necho 'osslsigncode 2.5, using:'\n")
        os.chmod(fake, 0o755)
        env = dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"])
        out = os.path.join(self.dir, "old.msix")
        result = build(out, "--dev-cert", os.path.join(self.dir, "cert"), env=env)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("osslsigncode 2.5 cannot sign the package: it needs 2.9", result.stderr)
        self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()
