# Sourced by own_display.sh: the one wait of the program tests, for what the
# program (`pid`) shows, says or does. It gives up through own_display.sh's
# `give_up`, and looks at the program through its `ended`.

# The bound of every wait: what the program does within a second on an idle
# machine may take many times that on a loaded one.
wait_bound=90

# wait_for [-e] [-q] [-r <tenths> <command>] <failure line> <condition> [<arg>...]
# Runs the condition (a command or a function, with its arguments) every
# tenth of a second until it succeeds. It gives up with the failure line
# once the bound has passed, and at once, with "ended before: <failure
# line>", when the program ended without it.
#   -e  the program's end is no failure: a wait for the end itself, for
#       what comes after it, or for a line or the end, whichever is first.
#   -q  returns 1 where it would give up, for a caller that says itself
#       what that means (the failure line may then be empty).
#   -r  the command (a string, run by eval: it sees the script's variables,
#       not the caller's arguments) runs whenever the condition has failed,
#       and again every <tenths> tenths of a second while it still fails: a
#       click a window may not take yet, a signal sent until it is taken.
wait_for() {
    wait_ended="" wait_quiet="" wait_again="" wait_every=1
    while :; do
        case $1 in
            -e)
                wait_ended=go
                shift
                ;;
            -q)
                wait_quiet=go
                shift
                ;;
            -r)
                wait_every=$2 wait_again=$3
                shift 3
                ;;
            *) break ;;
        esac
    done
    wait_line=$1
    shift
    wait_until=$(($(date +%s) + wait_bound))
    wait_tick=0
    until "$@"; do
        if [ -z "$wait_ended" ] && ended; then
            # What it did just before it ended counts.
            "$@" && return 0
            wait_failed "ended before: $wait_line" || return 1
        fi
        if [ "$(date +%s)" -gt "$wait_until" ]; then
            wait_failed "$wait_line (not within $wait_bound s)" || return 1
        fi
        [ -z "$wait_again" ] || [ $((wait_tick % wait_every)) -ne 0 ] || eval "$wait_again"
        wait_tick=$((wait_tick + 1))
        sleep 0.1
    done
}

# Returns 1 for a quiet wait; else gives up with $1 and the windows on the
# test's display, which show where the program was (its own server is let
# go on first, as a test may have stopped it).
wait_failed() {
    [ -z "$wait_quiet" ] || return 1
    listed=""
    if [ -n "${windows:-}" ]; then
        [ -z "${xvfb:-}" ] || kill -CONT "$xvfb" 2> /dev/null
        listed=$(timeout 10 "$windows" list 2> /dev/null)
    fi
    give_up "$1${listed:+
the windows on the display:
$listed}"
}
