# shellcheck shell=bash
# Sourced by the tests that compare option lists with the program's --help.
#
#   option_words         reads option lines ("  -p, --pattern PATTERN  text") on standard input
#                        and writes their option words (-p, --pattern), one a line, sorted
#   help_options PROGRAM the option words of PROGRAM --help
option_words() { grep -E '^ +-' | sed -E 's/^ +//; s/  .*//; s/, /\n/g' | sed -E 's/ .*//' | sort -u; }
help_options() { "$1" --help | sed -n '/^  -/,/^$/p' | option_words; }
