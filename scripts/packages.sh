# Installs the Debian packages the build, the program and the tests need, when any is missing.
# Sourced by run.sh and test.sh.

library_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
  libzint-dev libxlsxwriter-dev libfreexl-dev libminizip-dev zlib1g-dev libsqlite3-dev libpq-dev libsodium-dev
  fonts-noto-cjk fonts-wqy-zenhei qt6-translations-l10n
  postgresql-15 postgresql-client-15 sqlite3
  poppler-utils zbar-tools
)

install_missing_packages() {
  local missing=()
  local package
  for package in "${library_packages[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages (run as root to install them): ${missing[*]}" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
