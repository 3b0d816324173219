# Sourced by the other scripts: the Node.js that set-up brought into the project (when the machine's own was too
# old) comes first on PATH, so every command builds and tests with the same one.
korvex_node_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/.tools/node"
if [ -x "$korvex_node_dir/bin/node" ]; then
  case ":$PATH:" in
    *":$korvex_node_dir/bin:"*) ;;
    *) export PATH="$korvex_node_dir/bin:$PATH" ;;
  esac
fi
unset korvex_node_dir
