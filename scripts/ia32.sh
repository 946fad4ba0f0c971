#!/usr/bin/env bash
# Says whether this machine runs 32-bit x86 Linux programs, which the native builds' tests and
# Wine's 32-bit side are. Some kernels are built or booted without 32-bit support: there the
# programs are handed to qemu's user-mode emulator (scripts/setup.sh installs it) through
# binfmt_misc (registered here, as root), which runs the native tests but not Wine.
# Prints one word: "native", "emulated" or "none" (exit status 1 only for "none").
set -uo pipefail
probe_dir=${TMPDIR:-/tmp}/ovra13-ia32
probe=$probe_dir/probe
entry=/proc/sys/fs/binfmt_misc/qemu-i386

if [ ! -x "$probe" ]; then
  mkdir -p "$probe_dir"
  if ! printf 'int main(void){return 0;}\n' | gcc -m32 -static -x c - -o "$probe" 2>/dev/null; then
    echo native   # no 32-bit compiler yet: nothing to tell, assume the usual machine
    exit 0
  fi
fi

# The answer holds until the machine boots again.
boot=$(cat /proc/sys/kernel/random/boot_id 2>/dev/null || echo unknown)
if [ -f "$probe_dir/answer" ] && [ "$(head -1 "$probe_dir/answer")" = "$boot" ]; then
  answer=$(sed -n 2p "$probe_dir/answer")
  if [ "$answer" != emulated ] || [ -f "$entry" ]; then
    echo "$answer"
    [ "$answer" != none ]
    exit
  fi
fi
remember() { printf '%s\n%s\n' "$boot" "$1" > "$probe_dir/answer"; echo "$1"; }

# With the emulator registered, a run says nothing about the kernel: switch it off to ask.
if [ -f "$entry" ]; then echo 0 > "$entry" 2>/dev/null || true; fi
if "$probe" 2>/dev/null; then
  remember native
  exit 0
fi

if [ ! -f "$entry" ]; then
  [ -f /proc/sys/fs/binfmt_misc/register ] || \
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null || true
  # ELF, 32-bit, little-endian, i386, executable or shared object; F: the emulator is opened
  # now, so it serves programs in other mount namespaces too.
  printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' \
    > /proc/sys/fs/binfmt_misc/register 2>/dev/null || true
fi
if [ -f "$entry" ]; then echo 1 > "$entry" 2>/dev/null || true; fi
if "$probe" 2>/dev/null; then
  remember emulated
  exit 0
fi
remember none
exit 1
