#!/bin/sh
# A stand-in font compiler that outlives every wait of the tests.
exec sleep 30
