#!/bin/bash
# Runs the Windows priority probe on cyclebench under the runner: $1 runner,
# $2 cyclebench.exe, $3 the probe.
. "$(dirname "$0")/e2e_common.sh"
probe=$3
$runner "$probe" "Z:${program//\//\\}"
