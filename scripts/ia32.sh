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
# compiler or library is installed: a static i386 ELF program (ELF header, one loadable
# segment) whose code is exit(0) through int 0x80 (mov eax,1; xor ebx,ebx; int 0x80).
if [ ! -x "$probe" ]; then
  mkdir -p "$probe_dir"
  printf '%b' \
    '\177\105\114\106\001\001\001\000\000\000\000\000\000\000\000\000\002\000'\
    '\003\000\001\000\000\000\124\200\004\010\064\000\000\000\000\000\000\000'\
    '\000\000\000\000\064\000\040\000\001\000\000\000\000\000\000\000\001\000'\
    '\000\000\000\000\000\000\000\200\004\010\000\200\004\010\135\000\000\000'\
    '\135\000\000\000\005\000\000\000\000\020\000\000\270\001\000\000\000\061'\
    '\333\315\200'\
    > "$probe.tmp" && chmod +x "$probe.tmp" && mv "$probe.tmp" "$probe"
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
