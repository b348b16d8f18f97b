#!/bin/sh
# Fails when a program or library of the run tree names an empty folder in
# its run path: the loader would look for libraries in the current folder.
status=0
for file in "$@"; do
    paths=$(readelf -d "$file" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
    case ":$paths:" in
        *::*) echo "$file: run path [$paths] holds an empty entry"; status=1 ;;
    esac
done
exit $status
