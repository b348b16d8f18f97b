#!/bin/sh
# The picture viewer of the session: notes the picture it was asked to show,
# then stays open until the session lets it go (a file "let-go" beside it),
# as a viewer stays open until its user closes it; a minute at most, should
# the session itself have gone.
here=$(dirname "$0")
printf 'shows %s\n' "$1" >>"$here/viewer.log"
tries=0
while [ ! -e "$here/let-go" ] && [ "$tries" -lt 6000 ]; do
    sleep 0.01
    tries=$((tries + 1))
done
printf 'closed\n' >>"$here/viewer.log"
