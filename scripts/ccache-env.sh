# Sourced by the build scripts from the repository root. ccache keys on paths
# relative to this base, so a clone in another folder hits the objects an
# earlier build on this machine left.
if [ -z "${CCACHE_BASEDIR:-}" ]; then
  parent="$(dirname "$PWD")"
  if [ "$parent" = "/" ]; then parent="$PWD"; fi
  export CCACHE_BASEDIR="$parent"
fi
