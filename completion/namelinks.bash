# bash completion for namelinks and namelinks-view: the commands and modes,
# their options, the values of --lang and --format, and folders or files
# where the command takes them. Installed as
# PREFIX/share/bash-completion/completions/namelinks and .../namelinks-view.

_namelinks_words() {  # _namelinks_words WORDS...: COMPREPLY from the current word
  local cur=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=($(compgen -W "$*" -- "$cur"))
}

_namelinks() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local command="" i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      init | import | check | survey) command=${COMP_WORDS[i]}; break ;;
    esac
  done
  case $command in
    "")
      _namelinks_words init import check survey --help --version ;;
    init | check)
      if [[ $cur == -* ]]; then _namelinks_words --help; else COMPREPLY=($(compgen -d -- "$cur")); fi ;;
    import)
      case $prev in
        -n | --number | -t | --title) COMPREPLY=() ;;
        -o | --output) COMPREPLY=($(compgen -f -- "$cur")) ;;
        *)
          if [[ $cur == -* ]]; then
            _namelinks_words --number --title --output --force --yo-to-e --help
          else
            COMPREPLY=($(compgen -f -X '!*.@(csv|tsv|txt|CSV|TSV|TXT)' -- "$cur") $(compgen -d -- "$cur"))
          fi ;;
      esac ;;
    survey)
      local sub="" j
      for ((j = i + 1; j < COMP_CWORD; j++)); do
        case ${COMP_WORDS[j]} in init | run | run-one | jobs | report) sub=${COMP_WORDS[j]}; break ;; esac
      done
      case $prev in
        --format) _namelinks_words tsv csv json; return ;;
        --lang) _namelinks_words ru en; return ;;
        -j | --jobs | --threads) COMPREPLY=(); return ;;
      esac
      if [[ -z $sub ]]; then
        _namelinks_words init run run-one jobs report --help
      elif [[ $cur == -* ]]; then
        case $sub in
          init) _namelinks_words --force --help ;;
          run) _namelinks_words --jobs --no-report --format --lang --help ;;
          jobs) _namelinks_words --slurm --program --threads --help ;;
          report) _namelinks_words --format --lang --help ;;
          *) _namelinks_words --help ;;
        esac
      else
        COMPREPLY=($(compgen -f -- "$cur"))
      fi ;;
  esac
}

_namelinks_view() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local mode="" i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --png | --write-thresholds | --stretches | --repeats) mode=${COMP_WORDS[i]}; break ;;
    esac
  done
  case $prev in
    --lang) _namelinks_words ru en; return ;;
    --format) _namelinks_words tsv csv json; return ;;
    --null) _namelinks_words working linking; return ;;
    -o | --output | --compare) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --istep | --tail | --scale | --top | --min-score | --min-years-apart | --max-p | --permutations | --seed | --mismatch)
      COMPREPLY=(); return ;;
  esac
  if [[ $cur != -* ]]; then
    COMPREPLY=($(compgen -d -- "$cur"))
    [[ $mode == --png ]] && COMPREPLY+=($(compgen -f -X '!*.bmp' -- "$cur"))
    return
  fi
  case $mode in
    "") _namelinks_words --png --write-thresholds --stretches --repeats \
          --output --istep --tail --lang --compare --open --overlap --min-years-apart \
          --permutations --seed --help --version ;;
    --png) _namelinks_words --raw --scale --lang --help ;;
    --write-thresholds) _namelinks_words --tail --one --help ;;
    --stretches) _namelinks_words --top --min-score --min-years-apart --overlap --format --lang \
                   --permutations --seed --max-p --null --help ;;
    --repeats) _namelinks_words --top --min-score --min-years-apart --overlap --format --lang \
                 --permutations --seed --max-p --mismatch --help ;;
  esac
}

# -o filenames: readline quotes what it inserts, so that a result named
# "#....bmp" or "$rvd....txt" stays one word (and a folder gets its slash).
complete -o filenames -F _namelinks namelinks
complete -o filenames -F _namelinks_view namelinks-view
