#!/usr/bin/env bash
# Compiles each sample SSDT source in this folder to the .aml beside it:
#   iasl -p <name> <name>.asl
set -euo pipefail
cd "$(dirname "$0")"
for source in *.asl; do
  iasl -p "${source%.asl}" "$source"
done
