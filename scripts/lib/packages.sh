# Installs the Debian packages that are missing. The lists live in scripts/packages/:
# build-*.txt for building the programs, test-*.txt for the tests besides (one package a
# line, # starts a comment). apt-get update runs once, and only when something is missing.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "Install them as root (apt-get install ${missing[*]}) and run this again." >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Prints the packages of the lists matching the pattern (build or test).
package_list() {
    local f
    for f in scripts/packages/"$1"-*.txt; do
        [ -e "$f" ] || continue
        sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$f"
    done
}

# Generates the Japanese locale the program's toolkit speaks in, when it is missing.
ensure_japanese_locale() {
    if locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
        return 0
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "The Japanese locale is missing: the desktop's dialogs will speak English." >&2
        echo "As root: echo 'ja_JP.UTF-8 UTF-8' >> /etc/locale.gen && locale-gen" >&2
        return 0
    fi
    grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'ja_JP.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null
}
