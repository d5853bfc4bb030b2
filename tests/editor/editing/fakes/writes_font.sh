#!/bin/sh
# A stand-in font compiler: copies the Vorl file OQ_FAKE_VORL names to the output ($3) and
# succeeds; a source from the "Apart" collection fails with exit code 1.
case "$1" in
*Apart*) exit 1 ;;
esac
cp "$OQ_FAKE_VORL" "$3"
