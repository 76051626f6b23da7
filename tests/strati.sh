#!/usr/bin/env bash
# The folders of src/ are layers, bottom to top as the program is built:
#   platform  core  link  shell  (editors livedata calibration archives)  app
# The four screens' folders are one layer; app holds the start-up, the wiring
# and main.cpp. A file includes headers of its own layer and of lower ones
# only: this prints every include of a higher layer (and every include that
# climbs out of its folder with "../") and fails when there is one.
#   tests/strati.sh [SOURCE_DIR]
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/.." && pwd)}/src
strati=(platform core link shell "editors livedata calibration archives" app)

trovati=0
for ((i = 0; i < ${#strati[@]}; i++)); do
  sopra=()
  for ((j = i + 1; j < ${#strati[@]}; j++)); do
    # shellcheck disable=SC2206
    sopra+=(${strati[j]})
  done
  # shellcheck disable=SC2206
  cartelle=(${strati[i]})
  for c in "${cartelle[@]}"; do
    [ -d "$src/$c" ] || { echo "FAIL: src/$c is missing" >&2; exit 1; }
    schema='#[[:space:]]*include[[:space:]]*"\.\./'
    if [ ${#sopra[@]} -gt 0 ]; then
      schema="$schema|#[[:space:]]*include[[:space:]]*\"($(IFS='|'; echo "${sopra[*]}"))/"
    fi
    if grep -rnE "$schema" "$src/$c"; then
      trovati=1
    fi
  done
done
# Every folder of src/ has its place above.
for d in "$src"/*/; do
  nome=$(basename "$d")
  [[ " ${strati[*]} " == *" $nome "* ]] || { echo "FAIL: src/$nome has no layer" >&2; exit 1; }
done
if [ "$trovati" -ne 0 ]; then
  echo "FAIL: the includes above reach a higher layer" >&2
  exit 1
fi
echo "every folder of src/ includes only its own layer and lower ones"
