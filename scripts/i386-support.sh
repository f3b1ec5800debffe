#!/usr/bin/env bash
# i386-support.sh: whether this machine runs 32-bit (i386) programs: some kernels run them, some
# refuse them ("Exec format error"). Probed, never assumed: a tiny static i386 program that only
# exits with code 42 is written and run.
#   scripts/i386-support.sh kernel   exit 0 when the kernel runs it
#   scripts/i386-support.sh wine     exit 0 when, besides, Wine's 32-bit half (wine32:i386) is here
#   scripts/i386-support.sh route    prints how 32-bit Windows programs run here: "native" (the
#                                    kernel runs them, with the system's wine32:i386) or "emulated"
#                                    (under qemu-i386, from the root scripts/i386-root.sh makes)
# Otherwise the exit code is 1 (the kernel runs no 32-bit code) or 3 (wine32:i386 is missing),
# and the reason is printed.
# FP_I386_ROUTE=auto|native|emulated (default auto) chooses the route: auto takes the native one
# where the kernel runs 32-bit programs and the emulated one elsewhere; emulated works on any
# machine (and so tests that route where the native one would do); native where the kernel
# refuses 32-bit programs gives exit code 1.
set -uo pipefail

probe_kernel() {
    local dir status output
    dir=$(mktemp -d) || return 1
    # ELF header, one loadable segment at 0x08048000, then: mov ebx,42; mov eax,1 (exit); int 0x80
    printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' >"$dir/probe"
    printf '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00' >>"$dir/probe"
    printf '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00' >>"$dir/probe"
    printf '\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08' >>"$dir/probe"
    printf '\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00' >>"$dir/probe"
    printf '\x00\x10\x00\x00\xbb\x2a\x00\x00\x00\xb8\x01\x00\x00\x00\xcd\x80' >>"$dir/probe"
    chmod +x "$dir/probe"
    output=$("$dir/probe" 2>&1)
    status=$?
    rm -rf "$dir"
    if [ "$status" -eq 42 ]; then
        return 0
    fi
    output=${output##*: }
    echo "this machine's kernel runs no 32-bit programs (a static i386 probe gave exit code $status${output:+: $output})"
    return 1
}

probe_wine32() {
    # Debian's wine32:i386 brings the 32-bit loader that wine64 hands 32-bit programs to.
    if [ -x /usr/lib/wine/wine ]; then
        return 0
    fi
    echo "Wine's 32-bit half is missing: install wine32:i386 (scripts/deps.sh test does)"
    return 3
}

route() {
    case "${FP_I386_ROUTE:-auto}" in
        auto)
            if probe_kernel >/dev/null; then
                probe_wine32 || return
                echo native
            else
                echo emulated
            fi
            ;;
        native) probe_kernel && probe_wine32 && echo native ;;
        emulated) echo emulated ;;
        *)
            echo "FP_I386_ROUTE must be auto, native or emulated, not '$FP_I386_ROUTE'" >&2
            return 2
            ;;
    esac
}

case "${1:-}" in
    kernel) probe_kernel ;;
    wine) probe_kernel && probe_wine32 ;;
    route) route ;;
    *) echo "usage: $0 kernel|wine|route" >&2; exit 2 ;;
esac
