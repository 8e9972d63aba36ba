# shellcheck shell=bash
# bash completion of listcraft: the options; after -n/--name the pattern names that
# `listcraft -l` lists (of the --settings file given on the line, if any), quoted as bash
# reads them back; after --settings a file; after -p/--pattern nothing; else file names.
# Installed as share/bash-completion/completions/listcraft, which bash-completion loads on
# the first <Tab> after "listcraft".

# The options of `listcraft --help`, in its order (tests/completions checks that they match).
_listcraft_options=(-p --pattern -n --name -o --stdout - -0 -l --list --notify --settings
  --setup --remove -h --help --version --)

# _listcraft_names PROGRAM CURRENT-WORD: COMPREPLY becomes the pattern names that start with
# the word (in any letter case, as -n matches them), each quoted for the command line: in
# single quotes when the word opens with one, else with backslashes.
_listcraft_names() {
  local program=$1 cur=$2 quote='' settings='' i name line
  # The settings file that the line names, so that the names come from the file -n will read.
  for ((i = 1; i < ${#COMP_WORDS[@]} - 1; i++)); do
    case ${COMP_WORDS[i]} in
      --settings) [ "${COMP_WORDS[i + 1]}" = = ] && settings=${COMP_WORDS[i + 2]} || settings=${COMP_WORDS[i + 1]} ;;
      --settings=?*) settings=${COMP_WORDS[i]#--settings=} ;;
    esac
  done
  settings=${settings/#\~/$HOME}
  case $cur in
    \'*) quote=\' cur=${cur#\'} ;;
    \"*) quote=\" cur=${cur#\"} ;;
    *) cur=${cur//\\/} ;;  # typed backslash escapes stand for the character behind them
  esac
  local lower=${cur,,}
  COMPREPLY=()
  while IFS= read -r line; do
    name=${line%%$'\t'*}
    [ -n "$name" ] || continue
    case ${name,,} in
      "$lower"*) ;;
      *) continue ;;
    esac
    if [ "$quote" = \' ]; then
      COMPREPLY+=("'${name//\'/\'\\\'\'}'")
    elif [ "$quote" = \" ]; then
      name=${name//\\/\\\\}
      name=${name//\"/\\\"}
      name=${name//\$/\\\$}
      COMPREPLY+=("\"${name//\`/\\\`}\"")
    else
      COMPREPLY+=("$(printf '%q' "$name")")
    fi
  done < <("$program" ${settings:+--settings "$settings"} -l 2>/dev/null)
}

_listcraft() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev='' option='' i
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # The program as typed (a path or ~/... works too), so that the names are its names.
  local program=${COMP_WORDS[0]/#\~/$HOME}
  command -v "$program" >/dev/null 2>&1 || program=listcraft

  # The option whose value is being typed: "-n Na", "--name Na", "--name=Na" (bash splits the
  # word at "=", which is in COMP_WORDBREAKS).
  case $prev in
    -n | --name | --settings | -p | --pattern) option=$prev ;;
    =)
      ((COMP_CWORD > 1)) && option=${COMP_WORDS[COMP_CWORD - 2]}
      ;;
  esac
  if [ "$cur" = = ] && [[ $prev == --* ]]; then
    option=$prev cur=
  fi
  # After "--" every word is a file name.
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [ "${COMP_WORDS[i]}" = -- ]; then
      option=--
      break
    fi
  done

  case $option in
    -n | --name)
      _listcraft_names "$program" "$cur"
      return 0
      ;;
    -p | --pattern)
      COMPREPLY=()
      return 0
      ;;
  esac
  if [ "$option" != -- ] && [[ $cur == -* ]]; then
    local word
    COMPREPLY=()
    for word in "${_listcraft_options[@]}"; do
      [[ $word == "$cur"* ]] && COMPREPLY+=("$word")
    done
    return 0
  fi
  # A file name: --settings FILE, PATH..., or anything after "--".
  compopt -o filenames 2>/dev/null || true  # not inside a completion (a test calling it)
  local IFS=$'\n'
  # shellcheck disable=SC2207 # one name a line; names with a line break are rare in a menu
  COMPREPLY=($(compgen -f -- "$cur"))
}

complete -F _listcraft listcraft
