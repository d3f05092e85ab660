#!/usr/bin/env bash
# Starts a CUPS scheduler with a cups-pdf queue as the default printer, so the
# printing tests have a real printer whose output can be read back. Every job
# lands as a PDF in one folder (TALLER_CUPS_PDF_DIR, default below).
# Idempotent: a running scheduler and an existing queue are reused.
set -euo pipefail

OUT=${TALLER_CUPS_PDF_DIR:-/var/spool/cups-pdf/taller}
QUEUE=TallerPDF
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

if ! command -v cupsd >/dev/null || [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
  echo "start-cups: cups or printer-driver-cups-pdf is not installed" >&2
  exit 1
fi

$SUDO mkdir -p "$OUT"
$SUDO chmod 1777 "$OUT"
# One known folder for every job, whoever prints it.
$SUDO sed -i -E "s|^#?[[:space:]]*Out[[:space:]].*|Out $OUT|" /etc/cups/cups-pdf.conf
$SUDO sed -i -E "s|^#?[[:space:]]*AnonDirName[[:space:]].*|AnonDirName $OUT|" /etc/cups/cups-pdf.conf

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  $SUDO cupsd
fi
for _ in $(seq 1 50); do
  lpstat -r 2>/dev/null | grep -q "is running" && break
  sleep 0.2
done
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  echo "start-cups: the CUPS scheduler did not start" >&2
  exit 1
fi

if ! lpstat -p "$QUEUE" >/dev/null 2>&1; then
  PPD=$(lpinfo -m 2>/dev/null | awk 'tolower($0) ~ /cups-pdf/ {print $1; exit}')
  if [ -n "$PPD" ]; then
    $SUDO lpadmin -p "$QUEUE" -E -v cups-pdf:/ -m "$PPD"
  else
    $SUDO lpadmin -p "$QUEUE" -E -v cups-pdf:/ -m everywhere 2>/dev/null \
      || $SUDO lpadmin -p "$QUEUE" -E -v cups-pdf:/
  fi
fi
$SUDO lpadmin -d "$QUEUE"
$SUDO cupsenable "$QUEUE"
$SUDO cupsaccept "$QUEUE"
echo "start-cups: default printer $(lpstat -d | sed 's/.*: //'), output in $OUT"
