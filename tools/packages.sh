# The Debian packages the scripts in tools/ need, in one place: sourced by
# tools/start (the build's list) and tools/test (both lists).
#   build_packages   what building the programs needs: compiler, CMake, Ninja,
#                    pkg-config, the tinfo headers
#   test_packages    what the tests, benchmarks, fuzz targets, pictures and
#                    tools/check-install need on top
#   windows_packages what tools/windows needs: the mingw-w64 cross compiler
#                    (its posix thread model); with --test also wine, tmux,
#                    GoogleTest's sources, Xvfb and xdotool
build_packages=(g++ cmake ninja-build pkg-config libncurses-dev)
test_packages=(clang clang-tidy libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev ncurses-term picocom
               tmux strace libpng-dev zlib1g-dev console-setup-linux groff man-db dpkg-dev lintian python3 dialog)
windows_packages=(g++-mingw-w64-x86-64-posix cmake ninja-build)
windows_test_packages=(wine64 tmux googletest xvfb xdotool)

# install_missing PACKAGE...: installs those not installed yet (apt-get as
# root, through sudo otherwise), saying which.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "installing: ${missing[*]}"
  local as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
