#!/usr/bin/env bash
# Fails when a module includes a header of a module above it. The order, lowest
# first; a module may include itself and anything listed before it, except where
# noted: testinfo and instrument sit side by side, as do results and settings.
set -euo pipefail
src="$1/src"
declare -A allowed=(
  [common]="common"
  [analysis]="analysis common"
  [store]="store analysis common"
  [instrument]="instrument store analysis common"
  [testinfo]="testinfo store analysis common"
  [results]="results store analysis common"
  [export]="export results store analysis common"
  [settings]="settings instrument store analysis common"
  [shell]="shell settings export results testinfo instrument store analysis common"
)
status=0
for module in "${!allowed[@]}"; do
  [ -d "$src/$module" ] || continue
  while IFS= read -r line; do
    file="${line%%:*}"
    used=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
    case " ${allowed[$module]} " in
      *" $used "*) ;;
      *) echo "$file includes a header of $used, which $module may not use"; status=1 ;;
    esac
  done < <(grep -rHE '^#include "[a-z_]+/' "$src/$module" || true)
done
# Within the instrument the link knows nothing of the board or the run.
if grep -rlE '^#include "instrument/(board|run)/' "$src/instrument/link"; then
  echo "the link includes a header of the board or the run"; status=1
fi
# The analysis stays free of Qt.
if grep -rlE '#include <Q' "$src/analysis"; then
  echo "the analysis includes Qt headers"; status=1
fi
exit $status
