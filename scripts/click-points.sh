# Sourced by the scripts that click in the main window.
#
# click_points EXPECTED_VALUES sets `editor`, `convert` and `language` to "X Y",
# the points of the window where a person clicks into the editor, on Convert
# and on the Language drop-down, as the tests' one table has them
# (expected_values --points). Use them unquoted, as two words. It fails when
# one of them is missing.
click_points() {
  points=$("$1" --points) || return 1
  editor=$(printf '%s\n' "$points" | awk '$1 == "editor" { print $2, $3 }')
  convert=$(printf '%s\n' "$points" | awk '$1 == "convert" { print $2, $3 }')
  language=$(printf '%s\n' "$points" | awk '$1 == "language" { print $2, $3 }')
  [ -n "$editor" ] && [ -n "$convert" ] && [ -n "$language" ]
}
