#!/bin/bash
# Runs the Windows priority probe on cyclebench under the runner: $1 runner,
# $2 cyclebench.exe, $3 the probe, which prints what it reads.
source "$(dirname "$0")/../../scripts/e2e.sh"
probe=$3
$runner "$probe" "Z:${program//\//\\}" || fail "the probe ended with exit code $?"
finish "priority: the inherited class at the begin prompt, normal after rows 1 and 2"
