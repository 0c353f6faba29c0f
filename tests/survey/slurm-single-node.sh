#!/bin/sh
# Runs a survey's Slurm array script on a single-node Slurm started here and
# stopped again: munged on a socket of its own, slurmctld and slurmd on ports
# of their own, everything in STATE_DIR. Then writes the survey's report.
#
#   slurm-single-node.sh NAMELINKS PLAN STATE_DIR
#
# Exit status 0 when the array ran and the report was written; 77 when this
# machine cannot run it (the last line says why); anything else a failure.
set -u
program="$1"; plan="$2"; state="$3"
skip() { echo "$1"; exit 77; }

for tool in slurmctld slurmd sbatch sinfo munged; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (Debian's slurm-wlm and munge)"
done
[ "$(id -u)" -eq 0 ] || skip "a single-node Slurm needs root here (slurmd starts the jobs)"

mkdir -p "$state/ctld" "$state/d" "$state/munge" || exit 1
pids=""
stop() {
  for p in $pids; do kill "$p" 2>/dev/null; done
  for p in $pids; do
    n=0
    while kill -0 "$p" 2>/dev/null && [ $n -lt 50 ]; do sleep 0.1; n=$((n + 1)); done
    kill -9 "$p" 2>/dev/null
  done
}
trap stop EXIT

# munged with a key and a socket of its own (it would refuse a key that
# another user owns).
dd if=/dev/urandom of="$state/munge/munge.key" bs=1024 count=1 2>/dev/null
chmod 600 "$state/munge/munge.key"
chmod 700 "$state/munge"
munged --foreground --force --socket="$state/munge/munge.sock" --key-file="$state/munge/munge.key" \
  --pid-file="$state/munge/munged.pid" --log-file="$state/munge/munged.log" \
  --seed-file="$state/munge/munged.seed" >"$state/munge/out.log" 2>&1 &
pids="$!"
n=0
while [ ! -S "$state/munge/munge.sock" ] && [ $n -lt 50 ]; do sleep 0.1; n=$((n + 1)); done
[ -S "$state/munge/munge.sock" ] || skip "munged did not start: $(tail -n 1 "$state/munge/out.log" "$state/munge/munged.log" 2>/dev/null | tr '\n' ' ')"

# Ports from the process id, so that two runs side by side do not meet.
port=$((20000 + ($$ % 20000)))
host=$(hostname -s 2>/dev/null || hostname)
cpus=$(nproc 2>/dev/null || echo 1)
cat >"$state/slurm.conf" <<CONF
ClusterName=namelinks-test
SlurmctldHost=$host
SlurmctldAddr=127.0.0.1
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$state/munge/munge.sock
StateSaveLocation=$state/ctld
SlurmdSpoolDir=$state/d
SlurmctldPidFile=$state/ctld/slurmctld.pid
SlurmdPidFile=$state/d/slurmd.pid
SlurmctldLogFile=$state/ctld/slurmctld.log
SlurmdLogFile=$state/d/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
SlurmdTimeout=30
NodeName=nltest1 NodeAddr=127.0.0.1 NodeHostname=$host CPUs=$cpus State=UNKNOWN
PartitionName=survey Nodes=nltest1 Default=YES MaxTime=INFINITE State=UP
CONF
SLURM_CONF="$state/slurm.conf"
export SLURM_CONF

slurmctld -D -i >"$state/ctld/out.log" 2>&1 &
pids="$! $pids"
slurmd -D -N nltest1 >"$state/d/out.log" 2>&1 &
pids="$! $pids"

n=0
until sinfo -h -o %t 2>/dev/null | grep -q '^idle'; do
  n=$((n + 1))
  if [ $n -gt 150 ]; then
    skip "Slurm did not come up within 30 s: $(tail -n 2 "$state/ctld/slurmctld.log" "$state/d/slurmd.log" 2>/dev/null | tr '\n' ' ')"
  fi
  sleep 0.2
done

"$program" survey jobs "$plan" --slurm >"$state/array.sh" || exit 1
cd "$state" || exit 1
job=$(sbatch --parsable "$state/array.sh") || {
  echo "sbatch failed"; tail -n 20 "$state/ctld/slurmctld.log"; exit 1; }
job=${job%%;*}
# Until no task of the array is left (sbatch --wait polls only every 10 s).
n=0
while [ -n "$(squeue -h -j "$job" -o %i 2>/dev/null)" ]; do
  n=$((n + 1))
  if [ $n -gt 1500 ]; then
    echo "the array $job did not end within 300 s"; tail -n 20 "$state/ctld/slurmctld.log" "$state/d/slurmd.log"; exit 1
  fi
  sleep 0.2
done
"$program" survey report "$plan"
