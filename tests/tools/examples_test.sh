#!/usr/bin/env bash
# The README's examples run as written: every `./play ...` command the README and the notes
# in docs/ show works with the player built here (from the repository's root, output folders
# moved to a temporary one), every script under tools/examples/ plays to its end (exit status
# 0: its expect-scene lines held, its shots were written), every `./test -R NAME` they show
# selects tests, and every relative link of the README, CONTRIBUTING.md and docs/ leads to a
# file. Runs draw at half the design size in each direction (a quarter of the pixels to fill;
# the same play), and a script the README runs is not run again.
# Usage: examples_test.sh PLAYER ASSET_PACK SOURCE_DIR BUILD_DIR. Exit 77 (skipped) without
# the pack.
set -u
player=$1
pack=$2
source=$3
build=$4
[[ -d "$pack" ]] || { echo "skipped: no asset pack at $pack"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
cd "$source" || exit 1
# Folders given as they would be typed: relative to where the player runs.
pack=$(realpath --relative-to=. "$pack")
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}

# The command lines of the README and docs/: indented, starting with ./play or ./test.
covered=" "
mapfile -t commands < <(grep -hE '^    \./(play|test)( |$)' README.md docs/*.md | sed -E 's/ +#.*$//; s/^ +//')
((${#commands[@]} > 0)) || fail "the README shows no ./play or ./test commands"
for line in "${commands[@]}"; do
    # Words as the shell splits them (quotes included); the README is ours.
    eval "words=($line)"
    case ${words[0]} in
        ./test)
            # `./test -R NAME`: NAME must select tests.
            for ((i = 1; i < ${#words[@]}; i++)); do
                if [[ ${words[i]} == -R ]]; then
                    pattern=${words[i + 1]}
                    count=$(ctest --test-dir "$build" -N -R "$pattern" | grep -c 'Test *#')
                    ((count > 0)) || fail "'$line': no test matches $pattern"
                fi
            done
            ;;
        ./play)
            args=("${words[@]:1}")
            # Without arguments, or with the demo (checked by the demo's own test), nothing
            # quick to run here; the browser version (--web) has tests of its own (web_*);
            # the rest run, output folders moved aside.
            [[ ${#args[@]} -eq 0 ]] && continue
            printf '%s\n' "${args[@]}" | grep -qxE -- '--demo|--patient|--web' && continue
            for ((i = 0; i < ${#args[@]}; i++)); do
                case ${args[i]} in
                    # Still relative, as written, but leading into the temporary folder.
                    --shots | --data | --audio-out | --stats)
                        args[i + 1]=$(realpath -m --relative-to=. "$work/readme-${args[i + 1]//\//-}")
                        ;;
                    --script)
                        covered+=" ${args[i + 1]} "
                        [[ -f ${args[i + 1]} ]] || fail "'$line': ${args[i + 1]} does not exist"
                        ;;
                esac
            done
            # A script's shots go to the working directory (the repository's root here)
            # unless --shots is given: never there.
            printf '%s\n' "${args[@]}" | grep -qx -- '--shots' || args+=(--shots "$work/readme-shots")
            if ! "$player" "${args[@]}" --assets "$pack" --size 384x512 >"$work/readme.out" \
                2>"$work/readme.err"; then
                fail "'$line' failed"
                tail -n 20 "$work/readme.err"
            fi
            ;;
    esac
done

# Every relative link of the README, the contributor guide and docs/ leads to a file.
for page in README.md CONTRIBUTING.md docs/*.md; do
    while read -r target; do
        target=${target%%#*}
        [[ -z $target || $target == *://* ]] && continue
        [[ -e $(dirname "$page")/$target ]] || fail "$page links to $target, which is not there"
    done < <(grep -oE '\]\([^)]+\)' "$page" | sed -E 's/^\]\(//; s/\)$//')
done

examples=(tools/examples/*.txt)
((${#examples[@]} > 0)) && [[ -f ${examples[0]} ]] || fail "no example scripts in tools/examples"
for script in "${examples[@]}"; do
    [[ $covered == *" $script "* ]] && continue
    name=$(basename "$script" .txt)
    if ! "$player" --script "$script" --assets "$pack" --shots "$work/$name" --size 384x512 \
        >"$work/$name.out" 2>"$work/$name.err"; then
        fail "$script did not run to its end"
        tail -n 20 "$work/$name.err"
    fi
done

((failures == 0)) || exit 1
echo "examples test passed: ${#examples[@]} scripts, ${#commands[@]} README commands"
