#!/usr/bin/env bash
# make-font.sh: draws ui-sans.woff, the page's own proportional face, anew: DejaVu Sans
# (fonts-dejavu-core) cut to Latin-1 and common punctuation, without hinting. The build takes
# the committed file; this needs python3-fonttools (scripts/deps.sh web-font).
set -euo pipefail
cd "$(dirname "$0")"
/usr/bin/python3 -m fontTools.subset /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
    --unicodes="U+0020-007E,U+00A0-00FF,U+2010-2015,U+2018-201E,U+2022,U+2026,U+20AC,U+2212" \
    --layout-features='kern,liga' --no-hinting --desubroutinize --flavor=woff \
    --name-IDs='*' --output-file=ui-sans.woff
cp /usr/share/doc/fonts-dejavu-core/copyright ui-sans.LICENSE
