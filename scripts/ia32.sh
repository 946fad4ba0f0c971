#!/usr/bin/env bash
# Says whether this machine's kernel runs 32-bit x86 Linux programs, which the 32-bit native
# build's tests and Wine's 32-bit side are. Some kernels are built or booted without 32-bit
# support ("Exec format error"): there the 32-bit builds are built but not run, and the 64-bit
# builds carry every test.
# Prints one word: "native" or "none" (exit status 1 for "none").
set -uo pipefail
probe_dir=${TMPDIR:-/tmp}/ovra13-ia32
probe=$probe_dir/probe
entry=/proc/sys/fs/binfmt_misc/qemu-i386

# The probe is written byte by byte, so that the question can be asked before any 32-bit
# compiler or library is installed: a static i386 ELF program of one segment whose code is
# exit(0) through int 0x80.
if [ ! -x "$probe" ]; then
  mkdir -p "$probe_dir"
  python3 - "$probe" <<'PY' || { echo none; exit 1; }
import struct, sys
base = 0x08048000
code = bytes([0xB8, 1, 0, 0, 0, 0x31, 0xDB, 0xCD, 0x80])  # mov eax,1; xor ebx,ebx; int 0x80
ehdr_size, phdr_size = 52, 32
entry = base + ehdr_size + phdr_size
ident = b'\x7fELF' + bytes([1, 1, 1, 0]) + bytes(8)
ehdr = ident + struct.pack('<HHIIIIIHHHHHH', 2, 3, 1, entry, ehdr_size, 0, 0, ehdr_size,
                           phdr_size, 1, 0, 0, 0)
size = ehdr_size + phdr_size + len(code)
phdr = struct.pack('<IIIIIIII', 1, 0, base, base, size, size, 5, 0x1000)
with open(sys.argv[1], 'wb') as f:
    f.write(ehdr + phdr + code)
PY
  chmod +x "$probe"
fi

# An emulator registered for 32-bit programs would answer for the kernel: it is switched off
# while the probe runs.
restore=0
if [ -f "$entry" ] && grep -qx enabled "$entry" 2>/dev/null; then
  echo 0 > "$entry" 2>/dev/null && restore=1
fi
"$probe" 2>/dev/null
rc=$?
if [ "$restore" = 1 ]; then echo 1 > "$entry" 2>/dev/null || true; fi
if [ "$rc" = 0 ]; then
  echo native
  exit 0
fi
echo none
exit 1
